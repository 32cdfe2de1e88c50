// The model's core: the schema's classes with their members, model nodes and
// the proxies that scripts see, the registries of behaviours and defaults,
// and reading and writing properties.
//
// The runtime's files, one per area of InDesign's object model, are the body
// of one function (InDesignEngine.cpp joins them in order; `global` is the
// engine's global object): what one file declares, the others use directly,
// and scripting.js, the last, returns the entry points.
// Every object a script sees is a Proxy over a model node: a property the
// class does not have, a method it does not have, a read-only property or a
// value of the wrong type is a script error, as in InDesign. On top of the
// generic behaviour the objects that the repair relies on behave as InDesign
// does: each file registers those of its area with beh() and dflt().

var SCHEMA = JSON.parse(__host.schema());
var CL = Object.assign(Object.create(null), SCHEMA.classes);
var EN = Object.assign(Object.create(null), SCHEMA.enums);
var NODE = Symbol('vkNode');

// The numbers of InDesign's errors (the ExtendScript core's for the first
// three) that the model raises; a caught error carries its number and the
// line of the script it arose on (see scripting.js).
var ERR = {
    general: 1,         // an error without a number of its own
    invalid: 45,        // Object is invalid.
    support: 55,        // Object does not support the property or method.
    value: 30477,       // Invalid value for set property.
    parameter: 30476,   // Invalid value for parameter.
    request: 30614,     // Invalid object for this request.
    readOnly: 30478,    // The property is read-only.
    state: 30489,       // The action is not allowed in the object's current state.
    name: 79111         // The name is already in use.
};
function fail(message, number) {
    var e = new Error(message);
    e.number = number || ERR.general;
    e.line = lineOfStack(e.stack);
    return e;
}

// ------------------------------------------------------------------
// Classes: properties and methods with those of the base classes.
// Maps keyed by names that scripts choose have no prototype, so that
// "toString" or "constructor" is never mistaken for a member.
var INFO = Object.create(null);
function info(cls) {
    var i = INFO[cls];
    if (i)
        return i;
    var c = CL[cls];
    if (!c)
        return (INFO[cls] = { props: Object.create(null), methods: Object.create(null), elem: null, chain: [cls] });
    var base = c.base ? info(c.base) : null;
    i = {
        props: Object.assign(Object.create(null), base ? base.props : {}, c.props),
        methods: Object.assign(Object.create(null), base ? base.methods : {}, c.methods),
        elem: c.elem || null,
        chain: [cls].concat(base ? base.chain : [])
    };
    INFO[cls] = i;
    return i;
}

// ------------------------------------------------------------------
// Model nodes and their proxies.
var nextId = 1;
function mk(cls, owner) {
    if (cls === 'Story')
        return storyNode(owner);
    return { cls: cls, id: nextId++, props: Object.create(null), kids: Object.create(null), owner: owner || null,
             fns: Object.create(null) };
}
function nodeOf(v) {
    if (v === null || typeof v !== 'object' && typeof v !== 'function')
        return null;
    try {
        return v[NODE] || null;
    } catch (e) {
        return null;
    }
}
function px(n) {
    if (!n)
        return n;
    if (n.isText)
        return new Proxy(n, HANDLER);
    return n.proxy || (n.proxy = new Proxy(n, HANDLER));
}
function invalidRef(cls, what) {
    var n = mk(cls, null);
    n.invalid = true;
    n.what = what;
    return px(n);
}
// An object that resolves to nothing: one asked for where there was none,
// one removed, or a text range reaching past its story's end (taken before
// the story grew shorter): InDesign finds a text again by its place in its
// story, and a place beyond the last insertion point is no text.
function unresolved(n) {
    return n.invalid || n.removed || n.isText && !!n.story && (n.end > storyLength(n.story) || n.start > n.end);
}
function docOf(n) {
    while (n && n.cls !== 'Document')
        n = n.story ? n.story : n.owner;
    return n || null;
}
function isA(n, cls) {
    return info(n.cls).chain.indexOf(cls) >= 0;
}

