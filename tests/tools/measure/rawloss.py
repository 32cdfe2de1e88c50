#!/usr/bin/env python3
"""What raw recovery says of the text a lost page takes: every page that
holds a piece of a text record (class 0xCA18) of each document is zeroed in
turn (or an even sample of --sample of them), in a copy under --work, and the
copy is salvaged in raw mode.

Per document: the runs; the text records a page held whole (every piece on
it) that the run's log names by no number and no story it salvaged holds,
and the runs that salvaged fewer stories than the undamaged salvage with no
note of a loss beyond the undamaged run's (silent); the notes whose counts of
characters are more than the file has bytes; the notes that say a story
lacks a record whose text a salvaged story holds.

    tests/tools/measure/rawloss.py [--report build/tests/indd-report]
        [--sample 40] [--jobs 2] [--work /tmp/vk-rawloss] [document ...]
"""
import argparse, concurrent.futures, json, os, re, subprocess, sys
from chains import Document, PAGE
from supported import supported_documents

NUMBER = re.compile(r"\b(\d+)\b")
COUNT = re.compile(r"(\d+) characters")
LACKS = re.compile(r"lacks .*?records? ([\d, ]+)")


def raw(report, path):
    try:
        out = subprocess.run([report, "--repair", "raw", path], capture_output=True, timeout=900)
        r = json.loads(out.stdout.decode("utf-8", "replace")).get("repair", {})
    except (subprocess.TimeoutExpired, ValueError):
        return None
    return {"stories": [s.get("text", "") for s in r.get("document", {}).get("stories", [])],
            "notes": [n for n in r.get("repair_notes", []) if n.get("what") != "layout"],
            "log": r.get("log", [])}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--report", default="build/tests/indd-report")
    ap.add_argument("--corpus", default="../shared/corpus")
    ap.add_argument("--sample", type=int, default=40)
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--work", default="/tmp/vk-rawloss")
    ap.add_argument("documents", nargs="*")
    a = ap.parse_args()
    docs = a.documents or [os.path.join(a.corpus, d) for d in supported_documents(a.corpus)]
    os.makedirs(a.work, exist_ok=True)
    print("| document | pages zeroed | records lost whole | of them named by nothing | silent runs "
          "| counts beyond the file | lacks held records |")
    print("|---|---|---|---|---|---|---|")
    totals = [0] * 6
    for doc in docs:
        b = open(doc, "rb").read()
        d = Document(b)
        on_page = {}
        for rid in d.text_records():
            for page in d.pages_of(rid):
                on_page.setdefault(page, set()).add(rid)
        pages = sorted(on_page)
        if len(pages) > a.sample:
            pages = [pages[i * len(pages) // a.sample] for i in range(a.sample)]
        base = raw(a.report, doc)
        if base is None:
            print(f"| {doc} | undamaged run failed |")
            continue
        base_notes = {n["text"] for n in base["notes"]}

        def one(page):
            path = os.path.join(a.work, f"{os.path.basename(doc)}.{page}.indd")
            with open(path, "wb") as fh:
                fh.write(b[:page * PAGE] + bytes(PAGE) + b[(page + 1) * PAGE:])
            res = raw(a.report, path)
            os.remove(path)
            return page, res

        with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
            results = list(pool.map(one, pages))
        whole = unnamed = silent = beyond = held = 0
        for page, res in results:
            if res is None:
                continue
            notes = [n["text"] for n in res["notes"] if n["text"] not in base_notes]
            named = {int(m) for t in notes for m in NUMBER.findall(t)}
            salvaged = "\n".join(res["stories"])
            for rid in on_page[page]:
                if d.pages_of(rid) != {page}:
                    continue
                whole += 1
                text = d.text(rid).strip()
                if rid not in named and not (text and text[:40] in salvaged):
                    unnamed += 1
            lost = [n for n in res["notes"] if n["kind"] == "lost" and n["text"] not in base_notes]
            silent += int(len(res["stories"]) < len(base["stories"]) and not lost)
            beyond += sum(1 for t in notes for c in COUNT.findall(t) if int(c) > len(b))
            for t in notes:
                m = LACKS.search(t)
                if m:
                    for rid in (int(x) for x in re.findall(r"\d+", m.group(1))):
                        text = d.text(rid).strip()
                        held += int(bool(text) and text[:40] in salvaged)
        row = [len(results), whole, unnamed, silent, beyond, held]
        totals = [t + v for t, v in zip(totals, row)]
        name = os.path.relpath(doc, a.corpus) if doc.startswith(a.corpus) else doc
        print(f"| {name} | " + " | ".join(str(v) for v in row) + " |", flush=True)
    print("| all | " + " | ".join(str(v) for v in totals) + " |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
