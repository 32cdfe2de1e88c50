#!/usr/bin/env python3
"""What a preview repair keeps of what raw recovery salvages, per document.

For every supported corpus document (index-expected.json: indexed, 7.5/8.0/9.0)
runs `indd-report --repair preview` and `--repair raw` and prints one Markdown
row: the words of the raw salvage found in the preview (stories, table cells,
nested tables, notes, footnotes), images placed against images salvaged,
bookmarks and tables (those in cells too) rebuilt against the record-id table's objects (classes
0x1354C and 0xB651), failed scripts, whether the log names a loss, and how
many of raw recovery's images and stories came from older copies of the
record-id table (records the document as last saved no longer holds).

    tests/tools/measure/losses.py [--report build/tests/indd-report]
        [--corpus ../shared/corpus] [--jobs 4] [--missing N] [document ...]
"""
import argparse, collections, concurrent.futures, json, os, re, subprocess, sys
from supported import supported_documents

WORD = re.compile(r"\w+", re.UNICODE)


def run(report, mode, path):
    out = subprocess.run([report, "--repair", mode, path], capture_output=True, timeout=900)
    return json.loads(out.stdout.decode("utf-8", "replace"))


def texts_of(doc):
    out = [s.get("text", "") for s in doc.get("stories", [])]
    for t in doc.get("tables", []) + doc.get("nested_tables", []):
        out += [c if isinstance(c, str) else json.dumps(c) for c in t.get("cells", [])]
    for key in ("notes", "footnotes"):
        out += [n.get("text", "") for n in doc.get(key, [])]
    return out


def words(texts):
    return collections.Counter(w.lower() for t in texts for w in WORD.findall(t))


def measure(report, corpus, rel, missing):
    path = os.path.join(corpus, rel)
    preview = run(report, "preview", path)
    raw = run(report, "raw", path)
    p, r = preview.get("repair", {}), raw.get("repair", {})
    pd, rd = p.get("document", {}), r.get("document", {})
    want, got = words([s.get("text", "") for s in rd.get("stories", [])]), words(texts_of(pd))
    total = sum(want.values())
    found = sum(min(n, got[w]) for w, n in want.items())
    lost = sorted(((n - got[w], w) for w, n in want.items() if n > got[w]), reverse=True)[:missing]
    classes = preview.get("classes", {})
    log = "\n".join(p.get("log", []))
    noted = any(k in log for k in ("not rebuilt", "could not be", "was left out", "were left out", "lost", "refused"))
    raw_log = r.get("log", [])
    older = (sum(1 for l in raw_log if l.startswith("Image record") and "older copy" in l),
             sum(1 for l in raw_log if l.startswith("The story") and "older copy" in l))
    return {
        "older": f"{older[0]}/{older[1]}",
        "document": rel,
        "words": f"{found}/{total}",
        "pct": 100.0 * found / total if total else 100.0,
        "images": f"{pd.get('images', 0) + sum(1 for a in pd.get('anchored', []) if a.get('kind') == 'image')}"
                  f"/{rd.get('images', 0)}",
        "bookmarks": f"{len(pd.get('bookmarks', []))}/{classes.get('0x1354C', 0)}",
        "tables": f"{len(pd.get('tables', [])) + len(pd.get('nested_tables', []))}/{classes.get('0xB651', 0)}",
        "failed": p.get("failed_scripts", -1),
        "noted": noted,
        "missing": " ".join(f"{w}×{n}" for n, w in lost),
    }


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--report", default="build/tests/indd-report")
    ap.add_argument("--corpus", default="../shared/corpus")
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--missing", type=int, default=6)
    ap.add_argument("documents", nargs="*")
    a = ap.parse_args()
    docs = a.documents
    if not docs:
        docs = supported_documents(a.corpus)
    print("| document | words of raw salvage in preview | % | images placed/salvaged | bookmarks rebuilt/0x1354C "
          "| tables rebuilt/0xB651 | failed scripts | log names a loss | raw from older tables (images/stories) "
          "| most missing words |")
    print("|---|---|---|---|---|---|---|---|---|---|")
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        futures = {d: pool.submit(measure, a.report, a.corpus, d, a.missing) for d in docs}
        for d in docs:
            try:
                m = futures[d].result()
            except Exception as e:  # one document's failure is a row, not the end
                print(f"| {d} | error: {e} ||||||||")
                continue
            print(f"| {m['document']} | {m['words']} | {m['pct']:.1f} | {m['images']} | {m['bookmarks']} | "
                  f"{m['tables']} | {m['failed']} | {'yes' if m['noted'] else 'no'} | {m['older']} | {m['missing']} |", flush=True)


if __name__ == "__main__":
    sys.exit(main())
