// Hyperlinks and cross-references: the record chain read from built documents
// in both byte orders, the table of text sources with its chained ranges,
// and the scripts for frames and text, document text always escaped.
#include "links/HyperlinkChain.h"
#include "links/HyperlinkScripts.h"
#include "links/LinkDestinationKeys.h"
#include "links/LinkedDocuments.h"
#include "links/PageDestinations.h"
#include "reader/IdChainTestFixture.h"
#include "stories/NoteScripts.h"
#include "stories/StoryScripts.h"
#include "standins/StandInTestSupport.h"
#include "support/HyperlinkSummary.h"

#include <QJsonArray>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

namespace {

constexpr quint32 ClassPageDestination = 0x13505;
constexpr quint32 ClassUrlDestination = 0x13506;
constexpr quint32 ClassOther = 0x1353C;

const quint32 kThin = 1952999790, kNone = 1852796517, kDashed = 1684108136;
const quint32 kFitWindow = 1212437367, kFitHeight = 1212437352;

class HyperlinkChainTest : public IdReaderFixture {
protected:
    void SetUp() override
    {
        IdReaderFixture::SetUp();
        FixedCunt = 0;
    }
    QByteArray counted(const QByteArray &s) const { return u16(quint16(s.size())) + zeros(2) + s; }
    QByteArray ref13504(quint32 id) const { return rec(0x13504, zeros(2) + u32(id)); }
    QByteArray ref13505(quint32 id) const { return rec(0x13505, zeros(2) + u32(id)); }
    QByteArray crossRefSource(quint32 formatId) const
    {
        // the two items: a 0x201 item, and a 0x202 item carrying 2 + 2 bytes
        return rec(0x135A0, zeros(4) + u16(0x201) + zeros(3) + u16(0x202) + zeros(1) + u16(2) + zeros(4)
                                + u32(formatId));
    }
    QByteArray destinationText(const QByteArray &s) const { return rec(0x13566, zeros(3) + counted(s)); }
    QByteArray destinationName(const QByteArray &s) const { return rec(0x100B, zeros(3) + counted(s)); }
    QByteArray hidden(quint16 v) const { return rec(0x13509, u16(v)); }
    QByteArray appearance(quint16 visible, quint32 width, quint32 colourId, quint32 highlight, quint32 style) const
    {
        return rec(0x13553, u16(visible) + u32(width) + u32(colourId) + u32(highlight) + u32(style));
    }
    // The hyperlink's destination attribute: its kind, its name, the key of
    // its destination in the document's table of links, and the word before
    // the key, which names no record (documents hold 0, 1 or 65536 there).
    QByteArray destination(quint32 kind, const QByteArray &name = QByteArray(), quint32 key = 0,
                           quint32 word = 65536) const
    {
        return rec(0x13502, zeros(4) + u32(word) + u32(key) + u32(kind) + zeros(4)
                                + (name.isNull() ? u32(0) : u32(79105) + zeros(3) + counted(name)));
    }
    // The root record's table of links: the next key, the lists of sources,
    // hyperlinks, bookmarks and formats (empty here), then (key, record).
    QByteArray linkTable(const QList<QPair<quint32, quint32>> &pairs) const
    {
        QByteArray t = u32(1000) + zeros(2) + u32(0) + u32(0) + u32(0) + u32(0) + u32(quint32(pairs.size()));
        for (const auto &p : pairs)
            t += u32(p.first) + u32(p.second);
        return rec(0x13501, t);
    }
    // A page destination: the page record it names, then its view code.
    QByteArray pageView(quint32 pageRecord, quint32 code) const { return rec(0x13527, u32(pageRecord) + zeros(8) + u32(code)); }
    QByteArray viewSetting(quint32 code) const { return rec(0x13527, zeros(12) + u32(code)); }
    QByteArray linkedDocument(quint32 id) const { return rec(0x1359F, zeros(8) + u32(id)); }
    QByteArray rgb(double r, double g, double bl) const
    {
        return rec(0x1F01, u32(5) + zeros(2) + f64(r) + f64(g) + f64(bl));
    }

    // A URL hyperlink: source 10 -> object 20 (+ destination 21), border
    // colour 30, view-setting record 40.
    void urlHyperlink(const QByteArray &sourceExtra = QByteArray())
    {
        b.record(10, ClassOther, rec(0x1352E, zeros(12)) + ref13504(20) + sourceExtra);
        b.record(20, ClassOther,
                 destinationText("http://example.org/a?b=\"c\"") + hidden(0) + appearance(1, 0, 30, 0, 1)
                     + destination(2002, "Shop"));
        b.record(21, ClassUrlDestination, viewSetting(1));
        b.record(30, ClassOther, rgb(0.5, 0, 1));
        b.record(40, ClassPageDestination, viewSetting(3) + rec(0x9999, zeros(8)));
    }

    hyperlink readFrame(quint32 id)
    {
        reader().ReadFrameHyperLink(int(id));
        return reader().frameHyperlinks.isEmpty() ? hyperlink() : reader().frameHyperlinks.last();
    }

    // A hyperlink to a page of this document: source 12 -> object 22 (+
    // destination 23), with the page's label as the destination text.
    void pageHyperlink(const QByteArray &label, const QByteArray &name = "Contents")
    {
        b.record(12, ClassOther, ref13504(22));
        b.record(22, ClassOther, destinationText(label) + destination(2001, name));
        b.record(23, ClassPageDestination, viewSetting(1));
    }
    // The root record's list of sections and each section's record: its
    // marker and prefix (stored texts), a word, the number of its first page.
    QByteArray storedText(const QString &text, char flag = 0) const
    {
        QByteArray runs;
        for (const QChar c : text)
            runs += c.unicode() > 0xFF ? u16(0x8001) + u16(c.unicode()) : u16(0x4001) + QByteArray(1, char(c.unicode()));
        return QByteArray(1, flag) + QByteArray("\x02\x00", 2) + u16(quint16(text.size())) + runs;
    }
    void sections(const QList<quint32> &ids, const QList<QByteArray> &records)
    {
        b.record(1, 0xE01, rec(0x4C01, u32(quint32(ids.size())) + this->ids(ids)));
        for (int i = 0; i < records.size(); ++i)
            b.record(ids.at(i), 0x4C01, records.at(i));
    }
    QByteArray section(quint32 start, const QString &marker = QString(), const QString &prefix = QString()) const
    {
        return rec(0x4C02, storedText(marker) + storedText(prefix) + u32(0) + u32(start) + u32(0x4C15) + u32(1)
                               + zeros(6) + storedText(QStringLiteral("Letter V"), 2));
    }

    // One entry of a story's table of text sources.
    QByteArray sourceEntry(quint32 from, quint32 to, quint32 start, quint32 length, quint32 source) const
    {
        return u32(51742) + zeros(6) + u32(51940) + zeros(10) + u32(from) + zeros(4) + u32(to) + zeros(16)
            + u32(start) + u32(length) + u32(source) + zeros(4);
    }
    // One part of a table that runs on over several records: its first word
    // names the record of the next part (0: none).
    QByteArray sourceTablePart(quint32 next, const QList<QByteArray> &entries) const
    {
        QByteArray table = u32(next) + zeros(12) + u32(0) + u32(quint32(entries.size()));
        for (const QByteArray &e : entries)
            table += e;
        return table;
    }
    QByteArray sourceTable(const QList<QByteArray> &entries) const
    {
        QByteArray table = zeros(16) + u32(1) + u32(2) + u32(quint32(entries.size()));
        for (const QByteArray &e : entries)
            table += e;
        return table;
    }
    // Reads a story's table of text sources as the dispatcher hands it over:
    // from a joined copy, so that every record it follows is read from the
    // document.
    void readSources(const QByteArray &table)
    {
        ReadRecords &r = reader();
        QByteArray payload = table;
        QBuffer buffer(&payload);
        buffer.open(QIODevice::ReadOnly);
        QIODevice *document = r.device;
        r.device = &buffer;
        btempFileOpen = true;
        // The story of the frame being read was written: its links go on
        // its text.
        r.writtenStory.setFrame(r.FrameBeingWritten());
        r.ReadHyperLinkCrossRefInfo(quint32(payload.size()));
        EXPECT_EQ(r.device, &buffer);
        r.device = document;
        btempFileOpen = false;
    }
};

} // namespace

TEST_P(HyperlinkChainTest, FrameHyperlinkReadsTheFourRecords)
{
    urlHyperlink();
    ReadRecords &r = open();
    r.GetMasterPageId();
    ASSERT_EQ(r.hyperlinkRecordIds, QList<int>{40});
    NextId = 999; // what another reader left does not count

    const hyperlink h = readFrame(10);
    EXPECT_EQ(h.destination, QStringLiteral("http://example.org/a?b=\"c\""));
    EXPECT_EQ(h.urlHidden, QStringLiteral("false"));
    EXPECT_TRUE(h.urlDestination);
    EXPECT_EQ(h.name, QStringLiteral("Shop"));
    EXPECT_TRUE(h.visible);
    EXPECT_EQ(h.width, 0u);        // width code 0 sets nothing
    EXPECT_EQ(h.highlight, kNone); // highlight code 0 is 'none'
    EXPECT_EQ(h.borderStyle, kDashed);
    EXPECT_EQ(h.borderColor1, QStringLiteral("127.5"));
    EXPECT_EQ(h.borderColor2, QStringLiteral("0"));
    EXPECT_EQ(h.borderColor3, QStringLiteral("255"));
    EXPECT_EQ(h.viewSetting, kFitHeight); // the view-setting record's wins over the destination's
    EXPECT_EQ(FixedCunt, 1);
    EXPECT_EQ(NextId, 40u);
    EXPECT_TRUE(onDocument());

    // The id list is used up: the next hyperlink keeps its destination's view.
    const hyperlink second = readFrame(10);
    EXPECT_EQ(second.viewSetting, kFitWindow);
    EXPECT_EQ(r.frameHyperlinks.size(), 2);
}

// A zero inside a hyperlink's name no longer cuts it short: two names that
// differ only after the zero stay apart, a name that repeats another once its
// control characters are left out is made unique, each change is noted, and
// the stand-in refuses none of the three hyperlinks.
TEST_P(HyperlinkChainTest, NamesWithAZeroStayApartAndNoneIsRefused)
{
    const QList<QByteArray> stored = {QByteArray("Harbour\0North", 13), QByteArray("Harbour\0South", 13),
                                      QByteArray("HarbourNorth\0", 13)};
    for (quint32 i = 0; i < quint32(stored.size()); ++i) {
        b.record(10 + i, ClassOther, rec(0x1352E, zeros(12)) + ref13504(20 + 2 * i));
        b.record(20 + 2 * i, ClassOther,
                 destinationText("http://example.org/") + hidden(0) + destination(2002, stored.at(int(i))));
        b.record(21 + 2 * i, ClassUrlDestination, viewSetting(1));
    }
    ReadRecords &r = open();
    QList<hyperlink> links;
    QStringList names;
    for (quint32 i = 0; i < quint32(stored.size()); ++i) {
        links << readFrame(10 + i);
        names << links.last().name;
    }
    EXPECT_EQ(names, (QStringList{"HarbourNorth", "HarbourSouth", "HarbourNorth 2"}));
    EXPECT_EQ(r.repairNotes.texts().filter(QStringLiteral("Hyperlink (record ")).size(), 3) << r.repairNotes.texts().join('\n').toStdString();

    TempRoot root;
    QDir().mkpath(root(QStringLiteral("/Applications/Inddtmp")));
    StandIn::resetAll();
    QString frames = QStringLiteral("#target indesign\nvar myDocument = app.documents.add();\n");
    for (int i = 0; i < links.size(); ++i)
        frames += QStringLiteral("var f = myDocument.spreads.item(0).textFrames.add();\nf.name = \"F%1\";\n"
                                 "f.geometricBounds = [%2,1,%3,10];\n")
                      .arg(i)
                      .arg(1 + 20 * i)
                      .arg(10 + 20 * i);
    ASSERT_TRUE(StandInTest::runScript(frames).ok) << StandInTest::lastEntry().error.toStdString();
    for (int i = 0; i < links.size(); ++i) {
        const HyperlinkScripts::Frame frame{false, 0, 0, QStringLiteral("F%1").arg(i)};
        EXPECT_TRUE(StandInTest::runScript(HyperlinkScripts::frameHyperlink(links.at(i), frame)).ok)
            << StandInTest::lastEntry().error.toStdString();
    }
    QStringList made;
    for (const QJsonValue &link : hyperlinkList(StandInTest::activeDocument()))
        made << link.toObject().value(QLatin1String("name")).toString();
    EXPECT_EQ(made, names);
    StandIn::resetAll();
}

