// Types of the schema and the values they take: the parsed type of a
// property or parameter, the check of a value against it as InDesign makes
// it (numbers, booleans, strings, arrays of their declared length, objects
// of their declared class, enumerators, names that must exist, measurements
// with their units, ranges), and the conversion of measurements between the
// document's current units and points, in which the model keeps them.

// ------------------------------------------------------------------
// Types of the schema ("Swatch | string", "Justification", "number[]",
// "[number, number, number] | UIColors", "string | number" for a Unit).
var TYPE_CACHE = Object.create(null);
var KNOWN_PRIMS = { number: 1, string: 1, boolean: 1, void: 1, undefined: 1, null: 1 };

// text split at sep outside brackets.
function splitTop(text, sep) {
    var depth = 0, cur = '', parts = [];
    for (var i = 0; i < text.length; ++i) {
        var ch = text.charAt(i);
        if ('([{<'.indexOf(ch) >= 0) depth++;
        if (')]}>'.indexOf(ch) >= 0) depth--;
        if (ch === sep && depth === 0) { parts.push(cur); cur = ''; } else cur += ch;
    }
    parts.push(cur);
    return parts.map(function (p) { return p.trim(); });
}

function parseType(text) {
    var t = TYPE_CACHE[text];
    if (t)
        return t;
    t = { enums: [], classes: [], prims: {}, arrays: [], text: text, lenient: false };
    splitTop(text, '|').forEach(function (p) {
        var m;
        if (!p)
            return;
        if ((m = /^\[(.*)\]$/.exec(p)))
            t.arrays.push({ tuple: splitTop(m[1], ',').map(parseType) });
        else if ((m = /^\(?(.*?)\)?\[\]$/.exec(p)) || (m = /^Array<(.*)>$/.exec(p)))
            t.arrays.push({ elem: parseType(m[1]) });
        else if (EN[p])
            t.enums.push(p);
        else if (CL[p])
            t.classes.push(p);
        else
            t.prims[p] = true;
    });
    t.prims.array = t.arrays.length > 0;
    // A Unit: a number in the current measurement units, or a text with its
    // unit; and arrays of them ("string[] | number[]", "[number | string, ...]").
    t.unit = !!(t.prims.string && t.prims.number);
    var elems = { string: false, number: false };
    t.arrays.forEach(function (a) {
        (a.tuple || [a.elem]).forEach(function (e) {
            elems.string = elems.string || !!e.prims.string;
            elems.number = elems.number || !!e.prims.number;
        });
    });
    t.unitArray = elems.string && elems.number;
    // "any", "object", File, Function, Date: what InDesign takes there is
    // not checked here (the behaviours look at it).
    Object.keys(t.prims).forEach(function (p) {
        if (p !== 'array' && !KNOWN_PRIMS[p])
            t.lenient = true;
    });
    TYPE_CACHE[text] = t;
    return t;
}

var UNIT_TYPE = parseType('string | number');

// The type in words, as InDesign's messages give it.
function describe(t) {
    if (t.enums.length && !t.classes.length && !t.prims.number && !t.prims.string && !t.arrays.length)
        return t.enums.join(' or ') + ' enumerator';
    var words = [];
    t.classes.forEach(function (c) { words.push(c); });
    if (t.unit)
        words.push('Unit');
    else {
        if (t.prims.number) words.push('Number');
        if (t.prims.string) words.push('String');
    }
    if (t.prims.boolean) words.push('Boolean');
    if (t.unitArray)
        words.push('Array of Units');
    else
        t.arrays.forEach(function (a) {
            words.push(a.tuple ? 'Array of ' + a.tuple.length + ' ' + describe(a.tuple[0]) + 's'
                               : 'Array of ' + describe(a.elem) + 's');
        });
    t.enums.forEach(function (e) { words.push(e + ' enumerator'); });
    if (!words.length)
        return t.text;
    return words.length === 1 ? words[0] : words.slice(0, -1).join(', ') + ' or ' + words[words.length - 1];
}

// A value as a message shows it.
function shown(v, depth) {
    if (v === undefined) return 'nothing';
    if (v === null) return 'null';
    if (typeof v === 'string') return '"' + v + '"';
    if (v instanceof Enumerator) return v.__enum + '.' + v.__key;
    var n = nodeOf(v);
    if (n) return n.cls;
    if (Array.isArray(v))
        return (depth || 0) > 2 ? 'Array'
                                : '(' + v.map(function (x) { return shown(x, (depth || 0) + 1); }).join(', ') + ')';
    if (typeof v === 'object' || typeof v === 'function') return 'Object';
    return String(v);
}

