// Tables: rows of header, body and footer rows, columns, and their cells.

// Cells are made as they are asked for; the row and column counts keep to
// their ranges (ranges.js), the cells to this many.
var MAX_CELLS = 100000;
// Tables inside tables' cells are saved and opened this many levels deep.
var MAX_TABLE_NESTING = 32;

function rowCount(t) {
    return (t.props.headerRowCount || 0) + (t.props.bodyRowCount || 0) + (t.props.footerRowCount || 0);
}
function columnCount(t) {
    return t.props.columnCount || 0;
}
function cellAt(t, r, c) {
    var map = t.cellMap || (t.cellMap = Object.create(null));
    var key = r + ',' + c;
    var cell = map[key];
    if (!cell) {
        cell = mk('Cell', t);
        cell.row = r;
        cell.column = c;
        map[key] = cell;
        // text of a reopened document's cell
        (t.pendingCells || []).forEach(function (p) {
            if (p[0] === r && p[1] === c) {
                cell.ownStory = p[2];
                p[2].owner = cell;
            }
        });
    }
    return cell;
}
function lineAt(t, kind, i) {
    var map = t[kind] || (t[kind] = Object.create(null));
    if (!map[i]) {
        map[i] = mk(kind === 'rowMap' ? 'Row' : 'Column', t);
        map[i].line = i;
    }
    return map[i];
}
// Merged areas: {r, c, rs, cs}, each named by its first cell. A cell inside
// an area but not its first is gone from every cell collection, as in
// InDesign; its text went to the first cell.
function mergesOf(t) {
    return t.merges || (t.merges = []);
}
function areaAt(t, r, c) {
    var list = mergesOf(t);
    for (var i = 0; i < list.length; ++i) {
        var a = list[i];
        if (r >= a.r && r < a.r + a.rs && c >= a.c && c < a.c + a.cs)
            return a;
    }
    return null;
}
function cellShown(t, r, c) {
    var a = areaAt(t, r, c);
    return !a || (a.r === r && a.c === c);
}
function cellsOf(t, r, c) {
    var out = [];
    for (var i = 0; i < rowCount(t); ++i)
        for (var j = 0; j < columnCount(t); ++j)
            if ((r === undefined || r === i) && (c === undefined || c === j) && cellShown(t, i, j))
                out.push(cellAt(t, i, j));
    return out;
}
// Every cell of the grid, row by row, merged ones included (saving).
function tableCells(t) {
    var out = [];
    for (var i = 0; i < rowCount(t); ++i)
        for (var j = 0; j < columnCount(t); ++j)
            out.push(cellAt(t, i, j));
    return out;
}
// Which part of the table row r is in: header, body or footer.
function sectionOf(t, r) {
    var h = t.props.headerRowCount || 0;
    if (r < h)
        return 'header';
    return r < h + (t.props.bodyRowCount || 0) ? 'body' : 'footer';
}
// The area a cell, row or column covers.
function spanOf(n) {
    var t = n.owner;
    if (n.cls === 'Row')
        return { r: n.line, c: 0, rs: 1, cs: columnCount(t) };
    if (n.cls === 'Column')
        return { r: 0, c: n.line, rs: rowCount(t), cs: 1 };
    return areaAt(t, n.row, n.column) || { r: n.row, c: n.column, rs: 1, cs: 1 };
}
// InDesign's merge: the rectangle that holds both, within one part of the
// table, that cuts no other merged area; the areas inside it go, their
// cells' texts go to the first cell, one paragraph each.
function mergeCells(n, a) {
    var other = nodeOf(a[0]);
    if (!other || ['Cell', 'Row', 'Column'].indexOf(other.cls) < 0 || other.owner !== n.owner || other.removed)
        throw fail("Invalid value for parameter 'with'. Expected Cell, Row or Column, but received " + shown(a[0]) + '.',
                   ERR.parameter);
    var t = n.owner;
    var p = spanOf(n), q = spanOf(other);
    var r0 = Math.min(p.r, q.r), c0 = Math.min(p.c, q.c);
    var r1 = Math.max(p.r + p.rs, q.r + q.rs), c1 = Math.max(p.c + p.cs, q.c + q.cs);
    if (r1 > rowCount(t) || c1 > columnCount(t))
        throw fail('Object is invalid.', ERR.invalid);
    if (sectionOf(t, r0) !== sectionOf(t, r1 - 1))
        throw fail('Cannot merge cells of different row types.', ERR.state);
    var kept = [];
    mergesOf(t).forEach(function (m) {
        var inside = m.r >= r0 && m.c >= c0 && m.r + m.rs <= r1 && m.c + m.cs <= c1;
        var apart = m.r >= r1 || m.c >= c1 || m.r + m.rs <= r0 || m.c + m.cs <= c0;
        if (!inside && !apart)
            throw fail('Cannot merge the selected cells: the area crosses another merged cell.', ERR.state);
        if (!inside)
            kept.push(m);
    });
    // The first cell's text, then each other cell's, one paragraph each,
    // with their formatting and what they anchor (tables, notes, frames).
    var first = cellAt(t, r0, c0);
    var into = ownStory(first);
    for (var i = r0; i < r1; ++i)
        for (var j = c0; j < c1; ++j) {
            var cell = cellAt(t, i, j);
            var s = cellShown(t, i, j) ? cell.ownStory : null;
            if (cell === first)
                continue;
            if (s && storyLength(s)) {
                var at = storyLength(into);
                if (at) {
                    replaceText(into, at, at, '\r');
                    ++at;
                }
                replaceText(into, at, at, s.text);
                var from = s.attrs, to = into.attrs;
                for (var k = 0; k < from.length; ++k)
                    to[at + k] = from[k];
                moveAnchors(s, into, at);
            }
            cell.ownStory = null;
        }
    kept.push({ r: r0, c: c0, rs: r1 - r0, cs: c1 - c0 });
    t.merges = kept;
    return px(first);
}


