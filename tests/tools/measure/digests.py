#!/usr/bin/env python3
"""The script digest and the log of a preview, a save and a raw recovery
repair of every supported corpus document and of damaged copies of each, so
that a change that must not alter any generated script nor any log line can
be checked by comparing two recordings:

    tests/tools/measure/digests.py --out /tmp/before.json
    ... change, rebuild ...
    tests/tools/measure/digests.py --out /tmp/after.json
    tests/tools/measure/digests.py --compare /tmp/before.json /tmp/after.json

A recording holds, per document (or damaged copy) and mode, the digest of the
scripts the repair sent, the digest of its log and the log itself. The
damaged copies are made the same way every time: "cut50" is the document cut
at the page boundary nearest below half its size, "zero-mid" has its middle
4 KiB page zeroed. They are written under --work, whose path the logs name:
compare recordings made with the same --work. --compare lists every document
and mode whose script digest or log differs (with the first lines of each
differing log) and exits 1 when any does.

Lines on stdout, one per document or copy (the log digests with --log):

    <document>[#copy]  preview <digest> [log <digest>]  save ...  raw ...

    tests/tools/measure/digests.py [--report build/tests/indd-report]
        [--corpus ../shared/corpus] [--jobs 3] [--modes preview,save,raw]
        [--damage cut50,zero-mid | --damage none] [--work /tmp/vk-digests]
        [--log] [--out recording.json] [--label text] [document ...]
    tests/tools/measure/digests.py --compare a.json b.json
"""
import argparse, concurrent.futures, difflib, hashlib, json, os, subprocess, sys
from supported import supported_documents

PAGE = 4096
MODES = ("preview", "save", "raw")


# ----------------------------------------------------------------------------- the damaged copies

