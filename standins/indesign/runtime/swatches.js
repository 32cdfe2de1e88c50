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
    return s;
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
            textSet(n, v, key);
        else if (n.cls === 'Story')
            textSet(textNode('Text', n, 0, n.text.length), v, key);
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
['fillColor', 'strokeColor', 'gapColor'].forEach(function (k) {
    beh('PageItem ParagraphStyle CharacterStyle Text* Story', 'set', k, swatchSetter(k));
});
['underlineColor', 'strikeThroughColor', 'ruleAboveColor', 'ruleBelowColor'].forEach(function (k) {
    var setter = swatchSetter(k);
    beh('ParagraphStyle CharacterStyle Text* Story', 'set', k, function (n, v) {
        if (isNothing(v) || v instanceof Enumerator) {
            if (n.isText) textSet(n, v, k); else n.props[k] = v;
            return;
        }
        setter(n, v);
    });
});
