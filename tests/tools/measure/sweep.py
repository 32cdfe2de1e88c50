#!/usr/bin/env python3
"""One damage sweep over every family, repaired by two builds: the working
tree's (--report) and the last landed one (--baseline). For every supported
corpus document (supported.py; or those named) damaged copies of every family
are written under --work (the corpus is only read), each copy is repaired by
both builds, --jobs copies at a time, and every run is counted against the
undamaged repair of the same document by the same build in the same mode.

Families (--families takes their short names, comma-separated):
  zero-page   one 4,096-byte page zeroed: every page that holds a block of a
              structure record (the classes of `block`) or a piece of a text
              record (0xCA18), a seeded sample of twice --sample when more
              (the largest documents), and
              --sample/8 (at least 2) seeded pages of the rest
  block       each block of a structure record (classes 0x201, 0x234-0x236,
              0x228, 0x23C, 0x227, 0x301, 0x302, 0xCA13, 0x27E, 0xB608,
              0xB651) zeroed three ways: its content in place ("content"),
              from its slot header on ("header") and from its slot header on
              with its slot-table entry ("slot"); and each piece of a
              structure or text record stored in several pieces (block-info
              entries or a split block's pieces) zeroed alone ("piece"); and
              a story's text lengths record (0x27E) with its anchored-objects
              record (0xCA13: the next one before the next story object,
              0x201, in record-id order), both contents zeroed ("with");
              --sample in all when more, each way a seeded share of it
  offpage     4,096 bytes zeroed from a seeded offset off a page boundary
              inside an image record (0x129) or a text record (0xCA18):
              --sample/8 (at least 3) of each
  junk        512 seeded random bytes over a small text record (one piece,
              128-484 bytes of content, from 16 bytes in), over a large one
              (a piece of 576 bytes or more, from a seeded offset) and over
              an anchored-objects record (0xCA13, from 8 bytes into its
              content, at most its content): --sample/8 (at least 2) of each
  cut         the file cut at 25, 50 and 75 % of its size
  flip        one seeded bit flipped inside a record's block (text,
              structure, image and other records in turn): --sample/4 (at
              least 4)
  blocktable  each block-info table page zeroed (a seeded sample of --sample)
  preview     the cuts and the structure pages of zero-page, repaired in
              preview mode (--sample/2 structure pages at most)
  raw         the same copies as preview, salvaged by raw recovery
The families but preview and raw repair in save mode (the reading is the
preview's; no preview pages are rendered).

Counts per run (the details' keys and the tables' columns), each against the
undamaged repair of the same build and mode (texts as losses.py reads them:
stories, table cells, nested tables, notes, footnotes):
  words        words the repair keeps (the one count where less is worse)
  chars_lost   characters lost beyond what the damaged bytes held: the
               undamaged characters less the damaged run's, less the
               characters of the text records any of whose stored bytes the
               damage covered (all of them past a cut); for a run that ends
               proposing raw recovery, what raw recovery of the copy loses
               (see proposed)
  moved        words of the running text (stories and cells) found only in
               a note: in the document's notes beyond the undamaged ones, or
               quoted by the run's new repair notes, while the stories and
               cells lack them against the undamaged repair (text moved out
               of its story into a note); a quote that is a name (of a
               hyperlink, an anchor, a format...) moves nothing, nor a
               passage the repair's stories and cells hold word for word as
               often as the undamaged repair does (or at all, where the note
               quotes it as a story's first words or a gap's place)
  cell_in_text cell texts found in a story's running text (tables.py's
               "in text")
  tables_lost  tables lost with no note naming them (tables.py's "silent";
               none where a note names a lost page, spread or document)
  cells_bad    tables rebuilt with cells shifted or emptied or merges
               dropped, while no new note speaks of a table, its rows or
               its cell text (a note about a table, its rows or its cell
               text, or a lost or changed note of another kind whose words
               name a cell of a table: "a cell of its table at character
               23", "cell 3 (row 2, column 1) of table T")
  cells_unnamed  of those tables (whatever other notes say), those no new
               note speaking of cells names by its place ("the table at
               character 12", "tables at characters 44 to 139", the range
               naming those between; never a table nested in a cell, whose
               place counts in its cell's text) or its grid ("3 rows and 2
               columns")
  items_lost   page items (master items too) lost with no note of a lost
               page item, frame, group member, anchored frame, page or
               spread (a note on a lost page, spread, document or record
               table names them all; a note with an amount names that many,
               as a lost group's names the members it rebuilt off their
               place); an item rebuilt on another layer, at its bounds on
               its spread, is not lost, nor counted apart a graphic lost
               with its frame (one page item)
  images_lost  placed images lost with no note of an image (or a page)
  links_lost   hyperlinks, cross-references and URL destinations lost with
               no note of their kind
  bounds       page items whose bounds differ from the undamaged repair's
               (items are matched by kind, layer, name, bounds and spread;
               then by bounds on the same spread, on any spread; then by
               kind and name alone: those pairs count)
  spreads      spreads out of their order (those of the undamaged repair
               whose items stand on spreads outside the longest run in order)
  twice        runs of 8 words of the stories and cells more often than the
               undamaged repair holds them (text twice)
  garbage      words of the stories and cells that the undamaged repair
               holds nowhere (bytes read as text)
  steps        failed scripts, refused and not-run steps, errors and an
               unfinished run, beyond the undamaged run's
  notes_twice  repair notes repeated word for word, beyond the undamaged
               run's
  crash        the report died (a signal, or no JSON)
  hang         the run went past max(--min-timeout, --timeout-factor times
               the undamaged run); a run that times out runs once more after
               the others, alone on its core, before it counts
  modified     the copy's bytes changed under the run (hash before/after)
  proposed     preview and save runs that rebuild nothing and end proposing
               raw recovery (the run's result is the proposal, "Try Raw
               Recovery"): the user is led to raw recovery of the same
               copy, so such a run's chars_lost is what raw recovery of the
               copy (by the same build) loses against the undamaged raw
               recovery; its words stay the run's own (none), so a run that
               rebuilt before and proposes now is worse by its words too

Output: one Markdown table per family (rows: each build's totals over the
family's runs, and the runs where --report's count is worse), then every
worse run: document, family, variant, the counts that grew (baseline ->
report) or the words kept that fell (an undamaged document that --report
alone fails to repair is listed as family "undamaged"), then the copies the
sweep itself could not count, if any. A run is worse where any count grows
against --baseline's, or its words kept fall. Exit status 1 when a run is
worse (0 with --list-only), 2 on a usage error. --details writes one JSON
line per copy: document, family, variant, mode, the characters the damage
held ("held"), every count of both builds ("report", "baseline"), their
seconds ("secs") and the counts that are worse ("worse"). Undamaged repairs are cached per build (by
the hash of its indd-report) under --work/cache. Progress goes to stderr.

    tests/tools/measure/sweep.py [--report build/tests/indd-report]
        --baseline LANDED/build/tests/indd-report [--corpus ../shared/corpus]
        [--families zero-page,block,offpage,junk,cut,flip,blocktable,preview,raw]
        [--jobs 8] [--sample 40] [--seed 98] [--work /tmp/vk-sweep]
        [--details out.jsonl] [--list-only] [--timeout-factor 6] [--min-timeout 60]
        [--dry-run] [document ...]
    tests/tools/measure/sweep.py --self-test [--corpus ../shared/corpus]

--dry-run lists the variants each document and family would make, and runs
nothing. $VK_BASELINE_REPORT and $VK_CORPUS_DIR stand for --baseline and
--corpus when they are not given. Documents are named as in the corpus
(e.g. liber145-CV/cv.indd) or by path. A full sweep of the supported corpus
with both builds (--sample 40, --jobs 8) makes about 6,850 copies (13,700
runs): about 35 minutes on 8 cores (1-4 s a run).

--self-test checks the counts on made-up repairs and the damage makers on
the smallest supported corpus document (ctest runs it: MeasureSweepSelfTest).
"""
import argparse, bisect, collections, concurrent.futures, hashlib, json, os, random, re, subprocess, sys, tempfile, \
    threading, time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from chains import Document, u16, u32  # noqa: E402
from damage import index_tables  # noqa: E402
from losses import WORD, texts_of  # noqa: E402
from supported import supported_documents  # noqa: E402
import tables as table_tool  # noqa: E402

PAGE = 4096
SLOT_TOP = 4060
JUNK = 512
CLASS_TEXT, CLASS_IMAGE, CLASS_ANCHORED = 0xCA18, 0x129, 0xCA13
STRUCTURE = (0x201, 0x234, 0x235, 0x236, 0x228, 0x23C, 0x227, 0x301, 0x302, 0xCA13, 0x27E, 0xB608, 0xB651)
FAMILIES = ("zero-page", "block", "offpage", "junk", "cut", "flip", "blocktable", "preview", "raw")
KEYS = ("chars_lost", "moved", "cell_in_text", "tables_lost", "cells_bad", "items_lost", "images_lost",
        "links_lost", "bounds", "spreads", "twice", "garbage", "steps", "notes_twice", "crash", "hang", "modified",
        "cells_unnamed", "proposed")
