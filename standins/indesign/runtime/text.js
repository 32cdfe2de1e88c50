// Stories and text: a story's text with a formatting record per character,
// text ranges (characters, words, lines, paragraphs, insertion points, text
// style ranges) and their collections, formatting set and read on ranges
// (paragraph attributes reach whole paragraphs), contents replaced.

// A story's formatting records, one for each character of its text, are
// s.attrs. An edit that falls at or after the place of the edit before it
// (a story whose thousands of tables are put in one after another, from its
// start to its end) is kept in a list and the records are made again from
// the list in one pass when they are next read: moving every later record
// at each edit makes such a story cost the square of its length. An edit
// before the last one's place, and every read of s.attrs, applies the list
// first; replaceText reads the records next to an edit through the list.
//
// A story's text, s.text, is kept the same way for the same reason: in
// pieces of a few thousand characters (s.textPieces, their total length
// s.textLength), an edit rewriting only the pieces it falls in; the whole
// string is joined when s.text is read and kept (s.textJoined) until the
// next edit. Setting s.text keeps the string as set, in no pieces, until
// the next edit. The length and short slices (storyLength, storySlice) are
// read from the pieces without joining them: a story of thousands of
// tables is read at each table's place as it is built.
var STORY_NODE = Object.create(Object.prototype, {
    text: {
        get: function () {
            if (this.textJoined === null && this.textPieces)
                this.textJoined = this.textPieces.length === 1 ? this.textPieces[0] : this.textPieces.join('');
            return this.textJoined;
        },
        set: function (v) {
            this.textPieces = null;
            this.textJoined = v;
        },
        enumerable: true,
        configurable: true
    },
    attrs: {
        get: function () {
            if (this.attrEdits)
                applyAttrEdits(this);
            return this.attrList;
        },
        set: function (v) {
            this.attrEdits = null;
            this.attrList = v;
        },
        enumerable: true,
        configurable: true
    }
});
function storyNode(owner) {
    var s = Object.create(STORY_NODE);
    s.cls = 'Story';
    s.id = nextId++;
    s.props = Object.create(null);
    s.kids = Object.create(null);
    s.owner = owner || null;
    s.fns = Object.create(null);
    s.attrEdits = null;
    s.attrList = [];
    s.textPieces = null;
    s.textJoined = undefined;
    s.textLength = 0;
    s.textHint = 0;
    s.textHintAt = 0;
    return s;
}
// The pieces of a story's text are cut to TEXT_PIECE characters; an edit
// leaves the pieces it made up to twice that.
var TEXT_PIECE = 2048;
function cutPieces(str, out) {
    for (var i = 0; i < str.length; i += TEXT_PIECE)
        out.push(str.slice(i, i + TEXT_PIECE));
    return out;
}
// The piece of the story's text that holds place at (the earlier one where
// at is where one piece ends and the next begins), as the index in
// s.textPieces, with the place its first character has (s.textHintAt).
// Looked for from the last piece found when at lies at or after it: edits
// that go from a story's start to its end look at each piece once.
function pieceAt(s, at) {
    var pieces = s.textPieces;
    var k = 0, start = 0;
    if (s.textHint < pieces.length && s.textHintAt <= at) {
        k = s.textHint;
        start = s.textHintAt;
    }
    while (k < pieces.length - 1 && start + pieces[k].length < at) {
        start += pieces[k].length;
        ++k;
    }
    s.textHint = k;
    s.textHintAt = start;
    return k;
}
// Whether [from, to) is a range of the story's text as plain numbers give
// it: what the pieces are read and edited by. Anything else (a text that is
// not a string, a place past the end, a negative or fractional one) goes
// through the whole string, as the string's own functions take it.
function plainRange(s, from, to) {
    return (s.textPieces || typeof s.textJoined === 'string') && typeof from === 'number' &&
           typeof to === 'number' && from >= 0 && from <= to && to <= storyLength(s) &&
           Math.floor(from) === from && Math.floor(to) === to;
}
// s.text.length and s.text.slice(from, to), without joining the pieces.
function storyLength(s) {
    return s.textPieces ? s.textLength : s.text.length;
}
function storySlice(s, from, to) {
    if (!s.textPieces || s.textJoined !== null || !plainRange(s, from, to))
        return s.text.slice(from, to);
    if (from === to)
        return '';
    var pieces = s.textPieces;
    var k = pieceAt(s, from), start = s.textHintAt;
    var out = pieces[k].slice(from - start, to - start);
    while (start + pieces[k].length < to) {
        start += pieces[k].length;
        ++k;
        out += pieces[k].slice(0, to - start);
    }
    return out;
}
// s.text = s.text.slice(0, from) + str + s.text.slice(to), rewriting only
// the pieces [from, to) meets.
function storyEdit(s, from, to, str) {
    if (typeof str !== 'string' || !plainRange(s, from, to)) {
        s.text = s.text.slice(0, from) + str + s.text.slice(to);
        return;
    }
    if (!s.textPieces) {
        var whole = s.textJoined;
        s.textPieces = whole.length > 2 * TEXT_PIECE ? cutPieces(whole, []) : [whole];
        s.textLength = whole.length;
        s.textHint = s.textHintAt = 0;
    }
    var pieces = s.textPieces;
    var k = pieceAt(s, from), start = s.textHintAt;
    var last = k, lastAt = start;
    while (last < pieces.length - 1 && lastAt + pieces[last].length < to) {
        lastAt += pieces[last].length;
        ++last;
    }
    var made = pieces[k].slice(0, from - start) + str + pieces[last].slice(to - lastAt);
    if (made.length > 2 * TEXT_PIECE)
        s.textPieces = cutPieces(made, pieces.slice(0, k)).concat(pieces.slice(last + 1));
    else if (!made.length && pieces.length > last - k + 1)
        pieces.splice(k, last - k + 1);
    else if (last > k)
        pieces.splice(k, last - k + 1, made);
    else
        pieces[k] = made;
    s.textLength += str.length - (to - from);
    s.textJoined = null;
    if (s.textHint >= s.textPieces.length)
        s.textHint = s.textHintAt = 0;
}
// The edits kept: {at, removed, added, base, shift}, at in the text as it
// is now (an edit moves no place before its own), shift what this edit and
// those before it added to the length. Applied in place from the first
// edit's place on, as splice would (an old record kept where it was not
// removed; a place past the end of the records adds at their end), so that
// edits at the end of a long story, each read before the next, cost what
// they change and not the whole story.
var MAX_ATTR_EDITS = 65536;
function applyAttrEdits(s) {
    var edits = s.attrEdits, list = s.attrList;
    s.attrEdits = null;
    var start = Math.min(edits[0].at, list.length);
    var old = list.slice(start);
    list.length = start;
    var o = 0, at = start;
    for (var k = 0; k < edits.length; ++k) {
        var e = edits[k];
        var keep = Math.max(0, Math.min(e.at - at, old.length - o));
        for (var i = 0; i < keep; ++i)
            list.push(old[o + i]);
        o += keep + e.removed;
        at = e.at + e.added;
        for (var j = 0; j < e.added; ++j)
            list.push(e.base);
    }
    for (; o < old.length; ++o)
        list.push(old[o]);
}
// The record of character i as s.attrs[i] gives it, without applying the
// edits kept.
function attrAt(s, i) {
    var edits = s.attrEdits;
    if (!edits)
        return s.attrList[i];
    var lo = 0, hi = edits.length;
    while (lo < hi) {
        var mid = (lo + hi) >> 1;
        if (edits[mid].at <= i)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo === 0)
        return i < 0 ? undefined : s.attrList[i];
    var e = edits[lo - 1];
    if (i < e.at + e.added)
        return e.base;
    var o = i - e.shift;
    return o >= 0 && o < s.attrList.length ? s.attrList[o] : undefined;
}

