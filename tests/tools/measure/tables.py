#!/usr/bin/env python3
"""What damage near a table does to the tables a repair rebuilds: every data
page of each supported corpus document whose record-id table lists tables
(class 0xB651) is zeroed in turn (and each page a story's or a table's
record fills whole), in a copy under --work (the documents are
only read), and the copy is repaired in save mode; with --baseline (another
build's indd-report) the same copy is repaired by that build too.

Each damaged repair is held against the undamaged repair of the same build:

  rebuilt        tables of the damaged repair that are a table of the
                 undamaged one (matched by their cells' texts and shape; one
                 whose cells hold no text, by its shape and place)
  named lost     repair notes that name a table lost (what "table")
  silent         tables of the undamaged repair that did not come back,
                 beyond those the notes name lost (a note on the table, or
                 one that quotes its cells' first words)
  named, back    notes that name a table lost beyond the tables that did
                 not come back (a table named twice, or named lost though
                 it came back)
  out of order   rebuilt tables that stand, in their story, before a table
                 stored before them (those outside the longest run in
                 stored order)
  out of cell    non-empty cells of rebuilt tables whose text stands in
                 another cell of the table, not in its own
  emptied        non-empty cells whose text came back nowhere in the table
  in text        cell texts (of at least 8 characters, found in no story
                 of the undamaged repair) found in a story's running text
  moved          notes that say a table stands elsewhere than stored
  main out       runs of four words of the undamaged repair's stories (their
                 running text: the main text, tables as their characters)
                 that the damaged repair's stories do not hold, as often as
                 they stand there: main text lost or taken out of its story

    tests/tools/measure/tables.py [--report build/tests/indd-report]
        [--baseline OTHER/indd-report] [--jobs 3] [--work /tmp/vk-tables]
        [--details out.jsonl] [--pages 26,362] [document ...]

--pages zeroes only those pages (of each document named) instead of every
data page.
"""
import argparse, collections, concurrent.futures, json, os, subprocess, sys
from chains import Document
from damage import index_tables
from supported import supported_documents

PAGE = 4096
TRAILER = 4084
CLASS_TABLE = 0xB651
# Text records, their anchored objects and text lengths, the story's object
# and lists, the records that tie frames to it, tables.
STORY_AND_TABLE_CLASSES = {0xCA18, 0xCA13, 0x27E, 0x2A3, 0x208, 0x201, 0x234, 0x235, 0x236, 0x228, CLASS_TABLE}
KEYS = ("runs", "tables", "rebuilt", "named lost", "silent", "named, back", "out of order", "out of cell",
        "emptied", "in text", "moved",
        "main out")
WINDOW = 4


def repair(report, path, timeout=900):
    try:
        p = subprocess.run([report, "--repair", "save", path], capture_output=True, timeout=timeout)
        return json.loads(p.stdout.decode("utf-8", "replace"))["repair"]
    except (subprocess.TimeoutExpired, ValueError, KeyError):
        return None


def tables_of(r):
    doc = r.get("document", {}) if r else {}
    return [t for t in doc.get("tables", [])] + [t for t in doc.get("nested_tables", [])]


def story_text(r):
    doc = r.get("document", {}) if r else {}
    return "\n".join(s.get("text", "") for s in doc.get("stories", []))


def cells(t):
    return [c if isinstance(c, str) else json.dumps(c) for c in t.get("cells", [])]


def windows(text):
    """The runs of WINDOW words that follow each other in a text, counted."""
    out = collections.Counter()
    for part in text.split("\n"):
        ws = part.split()
        out.update(tuple(ws[i:i + WINDOW]) for i in range(len(ws) - WINDOW + 1))
    return out


def simple(text):
    return " ".join(text.split())


def quote_of(t):
    """The first words of a table's cells as a note quotes them."""
    return simple(" ".join(c for c in cells(t) if c))[:20]


def score(a, b):
    """How well damaged table b is undamaged table a: its cells in their own
    cells count most, texts elsewhere in it too, the shape a little."""
    ca, cb = cells(a), cells(b)
    own = sum(1 for i, c in enumerate(ca) if c and i < len(cb) and cb[i] == c)
    rest = set(c for c in cb if c)
    elsewhere = sum(1 for c in ca if c and c in rest)
    shape = int(a.get("rows") == b.get("rows") and a.get("columns") == b.get("columns"))
    return 4 * own + 2 * elsewhere + shape


