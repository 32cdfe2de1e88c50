#!/usr/bin/env python3
"""What a repair gets back of the stories when one page that holds a story's
text record is lost: every page that holds a piece of a text record (class
0xCA18) of each document is zeroed in turn, in a copy under --work (the
documents are only read), and the copy is repaired.

For every document: the words the undamaged repair holds (stories, table
cells, notes and footnotes, as losses.py counts them); per
zeroed page, the words the repair gets back, the words raw recovery gets
back from the same damaged file, and (with --baseline, another build's
indd-report) the words that build gets back; the words of the text records
that had a piece on the page (what the page could take with it); and the
notes: a page that costs more words than its own text records held, with no
new note in the log, is a silent loss; a note that names a text record the
page held none of is a note that names the wrong thing.

Repairs run in save mode (the reading is the preview's; no preview pages are
rendered), --jobs at a time.

    tests/tools/measure/chains.py [--report build/tests/indd-report]
        [--baseline OTHER/indd-report] [--jobs 2] [--work /tmp/vk-chains]
        [--details out.jsonl] [document ...]      (default: the supported corpus)
"""
import argparse, concurrent.futures, json, os, re, struct, subprocess, sys
from damage import index_tables
from losses import WORD, texts_of
from supported import supported_documents

PAGE = 4096
TRAILER = 4084
SLOT_TOP = 4060
CLASS_TEXT = 0xCA18
NOTE_RECORD = re.compile(r"record (\d+)")
GAP = re.compile(r"could not be read|could not be found|is shorter than the story stores")


def u32(b, at, order="<"):
    return struct.unpack_from(order + "I", b, at)[0] if 0 <= at and at + 4 <= len(b) else 0


def u16(b, at, order="<"):
    return struct.unpack_from(order + "H", b, at)[0] if 0 <= at and at + 2 <= len(b) else 0


class Document:
    """The text records of a document: where their pieces lie, and their text."""

    def __init__(self, b):
        self.b = b
        big, _, self.data_by_key, _, bi_pages, self.classes = index_tables(b)
        self.order = ">" if big else "<"
        self.pieces = {}
        for p in bi_pages:
            for i in range(min(u32(b, p * PAGE), 255)):
                at = p * PAGE + 4 + 16 * i
                self.pieces.setdefault(u32(b, at + 4), []).append(
                    (u32(b, at), u16(b, at + 8), u16(b, at + 10), u32(b, at + 12)))

    def block(self, page, slot):
        """The content of the block of `slot` on `page`, and, for a split
        block, where it goes on: (page key, slot), or None."""
        b, base = self.b, page * PAGE
        off = u32(b, base + SLOT_TOP - 4 * slot)
        if off + 4 > TRAILER:
            return b"", None
        blen, sid = u16(b, base + off), u16(b, base + off + 2)
        if sid == slot or b[base + off + 3] != 0x80:
            return b[base + off + 4:base + off + blen], None
        return b[base + off + 12:base + off + blen], (u32(b, base + off + 8), u16(b, base + off + 6))

    def blocks(self, rid):
        """The pieces of a record in their order: (page, content) each, a
        split block's further pieces after it; (None, zeros) for a piece
        whose page is gone."""
        for _, length, slot, key in sorted(self.pieces.get(rid, [])):
            if 2500 < length <= 3952:
                yield key, self.b[key * PAGE:key * PAGE + length]
                continue
            page = self.data_by_key.get(key)
            if page is None:
                yield None, bytes(length)
                continue
            data, onward = self.block(page, slot)
            yield page, data
            seen = set()
            while onward and onward[0] in self.data_by_key and onward not in seen:
                seen.add(onward)
                page = self.data_by_key[onward[0]]
                data, onward = self.block(page, onward[1])
                yield page, data

    def pages_of(self, rid):
        return {page for page, _ in self.blocks(rid) if page is not None}

    def content(self, rid):
        return b"".join(data for _, data in self.blocks(rid))

    def text(self, rid):
        """The characters of a text record's text sub-record."""
        c, o = self.content(rid), self.order
        if u32(c, 0, o) != 0x262:
            return ""
        p = c[8:8 + u32(c, 4, o)]
        if u32(p, 0, o) != 0x202:
            return ""
        out, pos = [], 10
        for _ in range(u16(p, 8, o)):
            if pos + 8 > len(p):
                break
            end = min(len(p), pos + 4 + u32(p, pos, o))
            at = pos + 8
            while at + 2 <= end:
                count, kind = (p[at + 1], p[at]) if o == ">" else (p[at], p[at + 1])
                at += 2
                if 0x40 <= kind <= 0x7F:
                    n = (kind - 0x40) * 256 + count
                    out.append(p[at:at + n].decode("latin-1"))
                    at += n
                elif kind == 0x80:
                    out.append(p[at:at + 2 * count].decode("utf-16-be" if o == ">" else "utf-16-le", "replace"))
                    at += 2 * count
            pos = end
        return "".join(out)

    def text_records(self):
        return sorted(r for r, c in self.classes.items() if c == CLASS_TEXT and r in self.pieces)


def words(text):
    return len(WORD.findall(text))