function newStory(frame) {
    var d = docOf(frame);
    var s = mk('Story', d);
    s.text = '';
    s.attrs = [];
    s.frames = [frame];
    frame.story = s;
    if (d)
        insertInto(d.storyList, s);
    return s;
}
// A story's formatting records for n characters that share record a. Made
// in one native call: a loop of pushes over a long text (one that asks the
// text for its length at each step makes a string object at each) leaves
// the garbage collector to walk every story's records again and again.
function sameAttrs(a, n) {
    return new Array(n).fill(a);
}
COLLECTIONS.stories = function (owner) {
    return owner.cls === 'Document' ? { list: function () { return owner.storyList; } } : null;
};

function textNode(cls, story, start, end) {
    return { isText: true, cls: cls, story: story, start: start, end: end, props: Object.create(null),
             kids: Object.create(null), fns: Object.create(null), owner: story };
}

// Texts that name one of InDesign's own settings.
namesOf('kerningMethod', ['None', 'Metrics', 'Optical', 'Metrics - Roman Only']);
namesOf('numberingFormat', ['1, 2, 3, 4...', '01, 02, 03...', '001, 002, 003...', '0001, 0002, 0003...',
                            'I, II, III, IV...', 'i, ii, iii, iv...', 'A, B, C, D...', 'a, b, c, d...']);

