// Saving and opening: save(File) writes the model as JSON, app.open(File)
// reads it back; exportFile writes JPEG images of the pages (see
// rendering.js) or, for other formats, the model itself.

// The model as JSON.
var FORMAT = 'InDesign stand-in document';

function refOf(n) {
    if (n.isText)
        return { $text: [n.story.id, n.start, n.end] };
    if (isA(n, 'Swatch'))
        // An unnamed swatch (a gradient or colour added without a name) is
        // told apart from the others by its id.
        return n.props.name ? { $swatch: n.props.name } : { $swatch: '', id: n.id };
    switch (n.cls) {
    case 'Layer': return { $layer: n.props.name };
    case 'ParagraphStyle': return { $paragraphStyle: n.props.name };
    case 'CharacterStyle': return { $characterStyle: n.props.name };
    case 'MasterSpread': return { $masterSpread: nameOf(n) };
    case 'Font': return { $font: nameOf(n) };
    case 'StrokeStyle': return { $strokeStyle: n.props.name };
    case 'MotionPreset': return { $motionPreset: n.props.name };
    case 'LanguageWithVendors': return { $language: n.props.name };
    case 'Document': return { $document: n.props.__name };
    case 'Story': return { $story: n.id };
    }
    return { $node: n.cls, id: n.id };
}
function ser(v, depth) {
    if ((depth || 0) > 64)
        return null;
    if (v instanceof Enumerator)
        return v.toJSON();
    if (v instanceof VkFile)
        return { $file: v.fullName };
    var n = nodeOf(v);
    if (n)
        return refOf(n);
    if (Array.isArray(v))
        return v.map(function (x) { return ser(x, (depth || 0) + 1); });
    if (v && typeof v === 'object') {
        var out = {};
        Object.keys(v).forEach(function (k) { out[k] = ser(v[k], (depth || 0) + 1); });
        return out;
    }
    if (typeof v === 'number' && !isFinite(v))
        return null;
    return v;
}
// The JSON text of v, as JSON.stringify(v) writes it, made in one pass into
// one list of pieces. The engine's own joins the text of each object into
// its parent's, so a tree nested deep (bookmarks nested in bookmarks, each
// level three objects deeper) cost the text's size times its depth, and
// thousands of bookmarks beside one another 64 deep took minutes. The parts
// of the model whose depth is bounded (a node's properties, a story's runs,
// a table's cells) come already written by the engine (Written), which does
// them faster than a walk here: only the nodes that nest without a bound
// (preferences, bookmarks, groups, tables in cells) are walked.
function Written(v) {
    this.text = JSON.stringify(v);
}
function jsonText(v) {
    var out = [];
    function put(x, key) {
        if (x instanceof Written) {
            if (x.text === undefined)
                return false;
            out.push(x.text);
            return true;
        }
        if (x && typeof x.toJSON === 'function')
            x = x.toJSON(key);
        if (x === null || typeof x === 'boolean') {
            out.push(String(x));
            return true;
        }
        if (typeof x === 'number') {
            out.push(isFinite(x) ? JSON.stringify(x) : 'null');
            return true;
        }
        if (typeof x === 'string') {
            out.push(JSON.stringify(x));
            return true;
        }
        if (x === undefined || typeof x === 'function' || typeof x === 'symbol')
            return false;
        if (Array.isArray(x)) {
            out.push('[');
            for (var i = 0; i < x.length; ++i) {
                if (i > 0)
                    out.push(',');
                if (!put(x[i], String(i)))
                    out.push('null');
            }
            out.push(']');
            return true;
        }
        out.push('{');
        var first = true;
        Object.keys(x).forEach(function (k) {
            var at = out.length;
            out.push(first ? '' : ',', JSON.stringify(k), ':');
            if (put(x[k], k))
                first = false;
            else
                out.length = at; // a member JSON leaves out
        });
        out.push('}');
        return true;
    }
    return put(v, '') ? out.join('') : undefined;
}
// A node's properties, written (ser bounds their depth).
function propsOf(n) {
    var out = {};
    Object.keys(n.props).sort().forEach(function (k) {
        if (k !== '__name')
            out[k] = ser(n.props[k]);
    });
    return new Written(out);
}
function hasProps(n) {
    var keys = Object.keys(n.props);
    return keys.length > 1 || keys.length === 1 && keys[0] !== '__name';
}
// Preferences and the members of plain collections (hyperlinks, tables of contents, ...).
function kidsOf(n, depth) {
    var out = {};
    Object.keys(n.kids || {}).sort().forEach(function (k) {
        var kid = n.kids[k];
        if (kid.isColl) {
            if (kid.items && kid.items.length)
                out[k] = kid.items.map(function (m) { return genericNode(m, depth + 1); });
        } else if (depth < 8) {
            var g = genericNode(kid, depth + 1);
            if (hasProps(kid) || g.kids)
                out[k] = g;
        }
    });
    return Object.keys(out).length ? out : undefined;
}
// level: how deep a table lies inside other tables' cells.
function genericNode(n, depth, level) {
    var o = { cls: n.cls, id: n.id, props: propsOf(n) };
    var k = kidsOf(n, depth || 0);
    if (k)
        o.kids = k;
    if (n.args)
        o.args = new Written(ser(n.args));
    if (n.anchorStory) {
        o.at = n.at;
        o.anchorStory = n.anchorStory.id;
    }
    if (n.ownStory && n.cls !== 'Table')
        o.text = n.ownStory.text;
    if (n.cls === 'Table') {
        // the cells' text, row by row
        o.cells = new Written(tableCells(n).map(function (c) { return c.ownStory ? c.ownStory.text : ''; }));
        // and their stories' ids: a text range in a cell (a hyperlink's
        // source) names its cell's story
        o.cellStories = new Written(tableCells(n).map(function (c) { return c.ownStory ? c.ownStory.id : null; }));
        var g = tableGrid(n);
        o.merges = new Written(g.merges);
        o.rowHeights = new Written(g.rowHeights);
        o.columnWidths = new Written(g.columnWidths);
        // Tables inside its cells, each at its anchor in the cell's text.
        var nested = [];
        if ((level || 0) < MAX_TABLE_NESTING)
            tableCells(n).forEach(function (c, k) {
                var list = cellTables(c);
                if (list.length)
                    nested.push({ cell: k, tables: list.map(function (t) { return genericNode(t, 0, (level || 0) + 1); }) });
            });
        if (nested.length)
            o.cellTables = nested;
        // Frames anchored in its cells, each at its anchor in the cell's text.
        var framed = [];
        tableCells(n).forEach(function (c, k) {
            var inline = c.ownStory ? inlineItems(c.ownStory) : [];
            if (inline.length)
                framed.push({ cell: k, items: inline.map(itemJson) });
        });
        if (framed.length)
            o.cellItems = framed;
    }
    return o;
}
// The frames anchored in the text of story s (a story's or a cell's).
function inlineItems(s) {
    return (s.items || []).filter(function (n) { return !n.removed && n.anchorStory === s; });
}
function itemJson(it) {
    var o = genericNode(it, 0);
    if (it.page && it.owner && it.owner.pageList)
        o.page = it.owner.pageList.indexOf(it.page);
    if (it.shape)
        o.shape = it.shape;
    if (it.story) {
        o.story = it.story.id;
        if (it.story.frames[0] === it)
            o.contents = it.story.text;
    }
    if (it.filePath) {
        // the link target, the size in pixels, and whether it is embedded
        o.filePath = it.filePath;
        o.natural = it.natural;
        o.embedded = !!it.embedded;
        if (it.embedded)
            o.data = it.embeddedData;
    }
    if (it.items && it.items.length)
        o.items = it.items.map(itemJson);
    return o;
}
function spreadJson(s) {
    return {
        id: s.id,
        props: propsOf(s),
        kids: kidsOf(s, 0),
        pages: s.pageList.map(function (p) { return { id: p.id, props: propsOf(p), kids: kidsOf(p, 0) }; }),
        items: s.items.map(itemJson)
    };
}
// The formatting of a text read back without runs: one shared record.
function plainAttrs(text) {
    return sameAttrs({}, text.length);
}
function storyJson(s) {
    var runs = [];
    var start = 0;
    // Asked once: a string's length asked at every step of the loop makes a
    // string object at every step.
    var length = s.text.length;
    var attrs = s.attrs;
    for (var i = 1; i <= length; ++i)
        if (i === length || attrs[i] !== attrs[start]) {
            var a = attrs[start] || {};
            if (Object.keys(a).length)
                runs.push({ start: start, end: i, attrs: ser(a) });
            start = i;
        }
    var o = { id: s.id, text: s.text, runs: new Written(runs), frames: new Written(s.frames.map(function (f) { return f.id; })) };
    var k = s.textKids ? kidsOf({ kids: s.textKids }, 0) : undefined;
    if (k)
        o.kids = k;
    var anchored = function (list) { return (list || []).filter(function (n) { return !n.removed; }); };
    [['tables', s.tableList], ['footnotes', s.footnoteList], ['notes', s.noteList]].forEach(function (k) {
        if (anchored(k[1]).length)
            o[k[0]] = anchored(k[1]).map(function (n) { return genericNode(n, 0); });
    });
    // Frames anchored in the text, each at its anchor character.
    var inline = inlineItems(s);
    if (inline.length)
        o.anchoredItems = inline.map(itemJson);
    return o;
}
function serialize(d) {
    return {
        format: FORMAT,
        version: 1,
        name: d.props.__name,
        props: propsOf(d),
        kids: kidsOf(d, 0),
        layers: d.layerList.map(function (l) { return { id: l.id, props: propsOf(l) }; }),
        swatches: d.swatchList.map(function (s) {
            var o = genericNode(s, 0);
            if (s.builtIn)
                o.builtIn = true;
            if (s.cls === 'Gradient' && s.stops)
                o.stops = s.stops.map(function (g) { return genericNode(g, 0); });
            return o;
        }),
        paragraphStyles: d.paraStyleList.map(function (s) { return genericNode(s, 0); }),
        characterStyles: d.charStyleList.map(function (s) { return genericNode(s, 0); }),
        tocStyles: (d.tocStyleList || []).map(function (s) {
            return { name: s.props.name, entries: (s.entryList || []).map(function (e) { return e.props.name; }) };
        }),
        masterSpreads: d.masterList.map(spreadJson),
        spreads: d.spreadList.map(spreadJson),
        stories: d.storyList.map(storyJson),
        crossReferenceFormats: (d.xrefFormats || []).map(function (f) { return genericNode(f, 0); })
    };
}