TEST_P(HyperlinkChainTest, BothReferenceTagsAndTheViewCodeOutsideTheTable)
{
    // 13504 names 20, a later 13505 names 50: the frame reader takes the
    // last non-zero one, the text reader knows only 13504.
    b.record(10, ClassOther, ref13504(20) + ref13505(50) + ref13505(0));
    b.record(20, ClassOther, destinationText("http://twenty.example"));
    b.record(50, ClassOther, destinationText("http://fifty.example"));
    b.record(51, ClassUrlDestination, viewSetting(7)); // code 7 is no view setting
    open();
    EXPECT_EQ(readFrame(10).destination, QStringLiteral("http://fifty.example"));
    EXPECT_EQ(readFrame(10).viewSetting, 0u);

    NextId = 0;
    hyperlink t;
    HyperlinkChain::read(reader(), 10, t, HyperlinkChain::Reader::Text);
    EXPECT_EQ(t.destination, QStringLiteral("http://twenty.example"));
}

TEST_P(HyperlinkChainTest, CrossReferenceLinkedDocumentAndDamagedRecords)
{
    const QByteArray path = "Disk:Users:ann:Book/Two.indd";
    b.record(10, ClassOther, crossRefSource(11) + ref13504(20));
    b.record(11, ClassOther, rec(0x13593, zeros(3) + counted("Page Number")));
    b.record(20, ClassOther,
             destinationText("seen") + destination(2003, "Anchor12", 0) + linkedDocument(60)
                 + destinationName("Anchor12"));
    b.record(60, ClassOther, rec(0x8C9B, zeros(8) + u32(61)));
    b.record(61, ClassOther, rec(0x8C92, zeros(1) + u32(quint32(path.size() + 5)) + zeros(5) + path));
    // A name whose count reaches past its record, a colour outside 0..1.
    b.record(70, ClassOther, ref13504(71));
    b.record(71, ClassOther, rec(0x100B, zeros(3) + u16(4000) + zeros(2) + "short") + appearance(1, 3, 72, 9, 0));
    b.record(72, ClassOther, rgb(2, 0, 0));
    open();

    const hyperlink x = readFrame(10);
    EXPECT_TRUE(x.sourceRecordSeen);
    EXPECT_TRUE(x.crossReference); // destination id 0
    EXPECT_TRUE(x.textDestination);
    EXPECT_EQ(x.crossReferenceFormat, QStringLiteral("Page Number"));
    EXPECT_EQ(x.sourceText, QStringLiteral("seen"));
    EXPECT_TRUE(x.destination.isEmpty());
    EXPECT_EQ(x.destinationName, QStringLiteral("Anchor12")); // read after the linked records
    EXPECT_EQ(x.destinationDocumentPath, QStringLiteral("Disk:Users:ann:Book/Two.indd")); // a Mac path, as stored
    EXPECT_EQ(NextId, 62u); // the content id + 1: the destination record after it

    const hyperlink d = readFrame(70);
    EXPECT_EQ(d.destinationName, QStringLiteral("short"));
    EXPECT_EQ(d.width, 1952999787u); // 'thik'
    EXPECT_EQ(d.highlight, 0u);      // code 9 is in no table
    EXPECT_TRUE(d.borderColor1.isEmpty());

    // A source record that is not there does not run the object step on an
    // id an earlier hyperlink left.
    const hyperlink missing = readFrame(500);
    EXPECT_TRUE(missing.destination.isEmpty());
    EXPECT_TRUE(missing.destinationName.isEmpty());
}

TEST_P(HyperlinkChainTest, ASecondRunTakesTheViewSettingsFromTheFirstIdAgain)
{
    urlHyperlink();
    for (int run = 0; run < 2; ++run) {
        ReadRecords &r = open();
        r.GetMasterPageId();
        EXPECT_EQ(readFrame(10).viewSetting, kFitHeight) << "run " << run;
    }
}

TEST_P(HyperlinkChainTest, TextSourcesGoToTheStoryFrameWithComposedRanges)
{
    urlHyperlink();
    b.record(11, ClassOther, ref13504(20));
    ReadRecords &r = open();
    r.GetMasterPageId();
    // A frame hyperlink still waiting for its frame is left alone.
    r.frameHyperlinks.append(hyperlink());

    const QByteArray table = sourceTable({u32(7),                             // a slot of another kind: 4 bytes
                                          u32(51742) + zeros(6) + u32(12345), // no range marker: 14 bytes, nothing
                                          sourceEntry(0, 1, 10, 3, 10), sourceEntry(1, 2, 5, 4, 11),
                                          sourceEntry(0, 3, 0, 0, 0)});
    TextFrameName = QStringLiteral("Spread0TxtFrame1");
    Sp = 0;
    const auto readTable = [&] { readSources(table); };
    readTable();

    ASSERT_EQ(scripts.size(), 2);
    EXPECT_TRUE(scripts[0].contains("characters.itemByRange(10,12);\n")) << scripts[0].toStdString();
    EXPECT_TRUE(scripts[1].contains("characters.itemByRange(5,8);\n")) << scripts[1].toStdString();
    EXPECT_TRUE(scripts[0].contains(
        "var myTextFrame=myDocument.spreads.item(0).textFrames.item(\"Spread0TxtFrame1\");\n"));
    EXPECT_TRUE(scripts[0].contains("add(\"http://example.org/a?b=\\\"c\\\"\",{hidden:false});\n"));
    EXPECT_EQ(r.frameHyperlinks.size(), 1);
    EXPECT_EQ(r.hyperlinkRecordIds, QList<int>{40});
    EXPECT_TRUE(r.textHyperlinks.isEmpty());

    // The story written last holds a table of four body rows at 2 (its
    // character and three continuations, stored): the ranges move onto the
    // rebuilt text, which keeps the table's one character.
    r.writtenStory = StoryText::Written(QStringLiteral("ab") + QChar(0x16) + QString(3, QChar(0x17)) + QString(20, 'x'));
    scripts.clear();
    readTable();
    ASSERT_EQ(scripts.size(), 2);
    EXPECT_TRUE(scripts[0].contains("characters.itemByRange(7,9);\n")) << scripts[0].toStdString();
    EXPECT_TRUE(scripts[1].contains("characters.itemByRange(3,5);\n")) << scripts[1].toStdString();
}

