#!/usr/bin/env python3
"""What a repair loses when a page holding a master spread's records is
lost: each page that holds a record of a master spread's page list (its
pages, the lists of its layers' page items) is zeroed in turn, in a copy
under --work (the documents are only read), and the copy is repaired (save
mode).

Per document: the pages zeroed, the master items and layers of the
undamaged repair, the master items and layers the damaged repairs lack
(summed over the runs), and the runs that lack some with no new note naming
a master spread.

    tests/tools/measure/masterpages.py [--report build/tests/indd-report]
        [--corpus ../shared/corpus] [--jobs 2] [--work /tmp/vk-masterpages] [document ...]
"""
import argparse, concurrent.futures, json, os, subprocess, sys
from chains import Document, PAGE, u32
from supported import supported_documents

CLASS_MASTER_SPREAD = 0x1401
TAG_PAGE_LIST = 0x503


def run(report, path):
    try:
        p = subprocess.run([report, "--repair", "save", path], capture_output=True, timeout=900)
        r = json.loads(p.stdout.decode("utf-8", "replace"))["repair"]
    except (subprocess.TimeoutExpired, ValueError, KeyError):
        return None
    d = r.get("document", {})
    return sum(1 for it in d.get("items") or [] if it.get("master")), d.get("layers") or 0, r.get("log", [])


def master_pages(d):
    """The pages that hold a record some master spread's page list names."""
    pages = set()
    for rid, cls in d.classes.items():
        if cls != CLASS_MASTER_SPREAD:
            continue
        c, at = d.content(rid), 0
        while at + 8 <= len(c):
            tag, size = u32(c, at, d.order), u32(c, at + 4, d.order)
            if tag == TAG_PAGE_LIST and size >= 12:
                n = u32(c, at + 16, d.order)
                for i in range(min(n, (size - 12) // 4)):
                    pages |= d.pages_of(u32(c, at + 20 + 4 * i, d.order))
            at += 8 + size
    return sorted(pages)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--report", default="build/tests/indd-report")
    ap.add_argument("--corpus", default="../shared/corpus")
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--work", default="/tmp/vk-masterpages")
    ap.add_argument("documents", nargs="*")
    a = ap.parse_args()
    docs = a.documents or [os.path.join(a.corpus, d) for d in supported_documents(a.corpus)]
    os.makedirs(a.work, exist_ok=True)
    print("| document | pages zeroed | master items | layers | master items lost | layers lost | runs losing some "
          "with no note on a master |")
    print("|---|---|---|---|---|---|---|")
    for doc in docs:
        b = open(doc, "rb").read()
        base = run(a.report, doc)
        pages = master_pages(Document(b))
        if base is None or not pages:
            continue

        def one(page):
            path = os.path.join(a.work, f"{os.path.basename(doc)}.{page}.indd")
            with open(path, "wb") as fh:
                fh.write(b[:page * PAGE] + bytes(PAGE) + b[(page + 1) * PAGE:])
            res = run(a.report, path)
            os.remove(path)
            return res

        with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
            results = [r for r in pool.map(one, pages) if r is not None]
        items = layers = silent = 0
        for n_items, n_layers, log in results:
            li, ll = max(0, base[0] - n_items), max(0, base[1] - n_layers)
            items += li
            layers += ll
            notes = [l for l in log if l not in base[2]]
            silent += int((li or ll) > 0 and not any("master spread" in l.lower() for l in notes))
        name = os.path.relpath(doc, a.corpus) if doc.startswith(a.corpus) else doc
        print(f"| {name} | {len(pages)} | {base[0]} | {base[1]} | {items} | {layers} | {silent} |", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
