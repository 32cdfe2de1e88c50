// Tables: rows of header, body and footer rows, columns, and their cells.

// Cells are made as they are asked for; the row and column counts keep to
// their ranges (ranges.js), the cells to this many.
var MAX_CELLS = 100000;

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
function cellsOf(t, r, c) {
    var out = [];
    for (var i = 0; i < rowCount(t); ++i)
        for (var j = 0; j < columnCount(t); ++j)
            if ((r === undefined || r === i) && (c === undefined || c === j))
                out.push(cellAt(t, i, j));
    return out;
}
function tableCells(t) {
    return cellsOf(t);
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
// A table is anchored in its story's text (text.js).
anchoredCollections('tables', function (s, from, to) {
    var list = function () { return s.tableList || (s.tableList = []); };
    var c = anchoredCollection('Tables', s, from, to, list, function (args, at) {
        return genericAdd(nodeOf(c), args, function (t) {
            t.props.bodyRowCount = 1;
            t.props.columnCount = 1;
            insertInto(list(), t);
            insertAnchor(s, at, t, ANCHOR_CHARS.Table);
        });
    });
    return c;
});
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
beh('Cell', 'get', 'index', function (n) { return n.row * columnCount(n.owner) + n.column; });
beh('Cell', 'get', 'name', function (n) { return n.column + ':' + n.row; });
beh('Row Column', 'get', 'index', function (n) { return n.line; });
beh('Row Column', 'get', 'name', function (n) { return String(n.line); });
beh('Cell Row Column', 'get', 'parent', function (n) { return px(n.owner); });
beh('Cell', 'call', 'merge', function (n, a) {
    var other = nodeOf(a[0]);
    if (!other || other.cls !== 'Cell' || other.owner !== n.owner)
        throw fail("Invalid value for parameter 'with'. Expected a cell of the same table.", ERR.parameter);
    n.mergedTo = [other.row, other.column];
    return px(n);
});
beh('Table', 'get', 'contents', function (n) {
    return cellsOf(n).map(function (c) { return c.ownStory ? c.ownStory.text : ''; });
});
