// Media and placed files: graphics, movies and sounds placed into frames or
// onto pages, their links, and the place gun.

// ------------------------------------------------------------------
// The place gun: document.place() loads it with what was not yet placed.
beh('Document', 'call', 'place', function (n, a) {
    var files = Array.isArray(a[0]) ? a[0] : [a[0]];
    var gun = nodeOf(getProp(n, 'placeGuns'));
    files.forEach(function (f) {
        var img = makeGraphic(filePath(f, 'fileName'), gun);
        insertInto(gunList(gun), img);
    });
});
function gunList(gun) {
    return gun.gunItems || (gun.gunItems = []);
}
COLLECTIONS.images = function (owner) {
    if (owner.cls === 'PlaceGun')
        return { list: function () { return gunList(owner).filter(function (g) { return g.cls === 'Image'; }); } };
    return graphicsOf(owner, 'Image');
};
beh('PlaceGun', 'call', 'abortPlaceGun', function (n) {
    gunList(n).forEach(function (g) { g.removed = true; });
    n.gunItems = [];
});
beh('PlaceGun', 'call', 'loadPlaceGun', function (n, a) {
    var files = Array.isArray(a[0]) ? a[0] : [a[0]];
    files.forEach(function (f) { insertInto(gunList(n), makeGraphic(filePath(f, 'fileName'), n)); });
});
beh('PlaceGun', 'get', 'loaded', function (n) { return gunList(n).length > 0; });

