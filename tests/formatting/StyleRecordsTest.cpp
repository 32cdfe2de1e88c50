// The style reader and the run readers on small built documents, in both
// byte orders: style names from their text runs, the special names, the
// chain of parents created parents first, cycles, the shapes a style record
// is stored in, and the runs with their positions and continuations.
#include "../reader/IdChainTestFixture.h"
#include "reader/ByteReader.h"
#include "reader/IdChainsBlockContent.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr quint32 ClassStyle = 0x205;
constexpr quint32 ClassRuns = 0xCA18;

class StyleReader : public IdReaderFixture {
protected:

    // A text run header in the document's byte order.
    QByteArray runHeader(quint8 type, quint8 count) const
    {
        QByteArray h(2, '\0');
        h[bigEndian() ? 0 : 1] = char(type);
        h[bigEndian() ? 1 : 0] = char(count);
        return h;
    }
    QByteArray latin(const QByteArray &text) const { return runHeader(0x40, quint8(text.size())) + text; }
    QByteArray utf16(const QString &text) const
    {
        QByteArray out = runHeader(0x80, quint8(text.size()));
        for (const QChar c : text)
            out += u16(c.unicode());
        return out;
    }
    // The name record: based-on id, the character count, the runs.
    QByteArray nameRecord(quint32 basedOn, quint16 chars, const QByteArray &runs, bool cc = false) const
    {
        return rec(0x230, u32(0) + u32(basedOn) + zeros(cc ? 21 : 19) + u16(chars) + runs + zeros(8));
    }
    QByteArray named(const QByteArray &name, quint32 basedOn = 0) const
    {
        return nameRecord(basedOn, quint16(name.size()), latin(name));
    }
    QString created(int i) const
    {
        const QString s = scripts.value(i);
        const int at = s.indexOf(QStringLiteral(".add({name: \""));
        return at < 0 ? QString() : s.mid(at + 13, s.indexOf(QStringLiteral("\"});"), at) - at - 13);
    }
    QStringList createdNames() const
    {
        QStringList out;
        for (int i = 0; i < scripts.size(); ++i)
            out << created(i);
        return out;
    }
    QString resolve(quint32 id, bool character = false)
    {
        charStyle = character;
        BasedStyleCunt = 0;
        bStyleBased = false;
        const QString name = reader().ReadAndCreateBasedOnStyle(qint32(id));
        charStyle = false;
        return name;
    }
};

TEST_P(StyleReader, NamesFromTextRunsAndTheSpecialNames)
{
    b.record(10, ClassStyle, named("Body"));
    b.record(11, ClassStyle, nameRecord(0, 6, utf16(QStringLiteral("\u00c9t")) + latin("Beta")));
    b.record(12, ClassStyle, named("[No character style]") + rec(0x23F, u16(0)));
    b.record(13, ClassStyle, named("[No paragraph style]"));
    b.record(14, ClassStyle, named("NormalParagraphStyle"));
    b.record(15, ClassStyle, rec(0x23F, u16(0)));                                   // attributes, no name
    b.record(16, ClassStyle, named("Say \"hi\" \\ now"));
    b.record(17, ClassStyle, nameRecord(0, 3, runHeader(0x80, 3) + u16(0x41) + u16(0xFFFC) + u16(0x42)));
    open();
    const struct {
        quint32 id;
        bool character;
        const char *returned;
        const char *created; // nullptr: no script
    } cases[] = {
        {10, false, "Body", "Body"},
        {11, false, "\u00c9tBeta", "\u00c9tBeta"},
        {12, true, "", nullptr},
        {13, false, "", nullptr},
        {14, false, "[Basic Paragraph]", "[Basic Paragraph]"},
        {15, false, "", "DefaultStyle"},
        {16, false, "Say \"hi\" \\ now", "Say \\\"hi\\\" \\\\ now"},
        {17, true, "AB", "AB"},
        {99, false, "", nullptr}, // no such record
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        scripts.clear();
        EXPECT_EQ(resolve(c.id, c.character).toStdString(), c.returned);
        ASSERT_EQ(scripts.size(), c.created ? 1 : 0);
        if (c.created) {
            EXPECT_EQ(created(0).toStdString(), c.created);
        }
        EXPECT_TRUE(onDocument());
        EXPECT_TRUE(ParaFormating.appliedParagraphStyle.isEmpty() && ParaFormating.basedOnParagraphStyle.isEmpty());
    }
    // A character style "[No character style]" and its kind's guard.
    scripts.clear();
    resolve(10, true);
    ASSERT_EQ(scripts.size(), 1);
    EXPECT_TRUE(scripts.at(0).contains(QStringLiteral("myDocument.characterStyles.add({name: \"Body\"})")));
}