// Behaviours on top of the generic model, by class (the most derived
// class that has one wins): get[prop](n), set[prop](n, v), call[m](n, args).
var BEHAVIOURS = Object.create(null);
function beh(classes, kind, name, fn) {
    classes.split(' ').forEach(function (cls) {
        var b = BEHAVIOURS[cls] || (BEHAVIOURS[cls] = { get: {}, set: {}, call: {} });
        b[kind][name] = fn;
    });
}
function findBeh(n, kind, name) {
    var chain = n.isText ? [n.cls, 'Text*', '*'] : info(n.cls).chain.concat(['*']);
    for (var i = 0; i < chain.length; ++i) {
        var b = BEHAVIOURS[chain[i]];
        if (b && Object.prototype.hasOwnProperty.call(b[kind], name))
            return b[kind][name];
    }
    return null;
}

// Default values of properties, by class and name (value or function of the node).
var DEFAULTS = Object.create(null);
function dflt(classes, name, value) {
    classes.split(' ').forEach(function (cls) {
        (DEFAULTS[cls] || (DEFAULTS[cls] = {}))[name] = value;
    });
}
function findDefault(n, name) {
    var chain = info(n.cls).chain;
    for (var i = 0; i < chain.length; ++i) {
        var d = DEFAULTS[chain[i]];
        if (d && Object.prototype.hasOwnProperty.call(d, name))
            return { value: d[name] };
    }
    return null;
}

function genericDefault(n, key, typeText) {
    var t = parseType(typeText);
    if (t.classes.length === 1 && !t.enums.length && !t.prims.string && !t.prims.number) {
        var cls = t.classes[0];
        // What hangs off a text range (anchored frames, tables, notes)
        // belongs to its story.
        var holder = n.isText ? n.story : n;
        var kids = n.isText ? (n.story.textKids || (n.story.textKids = Object.create(null))) : n.kids;
        var kid = kids[key];
        if (!kid) {
            kid = CL[cls].elem ? makeCollection(holder, key, cls) : mk(cls, holder);
            kids[key] = kid;
        }
        return px(kid);
    }
    if (t.prims.array)
        return [];
    if (t.prims.number)
        return 0;
    if (t.prims.boolean)
        return false;
    if (t.prims.string)
        return '';
    if (t.enums.length) {
        var e = t.enums.indexOf('NothingEnum') >= 0 ? 'NothingEnum' : t.enums[0];
        var first = Object.keys(EN[e])[0];
        return first ? ENUMS[e][first] : null;
    }
    return null;
}

// The value of property key of node n as a script reads it.
function wildcard(n, key) {
    // Text ranges (and stories) keep their formatting in the story.
    if (!(n.isText || n.cls === 'Story') || STRUCTURAL[key])
        return false;
    var p = info('Text').props[key];
    if (!p || p[1])
        return false;
    var t = parseType(p[0]);
    return !(t.classes.length === 1 && CL[t.classes[0]].elem);
}

function getProp(n, key) {
    var g = findBeh(n, 'get', key);
    if (g)
        return g(n);
    if (wildcard(n, key))
        return findBeh(n, 'get', '*')(n, key);
    if (Object.prototype.hasOwnProperty.call(n.props, key))
        return n.props[key];
    if (n.inherit) {
        var iv = n.inherit(n, key);
        if (iv !== undefined)
            return iv;
    }
    var d = findDefault(n, key);
    if (d)
        return typeof d.value === 'function' ? d.value(n) : d.value;
    var p = info(n.cls).props[key];
    return p ? genericDefault(n, key, p[0]) : undefined;
}

// Read-only properties that stay so even when an object is made: the
// others (hidden, ...) may be given in add()'s withProperties.
var FIXED = { id: 1, index: 1, isValid: 1, parent: 1, length: 1, name: 0 };

// Edits that may change how a story's text is laid out: every property set
// and method call but those of page items, pages and spreads (the frames a
// story flows through are compared one by one instead). A story's overset
// check keeps what it laid out only while this count stays as it was.
var LAYOUT_EDITS = 0;
function layoutEdit(n) {
    if (n.isText || !(isA(n, 'PageItem') || n.cls === 'Page' || n.cls === 'Spread' || n.cls === 'MasterSpread'))
        ++LAYOUT_EDITS;
}