def cut50(b):
    return b[:(len(b) // PAGE // 2) * PAGE]


def zero_mid(b):
    p = len(b) // PAGE // 2
    return b[:p * PAGE] + bytes(min(PAGE, len(b) - p * PAGE)) + b[(p + 1) * PAGE:]


DAMAGE = {"cut50": cut50, "zero-mid": zero_mid}


def damaged_copy(work, corpus, doc, name):
    """The copy's path under work, written only when its bytes are not there
    already (two recordings may share the folder)."""
    data = DAMAGE[name](open(os.path.join(corpus, doc), "rb").read())
    path = os.path.join(work, doc.replace("/", "__") + "." + name + ".indd")
    try:
        if open(path, "rb").read() == data:
            return path
    except OSError:
        pass
    tmp = f"{path}.{os.getpid()}.tmp"
    with open(tmp, "wb") as fh:
        fh.write(data)
    os.replace(tmp, path)
    return path


# ----------------------------------------------------------------------------- one run

def sha256_lines(lines):
    return hashlib.sha256("\n".join(lines).encode("utf-8")).hexdigest()


def run(report, path, mode):
    out = subprocess.run([report, "--repair", mode, path], capture_output=True, timeout=900)
    try:
        r = json.loads(out.stdout.decode("utf-8", "replace")).get("repair", {})
    except ValueError:
        return {"script_digest": f"error(rc={out.returncode})", "log_digest": f"error(rc={out.returncode})",
                "log": [], "result": ""}
    log = r.get("log", [])
    return {"script_digest": r.get("script_digest", "none"), "log_digest": sha256_lines(log), "log": log,
            "result": r.get("result", "")}


def commit_of(tree):
    try:
        head = subprocess.run(["git", "-C", tree, "rev-parse", "--short", "HEAD"], capture_output=True,
                              text=True).stdout.strip()
        dirty = subprocess.run(["git", "-C", tree, "status", "--porcelain", "--untracked-files=no"],
                               capture_output=True, text=True).stdout.strip()
        return head + ("+changes" if dirty else "")
    except OSError:
        return ""


def record(a):
    docs = a.documents or supported_documents(a.corpus)
    damage = [] if a.damage in ("", "none") else a.damage.split(",")
    for d in damage:
        if d not in DAMAGE:
            sys.exit(f"unknown damage {d!r} (known: {', '.join(DAMAGE)})")
    modes = a.modes.split(",")
    for m in modes:
        if m not in MODES:
            sys.exit(f"unknown mode {m!r} (known: {', '.join(MODES)})")
    if damage:
        os.makedirs(a.work, exist_ok=True)
    subjects = []   # (key, path)
    for d in docs:
        subjects.append((d, os.path.join(a.corpus, d)))
        for name in damage:
            subjects.append((f"{d}#{name}", damaged_copy(a.work, a.corpus, d, name)))
    runs = {}
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        futures = {(k, m): pool.submit(run, a.report, p, m) for k, p in subjects for m in modes}
        for k, _ in subjects:
            runs[k] = {m: futures[(k, m)].result() for m in modes}
            cols = []
            for m in modes:
                r = runs[k][m]
                cols.append(f"{m} {r['script_digest']}" + (f" log {r['log_digest']}" if a.log else ""))
            print("\t".join([k] + cols), flush=True)
    if a.out:
        here = os.path.dirname(os.path.abspath(__file__))
        with open(a.out, "w", encoding="utf-8") as fh:
            json.dump({"commit": a.label or commit_of(here), "report": a.report, "modes": modes, "damage": damage,
                       "work": os.path.abspath(a.work), "runs": runs}, fh, indent=1, ensure_ascii=False)
            fh.write("\n")
    return 0


# ----------------------------------------------------------------------------- two recordings side by side

def compare(path_a, path_b, context_lines=6):
    a, b = (json.load(open(p, encoding="utf-8")) for p in (path_a, path_b))
    print(f"a: {path_a} ({a.get('commit', '?')}, work {a.get('work', '?')})")
    print(f"b: {path_b} ({b.get('commit', '?')}, work {b.get('work', '?')})")
    if a.get("work") != b.get("work"):
        print("note: the damaged copies lie in different folders: their logs name different paths")
    ra, rb = a.get("runs", {}), b.get("runs", {})
    compared, differ = 0, []
    for key in sorted(set(ra) | set(rb)):
        for mode in MODES:
            x, y = ra.get(key, {}).get(mode), rb.get(key, {}).get(mode)
            if x is None and y is None:
                continue
            compared += 1
            if x is None or y is None:
                differ.append((key, mode, "only in " + ("b" if x is None else "a"), None, None))
                continue
            what = [f for f, field in (("scripts", "script_digest"), ("log", "log_digest")) if x[field] != y[field]]
            if what:
                differ.append((key, mode, " and ".join(what), x, y))
    if differ:
        width = max(len(k) for k, *_ in differ)
        print(f"\n{'document':<{width}}  mode     differs      a script / b script")
        for key, mode, what, x, y in differ:
            scripts = f"{x['script_digest'][:12]} / {y['script_digest'][:12]}" if x else ""
            print(f"{key:<{width}}  {mode:<7}  {what:<11}  {scripts}")
        for key, mode, what, x, y in differ:
            if x and x["log_digest"] != y["log_digest"]:
                print(f"\n--- log of {key} ({mode})")
                lines = list(difflib.unified_diff(x["log"], y["log"], "a", "b", n=1, lineterm=""))
                print("\n".join(lines[:context_lines * 4]) + ("\n..." if len(lines) > context_lines * 4 else ""))
    print(f"\n{compared} runs compared, {len(differ)} differ")
    return 1 if differ else 0


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--report", default="build/tests/indd-report")
    ap.add_argument("--corpus", default="../shared/corpus")
    ap.add_argument("--jobs", type=int, default=3)
    ap.add_argument("--modes", default=",".join(MODES))
    ap.add_argument("--damage", default=",".join(DAMAGE), help="damaged copies made of each document, or none")
    ap.add_argument("--work", default="/tmp/vk-digests", help="where the damaged copies are written")
    ap.add_argument("--log", action="store_true", help="print the log digests on stdout too")
    ap.add_argument("--out", default="", help="the recording, as JSON")
    ap.add_argument("--label", default="", help="what the recording is of (default: the tree's commit)")
    ap.add_argument("--compare", nargs=2, metavar=("A", "B"), help="compare two recordings")
    ap.add_argument("documents", nargs="*")
    a = ap.parse_args()
    if a.compare:
        return compare(*a.compare)
    return record(a)


if __name__ == "__main__":
    sys.exit(main())
