// The InDesign stand-in's scripting runtime. Evaluated once in the stand-in's
// JavaScript engine; every ExtendScript then runs in the same global object,
// so the model lives from one script to the next as in a running InDesign.
//
// The classes, properties, methods and enumerations come from the schema
// (InDesign's type declarations, generated at build time). Every object is a
// Proxy over a model node: a property the class does not have, a method it
// does not have, a read-only property or a value outside an enumeration is
// a script error, as in InDesign. On top of the generic behaviour the objects
// that the repair relies on behave as InDesign does (see BEHAVIOURS).
var __vk = (function (global) {
    'use strict';

    var SCHEMA = JSON.parse(__host.schema());
    var CL = Object.assign(Object.create(null), SCHEMA.classes);
    var EN = Object.assign(Object.create(null), SCHEMA.enums);
    var NODE = Symbol('vkNode');

    function fail(message) {
        return new Error(message);
    }

    // ------------------------------------------------------------------
    // Enumerations: enumerator objects that compare equal to their number.
    function Enumerator(enumName, key, value) {
        this.__enum = enumName;
        this.__key = key;
        this.__value = value;
    }
    Enumerator.prototype.valueOf = function () { return this.__value; };
    Enumerator.prototype.toString = function () { return this.__key; };
    Enumerator.prototype.toJSON = function () { return this.__enum + '.' + this.__key; };

    function camelOf(key) {
        var parts = key.toLowerCase().split('_');
        for (var i = 1; i < parts.length; ++i)
            parts[i] = parts[i].charAt(0).toUpperCase() + parts[i].slice(1);
        return parts.join('');
    }

    var ENUMS = Object.create(null);
    var ENUM_BY_VALUE = Object.create(null);
    Object.keys(EN).forEach(function (name) {
        var obj = {};
        var byValue = {};
        var keys = Object.keys(EN[name]);
        keys.forEach(function (key) {
            var e = new Enumerator(name, key, EN[name][key]);
            obj[key] = e;
            if (!(e.__value in byValue))
                byValue[e.__value] = e;
        });
        // InDesign also knows every enumerator by its AppleScript-style
        // name (SaveOptions.no, ConvertShapeOptions.convertToLine).
        keys.forEach(function (key) {
            var c = camelOf(key);
            if (!(c in obj))
                obj[c] = obj[key];
        });
        ENUMS[name] = obj;
        ENUM_BY_VALUE[name] = byValue;
        global[name] = Object.freeze(obj);
    });
    function enumValue(name, key) { return ENUMS[name][key]; }

    // The classes themselves, as globals: scripts test "x instanceof TextFrame".
    // They cannot be constructed; objects come from collections.
    function defineClassGlobals() {
        Object.keys(CL).forEach(function (cls) {
            if (cls in global)
                return;
            var ctor = function () { throw fail(cls + ' cannot be created with new: use a collection\'s add().'); };
            Object.defineProperty(ctor, 'name', { value: cls });
            Object.defineProperty(ctor, Symbol.hasInstance, {
                value: function (v) {
                    var n = nodeOf(v);
                    return !!n && !n.isColl && isA(n, cls);
                }
            });
            ctor.toString = function () { return '[class ' + cls + ']'; };
            global[cls] = Object.freeze(ctor);
        });
    }

    // ------------------------------------------------------------------
    // Types of the schema ("Swatch | string", "Justification", "number[]").
    var TYPE_CACHE = Object.create(null);
    function parseType(text) {
        var t = TYPE_CACHE[text];
        if (t)
            return t;
        t = { enums: [], classes: [], prims: {}, text: text };
        var depth = 0, cur = '', parts = [];
        for (var i = 0; i < text.length; ++i) {
            var ch = text.charAt(i);
            if ('([{<'.indexOf(ch) >= 0) depth++;
            if (')]}>'.indexOf(ch) >= 0) depth--;
            if (ch === '|' && depth === 0) { parts.push(cur); cur = ''; } else cur += ch;
        }
        parts.push(cur);
        parts.forEach(function (p) {
            p = p.trim();
            if (/\[\]$/.test(p) || /^\[/.test(p) || /^Array</.test(p))
                t.prims.array = true;
            else if (EN[p])
                t.enums.push(p);
            else if (CL[p])
                t.classes.push(p);
            else
                t.prims[p] = true;
        });
        TYPE_CACHE[text] = t;
        return t;
    }

    function describe(t) {
        if (t.enums.length && !t.classes.length && !t.prims.number && !t.prims.string)
            return t.enums.join(' or ') + ' enumerator';
        return t.text;
    }

    function enumOfValue(t, number) {
        for (var i = 0; i < t.enums.length; ++i) {
            var e = ENUM_BY_VALUE[t.enums[i]][number];
            if (e)
                return e;
        }
        return null;
    }

    // The value a property of type typeText takes when it is given v; throws
    // as InDesign does when the value does not fit.
    function coerce(typeText, v, key) {
        var t = parseType(typeText);
        var bad = function (what) {
            return fail("Invalid value for set property '" + key + "'. Expected " + describe(t) +
                        ', but received ' + what + '.');
        };
        if (v === undefined)
            throw bad('nothing');
        var n = nodeOf(v);
        if (n && (n.invalid || n.removed))
            throw fail('Invalid object for this request.');
        if (!t.enums.length)
            return v;
        if (v instanceof Enumerator) {
            if (t.enums.indexOf(v.__enum) >= 0)
                return v;
            var same = enumOfValue(t, v.__value);
            if (same)
                return same;
            if (t.prims.number)
                return v.__value;
            throw bad(v.__enum + '.' + v.__key);
        }
        if (typeof v === 'number') {
            var e = enumOfValue(t, v);
            if (e)
                return e;
            if (t.prims.number)
                return v;
            throw bad(String(v));
        }
        if (typeof v === 'string') {
            if (t.prims.string)
                return v;
            throw bad('"' + v + '"');
        }
        if (typeof v === 'boolean') {
            if (t.prims.boolean)
                return v;
            throw bad(String(v));
        }
        if (v === null)
            throw bad('null');
        if (t.classes.length || t.prims.array || t.prims.object || t.prims.any)
            return v;
        throw bad('an object');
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

    function setProp(n, key, value, creating) {
        var I = info(n.cls);
        var p = I.props[key];
        if (!p) {
            if (I.methods[key])
                throw fail("Cannot set the method '" + key + "'.");
            throw fail("Object does not support the property '" + key + "'.");
        }
        if (p[1]) {
            var t = parseType(p[0]);
            var plain = !t.classes.length && !t.prims.array && !t.prims.object && !t.prims.any;
            if (!creating || FIXED[key] || !plain)
                throw fail("Cannot set property '" + key + "': the property is read-only.");
            n.props[key] = coerce(p[0], value, key);
            return;
        }
        var v = coerce(p[0], value, key);
        var s = findBeh(n, 'set', key);
        if (s)
            s(n, v);
        else if (wildcard(n, key))
            findBeh(n, 'set', '*')(n, v, key);
        else
            n.props[key] = v;
    }

    function applyProperties(n, obj, creating) {
        if (!obj || typeof obj !== 'object')
            return;
        Object.keys(obj).forEach(function (k) {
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
                throw fail('Object is invalid.');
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
            if (n.invalid || n.removed) {
                if (key === 'isValid')
                    return false;
                if (key === 'toString' || key === 'toSource')
                    return function () { return '[object ' + n.cls + ']'; };
                if (key === 'toJSON' || key === 'then')
                    return undefined;
                // Naming a method does not resolve the object; calling it does.
                if (info(n.cls).methods[key])
                    return function () { throw fail('Object is invalid.'); };
                throw fail('Object is invalid.');
            }
            if (n.isColl)
                return collectionGet(n, key);
            var I = info(n.cls);
            if (key === 'isValid')
                return true;
            var g = findBeh(n, 'get', key);
            if (g)
                return g(n);
            if (I.methods[key] || findBeh(n, 'call', key))
                return methodFn(n, key);
            if (I.props[key])
                return getProp(n, key);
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
            throw fail("Object does not support the property or method '" + String(key) + "'.");
        },
        set: function (n, key, value) {
            if (typeof key === 'symbol')
                return true;
            if (n.invalid || n.removed)
                throw fail('Object is invalid.');
            if (n.isColl)
                throw fail("Object does not support the property '" + key + "'.");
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
    // Collections. A collection node has list() (the members in order) and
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
            c.addTo = def.add || function () { throw fail('Cannot add to this collection.'); };
        }
        return c;
    }

    function insertInto(list, n, atFront) {
        if (atFront)
            list.unshift(n);
        else
            list.push(n);
        n.list = list;
    }

    function removeNode(n) {
        if (n.list) {
            var i = n.list.indexOf(n);
            if (i >= 0)
                n.list.splice(i, 1);
        }
        n.removed = true;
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
                n.props[p] = coerce(I.props[p][0], a, p);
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
                throw fail("Object does not support the property or method '" + String(key) + "'.");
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
            return function () { return own(c, Array.prototype.slice.call(arguments)); };
        var fn = Object.prototype.hasOwnProperty.call(COLLECTION_METHODS, key) ? COLLECTION_METHODS[key] : null;
        if (fn && (info(c.cls).methods[key] || key === 'toString' || key === 'toSource'))
            return function () { return fn(c, Array.prototype.slice.call(arguments)); };
        if (info(c.cls).methods[key])
            return function () { return callMethod(c, key, Array.prototype.slice.call(arguments)); };
        if (key === 'valueOf')
            return function () { return px(c); };
        if (key === 'toJSON' || key === 'then')
            return undefined;
        throw fail("Object does not support the property or method '" + String(key) + "'.");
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

    // ------------------------------------------------------------------
    // Application and documents.
    var app = null;
    var untitled = 0;

    function reset() {
        nextId = 1;
        untitled = 0;
        app = mk('Application', null);
        app.docList = [];
        app.selectionList = [];
        app.fontList = [];
        ['Minion Pro\tRegular', 'Minion Pro\tBold', 'Minion Pro\tItalic', 'Myriad Pro\tRegular', 'Myriad Pro\tBold',
         'Times New Roman\tRegular', 'Times New Roman\tBold', 'Arial\tRegular', 'Arial\tBold', 'Helvetica\tRegular',
         'Courier New\tRegular', 'Adobe Caslon Pro\tRegular', 'Letter Gothic Std\tBold'].forEach(function (full) {
            var f = mk('Font', app);
            var parts = full.split('\t');
            f.props.fontFamily = parts[0];
            f.props.fontStyleName = parts[1];
            insertInto(app.fontList, f);
        });
        app.languageList = [];
        ['[No Language]', 'English: USA', 'English: UK', 'English: Canadian', 'German: 2006 Reform', 'French',
         'Spanish', 'Italian', 'Dutch: 2005 Reform', 'Portuguese', 'Swedish', 'Danish', 'Norwegian: Bokmal',
         'Finnish', 'Polish', 'Russian', 'Japanese'].forEach(function (name) {
            var l = mk('LanguageWithVendors', app);
            l.props.name = name;
            insertInto(app.languageList, l);
        });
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

    function swatch(doc, cls, name, space, value, extra) {
        var s = mk(cls, doc);
        s.props.name = name;
        if (space) {
            s.props.space = space;
            s.props.colorValue = value;
            s.props.model = enumValue('ColorModel', 'PROCESS');
        }
        Object.assign(s, extra || {});
        insertInto(doc.swatchList, s);
        return s;
    }

    function style(doc, list, cls, name, basedOn) {
        var s = mk(cls, doc);
        s.props.name = name;
        if (basedOn)
            s.props.basedOn = px(basedOn);
        s.builtIn = true;
        insertInto(list, s);
        return s;
    }

    function newSpread(doc, master, pageCount, where) {
        var s = mk(master ? 'MasterSpread' : 'Spread', doc);
        s.pageList = [];
        s.items = [];
        for (var i = 0; i < pageCount; ++i)
            newPage(s);
        var list = master ? doc.masterList : doc.spreadList;
        if (where === undefined || where >= list.length)
            insertInto(list, s);
        else {
            list.splice(where, 0, s);
            s.list = list;
        }
        return s;
    }

    function newPage(spread, at) {
        var p = mk('Page', spread);
        if (at === undefined || at >= spread.pageList.length)
            insertInto(spread.pageList, p);
        else {
            spread.pageList.splice(at, 0, p);
            p.list = spread.pageList;
        }
        return p;
    }

    function makeDocument(name) {
        var doc = mk('Document', app);
        doc.spreadList = [];
        doc.masterList = [];
        doc.layerList = [];
        doc.swatchList = [];
        doc.paraStyleList = [];
        doc.charStyleList = [];
        doc.storyList = [];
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

    // ------------------------------------------------------------------
    // Files.
    function VkFile(path) {
        if (!(this instanceof VkFile))
            return new VkFile(path);
        var p = path === undefined ? '' : String(nodeOf(path) ? '' : (path instanceof VkFile ? path.fullName : path));
        this.fullName = p;
        this.fsName = p;
        this.absoluteURI = p;
        var slash = p.lastIndexOf('/');
        this.name = slash >= 0 ? p.slice(slash + 1) : p;
        this.path = slash > 0 ? p.slice(0, slash) : (slash === 0 ? '/' : '');
        this.encoding = 'UTF-8';
        this.__text = null;
        this.__pos = 0;
        this.__mode = null;
    }
    Object.defineProperty(VkFile.prototype, 'exists', { get: function () { return __host.exists(this.fullName); } });
    Object.defineProperty(VkFile.prototype, 'parent', { get: function () { return new VkFolder(this.path); } });
    VkFile.prototype.toString = function () { return this.fullName; };
    VkFile.prototype.remove = function () { return __host.removeFile(this.fullName); };
    VkFile.prototype.open = function (mode) {
        this.__mode = mode || 'r';
        if (this.__mode === 'w') {
            this.__text = '';
            return true;
        }
        var t = __host.readText(this.fullName);
        if (t === null || t === undefined) {
            if (this.__mode === 'r')
                return false;
            t = '';
        }
        this.__text = t;
        this.__pos = this.__mode === 'a' ? t.length : 0;
        return true;
    };
    VkFile.prototype.read = function () {
        var t = this.__text === null ? '' : this.__text.slice(this.__pos);
        this.__pos = this.__text === null ? 0 : this.__text.length;
        return t;
    };
    VkFile.prototype.readln = function () {
        var rest = this.__text === null ? '' : this.__text.slice(this.__pos);
        var nl = rest.indexOf('\n');
        var line = nl >= 0 ? rest.slice(0, nl) : rest;
        this.__pos += nl >= 0 ? nl + 1 : rest.length;
        return line.replace(/\r$/, '');
    };
    VkFile.prototype.write = function () {
        if (this.__text === null)
            return false;
        this.__text += Array.prototype.join.call(arguments, '');
        return true;
    };
    VkFile.prototype.writeln = function () {
        return this.write(Array.prototype.join.call(arguments, '') + '\n');
    };
    VkFile.prototype.close = function () {
        var ok = true;
        if (this.__mode === 'w' || this.__mode === 'a' || this.__mode === 'e')
            ok = __host.writeText(this.fullName, this.__text || '');
        this.__text = null;
        this.__mode = null;
        return ok;
    };
    function VkFolder(path) {
        if (!(this instanceof VkFolder))
            return new VkFolder(path);
        VkFile.call(this, path);
    }
    VkFolder.prototype = Object.create(VkFile.prototype);
    global.File = VkFile;
    global.Folder = VkFolder;
    defineClassGlobals();

    function filePath(v, what) {
        if (v instanceof VkFile)
            return v.fullName;
        if (typeof v === 'string')
            return v;
        throw fail('Invalid value for parameter \'' + what + '\'. Expected File, but received ' +
                   (v === undefined ? 'nothing' : typeof v) + '.');
    }

    // ExtendScript's helper object: the stand-in does not wait in $.sleep.
    global.$ = {
        sleep: function () {},
        writeln: function () {},
        write: function () {},
        gc: function () {},
        bp: function () {},
        global: global,
        version: '4.5.5',
        engineName: 'main',
        os: 'Macintosh OS 10.9.5',
        locale: 'en_US',
        level: 0,
        error: null
    };
    global.alert = function () {};
    global.confirm = function () { return true; };
    global.prompt = function () { return ''; };
    // Each script starts in a clean engine, as InDesign's main engine does:
    // what a script left in the global object (implicit globals, replaced
    // bindings) is taken away when it ends.
    var BASELINE = null;
    global.__vkBeginScript = function () {
        if (BASELINE)
            return;
        BASELINE = Object.create(null);
        Object.getOwnPropertyNames(global).forEach(function (k) { BASELINE[k] = global[k]; });
    };
    global.__vkEndScript = function () {
        if (!BASELINE)
            return;
        Object.getOwnPropertyNames(global).forEach(function (k) {
            if (!(k in BASELINE)) {
                try {
                    if (!delete global[k])
                        global[k] = undefined;
                } catch (e) {
                    // a binding the engine keeps
                }
            } else if (k !== 'app' && global[k] !== BASELINE[k]) {
                try {
                    global[k] = BASELINE[k];
                } catch (e) {
                    // read-only binding
                }
            }
        });
        global.app = px(app);
    };

    return {
        // Internals shared with the behaviours below.
        CL: CL, EN: EN, ENUMS: ENUMS, Enumerator: Enumerator, NODE: NODE,
        fail: fail, info: info, mk: mk, px: px, nodeOf: nodeOf, invalidRef: invalidRef, docOf: docOf, isA: isA,
        beh: beh, dflt: dflt, getProp: getProp, setProp: setProp, coerce: coerce, parseType: parseType,
        applyProperties: applyProperties, genericAdd: genericAdd, insertInto: insertInto, removeNode: removeNode,
        makeCollection: makeCollection, COLLECTIONS: COLLECTIONS, nameOf: nameOf, indexIn: indexIn,
        isPlainObject: isPlainObject, enumValue: enumValue, itemOf: itemOf, VkFile: VkFile, filePath: filePath,
        app: function () { return app; }, activeDoc: activeDoc, makeDocumentNode: makeDocument,
        addDocument: addDocument, newSpread: newSpread, newPage: newPage, swatch: swatch,
        textNode: function () { return textNode.apply(null, arguments); },
        setTextNode: function (fn) { textNode = fn; },

        // The stand-in's entry points (called from C++).
        reset: reset,
        makeDocument: function () {
            var d = addDocument(makeDocument());
            return d.props.__name;
        },
        documentNames: documentNames,
        documentJson: function () {
            var d = activeDoc();
            return d ? JSON.stringify(__vk.serialize(d), null, 1) : '[]';
        }
    };

    var textNode; // set by the text behaviours
})(this);

// ======================================================================
// InDesign's behaviours on top of the generic model.
(function (V, global) {
    'use strict';
    var beh = V.beh, dflt = V.dflt, px = V.px, mk = V.mk, nodeOf = V.nodeOf, fail = V.fail, info = V.info;
    var insertInto = V.insertInto, removeNode = V.removeNode, getProp = V.getProp, COLLECTIONS = V.COLLECTIONS;
    var enumValue = V.enumValue, Enumerator = V.Enumerator, isA = V.isA, docOf = V.docOf;
    var NOTHING = enumValue('NothingEnum', 'NOTHING');

    function isNothing(v) {
        return v instanceof Enumerator && v.__enum === 'NothingEnum';
    }
    function lastPlainObject(args) {
        for (var i = args.length - 1; i >= 0; --i)
            if (V.isPlainObject(args[i]))
                return args[i];
        return null;
    }
    function listOf(list) {
        return function () { return list; };
    }
    function requireUnique(list, n, name, what) {
        for (var i = 0; i < list.length; ++i)
            if (list[i] !== n && !list[i].removed && V.nameOf(list[i]) === name)
                throw fail('The name "' + name + '" is already in use by another ' + what + '.');
    }
    // Measurements: numbers are points; strings may carry a unit.
    function toPoints(v) {
        if (typeof v === 'number') {
            if (!isFinite(v))
                throw fail('Invalid measurement: ' + v + '.');
            return v;
        }
        if (v instanceof Enumerator)
            return v.__value;
        var s = String(v).trim();
        var m = /^(-?[\d.]+)\s*p\s*(-?[\d.]*)$/i.exec(s);
        if (m)
            return Number(m[1]) * 12 + (m[2] ? Number(m[2]) : 0);
        var num = parseFloat(s);
        if (isNaN(num))
            throw fail('Invalid measurement: "' + s + '".');
        if (/in(ch)?$|"$/i.test(s)) return num * 72;
        if (/mm$/i.test(s)) return num * 72 / 25.4;
        if (/cm$/i.test(s)) return num * 72 / 2.54;
        return num;
    }
    function bounds4(v, key) {
        if (!Array.isArray(v) || v.length !== 4)
            throw fail("Invalid value for set property '" + key + "'. Expected Array of 4 Units.");
        try {
            return v.map(toPoints);
        } catch (e) {
            throw fail("Invalid value for set property '" + key + "'. Expected Array of 4 Units, but received " +
                       v.join(', ') + '.');
        }
    }
    function moveInList(list, n, where, ref) {
        var refNode = nodeOf(ref);
        var i = list.indexOf(n);
        if (i < 0)
            return;
        list.splice(i, 1);
        var at = list.length;
        var w = where ? where.__key : 'AT_END';
        if (w === 'AT_BEGINNING')
            at = 0;
        else if ((w === 'BEFORE' || w === 'AFTER') && refNode) {
            var r = list.indexOf(refNode);
            if (r < 0) {
                list.splice(i, 0, n);
                throw fail('Invalid value for parameter \'reference\'.');
            }
            at = w === 'BEFORE' ? r : r + 1;
        }
        list.splice(at, 0, n);
    }

    // ---------------- every object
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
    beh('*', 'set', 'properties', function (n, v) { V.applyProperties(n, v); });

    // ---------------- application
    dflt('Application', 'name', 'Adobe InDesign');
    dflt('Application', 'version', '8.0.0.370');
    COLLECTIONS.documents = function (owner) {
        if (owner.cls !== 'Application')
            return null;
        return {
            list: listOf(owner.docList),
            add: function (args) {
                var d = V.addDocument(V.makeDocumentNode());
                var props = lastPlainObject(args);
                if (props)
                    V.applyProperties(d, props);
                return px(d);
            }
        };
    };
    COLLECTIONS.fonts = function (owner) {
        return owner.cls === 'Application' ? { list: listOf(owner.fontList) } : null;
    };
    // A font asked for by its family alone is the family's first style
    // (scripts write app.fonts.item("Minion Pro")).
    beh('Fonts', 'call', 'item', function (c, a) {
        var list = c.list();
        if (typeof a[0] === 'string' && a[0].indexOf('\t') < 0)
            for (var i = 0; i < list.length; ++i)
                if (list[i].props.fontFamily === a[0])
                    return px(list[i]);
        return V.itemOf(c, a[0]);
    });
    COLLECTIONS.motionPresets = function (owner) {
        return owner.cls === 'Application' ? { list: listOf(owner.presetList) } : null;
    };
    COLLECTIONS.languagesWithVendors = function (owner) {
        return owner.cls === 'Application' ? { list: listOf(owner.languageList) } : null;
    };
    dflt('Font', 'name', function (n) { return n.props.fontFamily + '\t' + n.props.fontStyleName; });
    dflt('Font', 'status', function () { return enumValue('FontStatus', 'INSTALLED'); });
    function requireDoc() {
        var d = V.activeDoc();
        if (!d)
            throw fail('No documents are open.');
        return d;
    }
    beh('Application', 'get', 'activeDocument', function () { return px(requireDoc()); });
    beh('Application', 'set', 'activeDocument', function (n, v) {
        var d = nodeOf(v);
        if (!d || d.cls !== 'Document' || n.docList.indexOf(d) < 0)
            throw fail("Invalid value for set property 'activeDocument'.");
        moveInList(n.docList, d, enumValue('LocationOptions', 'AT_BEGINNING'));
    });
    beh('Application', 'get', 'activeWindow', function () {
        var d = requireDoc();
        if (!d.window)
            d.window = mk('LayoutWindow', d);
        return px(d.window);
    });
    beh('Application', 'get', 'selection', function (n) { return n.selectionList.map(px); });
    beh('Application', 'set', 'selection', function (n, v) {
        n.selectionList = (Array.isArray(v) ? v : isNothing(v) ? [] : [v]).map(nodeOf).filter(Boolean);
    });
    beh('*', 'call', 'select', function (n, a) {
        var app = V.app();
        var mode = a[0] instanceof Enumerator ? a[0].__key : 'REPLACE_WITH';
        if (mode === 'ADD_TO')
            app.selectionList.push(n);
        else
            app.selectionList = [n];
    });
    beh('Application', 'call', 'open', function (n, a) {
        var path = V.filePath(a[0], 'from');
        return px(__vk.openDocument(path));
    });

    // ---------------- documents
    beh('Document', 'get', 'name', function (n) { return n.props.__name; });
    beh('Document', 'get', 'fullName', function (n) {
        if (!n.path)
            throw fail('The document "' + n.props.__name + '" has not been saved yet.');
        return new V.VkFile(n.path);
    });
    beh('Document', 'get', 'filePath', function (n) {
        if (!n.path)
            throw fail('The document "' + n.props.__name + '" has not been saved yet.');
        return new V.VkFile(n.path.slice(0, n.path.lastIndexOf('/')) || '/');
    });
    beh('Document', 'get', 'saved', function (n) { return !!n.path; });
    beh('Document', 'get', 'modified', function (n) { return !!n.modified; });
    beh('Document', 'get', 'activeLayer', function (n) {
        var l = nodeOf(n.props.activeLayer);
        return px(l && !l.removed ? l : n.layerList[0]);
    });
    beh('Document', 'call', 'save', function (n, a) {
        var path = a[0] !== undefined ? V.filePath(a[0], 'to') : n.path;
        if (!path)
            throw fail('The document "' + n.props.__name + '" has not been saved yet: save it with a file.');
        // The document takes the file's name, and is written under it.
        var before = [n.path, n.props.__name];
        n.path = path;
        n.props.__name = path.slice(path.lastIndexOf('/') + 1);
        if (!__host.writeText(path, JSON.stringify(__vk.serialize(n), null, 1))) {
            n.path = before[0];
            n.props.__name = before[1];
            throw fail('Cannot save "' + path + '". The folder may not exist or may be write-protected.');
        }
        n.modified = false;
        return px(n);
    });
    beh('Document', 'call', 'close', function (n, a) {
        var saving = a[0];
        if (saving instanceof Enumerator && saving.__key === 'YES')
            px(n).save(a[1]);
        var app = V.app();
        app.selectionList = app.selectionList.filter(function (s) { return docOf(s) !== n; });
        removeNode(n);
    });
    beh('Document', 'call', 'exportFile', function (n, a) {
        var format = a[0];
        var path = V.filePath(a[1], 'to');
        var key = format instanceof Enumerator ? format.__key : String(format);
        if (key === 'JPG' || /^JPEG/i.test(key)) {
            var folder = path.slice(0, path.lastIndexOf('/')) || '/';
            var pages = __vk.renderModel(n);
            var written = __host.renderPages(JSON.stringify(pages), folder);
            if (written !== pages.pages.length)
                throw fail('Cannot export "' + path + '".');
            return;
        }
        // Other formats: the model itself stands for the exported file.
        if (!__host.writeText(path, JSON.stringify(__vk.serialize(n), null, 1)))
            throw fail('Cannot export "' + path + '".');
    });
    beh('Document', 'call', 'place', function (n, a) {
        var files = Array.isArray(a[0]) ? a[0] : [a[0]];
        var gun = nodeOf(getProp(n, 'placeGuns'));
        files.forEach(function (f) {
            var img = makeGraphic(V.filePath(f, 'fileName'), gun);
            insertInto(gunList(gun), img);
        });
    });

    // The place gun holds what was loaded and not yet placed.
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
        files.forEach(function (f) { insertInto(gunList(n), makeGraphic(V.filePath(f, 'fileName'), n)); });
    });
    beh('PlaceGun', 'get', 'loaded', function (n) { return gunList(n).length > 0; });

    // ---------------- document preferences, pages and spreads
    dflt('DocumentPreference', 'pageWidth', 612);
    dflt('DocumentPreference', 'pageHeight', 792);
    dflt('DocumentPreference', 'facingPages', true);
    dflt('DocumentPreference', 'pagesPerDocument', function (n) { return docPages(docOf(n)).length; });
    beh('DocumentPreference', 'set', 'pageWidth', function (n, v) { n.props.pageWidth = toPoints(v); });
    beh('DocumentPreference', 'set', 'pageHeight', function (n, v) { n.props.pageHeight = toPoints(v); });
    beh('DocumentPreference', 'set', 'facingPages', function (n, v) {
        var d = docOf(n);
        var facing = !!v;
        n.props.facingPages = facing;
        relayout(d);
    });
    beh('DocumentPreference', 'set', 'pagesPerDocument', function (n, v) {
        var d = docOf(n);
        var want = Math.floor(Number(v));
        if (!(want >= 1 && want <= 9999))
            throw fail("Invalid value for set property 'pagesPerDocument'. Expected number (1 to 9999).");
        while (docPages(d).length < want)
            addDocumentPage(d);
        while (docPages(d).length > want) {
            var pages = docPages(d);
            removePage(pages[pages.length - 1]);
        }
    });
    function prefs(d) {
        return nodeOf(getProp(d, 'documentPreferences'));
    }
    function facing(d) {
        return getProp(prefs(d), 'facingPages') === true;
    }
    function docPages(d) {
        var out = [];
        d.spreadList.forEach(function (s) { out = out.concat(s.pageList); });
        return out;
    }
    function addDocumentPage(d) {
        var spreads = d.spreadList;
        var last = spreads[spreads.length - 1];
        if (last && facing(d) && spreads.length > 1 && last.pageList.length < 2)
            return V.newPage(last);
        return V.newSpread(d, false, 1).pageList[0];
    }
    function removePage(p) {
        var s = p.owner;
        removeNode(p);
        s.items = s.items.filter(function (it) { return it.page !== p; });
        if (!s.pageList.length && s.cls === 'Spread')
            removeNode(s);
    }
    // Facing pages: the first page alone, then pairs; otherwise one page a spread.
    function relayout(d) {
        var pages = docPages(d);
        var items = [];
        d.spreadList.forEach(function (s) {
            s.items.forEach(function (it) { it.page = it.page || pageOfItem(it); items.push(it); });
        });
        var old = d.spreadList.slice();
        d.spreadList.length = 0;
        var isFacing = facing(d);
        var cur = null;
        pages.forEach(function (p, i) {
            if (!cur || !isFacing || i % 2 === 1) {
                cur = V.mk('Spread', d);
                cur.pageList = [];
                cur.items = [];
                insertInto(d.spreadList, cur);
            }
            p.owner = cur;
            insertInto(cur.pageList, p);
        });
        items.forEach(function (it) {
            var s = it.page ? it.page.owner : d.spreadList[0];
            it.owner = s;
            insertInto(s.items, it);
        });
        old.forEach(function (s) { if (d.spreadList.indexOf(s) < 0) s.removed = true; });
    }

    COLLECTIONS.spreads = function (owner) {
        if (owner.cls !== 'Document')
            return null;
        return {
            list: listOf(owner.spreadList),
            add: function (args) {
                var s = V.newSpread(owner, false, facing(owner) ? 2 : 1);
                var where = args[0];
                if (where instanceof Enumerator && where.__key !== 'AT_END')
                    moveInList(owner.spreadList, s, where, args[1]);
                var props = lastPlainObject(args);
                if (props)
                    V.applyProperties(s, props);
                return px(s);
            }
        };
    };
    COLLECTIONS.masterSpreads = function (owner) {
        if (owner.cls !== 'Document')
            return null;
        return {
            list: listOf(owner.masterList),
            add: function (args) {
                var count = typeof args[0] === 'number' ? Math.floor(args[0]) : (facing(owner) ? 2 : 1);
                if (!(count >= 1 && count <= 10))
                    throw fail("Invalid value for parameter 'pagesPerSpread'. Expected number (1 to 10).");
                var s = V.newSpread(owner, true, count);
                s.props.namePrefix = nextPrefix(owner);
                s.props.baseName = 'Master';
                var props = lastPlainObject(args);
                if (props) {
                    try {
                        V.applyProperties(s, props);
                    } catch (e) {
                        removeNode(s);
                        throw e;
                    }
                }
                return px(s);
            }
        };
    };
    function nextPrefix(d) {
        var used = {};
        d.masterList.forEach(function (m) { used[m.props.namePrefix] = true; });
        for (var c = 65; c < 91; ++c)
            if (!used[String.fromCharCode(c)])
                return String.fromCharCode(c);
        for (var k = 1; ; ++k)
            if (!used['A' + k])
                return 'A' + k;
    }
    beh('MasterSpread', 'get', 'name', function (n) { return n.props.namePrefix + '-' + n.props.baseName; });
    beh('MasterSpread', 'set', 'namePrefix', function (n, v) {
        var s = String(v);
        if (!s.length || s.length > 4)
            throw fail("Invalid value for set property 'namePrefix'. Expected a text of 1 to 4 characters.");
        var d = docOf(n);
        d.masterList.forEach(function (m) {
            if (m !== n && m.props.namePrefix + '-' + m.props.baseName === s + '-' + n.props.baseName)
                throw fail('The name "' + s + '-' + n.props.baseName + '" is already in use by another master spread.');
        });
        n.props.namePrefix = s;
    });
    beh('MasterSpread', 'set', 'baseName', function (n, v) {
        var s = String(v);
        var d = docOf(n);
        d.masterList.forEach(function (m) {
            if (m !== n && m.props.namePrefix + '-' + m.props.baseName === n.props.namePrefix + '-' + s)
                throw fail('The name "' + n.props.namePrefix + '-' + s + '" is already in use by another master spread.');
        });
        n.props.baseName = s;
    });
    beh('MasterSpread', 'set', 'appliedMaster', function (n, v) {
        var m = nodeOf(v);
        if (m) {
            for (var k = m, depth = 0; k && depth < 1000; k = nodeOf(k.props.appliedMaster), ++depth)
                if (k === n)
                    throw fail('A master spread cannot be based on itself.');
        }
        n.props.appliedMaster = v;
    });
    dflt('MasterSpread', 'appliedMaster', NOTHING);
    beh('Spread MasterSpread', 'call', 'move', function (n, a) {
        moveInList(n.list, n, a[0], a[1]);
        return px(n);
    });
    beh('Spread MasterSpread', 'call', 'remove', function (n) {
        removeNode(n);
        n.pageList.forEach(function (p) { p.removed = true; });
    });
    COLLECTIONS.pages = function (owner) {
        if (owner.cls === 'Document')
            return {
                list: function () { return docPages(owner); },
                add: function (args) {
                    var p = addDocumentPage(owner);
                    // A page asked for elsewhere than at the end: its spread moves there.
                    var where = args[0] instanceof Enumerator ? args[0].__key : 'AT_END';
                    var ref = nodeOf(args[1]);
                    if (where !== 'AT_END' && p.owner.pageList.length === 1) {
                        var refSpread = ref && ref.cls === 'Page' ? ref.owner : ref;
                        if (where === 'AT_BEGINNING' || refSpread && refSpread.cls === 'Spread')
                            moveInList(owner.spreadList, p.owner, args[0], refSpread ? px(refSpread) : undefined);
                    }
                    var props = lastPlainObject(args);
                    if (props)
                        V.applyProperties(p, props);
                    return px(p);
                }
            };
        if (owner.cls === 'Spread' || owner.cls === 'MasterSpread')
            return {
                list: listOf(owner.pageList),
                add: function (args) {
                    var p = V.newPage(owner);
                    var props = lastPlainObject(args);
                    if (props)
                        V.applyProperties(p, props);
                    return px(p);
                }
            };
        return null;
    };
    function pageSize(p) {
        var d = docOf(p);
        var pr = prefs(d);
        return [p.props.__width || getProp(pr, 'pageWidth'), p.props.__height || getProp(pr, 'pageHeight')];
    }
    function pageX(p) {
        var x = 0;
        var list = p.owner.pageList;
        for (var i = 0; i < list.length && list[i] !== p; ++i)
            x += pageSize(list[i])[0];
        return x;
    }
    beh('Page', 'get', 'bounds', function (n) {
        var s = pageSize(n), x = pageX(n);
        return [0, x, s[1], x + s[0]];
    });
    beh('Page', 'get', 'name', function (n) {
        if (n.owner.cls === 'MasterSpread')
            return n.owner.props.namePrefix;
        return String(docPages(docOf(n)).indexOf(n) + 1);
    });
    beh('Page', 'get', 'documentOffset', function (n) { return Math.max(0, docPages(docOf(n)).indexOf(n)); });
    beh('Page', 'get', 'side', function (n) {
        if (!facing(docOf(n)))
            return enumValue('PageSideOptions', 'SINGLE_SIDED');
        var i = n.owner.cls === 'MasterSpread' ? n.owner.pageList.indexOf(n) + 1 : docPages(docOf(n)).indexOf(n);
        return enumValue('PageSideOptions', i % 2 === 0 ? 'RIGHT_HAND' : 'LEFT_HAND');
    });
    dflt('Page', 'appliedMaster', function (n) {
        if (n.owner.cls === 'MasterSpread')
            return NOTHING;
        var d = docOf(n);
        return d.masterList.length ? px(d.masterList[0]) : NOTHING;
    });
    beh('Page', 'call', 'remove', function (n) { removePage(n); });
    beh('Page', 'call', 'reframe', function (n, a) {
        var b = a[1];
        if (!Array.isArray(b) || b.length !== 2 || !Array.isArray(b[0]) || !Array.isArray(b[1]))
            throw fail("Invalid value for parameter 'opposingCorners'. Expected Array of 2 points.");
        var w = Math.abs(toPoints(b[1][0]) - toPoints(b[0][0]));
        var h = Math.abs(toPoints(b[1][1]) - toPoints(b[0][1]));
        if (!(w >= 1 && h >= 1 && w <= 15552 && h <= 15552))
            throw fail('The page size is out of range (1 to 15552 points).');
        n.props.__width = w;
        n.props.__height = h;
    });
    beh('Page', 'call', 'resize', function (n, a) {
        var v = a[a.length - 1];
        if (Array.isArray(v) && v.length === 2) {
            n.props.__width = toPoints(v[0]);
            n.props.__height = toPoints(v[1]);
        }
    });
    dflt('MarginPreference', 'top', 36);
    dflt('MarginPreference', 'bottom', 36);
    dflt('MarginPreference', 'left', 36);
    dflt('MarginPreference', 'right', 36);
    dflt('MarginPreference', 'columnCount', 1);
    dflt('MarginPreference', 'columnGutter', 12);
    ['top', 'bottom', 'left', 'right', 'columnGutter'].forEach(function (k) {
        beh('MarginPreference', 'set', k, function (n, v) { n.props[k] = toPoints(v); });
    });
    beh('MarginPreference', 'set', 'columnCount', function (n, v) {
        var c = Math.floor(Number(v));
        if (!(c >= 1 && c <= 216))
            throw fail("Invalid value for set property 'columnCount'. Expected number (1 to 216).");
        n.props.columnCount = c;
    });

    // ---------------- layers
    COLLECTIONS.layers = function (owner) {
        if (owner.cls !== 'Document')
            return null;
        return {
            list: listOf(owner.layerList),
            add: function (args) {
                var names = {};
                owner.layerList.forEach(function (l) { names[l.props.name] = true; });
                var k = owner.layerList.length + 1;
                while (names['Layer ' + k])
                    ++k;
                return V.genericAdd({ cls: 'Layers', elem: 'Layer', owner: owner }, args, function (l) {
                    l.props.name = 'Layer ' + k;
                    insertInto(owner.layerList, l, true);
                });
            }
        };
    };
    beh('Layer', 'set', 'name', function (n, v) {
        requireUnique(docOf(n).layerList, n, String(v), 'layer');
        n.props.name = String(v);
    });
    dflt('Layer', 'visible', true);
    dflt('Layer', 'printable', true);
    beh('Layer', 'call', 'move', function (n, a) {
        moveInList(n.list, n, a[0], a[1]);
        return px(n);
    });
    beh('Layer', 'call', 'remove', function (n) {
        var d = docOf(n);
        if (d.layerList.length <= 1)
            throw fail('Cannot delete the last layer.');
        removeNode(n);
        d.spreadList.concat(d.masterList).forEach(function (s) {
            s.items = s.items.filter(function (it) { return nodeOf(it.props.itemLayer) !== n; });
        });
    });

    // ---------------- swatches and colours
    function swatchView(owner, cls, makeCls) {
        if (owner.cls !== 'Document')
            return null;
        return {
            list: function () {
                return cls ? owner.swatchList.filter(function (s) { return s.cls === cls; }) : owner.swatchList;
            },
            add: makeCls ? function (args) {
                return V.genericAdd({ cls: makeCls + 's', elem: makeCls, owner: owner }, args, function (s) {
                    if (makeCls === 'Color') {
                        s.props.space = enumValue('ColorSpace', 'CMYK');
                        s.props.model = enumValue('ColorModel', 'PROCESS');
                        s.props.colorValue = [0, 0, 0, 0];
                    }
                    s.props.name = '';
                    insertInto(owner.swatchList, s);
                });
            } : null
        };
    }
    // A new gradient has two stops, from white to black.
    COLLECTIONS.gradientStops = function (owner) {
        if (owner.cls !== 'Gradient')
            return null;
        if (!owner.stops) {
            owner.stops = [];
            var d = docOf(owner);
            [[0, 'Paper'], [100, 'Black']].forEach(function (st) {
                var g = mk('GradientStop', owner);
                g.props.location = st[0];
                for (var i = 0; d && i < d.swatchList.length; ++i)
                    if (d.swatchList[i].props.name === st[1])
                        g.props.stopColor = px(d.swatchList[i]);
                insertInto(owner.stops, g);
            });
        }
        return {
            list: listOf(owner.stops),
            add: function (args) {
                return V.genericAdd({ cls: 'GradientStops', elem: 'GradientStop', owner: owner }, args, function (g) {
                    g.props.location = 100;
                    insertInto(owner.stops, g);
                });
            }
        };
    };
    // A new document's cross-reference formats.
    COLLECTIONS.crossReferenceFormats = function (owner) {
        if (owner.cls !== 'Document')
            return null;
        if (!owner.xrefFormats) {
            owner.xrefFormats = [];
            ['Full Paragraph & Page Number', 'Full Paragraph', 'Paragraph Text & Page Number', 'Paragraph Text',
             'Paragraph Number & Page Number', 'Paragraph Number', 'Text Anchor Name & Page Number',
             'Text Anchor Name', 'Page Number'].forEach(function (name) {
                var f = mk('CrossReferenceFormat', owner);
                f.props.name = name;
                insertInto(owner.xrefFormats, f);
            });
        }
        return {
            list: listOf(owner.xrefFormats),
            add: function (args) {
                return V.genericAdd({ cls: 'CrossReferenceFormats', elem: 'CrossReferenceFormat', owner: owner }, args,
                                    function (f) { insertInto(owner.xrefFormats, f); });
            }
        };
    };
    COLLECTIONS.swatches = function (owner) { return swatchView(owner, null, null); };
    COLLECTIONS.colors = function (owner) { return swatchView(owner, 'Color', 'Color'); };
    COLLECTIONS.gradients = function (owner) { return swatchView(owner, 'Gradient', 'Gradient'); };
    COLLECTIONS.tints = function (owner) { return swatchView(owner, 'Tint', 'Tint'); };
    COLLECTIONS.mixedInks = function (owner) { return swatchView(owner, 'MixedInk', 'MixedInk'); };
    beh('Swatch Color Gradient Tint MixedInk', 'set', 'name', function (n, v) {
        if (n.builtIn)
            throw fail('Cannot rename the swatch "' + n.props.name + '".');
        var name = String(v);
        if (name !== '')
            requireUnique(docOf(n).swatchList, n, name, 'swatch');
        n.props.name = name;
    });
    beh('Swatch Color Gradient Tint MixedInk', 'call', 'remove', function (n) {
        if (n.builtIn)
            throw fail('Cannot delete the swatch "' + n.props.name + '".');
        removeNode(n);
    });
    beh('Color', 'set', 'colorValue', function (n, v) {
        if (!Array.isArray(v) || v.some(function (x) { return typeof x !== 'number' || !isFinite(x); }))
            throw fail("Invalid value for set property 'colorValue'. Expected Array of numbers.");
        n.props.colorValue = v.slice();
    });
    // A swatch given by name, as InDesign takes "Black" for a colour.
    function swatchByName(d, name, key) {
        for (var i = 0; i < d.swatchList.length; ++i)
            if (d.swatchList[i].props.name === name)
                return px(d.swatchList[i]);
        throw fail("Invalid value for set property '" + key + "'. The swatch \"" + name + '" does not exist.');
    }
    function swatchSetter(key) {
        return function (n, v) {
            var d = docOf(n);
            if (typeof v === 'string')
                v = swatchByName(d, v, key);
            var s = nodeOf(v);
            if (!s || !isA(s, 'Swatch'))
                throw fail("Invalid value for set property '" + key + "'. Expected Swatch or String.");
            if (n.isText)
                V.textSet(n, v, key);
            else if (n.cls === 'Story')
                V.textSet(V.textNode('Text', n, 0, n.text.length), v, key);
            else
                n.props[key] = v;
        };
    }
    function noneSwatch(n) {
        var d = docOf(n);
        return d ? px(d.swatchList[0]) : null;
    }
    function blackSwatch(n) {
        var d = docOf(n);
        if (!d)
            return null;
        for (var i = 0; i < d.swatchList.length; ++i)
            if (d.swatchList[i].props.name === 'Black')
                return px(d.swatchList[i]);
        return px(d.swatchList[0]);
    }
    V.noneSwatch = noneSwatch;
    V.blackSwatch = blackSwatch;
    ['fillColor', 'strokeColor', 'gapColor'].forEach(function (k) {
        beh('PageItem ParagraphStyle CharacterStyle Text* Story', 'set', k, swatchSetter(k));
    });
    ['underlineColor', 'strikeThroughColor', 'ruleAboveColor', 'ruleBelowColor'].forEach(function (k) {
        var setter = swatchSetter(k);
        beh('ParagraphStyle CharacterStyle Text* Story', 'set', k, function (n, v) {
            if (isNothing(v) || v instanceof Enumerator) {
                if (n.isText) V.textSet(n, v, k); else n.props[k] = v;
                return;
            }
            setter(n, v);
        });
    });
    dflt('PageItem', 'fillColor', noneSwatch);
    dflt('PageItem', 'strokeColor', function (n) {
        return n.cls === 'TextFrame' || isA(n, 'Graphic') ? noneSwatch(n) : blackSwatch(n);
    });
    dflt('PageItem', 'strokeWeight', function (n) { return n.cls === 'TextFrame' || isA(n, 'Graphic') ? 0 : 1; });
    dflt('PageItem', 'fillTint', -1);
    dflt('PageItem', 'strokeTint', -1);
    dflt('PageItem', 'visible', true);
    beh('PageItem', 'set', 'strokeWeight', function (n, v) {
        var w = toPoints(v);
        if (!(w >= 0 && w <= 1000))
            throw fail("Invalid value for set property 'strokeWeight'. Expected number (0 to 1000).");
        n.props.strokeWeight = w;
    });

    // ---------------- styles
    function styleList(d, cls) {
        return cls === 'ParagraphStyle' ? d.paraStyleList : d.charStyleList;
    }
    function styleByName(d, cls, name, key) {
        var list = styleList(d, cls);
        for (var i = 0; i < list.length; ++i)
            if (list[i].props.name === name)
                return list[i];
        throw fail("Invalid value for set property '" + key + "'. The style \"" + name + '" does not exist.');
    }
    // A style's value of a property: its own, else along basedOn.
    function styleValue(s, key) {
        for (var depth = 0; s && depth < 64; ++depth) {
            if (Object.prototype.hasOwnProperty.call(s.props, key))
                return s.props[key];
            s = nodeOf(s.props.basedOn);
        }
        return undefined;
    }
    V.styleValue = styleValue;
    var STYLE_OWN = { name: 1, basedOn: 1, index: 1, id: 1, parent: 1, properties: 1, imported: 1,
                      styleGroups: 1, nextStyle: 1, label: 1 };
    function inheritStyle(n, key) {
        if (STYLE_OWN[key])
            return undefined;
        return styleValue(nodeOf(n.props.basedOn), key);
    }
    function styleCollection(cls) {
        return function (owner) {
            if (owner.cls !== 'Document')
                return null;
            var list = styleList(owner, cls);
            return {
                list: listOf(list),
                add: function (args) {
                    return V.genericAdd({ cls: cls + 's', elem: cls, owner: owner }, args, function (s) {
                        var k = 1;
                        var base = cls === 'ParagraphStyle' ? 'Paragraph Style ' : 'Character Style ';
                        while (list.some(function (x) { return x.props.name === base + k; }))
                            ++k;
                        s.props.name = base + k;
                        s.props.basedOn = px(list[cls === 'ParagraphStyle' ? 1 : 0]);
                        s.inherit = inheritStyle;
                        insertInto(list, s);
                    });
                }
            };
        };
    }
    COLLECTIONS.paragraphStyles = styleCollection('ParagraphStyle');
    COLLECTIONS.characterStyles = styleCollection('CharacterStyle');
    beh('ParagraphStyle CharacterStyle', 'set', 'name', function (n, v) {
        if (n.builtIn)
            throw fail('Cannot rename the style "' + n.props.name + '".');
        requireUnique(styleList(docOf(n), n.cls), n, String(v), 'style');
        n.props.name = String(v);
    });
    beh('ParagraphStyle CharacterStyle', 'set', 'basedOn', function (n, v) {
        var d = docOf(n);
        var s = typeof v === 'string' ? styleByName(d, n.cls, v, 'basedOn') : nodeOf(v);
        if (!s || s.cls !== n.cls)
            throw fail("Invalid value for set property 'basedOn'. Expected " + n.cls + ' or String.');
        for (var k = s, depth = 0; k && depth < 1000; k = nodeOf(k.props.basedOn), ++depth)
            if (k === n)
                throw fail('A style cannot be based on itself.');
        n.props.basedOn = px(s);
    });
    beh('ParagraphStyle CharacterStyle', 'call', 'remove', function (n) {
        if (n.builtIn)
            throw fail('Cannot delete the style "' + n.props.name + '".');
        removeNode(n);
    });
    var TEXT_DEFAULTS = {
        pointSize: 12,
        leading: function () { return enumValue('Leading', 'AUTO'); },
        appliedFont: 'Minion Pro\tRegular',
        fontStyle: 'Regular',
        justification: function () { return enumValue('Justification', 'LEFT_ALIGN'); },
        fillColor: blackSwatch,
        strokeColor: noneSwatch,
        fillTint: -1,
        horizontalScale: 100,
        verticalScale: 100,
        tracking: 0,
        baselineShift: 0,
        underline: false,
        strikeThru: false,
        capitalization: function () { return enumValue('Capitalization', 'NORMAL'); },
        position: function () { return enumValue('Position', 'NORMAL'); }
    };
    V.TEXT_DEFAULTS = TEXT_DEFAULTS;
    Object.keys(TEXT_DEFAULTS).forEach(function (k) { dflt('ParagraphStyle', k, TEXT_DEFAULTS[k]); });
    ['pointSize', 'leftIndent', 'rightIndent', 'firstLineIndent', 'lastLineIndent', 'spaceBefore', 'spaceAfter']
        .forEach(function (k) {
            beh('ParagraphStyle CharacterStyle', 'set', k, function (n, v) { n.props[k] = toPoints(v); });
        });
    V.toPoints = toPoints;
    V.bounds4 = bounds4;
    V.moveInList = moveInList;
    V.docPages = docPages;
    V.prefs = prefs;
    V.pageSize = pageSize;
    V.pageX = pageX;
    V.styleByName = styleByName;
    V.styleList = styleList;
    V.swatchByName = swatchByName;
    V.isNothing = isNothing;
    V.lastPlainObject = lastPlainObject;
    V.gunList = gunList;
    V.NOTHING = NOTHING;
    var makeGraphic = function (path, owner) { return V.makeGraphic(path, owner); };
    var graphicsOf = function (owner, cls) { return V.graphicsOf(owner, cls); };
    var pageOfItem = function (it) { return V.pageOfItem(it); };
})(__vk, this);

// ======================================================================
// Page items, placed graphics and text.
(function (V, global) {
    'use strict';
    var beh = V.beh, dflt = V.dflt, px = V.px, mk = V.mk, nodeOf = V.nodeOf, fail = V.fail, info = V.info;
    var insertInto = V.insertInto, removeNode = V.removeNode, getProp = V.getProp, COLLECTIONS = V.COLLECTIONS;
    var enumValue = V.enumValue, Enumerator = V.Enumerator, isA = V.isA, docOf = V.docOf;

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
            var x = V.pageX(s.pageList[i]);
            if (cx >= x)
                best = s.pageList[i];
        }
        return best;
    }
    V.pageOfItem = pageOfItem;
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
        return V.genericAdd({ cls: c.cls, elem: cls, owner: container }, args, function (n) {
            var d = docOf(container);
            if (!n.props.itemLayer && d)
                n.props.itemLayer = layer || activeLayerOf(d);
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
            if (SPREADS[owner.cls] || isA(owner, 'PageItem') || owner.cls === 'Story' || owner.cls === 'PlaceGun') {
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
                return {
                    list: function () {
                        var out = [];
                        owner.spreadList.forEach(function (s) {
                            out = out.concat(containerItems(s).filter(function (it) { return matches(kind, it); }));
                        });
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
                            out = out.concat(containerItems(s).filter(function (it) {
                                return matches(kind, it) && nodeOf(it.props.itemLayer) === owner;
                            }));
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
                    throw fail('A group needs at least two page items.');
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

    beh('PageItem', 'set', 'geometricBounds', function (n, v) {
        var b = V.bounds4(v, 'geometricBounds');
        if (isA(n, 'Group')) {
            var old = itemBounds(n);
            shiftItem(n, b[1] - old[1], b[0] - old[0], true);
        }
        n.props.geometricBounds = b;
    });
    beh('PageItem', 'get', 'geometricBounds', function (n) { return itemBounds(n).slice(); });
    beh('PageItem', 'get', 'visibleBounds', function (n) { return itemBounds(n).slice(); });
    beh('PageItem', 'set', 'visibleBounds', function (n, v) { n.props.geometricBounds = V.bounds4(v, 'visibleBounds'); });
    beh('PageItem', 'get', 'parentPage', function (n) {
        var p = pageOfItem(n);
        return p ? px(p) : null;
    });
    beh('PageItem', 'get', 'parent', function (n) {
        if (n.owner && n.owner.cls === 'Story') {
            // An anchored item's parent is the character that holds it.
            var at = Math.min(n.anchorAt || 0, n.owner.text.length);
            var ch = V.textNode('Character', n.owner, at, at);
            ch.anchor = n;
            return px(ch);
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
        removeNode(n);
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
            shiftItem(n, V.toPoints(to[0]) - b[1], V.toPoints(to[1]) - b[0], false);
        } else if (Array.isArray(by) && by.length === 2) {
            shiftItem(n, V.toPoints(by[0]), V.toPoints(by[1]), false);
        } else if (nodeOf(to)) {
            var t = nodeOf(to);
            if (t.cls === 'Layer') {
                n.props.itemLayer = to;
            } else if (t.cls === 'Page' || V.isA(t, 'Spread') || t.cls === 'MasterSpread') {
                var spread = t.cls === 'Page' ? t.owner : t;
                removeNode(n);
                n.removed = false;
                n.owner = spread;
                n.page = t.cls === 'Page' ? t : null;
                insertInto(containerItems(spread), n, true);
            }
        } else if (to !== undefined || by !== undefined) {
            throw fail("Invalid value for parameter 'to'. Expected Array of 2 Units, Spread, Page or Layer.");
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
        var opt = V.coerce('ConvertShapeOptions', a[0], 'given');
        var to = SHAPES[opt.__key];
        n.shape = opt.__key;
        if (to && n.cls !== 'Group' && !(n.cls === 'TextFrame' && to === 'Rectangle')) {
            if (n.cls === 'TextFrame' && to !== 'GraphicLine')
                return; // a text frame keeps its text in its new shape
            n.cls = to;
        }
    });
    beh('PageItem', 'call', 'fit', function (n, a) {
        var opt = V.coerce('FitOptions', a[0], 'given').__key;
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

    // ---------------- placed files
    var GRAPHIC_KIND = [
        [/\.(jpe?g|png|gif|bmp|tiff?|psd|pict?)$/i, 'Image'], [/\.(pdf|ai|indd)$/i, 'PDF'], [/\.eps$/i, 'EPS'],
        [/\.wmf$/i, 'WMF'], [/\.(mov|mp4|m4v|flv|f4v|swf|avi|mpe?g|3gp)$/i, 'Movie'], [/\.(mp3|wav|aiff?)$/i, 'Sound']
    ];
    function makeGraphic(path, owner) {
        if (!__host.exists(path))
            throw fail('The file "' + path + '" does not exist or cannot be read.');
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
    V.makeGraphic = makeGraphic;
    function graphicsOf(owner, cls) {
        if (!isA(owner, 'PageItem'))
            return null;
        return {
            list: function () {
                return containerItems(owner).filter(function (it) { return cls ? it.cls === cls : isA(it, 'Graphic'); });
            }
        };
    }
    V.graphicsOf = graphicsOf;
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
    beh('PageItem', 'call', 'place', function (n, a) {
        var path = V.filePath(a[0], 'fileName');
        var g = makeGraphic(path, n);
        if (g.cls === 'Movie' || g.cls === 'Sound' || g.cls === 'Image' || g.cls === 'PDF' || g.cls === 'EPS' || g.cls === 'WMF') {
            // A frame that receives a graphic becomes a graphic frame.
            if (n.cls === 'TextFrame') {
                n.cls = 'Rectangle';
                if (n.story) {
                    n.story.frames = n.story.frames.filter(function (f) { return f !== n; });
                    if (!n.story.frames.length)
                        removeNode(n.story);
                    n.story = null;
                }
            }
            n.items = containerItems(n).filter(function (it) { return !isA(it, 'Graphic'); });
            var b = itemBounds(n);
            g.props.geometricBounds = [b[0], b[1], b[0] + g.natural[1], b[1] + g.natural[0]];
            g.props.itemLayer = n.props.itemLayer;
            insertInto(n.items, g);
        }
        return [px(g)];
    });
    beh('Page Spread MasterSpread', 'call', 'place', function (n, a) {
        var path = V.filePath(a[0], 'fileName');
        var spread = n.cls === 'Page' ? n.owner : n;
        var pt = Array.isArray(a[1]) && a[1].length === 2 ? [V.toPoints(a[1][0]), V.toPoints(a[1][1])] : [0, 0];
        if (n.cls === 'Page') {
            var pb = V.pageX(n);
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

    // ---------------- stories and text
    function newStory(frame) {
        var d = docOf(frame);
        var s = mk('Story', d);
        s.text = '';
        s.attrs = [];
        s.frames = [frame];
        frame.story = s;
        if (d)
            insertInto(d.storyList, s);
        return s;
    }
    V.newStory = newStory;
    COLLECTIONS.stories = function (owner) {
        return owner.cls === 'Document' ? { list: function () { return owner.storyList; } } : null;
    };

    function textNode(cls, story, start, end) {
        return { isText: true, cls: cls, story: story, start: start, end: end, props: Object.create(null),
                 kids: Object.create(null), fns: Object.create(null), owner: story };
    }
    V.setTextNode(textNode);

    var PARAGRAPH_LEVEL = /^(appliedParagraphStyle|justification|leftIndent|rightIndent|firstLineIndent|lastLineIndent|spaceBefore|spaceAfter|alignToBaseline|keep\w*|bullet\w*|numbering\w*|dropCap\w*|ruleAbove\w*|ruleBelow\w*|paragraphDirection|tabStops|hyphenat\w*|composer|startParagraph|spanColumn\w*|splitColumn\w*|balanceRaggedLines|appliedNumberingList|gridAlignment|singleWordJustification|desired\w*Spacing|maximum\w*Spacing|minimum\w*Spacing|autoLeading|paragraph\w*)$/;

    // The paragraphs of a text, [start, end) with their return; kept until
    // the text changes.
    var spanCache = { text: null, spans: null };
    function paragraphSpans(text) {
        if (spanCache.text === text)
            return spanCache.spans;
        var spans = [];
        var start = 0;
        for (;;) {
            var i = text.indexOf('\r', start);
            if (i < 0)
                break;
            spans.push([start, i + 1]);
            start = i + 1;
        }
        if (start < text.length)
            spans.push([start, text.length]);
        spanCache = { text: text, spans: spans };
        return spans;
    }
    // The paragraphs that meet [from, to), found by bisection.
    function spansMeeting(text, from, to) {
        var spans = paragraphSpans(text);
        var lo = 0, hi = spans.length;
        while (lo < hi) {
            var mid = (lo + hi) >> 1;
            if (spans[mid][1] <= from) lo = mid + 1; else hi = mid;
        }
        var out = [];
        for (var k = lo; k < spans.length && spans[k][0] < Math.max(to, from + 1); ++k)
            out.push(spans[k]);
        return out;
    }
    // Formatting set on a range: character attributes stay on the range,
    // paragraph attributes reach the whole paragraphs it touches.
    function textSet(n, v, key) {
        var s = n.story;
        var from = n.start, to = n.end;
        if (key === 'appliedParagraphStyle' || key === 'appliedCharacterStyle') {
            var d = docOf(s);
            var cls = key === 'appliedParagraphStyle' ? 'ParagraphStyle' : 'CharacterStyle';
            var st = typeof v === 'string' ? V.styleByName(d, cls, v, key) : nodeOf(v);
            if (!st || st.cls !== cls)
                throw fail("Invalid value for set property '" + key + "'. Expected " + cls + ' or String.');
            v = px(st);
        }
        if (PARAGRAPH_LEVEL.test(key)) {
            spansMeeting(s.text, from, to).forEach(function (sp) {
                from = Math.min(from, sp[0]);
                to = Math.max(to, sp[1]);
            });
        }
        if (from === to) {
            // an insertion point: formatting for the text typed there
            s.pending = { at: from, attrs: Object.assign({}, s.pending && s.pending.at === from ? s.pending.attrs : {}) };
            s.pending.attrs[key] = v;
            return;
        }
        var remap = new Map();
        for (var i = from; i < to && i < s.attrs.length; ++i) {
            var old = s.attrs[i];
            var nu = remap.get(old);
            if (!nu) {
                nu = Object.assign({}, old);
                nu[key] = v;
                remap.set(old, nu);
            }
            s.attrs[i] = nu;
        }
        if (s.frames.length && s.frames[0])
            docOf(s).modified = true;
    }
    V.textSet = textSet;
    V.paragraphSpansOf = paragraphSpans;
    function textGet(n, key) {
        var s = n.story;
        var i = Math.min(n.start, s.text.length - 1);
        var a = i >= 0 ? s.attrs[i] : (s.pending ? s.pending.attrs : {});
        if (n.start === n.end && s.pending && s.pending.at === n.start && key in s.pending.attrs)
            return s.pending.attrs[key];
        if (Object.prototype.hasOwnProperty.call(a, key))
            return a[key];
        var d = docOf(s);
        var cs = nodeOf(a.appliedCharacterStyle);
        var v = cs ? V.styleValue(cs, key) : undefined;
        if (v !== undefined && key !== 'name')
            return v;
        var ps = nodeOf(a.appliedParagraphStyle) || (d ? d.paraStyleList[1] : null);
        if (key === 'appliedParagraphStyle')
            return ps ? px(ps) : null;
        if (key === 'appliedCharacterStyle')
            return cs ? px(cs) : (d ? px(d.charStyleList[0]) : null);
        v = ps ? V.styleValue(ps, key) : undefined;
        if (v !== undefined)
            return v;
        var dv = V.TEXT_DEFAULTS[key];
        if (dv !== undefined)
            return typeof dv === 'function' ? dv(s) : dv;
        var p = info('Text').props[key];
        var t = p ? V.parseType(p[0]) : null;
        if (!t) return undefined;
        if (t.prims.number) return 0;
        if (t.prims.boolean) return false;
        if (t.prims.string) return '';
        if (t.enums.length) {
            var e = t.enums.indexOf('NothingEnum') >= 0 ? 'NothingEnum' : t.enums[0];
            return V.ENUMS[e][Object.keys(V.EN[e])[0]];
        }
        return null;
    }
    beh('Text*', 'get', '*', textGet);
    beh('Text*', 'set', '*', textSet);
    beh('Story', 'get', '*', function (n, key) { return textGet(textNode('Text', n, 0, n.text.length), key); });
    beh('Story', 'set', '*', function (n, v, key) { textSet(textNode('Text', n, 0, n.text.length), v, key); });

    function normaliseText(v) {
        if (v instanceof Enumerator) {
            var k = v.__key;
            if (k === 'FORCED_LINE_BREAK') return '\n';
            if (k === 'COLUMN_BREAK' || k === 'FRAME_BREAK' || k === 'PAGE_BREAK' || k === 'ODD_PAGE_BREAK' ||
                k === 'EVEN_PAGE_BREAK') return '\r';
            if (k === 'TABULATOR' || k === 'RIGHT_INDENT_TAB') return '\t';
            if (k === 'EM_SPACE' || k === 'EN_SPACE' || k === 'NONBREAKING_SPACE' || k === 'THIN_SPACE') return ' ';
            return '';
        }
        return String(v).replace(/\r\n/g, '\r').replace(/\n/g, '\r');
    }
    function replaceText(s, from, to, str) {
        var base = s.attrs[from - 1] || s.attrs[from] || {};
        if (from === to && from > 0)
            base = s.attrs[from - 1];
        if (s.pending && s.pending.at === from) {
            base = Object.assign({}, base, s.pending.attrs);
            s.pending = null;
        }
        var fill = [];
        for (var i = 0; i < str.length; ++i)
            fill.push(base);
        s.text = s.text.slice(0, from) + str + s.text.slice(to);
        s.attrs = s.attrs.slice(0, from).concat(fill, s.attrs.slice(to));
        var d = docOf(s);
        if (d)
            d.modified = true;
    }
    function textContentsSet(n, v) {
        replaceText(n.story, n.start, n.end, normaliseText(v));
    }
    beh('Text*', 'get', 'contents', function (n) { return n.story.text.slice(n.start, n.end); });
    beh('Text*', 'set', 'contents', textContentsSet);
    beh('Text*', 'get', 'length', function (n) { return n.end - n.start; });
    beh('Text*', 'get', 'index', function (n) { return n.start; });
    beh('Text*', 'get', 'parentStory', function (n) { return px(n.story); });
    beh('Text*', 'get', 'parent', function (n) { return px(n.story); });
    beh('Text*', 'get', 'parentTextFrames', function (n) { return n.story.frames.slice(0, 1).map(px); });
    beh('Text*', 'call', 'remove', function (n) { replaceText(n.story, n.start, n.end, ''); });
    beh('Text*', 'call', 'applyParagraphStyle', function (n, a) { textSet(n, a[0], 'appliedParagraphStyle'); });
    beh('Text*', 'call', 'applyCharacterStyle', function (n, a) { textSet(n, a[0], 'appliedCharacterStyle'); });
    beh('Text*', 'call', 'select', function (n) { V.app().selectionList = [n]; });
    beh('Text*', 'call', 'getElements', function (n) { return [px(n)]; });
    beh('Text*', 'call', 'move', function (n, a) {
        if (n.anchor) {
            // The anchor of an inline item: only the item's place changes.
            var r = nodeOf(a[1]);
            if (r && r.isText && r.story === n.story)
                n.anchor.anchorAt = a[0] && (a[0].__key === 'BEFORE' || a[0].__key === 'AT_BEGINNING') ? r.start : r.end;
            return px(n);
        }
        // Moves the text to a place given by LocationOptions and a text.
        var ref = nodeOf(a[1]);
        if (!ref || !ref.isText || ref.story !== n.story)
            return px(n);
        var s = n.story, str = s.text.slice(n.start, n.end);
        var at = a[0] && a[0].__key === 'BEFORE' || a[0] && a[0].__key === 'AT_BEGINNING' ? ref.start : ref.end;
        if (at >= n.start && at <= n.end)
            return px(n);
        replaceText(s, n.start, n.end, '');
        if (at > n.end) at -= str.length;
        replaceText(s, at, at, str);
        return px(textNode('Text', s, at, at + str.length));
    });
    beh('Story', 'get', 'contents', function (n) { return n.text; });
    beh('Story', 'set', 'contents', function (n, v) { replaceText(n, 0, n.text.length, normaliseText(v)); });
    beh('Story', 'get', 'length', function (n) { return n.text.length; });
    beh('Story', 'get', 'textContainers', function (n) { return n.frames.map(px); });
    beh('Story', 'get', 'parent', function (n) { return px(docOf(n)); });

    // Text collections of a range [start, end) of a story.
    var TEXT_KINDS = {
        characters: ['Characters', 'Character'], words: ['Words', 'Word'], lines: ['Lines', 'Line'],
        paragraphs: ['Paragraphs', 'Paragraph'], insertionPoints: ['InsertionPoints', 'InsertionPoint'],
        texts: ['Texts', 'Text'], textStyleRanges: ['TextStyleRanges', 'TextStyleRange'],
        textColumns: ['TextColumns', 'TextColumn']
    };
    function textMembers(kind, s, from, to) {
        var out = [], i;
        var cls = TEXT_KINDS[kind][1];
        if (kind === 'characters')
            for (i = from; i < to; ++i) out.push(textNode(cls, s, i, i + 1));
        else if (kind === 'insertionPoints')
            for (i = from; i <= to; ++i) out.push(textNode(cls, s, i, i));
        else if (kind === 'paragraphs' || kind === 'lines') {
            spansMeeting(s.text, from, to).forEach(function (sp) { out.push(textNode(cls, s, sp[0], sp[1])); });
        } else if (kind === 'words') {
            var re = /[^\s\r]+/g, m;
            var part = s.text.slice(from, to);
            while ((m = re.exec(part)) !== null)
                out.push(textNode(cls, s, from + m.index, from + m.index + m[0].length));
        } else if (kind === 'textStyleRanges') {
            var runStart = from;
            for (i = from + 1; i <= to; ++i)
                if (i === to || s.attrs[i] !== s.attrs[runStart]) {
                    if (i > runStart) out.push(textNode(cls, s, runStart, i));
                    runStart = i;
                }
        } else {
            out.push(textNode(cls, s, from, to));
        }
        return out;
    }
    function textCollection(kind, s, from, to) {
        var c = mk(TEXT_KINDS[kind][0], s);
        c.isColl = true;
        c.textRange = true;
        c.elem = TEXT_KINDS[kind][1];
        c.key = kind;
        var end = function () { return Math.min(to === Infinity ? s.text.length : to, s.text.length); };
        c.list = function () { return textMembers(kind, s, from, end()); };
        // Characters and insertion points are reached by index without the whole list.
        if (kind === 'characters') {
            c.count = function () { return Math.max(0, end() - from); };
            c.fastAt = function (i) { return textNode('Character', s, from + i, from + i + 1); };
        } else if (kind === 'insertionPoints') {
            c.count = function () { return Math.max(0, end() - from) + 1; };
            c.fastAt = function (i) { return textNode('InsertionPoint', s, from + i, from + i); };
        }
        c.addTo = function (args) {
            if (kind !== 'paragraphs' && kind !== 'characters' && kind !== 'words')
                throw fail('Cannot add to this collection.');
            var end = Math.min(to === Infinity ? s.text.length : to, s.text.length);
            var str = normaliseText(args[1] !== undefined ? args[1] : args[0] !== undefined && !(args[0] instanceof Enumerator) ? args[0] : '');
            replaceText(s, end, end, str);
            return px(textNode(c.elem, s, end, end + str.length));
        };
        return px(c);
    }
    Object.keys(TEXT_KINDS).forEach(function (kind) {
        beh('Text*', 'get', kind, function (n) { return textCollection(kind, n.story, n.start, n.end); });
        beh('Story', 'get', kind, function (n) { return textCollection(kind, n, 0, Infinity); });
        beh('TextFrame', 'get', kind, function (n) {
            if (!n.story) newStory(n);
            return textCollection(kind, n.story, 0, Infinity);
        });
    });

    // Cells, footnotes and notes hold text of their own.
    function ownStory(n) {
        if (!n.ownStory) {
            n.ownStory = mk('Story', n);
            n.ownStory.text = '';
            n.ownStory.attrs = [];
            n.ownStory.frames = [];
        }
        return n.ownStory;
    }
    var TEXT_CONTAINERS = 'Cell Footnote Note';
    Object.keys(TEXT_KINDS).forEach(function (kind) {
        beh(TEXT_CONTAINERS, 'get', kind, function (n) { return textCollection(kind, ownStory(n), 0, Infinity); });
    });
    beh(TEXT_CONTAINERS, 'get', 'contents', function (n) { return ownStory(n).text; });
    beh(TEXT_CONTAINERS, 'set', 'contents', function (n, v) {
        var s = ownStory(n);
        replaceText(s, 0, s.text.length, normaliseText(v));
    });

    // ---------------- text frames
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
        replaceText(s, 0, s.text.length, normaliseText(v));
    });
    beh('TextFrame', 'get', 'overflows', function () { return false; });
    beh('TextFrame', 'get', 'previousTextFrame', function (n) {
        var s = storyOf(n), i = s.frames.indexOf(n);
        return i > 0 ? px(s.frames[i - 1]) : V.NOTHING;
    });
    beh('TextFrame', 'get', 'nextTextFrame', function (n) {
        var s = storyOf(n), i = s.frames.indexOf(n);
        return i >= 0 && i + 1 < s.frames.length ? px(s.frames[i + 1]) : V.NOTHING;
    });
    beh('TextFrame', 'get', 'startTextFrame', function (n) { return px(storyOf(n).frames[0]); });
    beh('TextFrame', 'get', 'endTextFrame', function (n) { var f = storyOf(n).frames; return px(f[f.length - 1]); });
    // Threading: the later frame's story joins the earlier frame's story.
    function thread(prev, next) {
        var a = storyOf(prev), b = storyOf(next);
        if (a === b)
            return;
        if (a.frames[a.frames.length - 1] !== prev)
            throw fail('The text frame is already threaded to another frame.');
        a.text += b.text;
        a.attrs = a.attrs.concat(b.attrs);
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
        if (V.isNothing(v)) { unthread(n); return; }
        var p = nodeOf(v);
        if (!p || p.cls !== 'TextFrame' || p === n)
            throw fail("Invalid value for set property 'previousTextFrame'. Expected TextFrame or NothingEnum.");
        thread(p, n);
    });
    beh('TextFrame', 'set', 'nextTextFrame', function (n, v) {
        if (V.isNothing(v)) {
            var s = storyOf(n), i = s.frames.indexOf(n);
            if (i >= 0 && i + 1 < s.frames.length) unthread(s.frames[i + 1]);
            return;
        }
        var x = nodeOf(v);
        if (!x || x.cls !== 'TextFrame' || x === n)
            throw fail("Invalid value for set property 'nextTextFrame'. Expected TextFrame or NothingEnum.");
        thread(n, x);
    });
})(__vk, this);

// ======================================================================
// Saving, opening and rendering documents.
(function (V, global) {
    'use strict';
    var px = V.px, mk = V.mk, nodeOf = V.nodeOf, fail = V.fail, getProp = V.getProp, isA = V.isA;
    var Enumerator = V.Enumerator, insertInto = V.insertInto, docOf = V.docOf;
    var FORMAT = 'InDesign stand-in document';

    function refOf(n) {
        if (n.isText)
            return { $text: [n.story.id, n.start, n.end] };
        if (isA(n, 'Swatch'))
            return { $swatch: n.props.name };
        switch (n.cls) {
        case 'Layer': return { $layer: n.props.name };
        case 'ParagraphStyle': return { $paragraphStyle: n.props.name };
        case 'CharacterStyle': return { $characterStyle: n.props.name };
        case 'MasterSpread': return { $masterSpread: V.nameOf(n) };
        case 'Font': return { $font: V.nameOf(n) };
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
        if (v instanceof V.VkFile)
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
    function propsOf(n) {
        var out = {};
        Object.keys(n.props).sort().forEach(function (k) {
            if (k !== '__name')
                out[k] = ser(n.props[k]);
        });
        return out;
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
                if (Object.keys(g.props).length || g.kids)
                    out[k] = g;
            }
        });
        return Object.keys(out).length ? out : undefined;
    }
    function genericNode(n, depth) {
        var o = { cls: n.cls, id: n.id, props: propsOf(n) };
        var k = kidsOf(n, depth || 0);
        if (k)
            o.kids = k;
        if (n.args)
            o.args = ser(n.args);
        if (n.cls === 'Table') {
            // the cells' text, row by row
            o.cells = V.tableCells(n).map(function (c) { return c.ownStory ? c.ownStory.text : ''; });
        }
        return o;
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
            o.filePath = it.filePath;
            o.natural = it.natural;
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
    function storyJson(s) {
        var runs = [];
        var start = 0;
        for (var i = 1; i <= s.text.length; ++i)
            if (i === s.text.length || s.attrs[i] !== s.attrs[start]) {
                var a = s.attrs[start] || {};
                if (Object.keys(a).length)
                    runs.push({ start: start, end: i, attrs: ser(a) });
                start = i;
            }
        var o = { id: s.id, text: s.text, runs: runs, frames: s.frames.map(function (f) { return f.id; }) };
        var k = s.textKids ? kidsOf({ kids: s.textKids }, 0) : undefined;
        if (k)
            o.kids = k;
        if (s.tableList && s.tableList.length)
            o.tables = s.tableList.map(function (t) { return genericNode(t, 0); });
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
                return o;
            }),
            paragraphStyles: d.paraStyleList.map(function (s) { return genericNode(s, 0); }),
            characterStyles: d.charStyleList.map(function (s) { return genericNode(s, 0); }),
            masterSpreads: d.masterList.map(spreadJson),
            spreads: d.spreadList.map(spreadJson),
            stories: d.storyList.map(storyJson)
        };
    }

    // ---------------- open
    function openDocument(path) {
        var app = V.app();
        for (var i = 0; i < app.docList.length; ++i)
            if (app.docList[i].path === path) {
                V.moveInList(app.docList, app.docList[i], V.enumValue('LocationOptions', 'AT_BEGINNING'));
                return app.docList[0];
            }
        var text = __host.readText(path);
        if (text === null || text === undefined)
            throw fail('Cannot open the file "' + path + '". The file does not exist or cannot be read.');
        var j;
        try {
            j = JSON.parse(text);
        } catch (e) {
            j = null;
        }
        if (!j || j.format !== FORMAT)
            throw fail('Cannot open the file "' + path + '". Adobe InDesign does not support the file format.');
        var d = mk('Document', app);
        d.spreadList = [];
        d.masterList = [];
        d.layerList = [];
        d.swatchList = [];
        d.paraStyleList = [];
        d.charStyleList = [];
        d.storyList = [];
        var byId = {};
        var stories = {};
        var todo = []; // [node, raw props] resolved once every node exists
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
                var p = V.info(n.cls).props[k];
                var cls = p ? V.parseType(p[0]).classes[0] : null;
                if (!cls)
                    return;
                if (Array.isArray(v)) {
                    var c = V.makeCollection(n, k, cls);
                    n.kids[k] = c;
                    if (c.items)
                        v.forEach(function (m) { node(m.cls || c.elem, n, m, c.items); });
                } else {
                    n.kids[k] = node(v.cls || cls, n, v);
                }
            });
        }
        (j.layers || []).forEach(function (l) { node('Layer', d, l, d.layerList); });
        (j.swatches || []).forEach(function (s) {
            var n = node(s.cls || 'Color', d, s, d.swatchList);
            n.builtIn = !!s.builtIn;
        });
        (j.paragraphStyles || []).forEach(function (s, i) {
            var n = node('ParagraphStyle', d, s, d.paraStyleList);
            n.builtIn = i < 2;
            if (!n.builtIn) n.inherit = styleInherit;
        });
        (j.characterStyles || []).forEach(function (s, i) {
            var n = node('CharacterStyle', d, s, d.charStyleList);
            n.builtIn = i < 1;
            if (!n.builtIn) n.inherit = styleInherit;
        });
        if (!d.layerList.length || !d.swatchList.length || d.paraStyleList.length < 2 || !d.charStyleList.length)
            throw fail('Cannot open the file "' + path + '". The document is damaged.');
        (j.stories || []).forEach(function (s) {
            var st = mk('Story', d);
            st.text = typeof s.text === 'string' ? s.text : '';
            st.attrs = [];
            for (var k = 0; k < st.text.length; ++k)
                st.attrs.push({});
            (s.runs || []).forEach(function (r) {
                var a = {};
                todo.push([{ props: a }, r.attrs || {}]);
                for (var k = Math.max(0, r.start | 0); k < Math.min(st.text.length, r.end | 0); ++k)
                    st.attrs[k] = a;
            });
            st.frames = [];
            st.frameIds = s.frames || [];
            // Tables come back with their sizes and cell text.
            (s.tables || []).forEach(function (t) {
                var tn = node('Table', st, t, st.tableList || (st.tableList = []));
                (Array.isArray(t.cells) ? t.cells : []).forEach(function (text, k) {
                    var cols = (t.props && t.props.columnCount) | 0;
                    if (!cols || typeof text !== 'string' || !text.length)
                        return;
                    var cellStory = mk('Story', tn);
                    cellStory.text = text;
                    cellStory.attrs = text.split('').map(function () { return {}; });
                    cellStory.frames = [];
                    (tn.pendingCells || (tn.pendingCells = [])).push([Math.floor(k / cols), k % cols, cellStory]);
                });
            });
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
        if (!d.spreadList.length)
            throw fail('Cannot open the file "' + path + '". The document has no pages.');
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
                if (m && V.ENUMS[m[1]] && V.ENUMS[m[1]][m[2]])
                    return V.ENUMS[m[1]][m[2]];
                return v;
            }
            if (Array.isArray(v))
                return v.map(function (x) { return deser(x, depth + 1); });
            if (v && typeof v === 'object') {
                var find = function (list, name) {
                    for (var i = 0; i < list.length; ++i)
                        if (V.nameOf(list[i]) === name)
                            return px(list[i]);
                    return null;
                };
                if ('$swatch' in v) return find(d.swatchList, v.$swatch);
                if ('$layer' in v) return find(d.layerList, v.$layer);
                if ('$paragraphStyle' in v) return find(d.paraStyleList, v.$paragraphStyle);
                if ('$characterStyle' in v) return find(d.charStyleList, v.$characterStyle);
                if ('$masterSpread' in v) return find(d.masterList, v.$masterSpread);
                if ('$font' in v) return find(app.fontList, v.$font) || v.$font;
                if ('$document' in v) return px(d);
                if ('$file' in v) return new V.VkFile(v.$file);
                if ('$story' in v) return stories[v.$story] ? px(stories[v.$story]) : null;
                if ('$text' in v) {
                    var st = Array.isArray(v.$text) ? stories[v.$text[0]] : null;
                    if (!st) return null;
                    var a = Math.max(0, Math.min(st.text.length, v.$text[1] | 0));
                    var b = Math.max(a, Math.min(st.text.length, v.$text[2] | 0));
                    return px(V.textNode('Text', st, a, b));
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
        });
        d.props.__name = path.slice(path.lastIndexOf('/') + 1);
        d.path = path;
        d.modified = false;
        V.addDocument(d);
        return d;
    }
    function styleInherit(n, key) {
        var own = { name: 1, basedOn: 1, index: 1, id: 1, parent: 1, properties: 1 };
        if (own[key])
            return undefined;
        return V.styleValue(nodeOf(n.props.basedOn), key);
    }

    // ---------------- rendering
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
            var space = n.props.space ? String(n.props.space) : 'CMYK';
            if (space === 'RGB')
                rgb = [cv[0], cv[1], cv[2]];
            else if (space === 'LAB')
                rgb = [cv[0] * 2.55, cv[0] * 2.55, cv[0] * 2.55];
            else {
                var k = 1 - (cv[3] || 0) / 100;
                rgb = [255 * (1 - (cv[0] || 0) / 100) * k, 255 * (1 - (cv[1] || 0) / 100) * k,
                       255 * (1 - (cv[2] || 0) / 100) * k];
            }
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
            if (g.cls === 'Image')
                o.images.push({ path: g.filePath, bounds: [gb[0], gb[1] - x0, gb[2], gb[3] - x0] });
            else // a PDF, EPS, movie or sound: a grey box where it sits
                placeholders.push({ kind: 'rect', bounds: [gb[0], gb[1] - x0, gb[2], gb[3] - x0], fill: [225, 225, 225],
                                    stroke: [150, 150, 150], strokeWeight: 1, rotation: o.rotation, images: [] });
        });
        if (it.cls === 'TextFrame' && it.story && it.story.frames[0] === it && it.story.text.length) {
            // each paragraph as its first character is formatted
            var st = it.story;
            o.paragraphs = V.paragraphSpansOf(st.text).slice(0, 2000).map(function (sp) {
                var T = px(V.textNode('Text', st, sp[0], sp[0] + 1));
                var j = String(T.justification);
                return {
                    text: st.text.slice(sp[0], sp[1]).replace(/\r$/, ''),
                    pointSize: Number(T.pointSize) || 12,
                    color: rgbOf(T.fillColor, T.fillTint, d) || [0, 0, 0],
                    align: /CENTER/.test(j) ? 'center' : /RIGHT/.test(j) ? 'right' : 'left'
                };
            });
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
        var prefs = nodeOf(getProp(V.app(), 'jpegExportPreferences'));
        if (prefs && getProp(prefs, 'exportingSpread') === true)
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
            var mx = V.pageX(mp);
            backToFront(m.items, d0(p)).forEach(function (it) {
                if (V.pageOfItem(it) === mp)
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
                    var size = V.pageSize(p);
                    masterItemsFor(p, V.pageX(p), items);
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
        var pages = V.docPages(d).map(function (p) {
            var size = V.pageSize(p);
            var items = [];
            masterItemsFor(p, 0, items);
            var x0 = V.pageX(p);
            backToFront(p.owner.items, d).forEach(function (it) {
                if (V.pageOfItem(it) === p)
                    renderItem(it, x0, d, items, 0);
            });
            return { width: size[0], height: size[1], items: items };
        });
        return { pages: pages };
    }

    V.serialize = serialize;
    V.openDocument = openDocument;
    V.renderModel = renderModel;
    V.reset();
})(__vk, this);

// ======================================================================
// Tables: rows of header, body and footer rows, columns, and their cells.
(function (V) {
    'use strict';
    var beh = V.beh, dflt = V.dflt, px = V.px, mk = V.mk, nodeOf = V.nodeOf, fail = V.fail;
    var insertInto = V.insertInto, COLLECTIONS = V.COLLECTIONS, getProp = V.getProp;
    var MAX_ROWS = 10000, MAX_COLUMNS = 200, MAX_CELLS = 100000;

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
    V.tableCells = function (t) { return cellsOf(t); };

    dflt('Table', 'bodyRowCount', 1);
    dflt('Table', 'columnCount', 1);
    dflt('Table', 'headerRowCount', 0);
    dflt('Table', 'footerRowCount', 0);
    function counter(key, min, max) {
        beh('Table', 'set', key, function (n, v) {
            var k = Math.floor(Number(v));
            if (!(k >= min && k <= max))
                throw fail("Invalid value for set property '" + key + "'. Expected number (" + min + ' to ' + max + ').');
            var before = n.props[key];
            n.props[key] = k;
            // Cells are made as they are asked for; a table of millions of
            // them would only exhaust memory.
            if (rowCount(n) * Math.max(1, columnCount(n)) > MAX_CELLS) {
                n.props[key] = before;
                throw fail('The table would have more than ' + MAX_CELLS + ' cells.');
            }
        });
    }
    counter('bodyRowCount', 1, MAX_ROWS);
    counter('headerRowCount', 0, 25);
    counter('footerRowCount', 0, 25);
    counter('columnCount', 1, MAX_COLUMNS);
    COLLECTIONS.tables = function (owner) {
        if (owner.cls !== 'Story')
            return null;
        var list = owner.tableList || (owner.tableList = []);
        return {
            list: function () { return list; },
            add: function (args) {
                return V.genericAdd({ cls: 'Tables', elem: 'Table', owner: owner }, args, function (t) {
                    t.props.bodyRowCount = 1;
                    t.props.columnCount = 1;
                    insertInto(list, t);
                });
            }
        };
    };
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
            throw fail("Invalid value for parameter 'with'. Expected a cell of the same table.");
        n.mergedTo = [other.row, other.column];
        return px(n);
    });
    beh('Table', 'get', 'contents', function (n) {
        return cellsOf(n).map(function (c) { return c.ownStory ? c.ownStory.text : ''; });
    });
})(__vk);
