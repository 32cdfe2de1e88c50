// Tables of contents: a document's TOC styles ("[Default]" built in), their
// entries (each collects the paragraphs of one paragraph style of the
// document), and createTOC, which builds the TOC story from those paragraphs
// and places it at the point given.

function tocStyleList(d) {
    if (!d.tocStyleList) {
        d.tocStyleList = [];
        var s = mk('TOCStyle', d);
        s.props.name = '[Default]';
        s.builtIn = true;
        insertInto(d.tocStyleList, s);
    }
    return d.tocStyleList;
}
COLLECTIONS.tocStyles = function (owner) {
    if (owner.cls !== 'Document')
        return null;
    return {
        list: function () { return tocStyleList(owner); },
        add: function (args) {
            var list = tocStyleList(owner);
            return genericAdd({ cls: 'TOCStyles', elem: 'TOCStyle', owner: owner }, args, function (s) {
                var k = 1;
                while (list.some(function (x) { return x.props.name === 'TOC Style ' + k; }))
                    ++k;
                s.props.name = 'TOC Style ' + k;
                insertInto(list, s);
            });
        }
    };
};
namedInDocument('TOCStyle', tocStyleList);
beh('TOCStyle', 'set', 'name', function (n, v) {
    if (n.builtIn)
        throw fail('Cannot rename the TOC style "' + n.props.name + '".', ERR.state);
    requireUnique(tocStyleList(docOf(n)), n, String(v), 'TOC style');
    n.props.name = String(v);
});

// An entry names the paragraph style it collects when it is added: InDesign
// adds no entry without one, nor one for a style the document lacks.
function paragraphStyleNamed(d, name) {
    for (var i = 0; i < d.paraStyleList.length; ++i)
        if (d.paraStyleList[i].props.name === name)
            return d.paraStyleList[i];
    return null;
}
COLLECTIONS.tocStyleEntries = function (owner) {
    if (owner.cls !== 'TOCStyle')
        return null;
    if (!owner.entryList)
        owner.entryList = [];
    return {
        list: function () { return owner.entryList; },
        add: function (args) {
            var name = args[0];
            if (typeof name !== 'string')
                throw fail("Invalid value for parameter 'styleName' of method 'add'. Expected String.", ERR.value);
            if (!paragraphStyleNamed(docOf(owner), name))
                throw fail('The paragraph style "' + name + '" does not exist.', ERR.value);
            if (owner.entryList.some(function (e) { return e.props.name === name; }))
                throw fail('The TOC style already has an entry for "' + name + '".', ERR.name);
            return genericAdd({ cls: 'TOCStyleEntries', elem: 'TOCStyleEntry', owner: owner }, args.slice(1),
                              function (e) {
                                  e.props.name = name;
                                  insertInto(owner.entryList, e);
                              });
        }
    };
};

// The paragraphs of the document's stories, each with the name of its
// paragraph style.
function documentParagraphs(d) {
    var out = [];
    d.storyList.forEach(function (s) {
        if (s.removed || s.isToc)
            return;
        var start = 0, attrs = s.attrs;
        s.text.split('\r').forEach(function (text) {
            var a = attrs[start] || {};
            var ps = nodeOf(a.appliedParagraphStyle) || d.paraStyleList[1];
            out.push({ text: text, style: ps ? ps.props.name : '' });
            start += text.length + 1;
        });
    });
    return out;
}
beh('Document', 'call', 'createTOC', function (d, a) {
    var style = nodeOf(a[0]);
    if (!style || style.cls !== 'TOCStyle' || docOf(style) !== d)
        throw fail("Invalid value for parameter 'using' of method 'createTOC'. Expected TOCStyle.", ERR.value);
    var point = a[3];
    if (point !== undefined) {
        if (!Array.isArray(point) || point.length !== 2 ||
            !point.every(function (v) { return typeof v === 'number' && isFinite(v); }))
            throw fail("Invalid value for parameter 'placePoint' of method 'createTOC'. Expected Array of 2 Units.",
                       ERR.value);
    }
    var entries = (style.entryList || []).map(function (e) { return e.props.name; });
    var lines = [];
    if (style.props.title)
        lines.push(String(style.props.title));
    documentParagraphs(d).forEach(function (p) {
        if (p.text.length && entries.indexOf(p.style) >= 0)
            lines.push(p.text);
    });
    var x = point ? point[0] : 0, y = point ? point[1] : 0;
    var frame = px(d).spreads.item(0).textFrames.add({ geometricBounds: [y, x, y + 144, x + 144] });
    frame.contents = lines.join('\r');
    var story = nodeOf(frame).story;
    story.isToc = true;
    return [px(story)];
});
