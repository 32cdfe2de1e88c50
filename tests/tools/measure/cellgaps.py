#!/usr/bin/env python3
"""Where the notes on a story's lost text say a loss in its table cells
stood: every page tables.py zeroes (each data page, and each page a story's
or a table's record fills whole) of the supported corpus documents with
tables is zeroed in turn in a copy under --work (the documents are only
read), the copy is repaired in save mode by --report and, with --baseline,
by another build, and the story notes of each repair are sorted:

  cell notes      notes on a gap whose characters lie, all or in part, in the
                  texts of a story's table cells (past its main text)
  rows            of those, the notes that name the rows or the tables the
                  lost characters belong to, with their pages
  overset         of those, the notes that name the cell or the tables and
                  say they stand in the story's overset text
  frame only      of those, the notes that name the story's frame alone (its
                  page or its overset text), not where the cells stand
  runs on         notes on a gap placed in the main text whose characters
                  run past the main text's end into the cells' texts (the
                  main text's length is the undamaged repair's: its
                  characters, a table one of them), named as main text alone
                  (a note on the main text's part of a gap whose rest is
                  named on its own ends where the main text ends)

A cell note names where the cells stand when it names the rows or tables
with their pages ("rows") or in the overset text ("overset"); "frame only"
and "runs on" are the notes that name the wrong place for the cells'
characters. "runs on" is judged against the undamaged repair's main text,
matched by the frame the note names: a rough count.

    tests/tools/measure/cellgaps.py [--report build/tests/indd-report]
        [--baseline OTHER/indd-report] [--jobs 3] [--work /tmp/vk-cellgaps]
        [--details out.jsonl] [document ...]
"""
import argparse, concurrent.futures, json, os, re, sys
from tables import data_pages, repair, table_documents

PAGE = 4096
KEYS = ("runs", "story notes", "cell notes", "rows", "overset", "frame only", "runs on")
CELL_WORDS = re.compile(r"of the texts of its notes, footnotes and table cells|of the text of a cell of its table|"
                        r"footnotes and table cells of the story")
OVERSET = re.compile(r"(?:a cell of its table|its tables? at characters?)[^(]*\(in the overset text of its story")
ROWS = re.compile(r"\((?:rows? \d+|from row \d+|its tables? at characters? [\d to]+)[^)]*on pages? \d+")
FRAME = re.compile(r"the story in frame (\S+?)(?:,)? (?:on page (\d+)|in its overset text)")
MAIN = re.compile(r"^(?:The last )?(\d+) characters? of the story in frame (\S+?)(?: on page \d+ of the rebuilt "
                  r"document|, in its overset text \([^)]*\))?, after character (\d+)[,.]")


def main_lengths(base):
    """The undamaged repair's main-text length per frame of a story."""
    out = {}
    for s in (base or {}).get("document", {}).get("stories", []):
        for f in s.get("frames", []) or []:
            name = f if isinstance(f, str) else f.get("name", "")
            if name:
                out[name] = len(s.get("text", ""))
    return out


def sort_notes(notes, lengths):
    out = dict.fromkeys(KEYS, 0)
    out["runs"] = 1
    for text in notes:
        out["story notes"] += 1
        if CELL_WORDS.search(text) and "The lengths of" not in text[:20]:
            out["cell notes"] += 1
            if ROWS.search(text):
                out["rows"] += 1
            elif OVERSET.search(text):
                out["overset"] += 1
            else:
                out["frame only"] += 1
            continue
        m = MAIN.match(text)
        # A main text's part whose rest the next note names ends where the
        # main text ends (stored characters: a table's rows count there).
        if m and "table cells" not in text:
            characters, frame, after = int(m.group(1)), m.group(2), int(m.group(3))
            length = lengths.get(frame)
            if length is not None and after + characters > length and "(rows" not in text:
                out["runs on"] += 1
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--report", default="build/tests/indd-report")
    ap.add_argument("--baseline", default="")
    ap.add_argument("--corpus", default="../shared/corpus")
    ap.add_argument("--jobs", type=int, default=3)
    ap.add_argument("--work", default="/tmp/vk-cellgaps")
    ap.add_argument("--details", default="")
    ap.add_argument("documents", nargs="*")
    a = ap.parse_args()
    docs = a.documents or table_documents(a.corpus)
    os.makedirs(a.work, exist_ok=True)
    details = open(a.details, "w") if a.details else None
    builds = [("new", a.report)] + ([("old", a.baseline)] if a.baseline else [])
    totals = {name: dict.fromkeys(KEYS, 0) for name, _ in builds}
    for doc in docs:
        b = open(doc, "rb").read()
        lengths = {name: main_lengths(repair(report, doc)) for name, report in builds}

        def one(page):
            path = os.path.join(a.work, f"{os.path.basename(doc)}.{page}.indd")
            with open(path, "wb") as fh:
                fh.write(b[:page * PAGE] + bytes(PAGE) + b[(page + 1) * PAGE:])
            res = {"page": page}
            for name, report in builds:
                r = repair(report, path)
                notes = [n.get("text", "") for n in (r or {}).get("repair_notes", [])
                         if n.get("what") == "story" and n.get("kind") == "lost"]
                res[name] = sort_notes(notes, lengths[name])
                res[name + "_notes"] = notes
            os.remove(path)
            return res

        with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
            results = list(pool.map(one, data_pages(b)))
        for res in results:
            for name, _ in builds:
                for k in KEYS:
                    totals[name][k] += res[name][k]
            if details:
                details.write(json.dumps({"document": doc, **res}) + "\n")
                details.flush()
        print(f"{os.path.basename(doc)}: " + "; ".join(
            f"{n} " + ", ".join(f"{k} {sum(r[n][k] for r in results)}" for k in KEYS) for n, _ in builds),
            file=sys.stderr, flush=True)
    print("| build | " + " | ".join(KEYS) + " |")
    print("|---" * (len(KEYS) + 1) + "|")
    for name, _ in builds:
        print(f"| {name} | " + " | ".join(str(totals[name][k]) for k in KEYS) + " |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