TEST_P(StyleReader, TheNameLengthLiesTwoBytesLaterInVersion9)
{
    b.version(9, 0);
    b.record(10, ClassStyle, nameRecord(0, 4, latin("Body"), true));
    open();
    bFileVersionIsCS7_0 = true;
    EXPECT_EQ(resolve(10).toStdString(), "Body");
    ASSERT_EQ(scripts.size(), 1);
    EXPECT_EQ(created(0).toStdString(), "Body");
}

// The attribute list after the name, decoded as the style's attributes:
// 12 pt stays 12 pt, automatic leading and the font style as InDesign
// takes them, an unknown id passed over by its length.
TEST_P(StyleReader, TheAttributeListIsDecodedIntoTheStyleScript)
{
    auto entry = [&](quint32 id, const QByteArray &value) {
        return u32(id) + u16(quint16(8 + value.size())) + zeros(6) + u16(quint16(value.size())) + value;
    };
    const QByteArray list = entry(6915, f64(12.0)) + entry(0x7FFF0, zeros(5)) + entry(6939, f64(-1.0))
        + entry(6914, zeros(3) + u16(4) + zeros(2) + QByteArray("Bold"));
    b.record(10, ClassStyle, named("Body") + rec(0x23F, u16(4) + list));
    open();
    EXPECT_EQ(resolve(10).toStdString(), "Body");
    ASSERT_EQ(scripts.size(), 1);
    for (const char *line : {"myTextObject.pointSize=12.000000;\n", "myTextObject.leading=Leading.AUTO;\n",
                             "try{\nmyTextObject.fontStyle=\"Bold\";\n"})
        EXPECT_TRUE(scripts.at(0).contains(QLatin1String(line))) << line << scripts.at(0).toStdString();
    EXPECT_TRUE(onDocument());
    // The run that names the style carries none of its attributes.
    EXPECT_EQ(ParaFormating.pointSize, 0);
}

TEST_P(StyleReader, TheWholeChainOfParentsIsCreatedParentsFirst)
{
    b.record(20, ClassStyle, named("Child", 21));
    b.record(21, ClassStyle, named("Parent", 22));
    b.record(22, ClassStyle, named("Grandparent", 23));
    b.record(23, ClassStyle, named("[No paragraph style]"));
    open();
    EXPECT_EQ(resolve(20).toStdString(), "Child");
    EXPECT_EQ(createdNames(), (QStringList{"Grandparent", "Parent", "Child"}));
    // Based on no style: named so, or InDesign bases it on [Basic Paragraph].
    EXPECT_TRUE(scripts.at(0).contains(
        QStringLiteral("myTextObject.basedOn = myDocument.paragraphStyles.itemByName(\"[No Paragraph Style]\");")));
    EXPECT_TRUE(scripts.at(1).contains(QStringLiteral("myTextObject.basedOn = myDocument.paragraphStyles.itemByName(\"Grandparent\");")));
    EXPECT_TRUE(scripts.at(2).contains(QStringLiteral("myTextObject.basedOn = myDocument.paragraphStyles.itemByName(\"Parent\");")));
    // The run that names the style keeps its parent's name, nothing else.
    EXPECT_EQ(ParaFormating.basedOnParagraphStyle.toStdString(), "Parent");
    EXPECT_TRUE(onDocument());
}