// The sections the document's root record lists, and the number each gives
// its first page: after the section's marker and prefix (texts of 8-bit and
// UTF-16 runs) and a word. What is not such a record gives 0; a root that
// lists none gives none.
TEST_P(HyperlinkChainTest, SectionsAreReadFromTheRootRecord)
{
    struct Case {
        const char *what;
        std::function<void()> records;
        QList<quint32> starts;
    };
    const QList<Case> cases = {
        {"one section, a book chapter's", [&] { sections({0x60}, {section(112)}); }, {112}},
        {"front matter and body, marked and prefixed",
         [&] { sections({0x60, 0x61}, {section(1, QStringLiteral("Front")), section(1, QString(), QStringLiteral("Ch\u00e4p\u7e26"))}); },
         {1, 1}},
        {"a section listed twice is read once", [&] { sections({0x60, 0x60}, {section(3)}); }, {3}},
        {"a count past the list", [&] { b.record(1, 0xE01, rec(0x4C01, u32(1000) + u32(0x60))); b.record(0x60, 0x4C01, section(9)); }, {9}},
        {"a marker whose runs outrun its count",
         [&] { sections({0x60}, {rec(0x4C02, QByteArray(1, 0) + QByteArray("\x02\x00", 2) + u16(1) + u16(0x4002) + "ab" + storedText(QString()) + u32(0) + u32(5))}); },
         {0}},
        {"a text that is no stored text", [&] { sections({0x60}, {rec(0x4C02, QByteArray("\x00\x07\x00", 3) + zeros(20))}); }, {0}},
        {"a start of 0", [&] { sections({0x60}, {section(0)}); }, {0}},
        {"a section record that is not there", [&] { b.record(1, 0xE01, rec(0x4C01, u32(1) + u32(0x66))); }, {0}},
        {"no list of sections", [&] { b.record(1, 0xE01, rec(0x501, u32(0))); }, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        b = DocumentBuilder(GetParam());
        c.records();
        ReadRecords &r = open();
        EXPECT_EQ(PageDestinations::sectionStarts(r), c.starts);
    }
}

// A text hyperlink to a page of this document: its script addresses the page
// by its place, and is written once every page exists (the layout driver
// asks for it after the last spread), not while the story is written. A
// label whose place cannot be told is named, and nothing is kept for it.
TEST_P(HyperlinkChainTest, APageHyperlinkGoesToItsPlaceOnceEveryPageExists)
{
    struct Case {
        const char *what;
        QList<quint32> starts; // the document's sections
        const char *label;
        const char *line;      // the page line of the script, or "" for none
        const char *note;
    };
    const QList<Case> cases = {
        {"front matter", {1}, "Page: v", "myDocument.pages.item(4)", ""},
        {"a roman page of a document of sections", {1, 1}, "Page: v", "",
         "to page \"v\" in frame Spread0TxtFrame1 was not made: the rebuilt document numbers its pages from 1 in "
         "one run"},
        {"a chapter that begins at 112", {112}, "Page: 115", "myDocument.pages.item(3)", ""},
        {"no section read", {}, "Page: 7", "myDocument.pages.item(6)", ""},
        {"a number after the front matter", {1, 1}, "Page: 7", "",
         "The hyperlink \"Contents\" to page \"7\" in frame Spread0TxtFrame1 was not made: the rebuilt document numbers "
         "its pages from 1 in one run, and which of them the document's page \"7\" is cannot be told from how the "
         "document numbers its sections."},
        {"a page before the chapter's first", {112}, "Page: 12", "", "to page \"12\" in frame Spread0TxtFrame1 was not made"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        b = DocumentBuilder(GetParam());
        pageHyperlink(c.label);
        QList<QByteArray> records;
        QList<quint32> ids;
        for (int i = 0; i < c.starts.size(); ++i) {
            ids << 0x60 + quint32(i);
            records << section(c.starts.at(i));
        }
        if (!ids.isEmpty())
            sections(ids, records);
        ReadRecords &r = open();
        r.GetMasterPageId();
        // As the layout driver reads them, before any page is made.
        r.sectionStarts = PageDestinations::sectionStarts(r);
        TextFrameName = QStringLiteral("Spread0TxtFrame1");
        Sp = 0;
        scripts.clear();
        readSources(sourceTable({sourceEntry(0, 1, 2, 5, 12)}));
        EXPECT_TRUE(scripts.isEmpty()) << scripts.join('\n').toStdString();
        r.WritePageHyperlinks();
        if (*c.line) {
            ASSERT_EQ(scripts.size(), 1);
            EXPECT_TRUE(scripts[0].contains(QStringLiteral("hyperlinkPageDestinations.add(%1);\n").arg(QLatin1String(c.line))))
                << scripts[0].toStdString();
            EXPECT_TRUE(scripts[0].contains(QStringLiteral("characters.itemByRange(2,6);\n")));
            EXPECT_TRUE(r.repairNotes.isEmpty()) << r.repairNotes.texts().join('\n').toStdString();
        } else {
            EXPECT_TRUE(scripts.isEmpty());
            ASSERT_EQ(r.repairNotes.size(), 1);
            EXPECT_TRUE(r.repairNotes.texts()[0].contains(QLatin1String(c.note))) << r.repairNotes.texts()[0].toStdString();
        }
        // Written once.
        scripts.clear();
        r.WritePageHyperlinks();
        EXPECT_TRUE(scripts.isEmpty());
    }
}

// A frame's hyperlink to a page waits for every page too.
TEST_P(HyperlinkChainTest, AFramesPageHyperlinkWaitsForEveryPage)
{
    b.record(10, ClassOther, ref13504(22));
    pageHyperlink("Page: iii");
    ReadRecords &r = open();
    r.GetMasterPageId();
    TextFrameName = QStringLiteral("Spread0TxtFrame4");
    readFrame(10);
    r.CreateFrameHyperlink();
    EXPECT_TRUE(scripts.isEmpty());
    r.WritePageHyperlinks();
    ASSERT_EQ(scripts.size(), 1);
    EXPECT_TRUE(scripts[0].contains("hyperlinkPageItemSources.add(myTextFrame);\n")) << scripts[0].toStdString();
    EXPECT_TRUE(scripts[0].contains("hyperlinkPageDestinations.add(myDocument.pages.item(2));\n"));
}

// Hyperlinks that are not made are named: those of a story that got no
// frame, one whose place in the text the table of sources does not give
// (its parent is not in it), one whose characters are not in the rebuilt
// text (here inside a table's continuation), one whose range is empty, and
// one whose records say nowhere it goes.
TEST_P(HyperlinkChainTest, HyperlinksThatAreNotMadeAreNamed)
{
    urlHyperlink();
    b.record(13, ClassOther, ref13504(24));
    b.record(24, ClassOther, destination(1999, "Lost"));
    ReadRecords &r = open();
    r.GetMasterPageId();

    // No frame: the story is not written. Its links are named once the
    // layout is done, as the story may yet be read into a frame that stands.
    TextFrameName.clear();
    readSources(sourceTable({sourceEntry(0, 1, 10, 3, 10), sourceEntry(0, 2, 20, 3, 13)}));
    EXPECT_TRUE(scripts.isEmpty());
    EXPECT_TRUE(r.repairNotes.texts().isEmpty());
    r.NoteLinksOfUnframedStories();
    EXPECT_EQ(r.repairNotes.texts(),
              QStringList{QStringLiteral("A story that no rebuilt frame holds had 2 text hyperlinks, which were not made: "
                                         "the hyperlink \"Shop\" to http://example.org/a?b=\"c\"; the hyperlink \"Lost\".")});

    // The story written last holds a table of four body rows at 2.
    r.repairNotes.clear();
    TextFrameName = QStringLiteral("Spread0TxtFrame1");
    r.writtenStory = StoryText::Written(QStringLiteral("ab") + QChar(0x16) + QString(3, QChar(0x17)) + QStringLiteral("Harbour view"));
    readSources(sourceTable({sourceEntry(0, 1, 3, 3, 10), sourceEntry(0, 2, 8, 0, 10), sourceEntry(0, 3, 6, 7, 13),
                             sourceEntry(0, 4, 6, 7, 10), sourceEntry(9, 5, 1, 1, 10)}));
    EXPECT_EQ(r.repairNotes.texts(),
              (QStringList{QStringLiteral("The hyperlink \"Shop\" to http://example.org/a?b=\"c\" in frame Spread0TxtFrame1 "
                                          "was not made: where its text lies in the story cannot be told from the "
                                          "story's table of hyperlink sources."),
                           QStringLiteral("The hyperlink \"Shop\" to http://example.org/a?b=\"c\" in frame Spread0TxtFrame1 "
                                          "was not made: the characters it covers (3 to 5 of the story as stored) are "
                                          "not in the rebuilt text."),
                           QStringLiteral("The hyperlink \"Shop\" to http://example.org/a?b=\"c\" in frame Spread0TxtFrame1 "
                                          "was not made: the range of text it covers is empty."),
                           QStringLiteral("The hyperlink \"Lost\" on the text \"Harbour\" in frame Spread0TxtFrame1 was "
                                          "not made: where it goes could not be read.")}));
    ASSERT_EQ(scripts.size(), 1);
    EXPECT_TRUE(scripts[0].contains("characters.itemByRange(3,9);\n")) << scripts[0].toStdString();
}

// A frame that names a hyperlink whose records say nowhere it goes (here its
// source record is missing) gets no invented link, and the loss is named.
TEST_P(HyperlinkChainTest, AFramesHyperlinkThatGoesNowhereIsNamed)
{
    urlHyperlink();
    ReadRecords &r = open();
    r.GetMasterPageId();
    TextFrameName = QStringLiteral("Spread0TxtFrame4");
    readFrame(500);
    readFrame(10);
    r.CreateFrameHyperlink();
    ASSERT_EQ(scripts.size(), 1);
    EXPECT_TRUE(scripts[0].contains("hyperlinkURLDestinations.add(")) << scripts[0].toStdString();
    EXPECT_EQ(r.repairNotes.texts(),
              QStringList{QStringLiteral("A hyperlink of frame Spread0TxtFrame4 was not made: where it goes could not "
                                         "be read.")});
}

// A stored start or length past what any story can hold (2^31 characters
// and more) is no empty range: the note says the hyperlink's place in the
// story cannot be told; a length of 0 is the one empty range; a range past
// the rebuilt text is named as not in it.
TEST_P(HyperlinkChainTest, ARangePastAnyStoryIsNotCalledEmpty)
{
    urlHyperlink();
    ReadRecords &r = open();
    r.GetMasterPageId();
    TextFrameName = QStringLiteral("Spread0TxtFrame1");
    r.writtenStory = StoryText::Written(QStringLiteral("Harbour view"));
    struct Case {
        quint32 start, length;
        const char *why;
    };
    const Case cases[] = {
        {0x80000003u, 3, "where its text lies in the story cannot be told from the story's table of hyperlink sources."},
        {2, 0x80000000u, "where its text lies in the story cannot be told from the story's table of hyperlink sources."},
        {0xFFFFFFFFu, 0xFFFFFFFFu, "where its text lies in the story cannot be told from the story's table of hyperlink sources."},
        {2, 0, "the range of text it covers is empty."},
        // Past the main text, in texts of notes or cells that were not
        // written: InDesign would refuse a range the story does not have.
        {20, 4, "the characters it covers (20 to 23 of the story as stored) are not in the rebuilt text."},
    };
    for (const Case &c : cases) {
        r.repairNotes.clear();
        scripts.clear();
        readSources(sourceTable({sourceEntry(0, 1, c.start, c.length, 10)}));
        EXPECT_TRUE(scripts.isEmpty());
        EXPECT_EQ(r.repairNotes.texts(),
                  QStringList{QStringLiteral("The hyperlink \"Shop\" to http://example.org/a?b=\"c\" in frame "
                                             "Spread0TxtFrame1 was not made: ") + QLatin1String(c.why)})
            << c.start << " " << c.length;
    }
}

// A frame whose story brought no text back makes none of its text links: the
// text written last is another frame's, and a range of it would name
// characters this story does not have. Each link is named instead.
TEST_P(HyperlinkChainTest, TheLinksOfAStoryWhoseTextWasNotRebuiltAreNamed)
{
    urlHyperlink();
    ReadRecords &r = open();
    r.GetMasterPageId();
    TextFrameName = QStringLiteral("Spread0TxtFrame1");
    r.writtenStory = StoryText::Written(QStringLiteral("Harbour view"));
    r.writtenStory.setFrame(r.FrameBeingWritten());
    TextFrameName = QStringLiteral("Spread0TxtFrame2");
    hyperlink h = readFrame(10);
    r.frameHyperlinks.clear();
    h.textSourceStart = 2;
    h.textSourceLength = 4;
    r.textHyperlinks = {h};
    scripts.clear();
    r.CreateHyperlink();
    EXPECT_TRUE(scripts.isEmpty()) << scripts.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(r.repairNotes.texts(),
              QStringList{QStringLiteral("The hyperlink \"Shop\" to http://example.org/a?b=\"c\" in frame "
                                         "Spread0TxtFrame2 was not made: the text of its story was not rebuilt in "
                                         "that frame.")});
}

// A story's table of text sources runs on over a chain of records, 30
// sources to a record: every part is read, whichever part holds a node's
// parent; a chain that comes back to a part ends there, and a part that
// cannot be read is named. A story that no rebuilt frame holds names how
// many links it had and the first few, not every one.
TEST_P(HyperlinkChainTest, ATableOfSourcesOverSeveralRecordsIsReadWhole)
{
    constexpr quint32 ClassTablePart = 0x1610A;
    urlHyperlink();
    QList<QByteArray> first, second;
    for (quint32 k = 1; k <= 29; ++k)
        first << sourceEntry(0, k, 10 * k, 2, 10);
    // Its parent, node 40, sits in the second part, 35 characters after it.
    first << sourceEntry(40, 41, 35, 3, 10);
    second << sourceEntry(0, 40, 400, 2, 10) << sourceEntry(0, 50, 500, 2, 10);
    // The second part names the first again: the chain ends.
    b.record(0x70, ClassTablePart, rec(0x16127, sourceTablePart(0x71, second)));
    b.record(0x71, ClassTablePart, rec(0x16127, sourceTablePart(0x70, {sourceEntry(0, 60, 600, 2, 10)})));
    b.record(0x72, ClassOther, rec(0x16127, sourceTablePart(0, {sourceEntry(0, 61, 610, 2, 10)})));
    ReadRecords &r = open();
    r.GetMasterPageId();
    Sp = 0;

    // No frame: 33 links, the first five named once the layout is done.
    TextFrameName.clear();
    readSources(sourceTablePart(0x70, first));
    EXPECT_TRUE(scripts.isEmpty());
    r.NoteLinksOfUnframedStories();
    const QString shop = QStringLiteral("the hyperlink \"Shop\" to http://example.org/a?b=\"c\"");
    EXPECT_EQ(r.repairNotes.texts(),
              QStringList{QStringLiteral("A story that no rebuilt frame holds had 33 text hyperlinks, which were not "
                                         "made: %1; %1; %1; %1; %1 and 28 more.")
                              .arg(shop)});
    r.repairNotes.clear();

    TextFrameName = QStringLiteral("Spread0TxtFrame1");
    readSources(sourceTablePart(0x70, first));
    EXPECT_EQ(scripts.size(), 33);
    EXPECT_TRUE(r.repairNotes.isEmpty()) << r.repairNotes.texts().join('\n').toStdString();
    const QString all = scripts.join('\n');
    for (const char *range : {"itemByRange(10,11);", "itemByRange(290,291);", "itemByRange(435,437);",
                              "itemByRange(400,401);", "itemByRange(500,501);", "itemByRange(600,601);"})
        EXPECT_TRUE(all.contains(QLatin1String(range))) << range;

    // A part named that is no part of a table: the loss is named.
    scripts.clear();
    readSources(sourceTablePart(0x72, {sourceEntry(0, 1, 10, 2, 10)}));
    EXPECT_EQ(scripts.size(), 1);
    EXPECT_EQ(r.repairNotes.texts(),
              QStringList{QStringLiteral("A story's table of text hyperlinks goes on in record 114, which could not be "
                                         "read: the hyperlinks listed there were not made.")});

    // The same story read again with no frame (a frame of its thread that
    // was not rebuilt): its links were made, and are not named as lost.
    r.repairNotes.clear();
    scripts.clear();
    TextFrameName.clear();
    readSources(sourceTablePart(0x70, first));
    r.NoteLinksOfUnframedStories();
    EXPECT_TRUE(scripts.isEmpty());
    EXPECT_TRUE(r.repairNotes.isEmpty()) << r.repairNotes.texts().join('\n').toStdString();
}

// A book's contents as the document keeps its links to the chapters: each
// destination stored before its hyperlink (destination, linked document,
// its content, source, hyperlink), the hyperlink naming its destination by
// a key that the root record's table pairs with the destination's record.
// The record after a hyperlink is then the next one's destination: each
// link goes to its own chapter, found by its key. A key the table does not
// pair, or pairs with a record that is no destination (a page, a bookmark
// of the bookmark panel), leads nowhere, and the link to a page of another
// document is named, never made as a page of "/". Only a document without the table is read by where its records
// stand: the destination after the hyperlink, past a record of the kind
// that can stand between them, when it is a destination.
TEST_P(HyperlinkChainTest, ADestinationIsTheRecordTheDocumentsTableNamesByItsKey)
{
    constexpr quint32 ClassExternalDestination = 0x13507; // a destination of a kind the corpus does not show
    const auto chapterLink = [&](quint32 base, quint32 key, const QByteArray &chapter) {
        const QByteArray path = "/Books/" + chapter + ".indd";
        b.record(base, ClassExternalDestination, viewSetting(1) + linkedDocument(base + 1));
        b.record(base + 1, 0x8C42, rec(0x8C9B, zeros(8) + u32(base + 2)));
        b.record(base + 2, 0x1354C, rec(0x8C92, zeros(1) + u32(quint32(path.size()) + 5) + zeros(5) + path));
        b.record(base + 3, 0x13502, ref13504(base + 4));
        b.record(base + 4, 0x13501, destinationText(chapter + ".indd - Page: 6") + destination(2004, "To " + chapter, key));
    };
    struct Case {
        const char *what;
        quint32 source;
        const char *path;    // the document its destination is in ("" none)
        quint32 destination; // the destination record taken (0 none)
    };
    const auto check = [&](const QList<Case> &cases) {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.what);
            NextId = 0;
            hyperlink h;
            HyperlinkChain::read(reader(), c.source, h, HyperlinkChain::Reader::Text);
            EXPECT_EQ(h.destinationDocumentPath, QLatin1String(c.path));
            EXPECT_EQ(h.destinationRecord, c.destination);
            EXPECT_EQ(h.viewSetting, *c.path ? kFitWindow : 0u);
        }
    };

    chapterLink(0x100, 858, "chapter1");
    chapterLink(0x105, 859, "chapter2");
    chapterLink(0x10A, 860, "chapter3");
    chapterLink(0x10F, 861, "chapter4"); // its key is not in the table
    chapterLink(0x114, 862, "chapter5"); // its key names a page
    b.record(0x119, 0x50F, viewSetting(1) + linkedDocument(0x101));
    chapterLink(0x11A, 863, "chapter6"); // its key names a bookmark of the bookmark panel
    b.record(0x11F, 0x1354C, viewSetting(1) + linkedDocument(0x101));
    chapterLink(0x120, 864, "chapter7"); // its key names a bookmark's place in a story's text
    b.record(0x125, 0x1353C, viewSetting(1) + linkedDocument(0x101));
    b.record(0x126, ClassPageDestination, viewSetting(3)); // a page destination's view, in turn
    b.record(1, 0xE01,
             linkTable({{858, 0x100}, {859, 0x105}, {860, 0x10A}, {862, 0x119}, {863, 0x11F}, {864, 0x125}}));
    open();
    check({{"the first chapter", 0x103, "/Books/chapter1.indd", 0x100},
           {"the second, whose record after is the third's", 0x108, "/Books/chapter2.indd", 0x105},
           {"the last, with no record after it", 0x10D, "/Books/chapter3.indd", 0x10A},
           {"a key the table does not pair", 0x112, "", 0},
           {"a key paired with a page", 0x117, "", 0},
           {"a key paired with a bookmark", 0x11D, "", 0},
           {"a key paired with a bookmark in a story's text", 0x123, "", 0}});

    // The view settings of the page destinations, taken in turn, count for a
    // link whose keyed destination gave none of its own; one that did keeps
    // its own, and the one in turn is used up all the same.
    for (const auto &c : {std::make_pair(quint32(0x103), kFitWindow), std::make_pair(quint32(0x112), kFitHeight)}) {
        SCOPED_TRACE(c.first);
        reader().hyperlinkRecordIds = {0x126};
        FixedCunt = 0;
        NextId = 0;
        hyperlink h;
        HyperlinkChain::read(reader(), c.first, h, HyperlinkChain::Reader::Text);
        EXPECT_EQ(h.viewSetting, c.second);
        EXPECT_EQ(FixedCunt, 1);
    }
    reader().hyperlinkRecordIds.clear();
    FixedCunt = 0;

    // The writer makes the first, and names the one that leads nowhere.
    ReadRecords &r = reader();
    TextFrameName = QStringLiteral("Spread0TxtFrame2");
    readFrame(0x103);
    readFrame(0x112);
    r.CreateFrameHyperlink();
    ASSERT_EQ(scripts.size(), 1);
    EXPECT_TRUE(scripts[0].contains("hyperlinkExternalPageDestination.documentPath =File(\"/Books/chapter1.indd\");\n"))
        << scripts[0].toStdString();
    EXPECT_EQ(r.repairNotes.texts(),
              QStringList{QStringLiteral("The hyperlink \"To chapter4\" to page \"6\" of frame Spread0TxtFrame2 was not "
                                         "made: its destination (key 861) is not in the document's table of links, so "
                                         "the document its page is in is not known.")});

    // Without the table: the record after the hyperlink, past one that
    // stands between, when it is a destination.
    b = DocumentBuilder(GetParam());
    const QByteArray path = "/Books/chapter1.indd";
    b.record(0x200, 0x13502, ref13504(0x201));
    b.record(0x201, 0x13501, destinationText("chapter1.indd - Page: 6") + destination(2004, "To one", 858));
    b.record(0x202, 0xA47D, viewSetting(4));
    b.record(0x203, ClassExternalDestination, viewSetting(1) + linkedDocument(0x204));
    b.record(0x204, 0x8C42, rec(0x8C9B, zeros(8) + u32(0x205)));
    b.record(0x205, 0x1354C, rec(0x8C92, zeros(1) + u32(quint32(path.size()) + 5) + zeros(5) + path));
    b.record(0x210, 0x13502, ref13504(0x211));
    b.record(0x211, 0x13501, destinationText("chapter1.indd - Page: 6") + destination(2004, "To one too", 858));
    b.record(0x212, 0x8C42, viewSetting(1) + linkedDocument(0x204));
    b.record(1, 0xE01, rec(0x0501, u32(0)));
    open();
    check({{"no table: the destination after the one between", 0x200, "/Books/chapter1.indd", 0x203},
           {"no table: the record after is no destination", 0x210, "", 0}});
}

