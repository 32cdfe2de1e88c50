#!/usr/bin/env python3
"""The steps InDesign refuses in damaged runs: each page of a document that
holds a story's structure (the pages pagecost.py --structure zeroes: a
story's object record, the lists of its text records and runs, the record
that ties its frames to it) and each page of its layers, cross-reference
formats, hyperlink objects and hyperlink sources is zeroed in turn, in a copy under --work (the documents are only
read), and the copy is repaired in preview mode.

Per document: the damaged runs, those with a refused step, the steps
refused and the steps run (refused_steps and scripts of indd-report's
repair), then, over every run, the refused steps by the line InDesign
refused and its message (each run's scripts kept with VK_DUMP_SCRIPTS; the
names and numbers of the line left out, so that alike refusals count
together).

    tests/tools/measure/steps.py [--report build/tests/indd-report]
        [--corpus ../shared/corpus] [--jobs 3] [--max-pages 40]
        [--work /tmp/vk-steps] [--details out.jsonl] [document ...]
"""
import argparse, collections, concurrent.futures, json, os, re, shutil, subprocess, sys
from chains import Document
from pagecost import STRUCTURE_CLASSES
from supported import supported_documents

PAGE = 4096
# The records of what a generated script names by name: layers,
# cross-reference formats, and the hyperlink objects and sources that name
# those formats.
NAMED_CLASSES = (0x302, 0x1355E, 0x13501, 0x13502)
QUOTED = re.compile(r'"(?:[^"\\]|\\.)*"|\'[^\']*\'')
NUMBER = re.compile(r"\b\d+(\.\d+)?\b")
ERROR = re.compile(r"^line (\d+): (.*)$")


def refusals(dump):
    """Each refused script of a run: its refused line, names and numbers
    left out, and InDesign's message."""
    out = []
    for name in os.listdir(dump):
        if not name.endswith(".error"):
            continue
        m = ERROR.match(open(os.path.join(dump, name), encoding="utf-8", errors="replace").read().strip())
        if not m:
            continue
        lines = open(os.path.join(dump, name[:-len(".error")] + ".jsx"), encoding="utf-8",
                     errors="replace").read().split("\n")
        n = int(m.group(1))
        line = lines[n - 1].strip() if 0 < n <= len(lines) else ""
        out.append(NUMBER.sub("N", QUOTED.sub("\"…\"", line))[:160] + " -> " + m.group(2))
    return out


def run(report, path):
    dump = path + ".scripts"
    try:
        p = subprocess.run([report, "--repair", "preview", path], capture_output=True, timeout=900,
                           env=dict(os.environ, VK_DUMP_SCRIPTS=dump))
        r = json.loads(p.stdout.decode("utf-8", "replace"))["repair"]
    except (subprocess.TimeoutExpired, ValueError, KeyError):
        return None
    finally:
        got = refusals(dump) if os.path.isdir(dump) else []
        shutil.rmtree(dump, ignore_errors=True)
    return {"refused": r.get("refused_steps", 0), "scripts": r.get("scripts", 0), "refusals": got}


def pages_of(b, max_pages):
    d = Document(b)
    wanted = STRUCTURE_CLASSES + NAMED_CLASSES
    pages = sorted({page for rid, c in d.classes.items() if c in wanted and rid in d.pieces
                    for page in d.pages_of(rid) if page is not None})
    if len(pages) > max_pages:
        step = len(pages) / max_pages
        pages = [pages[int(i * step)] for i in range(max_pages)]
    return pages


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--report", default="build/tests/indd-report")
    ap.add_argument("--corpus", default="../shared/corpus")
    ap.add_argument("--jobs", type=int, default=3)
    ap.add_argument("--max-pages", type=int, default=40)
    ap.add_argument("--work", default="/tmp/vk-steps")
    ap.add_argument("--details", default="")
    ap.add_argument("documents", nargs="*")
    a = ap.parse_args()
    docs = a.documents or [os.path.join(a.corpus, d) for d in supported_documents(a.corpus)]
    os.makedirs(a.work, exist_ok=True)
    details = open(a.details, "w") if a.details else None
    print("| document | damaged runs | runs with a refused step | steps refused | steps run |")
    print("|---|---|---|---|---|")
    totals = [0, 0, 0, 0]
    messages = collections.Counter()
    for doc in docs:
        b = open(doc, "rb").read()
        pages = pages_of(b, a.max_pages)
        if not pages:
            continue

        def one(page):
            path = os.path.join(a.work, f"{os.path.basename(os.path.dirname(doc))}.{os.path.basename(doc)}.{page}.indd")
            with open(path, "wb") as fh:
                fh.write(b[:page * PAGE] + bytes(PAGE) + b[(page + 1) * PAGE:])
            got = run(a.report, path)
            os.remove(path)
            return page, got

        with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
            results = [(p, g) for p, g in pool.map(one, pages) if g is not None]
        row = [len(results), sum(1 for _, g in results if g["refused"]), sum(g["refused"] for _, g in results),
               sum(g["scripts"] for _, g in results)]
        totals = [t + v for t, v in zip(totals, row)]
        for page, g in results:
            messages.update(g["refusals"])
            if details:
                details.write(json.dumps({"document": doc, "page": page, **g}) + "\n")
        name = os.path.relpath(doc, a.corpus) if doc.startswith(a.corpus) else doc
        print(f"| {name} | " + " | ".join(str(v) for v in row) + " |", flush=True)
    print("| all | " + " | ".join(str(t) for t in totals) + " |")
    print()
    print("| refused line -> InDesign's message | steps |")
    print("|---|---|")
    for message, n in messages.most_common():
        print(f"| {message.replace('|', '/')} | {n} |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
