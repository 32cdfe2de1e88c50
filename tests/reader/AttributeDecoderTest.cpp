// The attribute decoder: every kind of value read from either byte order,
// every conversion, the code tables (booleans, enumerations, names, stroke
// styles, what a value outside a table does) and the field types it fills.
#include "reader/AttributeDecoder.h"

#include <QtEndian>
#include <cstring>
#include <functional>
#include <limits>
#include <gtest/gtest.h>

using namespace Attributes;

namespace {

// A value source over bytes, in either byte order (the decoder's contract,
// as BlockWalk fulfils it).
struct Bytes {
    // The bytes a case supplies, held here by value so the source stays valid for the whole
    // decode.
    QByteArray data;
    bool big = false;
    // Offset of the next unread byte. It moves by the nominal size of each read, even one past the
    // end, so a test can compare it with the bytes a value should have taken.
    int pos = 0;

    // Reads one unsigned integer of T's width at pos and converts it from the source's byte order
    // to the host's. The other fixed-width readers all go through here.
    template <typename T>
    T take()
    {
        T v = 0;
        // A read that does not fit whole copies nothing, so v stays 0 in either byte order. memcpy
        // is used because pos need not be aligned for T: the text case starts its length at offset
        // 3.
        if (pos + int(sizeof(T)) <= data.size())
            std::memcpy(&v, data.constData() + pos, sizeof(T));
        pos += int(sizeof(T));
        return big ? qFromBigEndian(v) : qFromLittleEndian(v);
    }
    quint8 readU8() { return take<quint8>(); }
    quint16 readU16() { return take<quint16>(); }
    quint32 readU32() { return take<quint32>(); }
    double readF64()
    {
        // The swap has to happen on the integer bits. Swapped bytes held as a double could be a
        // NaN pattern, which may not survive being copied about.
        const quint64 bits = take<quint64>();
        double d;
        std::memcpy(&d, &bits, 8);
        return d;
    }
    void skip(quint64 n) { pos += int(n); }
    // Near the end mid() returns fewer than n bytes, or none, while pos still advances by the full
    // n, as in take().
    QByteArray readBytes(quint32 n)
    {
        const QByteArray b = data.mid(pos, int(n));
        pos += int(n);
        return b;
    }
};

// The inverse of Bytes::take(): lays v out in the chosen order. T fixes how many bytes are
// written, so callers name it (put<quint16>) rather than leave it to a literal, which would be an
// int.
template <typename T>
QByteArray put(T v, bool big)
{
    T x = big ? qToBigEndian(v) : qToLittleEndian(v);
    return QByteArray(reinterpret_cast<const char *>(&x), sizeof(T));
}
// Goes through the bit pattern so that put() swaps an integer, mirroring readF64().
QByteArray f64(double d, bool big)
{
    quint64 bits;
    std::memcpy(&bits, &d, 8);
    return put(bits, big);
}

// Flags that a colour row picks between by member pointer. Both start false, so a test can tell
// which one was chosen.
struct Colour {
    bool fill = false;
    bool rule = false;
};

// The target of the rows. Each field starts at a value its own row does not produce in these
// tests, so a field left untouched shows up. In particular "unset" differs from the empty text
// that some conversions write on purpose.
struct Record {
    QString text = QStringLiteral("unset");
    double number = -1;
    float length = -1;
    bool on = false;
    quint16 flag = 7;
    quint32 mode = 7;
    qint32 count = 7;
};

using R = Row<Record, Colour>;

// The first argument is the value in the data, the second the code it stands for. A text field
// receives the code as a decimal number with the first character in the highest byte: "aabs" is
// 0x61616273, hence "1633772147" for a stored 9.
const Code kJustification[] = {fourChar(1, "cent"), fourChar(9, "aabs")};
const Code kKerning[] = {named(545, "None"), named(15972, "Metrics")};
// With no second argument, a value outside the table leaves the field as it was: a stored 0 keeps
// "unset".
const Codes kJustificationCodes = codes(kJustification);
// With Otherwise::Decimal an unlisted value is written as its own number, so 3 gives "3".
const Codes kKerningCodes = codes(kKerning, Otherwise::Decimal);
// The value is still read, and its four bytes consumed, but the result is the same code whatever
// it was.
const Codes kPrecise = always(fourChar(0, "xp0b"));

} // namespace

