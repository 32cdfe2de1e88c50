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
function renderItem(it, x0, d, out, depth) {
    if (depth > 32 || it.props.visible === false)
        return;
    var layer = nodeOf(it.props.itemLayer);
    if (layer && layer.props.visible === false)
        return;
    var b = Array.isArray(it.props.geometricBounds) ? it.props.geometricBounds : [0, 0, 0, 0];
    if (it.cls === 'Group') {
        (it.items || []).slice().reverse().forEach(function (c) { renderItem(c, x0, d, out, depth + 1); });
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
    if (it.cls === 'TextFrame' && it.story && it.story.frames[0] === it && it.story.text.length) {
        // each paragraph as its first character is formatted
        var st = it.story;
        o.paragraphs = paragraphSpans(st.text).slice(0, 2000).map(function (sp) {
            var T = px(textNode('Text', st, sp[0], sp[0] + 1));
            var j = String(T.justification);
            return {
                text: st.text.slice(sp[0], sp[1]).replace(/\r$/, '').replace(/\u0016/g, ''), // a table's anchor (its rows follow)
                pointSize: Number(T.pointSize) || 12,
                color: rgbOf(T.fillColor, T.fillTint, d) || [0, 0, 0],
                align: /CENTER/.test(j) ? 'center' : /RIGHT/.test(j) ? 'right' : 'left'
            };
        });
        // a table as its rows, one line a row, its cells between bars
        var tables = (st.tableList || []).filter(function (t) { return !t.removed && t.anchorStory === st; });
        if (tables.length) {
            var spans = paragraphSpans(st.text).slice(0, 2000);
            var drawn = [];
            spans.forEach(function (sp, k) {
                drawn.push(o.paragraphs[k]);
                tables.filter(function (t) { return t.at >= sp[0] && t.at < sp[1]; }).forEach(function (t) {
                    for (var r = 0; r < rowCount(t) && drawn.length < 4000; ++r)
                        drawn.push({ text: '| ' + rowText(t, r, 0) + ' |', pointSize: 10, color: [0, 0, 0],
                                     align: 'left' });
                });
            });
            o.paragraphs = drawn;
        }
        var tfp = it.kids.textFramePreferences;
        var insets = tfp ? tfp.props.insetSpacing : undefined;
        o.inset = Array.isArray(insets) ? Number(insets[0]) || 0 : typeof insets === 'number' ? insets : 0;
    }
    out.push(o);
    placeholders.forEach(function (ph) { out.push(ph); });
    (it.items || []).slice().reverse().forEach(function (c) {
        if (!isA(c, 'Graphic'))
            renderItem(c, x0, d, out, depth + 1);
    });
}
// InDesign's JPEG export: one image a page, or a spread when the
// application's JPEG preferences ask for spreads.
function renderModel(d) {
    var jpeg = nodeOf(getProp(app, 'jpegExportPreferences'));
    if (jpeg && getProp(jpeg, 'exportingSpread') === true)
        return renderSpreads(d);
    return renderPages(d);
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
        backToFront(m.items, d0(p)).forEach(function (it) {
            if (pageOfItem(it) === mp)
                renderItem(it, mx - offset, d0(p), items, 0);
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
            if (pageOfItem(it) === p)
                renderItem(it, x0, d, items, 0);
        });
        return { width: size[0], height: size[1], items: items };
    });
    return { pages: pages };
}