def textless(t):
    """A table whose cells hold no text: empty, blanks, or the marks of
    anchored objects alone (frames that came back elsewhere)."""
    return not any(c.replace("\ufffc", "").strip() for c in cells(t))


def match(undamaged, damaged):
    """Pairs (undamaged index, damaged index), best first, each table once;
    a pair needs some text in common, or the same shape and no text at all.
    A table that came back in its shape with its cells' texts lost (they
    count as emptied) is paired, after those, with one of its shape."""
    pairs = []
    for i, a in enumerate(undamaged):
        for j, b in enumerate(damaged):
            s = score(a, b)
            empty = not any(cells(a)) and not any(cells(b))
            if s >= 2 or (empty and s == 1):
                pairs.append((s, -abs(i - j), i, j))
    pairs.sort(reverse=True)
    used_a, used_b, out = set(), set(), []

    def take(candidates):
        for _, _, i, j in candidates:
            if i in used_a or j in used_b:
                continue
            used_a.add(i)
            used_b.add(j)
            out.append((i, j))

    take(pairs)
    # Same story, then nearest place, then nearest in order.
    shaped = []
    for i, a in enumerate(undamaged):
        for j, b in enumerate(damaged):
            if i in used_a or j in used_b or not textless(b):
                continue
            if (a.get("rows"), a.get("columns")) != (b.get("rows"), b.get("columns")):
                continue
            near = -abs(a.get("position", 0) - b.get("position", 0)) if a.get("story") == b.get("story") else -10**9
            shaped.append((near, -abs(i - j), i, j))
    shaped.sort(reverse=True)
    take(shaped)
    return out


def longest_increasing(seq):
    tails = []
    import bisect
    for x in seq:
        k = bisect.bisect_left(tails, x)
        if k == len(tails):
            tails.append(x)
        else:
            tails[k] = x
    return len(tails)


def counts(base, r):
    out = dict.fromkeys(KEYS, 0)
    out["runs"] = 1
    t0 = tables_of(base)
    out["tables"] = len(t0)
    if r is None:
        out["silent"] = len(t0)
        out["main out"] = sum(windows(story_text(base)).values())
        return out
    t1 = tables_of(r)
    pairs = match(t0, t1)
    notes = r.get("repair_notes", [])
    table_notes = [n.get("text", "") for n in notes if n.get("what") == "table" and n.get("kind") == "lost"]
    lost_notes = [simple(n.get("text", "")) for n in notes if n.get("kind") == "lost"]
    came = {i for i, _ in pairs}
    missing = [quote_of(t) for i, t in enumerate(t0) if i not in came]
    # A table that did not come back is named by a note on it, or by a note
    # on what held it (a story no frame holds) that quotes its cells.
    quoted = sum(1 for q in missing if q and any(q in n for n in lost_notes))
    unquoting = sum(1 for n in table_notes if not any(q and q in simple(n) for q in missing))
    out["rebuilt"] = len(pairs)
    out["named lost"] = len(table_notes)
    out["silent"] = max(0, len(missing) - quoted - unquoting)
    out["named, back"] = max(0, len(table_notes) - len(missing))
    out["moved"] = sum(1 for n in notes if n.get("what") == "table" and "moved" in n.get("text", ""))
    # Order: per story of the damaged repair, the undamaged order of the
    # tables as they stand there.
    top = len(r.get("document", {}).get("tables", []))
    by_story = {}
    for i, j in pairs:
        b = t1[j]
        if j >= top:
            continue
        by_story.setdefault(b.get("story"), []).append((b.get("position", -1), i))
    for placed in by_story.values():
        seq = [i for _, i in sorted(placed)]
        out["out of order"] += len(seq) - longest_increasing(seq)
    for i, j in pairs:
        ca, cb = cells(t0[i]), cells(t1[j])
        rest = set(c for c in cb if c)
        for k, c in enumerate(ca):
            if not c or (k < len(cb) and cb[k] == c):
                continue
            if c in rest:
                out["out of cell"] += 1
            else:
                out["emptied"] += 1
    text0, text1 = story_text(base), story_text(r)
    w1 = windows(text1)
    out["main out"] = sum(max(0, n - w1[w]) for w, n in windows(text0).items())
    seen = set()
    for t in t0:
        for c in cells(t):
            c = c.strip()
            if len(c) >= 8 and c not in seen and c not in text0 and c in text1:
                out["in text"] += 1
            seen.add(c)
    return out