// A style whose record lies on a page that is gone (its block-info entry
// names a page the document lacks), applied by a run or named as a parent:
// nothing is made for it, the child is still made, and one note names it
// however often it is asked for.
TEST_P(StyleReader, AStyleWhoseRecordIsGoneIsNamedOnce)
{
    b.record(20, ClassStyle, named("Child", 21));
    b.record(21, ClassStyle, named("Parent"));
    b.record(30, ClassStyle, named("Lost"));
    damage = [&](QByteArray &doc) {
        for (quint32 id : {21u, 30u})
            DocumentBuilder::putU32(doc, b.layout().pieces.value(id).first().infoEntry + 12, 0xFFFF);
    };
    open();
    EXPECT_EQ(resolve(20).toStdString(), "Child");
    EXPECT_EQ(resolve(30).toStdString(), "");
    EXPECT_EQ(resolve(30).toStdString(), "");
    EXPECT_EQ(createdNames(), QStringList{"Child"});
    const QString note = QStringLiteral("A paragraph style (record %1) that the document applies could not be read: "
                                        "its record is missing or damaged, and the text that applies it keeps the "
                                        "default style.");
    EXPECT_EQ(reader().repairNotes.texts().join(QLatin1Char('\n')).toStdString(),
              QStringList({note.arg(21), note.arg(30)}).join(QLatin1Char('\n')).toStdString());
    EXPECT_TRUE(onDocument());
    damage = nullptr;
}

// Two styles based on one lost parent: each chain comes upon the parent,
// and one note names it.
TEST_P(StyleReader, ALostParentOfSeveralStylesIsNamedOnce)
{
    b.record(20, ClassStyle, named("First", 21));
    b.record(22, ClassStyle, named("Second", 21));
    b.classOnly(21, ClassStyle);
    open();
    EXPECT_EQ(resolve(20).toStdString(), "First");
    EXPECT_EQ(resolve(22).toStdString(), "Second");
    EXPECT_EQ(createdNames(), (QStringList{"First", "Second"}));
    EXPECT_EQ(reader().repairNotes.texts(),
              QStringList{QStringLiteral("A paragraph style (record 21) that the document applies could not be read: "
                                         "its record is missing or damaged, and the text that applies it keeps the "
                                         "default style.")});
}

TEST_P(StyleReader, ACycleOfTwoStylesCreatesEachOnce)
{
    b.record(30, ClassStyle, named("A", 31));
    b.record(31, ClassStyle, named("B", 30));
    b.record(32, ClassStyle, named("Self", 32));
    open();
    EXPECT_EQ(resolve(30, true).toStdString(), "A");
    EXPECT_EQ(createdNames(), (QStringList{"B", "A"}));
    EXPECT_FALSE(scripts.at(0).contains(QStringLiteral("basedOn")));
    EXPECT_TRUE(scripts.at(1).contains(QStringLiteral("myDocument.characterStyles.itemByName(\"B\")")));
    scripts.clear();
    EXPECT_EQ(resolve(32).toStdString(), "Self");
    EXPECT_EQ(createdNames(), QStringList{"Self"});
    EXPECT_FALSE(scripts.at(0).contains(QStringLiteral("basedOn")));
}

TEST_P(StyleReader, SplitWholePageAndMultiPieceRecordsDecodeAsOneBlock)
{
    const QByteArray content = named("Heading", 41);
    b.splitRecord(40, ClassStyle, content.left(20), content.mid(20));
    b.record(41, ClassStyle, named("Base"));
    // Padding records after the name: a whole page, and three pieces.
    b.wholePageRecord(42, ClassStyle, named("Whole") + rec(0x999, zeros(2600)));
    const QByteArray long3 = named("Pieces") + rec(0x999, zeros(30));
    b.multiPieceRecord(43, ClassStyle, {long3.left(10), long3.mid(10, 20), long3.mid(30)});
    open();
    const QStringList before = QDir(BlockAccess::privateTempFolder()).entryList(QDir::Files);
    EXPECT_EQ(resolve(40).toStdString(), "Heading");
    EXPECT_EQ(createdNames(), (QStringList{"Base", "Heading"}));
    scripts.clear();
    EXPECT_EQ(resolve(42).toStdString(), "Whole");
    EXPECT_EQ(resolve(43).toStdString(), "Pieces");
    EXPECT_EQ(createdNames(), (QStringList{"Whole", "Pieces"}));
    EXPECT_TRUE(onDocument());
    EXPECT_EQ(QDir(BlockAccess::privateTempFolder()).entryList(QDir::Files), before); // no temp file left behind
}