function enumOfValue(t, number) {
    for (var i = 0; i < t.enums.length; ++i) {
        var e = ENUM_BY_VALUE[t.enums[i]][number];
        if (e)
            return e;
    }
    return null;
}

// ------------------------------------------------------------------
// Names that must exist: a text given where an object of a class may be
// named (a swatch, a style, a layer, a font, ...) is looked up; each area
// registers the lookup of its class. A property whose text is one of a
// fixed set of names (kerning methods, numbering formats) registers that set.
var NAMED = Object.create(null);
function named(cls, find) {
    NAMED[cls] = find;
}
// The lookup of the objects of class cls that a document keeps in the list
// listOf(document) gives.
function namedInDocument(cls, listOf) {
    named(cls, function (name, n) {
        var d = docOf(n);
        var list = d ? listOf(d) : [];
        for (var i = 0; i < list.length; ++i)
            if (list[i].props.name === name && isA(list[i], cls))
                return list[i];
        return null;
    });
}
var NAMES_OF = Object.create(null);
function namesOf(key, names) {
    NAMES_OF[key] = names;
}
function lookUpName(t, v, n) {
    var found = null, asked = false;
    for (var i = 0; i < t.classes.length && !found; ++i) {
        var find = NAMED[t.classes[i]];
        if (!find)
            continue;
        asked = true;
        found = find(v, n);
    }
    return { asked: asked, node: found };
}

// ------------------------------------------------------------------
// Measurements. The model keeps them in points; a script gives and reads
// them in the document's current units (a bare number), or as a text with
// its unit ("12pt", "3mm", "1p6").
var POINTS_PER_UNIT = {
    POINTS: 1, PICAS: 12, INCHES: 72, INCHES_DECIMAL: 72, MILLIMETERS: 72 / 25.4, CENTIMETERS: 72 / 2.54,
    CICEROS: 12.7889, AGATES: 72 / 14, PIXELS: 1, Q: 72 / 25.4 / 4, HA: 72 / 25.4 / 4, MILS: 0.072,
    AMERICAN_POINTS: 0.99626
};
// The units a new document measures in (InDesign's defaults for English).
var DEFAULT_UNITS = {
    horizontalMeasurementUnits: 'PICAS', verticalMeasurementUnits: 'PICAS', strokeMeasurementUnits: 'POINTS',
    textSizeMeasurementUnits: 'POINTS', typographicMeasurementUnits: 'POINTS'
};
var UNIT_OF_AXIS = { h: 'horizontalMeasurementUnits', v: 'verticalMeasurementUnits', stroke: 'strokeMeasurementUnits',
                     textSize: 'textSizeMeasurementUnits', typographic: 'typographicMeasurementUnits' };

// Which of the current units a measurement property is given in.
var AXIS_CACHE = Object.create(null);
function axisOf(key) {
    var a = AXIS_CACHE[key];
    if (a)
        return a;
    if (key === 'pointSize')
        a = 'textSize';
    else if (key === 'baselineShift' || key === 'underlineOffset' || key === 'strikeThroughOffset')
        a = 'typographic';
    else if (/Weight$/.test(key))
        a = 'stroke';
    else if (/^(top|bottom|height|y)|Top|Bottom|Height|Before$|After$|Y(Offset|offset)$|Baseline|baseline|Vertical/
             .test(key))
        a = 'v';
    else
        a = 'h';
    return (AXIS_CACHE[key] = a);
}
// Arrays of measurements: the axis of each element.
var ARRAY_AXES = { geometricBounds: 'vhvh', visibleBounds: 'vhvh', insetSpacing: 'vhvh', textWrapOffset: 'vhvh' };
function axisAt(key, i) {
    var axes = ARRAY_AXES[key] || 'hv';
    return axes.charAt(i % axes.length);
}
// Properties the declarations type as numbers that InDesign measures in
// the current units.
var NUMBER_MEASURES = { insetSpacing: 1, textWrapOffset: 1 };
function isMeasure(t, key) {
    return (t.unit || t.unitArray) && key !== 'version' || !!NUMBER_MEASURES[key];
}

// Points per unit of a measurement in axis, for node n's document.
function unitFactor(n, axis) {
    if (!n || !axis)
        return 1;
    var sp = app ? nodeOf(getProp(app, 'scriptPreferences')) : null;
    var forced = sp ? sp.props.measurementUnit : undefined;
    if (forced instanceof Enumerator && forced.__enum === 'MeasurementUnits')
        return POINTS_PER_UNIT[forced.__key] || 1;
    var d = docOf(n);
    var holder = d || app;
    var vp = holder ? nodeOf(getProp(holder, 'viewPreferences')) : null;
    var u = vp ? getProp(vp, UNIT_OF_AXIS[axis]) : undefined;
    return u instanceof Enumerator ? POINTS_PER_UNIT[u.__key] || 1 : 1;
}

