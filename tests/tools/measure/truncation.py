#!/usr/bin/env python3
"""What raw recovery salvages of a document cut short, against what the cut
left of it.

Every supported corpus document (or those named) is copied into a temporary
folder cut at 25, 50, 75 and 90 % of its size, each once at a page boundary
and once in the middle of a page (the corpus is only read), and
`indd-report --repair raw` runs on each copy and on an uncut copy. A row per
copy: the words of the salvaged stories found among the words of the
document's stories that lie wholly in the surviving bytes (their every block
before the cut), the words salvaged beyond those (records cut in the middle,
older copies of blocks), and the images salvaged against the image records
that lie wholly before the cut. The document's own stories and images are
read here from its undamaged index (page-offset, record-id and block-info
tables), independently of the program; the "uncut" row shows how far the two
readings agree.

    tests/tools/measure/truncation.py [--report build/tests/indd-report]
        [--corpus ../shared/corpus] [--jobs 3] [--cuts 25,50,75,90]
        [--work DIR] [--json out.jsonl] [document ...]
"""
import argparse, collections, concurrent.futures, json, os, re, shutil, struct, subprocess, sys, tempfile, time
from damage import PAGE, SLOT_TOP, index_tables, u32
from supported import supported_documents

TAG_STORY, TAG_TEXT = 0x262, 0x202
CLASS_STORY, CLASS_IMAGE = 0xCA18, 0x129
SIGNATURES = (b"\xff\xd8\xff", b"\x89PNG\r\n\x1a\n", b"II*\0", b"MM\0*", b"8BPS", b"GIF87a", b"GIF89a", b"%PDF-",
              b"%!PS", b"\xc5\xd0\xd3\xc6")
WORD = re.compile(r"\w+", re.UNICODE)


def u16(b, at, order="<"):
    return struct.unpack_from(order + "H", b, at)[0] if 0 <= at and at + 2 <= len(b) else 0


# ----------------------------------------------------------------------------- the undamaged document

def records_of(b):
    """{record id: (class, [(position, length)] content spans, end of its last byte in the file or None when a
    piece cannot be found)} for the document's story and image records, read from its undamaged index."""
    big, pages_in_file, data_by_key, rid_pages, bi_pages, cls = index_tables(b)
    pieces = collections.defaultdict(list)
    for p in bi_pages:
        for i in range(min(u32(b, p * PAGE), 273)):
            at = p * PAGE + 4 + 16 * i
            rid = u32(b, at + 4)
            if cls.get(rid) in (CLASS_STORY, CLASS_IMAGE):
                pieces[rid].append((u32(b, at), u16(b, at + 8), u16(b, at + 10), u32(b, at + 12)))

    def slotted(key, slot, seen):
        """Spans and end of the block in `slot` of the page keyed `key`, a split block with its continuation."""
        page = data_by_key.get(key)
        if page is None or (key, slot) in seen:
            return None
        seen.add((key, slot))
        base = page * PAGE
        off = u32(b, base + SLOT_TOP - 4 * slot)
        length, sid = u16(b, base + off), u16(b, base + off + 2)
        if off < 4 or off + length > SLOT_TOP - 4 * slot or length < 4:
            return None
        if sid == slot:
            return [(base + off + 4, length - 4)], base + off + length
        if sid >> 8 == 0x80 and sid & 0xFF == slot & 0xFF and length >= 12:
            rest = slotted(u32(b, base + off + 8), u16(b, base + off + 6), seen)
            if rest is None:
                return None
            return [(base + off + 12, length - 12)] + rest[0], max(base + off + length, rest[1])
        return None

    out = {}
    for rid, ps in pieces.items():
        if sorted(p[0] for p in ps) == list(range(1, len(ps) + 1)):
            ps.sort()
        spans, end = [], 0
        for _, length, slot, key in ps:
            if 2500 < length <= 3952 and key < pages_in_file:
                spans.append((key * PAGE, length))
                end = max(end, key * PAGE + length)
                continue
            found = slotted(key, slot, set()) if length <= 2500 else None
            if found is None:
                end = None
                break
            spans += found[0]
            end = max(end, found[1])
        out[rid] = (cls[rid], spans, end)
    return out, big


def story_text(content, big):
    """The text of the story records in a story's content: their text records' runs decoded (8-bit runs up to
    a zero byte, UTF-16 runs without byte-order marks)."""
    o = ">" if big else "<"
    text, off, n = [], 0, len(content)
    while off < n:
        if u32(content, off, o) != TAG_STORY:
            off += 1
            continue
        size = u32(content, off + 4, o)
        start, end = off + 8, min(off + 8 + size, n)
        q = start
        while q <= end - 4:
            if u32(content, q, o) != TAG_TEXT:
                q += 1
                continue
            pp = q + 10
            for _ in range(u16(content, q + 8, o)):
                if pp >= n:
                    break
                length = u32(content, pp, o)
                r, rend = pp + 8, min(pp + 4 + length, n)
                while r + 2 <= rend:
                    count, kind = (content[r + 1], content[r]) if big else (content[r], content[r + 1])
                    r += 2
                    if 0x40 <= kind <= 0x7F:
                        k = count if kind == 0x40 else (kind - 0x40) * 256 + count
                        text.append(content[r:min(r + k, rend)].split(b"\0")[0].decode("latin-1"))
                        r += k
                    elif kind == 0x80:
                        for _ in range(count):
                            if r + 2 > rend:
                                break
                            unit = u16(content, r, o)
                            r += 2
                            if unit not in (0xFEFF, 0xFCFF) and not 0xD800 <= unit <= 0xDFFF:
                                text.append(chr(unit))
                pp += 4 + length
            q = max(q + 1, pp)
        off += size + 8
    return "".join(text)