TEST_P(StyleReader, AStopRequestEndsTheChainBeforeTheNextStyle)
{
    b.record(20, ClassStyle, named("Child", 21));
    b.record(21, ClassStyle, named("Parent"));
    open();
    onScript = [] { bProsStop = true; };
    EXPECT_EQ(resolve(20).toStdString(), "");
    EXPECT_EQ(createdNames(), QStringList{"Parent"});
    EXPECT_TRUE(onDocument());
}

// --- runs -------------------------------------------------------------------

class RunReader : public StyleReader {
protected:
    QByteArray paragraphRun(quint32 styleId, quint16 paragraphs, const QByteArray &attributes = QByteArray(),
                            quint16 attributeCount = 0) const
    {
        QByteArray body = u32(0) + u32(styleId) + u16(attributeCount) + attributes + u16(paragraphs)
            + zeros(4 * paragraphs);
        return u32(quint32(body.size())) + body;
    }
    QByteArray characterRun(quint32 chars, quint32 styleId) const
    {
        const QByteArray body = u32(chars) + u32(styleId) + u16(0);
        return u32(quint32(body.size())) + body;
    }
    // A run list with its tag, runs and continuation id, in a payload that
    // ends right after the id.
    QByteArray runList(quint32 tag, const QList<QByteArray> &runs, quint32 continuation = 0) const
    {
        QByteArray out = u32(tag) + u32(0) + u16(quint16(runs.size()));
        for (const QByteArray &r : runs)
            out += r;
        return out + zeros(8) + u32(continuation);
    }
    // A continuation record: 4 bytes, u32 L', the list.
    QByteArray continuationRecord(const QByteArray &list) const { return zeros(4) + u32(quint32(list.size())) + list; }

    // Reads the list placed as the whole content of record `id`, as the
    // story reader calls the run readers: the device just after the tag.
    qint64 readList(quint32 id, quint32 offset)
    {
        if (!locate(id))
            return -1;
        bool otherSlot = false;
        IdChains::BlockContent content(reader(), blockinfo.slot, blockinfo.length, QStringLiteral("\\t"), nullptr,
                                       &otherSlot, true);
        const qint64 length = content.length();
        const quint32 tag = DeviceReader(reader().device).readU32();
        return tag == 0x203 ? qint64(reader().ReadCharacterFormating(offset, quint32(length)))
                            : qint64(reader().ReadParagraphFormatingInfo(offset, quint32(length)));
    }
};

TEST_P(RunReader, ParagraphRunsCarryTheirStyleAndParagraphCount)
{
    b.record(10, ClassStyle, named("Body"));
    // The run's own attribute: a size of 10 pt.
    const QByteArray attribute = u32(6915) + u16(16) + zeros(6) + u16(8) + f64(10.0);
    const QByteArray first = paragraphRun(10, 2, attribute, 1);
    const QByteArray second = paragraphRun(0, 1);
    b.record(50, ClassRuns, runList(0x204, {first, second}));
    open();
    const qint64 expected = 10 + (first.size()) + (second.size());
    EXPECT_EQ(readList(50, 0), expected);
    ASSERT_EQ(reader().paragraphRuns.size(), 2);
    EXPECT_EQ(reader().paragraphRuns.at(0).appliedParagraphStyle.toStdString(), "Body");
    EXPECT_EQ(reader().paragraphRuns.at(0).paragraphCount, 2);
    EXPECT_EQ(reader().paragraphRuns.at(0).pointSize, 10.0);
    EXPECT_TRUE(reader().paragraphRuns.at(1).appliedParagraphStyle.isEmpty());
    EXPECT_EQ(reader().paragraphRuns.at(1).paragraphCount, 1);
    EXPECT_EQ(scripts.size(), 1); // the style id 0 asks for no style
    EXPECT_EQ(readList(50, 40), expected + 40);
}

