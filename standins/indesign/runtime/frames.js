// Frames and other page items: rectangles, ovals, polygons, lines, text
// frames and groups on spreads, pages and layers; bounds, moving, fitting,
// shape conversion; text frames and their threads; fill and stroke.

var KINDS = {
    textFrames: ['TextFrame'], rectangles: ['Rectangle'], ovals: ['Oval'], polygons: ['Polygon'],
    graphicLines: ['GraphicLine'], groups: ['Group'], pageItems: null,
    splineItems: ['Rectangle', 'Oval', 'Polygon', 'GraphicLine']
};
var SPREADS = { Spread: 1, MasterSpread: 1 };

// The page of a spread on which an item lies: the one it was added to,
// else the one under its centre.
function pageOfItem(it) {
    if (it.page && !it.page.removed)
        return it.page;
    var s = it.owner;
    while (s && !SPREADS[s.cls])
        s = s.owner;
    if (!s || !s.pageList.length)
        return null;
    var b = itemBounds(it);
    var cx = (b[1] + b[3]) / 2;
    var best = s.pageList[0];
    for (var i = 0; i < s.pageList.length; ++i) {
        var x = pageX(s.pageList[i]);
        if (cx >= x)
            best = s.pageList[i];
    }
    return best;
}
function itemBounds(it) {
    var b = it.props.geometricBounds;
    return Array.isArray(b) && b.length === 4 ? b : [0, 0, 0, 0];
}
function containerItems(c) {
    return c.items || (c.items = []);
}
function matches(kind, it) {
    return !kind || kind.indexOf(it.cls) >= 0;
}
function activeLayerOf(d) {
    var l = nodeOf(d.props.activeLayer);
    return px(l && !l.removed ? l : d.layerList[0]);
}
function addItem(container, c, args, kind, page, layer) {
    var cls = kind ? kind[0] : 'Rectangle';
    return genericAdd({ cls: c.cls, elem: cls, owner: container }, args, function (n) {
        var d = docOf(container);
        if (!n.props.itemLayer && d)
            n.props.itemLayer = layer || activeLayerOf(d);
        // Nothing can be added to a locked layer.
        var l = nodeOf(n.props.itemLayer);
        if (l && l.props.locked)
            throw fail('Cannot add a page item: the layer "' + l.props.name + '" is locked.', ERR.state);
        if (page)
            n.page = page;
        insertInto(containerItems(container), n, true);
        if (cls === 'TextFrame')
            newStory(n);
    }, cls);
}
function pageItemCollection(key) {
    var kind = KINDS[key];
    return function (owner, c) {
        if (SPREADS[owner.cls] || isA(owner, 'PageItem') || owner.cls === 'PlaceGun') {
            return {
                list: function () { return containerItems(owner).filter(function (it) { return matches(kind, it); }); },
                add: function (args) { return addItem(owner, c, args, kind); }
            };
        }
        if (owner.cls === 'Page') {
            return {
                list: function () {
                    return containerItems(owner.owner).filter(function (it) {
                        return matches(kind, it) && pageOfItem(it) === owner;
                    });
                },
                add: function (args) { return addItem(owner.owner, c, args, kind, owner); }
            };
        }
        if (owner.cls === 'Document') {
            // Gathered from every spread once, and again only after the
            // model changed: a script that walks a document's frames by index
            // asks for the list at every step.
            var gathered = null;
            return {
                list: function () {
                    if (gathered && gathered.edits === MODEL_EDITS)
                        return gathered.list;
                    var out = [];
                    owner.spreadList.forEach(function (s) {
                        containerItems(s).forEach(function (it) { if (matches(kind, it)) out.push(it); });
                    });
                    gathered = { edits: MODEL_EDITS, list: out };
                    return out;
                },
                add: function (args) { return addItem(owner.spreadList[0], c, args, kind, owner.spreadList[0].pageList[0]); }
            };
        }
        if (owner.cls === 'Layer') {
            var d = docOf(owner);
            return {
                list: function () {
                    var out = [];
                    d.spreadList.concat(d.masterList).forEach(function (s) {
                        containerItems(s).forEach(function (it) {
                            if (matches(kind, it) && nodeOf(it.props.itemLayer) === owner)
                                out.push(it);
                        });
                    });
                    return out;
                },
                add: function (args) { return addItem(d.spreadList[0], c, args, kind, d.spreadList[0].pageList[0], px(owner)); }
            };
        }
        return null;
    };
}
Object.keys(KINDS).forEach(function (k) { COLLECTIONS[k] = pageItemCollection(k); });
// Frames anchored in text: insertionPoints[0].textFrames.add() anchors the
// new frame at that insertion point; a story's page items are its anchored
// ones, and so are a table cell's (those anchored in its text).
Object.keys(KINDS).forEach(function (k) {
    var kind = KINDS[k];
    var inText = function (s, from, to) {
        var items = function () { return containerItems(s).filter(function (it) { return matches(kind, it); }); };
        var c = anchoredCollection(k.charAt(0).toUpperCase() + k.slice(1), s, from, to, items, function (args, at) {
            var made = addItem(s, nodeOf(c), args, kind);
            insertAnchor(s, at, nodeOf(made), ANCHOR_CHARS.PageItem);
            return made;
        });
        return c;
    };
    anchoredCollections(k, inText);
    beh('Cell', 'get', k, function (n) { return inText(ownStory(n), 0, Infinity); });
});
COLLECTIONS.groups = (function (base) {
    return function (owner, c) {
        var def = base(owner, c);
        if (!def)
            return null;
        var add = def.add;
        def.add = function (args) {
            if (!Array.isArray(args[0]))
                return add(args);
            var members = args[0].map(nodeOf).filter(Boolean);
            if (members.length < 2)
                throw fail('A group needs at least two page items.', ERR.state);
            var g = nodeOf(add(args.slice(1)));
            members.forEach(function (m) {
                removeNode(m);
                m.removed = false;
                m.owner = g;
                insertInto(containerItems(g), m);
            });
            var b = members.map(itemBounds);
            g.props.geometricBounds = [Math.min.apply(null, b.map(function (x) { return x[0]; })),
                                       Math.min.apply(null, b.map(function (x) { return x[1]; })),
                                       Math.max.apply(null, b.map(function (x) { return x[2]; })),
                                       Math.max.apply(null, b.map(function (x) { return x[3]; }))];
            return px(g);
        };
        return def;
    };
})(COLLECTIONS.groups);