// A hyperlink to a page of this document goes to the page its destination
// record names, at the place that page's record has in the rebuilt
// document, whatever the label says (the document renews labels only now
// and then: "vii" may be two pages on). Where that page was not rebuilt, or
// the destination could not be read, the label places it and a note says
// so; where neither can, or the label's page lies past the last, the
// hyperlink is named and not made.
TEST_P(HyperlinkChainTest, APageHyperlinkGoesToThePageItsDestinationNames)
{
    struct Case {
        const char *what;
        quint32 pageRecord; // the page the destination names (0: a destination of no page)
        bool destinationStored;
        const char *label;
        const char *line; // the page the script goes to, or "" for none
        const char *note; // the note's start, or "" for none
        bool severalSections = false;
    };
    const QList<Case> cases = {
        {"a label older than its page", 0x50, true, "Page: vii", "myDocument.pages.item(8)", ""},
        {"a page of a later section", 0x50, true, "Page: 5", "myDocument.pages.item(8)", "", true},
        {"a page not rebuilt in a document of sections", 0x52, true, "Page: 5", "",
         "The hyperlink \"Contents\" to page \"5\" in frame Spread0TxtFrame1 was not made: the page its destination "
         "names (record 82) was not rebuilt", true},
        {"a label no page of the rebuilt document has", 0x51, true, "Page: B", "myDocument.pages.item(0)", ""},
        {"a page not rebuilt: by its label", 0x52, true, "Page: 3", "myDocument.pages.item(2)",
         "The hyperlink \"Contents\" to page \"3\" in frame Spread0TxtFrame1 goes to page 3 of the rebuilt document, "
         "by its label \"3\": the page its destination names (record 82) was not rebuilt, and a label is not always "
         "renewed when pages are added."},
        {"a page not rebuilt, a label of no page", 0x52, true, "Page: B", "",
         "The hyperlink \"Contents\" to page \"B\" in frame Spread0TxtFrame1 was not made: the page its destination "
         "names (record 82) was not rebuilt, and which page of the rebuilt document its label \"B\" names cannot be "
         "told."},
        {"a destination that is not stored: by its label", 0, false, "Page: 3", "myDocument.pages.item(2)",
         "The hyperlink \"Contents\" to page \"3\" in frame Spread0TxtFrame1 goes to page 3 of the rebuilt document, "
         "by its label \"3\": its destination (key 40 of the document's table of links) could not be read"},
        {"a destination that names no page: by its label", 0, true, "Page: 3", "myDocument.pages.item(2)", ""},
        {"a label past the last page", 0, true, "Page: 12", "",
         "The hyperlink \"Contents\" to page \"12\" in frame Spread0TxtFrame1 was not made: the page its label \"12\" "
         "names lies past the 9 pages of the rebuilt document."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        b = DocumentBuilder(GetParam());
        b.record(12, 0x13502, ref13504(22));
        b.record(22, 0x13501, destinationText(c.label) + destination(2001, "Contents", 40));
        // Another link's page destination, first of those taken in turn for
        // their view settings.
        b.record(0x2F, ClassPageDestination, pageView(0x51, 3));
        if (c.destinationStored)
            b.record(0x30, ClassPageDestination, pageView(c.pageRecord, 1));
        b.record(1, 0xE01, linkTable({{40, 0x30}}));
        ReadRecords &r = open();
        r.GetMasterPageId();
        // The pages the spreads were made with, in the document's order.
        r.rebuiltPagePlaces = {{0x50, 8}, {0x51, 0}};
        r.rebuiltPageCount = 9;
        r.sectionStarts = c.severalSections ? QList<quint32>{1, 1} : QList<quint32>{};
        TextFrameName = QStringLiteral("Spread0TxtFrame1");
        Sp = 0;
        scripts.clear();
        readSources(sourceTable({sourceEntry(0, 1, 2, 5, 12)}));
        EXPECT_TRUE(scripts.isEmpty()) << "kept until every page exists";
        r.WritePageHyperlinks();
        if (*c.line) {
            ASSERT_EQ(scripts.size(), 1);
            EXPECT_TRUE(scripts[0].contains(QStringLiteral("hyperlinkPageDestinations.add(%1);\n").arg(QLatin1String(c.line))))
                << scripts[0].toStdString();
            // The view of the destination its key names, where that one holds
            // one, not the view of the page destination next in turn.
            EXPECT_TRUE(scripts[0].contains(c.destinationStored ? "hyperlinkPageDestination.viewSetting = 1212437367;\n"
                                                                : "hyperlinkPageDestination.viewSetting = 1212437352;\n"))
                << scripts[0].toStdString();
        } else {
            EXPECT_TRUE(scripts.isEmpty());
        }
        if (*c.note) {
            ASSERT_EQ(r.repairNotes.size(), 1);
            EXPECT_TRUE(r.repairNotes.texts()[0].startsWith(QLatin1String(c.note))) << r.repairNotes.texts()[0].toStdString();
        } else {
            EXPECT_TRUE(r.repairNotes.isEmpty()) << r.repairNotes.texts().join('\n').toStdString();
        }
    }
}

// A web link whose records name a document's path on the way (a portfolio's
// own, as saved on another machine) goes to its address: the log tells of
// no path for it. A link to a page of another document does go to its
// path, and the log tells where that path led.
TEST_P(HyperlinkChainTest, OnlyThePathsOfMadeLinksToOtherDocumentsAreTold)
{
    const auto pathRecords = [&](quint32 id, const QByteArray &path) {
        b.record(id, ClassOther, rec(0x8C9B, zeros(8) + u32(id + 1)));
        b.record(id + 1, ClassOther, rec(0x8C92, zeros(1) + u32(quint32(path.size()) + 5) + zeros(5) + path));
    };
    // The web link: source 10, object 20, its destination 21; both name the
    // portfolio's own path.
    b.record(10, ClassOther, ref13504(20));
    b.record(20, ClassOther,
             destinationText("https://example.org/work") + hidden(0) + destination(2002, "Work") + linkedDocument(60));
    b.record(21, ClassUrlDestination, viewSetting(1) + linkedDocument(60));
    pathRecords(60, "C:/Users/ann/Portfolio/portfolio.indd");
    // The link to page 6 of another document: source 0x100, object 0x101,
    // its destination 0x102.
    b.record(0x100, ClassOther, ref13504(0x101));
    b.record(0x101, ClassOther, destinationText("chapter9.indd - Page: 6") + destination(2004, "To chapter9"));
    b.record(0x102, 0x13552, viewSetting(1) + linkedDocument(0x110));
    pathRecords(0x110, "F:/Books/chapter9.indd");
    ReadRecords &r = open();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString saved = fileName;
    fileName = dir.filePath(QStringLiteral("portfolio.indd"));

    TextFrameName = QStringLiteral("Spread0TxtFrame2");
    EXPECT_EQ(readFrame(10).destination, QStringLiteral("https://example.org/work"));
    EXPECT_EQ(readFrame(0x100).destinationDocumentPath, QStringLiteral("F:/Books/chapter9.indd"));
    r.CreateFrameHyperlink();
    r.NoteLinkedDocuments();
    fileName = saved;
    ASSERT_EQ(scripts.size(), 2);
    EXPECT_FALSE(scripts.join(QString()).contains(QLatin1String("portfolio.indd")));
    EXPECT_EQ(r.repairNotes.texts(),
              QStringList{QStringLiteral("The links and bookmarks to \"F:/Books/chapter9.indd\" keep that path as stored: "
                                         "it names no file here, nor does a file of its name stand beside the "
                                         "document.")});
}

// The URL destinations of the document's table of links that no hyperlink
// made (a link deleted, a destination kept for later) come back with the
// name and the address their records hold, after every hyperlink; the one a
// hyperlink made is not made twice; one whose record holds no address, or
// cannot be read, is named.
TEST_P(HyperlinkChainTest, UrlDestinationsNoHyperlinkMadeAreMadeWithTheirNames)
{
    // Text in runs as documents store it: a u16 count, then a run header
    // (type 0x40, 8-bit) and the characters.
    const auto runs = [&](const QByteArray &text) { return u16(quint16(text.size())) + u16(quint16(0x4000 | text.size())) + text; };
    const auto urlDestination = [&](quint32 id, quint16 hiddenFlag, const QByteArray &name, quint32 key,
                                    const QByteArray &url) {
        b.record(id, ClassUrlDestination,
                 rec(0x13509, u16(hiddenFlag) + QByteArray("\x02\x02\x00", 3) + runs(name) + u32(key))
                     + rec(0x100B, QByteArray("\x02\x02\x00", 3) + runs(url)));
    };
    // Key 1: the destination of the hyperlink of source 10.
    b.record(10, ClassOther, ref13504(20));
    b.record(20, ClassOther, destinationText("http://pravega.org") + hidden(0) + destination(2002, "Fest", 1));
    urlDestination(904, 0, "http://pravega.org", 1, "http://pravega.org");
    // Keys 2 to 4: no hyperlink goes to them.
    urlDestination(905, 0, "navto://0100 MainTOC", 2, "navto://0100 MainTOC");
    urlDestination(906, 1, "mailto:ann%40example.org?subject= 11", 3, "mailto:ann%40example.org?subject=");
    b.record(907, ClassUrlDestination, rec(0x13509, u16(0) + QByteArray("\x02\x02\x00", 3) + runs("Lost") + u32(4)));
    b.record(908, ClassOther, rec(0x13509, u16(0)));
    b.record(1, 0xE01, linkTable({{1, 904}, {2, 905}, {3, 906}, {4, 907}, {5, 908}, {6, 950}}));
    ReadRecords &r = open();

    const HyperlinkChain::UrlDestination read = HyperlinkChain::urlDestination(r, 906);
    EXPECT_TRUE(read.found);
    EXPECT_EQ(read.name, QStringLiteral("mailto:ann%40example.org?subject= 11"));
    EXPECT_EQ(read.url, QStringLiteral("mailto:ann%40example.org?subject="));
    EXPECT_EQ(read.hidden, QStringLiteral("true"));

    TextFrameName = QStringLiteral("Spread0TxtFrame2");
    readFrame(10);
    r.CreateFrameHyperlink();
    r.WriteUrlDestinations();
    ASSERT_EQ(scripts.size(), 3) << scripts.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(scripts.at(0).count(QLatin1String("hyperlinkURLDestinations.add(")), 1);
    EXPECT_TRUE(scripts.at(1).endsWith(
        "myDocument.hyperlinkURLDestinations.add(\"navto://0100 MainTOC\",{name:\"navto://0100 MainTOC\",hidden:false});\n"))
        << scripts.at(1).toStdString();
    EXPECT_TRUE(scripts.at(2).endsWith("myDocument.hyperlinkURLDestinations.add(\"mailto:ann%40example.org?subject=\","
                                       "{name:\"mailto:ann%40example.org?subject= 11\",hidden:true});\n"))
        << scripts.at(2).toStdString();
    // Record 908 is no URL destination, and key 6 names no record: neither
    // is taken for one.
    EXPECT_EQ(r.repairNotes.texts(),
              QStringList{QStringLiteral("The URL destination of key 4 of the document's table of links (record 907) "
                                         "\"Lost\" was not made: its record holds no address.")});
}

// A web link's URL destination is made under the name the link's records
// store for it, as the Hyperlinks panel listed it, not under the one InDesign
// gives a new destination; a second link to the same destination finds it by
// that name. InDesign takes every script, the document holds the one
// destination, and none is made again at the end.
TEST_P(HyperlinkChainTest, AUrlDestinationIsMadeOnceUnderItsStoredName)
{
    const auto runs = [&](const QByteArray &text) { return u16(quint16(text.size())) + u16(quint16(0x4000 | text.size())) + text; };
    for (quint32 i = 0; i < 2; ++i) {
        b.record(10 + i, ClassOther, ref13504(20 + i));
        b.record(20 + i, ClassOther,
                 destinationText("http://pravega.org") + destinationName("http://pravega.org 4") + hidden(0)
                     + destination(2002, i == 0 ? "Fest" : "Fest again", 1));
    }
    b.record(904, ClassUrlDestination,
             rec(0x13509, u16(0) + QByteArray("\x02\x02\x00", 3) + runs("http://pravega.org 4") + u32(1))
                 + rec(0x100B, QByteArray("\x02\x02\x00", 3) + runs("http://pravega.org")));
    b.record(1, 0xE01, linkTable({{1, 904}}));
    ReadRecords &r = open();

    TempRoot root;
    QDir().mkpath(root(QStringLiteral("/Applications/Inddtmp")));
    StandIn::resetAll();
    ASSERT_TRUE(StandInTest::runScript(QStringLiteral(
                    "#target indesign\nvar myDocument = app.documents.add();\n"
                    "var f = myDocument.spreads.item(0).textFrames.add();\nf.name = \"Spread0TxtFrame2\";\n"
                    "var g = myDocument.spreads.item(0).textFrames.add();\ng.name = \"Spread0TxtFrame3\";\n"))
                    .ok);
    // Each script goes to the stand-in as the bridge hands it over.
    scripts.clear();
    for (quint32 i = 0; i < 2; ++i) {
        TextFrameName = QStringLiteral("Spread0TxtFrame%1").arg(2 + i);
        readFrame(10 + i);
        r.CreateFrameHyperlink();
        ASSERT_EQ(scripts.size(), int(i) + 1);
        EXPECT_TRUE(StandInTest::runScript(scripts.last()).ok) << StandInTest::lastEntry().error.toStdString();
    }
    EXPECT_TRUE(scripts.at(0).contains(
        "myDocument.hyperlinkURLDestinations.add(\"http://pravega.org\",{name:\"http://pravega.org 4\",hidden:false});\n"))
        << scripts.at(0).toStdString();
    EXPECT_TRUE(scripts.at(1).contains("myDocument.hyperlinkURLDestinations.itemByName(\"http://pravega.org 4\");\n"))
        << scripts.at(1).toStdString();
    r.WriteUrlDestinations();
    EXPECT_EQ(scripts.size(), 2);
    const QJsonObject model = StandInTest::activeDocument();
    EXPECT_EQ(urlDestinationList(model),
              (QJsonArray{QJsonObject{{"name", "http://pravega.org 4"}, {"url", "http://pravega.org"}, {"hidden", false}}}));
    EXPECT_EQ(hyperlinkList(model).size(), 2);
    EXPECT_TRUE(r.repairNotes.texts().isEmpty()) << r.repairNotes.texts().join('\n').toStdString();
    StandIn::resetAll();
}

// A link whose object stores its destination's name but whose key is in no
// table of the document: the destination is made with the link under the
// stored name, not under the name InDesign would invent.
TEST_P(HyperlinkChainTest, AUrlDestinationNoTableLeadsToTakesTheNameItsObjectStores)
{
    const auto runs = [&](const QByteArray &text) { return u16(quint16(text.size())) + u16(quint16(0x4000 | text.size())) + text; };
    b.record(10, ClassOther, ref13504(20));
    b.record(20, ClassOther,
             destinationText("http://example.org/a") + destinationName("Example page") + hidden(0)
                 + destination(2002, "Fest", 7));
    b.record(904, ClassUrlDestination,
             rec(0x13509, u16(0) + QByteArray("\x02\x02\x00", 3) + runs("Another") + u32(1))
                 + rec(0x100B, QByteArray("\x02\x02\x00", 3) + runs("http://example.org/b")));
    b.record(1, 0xE01, linkTable({{1, 904}}));
    ReadRecords &r = open();
    scripts.clear();
    TextFrameName = QStringLiteral("Spread0TxtFrame2");
    readFrame(10);
    r.CreateFrameHyperlink();
    ASSERT_EQ(scripts.size(), 1);
    EXPECT_TRUE(scripts.at(0).contains("myDocument.hyperlinkURLDestinations.add(\"http://example.org/a\",{name:\"Example "
                                       "page\",hidden:false});\n"))
        << scripts.at(0).toStdString();
}

// A hyperlink's hidden destination and a shared one of the Hyperlinks panel
// can be stored under one name. The shared one keeps it, whichever is made
// first: that is the name the user knows. The hidden one takes the next
// free name, which the log says.
TEST_P(HyperlinkChainTest, ASharedUrlDestinationKeepsTheNameAHiddenOneShares)
{
    const auto runs = [&](const QByteArray &text) { return u16(quint16(text.size())) + u16(quint16(0x4000 | text.size())) + text; };
    const auto urlDestination = [&](quint32 id, quint16 hiddenFlag, quint32 key) {
        b.record(id, ClassUrlDestination,
                 rec(0x13509, u16(hiddenFlag) + QByteArray("\x02\x02\x00", 3) + runs("http://pravega.org") + u32(key))
                     + rec(0x100B, QByteArray("\x02\x02\x00", 3) + runs("http://pravega.org")));
    };
    b.record(10, ClassOther, ref13504(20));
    b.record(20, ClassOther,
             destinationText("http://pravega.org") + destinationName("http://pravega.org") + hidden(1)
                 + destination(2002, "Fest", 1));
    urlDestination(904, 1, 1); // the link's own, hidden
    urlDestination(905, 0, 2); // the panel's
    b.record(1, 0xE01, linkTable({{1, 904}, {2, 905}}));
    ReadRecords &r = open();

    TempRoot root;
    QDir().mkpath(root(QStringLiteral("/Applications/Inddtmp")));
    StandIn::resetAll();
    ASSERT_TRUE(StandInTest::runScript(QStringLiteral(
                    "#target indesign\nvar myDocument = app.documents.add();\n"
                    "var f = myDocument.spreads.item(0).textFrames.add();\nf.name = \"Spread0TxtFrame2\";\n"))
                    .ok);
    scripts.clear();
    TextFrameName = QStringLiteral("Spread0TxtFrame2");
    readFrame(10);
    r.CreateFrameHyperlink();
    r.WriteUrlDestinations();
    ASSERT_EQ(scripts.size(), 2);
    for (const QString &script : qAsConst(scripts))
        EXPECT_TRUE(StandInTest::runScript(script).ok) << StandInTest::lastEntry().error.toStdString();
    EXPECT_EQ(urlDestinationList(StandInTest::activeDocument()),
              (QJsonArray{QJsonObject{{"name", "http://pravega.org 2"}, {"url", "http://pravega.org"}, {"hidden", true}},
                          QJsonObject{{"name", "http://pravega.org"}, {"url", "http://pravega.org"}, {"hidden", false}}}));
    EXPECT_EQ(r.repairNotes.texts(),
              QStringList{QStringLiteral("URL destination (record 904) \"http://pravega.org\" is rebuilt as "
                                         "\"http://pravega.org 2\": another has its name.")});
    StandIn::resetAll();
}

// A cross-reference whose format record is lost names no format: it is made
// in the document's first format, which InDesign takes where a format by no
// name would be an invalid object, and the log says so once it is made.
TEST_P(HyperlinkChainTest, ACrossReferenceWhoseFormatIsLostTakesTheFirstFormat)
{
    b.record(10, ClassOther, crossRefSource(11) + ref13504(20)); // record 11 is not there
    b.record(20, ClassOther, destinationText("seen") + destination(2000, "See also", 0));
    ReadRecords &r = open();
    const hyperlink x = readFrame(10);
    ASSERT_TRUE(x.sourceRecordSeen);
    EXPECT_TRUE(x.crossReferenceFormat.isEmpty());
    hyperlink made = x;
    made.textSourceStart = 0;
    made.textSourceLength = 4;
    const QString script = HyperlinkScripts::textHyperlink(made, HyperlinkScripts::Frame{false, 0, 0, "Spread0TxtFrame1"});
    EXPECT_TRUE(script.contains("var xRefForm =myDocument.crossReferenceFormats.firstItem();\n")) << script.toStdString();

    TempRoot root;
    QDir().mkpath(root(QStringLiteral("/Applications/Inddtmp")));
    StandIn::resetAll();
    ASSERT_TRUE(StandInTest::runScript(QStringLiteral(
                    "#target indesign\nvar myDocument = app.documents.add();\n"
                    "var f = myDocument.spreads.item(0).textFrames.add();\nf.name = \"Spread0TxtFrame1\";\n"
                    "f.contents = \"Harbour lights\";\n"))
                    .ok);
    EXPECT_TRUE(StandInTest::runScript(script).ok) << StandInTest::lastEntry().error.toStdString();
    const QJsonArray xrefs = crossReferenceList(StandInTest::activeDocument());
    ASSERT_EQ(xrefs.size(), 1);
    EXPECT_EQ(xrefs.at(0).toObject().value(QStringLiteral("format")).toString(),
              QStringLiteral("Full Paragraph & Page Number"));
    StandIn::resetAll();

    r.HyperlinkMade(made);
    EXPECT_EQ(r.repairNotes.texts(),
              QStringList{QStringLiteral("The cross-reference \"See also\" was made in the rebuilt document's first "
                                         "cross-reference format: the record of its own format could not be read.")});
}

// The hyperlinks and cross-references whose source no reader reached are
// named at the end, each with its name, where it goes and why: its story's
// table of sources stands but no story that was read names it; no table
// that could be read lists it while a story's table is lost; its own source
// record is lost. One a reader took (made or named where it was read) is
// not named again. Without the document's table of links the records of
// the sources' class list them.
TEST_P(HyperlinkChainTest, HyperlinksNoReaderReachedAreNamedWithWhy)
{
    constexpr quint32 ClassSource = 0x13502, ClassTablePart = 0x1610A;
    const auto sourcesTable = [&](const QList<quint32> &sources) {
        return rec(0x13501, u32(1000) + zeros(2) + u32(quint32(sources.size())) + ids(sources) + u32(0) + u32(0)
                                + u32(0) + u32(0));
    };
    const QString why10 = QStringLiteral(
        "The hyperlink \"Shop\" to http://example.org/a?b=\"c\" was not made: the story's table of hyperlink sources "
        "that lists it (record 112) is named by no record of a story that could be read, so the text it covers is "
        "not known.");
    const QString why11 = QStringLiteral(
        "The cross-reference \"See also\" was not made: no table of hyperlink sources or page item that could be "
        "read names its source (record 11); the story's table of hyperlink sources (record 113), which says where "
        "the text of a story's hyperlinks lies, could not be read.");
    const QString why12 = QStringLiteral(
        "A hyperlink or cross-reference of the document (its source, record 12) was not made: the record of its "
        "source could not be read, nor the story's table of hyperlink sources (record 113), which says where the "
        "text of a story's hyperlinks lies.");
    for (const bool table : {true, false}) {
        SCOPED_TRACE(table ? "the table of links" : "no table of links");
        FixedCunt = 0;
        b = DocumentBuilder(GetParam());
        urlHyperlink();                                     // source 10 -> "Shop"
        b.record(11, ClassSource, crossRefSource(0) + ref13504(25));
        b.record(25, ClassOther, destinationText("seen") + destination(2003, "See also", 0));
        b.record(13, ClassSource, ref13504(20));
        b.classOnly(12, ClassSource);                       // its record is lost
        b.record(0x70, ClassTablePart, rec(0x16127, sourceTable({sourceEntry(0, 1, 4, 2, 10)})));
        b.classOnly(0x71, ClassTablePart);                  // a story's table, lost
        // Without the table, source 10 (stored under another class here) is
        // not among the sources' records.
        if (table)
            b.record(1, 0xE01, sourcesTable({10, 11, 12, 13}));
        ReadRecords &r = open();
        r.GetMasterPageId();
        readFrame(13);                                      // reached: named where it was read, if at all
        r.frameHyperlinks.clear();
        scripts.clear();
        r.NoteHyperlinksNotReached();
        EXPECT_TRUE(scripts.isEmpty());
        EXPECT_EQ(r.repairNotes.texts(), table ? (QStringList{why10, why11, why12}) : (QStringList{why11, why12}))
            << r.repairNotes.texts().join('\n').toStdString();
        const QVector<RepairNote> &notes = r.repairNotes.all();
        ASSERT_FALSE(notes.isEmpty());
        EXPECT_EQ(notes.at(table ? 1 : 0).what, QStringLiteral("cross-reference"));
    }
}

// Without the document's table of links (its root record lost) the URL
// destinations come back from the records of their own class, each once:
// one whose address a hyperlink made already is not made again, one whose
// record cannot be read is named.
TEST_P(HyperlinkChainTest, UrlDestinationsWithoutTheTableOfLinksComeFromTheirRecords)
{
    const auto runs = [&](const QByteArray &text) { return u16(quint16(text.size())) + u16(quint16(0x4000 | text.size())) + text; };
    const auto urlDestination = [&](quint32 id, const QByteArray &name, const QByteArray &url) {
        b.record(id, ClassUrlDestination,
                 rec(0x13509, u16(0) + QByteArray("\x02\x02\x00", 3) + runs(name) + u32(1))
                     + rec(0x100B, QByteArray("\x02\x02\x00", 3) + runs(url)));
    };
    urlDestination(904, "Fest", "http://pravega.org");
    urlDestination(905, "Contents", "navto://0100 MainTOC");
    b.classOnly(906, ClassUrlDestination);
    ReadRecords &r = open();
    ASSERT_FALSE(r.LinkDestinations().read);
    hyperlink made;
    made.urlDestination = true;
    made.destination = QStringLiteral("http://pravega.org");
    r.HyperlinkMade(made);
    scripts.clear();
    r.WriteUrlDestinations();
    ASSERT_EQ(scripts.size(), 1) << scripts.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(scripts.at(0).endsWith(
        "myDocument.hyperlinkURLDestinations.add(\"navto://0100 MainTOC\",{name:\"Contents\",hidden:false});\n"))
        << scripts.at(0).toStdString();
    EXPECT_EQ(r.repairNotes.texts(),
              QStringList{QStringLiteral("A URL destination of the document (record 906) was not made: its record "
                                         "could not be read.")});
}

VK_BOTH_BYTE_ORDERS(HyperlinkChainTest);

// A page label becomes the page's place in the rebuilt document, counted
// from the number the document's one section gives its first page, in
// either style; in a document of several sections it cannot be told; what
// cannot be told is -1.
TEST(PageDestinations, LabelsBecomePlacesInTheRebuiltDocument)
{
    struct Case {
        const char *label;
        QList<quint32> starts;
        int place;
    };
    const QList<Case> cases = {
        {"7", {}, 6},         {" 7", {1}, 6},        {"115", {112}, 3},   {"112", {112}, 0},
        {"111", {112}, -1},   {"7", {1, 1}, -1},     {"0", {}, -1},       {"v", {}, 4},
        {"vii", {1, 1}, -1},   {"XII", {1}, 11},      {"iii", {3}, 0},     {"ii", {3}, -1},
        {"iv", {0, 1}, -1},   {"7", {0}, -1},        {"iiii", {}, -1},    {"vx", {}, -1},
        {"Vi", {}, -1},       {"mcmxcix", {}, 1998}, {"A-3", {}, -1},     {"", {}, -1},
        {"4294967295", {}, -1}, {"-2", {}, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PageDestinations::pagePosition(QString::fromLatin1(c.label), c.starts), c.place)
            << c.label << " " << c.starts.size();
}

// ---------------------------------------------------------------------------

// The root record's table of links, in either byte order: the lists before
// the pairs are stepped over by their counts; a count that reaches past the
// attribute leaves the whole table unread (a half-read table would name
// links lost for nothing); a key listed twice keeps its first record.
TEST(LinkDestinationKeys, TheTableIsReadWholeOrNotAtAll)
{
    for (const auto order : {DocumentBuilder::Order::Little, DocumentBuilder::Order::Big}) {
        DocumentBuilder b(order);
        const ByteOrder byteOrder = order == DocumentBuilder::Order::Big ? ByteOrder::Big : ByteOrder::Little;
        const QByteArray lists = b.u32(2) + b.u32(0x60) + b.u32(0x61) + b.u32(1) + b.u32(0x62) + b.u32(0) + b.u32(1)
            + b.u32(0x96);
        struct Case {
            const char *what;
            QByteArray payload;
            bool read;
            QList<QPair<quint32, quint32>> pairs; // key -> record, as read
        };
        const QList<Case> cases = {
            {"lists, then pairs", b.u32(23) + QByteArray(2, '\0') + lists + b.u32(2) + b.u32(858) + b.u32(0x70)
                 + b.u32(859) + b.u32(0x71) + QByteArray("\x02\x02\x00\x04", 4),
             true, {{858, 0x70}, {859, 0x71}}},
            {"a key twice, a key 0, a record 0",
             b.u32(23) + QByteArray(2, '\0') + lists + b.u32(4) + b.u32(5) + b.u32(0x70) + b.u32(5) + b.u32(0x71)
                 + b.u32(0) + b.u32(0x72) + b.u32(6) + b.u32(0),
             true, {{5, 0x70}}},
            {"no pairs", b.u32(1) + QByteArray(2, '\0') + lists + b.u32(0), true, {}},
            {"a list's count past the attribute", b.u32(23) + QByteArray(2, '\0') + b.u32(0x40000000) + b.u32(1), false, {}},
            {"the pairs' count past the attribute",
             b.u32(23) + QByteArray(2, '\0') + lists + b.u32(3) + b.u32(858) + b.u32(0x70), false, {}},
            {"cut before the pairs", b.u32(23) + QByteArray(2, '\0') + lists, false, {}},
            {"nothing", QByteArray(), false, {}},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.what);
            const LinkDestinationKeys::Table t = LinkDestinationKeys::parse(ByteReader(c.payload, byteOrder));
            EXPECT_EQ(t.read, c.read);
            QList<QPair<quint32, quint32>> pairs;
            for (auto it = t.destinations.cbegin(); it != t.destinations.cend(); ++it)
                pairs << qMakePair(it.key(), it.value());
            std::sort(pairs.begin(), pairs.end());
            EXPECT_EQ(pairs, c.pairs);
            if (c.read) {
                EXPECT_EQ(t.hyperlinks, QList<quint32>{0x62});
                EXPECT_EQ(t.formats, QList<quint32>{0x96});
                EXPECT_EQ(t.destinationOf(0), 0u);
            }
        }
    }
}

TEST(TextSourceTable, SlotsAreBoundedByThePayload)
{
    bBigEndian = false;
    DocumentBuilder b;
    const QByteArray head = QByteArray(16, '\0') + b.u32(0);
    // A count of 0xFFFFFFFF: the scan ends with the payload.
    const QByteArray entry = b.u32(51742) + QByteArray(6, '\0') + b.u32(51940) + QByteArray(10, '\0') + b.u32(0)
        + QByteArray(4, '\0') + b.u32(1) + QByteArray(16, '\0') + b.u32(3) + b.u32(2) + b.u32(9) + b.u32(0);
    const auto all = HyperlinkChain::textSources(head + b.u32(0xFFFFFFFF) + entry + entry.left(40));
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].chainTo, 1u);
    EXPECT_EQ(all[0].start, 3u);
    EXPECT_EQ(all[0].length, 2u);
    EXPECT_EQ(all[0].sourceId, 9u);
    // An item count that points past the payload, a count of 0.
    EXPECT_TRUE(HyperlinkChain::textSources(QByteArray(16, '\0') + b.u32(0x40000000)).isEmpty());
    EXPECT_TRUE(HyperlinkChain::textSources(head + b.u32(0) + entry).isEmpty());
}