SHINGLE = 8
# What a repair note quotes (the quotes of 8 characters or more count).
QUOTED = re.compile(r'"([^"]*)"|\u201c([^\u201d]*)\u201d')
# A quote right after one of these words is a name (the hyperlink "Link 3",
# the text anchor "Anchor", the format "Page Number"), not text of a story,
# whatever words it shares with one.
NAMED_BY = re.compile(r"\b(?:hyperlink|cross-reference|anchor|format|bookmark|destination|page|layer|label|named|"
                      r"style)\s*$", re.IGNORECASE)
# A quote right after one of these words names a story or a place in one.
# A story rebuilt in a frame of its own on a page added "at the end of the
# document: "its first words..."" is a story the repair holds.
PLACE_BY = re.compile(r"\b(?:story|after|words|end of the document:)\s*$", re.IGNORECASE)
# How a note marks a quote cut short at its start or its end.
ELLIPSES = ("...", "\u2026")
# The notes that name what a lost item was: by what the note is about.
ITEM_NOTES = {"page item", "text frame", "group member", "anchored frame", "anchored object", "image", "group"}
IMAGE_NOTES = {"image", "page item", "anchored frame", "anchored object", "linked document"}
# A cross-reference is a hyperlink too (the report lists it among both), and
# a note on either names it in both lists.
LINK_NOTES = {"hyperlinks": {"hyperlink", "cross-reference"}, "cross_references": {"cross-reference", "hyperlink"},
              "url_destinations": {"URL destination", "hyperlink"}}
TABLE_NOTES = {"table", "table rows", "cell text"}
# A note of another kind (a story's gap, an anchored frame) that names the
# table cell it is about: "a cell of its table at character 23", "cell 3
# (row 2, column 1) of table Spread0TxtFrame01".
CELL_OF_TABLE = re.compile(r"\bcells?\b[^.;:]*?\bof (?:its |the |a )?tables?\b")
# How a note names one table: its place ("the table at character 12", "its
# tables at characters 44 to 139") or its grid ("3 rows and 2 columns").
TABLE_AT = re.compile(r"\btables? at characters? (\d+)(?: to (\d+))?")
GRID = re.compile(r"\b(\d+) rows? and (\d+) columns?\b")
# A note on one of these names everything that stood on or in it.
BROAD_NOTES = {"page", "spread", "document", "record table", "block table", "master spread", "layout"}


# ----------------------------------------------------------------------------- where the records lie

def piece_spans(d, rid):
    """The stored pieces of a record, in order: dicts with the content's
    offset and length, the block's header offset (None for a block that
    fills its page) and the offset of its slot-table entry (None likewise);
    a split block's further pieces follow it. Read bounded, damage
    tolerated: a piece that cannot be found is left out."""
    b, out = d.b, []
    for _, length, slot, key in sorted(d.pieces.get(rid, [])):
        if 2500 < length <= 3952:
            if key * PAGE + length <= len(b):
                out.append({"at": key * PAGE, "len": length, "head": None, "entry": None})
            continue
        seen = set()
        while key in d.data_by_key and (key, slot) not in seen and 0 < slot < 1000:
            seen.add((key, slot))
            base = d.data_by_key[key] * PAGE
            entry = base + SLOT_TOP - 4 * slot
            off = u32(b, entry)
            blen, sid = u16(b, base + off), u16(b, base + off + 2)
            # A block may begin the page (offset 0); an entry of 0 that
            # leads to another slot's block is an unused entry.
            if off + 4 > SLOT_TOP or 0 < off < 4 or blen < 4 or off + blen > SLOT_TOP - 4 * slot or \
                    (off == 0 and sid != slot and b[base + 3] != 0x80):
                break
            split = sid != slot and b[base + off + 3] == 0x80 and blen >= 12
            head = 12 if split else 4
            out.append({"at": base + off + head, "len": blen - head, "head": base + off, "entry": entry})
            if not split:
                break
            key, slot = u32(b, base + off + 8), u16(b, base + off + 6)
    return out


