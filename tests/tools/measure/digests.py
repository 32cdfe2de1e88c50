#!/usr/bin/env python3
"""The script digest of a preview and a save repair of every supported corpus
document, one line each, so a change that must not alter any generated script
can be checked by comparing two runs:

    tests/tools/measure/digests.py > /tmp/before.txt
    ... change, rebuild ...
    tests/tools/measure/digests.py > /tmp/after.txt && diff /tmp/before.txt /tmp/after.txt

    tests/tools/measure/digests.py [--report build/tests/indd-report]
        [--corpus ../shared/corpus] [--jobs 8] [document ...]
"""
import argparse, concurrent.futures, json, os, subprocess, sys
from supported import supported_documents


def digest(report, path, mode):
    out = subprocess.run([report, "--repair", mode, path], capture_output=True, timeout=900)
    try:
        return json.loads(out.stdout.decode("utf-8", "replace")).get("repair", {}).get("script_digest", "none")
    except ValueError:
        return f"error(rc={out.returncode})"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--report", default="build/tests/indd-report")
    ap.add_argument("--corpus", default="../shared/corpus")
    ap.add_argument("--jobs", type=int, default=8)
    ap.add_argument("documents", nargs="*")
    a = ap.parse_args()
    docs = a.documents
    if not docs:
        docs = supported_documents(a.corpus)
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        futures = {(d, m): pool.submit(digest, a.report, os.path.join(a.corpus, d), m)
                   for d in docs for m in ("preview", "save")}
        for d in docs:
            print(f"{d}\tpreview {futures[(d, 'preview')].result()}\tsave {futures[(d, 'save')].result()}", flush=True)


if __name__ == "__main__":
    sys.exit(main())
