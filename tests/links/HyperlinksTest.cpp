// Hyperlinks and cross-references: the record chain read from built documents
// in both byte orders, the table of text sources with its chained ranges,
// and the scripts for frames and text, document text always escaped.
#include "links/HyperlinkChain.h"
#include "links/HyperlinkScripts.h"
#include "reader/IdChainTestFixture.h"
#include "stories/NoteScripts.h"
#include "stories/StoryScripts.h"
#include "standins/StandInTestSupport.h"
#include "support/HyperlinkSummary.h"

#include <QJsonArray>

#include <QBuffer>

namespace {

constexpr quint32 ClassHyperlink = 0x13505;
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
    QByteArray destination(quint32 kind, const QByteArray &name = QByteArray(), quint32 destId = 77) const
    {
        return rec(0x13502, zeros(4) + u32(destId) + zeros(4) + u32(kind) + zeros(4)
                                + (name.isNull() ? u32(0) : u32(79105) + zeros(3) + counted(name)));
    }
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
        b.record(21, ClassOther, viewSetting(1));
        b.record(30, ClassOther, rgb(0.5, 0, 1));
        b.record(40, ClassHyperlink, viewSetting(3) + rec(0x9999, zeros(8)));
    }

    hyperlink readFrame(quint32 id)
    {
        reader().ReadFrameHyperLink(int(id));
        return reader().frameHyperlinks.isEmpty() ? hyperlink() : reader().frameHyperlinks.last();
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
        b.record(21 + 2 * i, ClassOther, viewSetting(1));
    }
    ReadRecords &r = open();
    QList<hyperlink> links;
    QStringList names;
    for (quint32 i = 0; i < quint32(stored.size()); ++i) {
        links << readFrame(10 + i);
        names << links.last().name;
    }
    EXPECT_EQ(names, (QStringList{"HarbourNorth", "HarbourSouth", "HarbourNorth 2"}));
    EXPECT_EQ(r.repairNotes.filter(QStringLiteral("Hyperlink (record ")).size(), 3) << r.repairNotes.join('\n').toStdString();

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
    b.record(51, ClassOther, viewSetting(7)); // code 7 is no view setting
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
    EXPECT_EQ(x.destinationDocumentPath, QStringLiteral("Disk/Users/ann/Book:Two.indd"));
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

    const auto entry = [&](quint32 from, quint32 to, quint32 start, quint32 length, quint32 source) {
        return u32(51742) + zeros(6) + u32(51940) + zeros(10) + u32(from) + zeros(4) + u32(to) + zeros(16)
            + u32(start) + u32(length) + u32(source) + zeros(4);
    };
    const QByteArray table = zeros(16) + u32(1) + u32(2) + u32(5)
        + u32(7)                                   // a slot of another kind: 4 bytes
        + u32(51742) + zeros(6) + u32(12345)       // no range marker: 14 bytes, nothing
        + entry(0, 1, 10, 3, 10) + entry(1, 2, 5, 4, 11) + entry(0, 3, 0, 0, 0);
    TextFrameName = QStringLiteral("Spread0TxtFrame1");
    Sp = 0;
    const auto readTable = [&] {
        QByteArray payload = table;
        // The reader reads the payload where the device stands: here a
        // joined copy, so every record it follows is read from the document.
        QBuffer buffer(&payload);
        buffer.open(QIODevice::ReadOnly);
        QIODevice *document = r.device;
        r.device = &buffer;
        btempFileOpen = true;
        r.ReadHyperLinkCrossRefInfo(quint32(payload.size()));
        EXPECT_EQ(r.device, &buffer);
        r.device = document;
        btempFileOpen = false;
    };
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

VK_BOTH_BYTE_ORDERS(HyperlinkChainTest);