dflt('Table', 'bodyRowCount', 1);
dflt('Table', 'columnCount', 1);
dflt('Table', 'headerRowCount', 0);
dflt('Table', 'footerRowCount', 0);
function counter(key) {
    beh('Table', 'set', key, function (n, v) {
        var k = Math.floor(v);
        var before = n.props[key];
        n.props[key] = k;
        // Cells are made as they are asked for; a table of millions of
        // them would only exhaust memory.
        if (rowCount(n) * Math.max(1, columnCount(n)) > MAX_CELLS) {
            n.props[key] = before;
            throw fail('The table would have more than ' + MAX_CELLS + ' cells.', ERR.value);
        }
    });
}
counter('bodyRowCount');
counter('headerRowCount');
counter('footerRowCount');
counter('columnCount');
// A table is anchored in its story's text (text.js), or in a cell's: a
// table inside a table. A story's tables are its own, not those inside
// their cells.
function tablesIn(s, from, to) {
    var list = function () {
        var l = s.tableList || (s.tableList = []);
        l.keepsNames = true;
        return l;
    };
    var c = anchoredCollection('Tables', s, from, to, list, function (args, at) {
        return genericAdd(nodeOf(c), args, function (t) {
            t.props.bodyRowCount = 1;
            t.props.columnCount = 1;
            insertInto(list(), t);
            insertAnchor(s, at, t, ANCHOR_CHARS.Table);
        });
    });
    return c;
}
anchoredCollections('tables', tablesIn);
beh('Cell', 'get', 'tables', function (n) { return tablesIn(ownStory(n), 0, Infinity); });
// The tables anchored in a cell's text, in text order.
function cellTables(cell) {
    var s = cell.ownStory;
    return s ? (s.tableList || []).filter(function (t) { return !t.removed && t.anchorStory === s; })
                   .sort(function (a, b) { return a.at - b.at; }) : [];
}
// The cell a table inside another table stands in, or null.
function holdingCell(t) {
    var s = t.anchorStory;
    return s && s.owner && s.owner.cls === 'Cell' ? s.owner : null;
}
beh('Table', 'get', 'parent', function (n) { return px(holdingCell(n) || n.owner); });
// The texts n holds: a table's cells', a footnote's or note's own (text.js
// removes what is anchored in them with n).
function textsHeldBy(n) {
    if (n.cls !== 'Table')
        return n.ownStory ? [n.ownStory] : [];
    var out = [];
    Object.keys(n.cellMap || {}).forEach(function (k) {
        if (n.cellMap[k].ownStory)
            out.push(n.cellMap[k].ownStory);
    });
    (n.pendingCells || []).forEach(function (p) {
        if (out.indexOf(p[2]) < 0)
            out.push(p[2]);
    });
    return out;
}
COLLECTIONS.cells = function (owner) {
    if (owner.cls === 'Table')
        return { list: function () { return cellsOf(owner); } };
    if (owner.cls === 'Row' && owner.owner.cls === 'Table')
        return { list: function () { return cellsOf(owner.owner, owner.line); } };
    if (owner.cls === 'Column' && owner.owner.cls === 'Table')
        return { list: function () { return cellsOf(owner.owner, undefined, owner.line); } };
    return null;
};
COLLECTIONS.rows = function (owner) {
    if (owner.cls !== 'Table')
        return null;
    return {
        list: function () {
            var out = [];
            for (var i = 0; i < rowCount(owner); ++i)
                out.push(lineAt(owner, 'rowMap', i));
            return out;
        },
        add: function () {
            owner.props.bodyRowCount = (owner.props.bodyRowCount || 0) + 1;
            return px(lineAt(owner, 'rowMap', rowCount(owner) - 1));
        }
    };
};
COLLECTIONS.columns = function (owner) {
    if (owner.cls !== 'Table')
        return null;
    return {
        list: function () {
            var out = [];
            for (var i = 0; i < columnCount(owner); ++i)
                out.push(lineAt(owner, 'columnMap', i));
            return out;
        },
        add: function () {
            owner.props.columnCount = (owner.props.columnCount || 0) + 1;
            return px(lineAt(owner, 'columnMap', columnCount(owner) - 1));
        }
    };
};
beh('Cell', 'get', 'index', function (n) {
    var i = cellsOf(n.owner).indexOf(n);
    if (i < 0)
        throw fail('Object is invalid.', ERR.invalid);
    return i;
});
// The row and the column a cell stands in (a merged cell: those of its
// first cell).
beh('Cell', 'get', 'parentRow', function (n) { return px(lineAt(n.owner, 'rowMap', n.row)); });
beh('Cell', 'get', 'parentColumn', function (n) { return px(lineAt(n.owner, 'columnMap', n.column)); });
beh('Cell', 'get', 'rowSpan', function (n) { return spanOf(n).rs; });
beh('Cell', 'get', 'columnSpan', function (n) { return spanOf(n).cs; });
beh('Cell', 'get', 'name', function (n) { return n.column + ':' + n.row; });
beh('Row Column', 'get', 'index', function (n) { return n.line; });
beh('Row Column', 'get', 'name', function (n) { return String(n.line); });
beh('Cell Row Column', 'get', 'parent', function (n) { return px(n.owner); });
beh('Cell Row Column', 'call', 'merge', function (n, a) {
    if (n.cls === 'Cell' && !cellShown(n.owner, n.row, n.column))
        throw fail('Object is invalid.', ERR.invalid);
    return mergeCells(n, a);
});
beh('Table', 'get', 'contents', function (n) {
    return cellsOf(n).map(function (c) { return c.ownStory ? c.ownStory.text : ''; });
});
// What a saved table holds beside its cells' texts: merged areas, row
// heights and column widths (points; null where none was set).
function tableGrid(t) {
    var lines = function (kind, count, key) {
        var out = [];
        for (var i = 0; i < count; ++i) {
            var m = t[kind] && t[kind][i];
            out.push(m && typeof m.props[key] === 'number' ? m.props[key] : null);
        }
        return out;
    };
    return {
        merges: mergesOf(t).map(function (m) { return [m.r, m.c, m.rs, m.cs]; }),
        rowHeights: lines('rowMap', rowCount(t), 'height'),
        columnWidths: lines('columnMap', columnCount(t), 'width')
    };
}
function restoreGrid(t, raw) {
    (Array.isArray(raw.merges) ? raw.merges : []).forEach(function (m) {
        if (Array.isArray(m) && m.length === 4 && m.every(function (x) { return typeof x === 'number' && x >= 0; }))
            mergesOf(t).push({ r: m[0] | 0, c: m[1] | 0, rs: Math.max(1, m[2] | 0), cs: Math.max(1, m[3] | 0) });
    });
    [['rowMap', 'rowHeights', 'height'], ['columnMap', 'columnWidths', 'width']].forEach(function (k) {
        (Array.isArray(raw[k[1]]) ? raw[k[1]] : []).forEach(function (v, i) {
            if (typeof v === 'number' && isFinite(v))
                lineAt(t, k[0], i).props[k[2]] = v;
        });
    });
}
