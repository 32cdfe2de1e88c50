#!/usr/bin/env python3
"""What a repair makes of the text threads when the record that lists a
story's frames in thread order (class 0x228) is lost: every page that holds a
piece of such a record is zeroed in turn, in a copy under --work (the
documents are only read), and the copy is repaired (save mode).

Per zeroed page: whether each thread of the undamaged repair comes back with
its frames in the same order (a thread rebuilt with the same frames in
another order, or starting from another frame, is counted as reordered), and
the notes that count the other frames a story is threaded on through ("threaded
on through the N other frames", "flows on through the N other frames of its
thread") with N more than the frames of its thread less one.

    tests/tools/measure/threads.py [--report build/tests/indd-report]
        [--jobs 2] [--work /tmp/vk-threads] [--details out.jsonl] [document ...]
"""
import argparse, concurrent.futures, json, os, re, subprocess, sys
from chains import Document
from supported import supported_documents

PAGE = 4096
CLASS_THREAD = 0x228
OTHERS = re.compile(r"threaded on through the (\d+) other frames?")
FLOWS = re.compile(r"The story of frame (\S+) on .* flows on through the (\d+) other frames? of its thread")


def threads_of(report, path):
    try:
        p = subprocess.run([report, "--repair", "save", path], capture_output=True, timeout=900)
        r = json.loads(p.stdout.decode("utf-8", "replace"))["repair"]
    except (subprocess.TimeoutExpired, ValueError, KeyError):
        return None
    return [tuple(t) for t in r.get("document", {}).get("threads", [])], r.get("log", [])


def reordered(intact, damaged):
    """The intact threads whose frames the damaged repair threads in
    another order (the frames it threads at all, compared in order)."""
    out = 0
    for t in intact:
        for d in damaged:
            shared = [f for f in d if f in t]
            if len(shared) >= 2 and shared != [f for f in t if f in shared]:
                out += 1
                break
    return out


def run(args, doc, page):
    path = os.path.join(args.work, "%s.p%d.indd" % (os.path.basename(doc).replace(os.sep, "_"), page))
    b = bytearray(open(doc, "rb").read())
    b[page * PAGE:(page + 1) * PAGE] = bytes(PAGE)
    open(path, "wb").write(b)
    got = threads_of(args.report, path)
    os.unlink(path)
    return page, got


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--report", default="build/tests/indd-report")
    ap.add_argument("--corpus", default="/work/shared/corpus")
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--work", default="/tmp/vk-threads")
    ap.add_argument("--details")
    ap.add_argument("documents", nargs="*")
    args = ap.parse_args()
    os.makedirs(args.work, exist_ok=True)
    docs = args.documents or [os.path.join(args.corpus, d) for d in supported_documents(args.corpus)]
    files = []
    for d in docs:
        files += sorted(os.path.join(d, f) for f in os.listdir(d) if f.lower().endswith(".indd")) if os.path.isdir(d) else [d]
    totals = {"runs": 0, "reordered": 0, "threads lost": 0, "miscounted notes": 0, "failed": 0}
    details = open(args.details, "w") if args.details else None
    for f in files:
        d = Document(open(f, "rb").read())
        pages = sorted({p for r, c in d.classes.items() if c == CLASS_THREAD for p in d.pages_of(r)})
        if not pages:
            continue
        base = threads_of(args.report, f)
        if base is None:
            continue
        intact = [t for t in base[0] if len(t) > 1]
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            for page, got in pool.map(lambda p: run(args, f, p), pages):
                totals["runs"] += 1
                if got is None:
                    totals["failed"] += 1
                    continue
                threads, log = got
                n = reordered(intact, threads)
                lost = sum(1 for t in intact if not any(set(t) & set(x) for x in threads if len(x) > 1))
                longest = max((len(t) for t in intact), default=1)
                wrong = sum(1 for l in log for m in OTHERS.findall(l) if int(m) > longest - 1)
                for l in log:
                    m = FLOWS.search(l)
                    if m:
                        mine = [t for t in threads if m.group(1) in t]
                        if not mine or int(m.group(2)) > len(mine[0]) - 1:
                            wrong += 1
                totals["reordered"] += 1 if n else 0
                totals["threads lost"] += lost
                totals["miscounted notes"] += wrong
                if details:
                    details.write(json.dumps({"document": f, "page": page, "reordered": n, "lost": lost,
                                              "miscounted": wrong, "threads": threads, "intact": intact}) + "\n")
                if n or wrong:
                    print("%s page %d: %d reordered, %d miscounted notes" % (os.path.basename(f), page, n, wrong),
                          file=sys.stderr)
    print(json.dumps(totals))


if __name__ == "__main__":
    main()