class Layout:
    """What the damage makers need of one document, read once."""

    def __init__(self, b):
        self.b = b
        self.d = Document(b)
        self.spans = {rid: piece_spans(self.d, rid) for rid in self.d.pieces}
        self.cls = self.d.classes
        self.text_chars = {}
        for rid, c in self.cls.items():
            if c == CLASS_TEXT and rid in self.spans:
                try:
                    self.text_chars[rid] = len(self.d.text(rid))
                except Exception:  # a record read wrong is a record of no characters
                    self.text_chars[rid] = 0

    def of_class(self, classes):
        return sorted(r for r, s in self.spans.items() if self.cls.get(r) in classes and s)

    def pages_of(self, classes):
        return sorted({p["at"] // PAGE for r in self.of_class(classes) for p in self.spans[r]})

    def block_info_pages(self):
        return sorted(set(index_tables(self.b)[4]))

    def held_chars(self, ranges):
        """The characters of the text records any of whose stored bytes lie in
        the damaged ranges [(offset, length)]."""
        n = 0
        for rid, chars in self.text_chars.items():
            if any(p["at"] < at + ln and at < p["at"] + p["len"] for p in self.spans[rid] for at, ln in ranges):
                n += chars
        return n


# ----------------------------------------------------------------------------- the damaged copies

def zeroing(ranges):
    return {"zero": [(int(at), int(ln)) for at, ln in ranges]}


def apply(b, op):
    """The damaged copy's bytes."""
    out = bytearray(b)
    if "cut" in op:
        del out[op["cut"]:]
    for at, ln in op.get("zero", []):
        out[at:at + ln] = bytes(len(out[at:at + ln]))
    for at, data in op.get("set", []):
        out[at:at + len(data)] = data[:max(0, len(out) - at)]
    return bytes(out)


def damaged_ranges(op, size):
    r = list(op.get("zero", [])) + [(at, len(data)) for at, data in op.get("set", [])]
    if "cut" in op:
        r.append((op["cut"], size - op["cut"]))
    return r


def sample(rnd, items, n):
    """n of the items, seeded, in their order."""
    if len(items) <= n:
        return items
    return [items[i] for i in sorted(rnd.sample(range(len(items)), n))]


def variants_of(name, lay, families, n, seed):
    """[(family, variant, mode, op)] of one document; each family's picks are
    seeded by the seed, the document and the family alone, so that a run of
    some families or documents makes the same copies as the whole sweep."""
    b, size = lay.b, len(lay.b)
    pages = size // PAGE
    out = []

    def rnd(fam):
        return random.Random(f"{seed}:{name}:{fam}")

    structure_pages = [p for p in lay.pages_of(STRUCTURE) if p < pages]
    text_pages = [p for p in lay.pages_of((CLASS_TEXT,)) if p < pages]
    if "zero-page" in families:
        r = rnd("zero-page")
        held = sorted(set(structure_pages) | set(text_pages))
        picked = sample(r, held, 2 * n) + sample(r, [p for p in range(pages) if p not in set(held)], max(2, n // 8))
        for p in sorted(picked):
            what = "structure" if p in structure_pages else "text" if p in text_pages else "other"
            out.append(("zero-page", f"page {p} ({what})", "save", zeroing([(p * PAGE, PAGE)])))
    if "block" in families:
        r = rnd("block")
        ways = collections.defaultdict(list)
        for rid in lay.of_class(STRUCTURE):
            first = lay.spans[rid][0]
            c = f"{lay.cls[rid]:#x} record {rid}"
            ways["content"].append((f"{c} content", zeroing([(first["at"], first["len"])])))
            if first["head"] is not None:
                whole = (first["head"], first["at"] + first["len"] - first["head"])
                ways["header"].append((f"{c} header", zeroing([whole])))
                ways["slot"].append((f"{c} slot", zeroing([whole, (first["entry"], 4)])))
        for rid in lay.of_class(STRUCTURE + (CLASS_TEXT,)):
            spans = lay.spans[rid]
            if len(spans) > 1:
                for k, s in enumerate(spans):
                    ways["piece"].append((f"{lay.cls[rid]:#x} record {rid} piece {k + 1}/{len(spans)}",
                                          zeroing([(s["at"], s["len"])])))
        # A story's text lengths and anchored-objects records lost together:
        # a lengths record (0x27E) and the next anchored-objects record
        # (0xCA13) before the next story object (0x201), in record-id order,
        # as a story's records are numbered when it is made.
        order = [(rid, lay.cls[rid]) for rid in lay.of_class((0x27E, CLASS_ANCHORED, 0x201))]
        for i, (rid, c) in enumerate(order):
            if c != 0x27E:
                continue
            mate = next((m for m, mc in order[i + 1:] if mc in (CLASS_ANCHORED, 0x201)), None)
            if mate is not None and lay.cls[mate] == CLASS_ANCHORED:
                a_, b_ = lay.spans[rid][0], lay.spans[mate][0]
                ways["with"].append((f"0x27e record {rid} with 0xca13 record {mate}",
                                     zeroing([(a_["at"], a_["len"]), (b_["at"], b_["len"])])))
        # Each way its share of the sample, what a smaller way leaves to the
        # others.
        left = n
        for k, w in enumerate(sorted(ways, key=lambda w: (len(ways[w]), w))):
            picked = sample(r, ways[w], left // (len(ways) - k))
            left -= len(picked)
            out += [("block", v, "save", op) for v, op in picked]
    if "offpage" in families:
        r = rnd("offpage")
        for cls, label in ((CLASS_IMAGE, "image"), (CLASS_TEXT, "text")):
            spans = [(rid, s) for rid in lay.of_class((cls,)) for s in lay.spans[rid] if s["len"] >= 64]
            for _ in range(max(3, n // 8) if spans else 0):
                rid, s = r.choice(spans)
                at = s["at"] + r.randrange(s["len"])
                if at % PAGE == 0:
                    at += 1 + r.randrange(PAGE - 1)
                at = min(at, size - 1)
                out.append(("offpage", f"{label} record {rid}: 4096 bytes from {at:#x}", "save",
                            zeroing([(at, min(PAGE, size - at))])))
    if "junk" in families:
        r = rnd("junk")
        k = max(2, n // 8)
        small, large = [], []
        for rid in lay.of_class((CLASS_TEXT,)):
            spans = lay.spans[rid]
            if len(spans) == 1 and 128 <= spans[0]["len"] <= 484 and spans[0]["at"] + 16 + JUNK <= size:
                small.append((rid, spans[0]))
            large += [(rid, s) for s in spans if s["len"] >= JUNK + 64]
        anchored = [(rid, s) for rid in lay.of_class((CLASS_ANCHORED,)) for s in lay.spans[rid][:1] if s["len"] > 8]
        for label, spots in (("small text", small), ("large text", large), ("anchored-objects", anchored)):
            for rid, s in sample(r, spots, k):
                if label == "small text":
                    at, ln = s["at"] + 16, JUNK
                elif label == "large text":
                    at, ln = s["at"] + r.randrange(32, s["len"] - JUNK - 32), JUNK
                else:
                    at, ln = s["at"] + 8, min(JUNK, s["len"] - 8)
                junk = bytes(r.randrange(256) for _ in range(ln))
                out.append(("junk", f"{label} record {rid}: {ln} bytes at {at:#x}", "save", {"set": [(at, junk)]}))
    cuts = [(f"cut at {pc} % ({size * pc // 100:#x})", {"cut": size * pc // 100}) for pc in (25, 50, 75)]
    if "cut" in families:
        out += [("cut", v, "save", op) for v, op in cuts]
    if "flip" in families:
        r = rnd("flip")
        # The records in turns by kind, so that an image's many pieces do
        # not take every flip.
        groups = collections.defaultdict(list)
        for rid, ss in sorted(lay.spans.items()):
            if any(s["len"] for s in ss):
                c = lay.cls.get(rid)
                groups["text" if c == CLASS_TEXT else "structure" if c in STRUCTURE else
                       "image" if c == CLASS_IMAGE else "other"].append(rid)
        kinds = sorted(groups)
        for i in range(max(4, n // 4) if kinds else 0):
            rid = r.choice(groups[kinds[i % len(kinds)]])
            s = r.choice([s for s in lay.spans[rid] if s["len"]])
            at, bit = s["at"] + r.randrange(s["len"]), r.randrange(8)
            out.append(("flip", f"{lay.cls.get(rid, 0):#x} record {rid}: bit {bit} of {at:#x}", "save",
                        {"set": [(at, bytes([b[at] ^ (1 << bit)]))]}))
    if "blocktable" in families:
        for p in sample(rnd("blocktable"), [p for p in lay.block_info_pages() if p < pages], n):
            out.append(("blocktable", f"block-info page {p}", "save", zeroing([(p * PAGE, PAGE)])))
    for mode in ("preview", "raw"):
        if mode in families:
            picked = sample(rnd("structure"), structure_pages, max(2, n // 2))
            out += [(mode, v, mode, op) for v, op in cuts]
            out += [(mode, f"page {p} (structure)", mode, zeroing([(p * PAGE, PAGE)])) for p in picked]
    return out


# ----------------------------------------------------------------------------- the runs

# Raised whenever what trimmed() keeps changes: older cached repairs are then
# not read.
CACHE_FORMAT = 3
REPAIR_KEYS = ("result", "failed_scripts", "refused_steps", "not_run_steps", "finished", "errors", "repair_notes")
DOCUMENT_KEYS = ("tables", "nested_tables", "notes", "footnotes", "items", "image_list", "anchored", "hyperlinks",
                 "cross_references", "url_destinations")


def trimmed(repair, path=""):
    """What the counts read of a repair's JSON; the copy's name in the notes
    reads <document>, so that notes compare whatever the copy was called."""
    doc = repair.get("document", {}) or {}
    out = {k: repair.get(k) for k in REPAIR_KEYS}
    out["repair_notes"] = [n for n in out["repair_notes"] or [] if isinstance(n, dict)]
    if path:
        name, stem = os.path.basename(path), os.path.splitext(os.path.basename(path))[0]
        for n in out.get("repair_notes") or []:
            if isinstance(n, dict) and isinstance(n.get("text"), str):
                n["text"] = n["text"].replace(os.path.abspath(path), "<document>").replace(name, "<document>") \
                    .replace(stem, "<document>")
    d = {k: doc.get(k) or [] for k in DOCUMENT_KEYS}
    d["stories"] = [{"text": s.get("text") or ""} for s in doc.get("stories") or [] if isinstance(s, dict)]
    out["document"] = d
    return out


def sha(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for chunk in iter(lambda: f.read(1 << 20), b""):
            h.update(chunk)
    return h.hexdigest()


def run_report(report, mode, path, timeout):
    """{"secs", and "repair" (trimmed) or "crash" or "hang", "modified"}."""
    before = sha(path)
    t = time.monotonic()
    res = {}
    # Its own process group: a run that times out ends with whatever it started.
    p = subprocess.Popen([report, "--repair", mode, path], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                         start_new_session=True)
    try:
        stdout, stderr = p.communicate(timeout=timeout)
        try:
            res["repair"] = trimmed(json.loads(stdout.decode("utf-8", "replace"))["repair"], path)
        except (ValueError, KeyError, TypeError, AttributeError):
            res["crash"] = True
            res["stderr"] = stderr.decode("utf-8", "replace")[-600:]
        if p.returncode < 0 or p.returncode > 128:
            res["crash"] = True
    except subprocess.TimeoutExpired:
        res["hang"] = True
        try:
            os.killpg(p.pid, 9)
        except ProcessLookupError:
            pass
        p.communicate()
    res["secs"] = round(time.monotonic() - t, 2)
    res["modified"] = sha(path) != before
    return res


# ----------------------------------------------------------------------------- the counts

def words_of(texts):
    return collections.Counter(w.lower() for t in texts for w in WORD.findall(t))


def shingles(texts):
    out = collections.Counter()
    for t in texts:
        w = [x.lower() for x in WORD.findall(t)]
        for i in range(len(w) - SHINGLE + 1):
            out[" ".join(w[i:i + SHINGLE])] += 1
    return out


def new_notes(base, r):
    """The damaged run's notes the undamaged run does not have (as many
    times as they are new)."""
    old = collections.Counter((n.get("kind"), n.get("what"), n.get("text")) for n in base.get("repair_notes") or [])
    out = []
    for n in r.get("repair_notes") or []:
        k = (n.get("kind"), n.get("what"), n.get("text"))
        if old[k]:
            old[k] -= 1
        else:
            out.append(n)
    return out


def silent(lost, notes, kinds, by_amount=False):
    """Of `lost` objects, those no new note names: a note on a page, spread,
    document or record table names them all; else one note one object, or,
    with `by_amount`, one note as many objects as its amount counts (a lost
    group's note naming the members rebuilt from their own records)."""
    if not lost:
        return 0
    about = [n for n in notes if n.get("kind") in ("lost", "changed")]
    if any(n.get("what") in BROAD_NOTES for n in about):
        return 0

    def named(n):
        amount = n.get("amount")
        return max(1, amount) if by_amount and isinstance(amount, int) else 1

    return max(0, lost - sum(named(n) for n in about if n.get("what") in kinds))


def item_key(it):
    return (bool(it.get("master")), it.get("kind"), it.get("layer"))


def rounded(bounds):
    return tuple(round(float(x), 1) for x in bounds or [])


def match_items(a, b):
    """Pairs (i, j) of undamaged and damaged page items, and the undamaged
    ones left: the same kind, layer, name, bounds and spread; then the same
    bounds on the same spread, then on any spread; then by name alone; then,
    on another layer (its own layer lost, the item put on another one), the
    same kind, bounds and spread."""
    used_b, pairs, left = set(), [], list(range(len(a)))
    for keyf in (lambda it: (item_key(it), it.get("name"), rounded(it.get("bounds")), it.get("spread")),
                 lambda it: (item_key(it), rounded(it.get("bounds")), it.get("spread")),
                 lambda it: (item_key(it), rounded(it.get("bounds"))),
                 lambda it: (item_key(it), it.get("name")),
                 lambda it: (bool(it.get("master")), it.get("kind"), rounded(it.get("bounds")), it.get("spread"))):
        index = collections.defaultdict(list)
        for j, it in enumerate(b):
            if j not in used_b:
                index[keyf(it)].append(j)
        rest = []
        for i in left:
            cands = [j for j in index.get(keyf(a[i]), []) if j not in used_b]
            if cands:
                used_b.add(cands[0])
                pairs.append((i, cands[0]))
            else:
                rest.append(i)
        left = rest
    return pairs, left


UNFRAMED_FRAME = re.compile(r"UnframedStory\d+$")


def items_on_their_own(items, lost, notes=(), raw=False):
    """Of the lost items (indexes into `items`, an undamaged repair's list),
    those that are not a graphic lost with its frame: the report lists a
    frame's graphic right after the frame, and the page item lost is the
    frame, which a note names as one item. Nor a frame the repair itself
    adds for a story no frame of the document holds ("UnframedStory3"), or
    that raw recovery (`raw`) adds for each story it salvages, where a new
    note names a lost story: that loss is the story's, and its characters
    count in chars_lost."""
    gone = set(lost)
    story_lost = any(n.get("kind") == "lost" and n.get("what") == "story" for n in notes)

    def story_frame(it):
        return (raw and it.get("kind") == "text") or bool(UNFRAMED_FRAME.match(str(it.get("name") or "")))
    lost = [i for i in lost if not (story_lost and story_frame(items[i]))]

    def with_its_frame(i):
        it = items[i]
        if it.get("kind") != "graphic" or i == 0 or (i - 1) not in gone:
            return False
        frame = items[i - 1]
        return frame.get("kind") != "graphic" and frame.get("spread") == it.get("spread") and \
            bool(frame.get("master")) == bool(it.get("master"))

    return [i for i in lost if not with_its_frame(i)]


def longest_nondecreasing(seq):
    tails = []
    for x in seq:
        k = bisect.bisect_right(tails, x)
        if k == len(tails):
            tails.append(x)
        else:
            tails[k] = x
    return len(tails)


def link_names(doc, key):
    return collections.Counter(json.dumps(x, sort_keys=True) if not isinstance(x, dict) else
                               str(x.get("name") or x.get("source_text") or json.dumps(x, sort_keys=True))
                               for x in doc.get(key, []))


def image_keys(doc):
    out = collections.Counter((i.get("format"), i.get("width_px"), i.get("height_px"), bool(i.get("master")))
                              for i in doc.get("image_list", []))
    for a in doc.get("anchored", []):
        if isinstance(a, dict) and a.get("kind") == "image":
            out[("anchored", a.get("format"), a.get("width_px"), a.get("height_px"))] += 1
    return out


def speaks_of_cells(n):
    """Whether a new note speaks of a table, its rows or its cell text: by
    what it is about, or, a lost or changed note of another kind, by naming
    a table's cell in its words."""
    return n.get("what") in TABLE_NOTES or (n.get("kind") in ("lost", "changed")
                                            and bool(CELL_OF_TABLE.search(n.get("text") or "")))


def table_faults(base, r, notes):
    """Rebuilt tables with cells shifted or emptied or merges dropped, while
    no new note speaks of a table, its rows or its cell text."""
    if any(speaks_of_cells(n) for n in notes):
        return 0
    t0, t1 = table_tool.tables_of(base), table_tool.tables_of(r)
    bad = 0
    for i, j in table_tool.match(t0, t1):
        ca, cb = table_tool.cells(t0[i]), table_tool.cells(t1[j])
        shifted = any(c and (k >= len(cb) or cb[k] != c) for k, c in enumerate(ca))
        if shifted or (t1[j].get("merges") or 0) < (t0[i].get("merges") or 0):
            bad += 1
    return bad


def tables_unnamed(base, r, notes):
    """Rebuilt tables with cells shifted or emptied or merges dropped that no
    new note speaking of cells names by its place or its grid (a note naming
    tables at several places names those between them too): one note on one
    table does not speak for the others."""
    spans, grids = [], set()
    for n in notes:
        if not speaks_of_cells(n):
            continue
        text = n.get("text") or ""
        at = [int(x) for m in TABLE_AT.finditer(text) for x in m.groups() if x is not None]
        if at:
            spans.append((min(at), max(at)))
        grids.update((int(a), int(b)) for a, b in GRID.findall(text))
    t0, t1 = table_tool.tables_of(base), table_tool.tables_of(r)
    bad = 0
    for i, j in table_tool.match(t0, t1):
        ca, cb = table_tool.cells(t0[i]), table_tool.cells(t1[j])
        shifted = any(c and (k >= len(cb) or cb[k] != c) for k, c in enumerate(ca))
        if not shifted and (t1[j].get("merges") or 0) >= (t0[i].get("merges") or 0):
            continue
        t = t1[j]
        # A nested table's position counts in its cell's text, not the
        # story's: a note naming the table at that character of the story
        # names another table.
        placed = "table" not in t and any(a <= (t.get("position") or 0) <= b for a, b in spans)
        if (t.get("rows"), t.get("columns")) in grids or placed:
            continue
        bad += 1
    return bad


def quotes_of_text(text, held, held0=""):
    """What a repair note quotes of the document's text that the repair does
    not hold: not the names it quotes, and not the passages the stories and
    cells hold word for word as often as the undamaged repair does (a gap's
    place, "right after the words "...the end of it"", a story's first
    words), which are no text moved out of its story. `held` and `held0` are
    running_held's strings of the repair and of the undamaged one."""
    out = []
    # Every quote, the short ones too, so that quotes pair as the note wrote them.
    for m in QUOTED.finditer(text):
        q = m.group(1) if m.group(1) is not None else m.group(2)
        if len(q) < 8 or NAMED_BY.search(text[max(0, m.start() - 40):m.start()]):
            continue
        words = [w.lower() for w in WORD.findall(q)]
        # A word at a cut end may be cut itself.
        if q.startswith(ELLIPSES):
            words = words[1:]
        if q.endswith(ELLIPSES):
            words = words[:-1]
        passage = f" {' '.join(words)} "
        # A quote that names a story or a place in one ("the story "Its
        # first words..."", "right after the words "...the end of it"") is
        # held where the repair holds it at all, whatever the damage took of
        # text that repeats it. Another quote is held only as often as the
        # undamaged repair held it: two stories that begin alike, one lost,
        # the note quoting the lost one's first words.
        place = PLACE_BY.search(text[max(0, m.start() - 40):m.start()])
        if words and held.count(passage) >= (1 if place else max(1, held0.count(passage))):
            continue
        out.append(q)
    return out


def running_held(r):
    """The words of a repair's stories and cells, one line a text, for
    quotes_of_text."""
    return "\n".join(" " + " ".join(w.lower() for w in WORD.findall(t)) + " " for t in running_and_cells(r))


def running_and_cells(r):
    return [s.get("text", "") for s in r["document"].get("stories", [])] + \
        [c for t in table_tool.tables_of(r) for c in table_tool.cells(t)]


_PREPARED, _PREPARED_LOCK = {}, threading.Lock()


def prepared(base):
    """What every run of a document reads of its undamaged repair, read once."""
    with _PREPARED_LOCK:
        got = _PREPARED.get(id(base))
        if got is not None and got["base"] is base:
            return got
    d0 = base["document"]
    t0 = texts_of(d0)
    got = {"base": base, "words": words_of(t0), "chars": sum(map(len, t0)),
           "running_words": words_of(running_and_cells(base)),
           "note_words": words_of(n.get("text", "") for n in d0.get("notes", []) if isinstance(n, dict)),
           "shingles": shingles(running_and_cells(base)), "held": running_held(base)}
    with _PREPARED_LOCK:
        _PREPARED[id(base)] = got
    return got


def counts(base, res, held):
    """The counts of one damaged run (run_report's result) against the
    undamaged run of the same build and mode; `held` is the characters the
    damaged bytes held."""
    out = dict.fromkeys(KEYS, 0)
    out["words"] = 0
    out["crash"] = int(bool(res.get("crash")))
    out["hang"] = int(bool(res.get("hang")))
    out["modified"] = int(bool(res.get("modified")))
    r = res.get("repair")
    if r is None:
        return out
    d0, d1 = base["document"], r["document"]
    p0 = prepared(base)
    t1 = texts_of(d1)
    w0, w1 = p0["words"], words_of(t1)
    out["words"] = sum(w1.values())
    out["chars_lost"] = max(0, p0["chars"] - sum(map(len, t1)) - held)
    notes = new_notes(base, r)
    s0, n0 = p0["running_words"], p0["note_words"]
    s1 = words_of(running_and_cells(r))
    held_text = running_held(r)
    n1 = words_of([n.get("text", "") for n in d1.get("notes", []) if isinstance(n, dict)] +
                  [q for n in notes for q in quotes_of_text(n.get("text") or "", held_text, p0["held"])])
    out["moved"] = sum(min(n1[w] - n0[w], s0[w] - s1[w]) for w in n1 if n1[w] > n0[w] and s0[w] > s1[w])
    tc = table_tool.counts(base, r)
    out["cell_in_text"] = tc["in text"]
    out["tables_lost"] = silent(tc["silent"], notes, ())
    out["cells_bad"] = table_faults(base, r, notes)
    out["cells_unnamed"] = tables_unnamed(base, r, notes)
    i0, i1 = d0.get("items", []), d1.get("items", [])
    pairs, lost = match_items(i0, i1)
    out["items_lost"] = silent(len(items_on_their_own(i0, lost, notes, r.get("mode") == "raw")), notes, ITEM_NOTES,
                               by_amount=True)
    out["bounds"] = sum(1 for i, j in pairs if rounded(i0[i].get("bounds")) != rounded(i1[j].get("bounds")))
    spread_of = collections.defaultdict(collections.Counter)
    for i, j in pairs:
        if not i0[i].get("master"):
            spread_of[i0[i].get("spread", 0)][i1[j].get("spread", 0)] += 1
    seq = [spread_of[s].most_common(1)[0][0] for s in sorted(spread_of)]
    out["spreads"] = len(seq) - longest_nondecreasing(seq)
    g0, g1 = image_keys(d0), image_keys(d1)
    out["images_lost"] = silent(sum((g0 - g1).values()), notes, IMAGE_NOTES)
    out["links_lost"] = sum(silent(sum((link_names(d0, k) - link_names(d1, k)).values()), notes, kinds)
                            for k, kinds in LINK_NOTES.items())
    h0, h1 = p0["shingles"], shingles(running_and_cells(r))
    out["twice"] = sum(n - max(h0[s], 1) for s, n in h1.items() if n > max(h0[s], 1))
    out["garbage"] = sum(n for w, n in s1.items() if w not in w0)

    def steps(x):
        return ((x.get("failed_scripts") or 0) + (x.get("refused_steps") or 0) + (x.get("not_run_steps") or 0)
                + len(x.get("errors") or []) + (0 if x.get("finished", True) else 1))

    out["steps"] = max(0, steps(r) - steps(base))

    def repeats(x):
        texts = [n.get("text") for n in x.get("repair_notes") or []]
        return len(texts) - len(set(texts))

    out["notes_twice"] = max(0, repeats(r) - repeats(base))
    return out


def proposes_raw(res):
    """Whether a run rebuilt nothing and ended proposing raw recovery."""
    r = res.get("repair") or {}
    return r.get("result") == "TryRawRecovery"


def counts_of_run(base, res, held, raw=None):
    """counts() of a preview or save run; where the run ends proposing raw
    recovery, its characters lost are those of raw recovery of the same copy
    (`raw`: (the undamaged raw repair, the raw run's result)), the text the
    proposal leads to. A raw run that failed leaves the run's own count."""
    c = counts(base, res, held)
    if proposes_raw(res):
        c["proposed"] = 1
        if raw is not None and raw[0] is not None and raw[1].get("repair") is not None:
            c["chars_lost"] = counts(raw[0], raw[1], held)["chars_lost"]
    return c


def worse(new, old):
    """What makes the report's run worse than the baseline's: [(key, old, new)]."""
    out = [(k, old[k], new[k]) for k in KEYS if new[k] > old[k]]
    if new["words"] < old["words"]:
        out.append(("words", old["words"], new["words"]))
    return out


# ----------------------------------------------------------------------------- the sweep

def safe(name):
    return re.sub(r"[^A-Za-z0-9._-]+", "_", name)


def main(argv=None):
    ap = argparse.ArgumentParser(description="damage sweep: every family, two builds")
    ap.add_argument("--report", default="build/tests/indd-report")
    ap.add_argument("--baseline", default=os.environ.get("VK_BASELINE_REPORT", ""),
                    help="the last landed build's indd-report (default: $VK_BASELINE_REPORT)")
    ap.add_argument("--corpus", default=os.environ.get("VK_CORPUS_DIR", "../shared/corpus"))
    ap.add_argument("--families", default=",".join(FAMILIES))
    ap.add_argument("--jobs", type=int, default=8)
    ap.add_argument("--sample", type=int, default=40,
                    help="most variants of a family per document (other families take a share of it)")
    ap.add_argument("--seed", type=int, default=98)
    ap.add_argument("--work", default="/tmp/vk-sweep")
    ap.add_argument("--details", default="")
    ap.add_argument("--list-only", action="store_true", help="exit 0 even when a run is worse")
    ap.add_argument("--timeout-factor", type=float, default=6.0)
    ap.add_argument("--min-timeout", type=float, default=60.0)
    ap.add_argument("--self-test", action="store_true")
    ap.add_argument("--dry-run", action="store_true", help="list the variants per document and family, run nothing")
    ap.add_argument("documents", nargs="*")
    a = ap.parse_args(argv)
    if a.self_test:
        return self_test(a.corpus)
    families = [f.strip() for f in a.families.split(",") if f.strip()]
    unknown = [f for f in families if f not in FAMILIES]
    if unknown:
        print(f"unknown families: {', '.join(unknown)} (known: {', '.join(FAMILIES)})", file=sys.stderr)
        return 2
    if not a.baseline and not a.dry_run:
        print("--baseline: the indd-report of the last landed build is needed", file=sys.stderr)
        return 2
    for build in (a.report, a.baseline) if not a.dry_run else ():
        if not os.access(build, os.X_OK):
            print(f"not an indd-report: {build}", file=sys.stderr)
            return 2
    docs = a.documents or supported_documents(a.corpus)
    os.makedirs(a.work, exist_ok=True)
    builds = {"report": a.report, "baseline": a.baseline}
    build_id = {n: sha(p)[:16] for n, p in builds.items()} if not a.dry_run else {}
    started = time.monotonic()

    def log(msg):
        print(f"[{time.monotonic() - started:7.0f}s] {msg}", file=sys.stderr, flush=True)

    # The variants, and what each one's damaged bytes held.
    layouts, work = {}, []
    corpus_hash = {}
    for doc in docs:
        path = doc if os.path.isabs(doc) else os.path.join(a.corpus, doc)
        try:
            b = open(path, "rb").read()
            lay = Layout(b)
        except Exception as e:  # a document the locator cannot read is left out, said
            log(f"{doc}: left out ({e})")
            continue
        corpus_hash[doc] = hashlib.sha256(b).hexdigest()
        layouts[doc] = path
        for fam, v, mode, op in variants_of(doc, lay, families, a.sample, a.seed):
            work.append({"document": doc, "family": fam, "variant": v, "mode": mode, "op": op,
                         "held": lay.held_chars(damaged_ranges(op, len(b)))})
    modes = sorted({w["mode"] for w in work})
    if a.dry_run:
        print("| document | bytes | " + " | ".join(families) + " |")
        print("|---" * (len(families) + 2) + "|")
        for doc in layouts:
            n = collections.Counter(w["family"] for w in work if w["document"] == doc)
            print(f"| {doc} | {os.path.getsize(layouts[doc])} | " + " | ".join(str(n[f]) for f in families) + " |")
        n = collections.Counter(w["family"] for w in work)
        print(f"| all | | " + " | ".join(str(n[f]) for f in families) + " |")
        return 0
    log(f"{len(layouts)} documents, {len(work)} variants, {2 * len(work)} runs")

    # The undamaged repairs, cached per build.
    cache = os.path.join(a.work, "cache")
    bases = {}

    def undamaged(key):
        name, doc, mode = key
        f = os.path.join(cache, f"{build_id[name]}.{CACHE_FORMAT}", f"{safe(doc)}.{mode}.json")
        if os.path.exists(f):
            try:
                return key, json.load(open(f))
            except ValueError:
                pass
        tmp = os.path.join(a.work, f"undamaged.{name}.{mode}.{safe(doc)}")
        with open(tmp, "wb") as fh:
            fh.write(open(layouts[doc], "rb").read())
        res = run_report(builds[name], mode, tmp, 1800)
        os.remove(tmp)
        if "repair" in res:
            os.makedirs(os.path.dirname(f), exist_ok=True)
            with open(f + ".tmp", "w") as fh:
                json.dump(res, fh)
            os.replace(f + ".tmp", f)
        return key, res

    keys = [(n, d, m) for d in layouts for m in modes for n in builds
            if any(w["document"] == d and w["mode"] == m for w in work)]
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        for k, res in pool.map(undamaged, keys):
            bases[k] = res
    failed = {(d, m) for (n, d, m), res in bases.items() if "repair" not in res}
    undamaged_worse = []
    for d, m in sorted(failed):
        how = {n: "hang" if bases[(n, d, m)].get("hang") else "crash" if "repair" not in bases[(n, d, m)] else "ok"
               for n in builds}
        log(f"{d}: the undamaged {m} repair failed ({how}); its variants are left out")
        if how["report"] != "ok" and how["baseline"] == "ok":
            undamaged_worse.append((d, m, how["report"]))
    work = [w for w in work if (w["document"], w["mode"]) not in failed]
    log(f"undamaged repairs ready; {len(work)} variants to run")

    def timeout(name, w):
        return max(a.min_timeout, a.timeout_factor * bases[(name, w["document"], w["mode"])]["secs"])

    raw_lock = threading.Lock()

    def raw_base(name, doc):
        """The undamaged raw repair of a document by a build, made once."""
        key = (name, doc, "raw")
        with raw_lock:
            if key not in bases:
                bases[key] = undamaged(key)[1]
            return bases[key]

    def one(k, names=("report", "baseline")):
        """Both builds' counts of one copy (the repairs themselves are not kept)."""
        w = work[k]
        path = os.path.join(a.work, f"v{k}.{safe(os.path.basename(w['document']))}")
        with open(path, "wb") as fh:
            fh.write(apply(open(layouts[w["document"]], "rb").read(), w["op"]))
        out = {}
        for name in names:
            res = run_report(builds[name], w["mode"], path, timeout(name, w))
            if res["modified"]:  # the next run reads the copy as made
                with open(path, "wb") as fh:
                    fh.write(apply(open(layouts[w["document"]], "rb").read(), w["op"]))
            raw = None
            if w["mode"] != "raw" and proposes_raw(res):
                # The proposal leads to raw recovery of the same copy.
                base_raw = raw_base(name, w["document"])
                res_raw = run_report(builds[name], "raw", path, timeout(name, w))
                raw = (base_raw.get("repair"), res_raw)
                if res_raw["modified"]:
                    with open(path, "wb") as fh:
                        fh.write(apply(open(layouts[w["document"]], "rb").read(), w["op"]))
            out[name] = {"secs": res["secs"], "hang": bool(res.get("hang")),
                         "counts": counts_of_run(bases[(name, w["document"], w["mode"])]["repair"], res, w["held"],
                                                 raw)}
        os.remove(path)
        return k, out

    results = {}
    runs_started = time.monotonic()
    lock = threading.Lock()
    done = [0]
    uncounted = []
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        futures = {pool.submit(one, k): k for k in range(len(work))}
        for fut in concurrent.futures.as_completed(futures):
            try:
                k, out = fut.result()
            except Exception as e:  # the tool's own failure on one copy: listed, the sweep goes on
                uncounted.append((futures[fut], repr(e)))
                log(f"{work[futures[fut]]['variant']}: not counted ({e!r})")
                continue
            with lock:
                results[k] = out
                done[0] += 1
                if done[0] % 25 == 0 or done[0] == len(work):
                    spent = time.monotonic() - runs_started
                    log(f"{done[0]}/{len(work)} variants, about {spent / done[0] * (len(work) - done[0]) / 60:.0f} "
                        f"min left")
    # A timeout under a loaded machine runs once more, alone, before it counts.
    again = sorted(k for k, out in results.items() if any(r.get("hang") for r in out.values()))
    for k in again:
        names = tuple(n for n, r in results[k].items() if r.get("hang"))
        log(f"running again alone: {work[k]['document']} {work[k]['variant']} ({', '.join(names)})")
        try:
            results[k].update(one(k, names)[1])
        except Exception as e:  # the first run's hang stands
            log(f"{work[k]['variant']}: the second run was not counted ({e!r})")

    # Counting.
    details = open(a.details, "w") if a.details else None
    rows = {f: {"runs": 0, "report": collections.Counter(), "baseline": collections.Counter(),
                "worse": collections.Counter()} for f in families}
    findings = []
    for k in sorted(results):
        w = work[k]
        c = {n: results[k][n]["counts"] for n in builds}
        bad = worse(c["report"], c["baseline"])
        row = rows[w["family"]]
        row["runs"] += 1
        for n in builds:
            row[n].update({key: v for key, v in c[n].items()})
        for key, _, _ in bad:
            row["worse"][key] += 1
        if bad:
            row["worse"]["runs"] += 1
            findings.append((w, bad))
        if details:
            details.write(json.dumps({"document": w["document"], "family": w["family"], "variant": w["variant"],
                                      "mode": w["mode"], "held": w["held"], "report": c["report"],
                                      "baseline": c["baseline"],
                                      "secs": {n: results[k][n]["secs"] for n in builds},
                                      "worse": [x[0] for x in bad]}) + "\n")
    for doc, h in corpus_hash.items():
        if sha(layouts[doc]) != h:
            log(f"CORPUS DOCUMENT CHANGED: {doc}")

    cols = ("words",) + KEYS
    for f in families:
        row = rows[f]
        print(f"\n### {f} ({row['runs']} runs)\n")
        print("| build | " + " | ".join(cols) + " |")
        print("|---" * (len(cols) + 1) + "|")
        for n in ("baseline", "report"):
            print(f"| {n} | " + " | ".join(str(row[n][c]) for c in cols) + " |")
        print(f"| runs worse ({row['worse']['runs']}) | " + " | ".join(str(row["worse"][c]) for c in cols) + " |")
    print(f"\n### worse runs ({len(findings) + len(undamaged_worse)})\n")
    for d, m, how in undamaged_worse:
        print(f"- {d} · undamaged · the document itself ({m}): {how} 0 → 1")
    for w, bad in findings:
        what = "; ".join(f"{key} {o} → {n}" for key, o, n in bad)
        print(f"- {w['document']} · {w['family']} · {w['variant']} ({w['mode']}): {what}")
    if uncounted:
        print(f"\n### copies the sweep could not count ({len(uncounted)})\n")
        for k, e in sorted(uncounted):
            print(f"- {work[k]['document']} · {work[k]['family']} · {work[k]['variant']}: {e}")
    log(f"done: {len(results)} variants in {time.monotonic() - started:.0f} s")
    return 1 if (findings or undamaged_worse) and not a.list_only else 0


# ----------------------------------------------------------------------------- the self-test

def self_test(corpus):
    """The damage makers and the counts on a small corpus document and on
    made-up repairs. Exit 0: passed, 1: failed, 77: no corpus (counts still
    checked; 1 where VK_REQUIRE_CORPUS is set)."""
    failures = []

    def check(ok, what):
        if not ok:
            failures.append(what)

    # Counts on made-up repairs.
    story = "the quick brown fox jumps over the lazy dog and runs far away into the green hills"
    item = {"kind": "text", "layer": "L", "master": False, "name": "A", "spread": 0, "bounds": [0, 0, 10, 10]}
    base = {"document": {"stories": [{"text": story}], "notes": [], "tables": [
        {"cells": ["alpha beta gamma delta", "x"], "rows": 1, "columns": 2, "merges": 1, "story": 0,
         "position": 3}],
        "items": [item, dict(item, name="B", spread=1, bounds=[50, 50, 60, 60]),
                  dict(item, name="C", spread=2, master=True)],
        "image_list": [{"format": "JPEG", "width_px": 4, "height_px": 4}],
        "hyperlinks": [{"name": "h1"}]}, "repair_notes": [], "failed_scripts": 0, "finished": True}
    same = counts(base, {"repair": base}, 0)
    check(all(same[k] == 0 for k in KEYS) and same["words"] == 22, f"an undamaged run counts nothing: {same}")
    moved = json.loads(json.dumps(base))
    moved["document"]["stories"][0]["text"] = "the quick brown fox"
    moved["document"]["notes"] = [{"text": "jumps over the lazy dog"}]
    c = counts(base, {"repair": moved}, 0)
    check(c["moved"] == 5, f"main text in a note counts as moved: {c['moved']}")
    check(c["chars_lost"] == len(story) - len("the quick brown fox") - len("jumps over the lazy dog"),
          f"characters lost: {c['chars_lost']}")
    check(counts(base, {"repair": moved}, 10 ** 6)["chars_lost"] == 0, "characters the damage held are not lost")
    # A run that rebuilds nothing and proposes raw recovery loses what raw
    # recovery of the same copy loses; a run that rebuilt counts its own.
    proposal = {"result": "TryRawRecovery", "document": {"stories": []}, "repair_notes": []}
    raw_base = {"result": "FilePreview", "document": {"stories": [{"text": story + " and more"}]}}
    raw_run = {"result": "FilePreview", "document": {"stories": [{"text": story}]}}
    c = counts_of_run(base, {"repair": proposal}, 0, (raw_base, {"repair": raw_run}))
    check(c["proposed"] == 1 and c["chars_lost"] == len(" and more") and c["words"] == 0,
          f"a proposal loses what raw recovery of the copy loses: {c}")
    c = counts_of_run(base, {"repair": proposal}, 0, (raw_base, {"hang": True}))
    check(c["proposed"] == 1 and c["chars_lost"] == len(story) + len("alpha beta gamma delta") + 1,
          f"a proposal whose raw recovery failed loses everything: {c}")
    c = counts_of_run(base, {"repair": dict(base, result="FilePreview")}, 0, (raw_base, {"repair": raw_run}))
    check(c["proposed"] == 0 and c["chars_lost"] == 0, f"a run that rebuilt counts its own text: {c}")
    check(worse(counts_of_run(base, {"repair": proposal}, 0, (raw_base, {"repair": raw_run})),
                counts(base, {"repair": base}, 0)) != [], "a run that proposes where it rebuilt is worse")
    quoted = json.loads(json.dumps(base))
    quoted["document"]["stories"][0]["text"] = "the quick brown fox"
    quoted["document"]["tables"][0]["cells"][0] = ""
    quoted["repair_notes"] = [{"kind": "lost", "what": "cell text", "text": 'They held: "alpha beta gamma delta".'}]
    c = counts(base, {"repair": quoted}, 0)
    check(c["moved"] == 4, f"text a repair note quotes, lost from its cell, counts as moved: {c['moved']}")
    # What a note quotes as a place or a name moves nothing, whatever words
    # the damage took elsewhere: the words the stories still hold (a gap's
    # place, cut short at its start), a hyperlink's or an anchor's name.
    for text, want in (('12 characters of the story, right after the words "...ps over the lazy dog", could not be '
                        'read.', 0),
                       ('The story "the quick brown..." lacks 40 characters at its end.', 0),
                       ('The hyperlink "runs far away into the green hills" to http://x.org was not made.', 0),
                       ('The cross-reference "X" to the text anchor "into the green hills" was not made.', 0),
                       ('A story was not rebuilt: "and runs far away..." (60 characters).', 4),
                       ('It held "runs far away into the green hills" (34 characters).', 7)):
        one = json.loads(json.dumps(base))
        one["document"]["stories"][0]["text"] = "the quick brown fox jumps over the lazy dog"
        one["repair_notes"] = [{"kind": "lost", "what": "story", "text": text}]
        c = counts(base, {"repair": one}, 0)
        check(c["moved"] == want, f"moved {c['moved']}, not {want}, with the note {text!r}")
    # Two stories that begin alike, one lost: the note quoting its first
    # words moves them, though the other story holds the same words.
    twin = json.loads(json.dumps(base))
    twin["document"]["stories"].append({"text": "the quick brown fox sleeps"})
    one = json.loads(json.dumps(twin))
    del one["document"]["stories"][1]
    one["repair_notes"] = [{"kind": "lost", "what": "story", "text": 'A story was not rebuilt: "the quick brown fox..."'}]
    c = counts(twin, {"repair": one}, 0)
    check(c["moved"] == 4, f"a lost story's first words that another story holds too count as moved: {c['moved']}")
    # Two stories alike, one lost with its note, the other rebuilt on an
    # added page, its note quoting its first words: nothing moved.
    twin["document"]["stories"].append({"text": "the quick brown fox sleeps"})
    one = json.loads(json.dumps(twin))
    del one["document"]["stories"][1]
    one["repair_notes"] = [{"kind": "lost", "what": "story", "text": "A story of the document could not be read."},
                           {"kind": "changed", "what": "story", "text": "A story of the document that no rebuilt "
                            "frame holds is rebuilt in a frame of its own, UnframedStory5 on page 3, a page added at "
                            'the end of the document: "the quick brown fox sleeps" (26 characters).'}]
    c = counts(twin, {"repair": one}, 0)
    check(c["moved"] == 0, f"a rebuilt story's first words that a lost twin held too move nothing: {c['moved']}")
    # A gap in text that repeats itself: the words before it, which the
    # lost text repeats, are its place, not text moved.
    twin = json.loads(json.dumps(base))
    twin["document"]["stories"].append({"text": "lorem ipsum dolor sit amet lorem ipsum dolor sit amet"})
    one = json.loads(json.dumps(twin))
    one["document"]["stories"][1]["text"] = "lorem ipsum dolor sit amet"
    one["repair_notes"] = [{"kind": "lost", "what": "story", "text": '26 characters of the story, right after the words '
                            '"...rem ipsum dolor sit amet", could not be read.'}]
    c = counts(twin, {"repair": one}, 0)
    check(c["moved"] == 0, f"the place of a gap in text that repeats itself moves nothing: {c['moved']}")
    twice = json.loads(json.dumps(base))
    twice["document"]["stories"].append({"text": story + " zq1xv"})
    twice["document"]["tables"][0]["merges"] = 0
    twice["document"]["items"][0]["bounds"] = [0, 0, 20, 20]
    twice["document"]["items"][1]["spread"] = 0
    twice["document"]["items"][0]["spread"] = 1
    del twice["document"]["items"][2]
    twice["document"]["image_list"] = []
    twice["document"]["hyperlinks"] = []
    twice["repair_notes"] = [{"kind": "lost", "what": "story", "text": "n"}] * 2
    twice["failed_scripts"] = 2
    c = counts(base, {"repair": twice}, 0)
    expect = {"twice": len(story.split()) - SHINGLE + 1, "garbage": 1, "cells_bad": 1, "bounds": 1, "spreads": 1,
              "items_lost": 1, "images_lost": 1, "links_lost": 1, "notes_twice": 1, "steps": 2}
    for k, v in expect.items():
        check(c[k] == v, f"{k}: {c[k]}, not {v}")
    noted = json.loads(json.dumps(twice))
    noted["repair_notes"] = [{"kind": "lost", "what": "page", "text": "p"},
                             {"kind": "lost", "what": "table", "text": "t"}]
    c = counts(base, {"repair": noted}, 0)
    check(c["items_lost"] == 0 and c["images_lost"] == 0 and c["cells_bad"] == 0, f"noted losses are not silent: {c}")
    # A lost cross-reference, listed among the hyperlinks too, named once.
    xref = json.loads(json.dumps(base))
    xref["document"]["cross_references"] = [{"name": "x1", "source_text": "see p. 3"}]
    xref["document"]["hyperlinks"].append({"name": "x1"})
    for what in ("cross-reference", "hyperlink"):
        one = json.loads(json.dumps(base))
        one["repair_notes"] = [{"kind": "lost", "what": what, "text": "The cross-reference x1 was not made."}]
        c = counts(xref, {"repair": one}, 0)
        check(c["links_lost"] == 0, f"a cross-reference a {what} note names is lost in silence: {c['links_lost']}")
    # Items lost with their notes: a graphic goes with its frame (one page
    # item, one note); a note's amount names that many items (a lost
    # group's members, rebuilt off their place); an item rebuilt on another
    # layer is not lost.
    framed = json.loads(json.dumps(base))
    framed["document"]["items"] = [dict(item, kind="rectangle", name="R"), dict(item, kind="graphic", name=""),
                                   dict(item, name="T1", bounds=[20, 0, 30, 10]),
                                   dict(item, name="UnframedStory2", bounds=[40, 0, 50, 10])]
    for kept, notes_, layer, want in (
            ([2, 3], [{"kind": "lost", "what": "page item", "text": "R"}], "L", 0),
            ([2, 3], [], "L", 1),
            ([0, 1], [{"kind": "changed", "what": "group", "amount": 2, "text": "g"}], "L", 0),
            ([0, 1], [{"kind": "changed", "what": "group", "text": "g"}], "L", 1),
            ([0, 1, 2, 3], [], "M", 0),
            ([0, 2, 3], [], "L", 1),
            # The repair's own frame of an unframed story goes with the story
            # a note names as lost; with no such note it is an item lost.
            ([0, 1, 2], [{"kind": "lost", "what": "story", "text": "s"}], "L", 0),
            ([0, 1, 2], [], "L", 1),
            ([0, 1, 3], [{"kind": "lost", "what": "story", "text": "s"}], "L", 1)):
        one = json.loads(json.dumps(framed))
        one["document"]["items"] = [dict(framed["document"]["items"][k], layer=layer) for k in kept]
        one["repair_notes"] = notes_
        c = counts(framed, {"repair": one}, 0)
        check(c["items_lost"] == want, f"items_lost {c['items_lost']}, not {want}, keeping {kept} on {layer} "
                                       f"with {notes_}")
    # Raw recovery makes a text frame for each story it salvages: one lost
    # with the story a note names is that story's loss.
    one = json.loads(json.dumps(framed))
    one["document"]["items"] = [framed["document"]["items"][k] for k in (0, 1, 3)]
    one["repair_notes"], one["mode"] = [{"kind": "lost", "what": "story", "text": "s"}], "raw"
    c = counts(framed, {"repair": one}, 0)
    check(c["items_lost"] == 0, f"raw recovery's frame of a lost story counts as an item lost: {c['items_lost']}")
    # A note of another kind speaks of the cells when its words name a cell
    # of a table; one that names only the story or a frame does not.
    for text, bad in (("A shape anchored in the text of frame F at character 10, in the text of cell 3 (row 2, "
                       "column 1) of table F0 (record 100, 2 rows and 2 columns), was not rebuilt.", 0),
                      ("29 characters of the story in frame F, after character 3 of the text of a cell of its "
                       "table at character 186, could not be read.", 0),
                      ("The lengths of 64 characters of the texts of the notes, footnotes and table cells of the "
                       "story in frame F, its table at character 0, could not be read.", 1),
                      ("A shape anchored in the text of frame F at character 10 was not rebuilt.", 1)):
        one = json.loads(json.dumps(twice))
        one["repair_notes"] = [{"kind": "lost", "what": "shape", "text": text}]
        c = counts(base, {"repair": one}, 0)
        check(c["cells_bad"] == bad, f"cells_bad {c['cells_bad']}, not {bad}, with the note {text!r}")
    # A note that speaks of cells names a table by its place or grid; one
    # naming another table leaves it unnamed, whatever cells_bad says.
    for text, unnamed in (("The texts of cells of the table at character 3 are lost.", 0),
                          ("The texts of cells of its tables at characters 1 to 9 are lost.", 0),
                          ("A shape in cell 2 (row 1, column 2) of table T (record 9, 1 row and 2 columns) is lost.",
                           0),
                          ("The texts of cells of the table at character 40 are lost.", 1)):
        one = json.loads(json.dumps(twice))
        one["repair_notes"] = [{"kind": "lost", "what": "cell text", "text": text}]
        c = counts(base, {"repair": one}, 0)
        check(c["cells_bad"] == 0 and c["cells_unnamed"] == unnamed,
              f"cells_unnamed {c['cells_unnamed']}, not {unnamed}, with the note {text!r}")
    # A table nested in a cell stands at a character of its cell's text: a
    # note naming the table at that character of the story does not name
    # it; its grid does.
    inner = {"cells": ["yes", "no"], "rows": 1, "columns": 2, "merges": 0, "story": 0, "position": 0, "table": 0,
             "cell": 1}
    outer = {"cells": ["a", "b"], "rows": 1, "columns": 2, "merges": 0, "story": 0, "position": 0}
    nested = {"document": {"stories": [{"text": story}], "notes": [], "tables": [outer],
                           "nested_tables": [inner]}, "repair_notes": [], "failed_scripts": 0, "finished": True}
    for text, unnamed in (("The objects anchored in the texts of cells of the table at character 0 are lost.", 1),
                          ("The objects anchored in cells 1 and 2 of the table (record 9, 1 row and 2 columns) nested "
                           "in its cell 2 are lost.", 0)):
        one = json.loads(json.dumps(nested))
        one["document"]["nested_tables"][0]["cells"] = [" ", " "]
        one["repair_notes"] = [{"kind": "lost", "what": "story", "text": text}]
        c = counts(nested, {"repair": one}, 0)
        check(c["cells_unnamed"] == unnamed, f"nested: cells_unnamed {c['cells_unnamed']}, not {unnamed}, with {text!r}")
    check(counts(base, {"crash": True}, 0)["crash"] == 1, "a crash counts")
    check([x[0] for x in worse(dict(same, garbage=1), same)] == ["garbage"] and
          [x[0] for x in worse(dict(same, words=1), same)] == ["words"] and not worse(same, same), "worse")

    # A run that dies, one that does not end (with a child of its own), and
    # one that writes to its copy.
    with tempfile.TemporaryDirectory() as tmp:
        copy = os.path.join(tmp, "copy.indd")
        open(copy, "wb").write(b"\0" * 64)
        for body, key in (("kill -SEGV $$", "crash"), ("sleep 30 & sleep 30", "hang"),
                          ("printf x >> \"$3\"; echo '{\"repair\": {}}'", "modified")):
            script = os.path.join(tmp, f"{key}.sh")
            open(script, "w").write(f"#!/bin/sh\n{body}\n")
            os.chmod(script, 0o755)
            res = run_report(script, "save", copy, 1)
            got = counts(base, res, 0)
            check(got[key] == 1 and sum(got[k] for k in ("crash", "hang", "modified")) == 1,
                  f"a run that {key}es counts as {key}: {res}")

    # The damage makers on the smallest supported document.
    try:
        docs = supported_documents(corpus)
    except OSError:
        docs = []
    if not docs:
        print("\n".join(failures) or f"counts passed; no corpus at {corpus}: the damage makers are not checked")
        return 1 if failures or os.environ.get("VK_REQUIRE_CORPUS") else 77
    doc = min(docs, key=lambda d: os.path.getsize(os.path.join(corpus, d)))
    path = os.path.join(corpus, doc)
    b = open(path, "rb").read()
    lay = Layout(b)
    vs = variants_of(doc, lay, FAMILIES, 6, 1)
    check(vs == variants_of(doc, lay, FAMILIES, 6, 1), "the variants are the same for the same seed")
    fams = collections.Counter(v[0] for v in vs)
    for f in FAMILIES:
        check(fams[f] > 0 or f in ("junk", "offpage"), f"family {f} made no variant of {doc}")
    size = len(b)
    for fam, v, mode, op in vs:
        got = apply(b, op)
        check(mode == (fam if fam in ("preview", "raw") else "save"), f"{fam} runs in {mode}")
        if "cut" in op:
            check(got == b[:op["cut"]] and op["cut"] in (size // 4, size // 2, size * 3 // 4), f"{v}: a cut")
            continue
        check(len(got) == size, f"{v}: size kept")
        diff = [i for i in range(0, size, 1) if got[i] != b[i]] if fam in ("flip",) else None
        if fam == "flip":
            check(len(diff) == 1 and bin(got[diff[0]] ^ b[diff[0]]).count("1") == 1, f"{v}: one bit")
        for at, ln in op.get("zero", []):
            check(got[at:at + ln] == bytes(ln) and 0 <= at and at + ln <= size, f"{v}: zeroed in the file")
        outside = bytearray(got)
        inside = bytearray(b)
        for at, ln in damaged_ranges(op, size):
            outside[at:at + ln] = bytes(ln)
            inside[at:at + ln] = bytes(ln)
        check(outside == inside, f"{v}: nothing changed outside its ranges")
        if fam == "zero-page":
            (at, ln), = op["zero"]
            check(at % PAGE == 0 and ln == PAGE, f"{v}: a whole page")
        if fam == "offpage":
            check(op["zero"][0][0] % PAGE != 0, f"{v}: off a page boundary")
        if fam == "block" and v.endswith(" slot"):
            (head, _), (entry, n) = op["zero"]
            page = entry // PAGE * PAGE
            check(n == 4 and u32(b, entry) == head - page, f"{v}: the slot-table entry points at the block")
    ways = {w for fam, v, _, _ in variants_of(doc, lay, ("block",), 40, 1)
            for w in ("content", "header", "slot", "with") if v.endswith(w) or f" {w} " in v}
    check(ways == {"content", "header", "slot", "with"}, f"the block family's ways: {sorted(ways)}")
    for fam, v, _, op in variants_of(doc, lay, ("block",), 40, 1):
        if " with " in v:
            (a0, _), (a1, _) = op["zero"]
            rids = [int(x) for x in re.findall(r"record (\d+)", v)]
            check([lay.cls.get(x) for x in rids] == [0x27E, CLASS_ANCHORED] and
                  a0 == lay.spans[rids[0]][0]["at"] and a1 == lay.spans[rids[1]][0]["at"],
                  f"{v}: both records' contents")
    # A block zeroed from its header: the header's length and slot go too.
    heads = [op for fam, v, _, op in vs if fam == "block" and v.endswith(" header")]
    for op in heads:
        (at, ln), = op["zero"]
        check(u16(b, at) == ln, "the header's block length is the length zeroed")
    check(hashlib.sha256(open(path, "rb").read()).digest() == hashlib.sha256(b).digest(), "corpus unchanged")
    # Every record is located, a block that begins its page too, and its
    # pieces joined are its content.
    unlocated = [r for r, sp in lay.spans.items()
                 if not sp or b"".join(b[p["at"]:p["at"] + p["len"]] for p in sp) != lay.d.content(r)]
    check(not unlocated, f"records located wrong or not at all: {unlocated[:10]}")
    check(any(p["head"] is not None and p["head"] % PAGE == 0 for sp in lay.spans.values() for p in sp),
          "a block that begins its page is located")
    held = lay.held_chars([(0, size)])
    check(held == sum(lay.text_chars.values()) and held > 0, f"every text record lies in the whole file: {held}")
    check(lay.held_chars([(size, 1)]) == 0, "no text record lies past the end")
    # A cut holds every text record with a stored byte past it, whole, and
    # none that lies wholly before it.
    for fam, v, _, op in vs:
        if fam == "cut":
            past = sum(n for rid, n in lay.text_chars.items()
                       if any(p["at"] + p["len"] > op["cut"] for p in lay.spans[rid]))
            check(lay.held_chars(damaged_ranges(op, size)) == past, f"{v}: held {past}")
    print("\n".join(failures) or f"passed ({doc}: {dict(fams)})")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
