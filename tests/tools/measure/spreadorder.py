#!/usr/bin/env python3
"""The spread order of a repair whose document root record (record 1, which
lists the spreads in their order) is lost: the root's block is zeroed in
place, in a copy under --work (the documents are only read), and the copy
and the document are repaired (save mode).

Per document: the spreads of the undamaged repair, those that stand at
another place in the damaged one (a spread told by its pages and page
items, blocktable.spread_signatures), and whether the log has a note on the
order of the spreads.

    tests/tools/measure/spreadorder.py [--report build/tests/indd-report]
        [--corpus ../shared/corpus] [--work /tmp/vk-spreadorder] [document ...]
"""
import argparse, os, sys
from chains import Document, repair, u16, u32, PAGE, SLOT_TOP
from supported import supported_documents


def without_root(b):
    """The document with the content of record 1's blocks zeroed."""
    b = bytearray(b)
    d = Document(bytes(b))
    for _, length, slot, key in d.pieces.get(1, []):
        if 2500 < length <= 3952:  # a whole-page block
            b[key * PAGE:key * PAGE + length] = bytes(length)
            continue
        page = d.data_by_key.get(key)
        if page is None:
            continue
        base = page * PAGE
        off = u32(b, base + SLOT_TOP - 4 * slot)
        blen = u16(b, base + off)
        if blen >= 4 and base + off + blen <= len(b):
            b[base + off + 4:base + off + blen] = bytes(blen - 4)
    return bytes(b)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--report", default="build/tests/indd-report")
    ap.add_argument("--corpus", default="../shared/corpus")
    ap.add_argument("--work", default="/tmp/vk-spreadorder")
    ap.add_argument("documents", nargs="*")
    a = ap.parse_args()
    docs = a.documents or [os.path.join(a.corpus, d) for d in supported_documents(a.corpus)]
    os.makedirs(a.work, exist_ok=True)
    print("| document | spreads | spreads elsewhere | log names the spread order |")
    print("|---|---|---|---|")
    for doc in docs:
        b = open(doc, "rb").read()
        path = os.path.join(a.work, os.path.basename(doc))
        with open(path, "wb") as fh:
            fh.write(without_root(b))
        base, new = repair(a.report, doc, "save"), repair(a.report, path, "save")
        os.remove(path)
        if base is None or new is None:
            continue
        moved = sum(1 for x, y in zip(base["spreads"], new["spreads"]) if x != y)
        named = int(any("order of its spreads" in l for l in new["log"] if l not in base["log"]))
        name = os.path.relpath(doc, a.corpus) if doc.startswith(a.corpus) else doc
        print(f"| {name} | {len(base['spreads'])} | {moved} | {named} |", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