TEST(TextSourceTable, TreePositionsAndChainsBecomeStoryPositions)
{
    using HyperlinkChain::TextSource;
    const auto t = [](quint32 from, quint32 to, quint32 start, quint32 left = 0, quint32 right = 0) {
        TextSource x;
        x.chainFrom = from;
        x.chainTo = to;
        x.start = start;
        x.length = 1;
        x.left = left;
        x.right = right;
        return x;
    };
    struct Case {
        const char *what;
        QList<TextSource> in;
        QList<qint32> starts;    // story positions of what is kept, in table order
        QList<qint32> unplaced;  // the stored starts of the nodes left out with none to stand for them
    };
    const QList<Case> cases = {
        // A story's five links as a document keeps them: each node relative
        // to its parent, before it as the left child, after it as the right.
        {"tree", {t(0, 1, 89, 3, 10), t(1, 3, 22), t(1, 10, 68, 12, 11), t(10, 11, 11), t(10, 12, 21)},
         {89, 67, 157, 168, 136}, {}},
        {"lone node", {t(0, 2, 214)}, {214}, {}},
        {"chained", {t(0, 1, 10), t(1, 2, 5)}, {10, 5}, {}},
        {"chained, adding", {t(0, 1, 2), t(1, 2, 5)}, {2, 7}, {}},
        {"two roots", {t(0, 1, 1), t(0, 3, 2)}, {1, 2}, {}},
        {"same node twice", {t(0, 1, 1), t(0, 1, 2)}, {1}, {}},
        {"parent not in the table", {t(4, 5, 1), t(4, 5, 2)}, {}, {1}},
        {"a child its parent names on neither side", {t(0, 1, 5, 2, 0), t(1, 3, 1)}, {5}, {1}},
        {"loop", {t(0, 1, 5, 2, 0), t(1, 2, 1, 0, 1), t(2, 1, 1)}, {5, 4}, {}},
        {"none", {}, {}, {}},
    };
    for (const Case &c : cases) {
        QList<hyperlink> entries;
        for (const TextSource &x : c.in) {
            hyperlink h;
            h.textSourceStart = qint32(x.start);
            entries << h;
        }
        QList<qint32> starts;
        QList<hyperlink> left;
        for (const hyperlink &h : HyperlinkChain::resolveTextSources(c.in, entries, &left))
            starts << h.textSourceStart;
        EXPECT_EQ(starts, c.starts) << c.what;
        QList<qint32> unplaced;
        for (const hyperlink &h : left)
            unplaced << h.textSourceStart;
        EXPECT_EQ(unplaced, c.unplaced) << c.what;
    }
}

