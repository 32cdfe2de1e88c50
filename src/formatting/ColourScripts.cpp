/*
 * Turns a colour record into script text that assigns a swatch to a target in InDesign. A colour
 * is sorted by name and space: None and unknown spaces are looked up by name, while finite CMYK,
 * RGB and Lab values go to the script function myColorSwatch with candidate names and properties.
 * The two script functions are held in variables, so their text must run before any line that
 * calls them, and myDocument must be set by then.
 */
#include "formatting/ColourScripts.h"

#include <cmath>

namespace ColourScripts {

using namespace ScriptWriting;

namespace {

constexpr quint32 kCmyk = fourCharCode("CMYK");
constexpr quint32 kRgb = fourCharCode("cRGB");
constexpr quint32 kLab = fourCharCode("cLAB");

// The range test comes before the cast because converting a NaN, negative or too large double to
// quint32 is undefined. Those give 0, which matches none of the three known spaces.
quint32 spaceOf(const Colour &c)
{
    return c.space >= 0 && c.space <= 4294967295.0 ? quint32(c.space) : 0;
}

// A value in a colour's name: at most two decimals, no trailing zeros.
QString nameNumber(double v)
{
    // 12.50 becomes "12.5" and 100.00 becomes "100": trimming stops once the point is gone, so
    // whole-number zeros survive. -0.001 prints as "-0.00", is cut to "-0" and ends as "0".
    QString t = QString::number(v, 'f', 2);
    while (t.contains(QLatin1Char('.')) && (t.endsWith(QLatin1Char('0')) || t.endsWith(QLatin1Char('.'))))
        t.chop(1);
    return t == QLatin1String("-0") ? QStringLiteral("0") : t;
}

bool finite(const Colour &c)
{
    return std::isfinite(c.space) && std::isfinite(c.model) && std::isfinite(c.colorValue1)
        && std::isfinite(c.colorValue2) && std::isfinite(c.colorValue3) && std::isfinite(c.colorValue4);
}

} // namespace

// Starts with the bare space value and ends by closing both object and call, so the caller must
// already have written the opening "{space:".
QString colorInfo(const Colour &c)
{
    Script s;
    s << f6(c.space) << ",";
    if (c.model != 0.0)
        s << "model:" << f6(c.model) << ",";
    s << "colorValue:[" << f6(c.colorValue1) << "," << f6(c.colorValue2) << "," << f6(c.colorValue3);
    if (c.fourComponents)
        s << "," << f6(c.colorValue4);
    s << "]});\n";
    return s.text();
}

bool knownSpace(const Colour &c)
{
    const quint32 space = spaceOf(c);
    return space == kCmyk || space == kRgb || space == kLab;
}

QString valueName(const Colour &c)
{
    switch (spaceOf(c)) {
    case kCmyk:
        return QStringLiteral("C=%1 M=%2 Y=%3 K=%4")
            .arg(nameNumber(c.colorValue1), nameNumber(c.colorValue2), nameNumber(c.colorValue3),
                 nameNumber(c.colorValue4));
    case kRgb:
        return QStringLiteral("R=%1 G=%2 B=%3")
            .arg(nameNumber(c.colorValue1), nameNumber(c.colorValue2), nameNumber(c.colorValue3));
    case kLab:
        return QStringLiteral("L=%1 a=%2 b=%3")
            .arg(nameNumber(c.colorValue1), nameNumber(c.colorValue2), nameNumber(c.colorValue3));
    default:
        return QString();
    }
}

QString documentName(const Colour &c)
{
    QString name = c.name;
    // InDesign keeps the names of its own swatches as "$ID/<name>"; "$ID/"
    // alone is an unnamed colour.
    if (name.startsWith(QLatin1String("$ID/")))
        name = name.mid(4);
    return name;
}

// Order matters: myColorSwatch tries the colour's own name first and the name made from its values
// second. An unnamed colour in a known space still gets the second.
QStringList swatchNames(const Colour &c)
{
    QStringList names;
    const QString own = documentName(c);
    if (!own.isEmpty())
        names << own;
    const QString byValue = valueName(c);
    if (!byValue.isEmpty() && !names.contains(byValue))
        names << byValue;
    return names;
}

bool isNone(const Colour &c)
{
    return documentName(c) == QLatin1String("None");
}

// A free name is used for a new colour; a name held by an equal colour returns that colour; a name
// held by anything else moves on to the next. Components match within 0.005, so 50.004 equals 50
// but 50.01 does not. When every name is taken, the colour is added without a name.
Raw swatchFunction()
{
    return raw(QStringLiteral(
        "var myColorSwatch = function(myNames, myProperties)\n"
        "{\n"
        "for(var i = 0; i < myNames.length; i++)\n"
        "{\n"
        "if(!myDocument.swatches.itemByName(myNames[i]).isValid)\n"
        "{\n"
        "myProperties.name = myNames[i];\n"
        "return myDocument.colors.add(myProperties);\n"
        "}\n"
        "var myColor = myDocument.colors.itemByName(myNames[i]);\n"
        "if(myColor.isValid && myColor.space == myProperties.space && myColor.colorValue.length == myProperties.colorValue.length)\n"
        "{\n"
        "var mySame = true;\n"
        "for(var j = 0; j < myProperties.colorValue.length; j++)\n"
        "{\n"
        "if(Math.abs(myColor.colorValue[j] - myProperties.colorValue[j]) > 0.005) mySame = false;\n"
        "}\n"
        "if(mySame) return myColor;\n"
        "}\n"
        "}\n"
        "return myDocument.colors.add(myProperties);\n"
        "};\n"));
}

// Stop colours are compared by id, so equal gradients are found only if their stops share
// swatches. On a match the gradient passed in is removed, so callers must go on with the returned
// one.
Raw sameGradientFunction()
{
    return raw(QStringLiteral(
        "var mySameGradient = function(myGradient)\n"
        "{\n"
        "var myStops = myGradient.gradientStops;\n"
        "for(var i = 0; i < myDocument.gradients.length; i++)\n"
        "{\n"
        "var myOther = myDocument.gradients.item(i);\n"
        "if(myOther.id == myGradient.id || myOther.type != myGradient.type || myOther.gradientStops.length != myStops.length) continue;\n"
        "var mySame = true;\n"
        "for(var j = 0; j < myStops.length && mySame; j++)\n"
        "{\n"
        "var myStop = myStops.item(j);\n"
        "var myOtherStop = myOther.gradientStops.item(j);\n"
        "var myColor = myStop.stopColor, myOtherColor = myOtherStop.stopColor;\n"
        "if(Math.abs(myStop.location - myOtherStop.location) > 0.005 || Math.abs(myStop.midpoint - myOtherStop.midpoint) > 0.005"
        " || (myColor ? myColor.id : -1) != (myOtherColor ? myOtherColor.id : -1)) mySame = false;\n"
        "}\n"
        "if(mySame)\n"
        "{\n"
        "myGradient.remove();\n"
        "return myOther;\n"
        "}\n"
        "}\n"
        "return myGradient;\n"
        "};\n"));
}

// Must stay in step with colourLine: these are exactly the conditions under which it writes a
// myColorSwatch call.
bool needsSwatchFunction(const Colour &c)
{
    return !isNone(c) && knownSpace(c) && finite(c);
}

Raw colourLine(const Raw &target, const Colour &c)
{
    Script s;
    if (isNone(c)) {
        s << target << " = myDocument.swatches.itemByName(\"None\");\n";
        return raw(s.text());
    }
    if (!knownSpace(c)) {
        // Nothing to make a colour of: the swatch of that name, if any.
        const QString name = documentName(c);
        if (!name.isEmpty())
            s << target << " = myDocument.swatches.itemByName(\"" << str(name) << "\");\n";
        return raw(s.text());
    }
    // An infinite or NaN component yields empty text, leaving the target unassigned.
    if (!finite(c))
        return raw(QString());
    s << target << " = myColorSwatch([";
    const QStringList names = swatchNames(c);
    for (int i = 0; i < names.size(); ++i)
        s << (i ? ", \"" : "\"") << str(names.at(i)) << "\"";
    s << "], {space:" << raw(colorInfo(c));
    return raw(s.text());
}

} // namespace ColourScripts
