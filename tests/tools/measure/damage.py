#!/usr/bin/env python3
"""Byte damage made to every supported corpus document, and what a preview
repair of each damaged copy does with it.

Families (each variant is a copy under --work; the corpus is only read):
  trunc   the document cut at every 64 KiB and just before its last page
  zero    one 4 KiB page zeroed: every page of documents up to --zero-all
          bytes, an even sample of --zero-sample pages above
  flip    single random bytes changed inside record data (stories, tables,
          hyperlinks, and the other records: styles, colours, ...),
          --flips in all, spread evenly over the documents
  struct  huge counts and lengths: a tagged record's size, the first word of
          its payload, a table page's entry count, a block-info length

For every variant: crash (the report died of a signal), sanitizer report
(AddressSanitizer / UndefinedBehaviorSanitizer text on stderr), hang (over
--hang-factor times the undamaged run, at least --min-timeout seconds; a
variant that times out is run once more alone before it counts), source
modified (hash of the variant before and after), failed scripts (more than
the undamaged run; with or without a note in the log), and loss without a
note (fewer stories with text, pages or tables than the undamaged run while
the log names no loss).

    tests/tools/measure/damage.py [--report build/tests/indd-report] [--jobs 8]
        [--families trunc,zero,flip,struct] [--flips 1000] [--zero-sample 24]
        [--zero-skip 0,0.125 --zero-skip-sample 24]
        [--trunc-max 0] [--work /tmp/vk-damage] [--details out.jsonl] [document ...]
"""
import argparse, concurrent.futures, hashlib, json, os, random, re, shutil, struct, subprocess, sys, time
from supported import supported_documents

PAGE = 4096
TRAILER = 4084
SLOT_TOP = 4060
OFFSET_ENTRIES = 989
HUGE = (0xFFFFFFF0, 0x7FFFFFFF, 0x00FFFFFF)
CLASS_NAMES = {0xCA18: "story", 0xB651: "table", 0x13505: "hyperlink"}
LOSS_WORDS = re.compile(r"not rebuilt|could not be|left out|lost|refused|truncated|was read instead|"
                        r"not placed|not salvaged|more records than|holds \d+|no text record|damaged|nothing could be rebuilt|"
                        r"severely corrupted|Raw Recovery", re.I)
SANITIZER = re.compile(r"ERROR: AddressSanitizer|runtime error:|ERROR: LeakSanitizer|UndefinedBehaviorSanitizer")
HERE = os.path.dirname(os.path.abspath(__file__))


# ----------------------------------------------------------------------------- the container

def u32(b, at, order="<"):
    return struct.unpack_from(order + "I", b, at)[0] if 0 <= at and at + 4 <= len(b) else 0


def dispatcher_tags():
    """The tags the reader dispatches, read from its own table."""
    src = os.path.join(HERE, "..", "..", "..", "src", "reader", "TaggedRecordDispatcher.cpp")
    try:
        text = open(src, encoding="utf-8").read()
    except OSError:
        return set()
    return {int(t, 16) for t in re.findall(r"\{(0x[0-9A-Fa-f]+), &ReadRecords::", text)}


def index_tables(b):
    """What a document's index leads to, read bounded, damage tolerated: (big-endian, pages in the file, data
    page by trailer key, record-id table pages, block-info table pages, class by record id)."""
    big = b[24:25] == b"\x02"
    mod = b[40 if big else 37] if len(b) > 40 else 0
    root = 6 if mod % 2 else 7
    pages_in_file = len(b) // PAGE
    offset_pages = []
    for i in range(OFFSET_ENTRIES):
        p = u32(b, root * PAGE + 128 + 4 * i)
        if p == 0:
            break
        if p < pages_in_file:
            offset_pages.append(p)
    typed = []
    for op in offset_pages:
        n = OFFSET_ENTRIES - u32(b, op * PAGE) if u32(b, op * PAGE) <= OFFSET_ENTRIES else 0
        for i in range(OFFSET_ENTRIES):
            if len(typed) > 100000 or n <= 0:
                break
            w = u32(b, op * PAGE + 128 + 4 * i)
            if w:
                typed.append(w)
                n -= 1
    data_by_key, rid_pages, bi_pages = {}, [], []
    for p in dict.fromkeys(typed):
        if p >= pages_in_file:
            continue
        kind, key = u32(b, p * PAGE + TRAILER), u32(b, p * PAGE + TRAILER + 4)
        base = p * PAGE
        if kind == 6 and u32(b, base):
            if u32(b, base + 4) == 0 and u32(b, base + 16) == 0:
                rid_pages.append(p)
            elif u32(b, base + 4) and u32(b, base + 16):
                bi_pages.append(p)
        elif kind in (8, 9):
            data_by_key[key] = p
    cls = {}
    for p in rid_pages:
        for i in range(min(struct.unpack_from("<Q", b, p * PAGE)[0], 254)):
            at = p * PAGE + 8 + 16 * i
            cls[u32(b, at)] = u32(b, at + 4)
    return big, pages_in_file, data_by_key, rid_pages, bi_pages, cls