// Bounds [y1, x1, y2, x2], in points once checked: four finite numbers (the
// type check has read numeric strings in the current units), the top not
// below the bottom and the left not right of the right, or InDesign refuses
// them.
function bounds4(v, key) {
    var bad = function () {
        return fail("Invalid value for set property '" + key + "'. Expected Array of 4 Units " +
                    '([y1, x1, y2, x2] with y1 <= y2 and x1 <= x2), but received ' + shown(v) + '.', ERR.value);
    };
    if (!Array.isArray(v) || v.length !== 4)
        throw bad();
    for (var i = 0; i < 4; ++i)
        if (typeof v[i] !== 'number' || !isFinite(v[i]))
            throw bad();
    if (v[0] > v[2] || v[1] > v[3])
        throw bad();
    return v.slice();
}
// An item of a spread stands on the page under its centre, wherever it was
// added: bounds are measured across the spread, and InDesign finds an item's
// page from where it lies. Off every page it keeps the page it had.
function repage(n) {
    var s = n.owner;
    if (!s || !SPREADS[s.cls])
        return;
    var b = itemBounds(n);
    var cx = (b[1] + b[3]) / 2, cy = (b[0] + b[2]) / 2;
    for (var i = 0; i < s.pageList.length; ++i) {
        var p = s.pageList[i], x = pageX(p), size = pageSize(p);
        if (cx >= x && cx < x + size[0] && cy >= 0 && cy <= size[1]) {
            n.page = p;
            return;
        }
    }
}
beh('PageItem', 'set', 'geometricBounds', function (n, v) {
    var b = bounds4(v, 'geometricBounds');
    if (isA(n, 'Group')) {
        var old = itemBounds(n);
        shiftItem(n, b[1] - old[1], b[0] - old[0], true);
    }
    n.props.geometricBounds = b;
    repage(n);
});
beh('PageItem', 'get', 'geometricBounds', function (n) { return itemBounds(n).slice(); });
beh('PageItem', 'get', 'visibleBounds', function (n) { return itemBounds(n).slice(); });
beh('PageItem', 'set', 'visibleBounds', function (n, v) {
    n.props.geometricBounds = bounds4(v, 'visibleBounds');
    repage(n);
});
beh('PageItem', 'get', 'parentPage', function (n) {
    var p = pageOfItem(n);
    return p ? px(p) : null;
});
beh('PageItem', 'get', 'parent', function (n) {
    if (n.anchorStory) {
        // An anchored item's parent is the character that holds it.
        return px(textNode('Character', n.anchorStory, n.at, n.at + 1));
    }
    return n.owner ? px(n.owner) : null;
});
beh('PageItem', 'get', 'allGraphics', function (n) {
    var out = [];
    (function walk(x) {
        containerItems(x).forEach(function (it) {
            if (isA(it, 'Graphic'))
                out.push(px(it));
            else
                walk(it);
        });
    })(n);
    return out;
});
beh('PageItem', 'get', 'allPageItems', function (n) {
    var out = [];
    (function walk(x) {
        containerItems(x).forEach(function (it) { out.push(px(it)); walk(it); });
    })(n);
    return out;
});
beh('Spread MasterSpread Page Document Layer', 'get', 'allPageItems', function (n) {
    return px(n).pageItems.everyItem().getElements().reduce(function (acc, it) {
        return acc.concat([it], it.allPageItems);
    }, []);
});
beh('PageItem', 'call', 'remove', function (n) {
    removeAnchored(n);
    if (n.story) {
        var s = n.story;
        s.frames = s.frames.filter(function (f) { return f !== n; });
        if (!s.frames.length)
            removeNode(s);
    }
});
function shiftItem(n, dx, dy, childrenOnly) {
    if (!childrenOnly) {
        var b = itemBounds(n);
        n.props.geometricBounds = [b[0] + dy, b[1] + dx, b[2] + dy, b[3] + dx];
    }
    containerItems(n).forEach(function (it) { shiftItem(it, dx, dy, false); });
}
beh('PageItem', 'call', 'move', function (n, a) {
    var to = a[0], by = a[1];
    var b = itemBounds(n);
    if (Array.isArray(to) && to.length === 2) {
        shiftItem(n, toPoints(to[0], n, 'h') - b[1], toPoints(to[1], n, 'v') - b[0], false);
        repage(n);
    } else if (Array.isArray(by) && by.length === 2) {
        shiftItem(n, toPoints(by[0], n, 'h'), toPoints(by[1], n, 'v'), false);
        repage(n);
    } else if (nodeOf(to)) {
        var t = nodeOf(to);
        if (t.cls === 'Layer') {
            n.props.itemLayer = to;
        } else if (t.cls === 'Page' || isA(t, 'Spread') || t.cls === 'MasterSpread') {
            var spread = t.cls === 'Page' ? t.owner : t;
            removeNode(n);
            n.removed = false;
            n.owner = spread;
            n.page = t.cls === 'Page' ? t : null;
            insertInto(containerItems(spread), n, true);
        }
    } else if (to !== undefined || by !== undefined) {
        throw fail("Invalid value for parameter 'to'. Expected Array of 2 Units, Spread, Page or Layer.",
                   ERR.parameter);
    }
});
beh('PageItem', 'call', 'resize', function () {});
beh('PageItem', 'call', 'duplicate', function (n) {
    var c = mk(n.cls, n.owner);
    Object.keys(n.props).forEach(function (k) { c.props[k] = n.props[k]; });
    insertInto(containerItems(n.owner), c, true);
    if (c.cls === 'TextFrame') {
        newStory(c);
        c.story.text = n.story ? n.story.text : '';
        c.story.attrs = n.story ? n.story.attrs.slice() : [];
    }
    return px(c);
});
var SHAPES = {
    CONVERT_TO_OVAL: 'Oval', CONVERT_TO_LINE: 'GraphicLine', CONVERT_TO_TRIANGLE: 'Polygon',
    CONVERT_TO_POLYGON: 'Polygon', CONVERT_TO_RECTANGLE: 'Rectangle', CONVERT_TO_ROUNDED_RECTANGLE: 'Rectangle',
    CONVERT_TO_BEVELED_RECTANGLE: 'Rectangle', CONVERT_TO_INVERSE_ROUNDED_RECTANGLE: 'Rectangle',
    CONVERT_TO_FANCY_CORNER_RECTANGLE: 'Rectangle', CONVERT_TO_INSET_RECTANGLE: 'Rectangle'
};
beh('PageItem', 'call', 'convertShape', function (n, a) {
    if (!(a[0] instanceof Enumerator) && typeof a[0] !== 'number')
        throw fail("Invalid value for parameter 'given' of method 'convertShape'. Expected ConvertShapeOptions " +
                   'enumerator, but received ' + shown(a[0]) + '.', ERR.parameter);
    var opt = coerce('ConvertShapeOptions', a[0], 'given');
    var to = SHAPES[opt.__key];
    n.shape = opt.__key;
    // The polygon's sides and star inset and the corners' size, as the
    // renderer draws them (InDesign's defaults where not given).
    n.shapeSides = typeof a[1] === 'number' && isFinite(a[1]) ? a[1] : undefined;
    n.shapeInset = typeof a[2] === 'number' && isFinite(a[2]) ? a[2] : undefined;
    n.cornerRadius = typeof a[3] === 'number' && isFinite(a[3]) ? toPoints(a[3], n, 'h') : undefined;
    if (to && n.cls !== 'Group' && !(n.cls === 'TextFrame' && to === 'Rectangle')) {
        if (n.cls === 'TextFrame' && to !== 'GraphicLine')
            return; // a text frame keeps its text in its new shape
        n.cls = to;
    }
});
// The content a frame holds: an empty text frame made a graphic (or
// unassigned) frame becomes a rectangle, oval or polygon by its shape; one
// whose story holds text is refused, as InDesign offers no other content
// for it until the text is gone. A shape made a text frame gets a story.
var SHAPE_CLASS = { CONVERT_TO_OVAL: 'Oval', CONVERT_TO_TRIANGLE: 'Polygon', CONVERT_TO_POLYGON: 'Polygon' };
function toGraphicFrame(n) {
    if (n.cls !== 'TextFrame')
        return;
    var s = n.story;
    if (s) {
        s.frames = s.frames.filter(function (f) { return f !== n; });
        if (!s.frames.length)
            removeNode(s);
        n.story = null;
    }
    n.cls = SHAPE_CLASS[n.shape] || 'Rectangle';
}
beh('PageItem', 'get', 'contentType', function (n) {
    if (n.props.contentType)
        return n.props.contentType;
    if (n.cls === 'TextFrame')
        return enumValue('ContentType', 'TEXT_TYPE');
    var holds = containerItems(n).some(function (it) { return isA(it, 'Graphic'); });
    return enumValue('ContentType', holds ? 'GRAPHIC_TYPE' : 'UNASSIGNED');
});
beh('PageItem', 'set', 'contentType', function (n, v) {
    var to = v.__key;
    if (n.cls === 'Group' || n.cls === 'GraphicLine' || isA(n, 'Graphic'))
        throw fail("Cannot set property 'contentType' of a " + n.cls + '.', ERR.state);
    if (n.cls === 'TextFrame' && to !== 'TEXT_TYPE') {
        if (n.story && storyLength(n.story))
            throw fail('Cannot change the content type of a frame that holds text.', ERR.state);
        toGraphicFrame(n);
    } else if (n.cls !== 'TextFrame' && to === 'TEXT_TYPE') {
        if (containerItems(n).length)
            throw fail('Cannot make a frame that holds a graphic a text frame.', ERR.state);
        n.cls = 'TextFrame';
        newStory(n);
    }
    n.props.contentType = v;
});
beh('PageItem', 'call', 'fit', function (n, a) {
    var opt = coerce('FitOptions', a[0], 'given').__key;
    var fb = itemBounds(n);
    var w = fb[3] - fb[1], h = fb[2] - fb[0];
    var gs = isA(n, 'Graphic') ? [] : containerItems(n).filter(function (it) { return isA(it, 'Graphic'); });
    if (isA(n, 'Graphic') && n.owner && isA(n.owner, 'PageItem')) {
        // fitting the graphic itself: as fitting its frame's content
        gs = [n];
        fb = itemBounds(n.owner);
        w = fb[3] - fb[1];
        h = fb[2] - fb[0];
    }
    gs.forEach(function (g) {
        var gb = itemBounds(g);
        var gw = gb[3] - gb[1] || 1, gh = gb[2] - gb[0] || 1;
        if (opt === 'CONTENT_TO_FRAME') {
            g.props.geometricBounds = fb.slice();
        } else if (opt === 'PROPORTIONALLY' || opt === 'FILL_PROPORTIONALLY') {
            var sc = opt === 'PROPORTIONALLY' ? Math.min(w / gw, h / gh) : Math.max(w / gw, h / gh);
            g.props.geometricBounds = [fb[0], fb[1], fb[0] + gh * sc, fb[1] + gw * sc];
        } else if (opt === 'CENTER_CONTENT') {
            var y = fb[0] + (h - gh) / 2, x = fb[1] + (w - gw) / 2;
            g.props.geometricBounds = [y, x, y + gh, x + gw];
        } else if (opt === 'FRAME_TO_CONTENT' && !isA(n, 'Graphic')) {
            n.props.geometricBounds = gb.slice();
        }
    });
});