var PARAGRAPH_LEVEL = /^(appliedParagraphStyle|justification|leftIndent|rightIndent|firstLineIndent|lastLineIndent|spaceBefore|spaceAfter|alignToBaseline|keep\w*|bullet\w*|numbering\w*|dropCap\w*|ruleAbove\w*|ruleBelow\w*|paragraphDirection|tabStops|hyphenat\w*|composer|startParagraph|spanColumn\w*|splitColumn\w*|balanceRaggedLines|appliedNumberingList|gridAlignment|singleWordJustification|desired\w*Spacing|maximum\w*Spacing|minimum\w*Spacing|autoLeading|paragraph\w*)$/;

// The paragraphs of a text, [start, end) with their return; kept until
// the text changes.
var spanCache = { text: null, spans: null };
function paragraphSpans(text) {
    if (spanCache.text === text)
        return spanCache.spans;
    var spans = [];
    var start = 0;
    for (;;) {
        var i = text.indexOf('\r', start);
        if (i < 0)
            break;
        spans.push([start, i + 1]);
        start = i + 1;
    }
    if (start < text.length)
        spans.push([start, text.length]);
    spanCache = { text: text, spans: spans };
    return spans;
}
// The paragraphs that meet [from, to), found by bisection.
function spansMeeting(text, from, to) {
    var spans = paragraphSpans(text);
    var lo = 0, hi = spans.length;
    while (lo < hi) {
        var mid = (lo + hi) >> 1;
        if (spans[mid][1] <= from) lo = mid + 1; else hi = mid;
    }
    var out = [];
    for (var k = lo; k < spans.length && spans[k][0] < Math.max(to, from + 1); ++k)
        out.push(spans[k]);
    return out;
}
// Formatting set on a range: character attributes stay on the range,
// paragraph attributes reach the whole paragraphs it touches.
function textSet(n, v, key) {
    var s = n.story;
    var from = n.start, to = n.end;
    if (key === 'appliedParagraphStyle' || key === 'appliedCharacterStyle') {
        var cls = key === 'appliedParagraphStyle' ? 'ParagraphStyle' : 'CharacterStyle';
        var st = typeof v === 'string' ? NAMED[cls](v, s) : nodeOf(v);
        if (!st || st.cls !== cls)
            throw fail("Invalid value for set property '" + key + "'. Expected " + cls + ' or String.', ERR.value);
        v = px(st);
    }
    if (PARAGRAPH_LEVEL.test(key)) {
        spansMeeting(s.text, from, to).forEach(function (sp) {
            from = Math.min(from, sp[0]);
            to = Math.max(to, sp[1]);
        });
    }
    if (from === to) {
        // an insertion point: formatting for the text typed there
        s.pending = { at: from, attrs: Object.assign({}, s.pending && s.pending.at === from ? s.pending.attrs : {}) };
        s.pending.attrs[key] = v;
        return;
    }
    var remap = new Map();
    var attrs = s.attrs;
    for (var i = from; i < to && i < attrs.length; ++i) {
        var old = attrs[i];
        var nu = remap.get(old);
        if (!nu) {
            nu = Object.assign({}, old);
            nu[key] = v;
            remap.set(old, nu);
        }
        attrs[i] = nu;
    }
    if (s.frames.length && s.frames[0])
        docOf(s).modified = true;
}
function textGet(n, key) {
    var s = n.story;
    var i = Math.min(n.start, storyLength(s) - 1);
    var a = i >= 0 ? s.attrs[i] : (s.pending ? s.pending.attrs : {});
    if (n.start === n.end && s.pending && s.pending.at === n.start && key in s.pending.attrs)
        return s.pending.attrs[key];
    if (Object.prototype.hasOwnProperty.call(a, key))
        return a[key];
    var d = docOf(s);
    var cs = nodeOf(a.appliedCharacterStyle);
    var v = cs ? styleValue(cs, key) : undefined;
    if (v !== undefined && key !== 'name')
        return v;
    var ps = nodeOf(a.appliedParagraphStyle) || (d ? d.paraStyleList[1] : null);
    if (key === 'appliedParagraphStyle')
        return ps ? px(ps) : null;
    if (key === 'appliedCharacterStyle')
        return cs ? px(cs) : (d ? px(d.charStyleList[0]) : null);
    v = ps ? styleValue(ps, key) : undefined;
    if (v !== undefined)
        return v;
    var dv = TEXT_DEFAULTS[key];
    if (dv !== undefined)
        return typeof dv === 'function' ? dv(s) : dv;
    var p = info('Text').props[key];
    var t = p ? parseType(p[0]) : null;
    if (!t) return undefined;
    if (t.prims.number) return 0;
    if (t.prims.boolean) return false;
    if (t.prims.string) return '';
    if (t.enums.length) {
        var e = t.enums.indexOf('NothingEnum') >= 0 ? 'NothingEnum' : t.enums[0];
        return ENUMS[e][Object.keys(EN[e])[0]];
    }
    return null;
}
beh('Text*', 'get', '*', textGet);
beh('Text*', 'set', '*', textSet);
beh('Story', 'get', '*', function (n, key) { return textGet(textNode('Text', n, 0, storyLength(n)), key); });
beh('Story', 'set', '*', function (n, v, key) { textSet(textNode('Text', n, 0, storyLength(n)), v, key); });

