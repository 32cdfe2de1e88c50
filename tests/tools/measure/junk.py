#!/usr/bin/env python3
"""What bytes written over a story's text cost, and whether they come back as
text: in each supported corpus document, --per-doc text records (class 0xCA18)
are picked at random (seeded) and 512 random bytes are written over the
middle of one piece of each, in a copy under --work (the documents are only
read); each copy is repaired (save mode). With --small, the records picked
are small ones (content of 128-484 bytes, in one piece), and the bytes are
written from 16 bytes into the content on: over the text's part count, its
parts' lengths and their run headers, and on past the record's end.

Per copy, against the undamaged repair: the characters of story text lost,
the garbage words (words of the damaged repair that the undamaged one does
not hold: bytes read as text), and whether the loss is silent (characters
lost while no new log line names a story's text), and whether the new notes'
count of bytes that do not read as text is the 512 written (within 16: true)
or not (false; copies with no such note count neither). With --baseline, another
build's indd-report is measured on the same copies.

    tests/tools/measure/junk.py [--report build/tests/indd-report]
        [--baseline OTHER/indd-report] [--per-doc 4] [--jobs 2] [--seed 7]
        [--work /tmp/vk-junk] [--small] [document ...]
"""
import argparse, collections, concurrent.futures, json, os, random, re, subprocess, sys
from chains import Document, u32, u16, PAGE, SLOT_TOP, TRAILER
from losses import texts_of, words
from supported import supported_documents

JUNK = 512
WRITTEN = re.compile(r"\(([\d,]+) bytes? that do(?:es)? not read as (?:the record(?:'s|s') )?text")


def repair(report, path):
    try:
        p = subprocess.run([report, "--repair", "save", path], capture_output=True, timeout=900)
        r = json.loads(p.stdout.decode("utf-8", "replace"))["repair"]
    except (subprocess.TimeoutExpired, ValueError, KeyError):
        return None
    texts = texts_of(r.get("document", {}))
    return {"chars": sum(len(t) for t in texts), "words": words(texts), "log": r.get("log", [])}


def pieces(d, rid):
    """(document offset, length) of the content of each located piece."""
    b = d.b
    for _, length, slot, key in sorted(d.pieces.get(rid, [])):
        if 2500 < length <= 3952:
            yield key * PAGE, length
            continue
        page = d.data_by_key.get(key)
        if page is None:
            continue
        base = page * PAGE
        off = u32(b, base + SLOT_TOP - 4 * slot)
        if off + 4 > TRAILER:
            continue
        blen, sid = u16(b, base + off), u16(b, base + off + 2)
        head = 4 if sid == slot else 12
        yield base + off + head, max(0, min(blen - head, TRAILER - off - head))


def judge(base, got):
    if got is None:
        return None
    lost = max(0, base["chars"] - got["chars"])
    garbage = sum((got["words"] - base["words"]).values())
    new = [l for l in got["log"] if l not in base["log"]]
    named = any(("story" in l or "text" in l) and ("could not" in l or "damaged" in l or "lost" in l) for l in new)
    # The bytes the new notes say were written over, against the bytes written:
    # true where they count them to within a word or two of text (the last
    # bytes written over may read as text, the first may be text's own).
    said = [int(n.replace(",", "")) for l in new for n in WRITTEN.findall(l)]
    counted = sum(said) if said else None
    return {"lost": lost, "garbage": garbage, "silent": int(lost > 2 and not named),
            "bytes_true": int(counted is not None and abs(counted - JUNK) <= 16),
            "bytes_false": int(counted is not None and abs(counted - JUNK) > 16)}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--report", default="build/tests/indd-report")
    ap.add_argument("--baseline", default="")
    ap.add_argument("--corpus", default="../shared/corpus")
    ap.add_argument("--per-doc", type=int, default=4)
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--seed", type=int, default=7)
    ap.add_argument("--work", default="/tmp/vk-junk")
    ap.add_argument("--small", action="store_true",
                    help="junk from 16 bytes into a small text record (128-484 bytes of content)")
    ap.add_argument("documents", nargs="*")
    a = ap.parse_args()
    docs = a.documents or [os.path.join(a.corpus, d) for d in supported_documents(a.corpus)]
    os.makedirs(a.work, exist_ok=True)
    rnd = random.Random(a.seed)
    builds = [("new", a.report)] + ([("old", a.baseline)] if a.baseline else [])
    print("| document | copies | " + " | ".join(f"{n}: characters lost | {n}: garbage words | {n}: silent losses | "
                                                  f"{n}: notes' bytes true | {n}: false"
                                                  for n, _ in builds) + " |")
    print("|---|---|" + "---|---|---|---|---|" * len(builds))
    totals = collections.Counter()
    for doc in docs:
        b = open(doc, "rb").read()
        try:
            d = Document(b)
        except Exception:
            continue
        if a.small:
            spots = []
            for rid in d.text_records():
                own = list(pieces(d, rid))
                if len(own) == 1 and 128 <= own[0][1] <= 484 and own[0][0] + 16 + JUNK <= len(b):
                    spots.append(own[0])
        else:
            spots = [(start, length) for rid in d.text_records() for start, length in pieces(d, rid)
                     if length >= JUNK + 64]
        if not spots:
            continue
        chosen = rnd.sample(spots, min(a.per_doc, len(spots)))
        copies = []
        for k, (start, length) in enumerate(chosen):
            at = start + 16 if a.small else start + rnd.randrange(32, length - JUNK - 32)
            copies.append((k, at, bytes(rnd.randrange(256) for _ in range(JUNK))))
        bases = {n: repair(r, doc) for n, r in builds}
        if any(v is None for v in bases.values()):
            continue

        def one(copy):
            k, at, junk = copy
            path = os.path.join(a.work, f"{os.path.basename(doc)}.{k}.indd")
            with open(path, "wb") as fh:
                fh.write(b[:at] + junk + b[at + JUNK:])
            out = {n: judge(bases[n], repair(r, path)) for n, r in builds}
            os.remove(path)
            return out

        with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
            results = list(pool.map(one, copies))
        row = collections.Counter()
        for res in results:
            for n, _ in builds:
                for key, v in (res[n] or {}).items():
                    row[f"{n}.{key}"] += v
        totals.update(row)
        totals["copies"] += len(results)
        name = os.path.relpath(doc, a.corpus) if doc.startswith(a.corpus) else doc
        cells = " | ".join(f"{row[n + '.lost']} | {row[n + '.garbage']} | {row[n + '.silent']} | "
                           f"{row[n + '.bytes_true']} | {row[n + '.bytes_false']}" for n, _ in builds)
        print(f"| {name} | {len(results)} | {cells} |", flush=True)
    cells = " | ".join(f"{totals[n + '.lost']} | {totals[n + '.garbage']} | {totals[n + '.silent']} | "
                       f"{totals[n + '.bytes_true']} | {totals[n + '.bytes_false']}" for n, _ in builds)
    print(f"| all | {totals['copies']} | {cells} |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
