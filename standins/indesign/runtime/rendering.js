// Rendering: what JPEG export draws (see PageRenderer.cpp): each page (or
// spread) with its master's items, then its own items back to front, with
// fills (colours and gradients) and strokes as RGB, placed images and the
// text of text frames.

function clamp(x) {
    return Math.max(0, Math.min(255, Math.round(x)));
}
function rgbOf(v, tint, d, depth) {
    if ((depth || 0) > 16)
        return null;
    if (typeof v === 'string') {
        for (var i = 0; i < d.swatchList.length; ++i)
            if (d.swatchList[i].props.name === v) {
                v = d.swatchList[i];
                break;
            }
    }
    var n = nodeOf(v) || (v && v.cls ? v : null);
    if (!n || n.props.name === 'None' && n.cls === 'Swatch')
        return null;
    var rgb = [128, 128, 128];
    if (n.cls === 'Color') {
        var cv = Array.isArray(n.props.colorValue) ? n.props.colorValue : [0, 0, 0, 0];
        rgb = rgbOfValues(n.props.space ? String(n.props.space) : 'CMYK', cv);
    } else if (n.cls === 'Gradient') {
        var stops = nodeOf(getProp(n, 'gradientStops'));
        var first = stops && stops.list().length ? stops.list()[0] : null;
        var fc = first ? rgbOf(first.props.stopColor, -1, d, (depth || 0) + 1) : null;
        if (fc)
            rgb = fc;
    } else if (n.cls === 'Tint') {
        var base = rgbOf(n.props.baseColor, n.props.tintValue, d, (depth || 0) + 1);
        if (base)
            rgb = base;
    }
    if (typeof tint === 'number' && tint >= 0 && tint < 100)
        rgb = rgb.map(function (c) { return 255 - (255 - c) * tint / 100; });
    return rgb.map(function (c) { return clamp(isFinite(c) ? c : 128); });
}
// A gradient fill as the renderer draws it: linear (left to right) or
// radial, with each stop's location (0 to 100) and colour; null when the
// fill is not a gradient.
function gradientOf(v, tint, d) {
    var n = nodeOf(v);
    if (!n || n.cls !== 'Gradient')
        return null;
    var stops = nodeOf(getProp(n, 'gradientStops'));
    var list = stops ? stops.list() : [];
    var out = [];
    list.forEach(function (g) {
        var c = rgbOf(g.props.stopColor, tint, d, 1);
        var at = Number(g.props.location);
        if (c && isFinite(at))
            out.push([Math.max(0, Math.min(100, at)), c]);
    });
    if (!out.length)
        return null;
    return { radial: Number(n.props.type) === Number(enumValue('GradientType', 'RADIAL')), stops: out };
}
// A table's row as its cells' texts between bars; a table inside a cell
// stands at its anchor as its rows in brackets, "[a | b / c | d]".
function rowText(t, r, level) {
    return cellsOf(t, r).map(function (c) {
        var s = c.ownStory;
        if (!s)
            return '';
        var inner = level < 4 ? cellTables(c) : [];
        var text = '';
        var from = 0;
        inner.forEach(function (n) {
            var rows = [];
            for (var k = 0; k < rowCount(n) && k < 100; ++k)
                rows.push(rowText(n, k, level + 1));
            text += s.text.slice(from, n.at) + '[' + rows.join(' / ') + ']';
            from = n.at + 1;
        });
        return (text + s.text.slice(from)).replace(/\r/g, ' ');
    }).join(' | ');
}

// What the renderer draws of a story, and how much of it: paragraphs of a
// story, runs of a paragraph, characters of a story.
var RENDER_PARAGRAPHS = 2000, RENDER_RUNS = 400, RENDER_CHARACTERS = 200000, RENDER_CELLS = 4000;
// The characters of a story the renderer leaves out of its runs: paragraph
// ends, and the anchors and markers of what it does not draw there.
var UNDRAWN = '\r\u0004\u0016\uFEFF\uFFFC';
var UNDRAWN_ALL = new RegExp('[' + UNDRAWN + ']', 'g');