function normaliseText(v) {
    if (v instanceof Enumerator) {
        var k = v.__key;
        if (k === 'FORCED_LINE_BREAK') return '\n';
        if (k === 'COLUMN_BREAK' || k === 'FRAME_BREAK' || k === 'PAGE_BREAK' || k === 'ODD_PAGE_BREAK' ||
            k === 'EVEN_PAGE_BREAK') return '\r';
        if (k === 'TABULATOR' || k === 'RIGHT_INDENT_TAB') return '\t';
        if (k === 'EM_SPACE' || k === 'EN_SPACE' || k === 'NONBREAKING_SPACE' || k === 'THIN_SPACE') return ' ';
        return '';
    }
    // "\n" is a forced line break, as InDesign keeps it: the line breaks,
    // the paragraph goes on.
    return String(v).replace(/\r\n/g, '\r');
}
// The attributes of [from, to) of s become n characters of base. A short
// edit changes the story's array in place: copying a long story's array for
// each character typed or removed would make every edit cost the whole story
// (the caches of a story's layout count the model's edits, not this array).
function replaceAttrs(s, from, to, base, n) {
    if (n > 1000) {
        var all = s.attrs;
        s.attrs = all.slice(0, from).concat(sameAttrs(base, n), all.slice(to));
        return;
    }
    var removed = to - from;
    if (removed === n && !s.attrEdits) {
        for (var i = 0; i < n; ++i)
            s.attrList[from + i] = base;
        return;
    }
    var edits = s.attrEdits;
    var last = edits ? edits[edits.length - 1] : null;
    if (last && (from < last.at + last.added || edits.length >= MAX_ATTR_EDITS)) {
        applyAttrEdits(s);
        edits = last = null;
    }
    if (!edits)
        edits = s.attrEdits = [];
    edits.push({ at: from, removed: removed, added: n, base: base, shift: (last ? last.shift : 0) + n - removed });
}
function replaceText(s, from, to, str) {
    var base = attrAt(s, from - 1) || attrAt(s, from) || {};
    if (from === to && from > 0)
        base = attrAt(s, from - 1);
    if (s.pending && s.pending.at === from) {
        base = Object.assign({}, base, s.pending.attrs);
        s.pending = null;
    }
    storyEdit(s, from, to, str);
    replaceAttrs(s, from, to, base, str.length);
    // The attributes may have changed in place: what was laid out is stale.
    ++LAYOUT_EDITS;
    shiftAnchors(s, from, to, str.length - (to - from));
    var d = docOf(s);
    if (d)
        d.modified = true;
}

