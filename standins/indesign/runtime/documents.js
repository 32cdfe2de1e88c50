// The application and its documents: a new session (its fonts and languages
// are in fonts.js, its motion presets here); documents made, activated and
// closed; the selection.

var app = null;
var untitled = 0;

function reset() {
    nextId = 1;
    untitled = 0;
    app = mk('Application', null);
    app.docList = [];
    app.selectionList = [];
    installFonts(app);
    // Some of the motion presets InDesign ships with.
    app.presetList = [];
    ['Appear', 'Blur', 'Bounce', 'Dance', 'Fade In', 'Fade Out', 'Fly-in from Bottom', 'Fly-in from Left',
     'Fly-in from Right', 'Fly-in from Top', 'Fly-out to Bottom', 'Fly-out to Left', 'Fly-out to Right',
     'Fly-out to Top', 'Grow', 'Grow Large', 'Grow Small', 'Move Left', 'Move Right', 'Pulse', 'Shrink',
     'Spin', 'Zoom In 2D', 'Zoom Out 2D'].forEach(function (name) {
        var m = mk('MotionPreset', app);
        m.props.name = name;
        insertInto(app.presetList, m);
    });
    global.app = px(app);
}

function activeDoc() {
    return app.docList.length ? app.docList[0] : null;
}

// A document node with its lists, empty.
function documentNode() {
    var doc = mk('Document', app);
    doc.spreadList = [];
    doc.masterList = [];
    doc.layerList = [];
    doc.swatchList = [];
    doc.paraStyleList = [];
    doc.charStyleList = [];
    doc.storyList = [];
    return doc;
}

// A new document as InDesign makes it: one layer, the built-in swatches and
// styles, the A-Master of two pages and one page.
function makeDocument(name) {
    var doc = documentNode();
    doc.props.__name = name || ('Untitled-' + (++untitled));
    doc.modified = false;
    var layer = mk('Layer', doc);
    layer.props.name = 'Layer 1';
    insertInto(doc.layerList, layer);
    swatch(doc, 'Swatch', 'None', null, null, { builtIn: true });
    swatch(doc, 'Color', 'Registration', enumValue('ColorSpace', 'CMYK'), [100, 100, 100, 100], { builtIn: true });
    swatch(doc, 'Color', 'Paper', enumValue('ColorSpace', 'CMYK'), [0, 0, 0, 0], { builtIn: true });
    swatch(doc, 'Color', 'Black', enumValue('ColorSpace', 'CMYK'), [0, 0, 0, 100], { builtIn: true });
    [[100, 0, 0, 0], [0, 100, 0, 0], [0, 0, 100, 0], [15, 100, 100, 0], [75, 5, 100, 0], [100, 90, 10, 0]]
        .forEach(function (v) {
            swatch(doc, 'Color', 'C=' + v[0] + ' M=' + v[1] + ' Y=' + v[2] + ' K=' + v[3],
                   enumValue('ColorSpace', 'CMYK'), v);
        });
    var noPara = style(doc, doc.paraStyleList, 'ParagraphStyle', '[No Paragraph Style]', null);
    style(doc, doc.paraStyleList, 'ParagraphStyle', '[Basic Paragraph]', noPara);
    style(doc, doc.charStyleList, 'CharacterStyle', '[None]', null);
    var master = newSpread(doc, true, 2);
    master.props.namePrefix = 'A';
    master.props.baseName = 'Master';
    newSpread(doc, false, 1);
    return doc;
}

function addDocument(doc) {
    app.docList.unshift(doc);
    doc.list = app.docList;
    return doc;
}

function documentNames() {
    return app.docList.map(function (d) { return d.props.__name; });
}

// A document (and the application) measures in InDesign's default units.
Object.keys(DEFAULT_UNITS).forEach(function (prop) {
    dflt('ViewPreference', prop, function () { return enumValue('MeasurementUnits', DEFAULT_UNITS[prop]); });
});
// Frame edges are shown until a script hides them.
dflt('ViewPreference', 'showFrameEdges', true);

// ------------------------------------------------------------------
// The application.
dflt('Application', 'name', 'Adobe InDesign');
dflt('Application', 'version', '8.0.0.370');
COLLECTIONS.documents = function (owner) {
    if (owner.cls !== 'Application')
        return null;
    return {
        list: listOf(owner.docList),
        add: function (args) {
            var d = addDocument(makeDocument());
            var props = lastPlainObject(args);
            if (props)
                applyProperties(d, props);
            return px(d);
        }
    };
};
COLLECTIONS.motionPresets = function (owner) {
    return owner.cls === 'Application' ? { list: listOf(owner.presetList) } : null;
};
function requireDoc() {
    var d = activeDoc();
    if (!d)
        throw fail('No documents are open.', ERR.state);
    return d;
}
beh('Application', 'get', 'activeDocument', function () { return px(requireDoc()); });
beh('Application', 'set', 'activeDocument', function (n, v) {
    var d = nodeOf(v);
    if (!d || d.cls !== 'Document' || n.docList.indexOf(d) < 0)
        throw fail("Invalid value for set property 'activeDocument'.", ERR.value);
    moveInList(n.docList, d, enumValue('LocationOptions', 'AT_BEGINNING'));
});
beh('Application', 'get', 'activeWindow', function () {
    var d = requireDoc();
    // A hidden InDesign (System Events set its process invisible, as the
    // repair does while it runs) shows no window.
    if (__host.hidden())
        throw fail('No window is open: InDesign is hidden.', ERR.invalid);
    if (!d.window)
        d.window = mk('LayoutWindow', d);
    return px(d.window);
});
beh('Application', 'get', 'selection', function (n) { return n.selectionList.map(px); });
beh('Application', 'set', 'selection', function (n, v) {
    n.selectionList = (Array.isArray(v) ? v : isNothing(v) ? [] : [v]).map(nodeOf).filter(Boolean);
});
beh('*', 'call', 'select', function (n, a) {
    var mode = a[0] instanceof Enumerator ? a[0].__key : 'REPLACE_WITH';
    if (mode === 'ADD_TO')
        app.selectionList.push(n);
    else
        app.selectionList = [n];
});
beh('Application', 'call', 'open', function (n, a) {
    var path = filePath(a[0], 'from');
    return px(openDocument(path));
});

// ------------------------------------------------------------------
// Documents.
beh('Document', 'get', 'name', function (n) { return n.props.__name; });
beh('Document', 'get', 'fullName', function (n) {
    if (!n.path)
        throw fail('The document "' + n.props.__name + '" has not been saved yet.', ERR.state);
    return new VkFile(n.path);
});
beh('Document', 'get', 'filePath', function (n) {
    if (!n.path)
        throw fail('The document "' + n.props.__name + '" has not been saved yet.', ERR.state);
    return new VkFile(n.path.slice(0, n.path.lastIndexOf('/')) || '/');
});
beh('Document', 'get', 'saved', function (n) { return !!n.path; });
beh('Document', 'get', 'modified', function (n) { return !!n.modified; });
beh('Document', 'get', 'activeLayer', function (n) {
    var l = nodeOf(n.props.activeLayer);
    return px(l && !l.removed ? l : n.layerList[0]);
});
beh('Document', 'call', 'close', function (n, a) {
    var saving = a[0];
    if (saving instanceof Enumerator && saving.__key === 'YES')
        px(n).save(a[1]);
    app.selectionList = app.selectionList.filter(function (s) { return docOf(s) !== n; });
    removeNode(n);
});
