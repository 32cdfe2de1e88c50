// Footnotes and notes: anchored in their story's text (text.js), each with
// text of its own, which a footnote begins with its number's marker
// character; that text (and a table cell's) is read and written through
// the same text collections as a story.

// The text of a footnote, note or cell: a story of its own.
function ownStory(n) {
    if (!n.ownStory) {
        n.ownStory = mk('Story', n);
        n.ownStory.text = '';
        n.ownStory.attrs = [];
        n.ownStory.frames = [];
    }
    return n.ownStory;
}
var TEXT_CONTAINERS = 'Cell Footnote Note';
Object.keys(TEXT_KINDS).forEach(function (kind) {
    beh(TEXT_CONTAINERS, 'get', kind, function (n) { return textCollection(kind, ownStory(n), 0, Infinity); });
});
beh(TEXT_CONTAINERS, 'get', 'contents', function (n) { return ownStory(n).text; });
beh(TEXT_CONTAINERS, 'set', 'contents', function (n, v) {
    var s = ownStory(n);
    replaceText(s, 0, storyLength(s), normaliseText(v));
});

// The marker of a footnote's number, in its story and at the start of its text.
var FOOTNOTE_MARKER = ANCHOR_CHARS.Footnote;
function anchoredNotes(cls, listKey) {
    return function (s, from, to) {
        var list = function () { return s[listKey] || (s[listKey] = []); };
        var c = anchoredCollection(cls + 's', s, from, to, list, function (args, at) {
            return genericAdd(nodeOf(c), args, function (n) {
                insertInto(list(), n);
                insertAnchor(s, at, n, ANCHOR_CHARS[cls]);
                if (cls === 'Footnote')
                    replaceText(ownStory(n), 0, 0, FOOTNOTE_MARKER);
            });
        });
        return c;
    };
}
anchoredCollections('footnotes', anchoredNotes('Footnote', 'footnoteList'));
anchoredCollections('notes', anchoredNotes('Note', 'noteList'));
beh('Footnote Note Table', 'call', 'remove', function (n) { removeAnchored(n); });
beh('Footnote Note Table', 'get', 'storyOffset', function (n) {
    if (!n.anchorStory)
        throw fail('Object is invalid.', ERR.invalid);
    return px(textNode('InsertionPoint', n.anchorStory, n.at, n.at));
});