// ---------------------------------------------------------------------------

namespace {
const HyperlinkScripts::Frame kSpread{false, 0, 2, QStringLiteral("Spread2TxtFrame1")};
const HyperlinkScripts::Frame kMaster{true, 1, 0, QStringLiteral("Spread1TxtFrame3")};
const char *kHead = "#target indesign\nvar myDocument=app.activeDocument;\n"
                    "var myTextFrame=myDocument.spreads.item(2).textFrames.item(\"Spread2TxtFrame1\");\n";
} // namespace

TEST(HyperlinkScripts, FrameHyperlinkOfEachDestination)
{
    hyperlink url;
    url.destination = QStringLiteral("file:\\\\server\\a.pdf");
    url.name = QStringLiteral("Report");
    url.borderColor1 = QStringLiteral("127.5");
    url.borderColor2 = QStringLiteral("0");
    url.borderColor3 = QStringLiteral("255");
    url.highlight = kNone;
    url.visible = true;
    url.width = kThin;
    url.borderStyle = kDashed;
    EXPECT_EQ(HyperlinkScripts::frameHyperlink(url, kSpread).toStdString(),
              std::string(kHead)
                  + "var hyperlinkpageSource=myDocument.hyperlinkPageItemSources.add(myTextFrame);\n"
                    "var hyperlinkURLDestination =myDocument.hyperlinkURLDestinations.add(\"file:\\\\\\\\server\\\\a.pdf\",{hidden:true});\n"
                    "var HyperLink=myDocument.hyperlinks.add(hyperlinkpageSource, hyperlinkURLDestination);\n"
                    "HyperLink.name = \"Report\";\n"
                    "HyperLink.borderColor=[127.5,0,255];\n"
                    "HyperLink.highlight=1852796517;\n"
                    "HyperLink.visible=true;\n"
                    "HyperLink.width=1952999790;\n"
                    "HyperLink.borderStyle=1684108136;\n");

    hyperlink page;
    page.pageDestination = true;
    page.destination = QStringLiteral("Page: 12");
    page.destinationPage = 11;
    page.viewSetting = kFitWindow;
    EXPECT_EQ(HyperlinkScripts::frameHyperlink(page, kMaster).toStdString(),
              "#target indesign\nvar myDocument=app.activeDocument;\n"
              "var masterSpread=myDocument.masterSpreads.item(1);\n"
              "var myTextFrame = masterSpread.textFrames.item(\"Spread1TxtFrame3\");\n"
              "var hyperlinkpageSource=myDocument.hyperlinkPageItemSources.add(myTextFrame);\n"
              "var hyperlinkPageDestination =myDocument.hyperlinkPageDestinations.add(myDocument.pages.item(11));\n"
              "hyperlinkPageDestination.viewSetting = 1212437367;\n"
              "var HyperLink = myDocument.hyperlinks.add(hyperlinkpageSource, hyperlinkPageDestination);\n");

    hyperlink xref;
    xref.sourceRecordSeen = true;
    xref.noDestination = true;
    EXPECT_TRUE(HyperlinkScripts::frameHyperlink(xref, kSpread).isEmpty());
}