def blocks_of(b):
    """Where the records of a document are: [(class, id, offset, length)], and
    the table pages [(kind, page)]; everything read bounded, damage tolerated."""
    big, pages_in_file, data_by_key, rid_pages, bi_pages, cls = index_tables(b)
    out = []
    for p in bi_pages:
        n = u32(b, p * PAGE)
        for i in range(min(n, 255)):
            at = p * PAGE + 4 + 16 * i
            rid, length, slot, key = u32(b, at + 4), struct.unpack_from("<H", b, at + 8)[0], \
                struct.unpack_from("<H", b, at + 10)[0], u32(b, at + 12)
            if key in data_by_key and length <= 2500:
                page = data_by_key[key]
                off = u32(b, page * PAGE + SLOT_TOP - 4 * slot)
                if slot and off + length <= SLOT_TOP - 4 * slot:
                    out.append((cls.get(rid, 0), rid, page * PAGE + off, length))
            elif 2500 < length < PAGE and key < pages_in_file:
                out.append((cls.get(rid, 0), rid, key * PAGE, length))
    return out, [("rid", p) for p in rid_pages] + [("bi", p) for p in bi_pages], big


def tagged_records(b, start, length, tags, order):
    """(tag offset, size offset, payload offset, size) of the dispatched
    records that follow one another inside a block."""
    found, end = [], start + length
    at = start + 4
    while at + 8 <= end:
        tag, size = u32(b, at, order), u32(b, at + 4, order)
        if tag in tags and at + 8 + size <= end:
            found.append((at, at + 4, at + 8, size))
            at += 8 + size
        else:
            at += 1
    return found


# ----------------------------------------------------------------------------- the variants

def even_sample(pages, n, offset):
    """n pages spread evenly over `pages`, each `offset` (0 to 1) into its step."""
    step = len(pages) / n
    return list(dict.fromkeys(pages[min(len(pages) - 1, int((i + offset) * step))] for i in range(n)))


