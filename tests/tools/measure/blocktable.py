#!/usr/bin/env python3
"""What a repair keeps when one page of the block table (the table that says
where each record lies) is lost: every block-info table page the index lists
is zeroed in turn, in a copy under --work (the documents are only read), and
the copy is repaired (save mode: the reading is the preview's, no preview
pages are rendered).

Per document: the words the undamaged repair holds (stories, table cells,
notes and footnotes, as losses.py counts them); per zeroed page, the words
the repair keeps, the words raw recovery salvages from the same file, and the
notes: whether the log says which stories are lost (a note naming a story),
and whether it points to raw recovery; the spreads that stand elsewhere than
in the undamaged repair (a spread told by its pages and page items, when no
other spread has the same), and the
runs with spreads out of order whose log names the order of the spreads.

    tests/tools/measure/blocktable.py [--report build/tests/indd-report]
        [--jobs 2] [--work /tmp/vk-blocktable] [--raw] [document ...]
"""
import argparse, concurrent.futures, os, sys
from chains import repair
from damage import index_tables
from supported import supported_documents

PAGE = 4096


def out_of_order(base, damaged):
    """The spreads of the damaged repair that stand at another place than
    in the undamaged one: a spread the undamaged repair also holds, at a
    position where it holds another."""
    # Only a spread the undamaged repair holds once, with page items, can be
    # told: a spread that lost its items may look like another empty one.
    once = {sig for sig in base if base.count(sig) == 1 and sig[1]}
    return sum(1 for i, sig in enumerate(damaged) if sig in once and (i >= len(base) or base[i] != sig))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--report", default="build/tests/indd-report")
    ap.add_argument("--corpus", default="../shared/corpus")
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--work", default="/tmp/vk-blocktable")
    ap.add_argument("--raw", action="store_true", help="also run raw recovery on every damaged copy")
    ap.add_argument("documents", nargs="*")
    a = ap.parse_args()
    docs = a.documents or [os.path.join(a.corpus, d) for d in supported_documents(a.corpus)]
    os.makedirs(a.work, exist_ok=True)
    print("| document | pages zeroed | words undamaged | words kept | raw recovery words | pages whose log names "
          "a lost story | pages whose log points to raw recovery | spreads out of order | of those runs, "
          "the log names the spread order |")
    print("|---|---|---|---|---|---|---|---|---|")
    totals = [0] * 8
    for doc in docs:
        b = open(doc, "rb").read()
        bi_pages = index_tables(b)[4]
        base = repair(a.report, doc, "save")
        if base is None or not bi_pages:
            continue

        def one(page):
            path = os.path.join(a.work, f"{os.path.basename(doc)}.{page}.indd")
            with open(path, "wb") as fh:
                fh.write(b[:page * PAGE] + bytes(PAGE) + b[(page + 1) * PAGE:])
            res = {"new": repair(a.report, path, "save"), "raw": repair(a.report, path, "raw") if a.raw else None}
            os.remove(path)
            return res

        with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
            results = list(pool.map(one, bi_pages))
        kept = raw = story = pointer = moved = named = 0
        for res in results:
            new = res["new"] or {"words": 0, "log": []}
            kept += new["words"]
            raw += (res["raw"] or {"words": 0})["words"]
            notes = [l for l in new["log"] if l not in base["log"]]
            story += int(any("story" in l.lower() and ("could not" in l or "not rebuilt" in l) for l in notes))
            pointer += int(any("Raw Recovery" in l for l in notes))
            out = out_of_order(base["spreads"], new.get("spreads", []))
            moved += out
            named += int(out > 0 and any("order of its spreads" in l for l in notes))
        n = len(results)
        row = [n, base["words"] * n, kept, raw, story, pointer, moved, named]
        totals = [t + v for t, v in zip(totals, row)]
        name = os.path.relpath(doc, a.corpus) if doc.startswith(a.corpus) else doc
        rawcol = f"{raw / n:.0f}" if a.raw else "-"
        print(f"| {name} | {n} | {base['words']} | {kept / n:.0f} | {rawcol} | {story} | {pointer} | {moved} | {named} |",
              flush=True)
    n = max(totals[0], 1)
    rawcol = f"{totals[3] / n:.0f}" if a.raw else "-"
    print(f"| all | {totals[0]} | {totals[1] / n:.0f} | {totals[2] / n:.0f} | {rawcol} | {totals[4]} | {totals[5]} "
          f"| {totals[6]} | {totals[7]} |")
    print(f"\nwords kept over all zeroed pages: {totals[2]} of {totals[1]} ({100 * totals[2] / max(totals[1], 1):.1f} %)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
