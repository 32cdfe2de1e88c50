// Where text stands: the frames of its thread that hold a text
// (Text.parentTextFrames), as the page images lay its story out
// (TextFlow.h, storyPlaces), and none for text that is overset, as InDesign
// answers. The text of a table's cell stands in the frame that holds the
// cell's row; a footnote's or a note's text where its anchor stands.
//
// A script that asks about many places of one story (where each gap of a
// repaired story fell, say) costs one layout of that story: what a layout
// found is kept, per story, until the model changes (any property set,
// method call or list change; MODEL_EDITS).

// Kept in plain objects by id and by place: this engine's Map looks its keys
// up one by one, which would make a story of many tables, or a script that
// asks about many stories, cost the square of their number.
var textPlaces = { edits: -1, stories: Object.create(null) };
// Characters of a story laid out to answer where they stand (ten times what
// the page images draw of one): no frame is said to hold those after them,
// so that one story with no end costs a bounded layout.
var PLACED_CHARACTERS = 2000000;

// The place of each block of story st in its frames: from each offset of
// `at` on, the frame `frame` of the same index holds the text (indices into
// st.frames); from `overset` on nothing does; a table's anchor character
// stands where the table's first row does (`anchors`), and `rows` gives per
// table the pairs (row, frame) where the frame of its rows changes.
function layOutPlaces(st) {
    var d = docOf(st);
    var spans = paragraphSpans(st.text);
    if (st.text.length > PLACED_CHARACTERS) {
        spans = spans.filter(function (sp) { return sp[0] < PLACED_CHARACTERS; });
        var cut = spans[spans.length - 1];
        spans[spans.length - 1] = [cut[0], Math.min(cut[1], PLACED_CHARACTERS)];
    }
    var sources = [];
    var blocks = flowBlocks(st, d, spans, flowTables(st), 0, spans.length, sources);
    var laid = JSON.parse(__host.storyPlaces(JSON.stringify({
        frames: st.frames.map(function (f) { return frameFlow(f); }),
        blocks: blocks
    })));
    var p = { text: st.text, attrs: st.attrs, frames: st.frames.slice(), at: [], frame: [],
              overset: Infinity, anchors: Object.create(null), rows: Object.create(null) };
    var mark = function (offset, f) {
        if (offset >= p.overset)
            return;
        if (f < 0) {
            p.overset = offset;
            return;
        }
        if (p.frame.length && p.frame[p.frame.length - 1] === f)
            return;
        p.at.push(offset);
        p.frame.push(f);
    };
    for (var b = 0; b < blocks.length && b < laid.length; ++b) {
        var src = sources[b], sp = spans[src.span], pairs = laid[b];
        if (src.table) {
            var first = pairs.length >= 2 ? pairs[1] : -1;
            p.rows[src.table.id] = pairs;
            p.anchors[src.table.at] = first;
            if (src.alone && src.first)
                mark(sp[0], first);
            if (pairs.length && pairs[pairs.length - 1] < 0)
                mark(sp[1], -1); // the paragraph's text went before the table
            continue;
        }
        // Each pair names a place in the paragraph's drawn characters: the
        // story's characters but those the page images leave out.
        var k = sp[0], drawn = 0;
        for (var i = 0; i + 1 < pairs.length; i += 2) {
            for (; k < sp[1] && drawn < pairs[i]; ++k)
                if (UNDRAWN.indexOf(st.text.charAt(k)) < 0)
                    ++drawn;
            mark(k, pairs[i + 1]);
        }
    }
    // The flow stops at the first block that does not fit.
    if (laid.length < blocks.length && p.overset === Infinity && blocks.length)
        mark(spans[sources[laid.length].span][0], -1);
    mark(PLACED_CHARACTERS, -1);
    return p;
}
function placesOf(st) {
    if (textPlaces.edits !== MODEL_EDITS)
        textPlaces = { edits: MODEL_EDITS, stories: Object.create(null) };
    var p = textPlaces.stories[st.id];
    if (p && p.text === st.text && p.attrs === st.attrs && p.frames.length === st.frames.length)
        return p;
    p = layOutPlaces(st);
    // What the layout read may have made an object the model makes as it is
    // first asked for: nothing that changes the layout.
    textPlaces.edits = MODEL_EDITS;
    textPlaces.stories[st.id] = p;
    return p;
}
// The frame (an index into its frames) that holds character c of the
// story p was laid out for; -1 when c is overset.
function frameIndexAt(p, c) {
    if (c in p.anchors)
        return p.anchors[c];
    if (c >= p.overset || !p.at.length)
        return -1;
    var lo = 0, hi = p.at.length; // the last offset at or before c
    while (hi - lo > 1) {
        var mid = (lo + hi) >> 1;
        if (p.at[mid] <= c) lo = mid; else hi = mid;
    }
    return p.frame[lo];
}
// The frames (indices, in thread order) that hold [from, to) of story st;
// an insertion point stands with the character after it (the last one at
// the story's end), and an empty story's in its first frame.
function frameIndicesIn(st, from, to) {
    if (!st.frames.length)
        return [];
    if (!storyLength(st))
        return [0];
    var p = placesOf(st);
    if (to <= from) {
        var f = frameIndexAt(p, Math.min(from, storyLength(st) - 1));
        return f < 0 ? [] : [f];
    }
    var seen = [];
    var add = function (i) {
        if (i >= 0 && seen.indexOf(i) < 0)
            seen.push(i);
    };
    add(frameIndexAt(p, from));
    for (var k = 0; k < p.at.length; ++k)
        if (p.at[k] > from && p.at[k] < to && p.at[k] < p.overset)
            add(p.frame[k]);
    for (var key in p.anchors) {
        var at = Number(key);
        if (at >= from && at < to)
            add(p.anchors[key]);
    }
    return seen.sort(function (a, b) { return a - b; });
}
// The frames that hold [from, to) of story s: a cell's, footnote's or
// note's text stands where its table's row or its anchor stands.
function framesHolding(s, from, to, depth) {
    var o = s.owner;
    if (depth < 64 && o && o.cls === 'Cell' && o.owner && o.owner.anchorStory && !o.owner.removed) {
        var t = o.owner, host = t.anchorStory;
        var rows = host.frames && host.frames.length && storyLength(host) ? placesOf(host).rows[t.id] || null : null;
        if (!rows)
            return framesHolding(host, t.at, t.at + 1, depth + 1);
        var f = -1;
        for (var i = 0; i + 1 < rows.length && rows[i] <= o.row; i += 2)
            f = rows[i + 1];
        return f < 0 ? [] : [host.frames[f]];
    }
    if (depth < 64 && o && (o.cls === 'Footnote' || o.cls === 'Note') && o.anchorStory && !o.removed)
        return framesHolding(o.anchorStory, o.at, o.at + 1, depth + 1);
    if (!s.frames)
        return [];
    return frameIndicesIn(s, from, to).map(function (i) { return s.frames[i]; });
}
// Where story st stands: per frame in thread order, the first of its
// characters that frame holds (-1: it holds none), and the first character
// of its overset text (-1: none).
function frameStarts(st) {
    var starts = st.frames.map(function () { return -1; });
    if (!storyLength(st))
        return { starts: starts, overset: -1 };
    if (!st.frames.length)
        return { starts: starts, overset: 0 };
    var p = placesOf(st);
    for (var k = p.at.length - 1; k >= 0; --k)
        if (p.at[k] < p.overset)
            starts[p.frame[k]] = p.at[k];
    return { starts: starts, overset: p.overset < storyLength(st) ? p.overset : -1 };
}
beh('Text*', 'get', 'parentTextFrames', function (n) {
    return framesHolding(n.story, n.start, n.end, 0).map(px);
});
