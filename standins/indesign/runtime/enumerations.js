// Enumerations: every enumeration of the schema as a global object of
// enumerators, known by their names, their numbers and their AppleScript-style
// names.

// Enumerator objects that compare equal to their number.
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

var NOTHING = enumValue('NothingEnum', 'NOTHING');

function isNothing(v) {
    return v instanceof Enumerator && v.__enum === 'NothingEnum';
}
