// Types of the schema and the values they take: the parsed type of a
// property or parameter, the check of a value against it, and measurements.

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
