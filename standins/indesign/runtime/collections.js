// Collections: what every collection answers (add, item, itemByName,
// itemByRange, everyItem, count, ...), plural objects, and the helpers of
// collections whose members live elsewhere (COLLECTIONS, by property name).

// A collection node has list() (the members in order) and
// addTo(args) (makes a member), both chosen by its owner and name.
function makeCollection(owner, key, collCls) {
    var c = mk(collCls, owner);
    c.isColl = true;
    c.key = key;
    c.elem = info(collCls).elem || 'PageItem';
    var special = COLLECTIONS[key];
    var def = special ? special(owner, c) : null;
    if (!def) {
        c.items = [];
        c.list = function () { return c.items; };
        c.addTo = function (args) { return genericAdd(c, args, function (n) { insertInto(c.items, n); }); };
    } else {
        c.list = def.list;
        c.addTo = def.add || function () { throw fail('Cannot add to this collection.', ERR.state); };
    }
    return c;
}

function insertInto(list, n, atFront) {
    ++MODEL_EDITS;
    if (atFront)
        list.unshift(n);
    else
        list.push(n);
    n.list = list;
    // A list that keeps an index of its members (links.js) is told.
    if (list.onInsert)
        list.onInsert(n);
    if (unsettlesPages(list, n))
        pagesUnsettled(n);
}

// A list that keeps its members by name (keepsNames: a story's tables):
// made on the first look-up by name, then told of each member that joins
// the list and of each name set (setProp). An entry may be stale (renamed,
// removed, moved to another story): look-ups check what they find. Kept in
// a plain object, whose keys are found by hashing (this engine's Map looks
// its keys up one by one).
function keepName(list, n) {
    var name = storedNameOf(n);
    if (typeof name !== 'string')
        return;
    var key = '=' + name;
    var named = list.nameIndex[key];
    if (!named)
        list.nameIndex[key] = named = [];
    named.push(n);
}
function namedIn(list, name) {
    if (!list.nameIndex) {
        list.nameIndex = Object.create(null);
        for (var i = 0; i < list.length; ++i)
            keepName(list, list[i]);
        var before = list.onInsert;
        list.onInsert = function (n) {
            if (before)
                before(n);
            keepName(list, n);
        };
    }
    return list.nameIndex['=' + name] || null;
}

function removeNode(n) {
    ++MODEL_EDITS;
    if (n.list) {
        var i = n.list.indexOf(n);
        if (i >= 0)
            n.list.splice(i, 1);
    }
    n.removed = true;
    if (n.cls === 'Page' || n.cls === 'Spread')
        pagesUnsettled(n);
}

// Whether the spreads of a document stand as shufflePages (pages.js) laid
// them out (its pagesLaidOut): shufflePages says so, and a change of the
// lists it lays out says otherwise: a page or spread added, removed or
// moved, or a page item put on a spread without a page of that spread.
// The properties that change how pages are laid out (facing pages,
// shuffling) lay them out again when they are set.
function unsettlesPages(list, n) {
    if (n.cls === 'Page' || n.cls === 'Spread')
        return true;
    var s = n.owner;
    return !!s && s.cls === 'Spread' && list === s.items && !(n.page && !n.page.removed && n.page.owner === s);
}
function pagesUnsettled(n) {
    var d = docOf(n);
    if (d)
        d.pagesLaidOut = false;
}

function isPlainObject(v) {
    return v !== null && typeof v === 'object' && !Array.isArray(v) && !nodeOf(v) &&
           !(v instanceof Enumerator) && !(v instanceof VkFile);
}

// Makes a member of collection c: positional arguments that name a
// property of the member are kept, a plain object is withProperties.
function genericAdd(c, args, insert, cls) {
    var n = mk(cls || c.elem, c.owner);
    var sig = info(c.cls).methods.add;
    var params = sig ? sig[1] : [];
    var withProps = null;
    var I = info(n.cls);
    for (var i = 0; i < args.length; ++i) {
        var a = args[i];
        if (a === undefined)
            continue;
        if (isPlainObject(a)) {
            withProps = a;
            continue;
        }
        var p = params[i] ? params[i][0] : null;
        if (p && !I.props[p])
            p = propOfParameter(I, p);
        if (p === 'layer' && nodeOf(a)) {
            n.props.itemLayer = coerce('Layer', a, 'layer');
        } else if (p && I.props[p]) {
            n.props[p] = coerce(I.props[p][0], a, p, n);
        } else if (p) {
            (n.args || (n.args = {}))[p] = a;
        }
    }
    insert(n);
    if (withProps) {
        try {
            applyProperties(n, withProps, true);
        } catch (e) {
            removeNode(n);
            throw e;
        }
    }
    return px(n);
}

