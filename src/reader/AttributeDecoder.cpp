/*
 * Turns a number read from an attribute into what its field takes: convert() rescales doubles,
 * lookup() maps integers to text through a table of codes. decode() in the header calls both and
 * stores a lookup's text only when its store flag is set. The shared tables are static because
 * rows keep pointers to them.
 */
#include "reader/AttributeDecoder.h"

#include "reader/BlockWalk.h"

#include <limits>

namespace Attributes {

using namespace ScriptWriting;

double convert(Conversion conversion, double value)
{
    switch (conversion) {
    case Conversion::None: return value;
    case Conversion::Coordinate: return toCoordinate(value);
    case Conversion::CoordinateToPoints: return toPoints(toCoordinate(value));
    case Conversion::FromPoints: return fromPoints(value);
    case Conversion::Times100: return value * 100.0;
    case Conversion::Times1000: return value * 1000.0;
    case Conversion::Times1000Within200: {
        // Beyond what InDesign takes (-1000 to 10000 thousandths of an em)
        // the value is no kerning at all: documents hold 1e8 where the
        // kerning comes from the kerning method alone. Within it, limited on
        // both sides: a large negative kerning is as far out of the range the
        // program writes as a large positive one.
        const double thousandths = value * 1000.0;
        // Written as a negated range test so that a NaN read also ends here. 0.05 gives 50, 0.5
        // gives 500 and is limited to 200, and 1e8 gives NaN.
        if (!(thousandths >= -1000.0 && thousandths <= 10000.0))
            return std::numeric_limits<double>::quiet_NaN();
        return qBound(-200.0, thousandths, 200.0);
    }
    case Conversion::Angle: return sineToDegrees(value);
    }
    return value;
}

namespace {
QString textOf(const Code &code)
{
    return code.name ? QString::fromLatin1(code.name) : udec(code.enumeration).text;
}
} // namespace

Coded lookup(const Codes &table, quint32 value)
{
    // The first match wins. A table made by always() has count 0, so its null pointer is never
    // touched and the fixed code below answers.
    for (int i = 0; i < table.count; ++i) {
        if (table.codes[i].value == value)
            return Coded{true, textOf(table.codes[i])};
    }
    switch (table.otherwise) {
    case Otherwise::Leave: return Coded();
    // With the blend mode table, which ends at 15, a 16 read is stored as "16".
    case Otherwise::Decimal: return Coded{true, udec(value).text};
    case Otherwise::Fixed: return Coded{true, textOf(table.fixed)};
    }
    return Coded();
}

// Built on first call, so tables of rows in other files can use it during their own static
// initialization. The spelling matters: store() sets a bool field by comparing the text with
// "true".
const Codes &trueWhenOne()
{
    static const Code table[] = {named(1, "true")};
    static const Codes c = codes(table);
    return c;
}

const Codes &oneTrueElseFalse()
{
    static const Code table[] = {named(1, "true")};
    // Filled in by hand because codes() cannot set the fixed code; the count must match the table.
    static const Codes c{table, 1, Otherwise::Fixed, named(0, "false")};
    return c;
}

const Codes &zeroFalseElseTrue()
{
    static const Code table[] = {named(0, "false")};
    static const Codes c{table, 1, Otherwise::Fixed, named(0, "true")};
    return c;
}

const Codes &zeroFalseOneTrue()
{
    static const Code table[] = {named(0, "false"), named(1, "true")};
    static const Codes c = codes(table);
    return c;
}

const Codes &strokeStyleNames()
{
    static const Code table[] = {
        named(23082, "Dashed"),           named(23095, "Dashed (4 and 4)"),   named(23096, "Dashed (3 and 2)"),
        named(23097, "Dotted"),           named(23098, "Wavy"),               named(23099, "Straight Hash"),
        named(23100, "Right Slant Hash"), named(23101, "Left Slant Hash"),    named(23102, "White Diamond"),
        named(23103, "Japanese Dots"),    named(45060, "Thin - Thin"),        named(45061, "Thin - Thick"),
        named(45062, "Thick - Thin"),     named(45063, "Thick - Thick"),      named(45064, "Thin - Thick - Thin"),
        named(45065, "Thick - Thin - Thick"), named(45082, "Triple"),
    };
    static const Codes c = codes(table);
    return c;
}

namespace detail {

QString decimal(qint64 value) { return dec(value).text; }

// The leading :: reaches the global function; without it this one would call itself endlessly.
QString text8Bit(const QByteArray &bytes) { return ::text8Bit(bytes); }

} // namespace detail

} // namespace Attributes
