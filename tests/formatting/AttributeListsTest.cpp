// The attribute list of a style or a run, decoded into ParaFormating: every
// kind of value with its conversion and text (a table of id, bytes -> field
// text), unknown ids and values shorter or longer than their kind, the byte
// budget and its irregular attributes, colours, stops; every case in both
// byte orders. Font and language names are followed into their records of a
// built document.
#include "formatting/AttributeLists.h"
#include "reader/InputGuard.h"
#include "reader/ByteOrderFixture.h"
#include "tools/indd-report/IndexReport.h"
#include "tools/indd-report/FormattingReport.h"

#include <QBuffer>
#include <functional>
#include <memory>

namespace {

using P = Paragraphformating;
using Value = std::function<QByteArray(const DocumentBuilder &)>;

Value u16v(quint16 v) { return [v](const DocumentBuilder &b) { return b.u16(v); }; }
Value u32v(quint32 v) { return [v](const DocumentBuilder &b) { return b.u32(v); }; }
Value f64v(double v) { return [v](const DocumentBuilder &b) { return b.f64(v); }; }
// A stroke style: 4 bytes passed over, then the style id.
Value strokev(quint32 id) { return [id](const DocumentBuilder &b) { return b.u32(0xFFFFFFFF) + b.u32(id); }; }
// A text: 3 bytes, u16 length, 2 bytes, the bytes (and the pad byte real
// documents end a text with).
Value textv(const QByteArray &t)
{
    return [t](const DocumentBuilder &b) {
        return QByteArray("\x02\x02\x00", 3) + b.u16(quint16(t.size())) + QByteArray("\x07\x40", 2) + t +
               QByteArray(1, '\0');
    };
}

class AttributeListTest : public ByteOrderFixture {
protected:
    void SetUp() override
    {
        ByteOrderFixture::SetUp();
        reader = std::make_unique<ReadRecords>();
    }
    void TearDown() override
    {
        reader.reset();
        ByteOrderFixture::TearDown();
    }

    // One entry as documents hold it: id, the length of what follows,
    // 6 bytes (1 and the value's type id), the value length, the value.
    QByteArray entry(quint32 id, const QByteArray &value) const
    {
        return u32(id) + u16(quint16(8 + value.size())) + u16(1) + u32(id) + u16(quint16(value.size())) + value;
    }
    QByteArray entry(quint32 id, const Value &value) const { return entry(id, value(b)); }

    // Decodes the entries as one list; the budget defaults to the list's
    // size. Returns where the device was left.
    qint64 decode(const QList<QByteArray> &entries, qint32 budget = -1, int count = kAll)
    {
        QByteArray list;
        for (const QByteArray &e : entries)
            list += e;
        auto *buffer = new QBuffer;
        buffer->setData(list + QByteArray(32, '\x55')); // what follows the list is never read
        buffer->open(QIODevice::ReadOnly);
        delete reader->device;
        reader->device = buffer;
        bBigEndian = bigEndian();
        reader->ReadFormatingBlock(budget < 0 ? qint32(list.size()) : budget,
                                   qint16(count == kAll ? entries.size() : count));
        return buffer->pos();
    }

    static constexpr int kAll = 1 << 20; // every entry given
    std::unique_ptr<ReadRecords> reader;
};

struct TextCase {
    const char *what;
    quint32 id;
    Value value;
    QString P::*field;
    const char *text; // nullptr: the field keeps what it held
};

} // namespace