// The property an argument of add() fills: hyperlinks.add(hyperlinkSource)
// sets source, hyperlinkTextSources.add(source) sets sourceText.
function propOfParameter(I, p) {
    if (p === 'styleName' && I.props.name)
        return 'name';
    var tail = p.replace(/^[a-z]+(?=[A-Z])/, '');
    tail = tail.charAt(0).toLowerCase() + tail.slice(1);
    if (tail !== p && I.props[tail])
        return tail;
    var starts = Object.keys(I.props).filter(function (k) { return k.indexOf(p) === 0 && k !== p; });
    return starts.length === 1 ? starts[0] : p;
}

function nameOf(n) {
    try {
        return getProp(n, 'name');
    } catch (e) {
        return undefined;
    }
}

function indexIn(list, x) {
    if (typeof x === 'number') {
        var i = Math.floor(x);
        return i < 0 ? list.length + i : i;
    }
    if (typeof x === 'string') {
        for (var k = 0; k < list.length; ++k)
            if (nameOf(list[k]) === x)
                return k;
        return -1;
    }
    var n = nodeOf(x);
    if (n) {
        if (n.isText) {
            for (var j = 0; j < list.length; ++j)
                if (list[j].start === n.start && list[j].end === n.end)
                    return j;
            return -1;
        }
        return list.indexOf(n);
    }
    return -1;
}

function itemOf(c, x) {
    if (c.fastAt && typeof x === 'number') {
        var count = c.count();
        var k = Math.floor(x);
        if (k < 0)
            k += count;
        return k >= 0 && k < count ? px(c.fastAt(k)) : invalidRef(c.elem, String(x));
    }
    if (typeof x === 'string' && c.byName) {
        var named = c.byName(x);
        return named ? px(named) : invalidRef(c.elem, String(x));
    }
    var list = c.list();
    var i = indexIn(list, x);
    if (i >= 0 && i < list.length)
        return px(list[i]);
    return invalidRef(c.elem, String(x));
}

// A plural object (everyItem, itemByRange of objects): reads give arrays,
// writes and calls go to every member.
function plural(c, members) {
    var target = function () {};
    return new Proxy(target, {
        get: function (t, key) {
            if (key === NODE || typeof key === 'symbol')
                return undefined;
            if (key === 'getElements')
                return function () { return members.map(px); };
            if (key === 'length')
                return members.length;
            if (key === 'isValid')
                return members.length > 0;
            if (key === 'toString' || key === 'toSource')
                return function () { return '[object ' + c.elem + ']'; };
            if (key === 'toJSON' || key === 'then')
                return undefined;
            var I = info(c.elem);
            if (I.methods[key])
                return function () {
                    var args = Array.prototype.slice.call(arguments);
                    return members.map(function (m) { return px(m)[key].apply(null, args); });
                };
            if (I.props[key])
                return members.map(function (m) { return px(m)[key]; });
            throw fail("Object does not support the property or method '" + String(key) + "'.", ERR.support);
        },
        set: function (t, key, value) {
            members.forEach(function (m) { px(m)[key] = value; });
            return true;
        }
    });
}

function collectionGet(c, key) {
    if (typeof key === 'string' && /^-?\d+$/.test(key))
        return itemOf(c, Number(key));
    if (key === 'length')
        return c.count ? c.count() : c.list().length;
    if (key === 'isValid')
        return true;
    var b = BEHAVIOURS[c.cls];
    var own = b && Object.prototype.hasOwnProperty.call(b.call, key) ? b.call[key] : null;
    if (own)
        return function () {
            var args = Array.prototype.slice.call(arguments);
            checkArguments(c, key, args);
            ++MODEL_EDITS;
            try {
                return own(c, args);
            } finally {
                ++MODEL_EDITS;
            }
        };
    var fn = Object.prototype.hasOwnProperty.call(COLLECTION_METHODS, key) ? COLLECTION_METHODS[key] : null;
    if (fn && (info(c.cls).methods[key] || key === 'toString' || key === 'toSource'))
        return function () {
            var args = Array.prototype.slice.call(arguments);
            checkArguments(c, key, args);
            if (key !== 'add')
                return fn(c, args);
            ++MODEL_EDITS;
            try {
                return fn(c, args);
            } finally {
                ++MODEL_EDITS;
            }
        };
    if (info(c.cls).methods[key])
        return function () { return callMethod(c, key, Array.prototype.slice.call(arguments)); };
    if (key === 'valueOf')
        return function () { return px(c); };
    if (key === 'toJSON' || key === 'then')
        return undefined;
    throw fail("Object does not support the property or method '" + String(key) + "'.", ERR.support);
}