// Every change a script can make to the model passes through a property set
// or a method call (and lists change through insertInto and removeNode): the
// count of them says whether a list gathered from the whole document still
// stands. Counted before and after, so that a list gathered while a change
// is under way is not taken for the list after it.
var MODEL_EDITS = 0;
function setProp(n, key, value, creating) {
    layoutEdit(n);
    ++MODEL_EDITS;
    try {
        setPropNow(n, key, value, creating);
    } finally {
        ++MODEL_EDITS;
    }
}
function setPropNow(n, key, value, creating) {
    var I = info(n.cls);
    var p = I.props[key];
    if (!p) {
        if (I.methods[key])
            throw fail("Cannot set the method '" + key + "'.", ERR.support);
        throw fail("Object does not support the property '" + key + "'.", ERR.support);
    }
    if (n.locked && n.locked(key, value))
        throw fail('Cannot set property \'' + key + '\': ' + nameOf(n) + ' cannot be edited.', ERR.state);
    if (p[1]) {
        var t = parseType(p[0]);
        var plain = !t.classes.length && !t.prims.array && !t.prims.object && !t.prims.any;
        if (!creating || FIXED[key] || !plain)
            throw fail("Cannot set property '" + key + "': the property is read-only.", ERR.readOnly);
        n.props[key] = coerce(p[0], value, key, n);
        return;
    }
    var v = coerce(p[0], value, key, n);
    var s = findBeh(n, 'set', key);
    if (s)
        s(n, v);
    else if (wildcard(n, key))
        findBeh(n, 'set', '*')(n, v, key);
    else
        n.props[key] = v;
    if (key === 'name' && n.list && n.list.nameIndex)
        keepName(n.list, n);
}

// Properties others depend on are set first, whatever their order in the
// object: a colour's space and model before its values.
var SET_FIRST = { space: 1, model: 1 };
function applyProperties(n, obj, creating) {
    if (!obj || typeof obj !== 'object')
        return;
    var keys = Object.keys(obj);
    keys.filter(function (k) { return SET_FIRST[k]; }).concat(keys.filter(function (k) { return !SET_FIRST[k]; }))
        .forEach(function (k) {
            var v = obj[k];
            var I = info(n.cls);
            // Nested preferences given as plain objects: {documentPreferences: {...}}
            if (I.props[k] && I.props[k][1] && v && typeof v === 'object' && !nodeOf(v) && !Array.isArray(v)) {
                applyProperties(nodeOf(getProp(n, k)), v);
                return;
            }
            setProp(n, k, v, creating);
        });
}

function callMethod(n, key, args) {
    layoutEdit(n);
    ++MODEL_EDITS;
    try {
        return callMethodNow(n, key, args);
    } finally {
        ++MODEL_EDITS;
    }
}
function callMethodNow(n, key, args) {
    checkArguments(n, key, args);
    if (n.refusedWhileLocked && n.refusedWhileLocked[key])
        throw fail("Cannot " + key + ': ' + nameOf(n) + ' is locked.', ERR.state);
    var c = findBeh(n, 'call', key);
    if (c)
        return c(n, args);
    var m = info(n.cls).methods[key];
    var ret = m ? m[0] : 'void';
    var t = parseType(ret);
    if (ret === 'void' || ret === 'undefined')
        return undefined;
    if (t.classes.length === 1 && !t.prims.array)
        return px(mk(t.classes[0], n));
    return genericDefault({ kids: {}, props: {} }, '__ret', ret);
}

function methodFn(n, key) {
    if (n.isText)
        return function () { return callMethod(n, key, Array.prototype.slice.call(arguments)); };
    return n.fns[key] || (n.fns[key] = function () {
        if (n.removed)
            throw fail('Object is invalid.', ERR.invalid);
        return callMethod(n, key, Array.prototype.slice.call(arguments));
    });
}

// Properties of a story that are its own, not its text's formatting.
var STRUCTURAL = { contents: 1, length: 1, index: 1, id: 1, parent: 1, label: 1, name: 1, properties: 1,
                   isValid: 1, parentStory: 1, characters: 1, words: 1, lines: 1, paragraphs: 1,
                   insertionPoints: 1, texts: 1, textStyleRanges: 1, textColumns: 1, tables: 1,
                   footnotes: 1, notes: 1, textFrames: 1, rectangles: 1, ovals: 1, polygons: 1,
                   graphicLines: 1, groups: 1, pageItems: 1, allPageItems: 1, allGraphics: 1,
                   buttons: 1, textVariableInstances: 1, hyperlinkTextSources: 1 };