var UNIT_NAMES = [
    [/^(pt|pts|point|points)$/i, 1], [/^(in|inch|inches|")$/i, 72], [/^(mm|millimeters?|millimetres?)$/i, 72 / 25.4],
    [/^(cm|centimeters?|centimetres?)$/i, 72 / 2.54], [/^(ag|agates?)$/i, 72 / 14], [/^(px|pixels?)$/i, 1],
    [/^(q|ha|h)$/i, 72 / 25.4 / 4], [/^(mil|mils)$/i, 0.072], [/^(bp)$/i, 1]
];
var NUMBER_TEXT = '[+-]?(?:\\d+\\.?\\d*|\\.\\d+)';
var MEASURE_RE = new RegExp('^\\s*(' + NUMBER_TEXT + ')\\s*([A-Za-z"]*)\\s*$');
// "1p6", "p6", "1p": picas and points; "1c6": ciceros and didots.
var PICA_RE = new RegExp('^\\s*([+-]?)(\\d*\\.?\\d*)\\s*([pc])\\s*(' + NUMBER_TEXT + ')?\\s*$', 'i');

// The points of a measurement text, or NaN when it is none; a bare number
// is in the current units (factor points per unit).
function measureText(s, factor) {
    var m = PICA_RE.exec(s);
    if (m && (m[2] !== '' || m[4] !== undefined) && m[2] !== '.') {
        var big = m[3].toLowerCase() === 'p' ? 12 : 12.7889;
        var small = m[3].toLowerCase() === 'p' ? 1 : 12.7889 / 12;
        var v = (m[2] ? Number(m[2]) : 0) * big + (m[4] !== undefined ? Number(m[4]) : 0) * small;
        return m[1] === '-' ? -v : v;
    }
    m = MEASURE_RE.exec(s);
    if (!m)
        return NaN;
    var num = Number(m[1]);
    if (!m[2])
        return num * factor;
    for (var i = 0; i < UNIT_NAMES.length; ++i)
        if (UNIT_NAMES[i][0].test(m[2]))
            return num * UNIT_NAMES[i][1];
    return NaN;
}

// A measurement in points: v given in n's current units for axis (a number
// or a text with or without a unit). Without n, numbers are points.
function toPoints(v, n, axis) {
    var factor = n ? unitFactor(n, axis) : 1;
    if (typeof v === 'number') {
        if (!isFinite(v))
            throw fail('Invalid measurement: ' + v + '.', ERR.value);
        return v * factor;
    }
    if (v instanceof Enumerator)
        return v.__value;
    var p = measureText(String(v), factor);
    if (!isFinite(p))
        throw fail('Invalid measurement: "' + String(v).trim() + '".', ERR.value);
    return p;
}
// Points as a script reads them, in n's current units for axis.
function fromPoints(v, n, axis) {
    var f = unitFactor(n, axis);
    return f === 1 ? v : v / f;
}

// A property's value as a script reads it: measurements in current units.
function scriptValue(n, key, v) {
    if (typeof v !== 'number' && !Array.isArray(v))
        return v;
    var p = info(n.cls).props[key];
    if (!p || !isMeasure(parseType(p[0]), key))
        return v;
    if (typeof v === 'number')
        return fromPoints(v, n, axisOf(key));
    return v.map(function (x, i) { return typeof x === 'number' ? fromPoints(x, n, axisAt(key, i)) : x; });
}

// ------------------------------------------------------------------
// Checking a value. what: { key, method (for a parameter), n (the object
// the value is for: its document's units and names) }. Returns the value
// the model keeps: measurements in points, names as the objects they name.
function badValue(t, v, what) {
    var head = what.method ? "Invalid value for parameter '" + what.key + "' of method '" + what.method + "'"
                           : "Invalid value for set property '" + what.key + "'";
    return fail(head + '. Expected ' + describe(t) + ', but received ' + shown(v) + '.',
                what.method ? ERR.parameter : ERR.value);
}

function checkType(t, v, what, axis) {
    if (t.prims.any)
        return v;
    if (v === undefined)
        throw badValue(t, v, what);
    var n = nodeOf(v);
    if (n && unresolved(n))
        throw fail('Invalid object for this request.', ERR.request);
    if (v instanceof Enumerator) {
        if (t.enums.indexOf(v.__enum) >= 0)
            return v;
        var same = enumOfValue(t, v.__value);
        if (same)
            return same;
        if (t.prims.number && !t.unit)
            return v.__value;
        if (t.lenient)
            return v;
        throw badValue(t, v, what);
    }
    if (typeof v === 'number') {
        var e = enumOfValue(t, v);
        if (e)
            return e;
        if (!(t.prims.number || t.lenient))
            throw badValue(t, v, what);
        if (!isFinite(v))
            throw badValue(t, v, what);
        return axis ? toPoints(v, what.n, axis) : v;
    }
    if (typeof v === 'string') {
        if (axis && t.unit) {
            var p = measureText(v, unitFactor(what.n, axis));
            if (!isFinite(p))
                throw badValue(t, v, what);
            return p;
        }
        var look = t.prims.string ? lookUpName(t, v, what.n) : { asked: false, node: null };
        if (look.node)
            return px(look.node);
        var names = NAMES_OF[what.key];
        if (t.prims.string && names && !what.method) {
            var list = typeof names === 'function' ? names(what.n) : names;
            if (list.indexOf(v) < 0)
                throw fail("Invalid value for set property '" + what.key + "'. Expected " + describe(t) +
                           ', but received "' + v + '" (not one of InDesign\'s names for it).', ERR.value);
            return v;
        }
        if (look.asked && t.prims.string)
            throw fail((what.method ? "Invalid value for parameter '" + what.key + "' of method '" + what.method + "'"
                                    : "Invalid value for set property '" + what.key + "'") +
                       '. Expected ' + describe(t) + ', but received "' + v + '": no ' +
                       t.classes.join(' or ') + ' has that name.', what.method ? ERR.parameter : ERR.value);
        if (t.prims.string || t.lenient)
            return v;
        throw badValue(t, v, what);
    }
    if (typeof v === 'boolean') {
        if (t.prims.boolean || t.lenient)
            return v;
        throw badValue(t, v, what);
    }
    if (v === null)
        throw badValue(t, v, what);
    if (Array.isArray(v) && t.arrays.length) {
        // Each declared form of array in turn (a tuple only when the lengths
        // agree); the elements of a measurement are Units.
        var forms = t.arrays.filter(function (a) { return !a.tuple || a.tuple.length === v.length; });
        for (var k = 0; k < forms.length; ++k) {
            try {
                return v.map(function (x, i) {
                    var et = forms[k].tuple ? forms[k].tuple[i] : forms[k].elem;
                    if (axis && (et.prims.number || et.prims.string))
                        et = UNIT_TYPE;
                    return checkType(et, x, what, axis ? axisAt(what.key, i) : null);
                });
            } catch (err) {
                // the next form, if any
            }
        }
        throw badValue(t, v, what);
    }
    if (n) {
        for (var c = 0; c < t.classes.length; ++c)
            if (isA(n, t.classes[c]))
                return v;
        if (t.lenient)
            return v;
        throw badValue(t, v, what);
    }
    if (t.lenient)
        return v;
    throw badValue(t, v, what);
}

// The value a property key of node n takes when it is given v; throws as
// InDesign does when the value does not fit its type or its range.
function coerce(typeText, v, key, n) {
    var t = parseType(typeText);
    var what = { key: key, n: n };
    var measured = n && isMeasure(t, key);
    var out = checkType(t, v, what, measured && !Array.isArray(v) ? axisOf(key) : (measured ? 'array' : null));
    if (n)
        checkRange(n, key, out, t, v);
    return out;
}

// A method's arguments checked against its declared parameters: a value
// given for a parameter must be of its type. (The declarations do not say
// reliably which parameters may be left out, so a missing one is let be.)
function checkArguments(n, method, args) {
    var m = info(n.cls).methods[method];
    if (!m)
        return;
    var params = m[1];
    // InDesign takes the properties object of a method that has one in the
    // place of any parameter before it: rectangles.add({name: "R"}).
    var withProperties = params.some(function (p) { return p[0] === 'withProperties'; });
    for (var i = 0; i < params.length && i < args.length; ++i) {
        if (args[i] === undefined)
            continue;
        var t = parseType(params[i][1]);
        if (params[i][0] === 'withProperties' && t.prims.object)
            continue;
        if (withProperties && isPlainObject(args[i]))
            continue;
        checkType(t, args[i], { key: params[i][0].replace(/_$/, ''), method: method, n: n }, null);
    }
}