// ---------------------------------------------------------------------------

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
        QList<qint32> starts; // story positions of what is kept, in table order
    };
    const QList<Case> cases = {
        // A story's five links as a document keeps them: each node relative
        // to its parent, before it as the left child, after it as the right.
        {"tree", {t(0, 1, 89, 3, 10), t(1, 3, 22), t(1, 10, 68, 12, 11), t(10, 11, 11), t(10, 12, 21)},
         {89, 67, 157, 168, 136}},
        {"lone node", {t(0, 2, 214)}, {214}},
        {"chained", {t(0, 1, 10), t(1, 2, 5)}, {10, 5}},
        {"chained, adding", {t(0, 1, 2), t(1, 2, 5)}, {2, 7}},
        {"two roots", {t(0, 1, 1), t(0, 3, 2)}, {1, 2}},
        {"same node twice", {t(0, 1, 1), t(0, 1, 2)}, {1}},
        {"parent not in the table", {t(4, 5, 1)}, {}},
        {"loop", {t(0, 1, 5, 2, 0), t(1, 2, 1, 0, 1), t(2, 1, 1)}, {5, 4}},
        {"none", {}, {}},
    };
    for (const Case &c : cases) {
        QList<hyperlink> entries;
        for (const TextSource &x : c.in) {
            hyperlink h;
            h.textSourceStart = qint32(x.start);
            entries << h;
        }
        QList<qint32> starts;
        for (const hyperlink &h : HyperlinkChain::resolveTextSources(c.in, entries))
            starts << h.textSourceStart;
        EXPECT_EQ(starts, c.starts) << c.what;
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
                  + "var hyperlinkURLDestination =myDocument.hyperlinkURLDestinations.add(\"file:\\\\\\\\server\\\\a.pdf\",{hidden:true});\n"
                    "var hyperlinkpageSource=myDocument.hyperlinkPageItemSources.add(myTextFrame);\n"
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

TEST(HyperlinkScripts, PageLabelsAreNumbersOrEscapedNames)
{
    struct Case {
        const char *label;
        bool external;
        const char *line; // the page line expected
        bool present;
    };
    const QList<Case> cases = {
        {"Page: 12", false, "hyperlinkPageDestinations.add(myDocument.pages.item(11));\n", true},
        {"Page: iv", false, "hyperlinkPageDestinations.add(myDocument.pages.itemByName(\"iv\"));\n", true},
        {"Page: \");app.quit();//", false,
         "hyperlinkPageDestinations.add(myDocument.pages.itemByName(\"\\\");app.quit();//\"));\n", true},
        {"xxxx 7", false, "myDocument.pages.item(6)", true}, // no "Page:": five characters dropped
        {"Page: 12", true, "hyperlinkExternalPageDestination.destinationPageIndex = 12;\n", true},
        {"Page: iv", true, "destinationPageIndex", false},
        {"Page: 12);app.quit(", true, "destinationPageIndex", false},
    };
    for (const Case &c : cases) {
        hyperlink h;
        (c.external ? h.externalPageDestination : h.pageDestination) = true;
        h.destination = QString::fromLatin1(c.label);
        h.destinationDocumentPath = QStringLiteral("Users/ann/b.indd");
        const QString s = HyperlinkScripts::frameHyperlink(h, kSpread);
        EXPECT_EQ(s.contains(QLatin1String(c.line)), c.present) << c.label << "\n" << s.toStdString();
        EXPECT_FALSE(s.contains(QLatin1String(".viewSetting"))) << "no view setting read: no line";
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
    x.destinationDocumentPath = QStringLiteral("Disk/a.indd");
    EXPECT_EQ(HyperlinkScripts::textHyperlink(x, kSpread).toStdString(),
              std::string(kHead)
                  + "var character=myTextFrame.parentStory.characters.itemByRange(3,4);\n"
                    "var HyperlinkDocument =app.documents.itemByName(File(\"/Disk/a.indd\"));\n"
                    "var destination =HyperlinkDocument.paragraphDestinations.item(\"Anchor12\");\n"
                    "var xRefForm =myDocument.crossReferenceFormats.item(\"Page Number\");\n"
                    "var source =myDocument.crossReferenceSources.add(character,xRefForm);\n"
                    "var CrossRefLink = myDocument.hyperlinks.add(source, destination);\n"
                    "CrossRefLink.borderColor=[0,0,0];\n"
                    "CrossRefLink.visible=true;\n");

    x.textDestination = false;
    x.noDestination = true;
    const QString onMaster = HyperlinkScripts::textHyperlink(x, kMaster);
    EXPECT_TRUE(onMaster.endsWith("var CrossRefLink = myDocument.hyperlinks.add(source);\nCrossRefLink.visible=true;\n"))
        << onMaster.toStdString();
    EXPECT_TRUE(HyperlinkScripts::textHyperlink(x, kSpread).contains("CrossRefLink.name = \"See\";\n"));
}

TEST(HyperlinkScripts, DocumentPaths)
{
    EXPECT_EQ(HyperlinkChain::documentPathOf(QStringLiteral("/Users/ann/a.indd")), QStringLiteral("Users/ann/a.indd"));
    EXPECT_EQ(HyperlinkChain::documentPathOf(QStringLiteral("Disk:Users:x")), QStringLiteral("Disk/Users/x"));
    EXPECT_EQ(HyperlinkChain::documentPathOf(QStringLiteral("a.indd")), QStringLiteral("a.indd"));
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