TEST_P(RunReader, CharacterRunsRunOnFromStartPosition)
{
    b.record(10, ClassStyle, named("Strong"));
    b.record(51, ClassRuns, runList(0x203, {characterRun(5, 10), characterRun(0, 0), characterRun(3, 0)}));
    b.record(52, ClassRuns, runList(0x204, {}).left(12)); // a payload of 12 bytes
    open();
    readList(51, 0);
    const auto &runs = reader().characterRuns;
    ASSERT_EQ(runs.size(), 3);
    const int starts[] = {0, 5, 5}, ends[] = {4, 5, 7}, lengths[] = {5, 0, 3};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(runs.at(i).runStart, starts[i]);
        EXPECT_EQ(runs.at(i).runEnd, ends[i]);
        EXPECT_EQ(runs.at(i).runLength, quint32(lengths[i]));
    }
    EXPECT_EQ(runs.at(0).appliedCharacterStyle.toStdString(), "Strong");
    EXPECT_TRUE(scripts.value(0).contains(QStringLiteral("characterStyles.add")));
    EXPECT_EQ(StartPosition, 8);
    EXPECT_FALSE(charStyle);
    EXPECT_EQ(readList(52, 7), 7);
    EXPECT_EQ(runs.size(), 3);
}

TEST_P(RunReader, ContinuationsOfTheSameKindAreFollowedOthersAreNot)
{
    b.record(60, ClassRuns, runList(0x203, {characterRun(2, 0)}, 61));
    // Split over two data pages, and continued by itself: a cycle.
    const QByteArray cycle = continuationRecord(runList(0x203, {characterRun(4, 0)}, 61));
    b.splitRecord(61, ClassRuns, cycle.left(14), cycle.mid(14));
    const QByteArray other = runList(0x203, {characterRun(1, 0)}, 63);
    b.record(62, ClassRuns, other);
    b.record(63, ClassRuns, continuationRecord(runList(0x204, {paragraphRun(0, 1)})));
    open();
    const QStringList before = QDir(BlockAccess::privateTempFolder()).entryList(QDir::Files);
    const qint64 length = runList(0x203, {characterRun(2, 0)}, 61).size();
    EXPECT_EQ(readList(60, 0), length + 1);
    ASSERT_EQ(reader().characterRuns.size(), 2); // 61 is read once
    EXPECT_EQ(reader().characterRuns.at(1).runStart, 2);
    EXPECT_EQ(StartPosition, 6);
    EXPECT_EQ(QDir(BlockAccess::privateTempFolder()).entryList(QDir::Files), before);
    EXPECT_TRUE(onDocument());

    reader().characterRuns.clear();
    StartPosition = 0;
    const qint64 reached = readList(62, 0);
    EXPECT_EQ(reached, 10 + characterRun(1, 0).size()); // the offset reached, not L + 1
    EXPECT_EQ(reader().characterRuns.size(), 1);
    EXPECT_TRUE(reader().paragraphRuns.isEmpty());
}

// A story's formatting over hundreds of records, each list naming the next
// (a long chapter's character runs): every run is read, one link after the
// other, and each run starts where the one before ended.
TEST_P(RunReader, AListContinuedOverHundredsOfRecordsIsReadToItsEnd)
{
    constexpr quint32 links = 200;
    b.record(1000, ClassRuns, runList(0x203, {characterRun(3, 0)}, 1001));
    for (quint32 i = 1; i <= links; ++i)
        b.record(1000 + i, ClassRuns,
                 continuationRecord(runList(0x203, {characterRun(2, 0)}, i < links ? 1001 + i : 0)));
    open();
    readList(1000, 0);
    const auto &runs = reader().characterRuns;
    ASSERT_EQ(runs.size(), int(links) + 1);
    EXPECT_EQ(runs.last().runStart, qint32(3 + 2 * (links - 1)));
    EXPECT_EQ(StartPosition, qint32(3 + 2 * links));
    EXPECT_TRUE(reader().repairNotes.isEmpty());
    EXPECT_TRUE(onDocument());
}

