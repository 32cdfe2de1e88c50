#pragma once
// Attributes as data. An attribute list (the appearance of a page item; the
// formatting of a style or a run; a table's and its cells' formatting; the
// footnote options) is decoded through a table of rows, one per attribute id:
// what the value is and how it is read (Kind), where it goes (a field of the
// record being filled) and how the number read becomes that field's value
// (Conversion, or a table of codes). A record format's own loop reads each
// entry's header (id, lengths, bytes it skips) and keeps the entries in step;
// decode() reads one value and stores it.
//
//   using namespace Attributes;
//   using E = TextFrameEffectinfo;
//   const Row<E> kRows[] = {
//       number(67614, &E::dropShadowOpacity),                                 // f64, 'g' 6 text
//       number(67611, &E::dropShadowXOffset, Conversion::CoordinateToPoints), // a length in points
//       integer(67661, Kind::U16, &E::innerShadowApplied),                     // u16 as read
//       coded(67711, Kind::U16, &E::satinInvertEffect, trueWhenOne()),         // "true" or left alone
//       coded(67621, Kind::U32, &E::featherCornerType, kCornerTypes),          // four-character enumeration
//   };
//   if (const Row<E> *row = find(kRows, id))
//       decode(*row, walk, objTextFrameEffect);
//
// The source is anything with readU8, readU16, readU32, readF64 (in the
// document's byte order), skip(n) and readBytes(n), as BlockWalk has. Fields
// are QString (ready script text: numbers as 'g' 6 or decimal text, codes as
// their text; an empty text means "not set"), double, float, bool or an
// integer of the record.
#include "script/ScriptWriting.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstddef>
#include <optional>
#include <type_traits>
#include <variant>

