#!/usr/bin/env python3
"""What raw recovery salvages of a document cut short, against what the cut
left of it.

Every supported corpus document (or those named) is copied into a temporary
folder cut at 25, 50, 75 and 90 % of its size, each once at a page boundary
and once in the middle of a page (the corpus is only read), and
`indd-report --repair raw` runs on each copy and on an uncut copy. A row per
copy: the words of the salvaged stories found among the words of the
document's stories that lie wholly in the surviving bytes (their every block
before the cut), the words salvaged beyond those (records cut in the middle,
older copies of blocks), and the images salvaged against the image records
that lie wholly before the cut. Beside them: the words of the document's
story records as far as the kept bytes hold them (a record the cut runs
through counts with what is left of it), and the salvaged stories that start
mid-word (their first characters continue a word of the document's story,
whose chain of text records is joined in its list's order), and runs of four words of both: of the document's
story records as far as the kept bytes hold them, and of the uncut copy's own salvage as far as the kept bytes hold
them (each run placed at the first bytes of the file that hold its words). The document's own stories and images are
read here from its undamaged index (page-offset, record-id and block-info
tables), independently of the program; the "uncut" row shows how far the two
readings agree.

    tests/tools/measure/truncation.py [--report build/tests/indd-report]
        [--baseline OTHER/indd-report] [--corpus ../shared/corpus] [--jobs 3]
        [--cuts 25,50,75,90] [--points N] [--work DIR] [--json out.jsonl]
        [document ...]

--points adds N cuts at byte offsets drawn (seeded by the document's name)
from 10 to 95 % of its size, none page-aligned; --baseline runs another
build's indd-report on the same copies, for a before/after.
"""
import argparse, collections, concurrent.futures, json, os, random, re, shutil, struct, subprocess, sys, tempfile, time
from damage import PAGE, SLOT_TOP, index_tables, u32
from supported import supported_documents

TAG_STORY, TAG_TEXT = 0x262, 0x202
CLASS_STORY, CLASS_IMAGE, CLASS_TEXT_LIST, TAG_CHAIN_LIST = 0xCA18, 0x129, 0x234, 0x261
SIGNATURES = (b"\xff\xd8\xff", b"\x89PNG\r\n\x1a\n", b"II*\0", b"MM\0*", b"8BPS", b"GIF87a", b"GIF89a", b"%PDF-",
              b"%!PS", b"\xc5\xd0\xd3\xc6")
WORD = re.compile(r"\w+", re.UNICODE)


def u16(b, at, order="<"):
    return struct.unpack_from(order + "H", b, at)[0] if 0 <= at and at + 2 <= len(b) else 0


# ----------------------------------------------------------------------------- the undamaged document

def records_of(b):
    """{record id: (class, [(position, length)] content spans, end of its last byte in the file or None when a
    piece cannot be found)} for the document's story and image records, read from its undamaged index."""
    big, pages_in_file, data_by_key, rid_pages, bi_pages, cls = index_tables(b)
    pieces = collections.defaultdict(list)
    for p in bi_pages:
        for i in range(min(u32(b, p * PAGE), 273)):
            at = p * PAGE + 4 + 16 * i
            rid = u32(b, at + 4)
            if cls.get(rid) in (CLASS_STORY, CLASS_IMAGE, CLASS_TEXT_LIST):
                pieces[rid].append((u32(b, at), u16(b, at + 8), u16(b, at + 10), u32(b, at + 12)))

    def slotted(key, slot, seen):
        """Spans and end of the block in `slot` of the page keyed `key`, a split block with its continuation."""
        page = data_by_key.get(key)
        if page is None or (key, slot) in seen:
            return None
        seen.add((key, slot))
        base = page * PAGE
        off = u32(b, base + SLOT_TOP - 4 * slot)
        length, sid = u16(b, base + off), u16(b, base + off + 2)
        if off < 4 or off + length > SLOT_TOP - 4 * slot or length < 4:
            return None
        if sid == slot:
            return [(base + off + 4, length - 4)], base + off + length
        if sid >> 8 == 0x80 and sid & 0xFF == slot & 0xFF and length >= 12:
            rest = slotted(u32(b, base + off + 8), u16(b, base + off + 6), seen)
            if rest is None:
                return None
            return [(base + off + 12, length - 12)] + rest[0], max(base + off + length, rest[1])
        return None

    out = {}
    for rid, ps in pieces.items():
        if sorted(p[0] for p in ps) == list(range(1, len(ps) + 1)):
            ps.sort()
        spans, end = [], 0
        for _, length, slot, key in ps:
            if 2500 < length <= 3952 and key < pages_in_file:
                spans.append((key * PAGE, length))
                end = max(end, key * PAGE + length)
                continue
            found = slotted(key, slot, set()) if length <= 2500 else None
            if found is None:
                end = None
                break
            spans += found[0]
            end = max(end, found[1])
        out[rid] = (cls[rid], spans, end)
    return out, big