TEST(AttributeDecoder, KindsConversionsAndCodesFillTheirFields)
{
    struct Case {
        const char *what;
        R row;
        // A function rather than fixed bytes, so one case can be encoded in both byte orders.
        std::function<QByteArray(bool)> value;
        QString text;      // expected text field ("unset": untouched)
        // -1 is the field's starting value, so it means that the row must not touch number.
        double number;     // expected number field
        // Includes bytes the row skips. The text case counts 3 skipped, 2 of length, 2 more passed
        // over and 6 of content: 13.
        int consumed;      // bytes the value took
    };
    // The limits come in two kinds. Times1000Within200 clamps a moderate excess (0.25 gives 250,
    // written as 200) but writes empty text for 1e8, and Angle writes empty text for 1.5, which is
    // no sine. A value outside a code table writes nothing at all. The coordinate factor shows in
    // 36 giving 12.696 and 3 giving 1.058.
    const Case cases[] = {
        {"u16 as decimal text", integer<Record, QString, Colour>(1, Kind::U16, &Record::text),
         [](bool b) { return put<quint16>(65535, b); }, "65535", -1, 2},
        {"u32 taken as signed", integer<Record, QString, Colour>(1, Kind::S32, &Record::text),
         [](bool b) { return put<quint32>(0xFFFFFFFF, b); }, "-1", -1, 4},
        {"u32 as unsigned", integer<Record, QString, Colour>(1, Kind::U32, &Record::text),
         [](bool b) { return put<quint32>(0xFFFFFFFF, b); }, "4294967295", -1, 4},
        {"u8", integer<Record, QString, Colour>(1, Kind::U8, &Record::text),
         [](bool) { return QByteArray(1, char(200)); }, "200", -1, 1},
        {"f64 as 'g' 6 text", number<Record, QString, Colour>(1, &Record::text),
         [](bool b) { return f64(1234567.0, b); }, "1.23457e+06", -1, 8},
        {"coordinate factor", number<Record, QString, Colour>(1, &Record::text, Conversion::Coordinate),
         [](bool b) { return f64(3.0, b); }, "1.058", -1, 8},
        {"coordinate and back to points", number<Record, QString, Colour>(1, &Record::text, Conversion::CoordinateToPoints),
         [](bool b) { return f64(36.0, b); }, "36", -1, 8},
        {"from points", number<Record, QString, Colour>(1, &Record::text, Conversion::FromPoints),
         [](bool b) { return f64(3.0, b); }, "1.058", -1, 8},
        {"times 100", number<Record, QString, Colour>(1, &Record::text, Conversion::Times100),
         [](bool b) { return f64(1.2, b); }, "120", -1, 8},
        {"times 1000", number<Record, QString, Colour>(1, &Record::text, Conversion::Times1000),
         [](bool b) { return f64(0.05, b); }, "50", -1, 8},
        {"kerning at most 200", number<Record, QString, Colour>(1, &Record::text, Conversion::Times1000Within200),
         [](bool b) { return f64(0.25, b); }, "200", -1, 8},
        {"kerning at least -200", number<Record, QString, Colour>(1, &Record::text, Conversion::Times1000Within200),
         [](bool b) { return f64(-0.5, b); }, "-200", -1, 8},
        {"kerning within 200", number<Record, QString, Colour>(1, &Record::text, Conversion::Times1000Within200),
         [](bool b) { return f64(-0.05, b); }, "-50", -1, 8},
        {"no kerning beyond InDesign's range", number<Record, QString, Colour>(1, &Record::text, Conversion::Times1000Within200),
         [](bool b) { return f64(1e8, b); }, "", -1, 8},
        {"angle of a sine", number<Record, QString, Colour>(1, &Record::text, Conversion::Angle),
         [](bool b) { return f64(0.5, b); }, "30", -1, 8},
        {"angle of a sine of 1", number<Record, QString, Colour>(1, &Record::text, Conversion::Angle),
         [](bool b) { return f64(1.0, b); }, "90", -1, 8},
        {"no angle of a term beyond 1", number<Record, QString, Colour>(1, &Record::text, Conversion::Angle),
         [](bool b) { return f64(1.5, b); }, "", -1, 8},
        {"f64 into a double field", number<Record, double, Colour>(1, &Record::number, Conversion::Coordinate),
         [](bool b) { return f64(36.0, b); }, "unset", 12.696, 8},
        {"enumeration", coded<Record, QString, Colour>(1, Kind::U16, &Record::text, kJustificationCodes),
         [](bool b) { return put<quint16>(9, b); }, "1633772147", -1, 2},
        {"enumeration outside its table", coded<Record, QString, Colour>(1, Kind::U16, &Record::text, kJustificationCodes),
         [](bool b) { return put<quint16>(0, b); }, "unset", -1, 2},
        {"name", coded<Record, QString, Colour>(1, Kind::U32, &Record::text, kKerningCodes),
         [](bool b) { return put<quint32>(15972, b); }, "Metrics", -1, 4},
        {"name outside its table: the number", coded<Record, QString, Colour>(1, Kind::U32, &Record::text, kKerningCodes),
         [](bool b) { return put<quint32>(3, b); }, "3", -1, 4},
        {"always one code", coded<Record, QString, Colour>(1, Kind::U32, &Record::text, kPrecise),
         [](bool b) { return put<quint32>(5, b); }, "2020618338", -1, 4},
        {"true when one", coded<Record, QString, Colour>(1, Kind::U16, &Record::text, trueWhenOne()),
         [](bool b) { return put<quint16>(1, b); }, "true", -1, 2},
        {"true when one, else untouched", coded<Record, QString, Colour>(1, Kind::U16, &Record::text, trueWhenOne()),
         [](bool b) { return put<quint16>(2, b); }, "unset", -1, 2},
        {"one true, else false", coded<Record, QString, Colour>(1, Kind::U16, &Record::text, oneTrueElseFalse()),
         [](bool b) { return put<quint16>(2, b); }, "false", -1, 2},
        {"zero false, else true", coded<Record, QString, Colour>(1, Kind::U16, &Record::text, zeroFalseElseTrue()),
         [](bool b) { return put<quint16>(2, b); }, "true", -1, 2},
        {"zero false, one true, else untouched", coded<Record, QString, Colour>(1, Kind::U16, &Record::text, zeroFalseOneTrue()),
         [](bool b) { return put<quint16>(3, b); }, "unset", -1, 2},
        {"a u32 word boolean", coded<Record, QString, Colour>(1, Kind::U32, &Record::text, trueWhenOne()),
         [](bool b) { return put<quint32>(1, b); }, "true", -1, 4},
        {"stroke style", integer<Record, QString, Colour>(1, Kind::StrokeStyle, &Record::text),
         [](bool b) { return put<quint32>(45082, b); }, "Triple", -1, 4},
        {"stroke style outside the names", integer<Record, QString, Colour>(1, Kind::StrokeStyle, &Record::text),
         [](bool b) { return put<quint32>(23081, b); }, "unset", -1, 4},
        {"stroke style after four skipped bytes", integer<Record, QString, Colour>(1, Kind::StrokeStyle, &Record::text, 4),
         [](bool b) { return put<quint32>(9, b) + put<quint32>(23082, b); }, "Dashed", -1, 8},
        {"text up to its first zero", text<Record, Colour>(1, &Record::text, 3),
         [](bool b) { return QByteArray(3, 'x') + put<quint16>(6, b) + QByteArray(2, 'y') + QByteArray("Bold\0X", 6); },
         "Bold", -1, 13},
        {"empty text", text<Record, Colour>(1, &Record::text),
         [](bool b) { return put<quint16>(0, b) + QByteArray(2, 'y'); }, "", -1, 4},
        {"ignored", integer<Record, QString, Colour>(1, Kind::Ignored, &Record::text),
         [](bool b) { return put<quint32>(77, b); }, "unset", -1, 4},
    };
    for (bool big : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (big ? " (big-endian)" : " (little-endian)"));
            Bytes in{c.value(big), big};
            // A fresh record for each case, so that "unset" cannot be hidden by an earlier case's
            // result.
            Record r;
            // The row is handed over directly, without find(), so the key 1 shared by all the
            // cases does not matter here.
            decode(c.row, in, r);
            EXPECT_EQ(r.text, c.text);
            EXPECT_NEAR(r.number, c.number, 1e-9);
            // Checked even where no field changes: an ignored or unlisted value must still be
            // stepped over, or whatever follows it would be read from the wrong place.
            EXPECT_EQ(in.pos, c.consumed);
        }
    }
}