function enumKey(v) {
    return v && v.__key ? v.__key : String(v);
}
function pointsOr(v, fallback) {
    return typeof v === 'number' && isFinite(v) ? v : fallback;
}
// The family and style a run is drawn in: the applied font (a Font or its
// name, "Family\tStyle" or the family alone) and the font style, which
// names the style where it is set.
function fontOfRun(T) {
    var f = textGet(T, 'appliedFont');
    var fn = nodeOf(f);
    var family = fn ? fn.props.fontFamily : String(f || '').split('\t')[0];
    var style = fn ? fn.props.fontStyleName : String(f || '').split('\t')[1] || 'Regular';
    var own = textGet(T, 'fontStyle');
    if (typeof own === 'string' && own && own !== 'Regular')
        style = own;
    return [family || 'Minion Pro', style || 'Regular'];
}
// The runs of the paragraph [from, to) of story s: characters that share
// one formatting record, each with what the renderer draws of it.
function runsOf(s, from, to, d) {
    var runs = [];
    var i = from;
    var attrs = s.attrs;
    while (i < to && runs.length < RENDER_RUNS) {
        var a = attrs[i];
        var j = i + 1;
        while (j < to && attrs[j] === a)
            ++j;
        var T = textNode('Text', s, i, j);
        var font = fontOfRun(T);
        var caps = enumKey(textGet(T, 'capitalization'));
        var pos = enumKey(textGet(T, 'position'));
        runs.push({
            text: s.text.slice(i, j).replace(UNDRAWN_ALL, ''),
            pointSize: pointsOr(Number(textGet(T, 'pointSize')), 12),
            font: font[0],
            style: font[1],
            caps: /SMALL_CAP/.test(caps) ? 'small' : /ALL_CAPS/.test(caps) ? 'all' : '',
            position: /SUPERSCRIPT/.test(pos) ? 'super' : /SUBSCRIPT/.test(pos) ? 'sub' : '',
            underline: textGet(T, 'underline') === true,
            strike: textGet(T, 'strikeThru') === true,
            color: rgbOf(textGet(T, 'fillColor'), textGet(T, 'fillTint'), d) || [0, 0, 0]
        });
        i = j;
    }
    return runs;
}
// One paragraph as the renderer lays it out: its runs (one at least, so an
// empty paragraph keeps its height), alignment, indents and spacing.
function paragraphOf(s, sp, d) {
    var P = textNode('Text', s, sp[0], sp[0] + 1);
    var j = enumKey(textGet(P, 'justification'));
    var runs = runsOf(s, sp[0], sp[1], d);
    if (!runs.length)
        runs = runsOf(s, sp[0], Math.min(sp[0] + 1, storyLength(s)), d).map(function (r) { r.text = ''; return r; });
    return {
        runs: runs,
        align: /JUSTIFIED/.test(j) ? 'justify' : /CENTER/.test(j) ? 'center' : /RIGHT/.test(j) ? 'right' : 'left',
        left: pointsOr(textGet(P, 'leftIndent'), 0),
        right: pointsOr(textGet(P, 'rightIndent'), 0),
        first: pointsOr(textGet(P, 'firstLineIndent'), 0),
        before: pointsOr(textGet(P, 'spaceBefore'), 0),
        after: pointsOr(textGet(P, 'spaceAfter'), 0)
    };
}
// A table as a grid: its column widths and row heights where set (points),
// and each shown cell with its place, span and paragraphs; a table inside
// a cell stands in the cell's text as its rows in brackets.
function tableOf(t, d) {
    var grid = tableGrid(t);
    var cells = [];
    cellsOf(t).slice(0, RENDER_CELLS).forEach(function (c) {
        var area = areaAt(t, c.row, c.column) || { rs: 1, cs: 1 };
        var s = c.ownStory;
        var paragraphs = [];
        if (s && storyLength(s)) {
            paragraphs = paragraphSpans(s.text).slice(0, 100).map(function (sp) { return paragraphOf(s, sp, d); });
            var inner = cellTables(c);
            if (inner.length) {
                var rows = [];
                inner.forEach(function (n) {
                    for (var k = 0; k < rowCount(n) && k < 100; ++k)
                        rows.push(rowText(n, k, 1));
                });
                paragraphs.push({ runs: [{ text: '[' + rows.join(' / ') + ']', pointSize: 10, color: [0, 0, 0] }],
                                  align: 'left' });
            }
        }
        cells.push({ row: c.row, column: c.column, rows: area.rs, columns: area.cs, paragraphs: paragraphs });
    });
    return { columnWidths: grid.columnWidths, rowHeights: grid.rowHeights, cells: cells };
}
// A frame of a story as the renderer flows the story through it: the size
// of its text area, its columns, the name of the page it stands on.
function frameFlow(f, pageName) {
    var b = itemBounds(f);
    var tfp = f.kids.textFramePreferences;
    var insets = tfp ? tfp.props.insetSpacing : undefined;
    insets = Array.isArray(insets) ? insets.map(function (v) { return pointsOr(Number(v), 0); })
           : [0, 0, 0, 0].map(function () { return pointsOr(insets, 0); });
    var page = pageName !== undefined ? pageName : (pageOfItem(f) ? getProp(pageOfItem(f), 'name') : '');
    return {
        width: Math.max(0, b[3] - b[1] - insets[1] - insets[3]),
        height: Math.max(0, b[2] - b[0] - insets[0] - insets[2]),
        columns: tfp ? Math.max(1, Math.min(40, Number(tfp.props.textColumnCount) || 1)) : 1,
        gutter: tfp ? pointsOr(tfp.props.textColumnGutter, 12) : 12,
        page: String(page)
    };
}
// The paragraphs of a story the renderer draws ([from, to) of each), and
// the tables anchored in it.
function flowSpans(st) {
    var text = st.text.length > RENDER_CHARACTERS ? st.text.slice(0, RENDER_CHARACTERS) : st.text;
    return paragraphSpans(text).slice(0, RENDER_PARAGRAPHS);
}
function flowTables(st) {
    return (st.tableList || []).filter(function (t) { return !t.removed && t.anchorStory === st; });
}
// The blocks of paragraphs from to to of spans: each paragraph followed
// by the tables anchored in it; a paragraph that holds nothing but a
// table's anchor is the table alone. sources, when given, gets what each
// block stands for: {span: index in spans, table, alone: its paragraph is
// not drawn, first: the paragraph's first table}.
function flowBlocks(st, d, spans, tables, from, to, sources) {
    var blocks = [];
    for (var i = from; i < to; ++i) {
        var sp = spans[i];
        var own = tables.filter(function (t) { return t.at >= sp[0] && t.at < sp[1]; });
        var alone = own.length && !st.text.slice(sp[0], sp[1]).replace(/[\u0016\r]/g, '').length;
        if (!alone) {
            blocks.push(paragraphOf(st, sp, d));
            if (sources)
                sources.push({ span: i });
        }
        own.forEach(function (t, k) {
            blocks.push({ table: tableOf(t, d) });
            if (sources)
                sources.push({ span: i, table: t, alone: !!alone, first: k === 0 });
        });
    }
    return blocks;
}
// A story as the renderer flows it through its frames: its frames in
// thread order and its blocks.
function storyFlow(st, d, pageName) {
    var spans = flowSpans(st);
    return {
        frames: st.frames.map(function (f) { return frameFlow(f, pageName); }),
        blocks: flowBlocks(st, d, spans, flowTables(st), 0, spans.length)
    };
}
// The stories of the export being made, by the key their frames name.
var renderedStories = null;
function storyKey(st, pageName) {
    var key = 's' + st.id + (pageName !== undefined ? '@' + pageName : '');
    if (renderedStories && !renderedStories[key])
        renderedStories[key] = storyFlow(st, docOf(st), pageName);
    return key;
}
// The outline of a frame converted to a polygon or a triangle, or a
// rectangle with other corners, as the renderer draws it.
function shapeOf(it, o) {
    var shape = it.shape || '';
    if (it.cls === 'Polygon' || shape === 'CONVERT_TO_POLYGON' || shape === 'CONVERT_TO_TRIANGLE') {
        var pp = nodeOf(getProp(app, 'polygonPreferences'));
        var sides = shape === 'CONVERT_TO_TRIANGLE' ? 3 : it.shapeSides || (pp && pp.props.numberOfSides) || 6;
        var inset = shape === 'CONVERT_TO_TRIANGLE' ? 0 : pointsOr(it.shapeInset, pp ? pointsOr(pp.props.insetPercentage, 0) : 0);
        o.kind = 'polygon';
        o.sides = Math.max(3, Math.min(100, Math.round(sides)));
        o.starInset = Math.max(0, Math.min(100, inset));
    } else if (/ROUNDED|BEVELED|INSET|FANCY/.test(shape)) {
        o.corners = /INVERSE/.test(shape) ? 'inverse' : /ROUNDED/.test(shape) ? 'rounded'
                  : /BEVELED/.test(shape) ? 'beveled' : /INSET/.test(shape) ? 'inset' : 'fancy';
        o.cornerRadius = pointsOr(it.cornerRadius, 12);
    }
}
// pageName: for a master's item, the name of the page it is drawn on (its
// auto page numbers show that page's).
function renderItem(it, x0, d, out, depth, pageName) {
    if (depth > 32 || it.props.visible === false)
        return;
    var layer = nodeOf(it.props.itemLayer);
    if (layer && layer.props.visible === false)
        return;
    var b = Array.isArray(it.props.geometricBounds) ? it.props.geometricBounds : [0, 0, 0, 0];
    if (it.cls === 'Group') {
        (it.items || []).slice().reverse().forEach(function (c) { renderItem(c, x0, d, out, depth + 1, pageName); });
        return;
    }
    if (isA(it, 'Graphic'))
        return;
    var kind = it.cls === 'Oval' || it.shape === 'CONVERT_TO_OVAL' ? 'oval'
             : it.cls === 'GraphicLine' ? 'line' : it.cls === 'Polygon' ? 'polygon' : 'rect';
    var P = px(it);
    var o = {
        kind: kind,
        bounds: [b[0], b[1] - x0, b[2], b[3] - x0],
        fill: rgbOf(P.fillColor, P.fillTint, d),
        gradient: gradientOf(P.fillColor, P.fillTint, d),
        stroke: rgbOf(P.strokeColor, P.strokeTint, d),
        strokeWeight: P.strokeWeight,
        rotation: typeof it.props.rotationAngle === 'number' ? it.props.rotationAngle : 0,
        images: []
    };
    var placeholders = [];
    (it.items || []).forEach(function (g) {
        if (!isA(g, 'Graphic') || !g.filePath)
            return;
        var gb = Array.isArray(g.props.geometricBounds) ? g.props.geometricBounds : b;
        if (g.cls === 'Image') {
            var pic = { path: g.filePath, bounds: [gb[0], gb[1] - x0, gb[2], gb[3] - x0] };
            if (g.embedded)
                pic.data = g.embeddedData;
            o.images.push(pic);
        }
        else // a PDF, EPS, movie or sound: a grey box where it sits
            placeholders.push({ kind: 'rect', bounds: [gb[0], gb[1] - x0, gb[2], gb[3] - x0], fill: [225, 225, 225],
                                stroke: [150, 150, 150], strokeWeight: 1, rotation: o.rotation, images: [] });
    });
    shapeOf(it, o);
    if (it.cls === 'TextFrame' && it.story && storyLength(it.story)) {
        // Its share of the story: the renderer flows the story through
        // its frames in order and draws this one's part in its text area.
        var tfp = it.kids.textFramePreferences;
        var insets = tfp ? tfp.props.insetSpacing : undefined;
        o.insets = Array.isArray(insets) ? insets.map(function (v) { return pointsOr(Number(v), 0); })
                 : [0, 0, 0, 0].map(function () { return pointsOr(insets, 0); });
        o.story = storyKey(it.story, pageName);
        o.frame = it.story.frames.indexOf(it);
    }
    out.push(o);
    placeholders.forEach(function (ph) { out.push(ph); });
    (it.items || []).slice().reverse().forEach(function (c) {
        if (!isA(c, 'Graphic'))
            renderItem(c, x0, d, out, depth + 1, pageName);
    });
}
// InDesign's JPEG export: one image a page, or a spread when the
// application's JPEG preferences ask for spreads. The stories whose frames
// are drawn go beside the pages, so that each flows through all its frames.
function renderModel(d) {
    var jpeg = nodeOf(getProp(app, 'jpegExportPreferences'));
    renderedStories = {};
    try {
        var out = jpeg && getProp(jpeg, 'exportingSpread') === true ? renderSpreads(d) : renderPages(d);
        out.stories = renderedStories;
        return out;
    } finally {
        renderedStories = null;
    }
}
// Whether item it of a spread is drawn on page p: the page it belongs to,
// or any other page of the spread it reaches into.
function onPage(it, p) {
    if (pageOfItem(it) === p)
        return true;
    var b = itemBounds(it);
    var x = pageX(p), size = pageSize(p);
    var left = Math.min(b[1], b[3]), right = Math.max(b[1], b[3]);
    var top = Math.min(b[0], b[2]), bottom = Math.max(b[0], b[2]);
    return right > x && left < x + size[0] && bottom > 0 && top < size[1] && right > left;
}
function masterItemsFor(p, offset, items) {
    var m = nodeOf(getProp(p, 'appliedMaster'));
    if (m && m.cls === 'MasterSpread' && m.pageList.length) {
        // Facing pages: a left-hand page takes the master's first page,
        // a right-hand page its last.
        var side = String(getProp(p, 'side'));
        var mp = side === 'LEFT_HAND' ? m.pageList[0]
               : side === 'RIGHT_HAND' ? m.pageList[m.pageList.length - 1]
               : m.pageList[p.owner.pageList.indexOf(p) % m.pageList.length];
        var mx = pageX(mp);
        var name = String(getProp(p, 'name'));
        backToFront(m.items, d0(p)).forEach(function (it) {
            if (onPage(it, mp))
                renderItem(it, mx - offset, d0(p), items, 0, name);
        });
    }
}
function d0(p) {
    return docOf(p);
}
function renderSpreads(d) {
    return {
        pages: d.spreadList.map(function (s) {
            var w = 0, h = 0;
            var items = [];
            s.pageList.forEach(function (p) {
                var size = pageSize(p);
                masterItemsFor(p, pageX(p), items);
                w += size[0];
                h = Math.max(h, size[1]);
            });
            backToFront(s.items, d).forEach(function (it) { renderItem(it, 0, d, items, 0); });
            return { width: w || 612, height: h || 792, items: items };
        })
    };
}
// Back to front: the lowest layer first, and within a layer the item
// added first (a container lists its front-most item first).
function backToFront(items, d) {
    var layerIndex = function (it) {
        var l = nodeOf(it.props.itemLayer);
        var i = l ? d.layerList.indexOf(l) : -1;
        return i < 0 ? d.layerList.length : i;
    };
    return items.map(function (it, k) { return { it: it, k: k, l: layerIndex(it) }; })
        .sort(function (a, b) { return b.l - a.l || b.k - a.k; })
        .map(function (e) { return e.it; });
}
function renderPages(d) {
    var pages = docPages(d).map(function (p) {
        var size = pageSize(p);
        var items = [];
        masterItemsFor(p, 0, items);
        var x0 = pageX(p);
        backToFront(p.owner.items, d).forEach(function (it) {
            if (onPage(it, p))
                renderItem(it, x0, d, items, 0);
        });
        return { width: size[0], height: size[1], items: items };
    });
    return { pages: pages };
}
