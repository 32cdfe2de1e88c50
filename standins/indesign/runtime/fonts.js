// Fonts and languages: the fonts installed on the stand-in's machine and the
// languages of its dictionaries, and the names by which scripts give them.

// The installed fonts, by family and style.
var INSTALLED_FONTS = {
    'Minion Pro': ['Regular', 'Italic', 'Medium', 'Semibold', 'Bold', 'Bold Italic'],
    'Myriad Pro': ['Regular', 'Italic', 'Semibold', 'Bold', 'Bold Italic', 'Condensed'],
    'Times New Roman': ['Regular', 'Italic', 'Bold', 'Bold Italic'],
    'Arial': ['Regular', 'Italic', 'Bold', 'Bold Italic'],
    'Helvetica': ['Regular', 'Oblique', 'Bold'],
    'Courier New': ['Regular', 'Bold'],
    'Adobe Caslon Pro': ['Regular', 'Italic', 'Bold'],
    'Letter Gothic Std': ['Medium', 'Bold']
};
var LANGUAGES = ['[No Language]', 'English: USA', 'English: UK', 'English: Canadian', 'German: 2006 Reform', 'French',
                 'Spanish', 'Italian', 'Dutch: 2005 Reform', 'Portuguese', 'Swedish', 'Danish', 'Norwegian: Bokmal',
                 'Finnish', 'Polish', 'Russian', 'Japanese'];

function installFonts(application) {
    application.fontList = [];
    Object.keys(INSTALLED_FONTS).forEach(function (family) {
        INSTALLED_FONTS[family].forEach(function (styleName) {
            var f = mk('Font', application);
            f.props.fontFamily = family;
            f.props.fontStyleName = styleName;
            insertInto(application.fontList, f);
        });
    });
    application.languageList = [];
    LANGUAGES.forEach(function (name) {
        var l = mk('LanguageWithVendors', application);
        l.props.name = name;
        insertInto(application.languageList, l);
    });
}

// A font by its full name "Family\tStyle", or by its family alone as
// InDesign takes it: the family's Regular style, else its first.
function fontByName(name) {
    var list = app.fontList, first = null;
    for (var i = 0; i < list.length; ++i) {
        var f = list[i];
        if (f.props.fontFamily + '\t' + f.props.fontStyleName === name)
            return f;
        if (f.props.fontFamily === name) {
            if (f.props.fontStyleName === 'Regular')
                return f;
            first = first || f;
        }
    }
    return first;
}
named('Font', function (name) { return fontByName(name); });
function languageByName(name) {
    for (var i = 0; i < app.languageList.length; ++i)
        if (app.languageList[i].props.name === name)
            return app.languageList[i];
    return null;
}
named('Language', languageByName);
named('LanguageWithVendors', languageByName);

COLLECTIONS.fonts = function (owner) {
    return owner.cls === 'Application' ? { list: listOf(owner.fontList) } : null;
};
// app.fonts.item("Minion Pro"): a family alone is taken as above.
beh('Fonts', 'call', 'item', function (c, a) {
    if (typeof a[0] === 'string' && a[0].indexOf('\t') < 0) {
        var f = fontByName(a[0]);
        if (f)
            return px(f);
    }
    return itemOf(c, a[0]);
});
dflt('Font', 'name', function (n) { return n.props.fontFamily + '\t' + n.props.fontStyleName; });
dflt('Font', 'status', function () { return enumValue('FontStatus', 'INSTALLED'); });

COLLECTIONS.languagesWithVendors = function (owner) {
    return owner.cls === 'Application' ? { list: listOf(owner.languageList) } : null;
};