// A page of this document is addressed by its place, never by its label:
// the rebuilt document carries no labels of the document's sections, and a
// label never enters the script. A page with no place gets no script. A page
// of another document is addressed by its number.
TEST(HyperlinkScripts, PagesAreAddressedByTheirPlace)
{
    struct Case {
        const char *label;
        bool external;
        qint32 place;
        const char *line; // the page line expected, or "" for no script
    };
    const QList<Case> cases = {
        {"Page: 12", false, 11, "hyperlinkPageDestinations.add(myDocument.pages.item(11));\n"},
        {"Page: v", false, 4, "hyperlinkPageDestinations.add(myDocument.pages.item(4));\n"},
        {"Page: \");app.quit();//", false, 0, "hyperlinkPageDestinations.add(myDocument.pages.item(0));\n"},
        {"Page: vii", false, -1, ""},
        {"Page: 12", true, -1, "hyperlinkExternalPageDestination.destinationPageIndex = 12;\n"},
        {"Page: iv", true, -1, "hyperlinkExternalPageDestinations.add();\n"},
        {"Page: 12);app.quit(", true, -1, "hyperlinkExternalPageDestinations.add();\n"},
    };
    for (const Case &c : cases) {
        hyperlink h;
        (c.external ? h.externalPageDestination : h.pageDestination) = true;
        h.destination = QString::fromLatin1(c.label);
        h.destinationPage = c.place;
        h.destinationDocumentPath = QStringLiteral("/Users/ann/b.indd");
        const QString s = HyperlinkScripts::frameHyperlink(h, kSpread);
        EXPECT_EQ(s.isEmpty(), !*c.line) << c.label;
        EXPECT_TRUE(s.contains(QLatin1String(c.line))) << c.label << "\n" << s.toStdString();
        // Made after the spreads are put in order: the frame by its name.
        EXPECT_EQ(s.contains(QLatin1String("var myTextFrame=myDocument.textFrames.itemByName(\"Spread2TxtFrame1\");\n")),
                  !c.external && *c.line)
            << c.label;
        EXPECT_FALSE(s.contains(QLatin1String("Destinations.itemByName"))) << c.label;
        EXPECT_FALSE(s.contains(QLatin1String("app.quit"))) << c.label;
        EXPECT_FALSE(s.contains(QLatin1String(".viewSetting"))) << "no view setting read: no line";
    }
    // A page of another document whose document is not known is no page of
    // "/": there is no script to make it.
    hyperlink unknown;
    unknown.externalPageDestination = true;
    unknown.destination = QStringLiteral("Page: 6");
    unknown.textSourceLength = 3;
    EXPECT_TRUE(HyperlinkScripts::frameHyperlink(unknown, kSpread).isEmpty());
    EXPECT_TRUE(HyperlinkScripts::textHyperlink(unknown, kSpread).isEmpty());
}