def words(texts):
    return collections.Counter(w.lower() for t in texts for w in WORD.findall(t))


class Document:
    def __init__(self, path):
        self.bytes = open(path, "rb").read()
        records, big = records_of(self.bytes)
        self.stories, self.images = [], []  # (end, words) and ends
        for cls, spans, end in records.values():
            if end is None:
                continue
            content = b"".join(self.bytes[p:p + n] for p, n in spans)
            if cls == CLASS_STORY:
                self.stories.append((end, words([story_text(content, big)])))
            elif content.startswith(SIGNATURES):
                self.images.append(end)

    def surviving(self, cut):
        """The words of the stories, and the number of images, that lie wholly before `cut`."""
        total = collections.Counter()
        for end, w in self.stories:
            if end <= cut:
                total += w
        return total, sum(1 for end in self.images if end <= cut)


# ----------------------------------------------------------------------------- the runs

def salvage(report, path, timeout):
    started = time.time()
    out = subprocess.run([report, "--repair", "raw", path], capture_output=True, timeout=timeout)
    seconds = time.time() - started
    try:
        r = json.loads(out.stdout.decode("utf-8", "replace")).get("repair", {})
    except ValueError:
        return {"result": f"no report (exit {out.returncode})", "words": collections.Counter(), "images": 0,
                "seconds": seconds, "failed": -1}
    doc = r.get("document") or {}
    return {"result": r.get("result", "?"), "words": words(s.get("text", "") for s in doc.get("stories", [])),
            "images": doc.get("frames", {}).get("graphic", 0), "seconds": seconds,
            "failed": r.get("failed_scripts", -1)}


def cuts_of(size, percents):
    """(label, bytes kept): each cut at a page boundary and in the middle of the page after it."""
    out = [("uncut", size)]
    for p in percents:
        aligned = size * p // 100 // PAGE * PAGE
        out += [(f"{p}%", aligned), (f"{p}%+{PAGE // 2 + 5}", min(size, aligned + PAGE // 2 + 5))]
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--report", default="build/tests/indd-report")
    ap.add_argument("--corpus", default="../shared/corpus")
    ap.add_argument("--jobs", type=int, default=3)
    ap.add_argument("--cuts", default="25,50,75,90")
    ap.add_argument("--timeout", type=int, default=900)
    ap.add_argument("--work", default=None, help="folder for the cut copies (default: a new temporary folder)")
    ap.add_argument("--json", default=None, help="also write one JSON line per row here")
    ap.add_argument("documents", nargs="*")
    a = ap.parse_args()
    report = os.path.abspath(a.report)
    docs = a.documents or supported_documents(a.corpus)
    percents = [int(p) for p in a.cuts.split(",") if p]
    work = a.work or tempfile.mkdtemp(prefix="vk-truncation-")
    os.makedirs(work, exist_ok=True)
    rows = open(a.json, "w") if a.json else None
    print("| document | cut | bytes kept | words salvaged / words in the kept bytes | % | words beyond | "
          "images salvaged / in the kept bytes | result | s |")
    print("|---|---|---|---|---|---|---|---|---|")
    totals = collections.defaultdict(lambda: [0, 0, 0, 0])
    try:
        with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
            for rel in docs:
                doc = Document(os.path.join(a.corpus, rel))
                jobs = []
                for label, keep in cuts_of(len(doc.bytes), percents):
                    copy = os.path.join(work, f"{len(jobs)}-{os.path.basename(rel)}")
                    with open(copy, "wb") as f:
                        f.write(doc.bytes[:keep])
                    jobs.append((label, keep, copy, pool.submit(salvage, report, copy, a.timeout)))
                for label, keep, copy, job in jobs:
                    try:
                        got = job.result()
                    except Exception as e:  # one run's failure is a row, not the end
                        got = {"result": f"error: {e}", "words": collections.Counter(), "images": 0, "seconds": 0,
                               "failed": -1}
                    os.remove(copy)
                    want, images = doc.surviving(keep)
                    found = sum(min(n, got["words"][w]) for w, n in want.items())
                    total = sum(want.values())
                    beyond = sum(got["words"].values()) - found
                    pct = 100.0 * found / total if total else 100.0
                    kind = label.split("+")[0]
                    t = totals[kind]
                    t[0] += found
                    t[1] += total
                    t[2] += min(got["images"], images)
                    t[3] += images
                    print(f"| {rel} | {label} | {keep} | {found}/{total} | {pct:.1f} | {beyond} | "
                          f"{got['images']}/{images} | {got['result']} | {got['seconds']:.1f} |", flush=True)
                    if rows:
                        rows.write(json.dumps({"document": rel, "cut": label, "kept": keep, "found": found,
                                               "words": total, "beyond": beyond, "images": got["images"],
                                               "images_kept": images, "result": got["result"],
                                               "failed_scripts": got["failed"], "seconds": got["seconds"]}) + "\n")
    finally:
        if not a.work:
            shutil.rmtree(work, ignore_errors=True)
        if rows:
            rows.close()
    print()
    print("| cut | words salvaged / in the kept bytes | % | images (at most as many as kept) |")
    print("|---|---|---|---|")
    for kind, (found, total, got, images) in totals.items():
        print(f"| {kind} | {found}/{total} | {100.0 * found / total if total else 100.0:.1f} | {got}/{images} |")


if __name__ == "__main__":
    sys.exit(main())
