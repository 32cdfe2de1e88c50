// Links: hyperlinks, their sources and destinations, cross-references and
// their formats, bookmarks.

// A new document's cross-reference formats.
COLLECTIONS.crossReferenceFormats = function (owner) {
    if (owner.cls !== 'Document')
        return null;
    if (!owner.xrefFormats) {
        owner.xrefFormats = [];
        ['Full Paragraph & Page Number', 'Full Paragraph', 'Paragraph Text & Page Number', 'Paragraph Text',
         'Paragraph Number & Page Number', 'Paragraph Number', 'Text Anchor Name & Page Number',
         'Text Anchor Name', 'Page Number'].forEach(function (name) {
            var f = mk('CrossReferenceFormat', owner);
            f.props.name = name;
            insertInto(owner.xrefFormats, f);
        });
    }
    return {
        list: listOf(owner.xrefFormats),
        add: function (args) {
            return genericAdd({ cls: 'CrossReferenceFormats', elem: 'CrossReferenceFormat', owner: owner }, args,
                                function (f) { insertInto(owner.xrefFormats, f); });
        }
    };
};

// ------------------------------------------------------------------
// Names: unique among a document's hyperlinks, among its hyperlink sources
// of a kind, its destinations of a kind and its bookmarks; what add() makes
// without a name gets the next free one.
var LINK_KINDS = {
    Hyperlink: 'Hyperlink', HyperlinkTextSource: 'Hyperlink Source', CrossReferenceSource: 'Cross-Reference Source',
    HyperlinkPageItemSource: 'Hyperlink Source', HyperlinkURLDestination: 'URL Destination',
    HyperlinkTextDestination: 'Text Anchor', HyperlinkPageDestination: 'Page Destination',
    HyperlinkExternalPageDestination: 'External Page Destination', Bookmark: 'Bookmark'
};
Object.keys(LINK_KINDS).forEach(function (cls) {
    beh(cls, 'set', 'name', function (n, v) {
        requireUnique(n.list || [], n, v, LINK_KINDS[cls].toLowerCase());
        n.props.name = v;
    });
    beh(cls + 's', 'call', 'add', function (c, args) {
        var check = ADD_CHECKS[cls];
        if (check)
            check(c, args);
        var made = nodeOf(c.addTo(args));
        if (!made.props.name) {
            var k = 1;
            while (made.list.some(function (x) { return x !== made && x.props.name === LINK_KINDS[cls] + ' ' + k; }))
                ++k;
            made.props.name = LINK_KINDS[cls] + ' ' + k;
        }
        return px(made);
    });
});

// What InDesign refuses to make twice: a hyperlink from a source another
// hyperlink uses, a page item source of an item that is one already, a
// text source (or cross-reference source) over text another one covers.
function liveMembers(c) {
    return c.list().filter(function (x) { return !x.removed; });
}
function textSourcesOf(d) {
    var out = [];
    ['hyperlinkTextSources', 'crossReferenceSources'].forEach(function (key) {
        out = out.concat(liveMembers(nodeOf(getProp(d, key))));
    });
    return out;
}
function refuseOverlap(c, args) {
    var t = nodeOf(args[0]);
    if (!t || !t.isText)
        return;
    textSourcesOf(docOf(c)).forEach(function (src) {
        var o = nodeOf(src.props.sourceText);
        if (!o || o.story !== t.story)
            return;
        // ranges meet; an empty one (an insertion point) meets what holds it
        var touch = o.start === o.end || t.start === t.end ? 1 : 0;
        if (Math.max(o.start, t.start) < Math.min(o.end, t.end) + touch)
            throw fail('The text is already a hyperlink source ("' + src.props.name + '").', ERR.state);
    });
}
var ADD_CHECKS = {
    Hyperlink: function (c, args) {
        var source = nodeOf(args[0]);
        if (source && liveMembers(c).some(function (h) { return nodeOf(h.props.source) === source; }))
            throw fail('The hyperlink source "' + source.props.name + '" is already used by another hyperlink.',
                       ERR.state);
    },
    HyperlinkPageItemSource: function (c, args) {
        var item = nodeOf(args[0]);
        if (item && liveMembers(c).some(function (s) { return nodeOf(s.props.sourcePageItem) === item; }))
            throw fail('The page item is already a hyperlink source.', ERR.state);
    },
    HyperlinkTextSource: refuseOverlap,
    CrossReferenceSource: refuseOverlap
};
