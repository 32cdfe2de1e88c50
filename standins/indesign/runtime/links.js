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

// A link list's members by name, kept beside the list (made by one look at
// it, then told of every member inserted and every name set), so that a
// document of thousands of bookmarks or hyperlinks checks and finds a name
// in constant time, not in a walk of all the others. An entry is believed
// only while its member is still in the list, not removed, and still has
// that name: one removed, moved or renamed since drops out when met.
function nameIndex(list) {
    if (!list.byName) {
        list.byName = Object.create(null);
        list.onInsert = function (x) { indexName(list, x); };
        list.forEach(function (x) { indexName(list, x); });
    }
    return list.byName;
}
function indexName(list, x) {
    var name = x.props.name;
    if (name === undefined || name === null || !list.byName)
        return;
    var key = String(name);
    var entries = list.byName[key] || (list.byName[key] = []);
    if (entries.indexOf(x) < 0)
        entries.push(x);
}
// The live members of list named `name`, in the list's order.
function membersNamed(list, name) {
    var index = nameIndex(list);
    var key = String(name);
    var entries = index[key];
    if (!entries)
        return [];
    var live = entries.filter(function (x) { return x.list === list && !x.removed && nameOf(x) === name; });
    if (live.length)
        index[key] = live;
    else
        delete index[key];
    if (live.length > 1)
        live.sort(function (a, b) { return list.indexOf(a) - list.indexOf(b); });
    return live;
}
// The lowest free number of the names "<base> <k>" in list, from 1.
function nextFreeName(list, base) {
    var k = 1;
    while (membersNamed(list, base + ' ' + k).length)
        ++k;
    return base + ' ' + k;
}

Object.keys(LINK_KINDS).forEach(function (cls) {
    beh(cls, 'set', 'name', function (n, v) {
        var list = n.list || [];
        if (membersNamed(list, v).some(function (x) { return x !== n; }))
            throw fail('The name "' + v + '" is already in use by another ' + LINK_KINDS[cls].toLowerCase() + '.',
                       ERR.name);
        n.props.name = v;
        indexName(list, n);
    });
    beh(cls + 's', 'call', 'add', function (c, args) {
        var check = ADD_CHECKS[cls];
        if (check)
            check(c, args);
        var made = nodeOf(c.addTo(args));
        if (!made.props.name) {
            made.props.name = nextFreeName(made.list, LINK_KINDS[cls]);
            indexName(made.list, made);
        }
        return px(made);
    });
});

// itemByName on a list that keeps its names is looked up in the index. A
// collection that finds its members by name itself (what is anchored in a
// text: a story's tables, notes, frames) is not asked for its list: that
// list is gathered from the story at each asking, and a script that finds
// each of a story's thousands of tables by name would gather it each time.
var itemByNameInList = COLLECTION_METHODS.itemByName;
COLLECTION_METHODS.itemByName = function (c, a) {
    if (typeof a[0] !== 'string' || c.fastAt || c.byName)
        return itemByNameInList(c, a);
    var list = c.list();
    if (!list || !list.byName)
        return itemByNameInList(c, a);
    var found = membersNamed(list, a[0]);
    return found.length ? px(found[0]) : invalidRef(c.elem, a[0]);
};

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
