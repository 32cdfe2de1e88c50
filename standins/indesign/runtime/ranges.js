// Ranges: the values InDesign takes for its numeric properties.
//
// One table. Its source is InDesign's scripting reference: where the
// reference states a range in a property's description ("(Range: 0 to 100)",
// "For points: 0 to 1000", a tint's "0 to 100 ... or -1", a colour array's
// "each in the range 0 to 255"), gen-schema.js reads it from the type
// declarations (types-for-adobe, InDesign/2015.3/index.d.ts, which carry the
// reference's descriptions) into the schema, and the table below does not
// repeat it. Below are the properties the repair writes whose description in
// the reference gives no range; their limits are the ones InDesign's panels
// and dialogs enforce for the same setting. Measurements are in points.
//
// Keys: "Class.property" (the class or any class derived from it), or
// "text.property" for the text attributes of text ranges, stories, paragraph
// and character styles and text defaults. [min, max] or [min, max, flags],
// flags "tint" (-1 also taken: the value of the style) or "each" (every
// element of an array).
var RANGES = {
    // Character attributes.
    'text.pointSize': [0.1, 1296],
    'text.horizontalScale': [1, 1000],
    'text.verticalScale': [1, 1000],
    'text.tracking': [-1000, 10000],
    'text.kerningValue': [-1000, 10000],
    'text.skew': [-85, 85],
    'text.leading': [0, 5000],
    'text.underlineWeight': [0, 1000],
    'text.strikeThroughWeight': [0, 1000],
    'text.strokeWeight': [0, 1000],
    'text.miterLimit': [1, 500],
    // Paragraph attributes.
    'text.leftIndent': [-8640, 8640],
    'text.rightIndent': [-8640, 8640],
    'text.firstLineIndent': [-8640, 8640],
    'text.lastLineIndent': [-8640, 8640],
    'text.spaceBefore': [0, 8640],
    'text.spaceAfter': [0, 8640],
    'text.dropCapLines': [0, 25],
    'text.dropCapCharacters': [0, 150],
    'text.keepWithNext': [0, 5],
    'text.keepFirstLines': [1, 50],
    'text.keepLastLines': [1, 50],
    'text.hyphenateWordsLongerThan': [3, 25],
    'text.hyphenateAfterFirst': [1, 15],
    'text.hyphenateBeforeLast': [1, 15],
    'text.hyphenateLadderLimit': [0, 25],
    'text.hyphenationZone': [0, 8640],
    'text.ruleAboveLineWeight': [0, 1000],
    'text.ruleBelowLineWeight': [0, 1000],
    'text.numberingLevel': [1, 9],
    'text.spanSplitColumnCount': [1, 40],
    // Frames.
    'PageItem.strokeWeight': [0, 1000],
    'TextFramePreference.textColumnCount': [1, 40],
    'TextFramePreference.textColumnGutter': [0, 8640],
    'TextFramePreference.insetSpacing': [0, 8640, 'each'],
    // Document preferences, pages and margins.
    'DocumentPreference.pageWidth': [1, 15552],
    'DocumentPreference.pageHeight': [1, 15552],
    'DocumentPreference.documentBleedTopOffset': [0, 432],
    'DocumentPreference.documentBleedBottomOffset': [0, 432],
    'DocumentPreference.documentBleedInsideOrLeftOffset': [0, 432],
    'DocumentPreference.documentBleedOutsideOrRightOffset': [0, 432],
    'DocumentPreference.slugTopOffset': [0, 432],
    'DocumentPreference.slugBottomOffset': [0, 432],
    'DocumentPreference.slugInsideOrLeftOffset': [0, 432],
    'DocumentPreference.slugRightOrOutsideOffset': [0, 432],
    'MarginPreference.columnCount': [1, 216],
    'MarginPreference.columnGutter': [0, 8640],
    'MarginPreference.top': [0, 15552],
    'MarginPreference.bottom': [0, 15552],
    'MarginPreference.left': [0, 15552],
    'MarginPreference.right': [0, 15552],
    // Tables and cells.
    'Table.headerRowCount': [0, 25],
    'Table.footerRowCount': [0, 25],
    'Table.bodyRowCount': [1, 10000],
    'Table.columnCount': [1, 200],
    'Cell.topInset': [0, 8640],
    'Cell.bottomInset': [0, 8640],
    'Cell.leftInset': [0, 8640],
    'Cell.rightInset': [0, 8640],
    'Row.height': [0, 8640],
    'Column.width': [0, 8640],
    // Footnotes and links.
    'FootnoteOption.spacer': [0, 8640],
    'FootnoteOption.spaceBetween': [0, 8640],
    'Hyperlink.borderColor': [0, 255, 'each']
};
// The stroke weights of tables and cells.
['Table', 'Cell'].forEach(function (cls) {
    Object.keys(info(cls).props).forEach(function (k) {
        if (/StrokeWeight$/.test(k) && !RANGES[cls + '.' + k])
            RANGES[cls + '.' + k] = [0, 1000];
    });
});

var TEXT_HOLDERS = { Text: 1, Story: 1, ParagraphStyle: 1, CharacterStyle: 1, TextDefault: 1 };

// The range of property key of node n: the table's own for its class, the
// reference's, then the table's for text attributes.
function rangeFor(n, key) {
    var chain = info(n.cls).chain;
    for (var i = 0; i < chain.length; ++i) {
        var r = RANGES[chain[i] + '.' + key];
        if (r)
            return r;
    }
    var p = info(n.cls).props[key];
    if (p && p[2])
        return p[2];
    for (var k = 0; k < chain.length; ++k)
        if (TEXT_HOLDERS[chain[k]])
            return RANGES['text.' + key] || null;
    return null;
}

// Throws as InDesign does when v (as the model keeps it: points for a
// measurement) lies outside the range of property key; given is the value
// as the script gave it.
function checkRange(n, key, v, t, given) {
    var r = rangeFor(n, key);
    if (!r)
        return;
    var inside = function (x) {
        if (typeof x !== 'number')
            return true;
        if (r[2] === 'tint' && x === -1)
            return true;
        // measurements come back from other units with rounding
        return x >= r[0] - 1e-9 * Math.max(1, Math.abs(r[0])) && x <= r[1] + 1e-9 * Math.max(1, Math.abs(r[1]));
    };
    if (Array.isArray(v) ? v.every(inside) : inside(v))
        return;
    var measured = isMeasure(t, key);
    throw fail("Invalid value for set property '" + key + "'. Expected " + describe(t) + ' (' + r[0] + ' to ' + r[1] +
               (measured ? ' pt' : '') + (r[2] === 'tint' ? ', or -1' : '') + (Array.isArray(v) ? ' each' : '') +
               '), but received ' + shown(given) + '.', ERR.value);
}