var HANDLER = {
    get: function (n, key) {
        if (key === NODE)
            return n;
        if (typeof key === 'symbol')
            return undefined;
        if (unresolved(n)) {
            if (key === 'isValid')
                return false;
            if (key === 'toString' || key === 'toSource')
                return function () { return '[object ' + n.cls + ']'; };
            if (key === 'toJSON' || key === 'then')
                return undefined;
            // Naming a method does not resolve the object; calling it does.
            if (info(n.cls).methods[key])
                return function () { throw fail('Object is invalid.', ERR.invalid); };
            throw fail('Object is invalid.', ERR.invalid);
        }
        if (n.isColl)
            return collectionGet(n, key);
        var I = info(n.cls);
        if (key === 'isValid')
            return true;
        // Measurements are kept in points and read in the current units.
        var g = findBeh(n, 'get', key);
        if (g)
            return I.props[key] ? scriptValue(n, key, g(n)) : g(n);
        if (I.methods[key] || findBeh(n, 'call', key))
            return methodFn(n, key);
        if (I.props[key])
            return scriptValue(n, key, getProp(n, key));
        switch (key) {
        case 'toString':
        case 'toSource':
            return function () { return '[object ' + n.cls + ']'; };
        case 'valueOf':
            return function () { return px(n); };
        case 'toJSON':
        case 'then':
        case '__proto__':
            return undefined;
        case 'constructor':
            return Object;
        case 'reflect':
            return { name: n.cls, properties: Object.keys(I.props), methods: Object.keys(I.methods) };
        case 'hasOwnProperty':
            return function (k) { return !!I.props[k]; };
        }
        throw fail("Object does not support the property or method '" + String(key) + "'.", ERR.support);
    },
    set: function (n, key, value) {
        if (typeof key === 'symbol')
            return true;
        if (unresolved(n))
            throw fail('Object is invalid.', ERR.invalid);
        if (n.isColl)
            throw fail("Object does not support the property '" + key + "'.", ERR.support);
        setProp(n, key, value);
        return true;
    },
    has: function (n, key) {
        if (typeof key !== 'string')
            return false;
        if (n.isColl)
            return key === 'length' || !!info(n.cls).methods[key] || /^-?\d+$/.test(key);
        var I = info(n.cls);
        return !!(I.props[key] || I.methods[key]);
    },
    deleteProperty: function () { return false; },
    ownKeys: function (n) {
        return n.isColl ? ['length'] : Object.keys(info(n.cls).props);
    },
    getOwnPropertyDescriptor: function (n, key) {
        if (n.isColl || !info(n.cls).props[key])
            return undefined;
        return { value: undefined, writable: true, enumerable: true, configurable: true };
    }
};

// ------------------------------------------------------------------
// What every object does.
beh('*', 'get', 'index', function (n) { return n.list ? Math.max(0, n.list.indexOf(n)) : 0; });
beh('*', 'get', 'id', function (n) { return n.id; });
beh('*', 'get', 'parent', function (n) {
    if (n.cls === 'Page')
        return px(n.owner);
    return n.owner ? px(n.owner) : null;
});
beh('*', 'call', 'remove', function (n) { removeNode(n); });
beh('*', 'call', 'toString', function (n) { return '[object ' + n.cls + ']'; });
beh('*', 'call', 'toSource', function (n) { return '[object ' + n.cls + ']'; });
beh('*', 'call', 'getElements', function (n) { return [px(n)]; });
beh('*', 'call', 'extractLabel', function (n, a) { return (n.labels || {})[a[0]] || ''; });
beh('*', 'call', 'insertLabel', function (n, a) { (n.labels || (n.labels = {}))[a[0]] = String(a[1]); });
beh('*', 'get', 'properties', function (n) {
    var out = {};
    Object.keys(n.props).forEach(function (k) { if (k.indexOf('__') !== 0) out[k] = n.props[k]; });
    return out;
});
beh('*', 'set', 'properties', function (n, v) { applyProperties(n, v); });