// ------------------------------------------------------------------
// Text frames: their story, and threading.
function storyOf(n) {
    return n.story || newStory(n);
}
beh('TextFrame', 'get', 'parentStory', function (n) { return px(storyOf(n)); });
beh('TextFrame', 'get', 'contents', function (n) {
    var s = storyOf(n);
    return s.frames[0] === n ? s.text : '';
});
beh('TextFrame', 'set', 'contents', function (n, v) {
    var s = storyOf(n);
    replaceText(s, 0, storyLength(s), normaliseText(v));
});
// Overset text: what the story holds beyond what its frames show, as the
// page images lay it out (rendering.js).
//
// A script that adds frames while the text overflows asks again after each
// frame: the check of the last story asked about goes on from where its
// flow stood, so that a frame added to the thread lays out only what flows
// into it, and the story's paragraphs are described only as far as the
// frames reach. It starts afresh when the text, its formatting (any edit
// but one of page items, pages and spreads) or a frame before the thread's
// end changed. A story with a page number in its text or a table (which
// take their page's name, which pages added before them change) is laid
// out whole at each check.
var oversetCheck = null;
var oversetSerial = 0;
var OVERSET_BLOCKS = 32; // paragraphs described at a time
function frameShape(f) {
    var tfp = f.kids.textFramePreferences;
    return { node: f, bounds: f.props.geometricBounds, tfp: tfp,
             insets: tfp && tfp.props.insetSpacing, columns: tfp && tfp.props.textColumnCount,
             gutter: tfp && tfp.props.textColumnGutter };
}
function sameShape(a, b) {
    return a.node === b.node && a.bounds === b.bounds && a.tfp === b.tfp && a.insets === b.insets &&
           a.columns === b.columns && a.gutter === b.gutter;
}
function storyOverflows(st) {
    if (!st || !storyLength(st))
        return false;
    if (!st.frames.length)
        return true;
    if (st.text.indexOf('\u0018') >= 0 || flowTables(st).length) {
        oversetCheck = null;
        return __host.storyOverset(JSON.stringify(storyFlow(st, docOf(st)))) === true;
    }
    var c = oversetCheck;
    var restart = !c || c.story !== st || c.text !== st.text || c.attrs !== st.attrs || c.edits !== LAYOUT_EDITS ||
                  c.frames.length > st.frames.length;
    for (var i = 0; !restart && i < c.frames.length; ++i)
        restart = !sameShape(c.frames[i], frameShape(st.frames[i]));
    if (restart)
        c = oversetCheck = { story: st, serial: ++oversetSerial, text: st.text, attrs: st.attrs, edits: LAYOUT_EDITS,
                             frames: [], spans: flowSpans(st), given: 0 };
    var added = st.frames.slice(c.frames.length);
    added.forEach(function (f) { c.frames.push(frameShape(f)); });
    var frames = added.map(function (f) { return frameFlow(f, ''); });
    var blocks = [];
    for (;;) {
        var r = __host.oversetGoOn(c.serial, restart, JSON.stringify(frames), JSON.stringify(blocks),
                                   c.given < c.spans.length);
        if (r === 'lost') {
            oversetCheck = null;
            return storyOverflows(st);
        }
        if (r !== 'more')
            return r === 'overset';
        restart = false;
        frames = [];
        var to = Math.min(c.spans.length, c.given + OVERSET_BLOCKS);
        blocks = flowBlocks(st, docOf(st), c.spans, [], c.given, to);
        c.given = to;
    }
}
beh('TextFrame', 'get', 'overflows', function (n) { return storyOverflows(storyOf(n)); });
beh('Story', 'get', 'overflows', function (n) { return storyOverflows(n); });
beh('TextFrame', 'get', 'previousTextFrame', function (n) {
    var s = storyOf(n), i = s.frames.indexOf(n);
    return i > 0 ? px(s.frames[i - 1]) : NOTHING;
});
beh('TextFrame', 'get', 'nextTextFrame', function (n) {
    var s = storyOf(n), i = s.frames.indexOf(n);
    return i >= 0 && i + 1 < s.frames.length ? px(s.frames[i + 1]) : NOTHING;
});
beh('TextFrame', 'get', 'startTextFrame', function (n) { return px(storyOf(n).frames[0]); });
beh('TextFrame', 'get', 'endTextFrame', function (n) { var f = storyOf(n).frames; return px(f[f.length - 1]); });
// The spread or master spread a page item lies on.
function spreadNodeOf(n) {
    while (n && n.cls !== 'Spread' && n.cls !== 'MasterSpread')
        n = n.owner;
    return n || null;
}
// Threading: the later frame's story joins the earlier frame's story (its
// text is appended: threading a frame that holds text merges the stories).
// A story stays within one document, and a master's story within its master
// spread; a thread never closes on itself.
function thread(prev, next) {
    if (docOf(prev) !== docOf(next))
        throw fail('Cannot thread text frames of different documents.', ERR.state);
    var sp = spreadNodeOf(prev), sn = spreadNodeOf(next);
    if (sp !== sn && ((sp && sp.cls === 'MasterSpread') || (sn && sn.cls === 'MasterSpread')))
        throw fail('Cannot thread a text frame on a master spread to a frame on another spread.', ERR.state);
    var a = storyOf(prev), b = storyOf(next);
    if (a === b) {
        if (a.frames[a.frames.indexOf(prev) + 1] === next)
            return; // threaded so already
        throw fail('The text frames are already in one thread: linking them would make a loop.', ERR.state);
    }
    if (a.frames[a.frames.length - 1] !== prev)
        throw fail('The text frame is already threaded to another frame.', ERR.state);
    if (b.frames[0] !== next)
        throw fail('The text frame already continues another text frame.', ERR.state);
    var at = storyLength(a);
    // An empty frame joins without a copy of the whole story's formatting.
    if (storyLength(b)) {
        a.text += b.text;
        a.attrs = a.attrs.concat(b.attrs);
    }
    moveAnchors(b, a, at);
    b.frames.forEach(function (f) { f.story = a; a.frames.push(f); });
    b.frames = [];
    removeNode(b);
}
function unthread(n) {
    var s = storyOf(n), i = s.frames.indexOf(n);
    if (i <= 0)
        return;
    var rest = s.frames.splice(i);
    var ns = mk('Story', docOf(n));
    ns.text = '';
    ns.attrs = [];
    ns.frames = rest;
    rest.forEach(function (f) { f.story = ns; });
    insertInto(docOf(n).storyList, ns);
}
beh('TextFrame', 'set', 'previousTextFrame', function (n, v) {
    if (isNothing(v)) { unthread(n); return; }
    var p = nodeOf(v);
    if (!p || p.cls !== 'TextFrame' || p === n)
        throw fail("Invalid value for set property 'previousTextFrame'. Expected TextFrame or NothingEnum.", ERR.value);
    thread(p, n);
});
beh('TextFrame', 'set', 'nextTextFrame', function (n, v) {
    if (isNothing(v)) {
        var s = storyOf(n), i = s.frames.indexOf(n);
        if (i >= 0 && i + 1 < s.frames.length) unthread(s.frames[i + 1]);
        return;
    }
    var x = nodeOf(v);
    if (!x || x.cls !== 'TextFrame' || x === n)
        throw fail("Invalid value for set property 'nextTextFrame'. Expected TextFrame or NothingEnum.", ERR.value);
    thread(n, x);
});