var COLLECTION_METHODS = {
    add: function (c, args) { return c.addTo(args); },
    item: function (c, a) { return itemOf(c, a[0]); },
    itemByName: function (c, a) { return typeof a[0] === 'string' ? itemOf(c, a[0]) : invalidRef(c.elem, String(a[0])); },
    itemByID: function (c, a) {
        var list = c.list();
        for (var i = 0; i < list.length; ++i)
            if (list[i].id === a[0])
                return px(list[i]);
        return invalidRef(c.elem, 'id ' + a[0]);
    },
    itemByRange: function (c, a) {
        if (c.fastAt && c.textRange && typeof a[0] === 'number' && typeof a[1] === 'number') {
            var n = c.count();
            var f = Math.floor(a[0]), t = Math.floor(a[1]);
            if (f < 0) f += n;
            if (t < 0) t += n;
            if (f < 0 || t < 0 || f >= n || t >= n)
                return invalidRef(c.elem, 'range');
            if (f > t) { var sw = f; f = t; t = sw; }
            var first = c.fastAt(f), last = c.fastAt(t);
            return px(textNode('Text', first.story, first.start, last.end));
        }
        var list = c.list();
        var from = indexIn(list, a[0]), to = indexIn(list, a[1]);
        if (from < 0 || to < 0 || from >= list.length || to >= list.length)
            return invalidRef(c.elem, 'range');
        if (from > to) { var t = from; from = to; to = t; }
        if (c.textRange)
            return px(textNode('Text', list[from].story, list[from].start, list[to].end));
        return plural(c, list.slice(from, to + 1));
    },
    everyItem: function (c) {
        var list = c.list();
        if (c.textRange && list.length)
            return plural(c, list.slice());
        return plural(c, list.slice());
    },
    firstItem: function (c) { return itemOf(c, 0); },
    lastItem: function (c) { return itemOf(c, -1); },
    middleItem: function (c) { return itemOf(c, Math.floor((c.list().length - 1) / 2)); },
    anyItem: function (c) { return itemOf(c, Math.floor(Math.random() * c.list().length)); },
    count: function (c) { return c.count ? c.count() : c.list().length; },
    nextItem: function (c, a) {
        var list = c.list(), i = indexIn(list, a[0]);
        return i >= 0 && i + 1 < list.length ? px(list[i + 1]) : invalidRef(c.elem, 'next');
    },
    previousItem: function (c, a) {
        var list = c.list(), i = indexIn(list, a[0]);
        return i > 0 ? px(list[i - 1]) : invalidRef(c.elem, 'previous');
    },
    toString: function (c) { return '[object ' + c.cls + ']'; },
    toSource: function (c) { return '[object ' + c.cls + ']'; }
};

// Collections whose members live elsewhere, by property name.
var COLLECTIONS = Object.create(null);

// The withProperties object of a call: its last plain object argument.
function lastPlainObject(args) {
    for (var i = args.length - 1; i >= 0; --i)
        if (isPlainObject(args[i]))
            return args[i];
    return null;
}
// The list() of a collection whose members are kept in list.
function listOf(list) {
    return function () { return list; };
}
// Names that must be unique among the members of list.
function requireUnique(list, n, name, what) {
    for (var i = 0; i < list.length; ++i)
        if (list[i] !== n && !list[i].removed && nameOf(list[i]) === name)
            throw fail('The name "' + name + '" is already in use by another ' + what + '.', ERR.name);
}

// Moves n within list to where (LocationOptions) relative to ref; before or
// after needs a reference, as InDesign's move() says.
function moveInList(list, n, where, ref) {
    var refNode = nodeOf(ref);
    var i = list.indexOf(n);
    if (i < 0)
        return;
    var w = where ? where.__key : 'AT_END';
    if ((w === 'BEFORE' || w === 'AFTER') && !refNode)
        throw fail("Invalid value for parameter 'reference'. A reference object is required to move " +
                   (w === 'BEFORE' ? 'before' : 'after') + '.', ERR.parameter);
    list.splice(i, 1);
    var at = list.length;
    if (w === 'AT_BEGINNING')
        at = 0;
    else if (w === 'BEFORE' || w === 'AFTER') {
        var r = list.indexOf(refNode);
        if (r < 0) {
            list.splice(i, 0, n);
            throw fail('Invalid value for parameter \'reference\'.', ERR.parameter);
        }
        at = w === 'BEFORE' ? r : r + 1;
    }
    list.splice(at, 0, n);
    ++MODEL_EDITS;
    if (n.cls === 'Page' || n.cls === 'Spread')
        pagesUnsettled(n);
}
