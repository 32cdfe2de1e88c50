// Styles: the built-in paragraph and character styles, styles added with
// unique names, basedOn inheritance, and the text defaults of
// "[Basic Paragraph]".

// A built-in style of a new document.
function style(doc, list, cls, name, basedOn) {
    var s = mk(cls, doc);
    s.props.name = name;
    if (basedOn)
        s.props.basedOn = px(basedOn);
    s.builtIn = true;
    insertInto(list, s);
    s.locked = builtInStyleLock;
    return s;
}

// "[No Paragraph Style]" and the character style "[None]" (this) cannot be
// edited; "[Basic Paragraph]" can, though not renamed nor removed.
function builtInStyleLock(key) {
    return key !== 'label' && (this.props.name === '[No Paragraph Style]' || this.cls === 'CharacterStyle');
}

// ------------------------------------------------------------------
// Stroke styles: the set a new document has, known by name.
var STROKE_STYLES = ['Solid', 'Dashed', 'Dashed (4 and 4)', 'Dashed (3 and 2)', 'Dotted', 'Wavy', 'Straight Hash',
                     'Right Slant Hash', 'Left Slant Hash', 'White Diamond', 'Japanese Dots', 'Thin - Thin',
                     'Thin - Thick', 'Thick - Thin', 'Thick - Thick', 'Thin - Thick - Thin', 'Thick - Thin - Thick',
                     'Triple'];
function strokeStyleList(d) {
    if (!d.strokeStyleList) {
        d.strokeStyleList = [];
        STROKE_STYLES.forEach(function (name) {
            var s = mk('StrokeStyle', d);
            s.props.name = name;
            s.builtIn = true;
            insertInto(d.strokeStyleList, s);
        });
    }
    return d.strokeStyleList;
}
COLLECTIONS.strokeStyles = function (owner) {
    return owner.cls === 'Document' ? { list: function () { return strokeStyleList(owner); } } : null;
};
namedInDocument('StrokeStyle', strokeStyleList);

// ------------------------------------------------------------------
// Paragraph and character styles of a document.
function styleList(d, cls) {
    return cls === 'ParagraphStyle' ? d.paraStyleList : d.charStyleList;
}
// A style given by its name: one of the document's.
['ParagraphStyle', 'CharacterStyle'].forEach(function (cls) {
    namedInDocument(cls, function (d) { return styleList(d, cls); });
});
// A style's value of a property: its own, else along basedOn.
function styleValue(s, key) {
    for (var depth = 0; s && depth < 64; ++depth) {
        if (Object.prototype.hasOwnProperty.call(s.props, key))
            return s.props[key];
        s = nodeOf(s.props.basedOn);
    }
    return undefined;
}
// What a style inherits from the style it is based on: all but its own identity.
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
                return genericAdd({ cls: cls + 's', elem: cls, owner: owner }, args, function (s) {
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
        throw fail('Cannot rename the style "' + n.props.name + '".', ERR.state);
    requireUnique(styleList(docOf(n), n.cls), n, String(v), 'style');
    n.props.name = String(v);
});
beh('ParagraphStyle CharacterStyle', 'set', 'basedOn', function (n, v) {
    var s = nodeOf(v);
    if (!s || s.cls !== n.cls)
        throw fail("Invalid value for set property 'basedOn'. Expected " + n.cls + ' or String.', ERR.value);
    for (var k = s, depth = 0; k && depth < 1000; k = nodeOf(k.props.basedOn), ++depth)
        if (k === n)
            throw fail('A style cannot be based on itself.', ERR.state);
    n.props.basedOn = px(s);
});
beh('ParagraphStyle CharacterStyle', 'call', 'remove', function (n) {
    if (n.builtIn)
        throw fail('Cannot delete the style "' + n.props.name + '".', ERR.state);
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
Object.keys(TEXT_DEFAULTS).forEach(function (k) { dflt('ParagraphStyle', k, TEXT_DEFAULTS[k]); });