TEST_P(AttributeListTest, EveryKindGivesItsFieldText)
{
    const TextCase cases[] = {
        // character attributes
        {"leading", 6939, f64v(14.5), &P::leading, "14.5"},
        {"automatic leading", 6939, f64v(-1), &P::leading, "Leading.AUTO"},
        {"tracking", 6923, f64v(0.05), &P::tracking, "50"},
        {"kerning method", 6919, u32v(15972), &P::kerningMethod, "Metrics"},
        {"kerning method outside the table", 6919, u32v(1), &P::kerningMethod, nullptr},
        {"kerning 0.5 limited", 6931, f64v(0.5), &P::kerningValue, "200"},
        {"kerning 0.1", 6931, f64v(0.1), &P::kerningValue, "100"},
        {"kerning -0.05", 6931, f64v(-0.05), &P::kerningValue, "-50"},
        {"kerning -0.5 limited as 0.5 is", 6931, f64v(-0.5), &P::kerningValue, "-200"},
        {"kerning by the method alone: not set", 6931, f64v(1e8), &P::kerningValue, ""},
        {"horizontal scale", 6918, f64v(0.9), &P::horizontalScale, "90"},
        {"vertical scale", 6933, f64v(1.1), &P::verticalScale, "110"},
        {"baseline shift", 6928, f64v(-2.5), &P::baselineShift, "-2.5"},
        {"capitalization", 6929, u16v(3), &P::capitalization, "1664250723"},
        {"capitalization outside", 6929, u16v(4), &P::capitalization, nullptr},
        {"position", 6972, u16v(6), &P::position, "1884247140"},
        {"position outside", 6972, u16v(7), &P::position, nullptr},
        {"ligatures 2", 6920, u16v(2), &P::ligatures, "false"},
        {"no break", 6948, u16v(1), &P::noBreak, "true"},
        {"figure style", 6956, u16v(4), &P::otfFigureStyle, "1147563124"},
        {"positional form is 4 bytes", 7041, u32v(0), &P::positionalForm, "1852796517"},
        {"contextual alternate 0", 7052, u16v(0), &P::otfContextualAlternate, nullptr},
        {"contextual alternate 1", 7052, u16v(1), &P::otfContextualAlternate, "true"},
        {"stylistic sets signed", 7049, u32v(0xFFFFFFFF), &P::otfStylisticSets, "-1"},
        {"fill tint", 6978, f64v(-1), &P::fillTint, "-1"},
        {"stroke weight", 6922, f64v(0.5), &P::strokeWeight, "0.5"},
        {"overprint stroke", 6979, u16v(1), &P::overprintStroke, "true"},
        {"font style", 6914, textv("Bold"), &P::fontStyle, "Bold"},
        {"font style up to its zero byte", 6914, textv(QByteArray("Semi\0bold", 9)), &P::fontStyle, "Semi"},
        // paragraph attributes
        {"auto leading", 6938, f64v(1.2), &P::autoLeading, "120"},
        {"justification full", 7038, u16v(3), &P::justification, "1718971500"},
        {"justification left is 0", 7038, u16v(0), &P::justification, "1818584692"},
        {"justification away from binding", 7038, u16v(9), &P::justification, "1633772147"},
        {"justification outside", 7038, u16v(10), &P::justification, nullptr},
        {"single word justification left", 7019, u16v(0), &P::singleWordJustification, "1818584692"},
        {"single word justification full", 7019, u16v(3), &P::singleWordJustification, "1718971500"},
        {"single word justification outside", 7019, u16v(4), &P::singleWordJustification, nullptr},
        {"drop cap lines", 6926, u16v(3), &P::dropCapLines, "3"},
        {"desired word spacing", 6957, f64v(1.0), &P::desiredWordSpacing, "100"},
        {"start paragraph 0", 6967, u16v(0), &P::startParagraph, nullptr},
        {"start paragraph 3", 6967, u16v(3), &P::startParagraph, "1313235563"},
        {"keep with next", 6969, u16v(2), &P::keepWithNext, "2"},
        {"keep with previous 2", 7105, u16v(2), &P::keepWithPrevious, "false"},
        {"grid align first line", 16997, u16v(1), &P::gridAlignFirstLineOnly, "true"},
        {"align to baseline", 16998, u16v(0), &P::alignToBaseline, "false"},
        {"hyphenation 2", 6943, u16v(2), &P::hyphenation, "true"},
        {"hyphenation 0", 6943, u16v(0), &P::hyphenation, "false"},
        {"hyphenate capitalized 2", 6946, u16v(2), &P::hyphenateCapitalizedWords, "false"},
        {"hyphenation zone in points", 6949, f64v(36.0), &P::hyphenationZone, "36"},
        {"span column type", 7101, u16v(2), &P::spanColumnType, "1937007470"},
        {"span column type 0", 7101, u16v(0), &P::spanColumnType, nullptr},
        {"split column gutter in points", 7103, f64v(6.0), &P::splitColumnInsideGutter, "6"},
        {"span minimum space in points", 7107, f64v(12.0), &P::spanColumnMinSpaceBefore, "12"},
        // rules, underline, strike-through
        {"rule above", 7004, u16v(1), &P::ruleAbove, "true"},
        {"rule above width", 6994, u16v(2), &P::ruleAboveWidth, "1886681207"},
        {"rule above width 1", 6994, u16v(1), &P::ruleAboveWidth, nullptr},
        {"rule above offset in points", 6991, f64v(3.0), &P::ruleAboveOffset, "3"},
        {"rule below left indent in points", 6999, f64v(4.5), &P::ruleBelowLeftIndent, "4.5"},
        {"rule below type", 7026, strokev(45082), &P::ruleBelowType, "Triple"},
        {"rule below type outside", 7026, strokev(23081), &P::ruleBelowType, nullptr},
        {"underline offset", 7057, f64v(3.0), &P::underlineOffset, "3"},
        {"underline offset above the baseline", 7057, f64v(-2.0), &P::underlineOffset, "-2"},
        {"underline offset automatic: not set", 7057, f64v(-9999), &P::underlineOffset, ""},
        {"underline weight automatic: not set", 7060, f64v(-9999), &P::underlineWeight, ""},
        {"rule above tint", 6990, f64v(50), &P::ruleAboveTint, "50"},
        {"rule above tint automatic: not set", 6990, f64v(-1), &P::ruleAboveTint, ""},
        {"strike-through gap tint automatic: not set", 7065, f64v(-1), &P::strikeThroughGapTint, ""},
        {"underline 0", 6954, u16v(0), &P::underline, "false"},
        {"underline type", 7061, strokev(23098), &P::underlineType, "Wavy"},
        {"strike through", 6973, u16v(1), &P::strikeThru, "true"},
        {"strike through weight", 7070, f64v(2), &P::strikeThroughWeight, "2"},
        // bullets and numbering
        {"list type bullets", 107521, u32v(1), &P::bulletsAndNumberingListType, "1280598644"},
        {"list type numbers", 107521, u32v(2), &P::bulletsAndNumberingListType, "1280601709"},
        {"list type 0", 107521, u32v(0), &P::bulletsAndNumberingListType, nullptr},
        {"bullet character", 107526,
         [](const DocumentBuilder &b) { return b.u32(0xDEADBEEF) + b.u32(8226); }, &P::bulletCharCharacterValue, "8226"},
        {"numbering start signed", 107527, u32v(0xFFFFFFFF), &P::numberingStartAt, "-1"},
        {"numbering upper roman", 107531, u32v(107640), &P::numberingFormat, "NumberingStyle.UPPER_ROMAN"},
        {"numbering arabic", 107531, u32v(107639), &P::numberingFormat, "NumberingStyle.ARABIC"},
        {"numbering single leading zeros", 107531, u32v(107671), &P::numberingFormat,
         "NumberingStyle.SINGLE_LEADING_ZEROS"},
        {"numbering 107637", 107531, u32v(107637), &P::numberingFormat, nullptr},
        {"numbering 107521", 107531, u32v(107521), &P::numberingFormat, nullptr},
        {"numbering level", 107544, u32v(2), &P::numberingLevel, "2"},
        {"numbering continue", 107545, u16v(1), &P::numberingContinue, "true"},
        {"bullets alignment", 107553, u32v(1), &P::bulletsAlignment, "1667591796"},
        {"bullets alignment 0", 107553, u32v(0), &P::bulletsAlignment, nullptr},
        {"numbering alignment", 107554, u32v(2), &P::numberingAlignment, "1919379572"},
        {"numbering expression", 107555, textv("^#.^t"), &P::numberingExpression, "^#.^t"},
        {"numbering expression empty", 107555, textv(""), &P::numberingExpression, ""},
        {"bullets text after", 107556, textv("^t"), &P::bulletsTextAfter, "^t"},
    };
    for (const TextCase &c : cases) {
        SCOPED_TRACE(c.what);
        resetWorkingState();
        ParaFormating.*c.field = QStringLiteral("before");
        // An entry after it shows the list kept in step.
        const QByteArray first = entry(c.id, c.value);
        const qint64 end = decode({first, entry(6948, u16v(1)), entry(107543, u32v(5))});
        EXPECT_EQ(ParaFormating.*c.field, c.text ? QString::fromUtf8(c.text) : QStringLiteral("before"));
        EXPECT_EQ(ParaFormating.noBreak, QStringLiteral("true"));
        EXPECT_EQ(end, first.size() + 16 + 18);
    }
}