TEST(AttributeDecoder, FieldTypesColoursAndLookup)
{
    const R rows[] = {
        integer<Record, quint16, Colour>(10, Kind::U16, &Record::flag),
        integer<Record, quint32, Colour>(11, Kind::U32, &Record::mode),
        integer<Record, qint32, Colour>(12, Kind::S32, &Record::count),
        number<Record, float, Colour>(13, &Record::length, Conversion::FromPoints),
        coded<Record, bool, Colour>(14, Kind::U16, &Record::on, trueWhenOne()),
        colour<Record, Colour>(15, &Colour::rule),
    };
    // Compares addresses: find() must return the element of the array itself, not an equal row.
    EXPECT_EQ(find(rows, 13), &rows[3]);
    EXPECT_EQ(find(rows, 16), nullptr);

    // One run of 24 bytes, read without repositioning, so the values must stand in the order of
    // rows and have their widths. 0x80000000 shows that mode stays unsigned, while 0xFFFFFFFE
    // becomes -2 in the signed count.
    Bytes in{put<quint16>(3, false) + put<quint32>(0x80000000u, false) + put<quint32>(0xFFFFFFFE, false)
                 + f64(28.34, false) + put<quint16>(1, false) + put<quint32>(901, false),
             false};
    Record r;
    Colour entry;
    quint32 colourId = 0;
    for (const R &row : rows) {
        // A colour row does not write to the record. It passes its member pointer and the id it
        // read to this callback, which the other rows leave uncalled, so colourId keeps the 901.
        decode(row, in, r, [&](bool Colour::*use, quint32 id) {
            entry.*use = true;
            colourId = id;
        });
    }
    EXPECT_EQ(r.flag, 3);
    EXPECT_EQ(r.mode, 0x80000000u);
    EXPECT_EQ(r.count, -2);
    // The expected value is narrowed to float as the field is. It comes from the conversion
    // function itself; the literal 1.058 in the other test is what pins the factor.
    EXPECT_FLOAT_EQ(r.length, float(ScriptWriting::fromPoints(28.34)));
    EXPECT_TRUE(r.on);
    EXPECT_TRUE(entry.rule);
    EXPECT_FALSE(entry.fill);
    EXPECT_EQ(colourId, 901u);
    EXPECT_EQ(r.text, QStringLiteral("unset"));

    // A number that is not finite leaves no text behind it.
    Bytes nan{f64(std::numeric_limits<double>::quiet_NaN(), false), false};
    // r still holds "unset" from above, so the empty text below proves that the row wrote to the
    // field rather than passing it over.
    decode(number<Record, QString, Colour>(1, &Record::text), nan, r);
    EXPECT_EQ(r.text, QString());
}