// The document a hyperlink's script goes to is the one its script writes:
// a path its records named on the way to a web address, a page or a text of
// this document, or an anchor without a name, is no document it goes to.
TEST(HyperlinkScripts, TheOtherDocumentIsTheOneTheScriptWrites)
{
    const QString path = QStringLiteral("C:/Users/ann/Portfolio/portfolio.indd");
    struct Case {
        const char *what;
        std::function<void(hyperlink &)> kind;
        bool goes;
    };
    const Case cases[] = {
        {"a web address", [](hyperlink &h) { h.urlDestination = true; h.destination = QStringLiteral("http://a.org"); }, false},
        {"a page of this document", [](hyperlink &h) { h.pageDestination = true; h.destinationPage = 0; }, false},
        {"no destination", [](hyperlink &h) { h.noDestination = true; }, false},
        {"a page of another document",
         [](hyperlink &h) { h.externalPageDestination = true; h.destination = QStringLiteral("Page: 6"); }, true},
        {"a text anchor", [](hyperlink &h) { h.textDestination = true; h.destinationName = QStringLiteral("A"); }, true},
        {"a cross-reference to an anchor",
         [](hyperlink &h) {
             h.sourceRecordSeen = true;
             h.textDestination = true;
             h.destinationName = QStringLiteral("A");
             h.crossReferenceFormat = QStringLiteral("Page Number");
         },
         true},
        {"a cross-reference to no named anchor",
         [](hyperlink &h) {
             h.sourceRecordSeen = true;
             h.textDestination = true;
             h.crossReferenceFormat = QStringLiteral("Page Number");
         },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        hyperlink h;
        h.textSourceStart = 0;
        h.textSourceLength = 2;
        h.destinationDocumentPath = path;
        c.kind(h);
        const QString script = HyperlinkScripts::textHyperlink(h, kSpread);
        ASSERT_FALSE(script.isEmpty());
        EXPECT_EQ(script.contains(path), c.goes);
        EXPECT_EQ(HyperlinkScripts::otherDocumentOf(h), c.goes ? path : QString());
        EXPECT_EQ(HyperlinkScripts::makesUrlDestination(h), script.contains(QLatin1String("hyperlinkURLDestinations.add(")));
    }
}

TEST(HyperlinkScripts, TextHyperlinksAndCrossReferences)
{
    hyperlink h;
    h.textSourceStart = 10;
    h.textSourceLength = 5;
    h.textDestination = true;
    h.destinationName = QStringLiteral("Harbour \"north\"");
    const QString text = HyperlinkScripts::textHyperlink(h, kSpread);
    EXPECT_EQ(text.toStdString(),
              std::string(kHead)
                  + "var character=myTextFrame.parentStory.characters.itemByRange(10,14);\n"
                    "var HyperlinkDocument=myDocument;\n"
                    "var hyperlinkTextDestination = HyperlinkDocument.hyperlinkTextDestinations.itemByName(\"Harbour \\\"north\\\"\");\n"
                    "var hyperlinkTextSource=myDocument.hyperlinkTextSources.add(character);\n"
                    "var HyperLink=myDocument.hyperlinks.add(hyperlinkTextSource, hyperlinkTextDestination);\n");

    h.textSourceLength = 0; // an empty range makes no source
    EXPECT_TRUE(HyperlinkScripts::textHyperlink(h, kSpread).isEmpty());

    hyperlink x;
    x.textSourceStart = 3;
    x.textSourceLength = 2;
    x.sourceRecordSeen = true;
    x.crossReferenceFormat = QStringLiteral("Page Number");
    x.name = QStringLiteral("See");
    x.borderColor1 = x.borderColor2 = x.borderColor3 = QStringLiteral("0");
    x.visible = true;
    EXPECT_TRUE(HyperlinkScripts::textHyperlink(x, kSpread).isEmpty()) << "neither destination flag";

    x.textDestination = true;
    x.destinationName = QStringLiteral("Anchor12");
    x.destinationDocumentPath = QStringLiteral("/Disk/a.indd");
    // Made once the document is whole (the anchor may lie in a later
    // story): the frame by its name.
    const std::string byName = "#target indesign\nvar myDocument=app.activeDocument;\n"
                               "var myTextFrame=myDocument.textFrames.itemByName(\"Spread2TxtFrame1\");\n";
    EXPECT_EQ(HyperlinkScripts::textHyperlink(x, kSpread).toStdString(),
              byName
                  + "var character=myTextFrame.parentStory.characters.itemByRange(3,4);\n"
                    "var HyperlinkDocument =app.documents.itemByName(File(\"/Disk/a.indd\"));\n"
                    "var destination =HyperlinkDocument.paragraphDestinations.itemByName(\"Anchor12\");\n"
                    "if (!destination.isValid) destination "
                    "=HyperlinkDocument.hyperlinkTextDestinations.itemByName(\"Anchor12\");\n"
                    "var xRefForm =myDocument.crossReferenceFormats.item(\"Page Number\");\n"
                    "var source =myDocument.crossReferenceSources.add(character,xRefForm);\n"
                    "var CrossRefLink = destination.isValid ? myDocument.hyperlinks.add(source, destination) : "
                    "myDocument.hyperlinks.add(source);\n"
                    "CrossRefLink.name = \"See\";\n"
                    "CrossRefLink.borderColor=[0,0,0];\n"
                    "CrossRefLink.visible=true;\n");
    // Its records name the anchor but no destination record: the paragraph
    // destination or text anchor of that name where the document holds one,
    // the cross-reference all the same.
    x.crossReference = true;
    x.destinationName = QStringLiteral("Anchor 3");
    x.destinationDocumentPath.clear();
    EXPECT_EQ(HyperlinkScripts::textHyperlink(x, kSpread).toStdString(),
              byName
                  + "var character=myTextFrame.parentStory.characters.itemByRange(3,4);\n"
                    "var HyperlinkDocument =myDocument;\n"
                    "var destination =HyperlinkDocument.paragraphDestinations.itemByName(\"Anchor 3\");\n"
                    "if (!destination.isValid) destination "
                    "=HyperlinkDocument.hyperlinkTextDestinations.itemByName(\"Anchor 3\");\n"
                    "var xRefForm =myDocument.crossReferenceFormats.item(\"Page Number\");\n"
                    "var source =myDocument.crossReferenceSources.add(character,xRefForm);\n"
                    "var CrossRefLink = destination.isValid ? myDocument.hyperlinks.add(source, destination) : "
                    "myDocument.hyperlinks.add(source);\n"
                    "CrossRefLink.name = \"See\";\n"
                    "CrossRefLink.borderColor=[0,0,0];\n"
                    "CrossRefLink.visible=true;\n");
    x.crossReference = false;

    x.textDestination = false;
    x.noDestination = true;
    const QString onMaster = HyperlinkScripts::textHyperlink(x, kMaster);
    EXPECT_TRUE(onMaster.endsWith("var CrossRefLink = myDocument.hyperlinks.add(source);\nCrossRefLink.visible=true;\n"))
        << onMaster.toStdString();
    EXPECT_TRUE(HyperlinkScripts::textHyperlink(x, kSpread).contains("CrossRefLink.name = \"See\";\n"));
}

// A stored path is read by its own form and written as stored (a URL's
// scheme taken off): never rebuilt from its pieces.
TEST(HyperlinkScripts, DocumentPathsKeepTheirOwnForm)
{
    using LinkedDocuments::Form;
    const struct {
        const char *stored;
        Form form;
        const char *path;
        const char *name;
    } cases[] = {
        {"file:F:/2023/msp/typsetMSP/chapter2.indd", Form::Url, "F:/2023/msp/typsetMSP/chapter2.indd", "chapter2.indd"},
        {"file:///Users/ann/My%20Book.indd", Form::Url, "/Users/ann/My Book.indd", "My Book.indd"},
        {"file:///C:/Books/a.indd", Form::Url, "C:/Books/a.indd", "a.indd"},
        {"file://server/share/a.indd", Form::Url, "//server/share/a.indd", "a.indd"},
        {"F:\\2023\\chapter2.indd", Form::Windows, "F:\\2023\\chapter2.indd", "chapter2.indd"},
        {"\\\\server\\share\\b.indd", Form::Windows, "\\\\server\\share\\b.indd", "b.indd"},
        {"/Users/ann/a.indd", Form::Posix, "/Users/ann/a.indd", "a.indd"},
        {"Disk:Users:ann:Book/Two.indd", Form::Mac, "Disk:Users:ann:Book/Two.indd", "Book:Two.indd"},
        {"a.indd", Form::Name, "a.indd", "a.indd"},
        {"", Form::None, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        const LinkedDocuments::Stored read = LinkedDocuments::read(QString::fromUtf8(c.stored));
        EXPECT_EQ(read.form, c.form);
        EXPECT_EQ(read.path, QString::fromUtf8(c.path));
        EXPECT_EQ(read.name, QString::fromUtf8(c.name));
        EXPECT_EQ(HyperlinkChain::documentPathOf(QString::fromUtf8(c.stored)), QString::fromUtf8(c.path));
    }
}

// A stored path that names no file here goes to the file of its name beside
// the document (a book's chapters travel together), and the log says so;
// otherwise it is kept as stored, and the log says it names no file here.
TEST(HyperlinkScripts, APathThatNamesNoFileHereGoesToTheFileBesideTheDocument)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char *name : {"front.indd", "chapter2.indd"}) {
        QFile f(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString document = dir.filePath(QStringLiteral("front.indd"));
    const QString beside = QFileInfo(dir.filePath(QStringLiteral("chapter2.indd"))).absoluteFilePath();
    const struct {
        const char *stored;
        QString path;
        bool found, besideIt;
    } cases[] = {
        {"file:F:/2023/msp/typsetMSP/chapter2.indd", beside, true, true},
        {"Disk:Books:chapter2.indd", beside, true, true},
        {"chapter2.indd", beside, true, true},
        {"F:/2023/msp/typsetMSP/chapter3.indd", QStringLiteral("F:/2023/msp/typsetMSP/chapter3.indd"), false, false},
        {"F:/2023/..", QStringLiteral("F:/2023/.."), false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        const LinkedDocuments::Resolved r =
            LinkedDocuments::resolve(LinkedDocuments::read(QString::fromUtf8(c.stored)), document);
        EXPECT_EQ(r.path, c.path);
        EXPECT_EQ(r.found, c.found);
        EXPECT_EQ(r.beside, c.besideIt);
    }
    // A path that names the file itself is kept.
    const LinkedDocuments::Resolved itself = LinkedDocuments::resolve(LinkedDocuments::read(document), QString());
    EXPECT_EQ(itself.path, document);
    EXPECT_TRUE(itself.found);
    EXPECT_FALSE(itself.beside);

    // The run's notes: one per stored path a made link goes to, in the order
    // met; a path read but gone to by no made link is not told.
    ReadRecords r;
    const QString saved = fileName;
    fileName = document;
    EXPECT_EQ(r.LinkedDocumentPath(QStringLiteral("file:F:/2023/msp/typsetMSP/chapter2.indd")), beside);
    EXPECT_EQ(r.LinkedDocumentPath(QStringLiteral("F:/x/chapter9.indd")), QStringLiteral("F:/x/chapter9.indd"));
    EXPECT_EQ(r.LinkedDocumentPath(QStringLiteral("C:/Users/ann/own.indd")), QStringLiteral("C:/Users/ann/own.indd"));
    EXPECT_EQ(r.LinkedDocumentPath(QStringLiteral("file:F:/2023/msp/typsetMSP/chapter2.indd")), beside);
    r.LinkedDocumentUsed(QStringLiteral("F:/x/chapter9.indd"));
    r.LinkedDocumentUsed(beside);
    r.NoteLinkedDocuments();
    fileName = saved;
    EXPECT_EQ(r.repairNotes.texts(),
              QStringList({QStringLiteral("The links and bookmarks to \"file:F:/2023/msp/typsetMSP/chapter2.indd\" go to "
                                          "\"%1\": the stored path names no file here, and the file of its name stands "
                                          "beside the document.")
                               .arg(beside),
                           QStringLiteral("The links and bookmarks to \"F:/x/chapter9.indd\" keep that path as stored: "
                                          "it names no file here, nor does a file of its name stand beside the document.")}));
    EXPECT_TRUE(r.repairNotes.reportsLoss()); // a path rewritten is a change
}

// A step InDesign refuses is described by what it was to make, whatever
// else its script touches: a hyperlink's script takes its source from the
// text's characters, a footnote's formats the characters it holds.
TEST(RefusedSteps, EachKindIsDescribedByWhatItWasToMake)
{
    hyperlink url;
    url.textSourceStart = 3;
    url.textSourceLength = 4;
    url.destination = QStringLiteral("http://example.org");
    hyperlink page = url;
    page.destination = QStringLiteral("Page: v");
    page.pageDestination = true;
    page.destinationPage = 4;
    hyperlink xref = url;
    xref.sourceRecordSeen = true;
    xref.noDestination = true;
    xref.crossReferenceFormat = QStringLiteral("Page Number");
    Paragraphformating run;
    run.pointSize = 12;
    const struct {
        const char *what;
        QString script;
        const char *effect;
    } cases[] = {
        {"a text hyperlink", HyperlinkScripts::textHyperlink(url, kSpread),
         "A hyperlink in frame Spread2TxtFrame1 could not be made"},
        {"a text hyperlink to a page", HyperlinkScripts::textHyperlink(page, kSpread),
         "A hyperlink in frame Spread2TxtFrame1 could not be made"},
        {"a cross-reference", HyperlinkScripts::textHyperlink(xref, kSpread),
         "A hyperlink in frame Spread2TxtFrame1 could not be made"},
        {"a frame's hyperlink", HyperlinkScripts::frameHyperlink(url, kSpread),
         "A hyperlink in frame Spread2TxtFrame1 could not be made"},
        {"character formatting", StoryScripts::characterScript(kSpread, 3, 6, run, {}),
         "The character formatting of frame Spread2TxtFrame1 could not be applied"},
        {"a footnote", NoteScripts::footnoteScript(kSpread, 3, QStringLiteral("See p. 4"), 8, 9, footnoteoptions()),
         "A footnote in frame Spread2TxtFrame1 could not be written"},
        {"a note", NoteScripts::noteScript(kSpread, 3, QStringLiteral("Check")),
         "A note in frame Spread2TxtFrame1 could not be written"},
    };
    for (const auto &c : cases) {
        ASSERT_FALSE(c.script.isEmpty()) << c.what;
        EXPECT_EQ(ScriptBridge::refusalEffect(c.script), QString::fromLatin1(c.effect)) << c.what;
    }
}