TEST_P(AttributeListTest, IndentsSpacesAndSizeAreNumbersInPoints)
{
    const struct {
        quint32 id;
        double P::*field;
        double value;
    } cases[] = {
        {6915, &P::pointSize, 12.0},       {6934, &P::leftIndent, 9.0},     {6935, &P::rightIndent, 4.5},
        {6936, &P::firstLineIndent, -6.0}, {7013, &P::lastLineIndent, 3.0}, {6950, &P::spaceBefore, 2.834645669291339},
        {6951, &P::spaceAfter, 36.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        resetWorkingState();
        decode({entry(c.id, f64v(c.value))});
        EXPECT_DOUBLE_EQ(ParaFormating.*c.field, c.value);
        // Any other value length passes the entry over.
        resetWorkingState();
        ParaFormating.*c.field = 7;
        EXPECT_EQ(decode({entry(c.id, u32v(0x40280000))}), 18);
        EXPECT_DOUBLE_EQ(ParaFormating.*c.field, 7);
    }
    // Two indents in one list fill two fields.
    resetWorkingState();
    decode({entry(6936, f64v(5)), entry(7013, f64v(8))});
    EXPECT_DOUBLE_EQ(ParaFormating.firstLineIndent, 5);
    EXPECT_DOUBLE_EQ(ParaFormating.lastLineIndent, 8);
}

TEST_P(AttributeListTest, EntriesStayInStepWhateverTheirLength)
{
    // An unknown id with 10 value bytes: 24 bytes passed over.
    EXPECT_EQ(decode({entry(4242, QByteArray(10, '\x01'))}), 24);

    // Values longer than their kind are passed over to their stored end, so
    // the next entry is read where it begins; shorter ones are passed over
    // whole and change nothing.
    const QList<QByteArray> odd = {
        entry(6920, u16(1) + QByteArray(6, '\x1B')),     // a boolean with 8 bytes
        entry(6923, u16(5)),                               // tracking with 2 bytes
        entry(7026, u32(45082)),                           // a stroke type with 4 bytes
        entry(107531, u32(107640) + u32(0x1B2A)),          // numbering with 8 bytes
        entry(6914, QByteArray("\x02\x02\x00", 3) + u16(40) + QByteArray(2, '\0') + "Bold"), // text past its entry
        entry(6954, u16v(1)),                              // read after all of them
    };
    qint64 size = 0;
    for (const QByteArray &e : odd)
        size += e.size();
    EXPECT_EQ(decode(odd, 4096), size);
    EXPECT_EQ(ParaFormating.ligatures, QStringLiteral("true"));
    EXPECT_TRUE(ParaFormating.tracking.isEmpty());
    EXPECT_TRUE(ParaFormating.ruleBelowType.isEmpty());
    EXPECT_EQ(ParaFormating.numberingFormat, QStringLiteral("NumberingStyle.UPPER_ROMAN"));
    EXPECT_TRUE(ParaFormating.fontStyle.isEmpty());
    EXPECT_EQ(ParaFormating.underline, QStringLiteral("true"));
}

// A glyph the text holds apart as U+FFFD: its name (u16 length in the
// document's byte order, the name, the glyph id) goes to the run, and the
// entry is passed over whole, the next read where it begins.
TEST_P(AttributeListTest, AnAlternateGlyphGivesItsNameAndIsPassedOverWhole)
{
    const struct {
        const char *what;
        QByteArray value;
        const char *name;
    } cases[] = {
        {"a glyph name and its id", u16(5) + "A.001" + u32(2), "A.001"},
        {"a ligature's name", u16(5) + "f_f_i" + u32(140), "f_f_i"},
        {"a name with a space", u16(3) + "A b" + u32(2), ""},
        {"a name longer than its value", u16(40) + "A.001" + u32(2), ""},
        {"no name", u16(0) + u32(2), ""},
        {"a value too short for a length", QByteArray(1, 'A'), ""},
    };
    for (const auto &c : cases) {
        const QList<QByteArray> entries = {entry(7006, c.value), entry(6954, u16v(1))};
        EXPECT_EQ(decode(entries), entries[0].size() + entries[1].size()) << c.what;
        EXPECT_EQ(ParaFormating.alternateGlyph, QLatin1String(c.name)) << c.what;
        EXPECT_EQ(ParaFormating.underline, QStringLiteral("true")) << c.what;
        ParaFormating = Paragraphformating();
    }
}

TEST_P(AttributeListTest, CountsAndStopsReadNothingMore)
{
    const QList<QByteArray> list = {entry(6920, u16v(1)), entry(6948, u16v(1))};
    EXPECT_EQ(decode(list, -1, 0), 0);
    EXPECT_EQ(decode(list, -1, -3), 0);
    EXPECT_TRUE(ParaFormating.ligatures.isEmpty());
    EXPECT_EQ(decode(list, -1, 1), 16);
    EXPECT_EQ(ParaFormating.ligatures, QStringLiteral("true"));
    EXPECT_TRUE(ParaFormating.noBreak.isEmpty());
    resetWorkingState();
    bProsStop = true;
    EXPECT_EQ(decode(list), 0);
    EXPECT_TRUE(ParaFormating.ligatures.isEmpty());
}

// The budget matters to texts alone: a text longer than what the budget
// still holds ends the list. Four attributes take more of it than their two
// bytes, one takes its two without a test.
TEST_P(AttributeListTest, TheBudgetAndItsIrregularAttributes)
{
    const struct {
        const char *what;
        quint32 id;
        qint32 budget; // just enough for a five-byte font style after it
    } cases[] = {
        {"a boolean takes 16", 6920, 16 + 17 + 5},
        {"longer than", 6947, 18 + 17 + 5},
        {"ladder limit", 6932, 18 + 17 + 5},
        {"before last", 6945, 18 + 17 + 5},
        {"hyphen weight", 7043, 18 + 17 + 5},
    };
    for (const auto &c : cases) {
        for (const qint32 budget : {c.budget, c.budget - 1}) {
            SCOPED_TRACE(std::string(c.what) + (budget == c.budget ? " enough" : " one short"));
            resetWorkingState();
            const QByteArray first = entry(c.id, u16v(1));
            const QByteArray style = entry(6914, textv("Heavy"));
            const qint64 end = decode({first, style, entry(6954, u16v(1))}, budget);
            if (budget == c.budget) {
                EXPECT_EQ(ParaFormating.fontStyle, QStringLiteral("Heavy"));
                EXPECT_EQ(ParaFormating.underline, QStringLiteral("true"));
            } else {
                // The list ends at the text's length: nothing after it is read.
                EXPECT_TRUE(ParaFormating.fontStyle.isEmpty());
                EXPECT_TRUE(ParaFormating.underline.isEmpty());
                EXPECT_EQ(end, first.size() + 14 + 3 + 2);
            }
        }
    }
    // Underline overprint lowers the budget without a test: with one byte
    // left, a one-byte text after it ends the list; after a boolean that
    // takes its bytes only when the budget holds them, it is read.
    for (const quint32 id : {7058u, 6920u}) {
        SCOPED_TRACE(id);
        resetWorkingState();
        decode({entry(id, u16v(1)), entry(6914, textv("B"))}, 15);
        EXPECT_EQ(ParaFormating.fontStyle, id == 7058 ? QString() : QStringLiteral("B"));
    }
    // Number and bullet texts end the list the same way.
    for (const quint32 id : {107555u, 107556u}) {
        SCOPED_TRACE(id);
        resetWorkingState();
        decode({entry(id, textv("^#.^t")), entry(6954, u16v(1))}, 20);
        EXPECT_TRUE(ParaFormating.numberingExpression.isEmpty());
        EXPECT_TRUE(ParaFormating.bulletsTextAfter.isEmpty());
        EXPECT_TRUE(ParaFormating.underline.isEmpty());
    }
}

TEST_P(AttributeListTest, ColoursMarkTheirPropertyAndNeverKeepAStaleColour)
{
    // Colour id 0: no lookup and no entry, yet the current colour is marked
    // for its property and has no name.
    ParaFormating.currentColor.name = QStringLiteral("Old");
    ParaFormating.currentColor.strokeColor = true;
    decode({entry(6988, u32v(0))});
    EXPECT_TRUE(ParaFormating.colorEntries.isEmpty());
    EXPECT_TRUE(ParaFormating.currentColor.name.isEmpty());
    EXPECT_TRUE(ParaFormating.currentColor.ruleAboveColor);
    EXPECT_FALSE(ParaFormating.currentColor.strokeColor);

    // A colour record that cannot be read appends nothing, even when the
    // colour list still holds an earlier colour.
    resetWorkingState();
    RgbColor earlier;
    earlier.name = QStringLiteral("Earlier");
    reader->colorList = {earlier};
    decode({entry(6913, u32v(77)), entry(6930, u32v(78)), entry(6954, u16v(1))});
    EXPECT_TRUE(ParaFormating.colorEntries.isEmpty());
    EXPECT_TRUE(ParaFormating.currentColor.strokeColor);
    EXPECT_FALSE(ParaFormating.currentColor.fillColor);
    EXPECT_EQ(ParaFormating.underline, QStringLiteral("true"));
}

// A list read from a joined copy looks its names and colours up in the
// document; when the document cannot be opened for that, nothing is looked
// up and the list goes on from its own input, never from a reopened one.
TEST_P(AttributeListTest, ALookupThatCannotOpenTheDocumentLeavesTheListWhole)
{
    QByteArray list;
    for (const QByteArray &e : {entry(6955, u32v(0x20)), entry(6913, u32v(0x21)), entry(6954, u16v(1))})
        list += e;
    reader->device = new QBuffer; // the document's place, set aside by the joined copy
    fileName = QStringLiteral("/nonexistent/doc.indd");
    bBigEndian = bigEndian();
    ParaFormating.appliedFont = QStringLiteral("before");
    {
        InputGuard joined(*reader, InputGuard::JoinedBytes{list});
        ASSERT_TRUE(joined.opened());
        reader->ReadFormatingBlock(list.size(), 3);
        EXPECT_EQ(reader->device->pos(), list.size());
        EXPECT_TRUE(btempFileOpen);
    }
    EXPECT_EQ(ParaFormating.appliedFont, QStringLiteral("before"));
    EXPECT_TRUE(ParaFormating.colorEntries.isEmpty());
    EXPECT_EQ(ParaFormating.underline, QStringLiteral("true"));
    fileName.clear();
}

VK_BOTH_BYTE_ORDERS(AttributeListTest);

namespace {

// Documents whose styles name their font and language by record id.
class FontAndLanguageNames : public ByteOrderFixture {
protected:
    QByteArray counted(const QByteArray &text, int unused) const
    {
        return zeros(unused) + u16(quint16(text.size())) + zeros(2) + text;
    }
    QByteArray fontRecord(const QByteArray &name) const { return rec(0x3E05, counted(name, 5)); }
    QByteArray languageRecord(const QByteArray &name) const { return rec(0x2D0F, counted(name, 3)); }
    QByteArray entry(quint32 id, const QByteArray &value) const
    {
        return u32(id) + u16(quint16(8 + value.size())) + u16(1) + u32(id) + u16(quint16(value.size())) + value;
    }
    // A style record: its name record and its attribute list.
    QByteArray style(const QByteArray &name, const QList<QByteArray> &entries) const
    {
        QByteArray nameRecord = zeros(4) + u32(0) + zeros(19) + u16(quint16(name.size()));
        nameRecord += b.order() == DocumentBuilder::Order::Big ? QByteArray(1, '\x40') + char(name.size())
                                                                : QByteArray(1, char(name.size())) + '\x40';
        nameRecord += name;
        QByteArray list = u16(quint16(entries.size()));
        for (const QByteArray &e : entries)
            list += e;
        return rec(0x230, nameRecord) + rec(0x23F, list);
    }
    QList<FormattingReport::Style> styles(DocumentBuilder &builder)
    {
        QList<FormattingReport::Style> found;
        IndexReport::Section read = [&found](const IndexReport::Run &run, QJsonObject &) {
            found = FormattingReport::readStyles(const_cast<ReadRecords &>(*run.reader));
        };
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("doc.indd"));
        builder.writeTo(path);
        IndexReport::reportDocument(path, nullptr, {read});
        return found;
    }
};

} // namespace