// The record a paragraph list goes on in lies on a page that is gone (its
// block-info entry names a page the document lacks, as a zeroed page leaves
// it): the runs read before it are kept, and one note names the record
// however often the list is read (every list is read twice). Whole, nothing
// is said.
TEST_P(RunReader, AContinuationOnAPageThatIsGoneIsNamedOnce)
{
    for (const bool gone : {false, true}) {
        SCOPED_TRACE(gone ? "its page gone" : "whole");
        b = DocumentBuilder(GetParam());
        b.record(64, ClassRuns, runList(0x204, {paragraphRun(0, 1)}, 65));
        b.record(65, ClassRuns, continuationRecord(runList(0x204, {paragraphRun(0, 2)})));
        damage = [&](QByteArray &doc) {
            if (gone)
                DocumentBuilder::putU32(doc, b.layout().pieces.value(65).first().infoEntry + 12, 0xFFFF);
        };
        open();
        readList(64, 0);
        readList(64, 0);
        EXPECT_EQ(reader().paragraphRuns.size(), gone ? 2 : 4);
        const QStringList want{QStringLiteral(
            "Part of the paragraph formatting of a story could not be read: record 65, where it goes on, is missing "
            "or damaged, and the text it formats may keep the default style.")};
        EXPECT_EQ(reader().repairNotes.texts().join(QLatin1Char('\n')).toStdString(),
                  (gone ? want : QStringList()).join(QLatin1Char('\n')).toStdString());
    }
    damage = nullptr;
}

// A damaged attribute count claims thousands of entries where the run holds
// one: the list ends with its run, and the entry that follows the run (here
// a size of 30 pt) is never taken for the run's own.
TEST_P(RunReader, AnAttributeCountPastItsRunReadsNothingAfterTheRun)
{
    const auto size = [this](double pt) { return u32(6915) + u16(16) + zeros(6) + u16(8) + f64(pt); };
    const QByteArray body = u32(4) + u32(0) + u16(0x7FFF) + size(10.0);
    const QByteArray run = u32(quint32(body.size())) + body;
    b.record(53, ClassRuns, u32(0x203) + u32(0) + u16(1) + run + size(30.0) + zeros(8) + u32(0));
    open();
    readList(53, 0);
    ASSERT_EQ(reader().characterRuns.size(), 1);
    EXPECT_EQ(reader().characterRuns.at(0).pointSize, 10.0);
    EXPECT_EQ(reader().characterRuns.at(0).runLength, 4u);
}

TEST_P(RunReader, AContinuationReadFromAJoinedBlockLeavesTheCallerWhereItWas)
{
    // The list itself lies in a split block, joined in memory; its
    // continuation and the style are read from the document meanwhile.
    b.record(10, ClassStyle, named("Body"));
    const QByteArray list = runList(0x204, {paragraphRun(10, 1), paragraphRun(0, 1)}, 71);
    b.splitRecord(70, ClassRuns, list.left(24), list.mid(24));
    b.record(71, ClassRuns, continuationRecord(runList(0x204, {paragraphRun(10, 3)})));
    open();
    ASSERT_TRUE(locate(70));
    IdChains::BlockContent content(reader(), blockinfo.slot, blockinfo.length, QStringLiteral("\\t"), nullptr, nullptr, true);
    ASSERT_TRUE(content.tempMode());
    QIODevice *joined = reader().device;
    DeviceReader(joined).readU32();
    EXPECT_EQ(reader().ReadParagraphFormatingInfo(0, quint32(content.length())), qint32(list.size() + 1));
    EXPECT_EQ(reader().device, joined);
    EXPECT_TRUE(btempFileOpen);
    EXPECT_GT(joined->pos(), 0);
    ASSERT_EQ(reader().paragraphRuns.size(), 3);
    EXPECT_EQ(reader().paragraphRuns.at(2).paragraphCount, 3);
    EXPECT_EQ(reader().paragraphRuns.at(2).appliedParagraphStyle.toStdString(), "Body");
}