def repair(report, path, mode, timeout=900):
    try:
        p = subprocess.run([report, "--repair", mode, path], capture_output=True, timeout=timeout)
        r = json.loads(p.stdout.decode("utf-8", "replace"))["repair"]
    except (subprocess.TimeoutExpired, ValueError, KeyError):
        return None
    log = [l for l in r.get("log", []) if not l.startswith(("File selected", "Repairing", "Saving", "File saved"))]
    return {"words": sum(words(t) for t in texts_of(r.get("document", {}))), "log": log,
            "spreads": spread_signatures(r.get("document", {}))}


def spread_signatures(document):
    """Each spread of a repair, in the order it stands: its pages' sizes and
    its page items' kinds and bounds (rounded), so that the same spread can
    be told in two repairs whatever the names its frames were given."""
    pages = document.get("spread_pages") or []
    items = {}
    for it in document.get("items") or []:
        if it.get("master"):
            continue
        b = tuple(round(v) for v in (it.get("bounds") or []))
        items.setdefault(it.get("spread"), []).append((it.get("kind"), b))
    return [(repr(p), tuple(sorted(items.get(i, [])))) for i, p in enumerate(pages)]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--report", default="build/tests/indd-report")
    ap.add_argument("--baseline", default="")
    ap.add_argument("--corpus", default="../shared/corpus")
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--work", default="/tmp/vk-chains")
    ap.add_argument("--details", default="")
    ap.add_argument("documents", nargs="*")
    a = ap.parse_args()
    docs = a.documents or [os.path.join(a.corpus, d) for d in supported_documents(a.corpus)]
    os.makedirs(a.work, exist_ok=True)
    details = open(a.details, "w") if a.details else None
    print("| document | pages zeroed | words undamaged | words back | baseline words back | raw recovery words "
          "| words of the lost text records | pages short of readable words | silent losses | notes naming a record "
          "the page did not hold |")
    print("|---|---|---|---|---|---|---|---|---|---|")
    totals = [0] * 9
    for doc in docs:
        b = open(doc, "rb").read()
        d = Document(b)
        records = d.text_records()
        on_page = {}
        for rid in records:
            for page in d.pages_of(rid):
                on_page.setdefault(page, set()).add(rid)
        base = repair(a.report, doc, "save")
        if base is None:
            print(f"| {doc} | undamaged run failed |")
            continue
        record_words = {rid: words(d.text(rid)) for rid in records}

        def one(page):
            path = os.path.join(a.work, f"{os.path.basename(doc)}.{page}.indd")
            with open(path, "wb") as fh:
                fh.write(b[:page * PAGE] + bytes(PAGE) + b[(page + 1) * PAGE:])
            res = {"page": page, "lost": sorted(on_page[page]),
                   "lost_words": sum(record_words[r] for r in on_page[page]),
                   "new": repair(a.report, path, "save"), "raw": repair(a.report, path, "raw")}
            if a.baseline:
                res["old"] = repair(a.baseline, path, "save")
            os.remove(path)
            return res

        with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
            results = list(pool.map(one, sorted(on_page)))
        back = old = raw = lost = short = silent = wrong = 0
        for res in results:
            new = res["new"] or {"words": 0, "log": []}
            notes = [l for l in new["log"] if l not in base["log"]]
            readable = base["words"] - res["lost_words"]
            # A little slack: words cut at a record's edges count twice.
            is_short = new["words"] < readable - max(2, readable // 200)
            back += new["words"]
            old += (res.get("old") or {"words": 0})["words"]
            raw += (res["raw"] or {"words": 0})["words"]
            lost += res["lost_words"]
            short += int(is_short)
            silent += int(new["words"] < base["words"] - 2 and not notes)
            named = [int(m) for l in notes if GAP.search(l) and "text record" in l for m in NOTE_RECORD.findall(l)[:1]]
            wrong += sum(1 for r in named if r not in d.pieces or page_of_none(d, r, res["page"]))
            if details:
                details.write(json.dumps({"document": doc, "page": res["page"], "records": res["lost"],
                                          "lost_words": res["lost_words"], "words": new["words"],
                                          "undamaged": base["words"],
                                          "old": (res.get("old") or {}).get("words"),
                                          "raw": (res["raw"] or {}).get("words"), "notes": notes}) + "\n")
        n = len(results)
        row = [n, base["words"] * n, back, old, raw, lost, short, silent, wrong]
        totals = [t + v for t, v in zip(totals, row)]
        name = os.path.relpath(doc, a.corpus) if doc.startswith(a.corpus) else doc
        baseline = f"{old / max(n, 1):.0f}" if a.baseline else "-"
        print(f"| {name} | {n} | {base['words']} | {back / max(n, 1):.0f} | {baseline} | {raw / max(n, 1):.0f} "
              f"| {lost / max(n, 1):.0f} | {short} | {silent} | {wrong} |", flush=True)
    n = max(totals[0], 1)
    print(f"| all | {totals[0]} | {totals[1] / n:.0f} | {totals[2] / n:.0f} | {totals[3] / n:.0f} "
          f"| {totals[4] / n:.0f} | {totals[5] / n:.0f} | {totals[6]} | {totals[7]} | {totals[8]} |")
    print("\n(words: per zeroed page, on average; 'pages short of readable words': the repair got back fewer words "
          "than the undamaged run less the words of the text records the page held)")
    return 0


def page_of_none(d, record, page):
    """True when the page holds no piece of the record."""
    return page not in d.pages_of(record)


if __name__ == "__main__":
    sys.exit(main())