TEST_P(FontAndLanguageNames, AreReadFromTheRecordsTheyName)
{
    const QList<QByteArray> entries = {
        entry(6955, u32(0x20)),   // Minion Pro
        entry(6941, u32(0x21)),   // English: UK
        entry(6914, QByteArray("\x02\x02\x00", 3) + u16(4) + zeros(2) + "Bold" + zeros(1)),
        entry(6915, f64(11)),
    };
    b.record(0x10, 0x0205, style("Body", entries));
    b.record(0x20, 0x0501, rec(0x501, u32(1)) + fontRecord("Minion Pro"));
    b.record(0x21, 0x0501, languageRecord("English: UK") + rec(0x77, u32(9)));
    // Two names: the second; a zero byte ends a name; a name longer than its
    // record leaves the one read before; a split record reads as a whole one.
    b.record(0x22, 0x0501, fontRecord("Myriad Pro") + fontRecord("Adobe Caslon Pro"));
    b.record(0x23, 0x0501, fontRecord(QByteArray("Arial\0Black", 11)));
    b.record(0x24, 0x0501, fontRecord("Courier New") + rec(0x3E05, zeros(5) + u16(200) + zeros(2) + "Long"));
    b.splitRecord(0x25, 0x0501, fontRecord("Letter Gothic Std").left(12), fontRecord("Letter Gothic Std").mid(12));
    b.record(0x11, 0x0205, style("Second", {entry(6955, u32(0x22))}));
    b.record(0x12, 0x0205, style("Third", {entry(6955, u32(0x23))}));
    b.record(0x13, 0x0205, style("Fourth", {entry(6955, u32(0x24))}));
    b.record(0x14, 0x0205, style("Fifth", {entry(6955, u32(0x25)), entry(6941, u32(0x99)), entry(6920, u16(1))}));
    // A style stored over two data pages: its names are looked up in the
    // document while its own joined copy is the input, and the list goes on.
    const QByteArray split = style("Split", entries + QList<QByteArray>{entry(6954, u16(1))});
    b.splitRecord(0x15, 0x0205, split.left(40), split.mid(40));

    const QList<FormattingReport::Style> found = styles(b);
    QMap<QString, Paragraphformating> byName;
    for (const FormattingReport::Style &s : found)
        byName.insert(s.name, s.formatting);
    ASSERT_EQ(byName.size(), 6) << byName.keys().join(QLatin1Char(',')).toStdString();
    for (const QString &name : {QStringLiteral("Body"), QStringLiteral("Split")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(byName[name].appliedFont, QStringLiteral("Minion Pro"));
        EXPECT_EQ(byName[name].appliedLanguage, QStringLiteral("English: UK"));
        EXPECT_EQ(byName[name].fontStyle, QStringLiteral("Bold"));
        EXPECT_DOUBLE_EQ(byName[name].pointSize, 11);
    }
    EXPECT_EQ(byName["Split"].underline, QStringLiteral("true"));
    EXPECT_EQ(byName["Second"].appliedFont, QStringLiteral("Adobe Caslon Pro"));
    EXPECT_EQ(byName["Third"].appliedFont, QStringLiteral("Arial"));
    EXPECT_EQ(byName["Fourth"].appliedFont, QStringLiteral("Courier New"));
    EXPECT_EQ(byName["Fifth"].appliedFont, QStringLiteral("Letter Gothic Std"));
    EXPECT_TRUE(byName["Fifth"].appliedLanguage.isEmpty()); // no such record
    EXPECT_EQ(byName["Fifth"].ligatures, QStringLiteral("true"));
}

VK_BOTH_BYTE_ORDERS(FontAndLanguageNames);
