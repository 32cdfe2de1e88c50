// What a script sees besides the model: ExtendScript's File, Folder and $,
// the classes as globals, the global object cleaned after each script, and
// the stand-in's entry points (called from C++), which this last file returns.

// ------------------------------------------------------------------
// ExtendScript's File and Folder.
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

// The classes themselves, as globals: scripts test "x instanceof TextFrame".
// They cannot be constructed; objects come from collections.
function defineClassGlobals() {
    Object.keys(CL).forEach(function (cls) {
        if (cls in global)
            return;
        var ctor = function () {
            throw fail(cls + ' cannot be created with new: use a collection\'s add().', ERR.state);
        };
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
defineClassGlobals();

function filePath(v, what) {
    if (v instanceof VkFile)
        return v.fullName;
    if (typeof v === 'string')
        return v;
    throw fail('Invalid value for parameter \'' + what + '\'. Expected File, but received ' +
               (v === undefined ? 'nothing' : typeof v) + '.', ERR.parameter);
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
// ------------------------------------------------------------------
// Errors as ExtendScript gives them to a script's catch: with the line of
// the script they arose on, a number and a description.
var scriptFile = null; // the file name of the script running
function lineOfStack(stack) {
    if (!scriptFile || typeof stack !== 'string')
        return undefined;
    var frames = stack.split('\n');
    for (var i = 0; i < frames.length; ++i) {
        var colon = frames[i].lastIndexOf(':');
        if (colon < 0)
            continue;
        var file = frames[i].slice(0, colon);
        var before = file.slice(0, file.length - scriptFile.length);
        if (file.slice(-scriptFile.length) === scriptFile && /(^|[@\/:])$/.test(before)) {
            var line = Number(frames[i].slice(colon + 1));
            if (line > 0)
                return line;
        }
    }
    return undefined;
}
var ERROR_NUMBERS = { ReferenceError: 2, SyntaxError: 8, TypeError: 21, RangeError: 3, URIError: 22, EvalError: 1 };
function ownValue(name) {
    return {
        configurable: true,
        set: function (v) {
            Object.defineProperty(this, name, { value: v, writable: true, configurable: true, enumerable: false });
        }
    };
}
Object.defineProperty(Error.prototype, 'line', Object.assign(ownValue('line'), {
    get: function () { return lineOfStack(this.stack); }
}));
Object.defineProperty(Error.prototype, 'number', Object.assign(ownValue('number'), {
    get: function () { return ERROR_NUMBERS[this.name] || ERR.general; }
}));
Object.defineProperty(Error.prototype, 'description', Object.assign(ownValue('description'), {
    get: function () { return this.message; }
}));

// Each script starts in a clean engine, as InDesign's main engine does:
// what a script left in the global object (implicit globals, replaced
// bindings) is taken away when it ends.
var BASELINE = null;
global.__vkBeginScript = function (fileName) {
    scriptFile = fileName ? String(fileName) : null;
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

// ------------------------------------------------------------------
// The stand-in's entry points.
reset();
return {
    reset: reset,
    makeDocument: function () {
        var d = addDocument(makeDocument());
        return d.props.__name;
    },
    documentNames: documentNames,
    documentJson: function () {
        var d = activeDoc();
        return d ? jsonText(serialize(d)) : '[]';
    },
    frameStarts: function () {
        var d = activeDoc();
        return JSON.stringify(d ? d.storyList.map(frameStarts) : []);
    }
};