// ------------------------------------------------------------------
// Anchors. A footnote, a note, a table and an anchored frame each hold one
// character of their story's text, as in InDesign: making one inserts it
// and moves every later position; deleting the character deletes what it
// anchors. Each anchored node knows its story and position (at).
var ANCHOR_CHARS = { Footnote: '\u0004', Note: '\uFFFC', Table: '\u0016', PageItem: '\uFFFC' };
// A story's anchors are kept in the order of their places (an edit moves
// every anchor after it by the same amount, so the order stays): an edit
// finds the first anchor it moves without looking at those before it.
function anchorsOf(s) {
    return s.anchors || (s.anchors = []);
}
function addAnchor(s, node) {
    var list = anchorsOf(s);
    var lo = 0, hi = list.length;
    while (lo < hi) {
        var mid = (lo + hi) >> 1;
        if (list[mid].at <= node.at)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo === list.length)
        list.push(node);
    else
        list.splice(lo, 0, node);
}
function insertAnchor(s, at, node, ch) {
    replaceText(s, at, at, ch);
    node.at = at;
    node.anchorStory = s;
    addAnchor(s, node);
}
// After [from, to) of s became delta characters longer.
function shiftAnchors(s, from, to, delta) {
    if (!s.anchors || !s.anchors.length)
        return;
    // From the first anchor at or after the edit, with no new list unless
    // an anchor goes: a story of many tables is edited once for each.
    var list = s.anchors, kept = null;
    var lo = 0, hi = list.length;
    while (lo < hi) {
        var mid = (lo + hi) >> 1;
        if (list[mid].at < from)
            lo = mid + 1;
        else
            hi = mid;
    }
    for (var i = lo; i < list.length; ++i) {
        var a = list[i];
        var goes = a.removed || a.at >= from && a.at < to;
        if (goes && !kept)
            kept = list.slice(0, i);
        if (!a.removed && a.at >= from && a.at < to) {
            a.anchorStory = null;
            removeWithHeld(a, 0);
        } else if (!a.removed && a.at >= to) {
            a.at += delta;
        }
        if (kept && !goes)
            kept.push(a);
    }
    if (kept)
        s.anchors = kept;
}
// Moves what is anchored in story from into story into, its places shifted
// by offset: the text of merged cells, of a frame threaded to another.
function moveAnchors(from, into, offset) {
    anchorsOf(from).forEach(function (a) {
        if (a.removed)
            return;
        ['tableList', 'footnoteList', 'noteList', 'items'].forEach(function (key) {
            if (from[key] && a.list === from[key]) {
                from[key].splice(from[key].indexOf(a), 1);
                insertInto(into[key] || (into[key] = []), a);
            }
        });
        a.at += offset;
        a.anchorStory = into;
        addAnchor(into, a);
    });
    from.anchors = [];
}
// Removes what n anchors, with its character.
function removeAnchored(n) {
    var s = n.anchorStory;
    if (s && !n.removed && n.at >= 0 && n.at < storyLength(s))
        replaceText(s, n.at, n.at + 1, '');
    removeWithHeld(n, 0);
}
// Removes n with what is anchored in the texts it holds (a table in one
// of its cells, a table in that one's, ...).
function removeWithHeld(n, depth) {
    removeNode(n);
    if (depth > 64)
        return;
    textsHeldBy(n).forEach(function (s) {
        anchorsOf(s).forEach(function (a) {
            if (!a.removed)
                removeWithHeld(a, depth + 1);
        });
    });
}
// Where add(at, reference) of a footnote, note, table or anchored frame of
// the text [from, to) puts it: at its end unless told otherwise.
function anchorPosition(args, from, to) {
    var where = args[0] instanceof Enumerator ? args[0].__key : 'AT_END';
    var ref = nodeOf(args[1]);
    if ((where === 'BEFORE' || where === 'AFTER') && ref && ref.isText)
        return where === 'BEFORE' ? ref.start : ref.end;
    if ((where === 'BEFORE' || where === 'AFTER') && ref && ref.anchorStory)
        return where === 'BEFORE' ? ref.at : ref.at + 1;
    return where === 'AT_BEGINNING' ? from : to;
}
// The collection collCls of what list() holds anchored in [from, to) of
// story s (an insertion point: what sits at it), in story order; add
// makes one at the place anchorPosition gives.
function anchoredCollection(collCls, s, from, to, list, make) {
    var c = mk(collCls, s);
    c.isColl = true;
    c.elem = info(collCls).elem;
    var end = function () { return Math.min(to === Infinity ? storyLength(s) : to, storyLength(s)); };
    c.list = function () {
        var e = end();
        return list().filter(function (a) {
            return !a.removed && a.anchorStory === s && a.at >= from && (a.at < e || from === e && a.at === from);
        }).sort(function (a, b) { return a.at - b.at; });
    };
    // By name without sorting the whole list: the member of that name
    // first in story order (null: none).
    c.byName = function (x) {
        var e = end(), best = null, all = list();
        var named = all.keepsNames ? namedIn(all, x) : null;
        for (var i = 0; named && i < named.length; ++i) {
            var m = named[i];
            if (m.removed || m.anchorStory !== s || !(m.at >= from && (m.at < e || from === e && m.at === from)))
                continue;
            if ((!best || m.at < best.at) && storedNameOf(m) === x)
                best = m;
        }
        if (best)
            return best;
        // Not among those named so (a name read from elsewhere than what
        // was set, a default name): the whole list.
        for (var i = 0; i < all.length; ++i) {
            var a = all[i];
            if (a.removed || a.anchorStory !== s || !(a.at >= from && (a.at < e || from === e && a.at === from)))
                continue;
            if ((!best || a.at < best.at) && storedNameOf(a) === x)
                best = a;
        }
        return best;
    };
    c.addTo = function (args) { return make(args, Math.min(anchorPosition(args, from, end()), storyLength(s))); };
    return px(c);
}
// A member's name as nameOf reads it, straight from what was set where its
// class reads names so (most do: a table, a note, a frame), without looking
// for the class's behaviours each time.
var NAME_AS_SET = Object.create(null);
function storedNameOf(n) {
    var plain = NAME_AS_SET[n.cls];
    if (plain === undefined)
        plain = NAME_AS_SET[n.cls] = !n.isText && !findBeh(n, 'get', 'name') && !wildcard(n, 'name');
    if (plain && Object.prototype.hasOwnProperty.call(n.props, 'name'))
        return n.props.name;
    return nameOf(n);
}
// The anchored collections of text ranges, stories and text frames:
// collections[key](story, from, to) gives one.
function anchoredCollections(key, collection) {
    beh('Text*', 'get', key, function (n) { return collection(n.story, n.start, n.end); });
    beh('Story', 'get', key, function (n) { return collection(n, 0, Infinity); });
    beh('TextFrame', 'get', key, function (n) { return collection(storyOf(n), 0, Infinity); });
}
function textContentsSet(n, v) {
    replaceText(n.story, n.start, n.end, normaliseText(v));
}
beh('Text*', 'get', 'contents', function (n) { return storySlice(n.story, n.start, n.end); });
beh('Text*', 'set', 'contents', textContentsSet);
beh('Text*', 'get', 'length', function (n) { return n.end - n.start; });
beh('Text*', 'get', 'index', function (n) { return n.start; });
// A cell's text belongs to the story its table is anchored in (and that
// story's tables are its own, not those in its cells); its parent is the cell.
function hostStory(s) {
    for (var k = 0; k < 64 && s.owner && s.owner.cls === 'Cell' && s.owner.owner.anchorStory; ++k)
        s = s.owner.owner.anchorStory;
    return s;
}
beh('Text*', 'get', 'parentStory', function (n) { return px(hostStory(n.story)); });
beh('Text*', 'get', 'parent', function (n) {
    return px(n.story.owner && n.story.owner.cls === 'Cell' ? n.story.owner : n.story);
});
beh('Text*', 'call', 'remove', function (n) { replaceText(n.story, n.start, n.end, ''); });
beh('Text*', 'call', 'applyParagraphStyle', function (n, a) { textSet(n, a[0], 'appliedParagraphStyle'); });
beh('Text*', 'call', 'applyCharacterStyle', function (n, a) { textSet(n, a[0], 'appliedCharacterStyle'); });
beh('Text*', 'call', 'select', function (n) { app.selectionList = [n]; });
beh('Text*', 'call', 'getElements', function (n) { return [px(n)]; });
// Moves the text, with its formatting and what it anchors, to a place
// given by LocationOptions and a text of the same story.
beh('Text*', 'call', 'move', function (n, a) {
    var ref = nodeOf(a[1]);
    if (!ref || !ref.isText || ref.story !== n.story)
        return px(n);
    var s = n.story, str = storySlice(s, n.start, n.end), attrs = s.attrs.slice(n.start, n.end);
    var at = a[0] && a[0].__key === 'BEFORE' || a[0] && a[0].__key === 'AT_BEGINNING' ? ref.start : ref.end;
    if (at >= n.start && at <= n.end)
        return px(n);
    var carried = anchorsOf(s).filter(function (x) { return !x.removed && x.at >= n.start && x.at < n.end; });
    s.anchors = anchorsOf(s).filter(function (x) { return carried.indexOf(x) < 0; });
    replaceText(s, n.start, n.end, '');
    if (at > n.end) at -= str.length;
    replaceText(s, at, at, str);
    for (var i = 0; i < attrs.length; ++i)
        s.attrs[at + i] = attrs[i];
    carried.forEach(function (x) {
        x.at = at + (x.at - n.start);
        addAnchor(s, x);
    });
    return px(textNode('Text', s, at, at + str.length));
});
beh('Story', 'get', 'contents', function (n) { return n.text; });
beh('Story', 'set', 'contents', function (n, v) { replaceText(n, 0, storyLength(n), normaliseText(v)); });
beh('Story', 'get', 'length', function (n) { return storyLength(n); });
beh('Story', 'get', 'textContainers', function (n) { return n.frames.map(px); });
beh('Story', 'get', 'parent', function (n) { return px(docOf(n)); });