// ------------------------------------------------------------------
// Opening a saved document.
function openDocument(path) {
    for (var i = 0; i < app.docList.length; ++i)
        if (app.docList[i].path === path) {
            moveInList(app.docList, app.docList[i], enumValue('LocationOptions', 'AT_BEGINNING'));
            return app.docList[0];
        }
    var text = __host.readText(path);
    if (text === null || text === undefined)
        throw fail('Cannot open the file "' + path + '". The file does not exist or cannot be read.', ERR.general);
    var j;
    try {
        j = JSON.parse(text);
    } catch (e) {
        j = null;
    }
    if (!j || j.format !== FORMAT)
        throw fail('Cannot open the file "' + path + '". Adobe InDesign does not support the file format.',
                   ERR.general);
    var d = documentNode();
    var byId = {};
    var stories = {};
    var cellStoryOf = {}; // the stories of table cells, by their saved id
    var cellItems = [];   // [cell's story, the frames anchored in it]
    var todo = []; // [node, raw props] resolved once every node exists
    var placedInText = []; // [destination, raw]: placed in their stories once these are read
    function node(cls, owner, raw, list) {
        var n = mk(cls, owner);
        if (raw && raw.id !== undefined)
            byId[raw.id] = n;
        if (list)
            insertInto(list, n);
        if (raw && raw.props)
            todo.push([n, raw.props]);
        if (raw && raw.kids)
            kidsIn(n, raw.kids);
        if (raw && raw.args)
            todo.push([n, raw.args, 'args']);
        return n;
    }
    function kidsIn(n, kids) {
        Object.keys(kids).forEach(function (k) {
            var v = kids[k];
            var p = info(n.cls).props[k];
            var cls = p ? parseType(p[0]).classes[0] : null;
            if (!cls)
                return;
            if (Array.isArray(v)) {
                var c = makeCollection(n, k, cls);
                n.kids[k] = c;
                if (c.items)
                    v.forEach(function (m) {
                        var made = node(m.cls || c.elem, n, m, c.items);
                        // A destination in a story's text comes back at its
                        // place once the stories are read.
                        if (m && typeof m.anchorStory === 'number')
                            placedInText.push([made, m]);
                    });
            } else {
                n.kids[k] = node(v.cls || cls, n, v);
            }
        });
    }
    // The cross-reference formats come back with their ids, which the
    // cross-reference sources name.
    if (Array.isArray(j.crossReferenceFormats) && j.crossReferenceFormats.length) {
        d.xrefFormats = [];
        j.crossReferenceFormats.forEach(function (f) { node('CrossReferenceFormat', d, f, d.xrefFormats); });
    }
    // The document's preferences (page setup, view, ...) come back with it.
    if (j.kids && typeof j.kids === 'object')
        kidsIn(d, j.kids);
    (j.layers || []).forEach(function (l) { node('Layer', d, l, d.layerList); });
    (j.swatches || []).forEach(function (s) {
        var n = node(s.cls || 'Color', d, s, d.swatchList);
        n.builtIn = !!s.builtIn;
        if (n.cls === 'Gradient' && Array.isArray(s.stops)) {
            n.stops = [];
            s.stops.forEach(function (g) { node('GradientStop', n, g, n.stops); });
        }
        if (n.builtIn)
            n.locked = builtInSwatchLock;
    });
    (j.paragraphStyles || []).forEach(function (s, i) {
        var n = node('ParagraphStyle', d, s, d.paraStyleList);
        n.builtIn = i < 2;
        if (n.builtIn) n.locked = builtInStyleLock; else n.inherit = inheritStyle;
    });
    (j.characterStyles || []).forEach(function (s, i) {
        var n = node('CharacterStyle', d, s, d.charStyleList);
        n.builtIn = i < 1;
        if (n.builtIn) n.locked = builtInStyleLock; else n.inherit = inheritStyle;
    });
    if (!d.layerList.length || !d.swatchList.length || d.paraStyleList.length < 2 || !d.charStyleList.length)
        throw fail('Cannot open the file "' + path + '". The document is damaged.', ERR.general);
    function anchorIn(st, n, raw) {
        var at = raw.at;
        if (typeof at === 'number' && at >= 0 && at < st.text.length && Math.floor(at) === at) {
            n.at = at;
            n.anchorStory = st;
            addAnchor(st, n);
        }
    }
    // A table of story st (a story's or a cell's), with its cells' texts
    // and the tables inside them.
    function restoreTable(t, st, level) {
        if (!t || typeof t !== 'object')
            return;
        var tn = node('Table', st, t, st.tableList || (st.tableList = []));
        anchorIn(st, tn, t);
        restoreGrid(tn, t);
        var cols = (t.props && t.props.columnCount) | 0;
        var cellStories = Object.create(null);
        (Array.isArray(t.cells) ? t.cells : []).forEach(function (text, k) {
            if (!cols || typeof text !== 'string' || !text.length)
                return;
            var cellStory = mk('Story', tn);
            cellStory.text = text;
            cellStory.attrs = plainAttrs(text);
            cellStory.frames = [];
            cellStories[k] = cellStory;
            if (Array.isArray(t.cellStories) && typeof t.cellStories[k] === 'number')
                cellStoryOf[t.cellStories[k]] = cellStory;
            (tn.pendingCells || (tn.pendingCells = [])).push([Math.floor(k / cols), k % cols, cellStory]);
        });
        // Frames anchored in its cells come back once every story is read.
        (Array.isArray(t.cellItems) ? t.cellItems : []).forEach(function (c) {
            var cellStory = c && typeof c.cell === 'number' ? cellStories[c.cell] : null;
            if (cellStory && Array.isArray(c.items))
                cellItems.push([cellStory, c.items]);
        });
        if (level >= MAX_TABLE_NESTING)
            return;
        (Array.isArray(t.cellTables) ? t.cellTables : []).forEach(function (c) {
            var cellStory = c && typeof c.cell === 'number' ? cellStories[c.cell] : null;
            if (cellStory && Array.isArray(c.tables))
                c.tables.forEach(function (inner) { restoreTable(inner, cellStory, level + 1); });
        });
    }
    (j.stories || []).forEach(function (s) {
        var st = mk('Story', d);
        st.text = typeof s.text === 'string' ? s.text : '';
        // Characters without formatting of their own share one record, as
        // text typed in one go does: each a record of its own would make
        // every character a run of its own.
        st.attrs = sameAttrs({}, st.text.length);
        (s.runs || []).forEach(function (r) {
            var a = {};
            todo.push([{ props: a }, r.attrs || {}]);
            var from = Math.max(0, r.start | 0), to = Math.min(st.text.length, r.end | 0);
            if (from < to)
                st.attrs.fill(a, from, to);
        });
        st.frames = [];
        st.frameIds = s.frames || [];
        // Footnotes, notes and tables come back at their anchors, tables
        // with their sizes and cell text.
        var anchorAt = function (n, raw) { anchorIn(st, n, raw); };
        [['footnotes', 'Footnote', 'footnoteList'], ['notes', 'Note', 'noteList']].forEach(function (k) {
            (Array.isArray(s[k[0]]) ? s[k[0]] : []).forEach(function (raw) {
                var n = node(k[1], st, raw, st[k[2]] || (st[k[2]] = []));
                anchorAt(n, raw);
                var text = typeof raw.text === 'string' ? raw.text : '';
                var own = ownStory(n);
                own.text = text;
                own.attrs = plainAttrs(text);
            });
        });
        (Array.isArray(s.tables) ? s.tables : []).forEach(function (t) { restoreTable(t, st, 0); });
        stories[s.id] = st;
        insertInto(d.storyList, st);
    });
    function items(list, owner, spread) {
        (list || []).forEach(function (it) {
            var n = node(it.cls || 'Rectangle', owner, it, owner.items || (owner.items = []));
            if (typeof it.page === 'number' && spread.pageList[it.page])
                n.page = spread.pageList[it.page];
            if (it.shape) n.shape = it.shape;
            if (it.filePath) {
                n.filePath = String(it.filePath);
                n.natural = Array.isArray(it.natural) ? it.natural : [100, 100];
                if (it.embedded === true && typeof it.data === 'string') {
                    n.embedded = true;
                    n.embeddedData = it.data;
                }
            }
            if (it.story !== undefined && stories[it.story]) {
                n.story = stories[it.story];
            }
            if (it.items)
                items(it.items, n, spread);
        });
    }
    function spreads(list, master, target) {
        (list || []).forEach(function (s) {
            var sp = node(master ? 'MasterSpread' : 'Spread', d, s, target);
            sp.pageList = [];
            sp.items = [];
            (s.pages || []).forEach(function (p) { node('Page', sp, p, sp.pageList); });
            items(s.items, sp, sp);
        });
    }
    spreads(j.masterSpreads, true, d.masterList);
    spreads(j.spreads, false, d.spreadList);
    // Frames anchored in a story's text, or a cell's, come back at their
    // anchors.
    function anchoredItems(st, list) {
        var first = (st.items || []).length;
        items(list, st, { pageList: [] });
        st.items.slice(first).forEach(function (n, k) {
            var at = list[k] && list[k].at;
            if (typeof at === 'number' && at >= 0 && at < st.text.length && Math.floor(at) === at) {
                n.at = at;
                n.anchorStory = st;
                addAnchor(st, n);
            }
        });
    }
    (j.stories || []).forEach(function (s) {
        var st = stories[s.id];
        if (st && Array.isArray(s.anchoredItems))
            anchoredItems(st, s.anchoredItems);
    });
    cellItems.forEach(function (c) { anchoredItems(c[0], c[1]); });
    if (!d.spreadList.length)
        throw fail('Cannot open the file "' + path + '". The document has no pages.', ERR.general);
    placedInText.forEach(function (p) {
        var st = stories[p[1].anchorStory] || cellStoryOf[p[1].anchorStory];
        var at = p[1].at;
        if (st && typeof at === 'number' && at >= 0 && at <= st.text.length && Math.floor(at) === at) {
            p[0].at = at;
            p[0].span = 0;
            p[0].anchorStory = st;
            addAnchor(st, p[0]);
        }
    });
    Object.keys(stories).forEach(function (id) {
        var st = stories[id];
        st.frames = st.frameIds.map(function (f) { return byId[f]; }).filter(Boolean);
        delete st.frameIds;
        st.frames.forEach(function (f) { f.story = st; });
    });
    // Now every reference can be resolved.
    function deser(v, depth) {
        if (depth > 64)
            return null;
        if (typeof v === 'string') {
            var m = /^([A-Za-z]+)\.([A-Za-z_0-9]+)$/.exec(v);
            if (m && ENUMS[m[1]] && ENUMS[m[1]][m[2]])
                return ENUMS[m[1]][m[2]];
            return v;
        }
        if (Array.isArray(v))
            return v.map(function (x) { return deser(x, depth + 1); });
        if (v && typeof v === 'object') {
            var find = function (list, name) {
                for (var i = 0; i < list.length; ++i)
                    if (nameOf(list[i]) === name)
                        return px(list[i]);
                return null;
            };
            if ('$swatch' in v) return v.id !== undefined && byId[v.id] ? px(byId[v.id]) : find(d.swatchList, v.$swatch);
            if ('$layer' in v) return find(d.layerList, v.$layer);
            if ('$paragraphStyle' in v) return find(d.paraStyleList, v.$paragraphStyle);
            if ('$characterStyle' in v) return find(d.charStyleList, v.$characterStyle);
            if ('$masterSpread' in v) return find(d.masterList, v.$masterSpread);
            if ('$font' in v) return find(app.fontList, v.$font) || v.$font;
            if ('$strokeStyle' in v) return find(strokeStyleList(d), v.$strokeStyle);
            if ('$language' in v) return find(app.languageList, v.$language);
            if ('$document' in v) return px(d);
            if ('$file' in v) return new VkFile(v.$file);
            if ('$story' in v) return stories[v.$story] ? px(stories[v.$story]) : null;
            if ('$text' in v) {
                var st = Array.isArray(v.$text) ? stories[v.$text[0]] || cellStoryOf[v.$text[0]] : null;
                if (!st) return null;
                var a = Math.max(0, Math.min(st.text.length, v.$text[1] | 0));
                var b = Math.max(a, Math.min(st.text.length, v.$text[2] | 0));
                return px(textNode('Text', st, a, b));
            }
            if ('$node' in v) return byId[v.id] ? px(byId[v.id]) : null;
            var out = {};
            Object.keys(v).forEach(function (k) { out[k] = deser(v[k], depth + 1); });
            return out;
        }
        return v;
    }
    // Names first: references are resolved by name.
    todo.forEach(function (t) {
        if (t[2] === 'args')
            return;
        ['name', 'namePrefix', 'baseName', 'fontFamily', 'fontStyleName'].forEach(function (k) {
            if (typeof t[1][k] === 'string')
                t[0].props[k] = t[1][k];
        });
    });
    todo.forEach(function (t) {
        var target = t[2] === 'args' ? (t[0].args = {}) : t[0].props;
        Object.keys(t[1]).forEach(function (k) { target[k] = deser(t[1][k], 0); });
        // A page item saved locked is locked again.
        if (t[2] !== 'args' && target.locked === true && isA(t[0], 'PageItem')) {
            t[0].locked = pageItemLock;
            t[0].refusedWhileLocked = LOCKED_REFUSES;
        }
    });
    d.props.__name = path.slice(path.lastIndexOf('/') + 1);
    d.path = path;
    d.modified = false;
    addDocument(d);
    return d;
}

