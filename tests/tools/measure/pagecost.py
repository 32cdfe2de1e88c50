#!/usr/bin/env python3
"""What one zeroed page costs a story against what it held: every page that
holds a piece of a text record (class 0xCA18) is zeroed in turn, in a copy
under --work (the documents are only read), and the copy is repaired (save
mode: the reading is the preview's, no preview pages are rendered).

Per page: the characters of story text the repair loses (the undamaged
repair's characters of stories, cells, notes and footnotes less the damaged
one's) against the characters the page held (the characters of text records
whose stored bytes lie on that page). A page that costs more than it held
loses text from pages that are intact.

    tests/tools/measure/pagecost.py [--report build/tests/indd-report]
        [--jobs 2] [--max-pages 40] [--work /tmp/vk-pagecost] [--multi | --structure] [document ...]

--multi zeroes only the pages of text records stored in several pieces (the
records whose pieces lie on other pages too). --structure zeroes, in their
place, the pages that hold a story's structure: its object record (class
0x201), the lists of its text records and runs (0x234, 0x235, 0x236) or the
record that ties its frames to it (0x228); what such a page held is the
characters of text records on it (often none).

The last column counts, over the damaged runs, the text frames of the
undamaged repair (by spread and name) that the damaged repair makes with
other bounds: a frame keeps its stored bounds whatever happens to its story.
"""
import argparse, concurrent.futures, json, os, re, subprocess, sys
from chains import Document, u32, u16
from losses import texts_of
from supported import supported_documents

PAGE = 4096
STRUCTURE_CLASSES = (0x201, 0x234, 0x235, 0x236, 0x228)
UNPLACED = "no rebuilt frame holds was not rebuilt"
QUOTED = re.compile(r"\((\d+) characters?(?: in \d+ text records)?\)\.")


def quoted(log):
    """The characters the notes of stories no rebuilt frame holds quote."""
    n = 0
    for line in log:
        if UNPLACED in line:
            found = QUOTED.findall(line)
            n += int(found[-1]) if found else 0
    return n


def characters(report, path):
    """The characters of story text a repair holds, those its notes of
    stories no rebuilt frame holds quote, and the bounds of its text frames
    by (master, spread, name); None when the run failed."""
    try:
        p = subprocess.run([report, "--repair", "save", path], capture_output=True, timeout=900)
        r = json.loads(p.stdout.decode("utf-8", "replace"))["repair"]
    except (subprocess.TimeoutExpired, ValueError, KeyError):
        return None
    doc = r.get("document", {})
    frames = {(i.get("master"), i.get("spread"), i.get("name")): i.get("bounds") for i in doc.get("items", [])
              if i.get("kind") == "text" and i.get("name")}
    return sum(len(t) for t in texts_of(doc)), quoted(r.get("log", [])), frames


def resized(undamaged, damaged):
    """The text frames of both repairs whose bounds differ."""
    return sum(1 for k, b in damaged.items() if k in undamaged and b and undamaged[k]
               and any(abs(x - y) > 0.01 for x, y in zip(b, undamaged[k])))


def held_by_page(d, rid):
    """The characters of text record rid per page its stored bytes lie on."""
    content, where = b"", []
    for page, data in d.blocks(rid):
        content += data
        where += [page] * len(data)
    o, out = d.order, {}
    if u32(content, 0, o) != 0x262:
        return out
    p0 = 8
    if u32(content, p0, o) != 0x202:
        return out
    pos = p0 + 10
    end_all = min(len(content), 8 + u32(content, 4, o))
    for _ in range(u16(content, p0 + 8, o)):
        if pos + 8 > end_all:
            break
        end = min(end_all, pos + 4 + u32(content, pos, o))
        at = pos + 8
        while at + 2 <= end:
            count, kind = (content[at + 1], content[at]) if o == ">" else (content[at], content[at + 1])
            at += 2
            if 0x40 <= kind <= 0x7F:
                n = (kind - 0x40) * 256 + count
                for i in range(at, min(at + n, end)):
                    out[where[i]] = out.get(where[i], 0) + 1
                at += n
            elif kind == 0x80:
                for i in range(at, min(at + 2 * count, end), 2):
                    out[where[i]] = out.get(where[i], 0) + 1
                at += 2 * count
        pos = end
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--report", default="build/tests/indd-report")
    ap.add_argument("--corpus", default="../shared/corpus")
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--max-pages", type=int, default=40)
    ap.add_argument("--multi", action="store_true")
    ap.add_argument("--structure", action="store_true")
    ap.add_argument("--work", default="/tmp/vk-pagecost")
    ap.add_argument("documents", nargs="*")
    a = ap.parse_args()
    docs = a.documents or [os.path.join(a.corpus, d) for d in supported_documents(a.corpus)]
    os.makedirs(a.work, exist_ok=True)
    print("| document | pages zeroed | characters held | characters lost | lost beyond what the page held "
          "| pages that cost more than they held | characters quoted in \"no rebuilt frame holds\" notes "
          "| frames whose bounds differ from the undamaged repair's |")
    print("|---|---|---|---|---|---|---|---|")
    totals = [0] * 7
    for doc in docs:
        b = open(doc, "rb").read()
        d = Document(b)
        held = {}
        for rid in d.text_records():
            if a.multi and len(d.pieces.get(rid, [])) < 2:
                continue
            for page, n in held_by_page(d, rid).items():
                if page is not None:
                    held[page] = held.get(page, 0) + n
        if a.structure:
            structure = {page for rid, c in d.classes.items() if c in STRUCTURE_CLASSES and rid in d.pieces
                         for page in d.pages_of(rid)}
            held = {page: held.get(page, 0) for page in structure}
        pages = sorted(held)
        if len(pages) > a.max_pages:
            step = len(pages) / a.max_pages
            pages = [pages[int(i * step)] for i in range(a.max_pages)]
        if not pages:
            continue
        undamaged = characters(a.report, doc)
        if undamaged is None:
            continue
        base, base_quoted, base_frames = undamaged

        def one(page):
            path = os.path.join(a.work, f"{os.path.basename(doc)}.{page}.indd")
            with open(path, "wb") as fh:
                fh.write(b[:page * PAGE] + bytes(PAGE) + b[(page + 1) * PAGE:])
            got = characters(a.report, path)
            os.remove(path)
            return page, got

        with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
            results = list(pool.map(one, pages))
        h = lost = beyond = more = unplaced = wrong = 0
        for page, got in results:
            got, got_quoted, got_frames = got or (0, 0, {})
            wrong += resized(base_frames, got_frames)
            cost = base - got
            unplaced += max(got_quoted - base_quoted, 0)
            h += held[page]
            lost += max(cost, 0)
            beyond += max(cost - held[page], 0)
            # A little slack: a character cut at a record's edge.
            more += int(cost > held[page] + 2)
        n = len(results)
        totals = [t + v for t, v in zip(totals, [n, h, lost, beyond, more, unplaced, wrong])]
        name = os.path.relpath(doc, a.corpus) if doc.startswith(a.corpus) else doc
        print(f"| {name} | {n} | {h} | {lost} | {beyond} | {more} | {unplaced} | {wrong} |", flush=True)
    print("| all | " + " | ".join(str(t) for t in totals) + " |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
