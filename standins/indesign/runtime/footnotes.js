// Footnotes and notes (and table cells): objects that hold text of their
// own, read and written through the same text collections as a story.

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
    replaceText(s, 0, s.text.length, normaliseText(v));
});