namespace Attributes {

// What the value is and how it is read.
enum class Kind : quint8 {
    U8,          // an unsigned number of that width
    U16,
    U32,
    S32,         // a u32 taken as a signed number
    F64,         // a double, converted as the row says
    Text,        // u16 length n, two unused bytes, n bytes of 8-bit text (up to its first zero byte)
    ColorId,     // a u32 colour record id, handed to the caller's colour handler
    RecordName,  // a u32 id of a record that holds a name (a font family, a language), resolved by the caller
    StrokeStyle, // a u32 stroke style id, named by the row's codes (strokeStyleNames() unless given)
    Ignored,     // a u32, read and dropped
};
// Booleans and enumerations are integer values (U16 or U32) with a table of
// codes: trueWhenOne(), oneTrueElseFalse(), a table of four-character
// enumerations, a table of names.

// How a number read becomes the field's value (F64 rows).
enum class Conversion : quint8 {
    None,               // as read
    Coordinate,         // ÷ 3 × 1.058: a document length in the readers' coordinate space
    CoordinateToPoints, // Coordinate, then × PointFactor: a length written in points
    FromPoints,         // ÷ PointFactor (cell insets, footnote lengths)
    Times100,           // a fraction written as a percentage (scaling, spacing)
    Times1000,          // tracking
    Times1000Within200, // kerning value, limited to -200 ... 200; not a number beyond InDesign's range
    Angle,              // degrees of a sine term (ScriptWriting::sineToDegrees)
};
double convert(Conversion conversion, double value);

// One code of an enumeration, a boolean or a stroke style: the value read and
// the field's text, either a name or a four-character enumeration (written
// as its decimal number).
struct Code {
    quint32 value = 0;
    const char *name = nullptr;
    quint32 enumeration = 0; // used when name is null
};
constexpr Code named(quint32 value, const char *name) { return Code{value, name, 0}; }
constexpr Code fourChar(quint32 value, const char (&code)[5]) { return Code{value, nullptr, ScriptWriting::fourCharCode(code)}; }

// A value the table does not list: the field is left as it was, takes the
// value's decimal text, or takes one fixed code whatever the value.
enum class Otherwise : quint8 { Leave, Decimal, Fixed };

struct Codes {
    const Code *codes = nullptr;
    int count = 0;
    Otherwise otherwise = Otherwise::Leave;
    Code fixed; // Otherwise::Fixed
};
template <std::size_t N>
constexpr Codes codes(const Code (&table)[N], Otherwise otherwise = Otherwise::Leave)
{
    return Codes{table, int(N), otherwise, Code()};
}
// Every value gives the one code.
constexpr Codes always(Code code) { return Codes{nullptr, 0, Otherwise::Fixed, code}; }

// The outcome of a lookup: nothing to store, or the field's text.
struct Coded {
    bool store = false;
    QString text;
};
Coded lookup(const Codes &table, quint32 value);

// Shared tables.
const Codes &trueWhenOne();        // 1 "true"; anything else leaves the field
const Codes &oneTrueElseFalse();   // 1 "true", anything else "false"
const Codes &zeroFalseElseTrue();  // 0 "false", anything else "true"
const Codes &zeroFalseOneTrue();   // 0 "false", 1 "true"; anything else leaves the field
const Codes &strokeStyleNames();   // the stroke type names of the formatting and table attributes

// Where a value goes: a field of the record.
template <typename Record>
using Field = std::variant<std::monostate, QString Record::*, double Record::*, float Record::*,
                           bool Record::*, quint16 Record::*, quint32 Record::*, qint32 Record::*>;

// The use flag a colour row sets on the colour entry it makes (none when the
// record has no colour entries).
template <typename Colour>
using ColourUse = std::conditional_t<std::is_void_v<Colour>, std::nullptr_t, bool Colour::*>;

template <typename Record, typename Colour = void>
struct Row {
    quint32 id = 0;
    Kind kind = Kind::Ignored;
    Field<Record> field;
    Conversion conversion = Conversion::None;
    const Codes *codes = nullptr;     // integer and stroke style rows
    quint8 skip = 0;                  // value bytes passed over before the value
    ColourUse<Colour> colourUse{};    // ColorId rows
};

// Row builders.
template <typename Record, typename T, typename Colour = void>
Row<Record, Colour> number(quint32 id, T Record::*field, Conversion conversion = Conversion::None, quint8 skip = 0)
{
    Row<Record, Colour> r;
    r.id = id;
    r.kind = Kind::F64;
    r.field = field;
    r.conversion = conversion;
    r.skip = skip;
    return r;
}
template <typename Record, typename T, typename Colour = void>
Row<Record, Colour> integer(quint32 id, Kind kind, T Record::*field, quint8 skip = 0)
{
    Row<Record, Colour> r;
    r.id = id;
    r.kind = kind;
    r.field = field;
    r.skip = skip;
    return r;
}
template <typename Record, typename T, typename Colour = void>
Row<Record, Colour> coded(quint32 id, Kind kind, T Record::*field, const Codes &table, quint8 skip = 0)
{
    Row<Record, Colour> r = integer<Record, T, Colour>(id, kind, field, skip);
    r.codes = &table;
    return r;
}
template <typename Record, typename Colour = void>
Row<Record, Colour> text(quint32 id, QString Record::*field, quint8 skip = 0)
{
    return integer<Record, QString, Colour>(id, Kind::Text, field, skip);
}
template <typename Record, typename Colour = void>
Row<Record, Colour> recordName(quint32 id, QString Record::*field)
{
    return integer<Record, QString, Colour>(id, Kind::RecordName, field);
}
template <typename Record, typename Colour>
Row<Record, Colour> colour(quint32 id, bool Colour::*use, quint8 skip = 0)
{
    Row<Record, Colour> r;
    r.id = id;
    r.kind = Kind::ColorId;
    r.colourUse = use;
    r.skip = skip;
    return r;
}

// The row of an id, or null.
template <typename Record, typename Colour, std::size_t N>
const Row<Record, Colour> *find(const Row<Record, Colour> (&rows)[N], quint32 id)
{
    for (const Row<Record, Colour> &r : rows) {
        if (r.id == id)
            return &r;
    }
    return nullptr;
}

namespace detail {
QString decimal(qint64 value);
QString text8Bit(const QByteArray &bytes);

// A value read and converted, as it is stored: a number ('g' 6 text in a
// text field), an integer (decimal text in a text field, != 0 in a flag) or
// a code's text ("true" sets a flag).
struct Value {
    enum Form { Number, Integer, Text } form;
    double number = 0;
    qint64 integer = 0;
    QString text;
};

template <typename Record>
void store(Record &record, const Field<Record> &field, const Value &v)
{
    std::visit(
        [&](auto member) {
            if constexpr (!std::is_same_v<decltype(member), std::monostate>) {
                auto &target = record.*member;
                using T = std::decay_t<decltype(target)>;
                if constexpr (std::is_same_v<T, QString>)
                    target = v.form == Value::Number ? ScriptWriting::g6(v.number).text
                           : v.form == Value::Integer ? decimal(v.integer)
                                                      : v.text;
                else if constexpr (std::is_same_v<T, bool>) {
                    if (v.form != Value::Number)
                        target = v.form == Value::Text ? v.text == QLatin1String("true") : v.integer != 0;
                } else if (v.form != Value::Text)
                    target = v.form == Value::Number ? static_cast<T>(v.number) : static_cast<T>(v.integer);
            }
        },
        field);
}

struct NoColour {
    template <typename Use>
    void operator()(Use, quint32) const {}
};
struct NoName {
    std::optional<QString> operator()(quint32) const { return std::nullopt; }
};
} // namespace detail

// Reads one value of the row's kind from the source and stores it in the
// record. A colour row hands its use flag and the record id it read to
// onColour (the caller looks the colour up and appends the entry). A
// record-name row hands the id it read to onName, whose answer (a name, or
// nothing to store) the field takes.
template <typename Record, typename Colour, typename Source, typename OnColour = detail::NoColour,
          typename OnName = detail::NoName>
void decode(const Row<Record, Colour> &row, Source &in, Record &record, OnColour &&onColour = OnColour(),
            OnName &&onName = OnName())
{
    if (row.skip)
        in.skip(row.skip);
    switch (row.kind) {
    case Kind::U8:
    case Kind::U16:
    case Kind::U32:
    case Kind::S32: {
        const quint32 v = row.kind == Kind::U8 ? in.readU8() : row.kind == Kind::U16 ? in.readU16() : in.readU32();
        if (row.codes) {
            const Coded c = lookup(*row.codes, v);
            if (c.store)
                detail::store(record, row.field, {detail::Value::Text, 0, 0, c.text});
        } else {
            const qint64 integer = row.kind == Kind::S32 ? qint64(qint32(v)) : qint64(v);
            detail::store(record, row.field, {detail::Value::Integer, 0, integer, QString()});
        }
        break;
    }
    case Kind::F64:
        detail::store(record, row.field, {detail::Value::Number, convert(row.conversion, in.readF64()), 0, QString()});
        break;
    case Kind::StrokeStyle: {
        const Coded c = lookup(row.codes ? *row.codes : strokeStyleNames(), in.readU32());
        if (c.store)
            detail::store(record, row.field, {detail::Value::Text, 0, 0, c.text});
        break;
    }
    case Kind::Text: {
        const quint16 n = in.readU16();
        in.skip(2);
        detail::store(record, row.field, {detail::Value::Text, 0, 0, detail::text8Bit(in.readBytes(n))});
        break;
    }
    case Kind::ColorId:
        onColour(row.colourUse, in.readU32());
        break;
    case Kind::RecordName: {
        const std::optional<QString> name = onName(in.readU32());
        if (name)
            detail::store(record, row.field, {detail::Value::Text, 0, 0, *name});
        break;
    }
    case Kind::Ignored:
        in.readU32();
        break;
    }
}

} // namespace Attributes