def variants_of(rel, b, a, rnd, flips_here, tags):
    size = len(b)
    out = []
    fam = set(a.families.split(","))
    if "trunc" in fam:
        cuts = list(range(65536, size, 65536))
        if a.trunc_max and len(cuts) > a.trunc_max:
            step = len(cuts) / a.trunc_max
            cuts = [cuts[int(i * step)] for i in range(a.trunc_max)]
        cuts.append(max(0, (size // PAGE - 1) * PAGE))
        for c in dict.fromkeys(cuts):
            out.append(("trunc", f"cut at {c:#x}", ("trunc", c)))
    if "zero" in fam:
        every = list(range(size // PAGE))
        pages = every
        if size > a.zero_all and len(pages) > a.zero_sample:
            # An offset (a fraction of a step) samples the pages between those
            # of an earlier run, so that runs add up to more of the family.
            pages = even_sample(every, a.zero_sample, a.zero_offset)
        if a.zero_skip:
            # The pages earlier sample runs zeroed (--zero-max N at these
            # offsets) are left out: this run zeroes the rest of the family.
            done = set()
            for offset in a.zero_skip:
                done.update(even_sample(every, a.zero_skip_sample, offset)
                            if len(every) > a.zero_skip_sample else every)
            pages = [p for p in pages if p not in done]
        for p in pages:
            out.append(("zero", f"page {p} zeroed", ("zero", p)))
    blocks, tables, big = blocks_of(b)
    order = ">" if big else "<"
    if "flip" in fam and blocks:
        groups = {}
        for blk in blocks:
            groups.setdefault(CLASS_NAMES.get(blk[0], "other"), []).append(blk)
        names = sorted(groups)
        for i in range(flips_here):
            g = groups[names[i % len(names)]]
            c, rid, off, length = rnd.choice(g)
            at = off + 4 + rnd.randrange(max(1, length - 4))
            new = b[at] ^ (1 << rnd.randrange(8)) if rnd.random() < 0.5 else rnd.randrange(256)
            if new == b[at]:
                new ^= 0xFF
            out.append(("flip", f"{CLASS_NAMES.get(c, f'class {c:#x}')} record {rid}: byte {at:#x} "
                                f"{b[at]:#04x}->{new:#04x}", ("set", at, bytes([new]))))
    if "struct" in fam:
        mut = []
        for kind, p in tables:
            mut.append((f"{kind} table page {p}: count huge", ("set", p * PAGE, struct.pack("<I", HUGE[0]))))
        for c, rid, off, length in blocks:
            for tag_at, size_at, pay, sz in tagged_records(b, off, length, tags, order):
                tag = u32(b, tag_at, order)
                mut.append((f"record {rid} tag {tag:#x}: size huge", ("set", size_at, struct.pack(order + "I", HUGE[0]))))
                if sz >= 4:
                    h = HUGE[len(mut) % len(HUGE)]
                    mut.append((f"record {rid} tag {tag:#x}: first word {h:#x}", ("set", pay, struct.pack(order + "I", h))))
        rnd.shuffle(mut)
        for desc, op in mut[:a.struct_per_doc]:
            out.append(("struct", desc, op))
    return out


def apply(b, op):
    if op[0] == "trunc":
        return b[:op[1]]
    if op[0] == "zero":
        return b[:op[1] * PAGE] + bytes(min(PAGE, len(b) - op[1] * PAGE)) + b[(op[1] + 1) * PAGE:]
    at, data = op[1], op[2]
    return b[:at] + data + b[at + len(data):]


# ----------------------------------------------------------------------------- the runs

def summary(doc):
    r = doc.get("repair", {})
    d = r.get("document", {})
    return {
        "stories": sum(1 for s in d.get("stories", []) if s.get("text", "").strip()),
        "pages": len(d.get("pages", [])) if isinstance(d.get("pages"), list) else d.get("pages", 0),
        "tables": len(d.get("tables", [])),
        "failed": r.get("failed_scripts", 0),
        "log": r.get("log", []),
    }


def run_one(report, path, timeout, env=None):
    t = time.monotonic()
    try:
        p = subprocess.run([report, "--repair", "preview", path], capture_output=True, timeout=timeout, env=env)
    except subprocess.TimeoutExpired:
        return {"hang": True, "secs": time.monotonic() - t}
    res = {"hang": False, "secs": time.monotonic() - t, "rc": p.returncode,
           "sanitizer": bool(SANITIZER.search(p.stderr.decode("utf-8", "replace")))}
    if p.returncode < 0 or p.returncode > 128:
        res["crash"] = True
        res["stderr"] = p.stderr.decode("utf-8", "replace")[-2000:]
        return res
    try:
        res["sum"] = summary(json.loads(p.stdout.decode("utf-8", "replace")))
    except ValueError:
        res["crash"] = p.returncode != 0
        res["stderr"] = p.stderr.decode("utf-8", "replace")[-2000:]
    return res


def sha(path):
    return hashlib.sha256(open(path, "rb").read()).hexdigest()


def judge(base, res):
    """The findings of one variant against its document's undamaged run."""
    f = {"crash": bool(res.get("crash")), "sanitizer": bool(res.get("sanitizer")), "hang": res["hang"],
         "modified": res.get("modified", False), "failed_noted": False, "failed_silent": False, "silent_loss": ""}
    s = res.get("sum")
    if not s:
        return f
    new_log = [l for l in s["log"] if l not in base["log"]]
    noted = any(LOSS_WORDS.search(l) for l in new_log)
    if s["failed"] > base["failed"]:
        f["failed_noted" if noted else "failed_silent"] = True
    lost = [f"{k} {s[k]}/{base[k]}" for k in ("stories", "pages", "tables") if s[k] < base[k]]
    if lost and not noted:
        f["silent_loss"] = ", ".join(lost)
    return f


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--report", default="build/tests/indd-report")
    ap.add_argument("--corpus", default="../shared/corpus")
    ap.add_argument("--jobs", type=int, default=8)
    ap.add_argument("--families", default="trunc,zero,flip,struct")
    ap.add_argument("--flips", type=int, default=1000)
    ap.add_argument("--zero-all", type=int, default=2 * 1024 * 1024)
    ap.add_argument("--zero-sample", type=int, default=24)
    ap.add_argument("--zero-max", type=int, default=0, help="cap on zeroed pages per document (0: none)")
    ap.add_argument("--zero-offset", type=float, default=0.0,
                    help="where in each step of the even sample the zeroed page lies (0 to 1)")
    ap.add_argument("--zero-skip", type=lambda v: [float(x) for x in v.split(",") if x], default=[],
                    help="offsets of earlier sample runs whose pages are left out (e.g. 0,0.125,0.25)")
    ap.add_argument("--zero-skip-sample", type=int, default=24,
                    help="the pages per document of those earlier runs")
    ap.add_argument("--trunc-max", type=int, default=0, help="cap on 64 KiB cuts per document (0: none)")
    ap.add_argument("--struct-per-doc", type=int, default=12)
    ap.add_argument("--hang-factor", type=float, default=3.0)
    ap.add_argument("--min-timeout", type=float, default=20.0)
    ap.add_argument("--seed", type=int, default=41)
    ap.add_argument("--work", default="/tmp/vk-damage")
    ap.add_argument("--details", default="")
    ap.add_argument("documents", nargs="*")
    a = ap.parse_args()
    if a.zero_max:
        a.zero_all, a.zero_sample = 0, a.zero_max
    docs = a.documents
    if not docs:
        docs = supported_documents(a.corpus)
    os.makedirs(a.work, exist_ok=True)
    rnd = random.Random(a.seed)
    tags = dispatcher_tags()
    corpus_hash = {d: sha(os.path.join(a.corpus, d)) for d in docs}

    # The undamaged runs: the measure of a hang and what a variant may lose.
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        bases = dict(zip(docs, pool.map(lambda d: run_one(a.report, os.path.join(a.corpus, d), 900), docs)))
    for d in list(docs):
        if "sum" not in bases[d]:
            print(f"undamaged run failed: {d}", file=sys.stderr)
            docs.remove(d)

    work = []
    per_doc = [a.flips // len(docs) + (1 if i < a.flips % len(docs) else 0) for i in range(len(docs))]
    for i, d in enumerate(docs):
        b = open(os.path.join(a.corpus, d), "rb").read()
        for fam, desc, op in variants_of(d, b, a, rnd, per_doc[i], tags):
            work.append((d, fam, desc, op))
    print(f"{len(docs)} documents, {len(work)} variants", file=sys.stderr)

    def one(k):
        d, fam, desc, op = work[k]
        b = open(os.path.join(a.corpus, d), "rb").read()
        path = os.path.join(a.work, f"v{k}.indd")
        with open(path, "wb") as fh:
            fh.write(apply(b, op))
        before = sha(path)
        res = run_one(a.report, path, max(a.min_timeout, a.hang_factor * bases[d]["secs"]))
        res["modified"] = sha(path) != before
        f = judge(bases[d]["sum"], res)
        if not any(f[x] for x in ("crash", "sanitizer", "hang", "modified", "silent_loss", "failed_silent")):
            os.remove(path)
        return k, res

    results = {}
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        for n, (k, res) in enumerate(pool.map(one, range(len(work))), 1):
            results[k] = res
            if n % 100 == 0:
                print(f"{n}/{len(work)}", file=sys.stderr, flush=True)
    # A timeout under a loaded machine is run again alone before it counts.
    for k, res in results.items():
        if res["hang"]:
            d = work[k][0]
            again = run_one(a.report, os.path.join(a.work, f"v{k}.indd"),
                            max(a.min_timeout, a.hang_factor * bases[d]["secs"]))
            if not again["hang"]:
                again["modified"] = res["modified"]
                results[k] = again

    fams = [f for f in ("trunc", "zero", "flip", "struct") if f in a.families.split(",")]
    rows = {f: dict(variants=0, crash=0, sanitizer=0, hang=0, modified=0, failed_noted=0, failed_silent=0,
                    silent_loss=0) for f in fams}
    details = open(a.details, "w") if a.details else None
    findings = []
    for k in sorted(results):
        d, fam, desc, op = work[k]
        f = judge(bases[d]["sum"], results[k])
        row = rows[fam]
        row["variants"] += 1
        for key in ("crash", "sanitizer", "hang", "modified", "failed_noted", "failed_silent"):
            row[key] += int(f[key])
        row["silent_loss"] += int(bool(f["silent_loss"]))
        if any(f[x] for x in ("crash", "sanitizer", "hang", "modified", "silent_loss", "failed_silent")):
            findings.append((fam, d, desc, f, f"v{k}.indd"))
        if details:
            details.write(json.dumps({"document": d, "family": fam, "variant": desc, "secs": round(results[k]["secs"], 2),
                                      **f, "summary": {x: results[k].get("sum", {}).get(x) for x in
                                                       ("stories", "pages", "tables", "failed")}}) + "\n")
    for d in docs:
        if sha(os.path.join(a.corpus, d)) != corpus_hash[d]:
            print(f"CORPUS DOCUMENT CHANGED: {d}", file=sys.stderr)

    print("| family | variants | crashes | sanitizer reports | hangs | source modified "
          "| more failed scripts, noted | more failed scripts, no note | loss without a note |")
    print("|---|---|---|---|---|---|---|---|---|")
    for f in fams:
        r = rows[f]
        print(f"| {f} | {r['variants']} | {r['crash']} | {r['sanitizer']} | {r['hang']} | {r['modified']} | "
              f"{r['failed_noted']} | {r['failed_silent']} | {r['silent_loss']} |")
    for fam, d, desc, f, v in findings:
        what = [x for x in ("crash", "sanitizer", "hang", "modified", "failed_silent") if f[x]]
        if f["silent_loss"]:
            what.append("silent loss: " + f["silent_loss"])
        print(f"- {fam} {d} ({desc}, kept as {os.path.join(a.work, v)}): "
              f"{'; '.join(what)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