// ------------------------------------------------------------------
// Placed files.
var GRAPHIC_KIND = [
    [/\.(jpe?g|png|gif|bmp|tiff?|psd|pict?)$/i, 'Image'], [/\.(pdf|ai|indd)$/i, 'PDF'], [/\.eps$/i, 'EPS'],
    [/\.wmf$/i, 'WMF'], [/\.(mov|mp4|m4v|flv|f4v|swf|avi|mpe?g|3gp)$/i, 'Movie'], [/\.(mp3|wav|aiff?)$/i, 'Sound']
];
// InDesign picks its import filter by the file's extension; a file whose
// bytes are not what the extension says (or no image at all) is refused.
var SIGNATURES = [
    [/\.jpe?g$/i, [/^ffd8ff/]], [/\.png$/i, [/^89504e470d0a1a0a/]], [/\.tiff?$/i, [/^49492a00/, /^4d4d002a/]],
    [/\.psd$/i, [/^38425053/]], [/\.gif$/i, [/^474946383[79]61/]], [/\.bmp$/i, [/^424d/]],
    [/\.pdf$/i, [/^255044462d/]], [/\.ai$/i, [/^255044462d/, /^25215053/]], [/\.eps$/i, [/^25215053/, /^c5d0d3c6/]]
];
function checkSignature(path) {
    var head = String(__host.fileHead(path));
    for (var i = 0; i < SIGNATURES.length; ++i) {
        if (!SIGNATURES[i][0].test(path))
            continue;
        if (!SIGNATURES[i][1].some(function (re) { return re.test(head); }))
            throw fail('Cannot place this file. No filter found for requested operation. ("' + path + '")',
                       ERR.general);
        return;
    }
}
function makeGraphic(path, owner) {
    if (!__host.exists(path))
        throw fail('The file "' + path + '" does not exist or cannot be read.', ERR.general);
    checkSignature(path);
    var cls = 'Image';
    for (var i = 0; i < GRAPHIC_KIND.length; ++i)
        if (GRAPHIC_KIND[i][0].test(path)) {
            cls = GRAPHIC_KIND[i][1];
            break;
        }
    var g = mk(cls, owner);
    g.filePath = path;
    var size = cls === 'Image' ? __host.imageSize(path) : [];
    g.natural = size.length === 2 ? [size[0], size[1]] : [100, 100];
    return g;
}
function graphicsOf(owner, cls) {
    if (!isA(owner, 'PageItem'))
        return null;
    return {
        list: function () {
            return containerItems(owner).filter(function (it) { return cls ? it.cls === cls : isA(it, 'Graphic'); });
        }
    };
}
COLLECTIONS.graphics = function (owner) { return graphicsOf(owner, null); };
COLLECTIONS.pdfs = function (owner) { return graphicsOf(owner, 'PDF'); };
COLLECTIONS.epss = function (owner) { return graphicsOf(owner, 'EPS'); };
COLLECTIONS.movies = function (owner) { return graphicsOf(owner, 'Movie'); };
COLLECTIONS.sounds = function (owner) { return graphicsOf(owner, 'Sound'); };
beh('Graphic', 'get', 'itemLink', function (n) {
    if (!n.link) {
        n.link = mk('Link', n);
        n.link.props.filePath = n.filePath;
        n.link.props.name = n.filePath.slice(n.filePath.lastIndexOf('/') + 1);
    }
    return px(n.link);
});
// Embedding: the graphic keeps the file's bytes and no longer needs the
// file; a link to a file that is gone cannot be embedded.
function graphicOfLink(n) {
    return n.owner && isA(n.owner, 'Graphic') ? n.owner : null;
}
beh('Link', 'call', 'unlink', function (n) {
    var g = graphicOfLink(n);
    if (!g || g.embedded)
        return;
    var data = __host.readBase64(g.filePath);
    if (data === null || data === undefined)
        throw fail('The link "' + g.filePath + '" is missing and cannot be embedded.', ERR.general);
    g.embedded = true;
    g.embeddedData = String(data);
});
beh('Link', 'get', 'status', function (n) {
    var g = graphicOfLink(n);
    var key = g && g.embedded ? 'LINK_EMBEDDED' : g && !__host.exists(g.filePath) ? 'LINK_MISSING' : 'NORMAL';
    return enumValue('LinkStatus', key);
});
beh('PageItem', 'call', 'place', function (n, a) {
    var path = filePath(a[0], 'fileName');
    var g = makeGraphic(path, n);
    if (g.cls === 'Movie' || g.cls === 'Sound' || g.cls === 'Image' || g.cls === 'PDF' || g.cls === 'EPS' || g.cls === 'WMF') {
        // A frame that receives a graphic becomes a graphic frame.
        toGraphicFrame(n);
        n.items = containerItems(n).filter(function (it) { return !isA(it, 'Graphic'); });
        var b = itemBounds(n);
        g.props.geometricBounds = [b[0], b[1], b[0] + g.natural[1], b[1] + g.natural[0]];
        g.props.itemLayer = n.props.itemLayer;
        insertInto(n.items, g);
    }
    return [px(g)];
});
beh('Page Spread MasterSpread', 'call', 'place', function (n, a) {
    var path = filePath(a[0], 'fileName');
    var spread = n.cls === 'Page' ? n.owner : n;
    var pt = Array.isArray(a[1]) && a[1].length === 2 ? [toPoints(a[1][0], n, 'h'), toPoints(a[1][1], n, 'v')] : [0, 0];
    if (n.cls === 'Page') {
        var pb = pageX(n);
        pt = [pt[0] + (Array.isArray(a[1]) ? 0 : pb), pt[1]];
    }
    var frame = mk('Rectangle', spread);
    var d = docOf(spread);
    frame.props.itemLayer = nodeOf(a[2]) ? a[2] : activeLayerOf(d);
    if (n.cls === 'Page')
        frame.page = n;
    var g = makeGraphic(path, frame);
    frame.props.geometricBounds = [pt[1], pt[0], pt[1] + g.natural[1], pt[0] + g.natural[0]];
    frame.props.strokeWeight = 0;
    g.props.geometricBounds = frame.props.geometricBounds.slice();
    insertInto(containerItems(frame), g);
    insertInto(containerItems(spread), frame, true);
    return [px(g)];
});