def data_pages(b):
    """The pages that hold records, from the document's index: data pages,
    and the pages the whole-page blocks of a story's and a table's records
    fill (those of images and other large records are left out)."""
    _, pages, data_by_key, _, _, _ = index_tables(b)
    held = set(data_by_key.values())
    d = Document(b)
    for rid, pieces in d.pieces.items():
        if d.classes.get(rid) in STORY_AND_TABLE_CLASSES:
            held.update(key for _, length, _, key in pieces if 2500 < length <= 3952)
    return sorted(p for p in held if p < pages)


def table_documents(corpus):
    out = []
    for d in supported_documents(corpus):
        path = os.path.join(corpus, d)
        classes = index_tables(open(path, "rb").read())[5]
        if any(c == CLASS_TABLE for c in classes.values()):
            out.append(path)
    return out


def add(total, row):
    for k in KEYS:
        total[k] += row[k]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--report", default="build/tests/indd-report")
    ap.add_argument("--baseline", default="")
    ap.add_argument("--corpus", default="../shared/corpus")
    ap.add_argument("--jobs", type=int, default=3)
    ap.add_argument("--work", default="/tmp/vk-tables")
    ap.add_argument("--details", default="")
    ap.add_argument("--pages", default="", help="comma-separated page numbers to zero (default: every data page)")
    ap.add_argument("documents", nargs="*")
    a = ap.parse_args()
    docs = a.documents or table_documents(a.corpus)
    os.makedirs(a.work, exist_ok=True)
    details = open(a.details, "w") if a.details else None
    builds = [("new", a.report)] + ([("old", a.baseline)] if a.baseline else [])
    totals = {name: dict.fromkeys(KEYS, 0) for name, _ in builds}
    per_doc = []
    for doc in docs:
        b = open(doc, "rb").read()
        bases = {name: repair(report, doc) for name, report in builds}

        def one(page):
            path = os.path.join(a.work, f"{os.path.basename(doc)}.{page}.indd")
            with open(path, "wb") as fh:
                fh.write(b[:page * PAGE] + bytes(PAGE) + b[(page + 1) * PAGE:])
            res = {"page": page}
            for name, report in builds:
                r = repair(report, path)
                res[name] = counts(bases[name], r)
                res[name + "_notes"] = [n.get("text", "") for n in (r or {}).get("repair_notes", [])
                                        if n.get("what") in ("table", "table rows", "cell text")]
            os.remove(path)
            return res

        with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
            pages = [int(p) for p in a.pages.split(",") if p] if a.pages else data_pages(b)
            results = list(pool.map(one, pages))
        doc_totals = {name: dict.fromkeys(KEYS, 0) for name, _ in builds}
        for res in results:
            for name, _ in builds:
                add(doc_totals[name], res[name])
            if details:
                details.write(json.dumps({"document": doc, **res}) + "\n")
                details.flush()
        for name, _ in builds:
            add(totals[name], doc_totals[name])
        name = os.path.relpath(doc, a.corpus) if doc.startswith(a.corpus) else doc
        per_doc.append((name, doc_totals))
        print(f"{name}: " + "; ".join(f"{n} " + ", ".join(f"{k} {v}" for k, v in t.items())
                                      for n, t in doc_totals.items()), file=sys.stderr, flush=True)
    print("| build | " + " | ".join(KEYS) + " |")
    print("|---" * (len(KEYS) + 1) + "|")
    for name, _ in builds:
        print(f"| {name} | " + " | ".join(str(totals[name][k]) for k in KEYS) + " |")
    print()
    print("| document | build | " + " | ".join(KEYS) + " |")
    print("|---" * (len(KEYS) + 2) + "|")
    for name, t in per_doc:
        for build, _ in builds:
            print(f"| {name} | {build} | " + " | ".join(str(t[build][k]) for k in KEYS) + " |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