// ------------------------------------------------------------------
// Fill and stroke of page items.
dflt('PageItem', 'fillColor', noneSwatch);
dflt('PageItem', 'strokeColor', function (n) {
    return n.cls === 'TextFrame' || isA(n, 'Graphic') ? noneSwatch(n) : blackSwatch(n);
});
dflt('PageItem', 'strokeWeight', function (n) { return n.cls === 'TextFrame' || isA(n, 'Graphic') ? 0 : 1; });
dflt('PageItem', 'fillTint', -1);
dflt('PageItem', 'strokeTint', -1);
dflt('PageItem', 'visible', true);

// A locked page item takes no edit, as in InDesign: its properties (but
// the lock itself and its label), its position, size and shape stay as
// they are, and it cannot be deleted, until it is unlocked.
function pageItemLock(key) { return key !== 'locked' && key !== 'label'; }
var LOCKED_REFUSES = { move: 1, resize: 1, transform: 1, convertShape: 1, remove: 1, fit: 1, flipItem: 1 };
beh('PageItem', 'set', 'locked', function (n, v) {
    n.props.locked = v;
    if (v) {
        n.locked = pageItemLock;
        n.refusedWhileLocked = LOCKED_REFUSES;
    } else {
        delete n.locked;
        delete n.refusedWhileLocked;
    }
});
