// Colours and swatches: a new document's swatches (None, Registration,
// Paper, Black and the CMYK defaults), colours, gradients and their stops,
// and the colour properties that take a swatch or a swatch's name.

// A swatch of a new document.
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
    if (s.builtIn)
        s.locked = builtInSwatchLock;
    return s;
}

// What InDesign lets a script change of a built-in swatch (this): nothing
// of None, Registration and Black; the colour of Paper, not its name nor
// its kind.
function builtInSwatchLock(key, v) {
    if (this.props.name === 'Paper')
        return key === 'name' || key === 'model' && Number(v) !== Number(enumValue('ColorModel', 'PROCESS'));
    return key !== 'label';
}

// ------------------------------------------------------------------
// Swatches, colours, gradients, tints and mixed inks of a document.
function swatchView(owner, cls, makeCls) {
    if (owner.cls !== 'Document')
        return null;
    return {
        list: function () {
            return cls ? owner.swatchList.filter(function (s) { return s.cls === cls; }) : owner.swatchList;
        },
        add: makeCls ? function (args) {
            return genericAdd({ cls: makeCls + 's', elem: makeCls, owner: owner }, args, function (s) {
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
            return genericAdd({ cls: 'GradientStops', elem: 'GradientStop', owner: owner }, args, function (g) {
                g.props.location = 100;
                insertInto(owner.stops, g);
            });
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
        throw fail('Cannot rename the swatch "' + n.props.name + '".', ERR.state);
    var name = String(v);
    if (name !== '')
        requireUnique(docOf(n).swatchList, n, name, 'swatch');
    n.props.name = name;
});
beh('Swatch Color Gradient Tint MixedInk', 'call', 'remove', function (n) {
    if (n.builtIn)
        throw fail('Cannot delete the swatch "' + n.props.name + '".', ERR.state);
    removeNode(n);
});
// A colour's values as its space takes them (InDesign's scripting reference):
// CMYK four percentages, RGB three values of 0 to 255, LAB L of 0 to 100
// and A and B of -128 to 127. A mixed ink's values are its inks'.
var COLOR_VALUES = {
    CMYK: [[0, 100], [0, 100], [0, 100], [0, 100]],
    RGB: [[0, 255], [0, 255], [0, 255]],
    LAB: [[0, 100], [-128, 127], [-128, 127]]
};
function spaceOf(n) {
    var sp = n.props.space;
    return sp instanceof Enumerator ? sp.__key : 'CMYK';
}
beh('Color', 'set', 'colorValue', function (n, v) {
    var limits = COLOR_VALUES[spaceOf(n)];
    if (limits && (v.length !== limits.length ||
                   v.some(function (x, i) { return !(x >= limits[i][0] && x <= limits[i][1]); })))
        throw fail("Invalid value for set property 'colorValue'. Expected Array of " + limits.length + ' Numbers (' +
                   limits.map(function (l) { return l[0] + ' to ' + l[1]; }).join(', ') + ') for a colour in ' +
                   spaceOf(n) + ', but received ' + shown(v) + '.', ERR.value);
    n.props.colorValue = v.slice();
});
// A colour given another space keeps its look: its values are converted.
function rgbOfValues(space, cv) {
    if (space === 'RGB')
        return [cv[0], cv[1], cv[2]];
    if (space === 'LAB')
        return [cv[0] * 2.55, cv[0] * 2.55, cv[0] * 2.55];
    var k = 1 - (cv[3] || 0) / 100;
    return [0, 1, 2].map(function (i) { return 255 * (1 - (cv[i] || 0) / 100) * k; });
}
function valuesOfRgb(space, rgb) {
    var r = rgb.map(function (c) { return Math.max(0, Math.min(255, c)); });
    if (space === 'RGB')
        return r;
    if (space === 'LAB')
        return [(r[0] + r[1] + r[2]) / 7.65, 0, 0];
    var k = 1 - Math.max(r[0], r[1], r[2]) / 255;
    if (k >= 1)
        return [0, 0, 0, 100];
    return [0, 1, 2].map(function (i) { return (1 - r[i] / 255 - k) / (1 - k) * 100; }).concat([k * 100]);
}
beh('Color', 'set', 'space', function (n, v) {
    var from = spaceOf(n);
    n.props.space = v;
    var to = spaceOf(n);
    var cv = n.props.colorValue;
    if (from !== to && Array.isArray(cv) && COLOR_VALUES[from] && COLOR_VALUES[to])
        n.props.colorValue = valuesOfRgb(to, rgbOfValues(from, cv));
});
// A swatch given by name, as InDesign takes "Black" for a colour: one of
// the document's swatches (of the class asked for).
['Swatch', 'Color', 'Gradient', 'Tint', 'MixedInk'].forEach(function (cls) {
    namedInDocument(cls, function (d) { return d.swatchList; });
});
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