// ------------------------------------------------------------------
// Saving and exporting a document.
beh('Document', 'call', 'save', function (n, a) {
    var path = a[0] !== undefined ? filePath(a[0], 'to') : n.path;
    if (!path)
        throw fail('The document "' + n.props.__name + '" has not been saved yet: save it with a file.', ERR.state);
    // The document takes the file's name, and is written under it.
    var before = [n.path, n.props.__name];
    n.path = path;
    n.props.__name = path.slice(path.lastIndexOf('/') + 1);
    if (!__host.writeText(path, jsonText(serialize(n)))) {
        n.path = before[0];
        n.props.__name = before[1];
        throw fail('Cannot save "' + path + '". The folder may not exist or may be write-protected.', ERR.general);
    }
    n.modified = false;
    return px(n);
});
beh('Document', 'call', 'exportFile', function (n, a) {
    var format = a[0];
    var path = filePath(a[1], 'to');
    var key = format instanceof Enumerator ? format.__key : String(format);
    if (key === 'JPG' || /^JPEG/i.test(key)) {
        var folder = path.slice(0, path.lastIndexOf('/')) || '/';
        var pages = renderModel(n);
        var written = __host.renderPages(JSON.stringify(pages), folder);
        if (written !== pages.pages.length)
            throw fail('Cannot export "' + path + '".', ERR.general);
        return;
    }
    // Other formats: the model itself stands for the exported file.
    if (!__host.writeText(path, jsonText(serialize(n))))
        throw fail('Cannot export "' + path + '".', ERR.general);
});