TEST_P(RunReader, TheStoryRunListsOfADocumentCreateTheirStyles)
{
    b.record(10, ClassStyle, named("Body", 11));
    b.record(11, ClassStyle, named("NormalParagraphStyle", 12));
    b.record(12, ClassStyle, named("[No paragraph style]"));
    b.record(13, ClassStyle, named("Strong", 14));
    b.record(14, ClassStyle, named("[No character style]"));
    const QByteArray paragraphs = runList(0x204, {paragraphRun(10, 1)});
    const QByteArray characters = runList(0x203, {characterRun(3, 13), characterRun(2, 14)});
    b.record(80, ClassRuns, rec(0x262, paragraphs));
    b.record(81, 0xCA17, rec(0x262, characters));
    b.record(82, 0xCA13, rec(0x262, u32(0x202) + zeros(20)));
    open();
    reader().ReadStoryRunLists();
    EXPECT_EQ(createdNames(), (QStringList{"[Basic Paragraph]", "Body", "Strong"}));
    EXPECT_TRUE(scripts.value(1).contains(QStringLiteral("itemByName(\"[Basic Paragraph]\")")));
    EXPECT_TRUE(scripts.value(2).contains(QStringLiteral("characterStyles.add")));
    EXPECT_FALSE(scripts.value(2).contains(QStringLiteral("basedOn")));
    EXPECT_TRUE(onDocument());
}

TEST_P(StyleReader, StyleNamesForTheTableOfContentsAndFootnotes)
{
    b.record(10, ClassStyle, named("Body", 11) + rec(0x23F, u16(0)));
    b.record(11, ClassStyle, named("NormalParagraphStyle"));
    b.record(12, ClassStyle, nameRecord(0, 6, utf16(QStringLiteral("\u00c9t")) + latin("Beta")));
    b.record(13, ClassStyle, rec(0x3E05, zeros(5) + u16(5) + latin("Notes")));
    // The name claims 200 characters, its run 200 bytes: both are cut where
    // the record ends.
    b.record(14, ClassStyle, rec(0x230, u32(0) + u32(0) + zeros(19) + u16(200) + runHeader(0x40, 200) + "Cut"));
    const QByteArray split = named("Footnote Marker") + rec(0x999, zeros(12));
    b.splitRecord(15, ClassStyle, split.left(22), split.mid(22));
    open();
    const struct {
        quint32 id;
        const char *name;
    } cases[] = {
        {10, "Body"}, {11, "[Basic Paragraph]"}, {12, "\u00c9tBeta"}, {13, "Notes"},
        {14, "Cut"},  {15, "Footnote Marker"},    {99, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(reader().ReadTOCStyleInfo(int(c.id)).toStdString(), c.name);
        EXPECT_TRUE(onDocument());
    }
    EXPECT_TRUE(scripts.isEmpty()); // names only: no style is created
    EXPECT_TRUE(ParaFormating.basedOnParagraphStyle.isEmpty());
}

TEST_P(StyleReader, AStyleNameOfVersion9SkipsTwentyOneBytes)
{
    b.version(9, 0);
    b.record(10, ClassStyle, nameRecord(0, 4, latin("Body"), true));
    open();
    bFileVersionIsCS7_0 = true;
    EXPECT_EQ(reader().ReadTOCStyleInfo(10).toStdString(), "Body");
    bFileVersionIsCS7_0 = false; // read as 8.0, the count lands on the padding
    EXPECT_NE(reader().ReadTOCStyleInfo(10).toStdString(), "Body");
}

VK_BOTH_BYTE_ORDERS(StyleReader);
VK_BOTH_BYTE_ORDERS(RunReader);

} // namespace