// Text collections of a range [start, end) of a story.
var TEXT_KINDS = {
    characters: ['Characters', 'Character'], words: ['Words', 'Word'], lines: ['Lines', 'Line'],
    paragraphs: ['Paragraphs', 'Paragraph'], insertionPoints: ['InsertionPoints', 'InsertionPoint'],
    texts: ['Texts', 'Text'], textStyleRanges: ['TextStyleRanges', 'TextStyleRange'],
    textColumns: ['TextColumns', 'TextColumn']
};
function textMembers(kind, s, from, to) {
    var out = [], i;
    var cls = TEXT_KINDS[kind][1];
    if (kind === 'characters')
        for (i = from; i < to; ++i) out.push(textNode(cls, s, i, i + 1));
    else if (kind === 'insertionPoints')
        for (i = from; i <= to; ++i) out.push(textNode(cls, s, i, i));
    else if (kind === 'paragraphs' || kind === 'lines') {
        spansMeeting(s.text, from, to).forEach(function (sp) { out.push(textNode(cls, s, sp[0], sp[1])); });
    } else if (kind === 'words') {
        var re = /[^\s\r]+/g, m;
        var part = storySlice(s, from, to);
        while ((m = re.exec(part)) !== null)
            out.push(textNode(cls, s, from + m.index, from + m.index + m[0].length));
    } else if (kind === 'textStyleRanges') {
        var runStart = from, attrs = s.attrs;
        for (i = from + 1; i <= to; ++i)
            if (i === to || attrs[i] !== attrs[runStart]) {
                if (i > runStart) out.push(textNode(cls, s, runStart, i));
                runStart = i;
            }
    } else {
        out.push(textNode(cls, s, from, to));
    }
    return out;
}
function textCollection(kind, s, from, to) {
    var c = mk(TEXT_KINDS[kind][0], s);
    c.isColl = true;
    c.textRange = true;
    c.elem = TEXT_KINDS[kind][1];
    c.key = kind;
    var end = function () { return Math.min(to === Infinity ? storyLength(s) : to, storyLength(s)); };
    c.list = function () { return textMembers(kind, s, from, end()); };
    // Characters and insertion points are reached by index without the whole list.
    if (kind === 'characters') {
        c.count = function () { return Math.max(0, end() - from); };
        c.fastAt = function (i) { return textNode('Character', s, from + i, from + i + 1); };
    } else if (kind === 'insertionPoints') {
        c.count = function () { return Math.max(0, end() - from) + 1; };
        c.fastAt = function (i) { return textNode('InsertionPoint', s, from + i, from + i); };
    }
    c.addTo = function (args) {
        if (kind !== 'paragraphs' && kind !== 'characters' && kind !== 'words')
            throw fail('Cannot add to this collection.', ERR.state);
        var end = Math.min(to === Infinity ? storyLength(s) : to, storyLength(s));
        var str = normaliseText(args[1] !== undefined ? args[1] : args[0] !== undefined && !(args[0] instanceof Enumerator) ? args[0] : '');
        replaceText(s, end, end, str);
        return px(textNode(c.elem, s, end, end + str.length));
    };
    return px(c);
}
Object.keys(TEXT_KINDS).forEach(function (kind) {
    beh('Text*', 'get', kind, function (n) { return textCollection(kind, n.story, n.start, n.end); });
    beh('Story', 'get', kind, function (n) { return textCollection(kind, n, 0, Infinity); });
    beh('TextFrame', 'get', kind, function (n) {
        if (!n.story) newStory(n);
        return textCollection(kind, n.story, 0, Infinity);
    });
});