def story_text(content, big):
    """The text of the story records in a story's content: their text records' runs decoded (8-bit runs up to
    a zero byte, UTF-16 runs without byte-order marks)."""
    o = ">" if big else "<"
    text, off, n = [], 0, len(content)
    while off < n:
        if u32(content, off, o) != TAG_STORY:
            off += 1
            continue
        size = u32(content, off + 4, o)
        start, end = off + 8, min(off + 8 + size, n)
        q = start
        while q <= end - 4:
            if u32(content, q, o) != TAG_TEXT:
                q += 1
                continue
            pp = q + 10
            for _ in range(u16(content, q + 8, o)):
                if pp >= n:
                    break
                length = u32(content, pp, o)
                r, rend = pp + 8, min(pp + 4 + length, n)
                while r + 2 <= rend:
                    count, kind = (content[r + 1], content[r]) if big else (content[r], content[r + 1])
                    r += 2
                    if 0x40 <= kind <= 0x7F:
                        k = count if kind == 0x40 else (kind - 0x40) * 256 + count
                        text.append(content[r:min(r + k, rend)].split(b"\0")[0].decode("latin-1"))
                        r += k
                    elif kind == 0x80:
                        for _ in range(count):
                            if r + 2 > rend:
                                break
                            unit = u16(content, r, o)
                            r += 2
                            if unit not in (0xFEFF, 0xFCFF) and not 0xD800 <= unit <= 0xDFFF:
                                text.append(chr(unit))
                pp += 4 + length
            q = max(q + 1, pp)
        off += size + 8
    return "".join(text)


def words(texts):
    return collections.Counter(w.lower() for t in texts for w in WORD.findall(t))


WINDOW = 4


def windows(texts):
    """The runs of WINDOW words that follow each other in a text: a word salvaged in its place, among its
    neighbours, not merely somewhere."""
    out = collections.Counter()
    for t in texts:
        ws = [w.lower() for w in WORD.findall(t)]
        out.update(tuple(ws[i:i + WINDOW]) for i in range(len(ws) - WINDOW + 1))
    return out


def list_entries(content, big):
    """The record ids a chain's list record names, in order."""
    o = ">" if big else "<"
    off = 0
    while off + 8 <= len(content):
        tag, size = u32(content, off, o), u32(content, off + 4, o)
        if tag == TAG_CHAIN_LIST:
            n = min(u16(content, off + 8, o), max(size - 2, 0) // 8)
            return [u32(content, off + 10 + 8 * k + 4, o) for k in range(n)]
        off += 8 + size
    return []


MID_WORD_PREFIX = 30


def located_windows(texts, data):
    """The WINDOW-word runs of the texts (a salvage of the whole document) with the end of the last file byte
    their words' characters lie at (the first place the file holds them), for the runs whose every word is found
    there: the text is looked for in pieces of up to 48 characters, in 8-bit and in UTF-16 form, so a run header
    between two characters leaves them to smaller pieces, and a character found in none is not placed."""
    out = []
    for t in texts:
        where = [None] * len(t)
        i = 0
        while i < len(t):
            for n in (48, 24, 12, 6, 3):
                seg = t[i:i + n]
                if len(seg) < n and n > 3:
                    continue
                at = -1
                for enc, width in (("latin-1", 1), ("utf-16-le", 2), ("utf-16-be", 2)):
                    try:
                        at = data.find(seg.encode(enc))
                    except UnicodeEncodeError:
                        continue
                    if at >= 0:
                        for k in range(len(seg)):
                            where[i + k] = at + (k + 1) * width
                        break
                if at >= 0:
                    i += len(seg)
                    break
            else:
                i += 1
        spans = [m.span() for m in WORD.finditer(t)]
        ws = [t[a:b].lower() for a, b in spans]
        for k in range(len(ws) - WINDOW + 1):
            ends = [where[c] for a, b in spans[k:k + WINDOW] for c in range(a, b)]
            if all(e is not None for e in ends):
                out.append((tuple(ws[k:k + WINDOW]), max(ends)))
    return out


class Document:
    """A document's story and image records, read from its undamaged index. A chain of text records counts as one
    text in its list's order, as far as its records are kept: the words a record's end cuts in two are whole there,
    and a record that is not kept parts the words on either side."""

    def __init__(self, path):
        self.bytes = open(path, "rb").read()
        records, self.big = records_of(self.bytes)
        self.images = []
        self.story = {}  # record id -> (spans, end of its last byte or None, its whole text)
        for rid, (cls, spans, end) in records.items():
            content = b"".join(self.bytes[p:p + n] for p, n in spans)
            if cls == CLASS_STORY:
                self.story[rid] = (spans, end, story_text(content, self.big))
            elif cls == CLASS_IMAGE and end is not None and content.startswith(SIGNATURES):
                self.images.append(end)
        # The chains in their lists' order, then every record no list names.
        self.chains, chained = [], set()
        for rid, (cls, spans, end) in records.items():
            if cls == CLASS_TEXT_LIST and end is not None:
                ids = [i for i in list_entries(b"".join(self.bytes[p:p + n] for p, n in spans), self.big)
                       if i in self.story and i not in chained]
                chained.update(ids)
                self.chains.append(ids)
        self.chains += [[rid] for rid in self.story if rid not in chained]
        self.texts = ["".join(self.story[i][2] for i in chain) for chain in self.chains]

    def _texts(self, cut, partial):
        out = []
        for chain in self.chains:
            parts = []
            for rid in chain:
                spans, end, text = self.story[rid]
                if end is not None and end <= cut:
                    parts.append(text)
                    continue
                if partial:
                    content = b"".join(self.bytes[p:min(p + n, cut)] for p, n in spans if p < cut)
                    parts.append(story_text(content, self.big))
                parts.append("\n")
            out.append("".join(parts))
        return out

    def _words(self, cut, partial):
        return words(self._texts(cut, partial))

    def kept_windows(self, cut):
        """The runs of WINDOW words of the story records as far as the bytes before `cut` hold them."""
        return windows(self._texts(cut, True))

    def surviving(self, cut):
        """The words of the story records that lie wholly before `cut`, and the number of images that do."""
        return self._words(cut, False), sum(1 for end in self.images if end <= cut)

    def kept_words(self, cut):
        """The words of the story records as far as the bytes before `cut` hold them."""
        return self._words(cut, True)

    def starts_mid_word(self, text):
        """Whether a salvaged story's first characters continue a word of one of the document's stories."""
        head = text[:MID_WORD_PREFIX]
        if not head or not head[0].isalnum():
            return False
        for t in self.texts:
            at = t.find(head)
            while at > 0:
                if t[at - 1].isalnum():
                    return True
                at = t.find(head, at + 1)
        return False


# ----------------------------------------------------------------------------- the runs

def salvage(report, path, timeout):
    started = time.time()
    out = subprocess.run([report, "--repair", "raw", path], capture_output=True, timeout=timeout)
    seconds = time.time() - started
    try:
        r = json.loads(out.stdout.decode("utf-8", "replace")).get("repair", {})
    except ValueError:
        return {"result": f"no report (exit {out.returncode})", "words": collections.Counter(),
                "windows": collections.Counter(), "texts": [], "images": 0,
                "seconds": seconds, "failed": -1}
    doc = r.get("document") or {}
    texts = [s.get("text", "") for s in doc.get("stories", [])]
    return {"result": r.get("result", "?"), "words": words(texts), "windows": windows(texts), "texts": texts,
            "images": doc.get("frames", {}).get("graphic", 0), "seconds": seconds,
            "failed": r.get("failed_scripts", -1)}


def cuts_of(size, percents, points=0, seed=""):
    """(label, bytes kept): each cut at a page boundary and in the middle of the page after it, then `points`
    cuts at offsets drawn from 10 to 95 % of the size, none on a page boundary."""
    out = [("uncut", size)]
    for p in percents:
        aligned = size * p // 100 // PAGE * PAGE
        out += [(f"{p}%", aligned), (f"{p}%+{PAGE // 2 + 5}", min(size, aligned + PAGE // 2 + 5))]
    draw = random.Random(seed)
    for _ in range(points):
        keep = draw.randrange(size // 10, size * 95 // 100)
        if keep % PAGE == 0:
            keep += 1 + draw.randrange(PAGE - 1)
        out.append((f"at {100.0 * keep / size:.1f}%", keep))
    return out


def measure(doc, keep, got, whole=None):
    """One run's figures against what the kept bytes hold; `whole`, the located windows of the uncut copy's
    salvage (the build's own), for the share of those the kept bytes hold that the cut copy's salvage keeps."""
    want, images = doc.surviving(keep)
    kept = doc.kept_words(keep)
    kept_windows = doc.kept_windows(keep)
    of_whole = collections.Counter(w for w, end in (whole or []) if end <= keep)
    found = sum(min(n, got["words"][w]) for w, n in want.items())
    return {"found": found, "words": sum(want.values()),
            "found_kept": sum(min(n, got["words"][w]) for w, n in kept.items()), "kept": sum(kept.values()),
            "found_windows": sum(min(n, got["windows"][w]) for w, n in kept_windows.items()),
            "kept_windows": sum(kept_windows.values()),
            "found_of_whole": sum(min(n, got["windows"][w]) for w, n in of_whole.items()),
            "of_whole": sum(of_whole.values()),
            "beyond": sum(got["words"].values()) - found, "images": got["images"], "images_kept": images,
            "stories": len(got["texts"]), "mid_word": sum(1 for t in got["texts"] if doc.starts_mid_word(t)),
            "result": got["result"], "failed_scripts": got["failed"], "seconds": got["seconds"]}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--report", default="build/tests/indd-report")
    ap.add_argument("--baseline", default=None, help="another build's indd-report, run on the same copies")
    ap.add_argument("--corpus", default="../shared/corpus")
    ap.add_argument("--jobs", type=int, default=3)
    ap.add_argument("--cuts", default="25,50,75,90")
    ap.add_argument("--points", type=int, default=0, help="cuts at this many drawn, non-aligned offsets more")
    ap.add_argument("--timeout", type=int, default=900)
    ap.add_argument("--work", default=None, help="folder for the cut copies (default: a new temporary folder)")
    ap.add_argument("--json", default=None, help="also write one JSON line per row here")
    ap.add_argument("documents", nargs="*")
    a = ap.parse_args()
    builds = [("after", os.path.abspath(a.report))]
    if a.baseline:
        builds.insert(0, ("before", os.path.abspath(a.baseline)))
    docs = a.documents or supported_documents(a.corpus)
    percents = [int(p) for p in a.cuts.split(",") if p]
    work = a.work or tempfile.mkdtemp(prefix="vk-truncation-")
    os.makedirs(work, exist_ok=True)
    rows = open(a.json, "w") if a.json else None
    print("| document | cut | bytes kept | build | words salvaged / in whole kept records | % | words salvaged / "
          f"in the kept bytes | % | {WINDOW}-word windows salvaged / in the kept bytes | % | {WINDOW}-word windows of "
          "the uncut salvage kept / in the kept bytes | % | words beyond | "
          "images salvaged / kept | stories | of them mid-word | result |")
    print("|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|")
    totals = collections.defaultdict(lambda: collections.Counter())
    try:
        with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
            for rel in docs:
                doc = Document(os.path.join(a.corpus, rel))
                jobs = []
                for label, keep in cuts_of(len(doc.bytes), percents, a.points, rel):
                    copy = os.path.join(work, f"{len(jobs)}-{os.path.basename(rel)}")
                    with open(copy, "wb") as f:
                        f.write(doc.bytes[:keep])
                    jobs.append((label, keep, copy, [(name, pool.submit(salvage, report, copy, a.timeout))
                                                     for name, report in builds]))
                whole = {}
                for label, keep, copy, runs in jobs:
                    for name, job in runs:
                        try:
                            got = job.result()
                        except Exception as e:  # one run's failure is a row, not the end
                            got = {"result": f"error: {e}", "words": collections.Counter(),
                                   "windows": collections.Counter(), "texts": [], "images": 0,
                                   "seconds": 0, "failed": -1}
                        if label == "uncut":
                            whole[name] = located_windows(got["texts"], doc.bytes)
                        m = measure(doc, keep, got, whole.get(name))
                        kind = "drawn" if label.startswith("at ") else label.split("+")[0]
                        totals[(kind, name)].update({k: m[k] for k in ("found", "words", "found_kept", "kept",
                                                                     "found_windows", "kept_windows",
                                                                     "found_of_whole", "of_whole",
                                                                     "images_kept", "stories", "mid_word")})
                        totals[(kind, name)]["images"] += min(m["images"], m["images_kept"])
                        totals[(kind, name)]["nothing"] += 1 if m["stories"] == 0 and m["images"] == 0 else 0
                        totals[(kind, name)]["copies"] += 1
                        pct = 100.0 * m["found"] / m["words"] if m["words"] else 100.0
                        pct_kept = 100.0 * m["found_kept"] / m["kept"] if m["kept"] else 100.0
                        pct_win = 100.0 * m["found_windows"] / m["kept_windows"] if m["kept_windows"] else 100.0
                        pct_whole = 100.0 * m["found_of_whole"] / m["of_whole"] if m["of_whole"] else 100.0
                        print(f"| {rel} | {label} | {keep} | {name} | {m['found']}/{m['words']} | {pct:.1f} | "
                              f"{m['found_kept']}/{m['kept']} | {pct_kept:.1f} | "
                              f"{m['found_windows']}/{m['kept_windows']} | {pct_win:.1f} | "
                              f"{m['found_of_whole']}/{m['of_whole']} | {pct_whole:.1f} | {m['beyond']} | "
                              f"{m['images']}/{m['images_kept']} | {m['stories']} | {m['mid_word']} | {m['result']} |",
                              flush=True)
                        if rows:
                            rows.write(json.dumps(dict(m, document=rel, cut=label, kept_bytes=keep, build=name)) + "\n")
                    os.remove(copy)
    finally:
        if not a.work:
            shutil.rmtree(work, ignore_errors=True)
        if rows:
            rows.close()
    print()
    print("| cut | build | copies | words salvaged / in whole kept records | % | words salvaged / in the kept bytes | % "
          f"| {WINDOW}-word windows salvaged / in the kept bytes | % "
          f"| {WINDOW}-word windows of the uncut salvage kept / in the kept bytes | % | images (at most as many as kept) | stories | of them mid-word | copies with nothing salvaged |")
    print("|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|")
    for (kind, name), t in totals.items():
        pct = 100.0 * t["found"] / t["words"] if t["words"] else 100.0
        pct_kept = 100.0 * t["found_kept"] / t["kept"] if t["kept"] else 100.0
        pct_win = 100.0 * t["found_windows"] / t["kept_windows"] if t["kept_windows"] else 100.0
        pct_whole = 100.0 * t["found_of_whole"] / t["of_whole"] if t["of_whole"] else 100.0
        print(f"| {kind} | {name} | {t['copies']} | {t['found']}/{t['words']} | {pct:.1f} | {t['found_kept']}/{t['kept']} | "
              f"{pct_kept:.1f} | {t['found_windows']}/{t['kept_windows']} | {pct_win:.1f} | "
              f"{t['found_of_whole']}/{t['of_whole']} | {pct_whole:.1f} | {t['images']}/{t['images_kept']} | {t['stories']} | {t['mid_word']} | {t['nothing']} |")


if __name__ == "__main__":
    sys.exit(main())
