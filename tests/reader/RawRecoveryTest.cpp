// Raw recovery over synthetic documents: OpenFile in a raw-recovery run hands
// over to RawRecovery, and the scripts it would have InDesign run are taken
// by the bridge's recorder; a reader alone tells recorded findings what it
// salvaged.
#include "reader/ImageExtraction.h"
#include "platform/Paths.h"
#include "script/DocumentScripts.h"
#include "script/ScriptBridge.h"
#include "records/RecordTags.h"
#include "run/ReadRecords.h"
#include "run/RunReset.h"
#include "support/DocumentBuilder.h"
#include "support/TempRoot.h"

#include <algorithm>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <functional>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

constexpr quint32 ClassStory = 0xCA18;
constexpr quint32 ClassImage = 0x129;

// A story block's content: one story record holding one text record whose
// parts each carry one run of 8-bit text.
QByteArray storyContent(const DocumentBuilder &b, const QList<QByteArray> &texts, int leading = 0)
{
    QByteArray record = b.u32(RecordTags::TagStoryText) + b.u32(0) + b.u16(quint16(texts.size()));
    for (const QByteArray &t : texts) {
        QByteArray run;
        if (b.order() == DocumentBuilder::Order::Big) {
            run.append(char(0x40));
            run.append(char(t.size()));
        } else {
            run.append(char(t.size()));
            run.append(char(0x40));
        }
        run += t;
        record += b.u32(quint32(run.size() + 4)) + b.u32(quint32(t.size())) + run;
    }
    return QByteArray(leading, '\x05') + b.u32(RecordTags::TagStory) + b.u32(quint32(record.size())) + record;
}

// What InDesign must run for the salvaged story "One story": a page of its
// own, its frame 12.7 mm in from the page's edges, the text, escaped, in
// Minion Pro at 30 points; no script flows it on (a story of 9 characters
// needs no more than its page).
const QString OneStoryPage = QStringLiteral(
    "#target indesign\n"
    "var myDocument=app.activeDocument;\n"
    "myDocument.documentPreferences.facingPages = false;\n"
    "myDocument.documentPreferences.allowPageShuffle = true;\n"
    "with(myDocument.viewPreferences)\n{\n"
    " horizontalMeasurementUnits = MeasurementUnits.MILLIMETERS; \n"
    " verticalMeasurementUnits = MeasurementUnits.MILLIMETERS; \n}\n"
    "function salvageBounds(page)\n{\n"
    "var b = page.bounds;\n"
    "return [b[0] + 12.7, b[1] + 12.7, b[2] - 12.7, b[3] - 12.7];\n}\n"
    "var myPage = myDocument.pages.lastItem();\n"
    "if (myPage.pageItems.length > 0)\n{\n"
    "myPage = myDocument.pages.add(LocationOptions.AT_END);\n}\n"
    "var myTextFrame = myPage.textFrames.add();\n"
    "myTextFrame.geometricBounds = salvageBounds(myPage);\n"
    "myTextFrame.contents = \"One story\";\n"
    "var myTextObject =myTextFrame.parentStory.texts.everyItem();\n"
    "try\n{\n"
    "myTextObject.appliedFont = app.fonts.item(\"Minion Pro\");\n"
    "myTextObject.fontStyle = \"Regular\";\n"
    "}\ncatch(myError)\n{\n}\n"
    "myTextObject.justification = Justification.leftAlign;\n"
    "myTextObject.pointSize = 30;\n");

// The run's last script: the rebuilt document's spreads as JPEG images into
// the run's temporary folder, the first named "1.jpg".
const QString PreviewExport = QStringLiteral(
    "#target indesign\n"
    "var myDocument =app.activeDocument;\n"
    "app.jpegExportPreferences.exportingSpread = true;\n"
    "myDocument.exportFile(ExportFormat.JPG,File(\"/Applications/Inddtmp/1.jpg\"),false);\n");

struct Salvage {
    QStringList scripts;
    QList<QByteArray> placedFiles; // the salvage file's bytes when each image was placed
    QStringList notes;             // the repair notes the run left for the log
};

// Record `id` deleted since the tables were last copied: older copies of the
// record-id and block-info tables (appended to the file) still name it, and
// the current record-id table lists it as free.
void forgetInCurrentTable(const DocumentBuilder &b, QByteArray &doc, quint32 id)
{
    for (const int page : b.layout().recordIdTablePages + b.layout().blockInfoTablePages)
        doc += doc.mid(int(DocumentBuilder::pageStart(page)), DocumentBuilder::PageSize);
    DocumentBuilder::putU32(doc, 280, quint32(doc.size() / DocumentBuilder::PageSize));
    const qint64 live = DocumentBuilder::pageStart(b.layout().recordIdTablePages.first());
    for (int i = 0; i < b.layout().recordIds; ++i)
        if (DocumentBuilder::getU32(doc, live + 8 + 16 * i) == id)
            DocumentBuilder::putU32(doc, live + 8 + 16 * i + 4, 0);
}

// What a reader run alone, without the rebuild, told of its salvage, and
// whether each salvaged image's file was there while it was told.
class ToldSalvage : public RecordedFindings
{
public:
    void imageSalvaged(const QString &inDesignPath) override
    {
        RecordedFindings::imageSalvaged(inDesignPath);
        imageFileThere << QFile::exists(Platform::localPath(inDesignPath));
    }
    QList<RecordedFindings::Kind> kinds() const
    {
        QList<RecordedFindings::Kind> out;
        for (const Finding &f : findings)
            out << f.kind;
        return out;
    }
    QList<bool> imageFileThere;
    QStringList scripts; // what reached the bridge all the same
};

class RawRecoveryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetReaderState();
        QDir().mkpath(root(QStringLiteral("/Applications/Inddtmp")));
        TempFilePath = QStringLiteral("/Applications/Inddtmp");
        strTempPath = TempFilePath;
        VolumeName = QStringLiteral("Macintosh HD");
        InDesignVersionName = QStringLiteral("Adobe InDesign CS6.0");
        bRawRecovery = true;
        bRepair = false;
        bProsStop = false;
        bRecovered = false;
        bRawDataNotFound = false;
    }
    void TearDown() override
    {
        ScriptBridge::setRecorder(nullptr);
        ImageExtraction::endRun();
        bRawRecovery = false;
    }

    // The document, as the file the run opens.
    QString write(const QByteArray &document)
    {
        const QString path = root.path() + QStringLiteral("/doc.indd");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(document);
        f.close();
        return path;
    }

    Salvage recover(const QByteArray &document)
    {
        const QString path = write(document);
        Salvage s;
        ScriptBridge::setRecorder([&s](const QString &script) {
            s.scripts << script;
            static const QRegularExpression place(QStringLiteral("place\\(File\\(\"(.*?)\"\\)\\);"));
            const QRegularExpressionMatch m = place.match(script);
            if (m.hasMatch()) {
                QFile placed(Platform::localFolder(m.captured(1)));
                placed.open(QIODevice::ReadOnly);
                s.placedFiles << placed.readAll();
            }
            return true;
        });
        ReadRecords reader;
        reader.OpenFile(path);
        s.notes = reader.repairNotes.texts();
        return s;
    }

    // Raw recovery by a reader alone: the salvage walk tells recorded
    // findings, and nothing makes the target document or its pages.
    ToldSalvage recoverAlone(const QByteArray &document)
    {
        const QString path = write(document);
        ToldSalvage told;
        ScriptBridge::setRecorder([&told](const QString &script) {
            told.scripts << script;
            return true;
        });
        DocumentReader reader;
        reader.found = &told;
        EXPECT_EQ(reader.OpenDocument(path), DocumentReader::OpenStage::Raw);
        reader.RawRecovery();
        return told;
    }

    static QStringList contentsOf(const Salvage &s)
    {
        QStringList out;
        static const QRegularExpression contents(QStringLiteral("myTextFrame\\.contents = \"(.*)\";\n"));
        for (const QString &script : s.scripts) {
            const QRegularExpressionMatch m = contents.match(script);
            if (m.hasMatch())
                out << m.captured(1);
        }
        return out;
    }

    TempRoot root;
};

} // namespace

TEST_F(RawRecoveryTest, StoriesInBothByteOrdersGetAPageEach)
{
    for (const auto order : {DocumentBuilder::Order::Little, DocumentBuilder::Order::Big}) {
        DocumentBuilder b(order);
        b.record(0x20, ClassStory, storyContent(b, {"One ", "story"}, /*odd offset*/ 3));
        b.record(0x21, ClassStory, storyContent(b, {"Second\rstory \"quoted\""}));
        b.record(0x22, ClassStory, storyContent(b, {"\r\n\"\r"}));
        b.record(0x23, 0x1401, QByteArray(12, '\0'));
        const Salvage s = recover(b.build());

        EXPECT_EQ(contentsOf(s), (QStringList{QStringLiteral("One story"), QStringLiteral("Second\\rstory \\\"quoted\\\"")}));
        EXPECT_TRUE(bRecovered);
        EXPECT_FALSE(bRawDataNotFound);
        EXPECT_EQ(rawPage, 2);
        // Each on its own page, in record-id table order; then the clean-up
        // and the export.
        const QStringList pages = s.scripts.filter(QStringLiteral("myTextFrame.contents"));
        ASSERT_EQ(pages.size(), 2);
        EXPECT_EQ(pages.at(0), OneStoryPage);
        ASSERT_GE(s.scripts.size(), 3);
        EXPECT_EQ(s.scripts.at(s.scripts.size() - 3), DocumentScripts::removeEmptyFramesScript());
        EXPECT_EQ(s.scripts.at(s.scripts.size() - 2), DocumentScripts::removeEmptyPagesScript());
        EXPECT_EQ(s.scripts.last(), PreviewExport);
    }
}

// Glyphs a story holds apart from its text (U+FFFD in it): raw recovery
// does not read the runs that name them, and the notes say how many of which
// story came back as U+FFFD.
TEST_F(RawRecoveryTest, ReplacementCharactersAreNamedInTheNotes)
{
    for (const auto order : {DocumentBuilder::Order::Little, DocumentBuilder::Order::Big}) {
        DocumentBuilder b(order);
        QByteArray run = order == DocumentBuilder::Order::Big ? QByteArray("\x80\x04", 2) : QByteArray("\x04\x80", 2);
        for (const quint16 unit : {quint16('B'), quint16(0xFFFD), quint16('N'), quint16(0xFFFD)})
            run += b.u16(unit);
        const QByteArray record = b.u32(RecordTags::TagStoryText) + b.u32(0) + b.u16(1) + b.u32(quint32(run.size() + 4))
            + b.u32(4) + run;
        b.record(0x20, ClassStory, b.u32(RecordTags::TagStory) + b.u32(quint32(record.size())) + record);
        const Salvage s = recover(b.build());
        EXPECT_EQ(s.notes.filter(QStringLiteral("came back as")),
                  QStringList{QString::fromUtf8("2 characters of the story \"B\uFFFDN\uFFFD\" came back as \"\uFFFD\": the "
                                                "document holds their glyphs apart from the text, and raw recovery does not "
                                                "read them.")});
    }
}

// Stories of such glyphs alone (their first words no more than "\uFFFD") are
// told apart in their notes by their place among the stories salvaged.
TEST_F(RawRecoveryTest, StoriesOfReplacementCharactersAloneAreToldApart)
{
    for (const auto order : {DocumentBuilder::Order::Little, DocumentBuilder::Order::Big}) {
        DocumentBuilder b(order);
        for (const quint32 id : {0x20u, 0x21u}) {
            QByteArray run =
                order == DocumentBuilder::Order::Big ? QByteArray("\x80\x01", 2) : QByteArray("\x01\x80", 2);
            run += b.u16(0xFFFD);
            const QByteArray record = b.u32(RecordTags::TagStoryText) + b.u32(0) + b.u16(1)
                + b.u32(quint32(run.size() + 4)) + b.u32(4) + run;
            b.record(id, ClassStory, b.u32(RecordTags::TagStory) + b.u32(quint32(record.size())) + record);
        }
        const Salvage s = recover(b.build());
        const QStringList notes = s.notes.filter(QStringLiteral("came back as"));
        ASSERT_EQ(notes.size(), 2) << s.notes.join(QLatin1Char('\n')).toStdString();
        EXPECT_NE(notes.at(0), notes.at(1));
        EXPECT_TRUE(notes.at(0).startsWith(QString::fromUtf8("1 character of the story \"\uFFFD\" (story 1 of those "
                                                             "salvaged) came back as")))
            << notes.at(0).toStdString();
    }
}

// Documents keep stale copies of data pages under the live page's trailer
// key; the page the current root's page-offset table lists is the live one,
// whichever comes first in the file. In a file cut short the current index
// names pages the file no longer holds, and the previous save's index (which
// lists the stale copy) may look the sounder one: the current one holds.
TEST_F(RawRecoveryTest, TheLiveCopyOfADataPageIsReadNotAnEarlierStaleOne)
{
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "cut" : "whole");
        DocumentBuilder b;
        b.indexCopies(cut);
        b.record(0x20, ClassStory, storyContent(b, {"stale"}));
        const int pages = b.build().size() / DocumentBuilder::PageSize;
        b.totalPage(quint32(pages + (cut ? 60 : 1)));
        QByteArray doc = b.build();
        const int old = b.layout().pieces[0x20][0].page;
        // The live copy at the end of the file, where the table now points; the
        // old page stays behind with the same key.
        QByteArray live = doc.mid(int(DocumentBuilder::pageStart(old)), DocumentBuilder::PageSize);
        live.replace("stale", "fresh");
        doc += live;
        const qint64 entries = DocumentBuilder::pageStart(b.layout().pageOffsetPages.first()) + 128;
        int free = -1;
        for (int i = 0; i < DocumentBuilder::PageOffsetEntries; ++i) {
            const quint32 entry = DocumentBuilder::getU32(doc, entries + 4 * i);
            if (entry == quint32(old))
                DocumentBuilder::putU32(doc, entries + 4 * i, quint32(pages));
            else if (entry == 0 && i > 0 && free < 0)
                free = i;
        }
        // A page the cut took away, still named by the current index.
        if (cut)
            DocumentBuilder::putU32(doc, entries + 4 * free, quint32(pages + 50));
        EXPECT_EQ(contentsOf(recover(doc)), QStringList{QStringLiteral("fresh")});
    }
}

TEST_F(RawRecoveryTest, StoriesOverSeveralBlocksAreJoined)
{
    DocumentBuilder b;
    const QByteArray across = storyContent(b, {"joined ", "across pieces"});
    b.record(0x20, ClassStory, storyContent(b, {"kept"}));
    b.splitRecord(0x21, ClassStory, storyContent(b, {"split"}), QByteArray(8, '\0'));
    b.wholePageRecord(0x22, ClassStory, storyContent(b, {"whole"}) + QByteArray(2600, '\0'));
    b.multiPieceRecord(0x23, ClassStory, {across.left(15), across.mid(15)});
    b.classOnly(0x24, ClassStory); // no block at all
    const Salvage s = recover(b.build());
    EXPECT_EQ(contentsOf(s), (QStringList{QStringLiteral("kept"), QStringLiteral("split"), QStringLiteral("whole"),
                                          QStringLiteral("joined across pieces")}));
}

TEST_F(RawRecoveryTest, ImagePiecesAreJoinedIntoTheSalvageFile)
{
    DocumentBuilder b;
    const QByteArray a = QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(96, 'a'), c(300, 'c');
    const QByteArray whole(2700, 'w');
    const QByteArray png = QByteArray("\x89PNG\r\n\x1A\n", 8) + QByteArray(42, 'z');
    b.multiPieceRecord(0x30, ClassImage, {a, whole, c});
    b.record(0x31, ClassImage, png);
    b.record(0x32, ClassImage, QByteArray(50, 'x')); // no image: no page
    const QByteArray doc = b.build();
    const Salvage s = recover(doc);

    ASSERT_EQ(s.placedFiles.size(), 2);
    EXPECT_EQ(s.placedFiles.at(0), a + whole + c);
    EXPECT_EQ(s.placedFiles.at(1), png);
    // Each in this run's folder, named for what it is, and embedded.
    static const QRegularExpression path(
        QStringLiteral("myFrame\\.place\\(File\\(\"/Applications/Inddtmp/\\.images/\\d+\\.(jpg|png)\"\\)\\);\\n"
                       "(.|\\n)*try\\{\\nmyFrame\\.allGraphics\\[0\\]\\.itemLink\\.unlink\\(\\);"));
    QStringList kinds;
    for (const QString &script : s.scripts) {
        const QRegularExpressionMatch m = path.match(script);
        if (m.hasMatch())
            kinds << m.captured(1);
    }
    EXPECT_EQ(kinds, (QStringList{QStringLiteral("jpg"), QStringLiteral("png")}));
    // The salvage files are gone once their pages are made.
    EXPECT_TRUE(QDir(root(QStringLiteral("/Applications/Inddtmp"))).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(ImageExtraction::runFolder().isEmpty()
                || QDir(ImageExtraction::runFolder()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(bRecovered);
}

TEST_F(RawRecoveryTest, ImagePiecesListedOutOfOrderAreJoinedInTheirOwnOrder)
{
    // As in documents whose image grew after a save: the table page listed
    // first holds the later pieces, a later table page the first ones. Each
    // entry carries its piece's number.
    for (const auto order : {DocumentBuilder::Order::Little, DocumentBuilder::Order::Big}) {
        DocumentBuilder b(order);
        const QByteArray a = QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(96, 'a');
        const QByteArray m(300, 'm'), z(200, 'z');
        b.blockInfosPerPage(2).multiPieceRecord(0x30, ClassImage, {a, m, z});
        QByteArray doc = b.build();
        const QList<DocumentBuilder::Piece> &pieces = b.layout().pieces[0x30];
        ASSERT_EQ(b.layout().blockInfoTablePages.size(), 2);
        const QByteArray first = doc.mid(int(pieces[0].infoEntry), 16);
        doc.replace(int(pieces[0].infoEntry), 16, doc.mid(int(pieces[2].infoEntry), 16));
        doc.replace(int(pieces[2].infoEntry), 16, first);

        const Salvage s = recover(doc);
        ASSERT_EQ(s.placedFiles.size(), 1);
        EXPECT_EQ(s.placedFiles.at(0), a + m + z);
    }
}

// An image whose record lies in part on a page that is lost: it is salvaged
// with zeros where the lost piece was, and the notes name it as damaged,
// with its record and the bytes that could not be read, not as a record
// raw recovery could not read whole. One the document as last saved no
// longer holds (only an older copy of the record table names it) is no
// loss, damaged or not: nothing names it.
TEST_F(RawRecoveryTest, ImagePieceOnAMissingPageBecomesZerosAndIsNamed)
{
    for (const auto order : {DocumentBuilder::Order::Little, DocumentBuilder::Order::Big}) {
        for (const bool current : {true, false}) {
            SCOPED_TRACE(order == DocumentBuilder::Order::Big ? "big-endian" : "little-endian");
            SCOPED_TRACE(current ? "held by the document" : "held by an older copy of the record table only");
            DocumentBuilder b(order);
            const QByteArray first = QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(2396, 'a');
            b.multiPieceRecord(0x30, ClassImage, {first, QByteArray(2400, 'b')});
            QByteArray doc = b.build();
            // The second piece's data page loses its trailer: its key leads nowhere.
            const DocumentBuilder::Piece second = b.layout().pieces.value(0x30).at(1);
            ASSERT_NE(second.page, b.layout().pieces.value(0x30).at(0).page);
            DocumentBuilder::setTrailer(doc, second.page, 0, 0);
            if (!current)
                forgetInCurrentTable(b, doc, 0x30);
            const Salvage s = recover(doc);
            ASSERT_EQ(s.placedFiles.size(), 1);
            // The missing piece keeps its place: its length in zeros.
            EXPECT_EQ(s.placedFiles.at(0), first + QByteArray(2400, '\0'));
            EXPECT_EQ(s.notes.filter(QStringLiteral("is damaged")),
                      current ? QStringList{"Image record 48 (JPEG) is damaged: 2400 of its 4800 bytes (bytes 2400 to "
                                            "4799) could not be read, on a page of the document that is missing or "
                                            "damaged. It is salvaged onto a page of its own, but with those bytes "
                                            "missing its picture cannot be decoded, so that it cannot be shown: "
                                            "replace it with the original image."}
                              : QStringList())
                << s.notes.join('\n').toStdString();
            EXPECT_TRUE(s.notes.filter(QStringLiteral("could not be read whole")).isEmpty())
                << s.notes.join('\n').toStdString();
            EXPECT_TRUE(s.notes.filter(QStringLiteral("Part of record")).isEmpty()) << s.notes.join('\n').toStdString();
        }
    }
}

TEST_F(RawRecoveryTest, FirstDataPageWithAKeyWins)
{
    DocumentBuilder b;
    b.record(0x20, ClassStory, storyContent(b, {"original"}));
    QByteArray doc = b.build();
    const DocumentBuilder::Piece piece = b.layout().pieces.value(0x20).first();
    // A later page with the same key and another text in the same slot.
    QByteArray copy = doc.mid(int(DocumentBuilder::pageStart(piece.page)), DocumentBuilder::PageSize);
    const int at = copy.indexOf("original");
    ASSERT_GE(at, 0);
    copy.replace(at, 8, "imposter");
    doc += copy;
    DocumentBuilder::putU32(doc, 280, quint32(doc.size() / DocumentBuilder::PageSize));
    EXPECT_EQ(contentsOf(recover(doc)), QStringList{QStringLiteral("original")});
}

TEST_F(RawRecoveryTest, NothingToSalvage)
{
    struct Case { const char *what; QByteArray doc; QString inDesign; int closes; };
    DocumentBuilder empty;
    empty.record(0x23, 0x1401, QByteArray(12, '\0'));
    DocumentBuilder small;
    QByteArray ten = small.build().left(10 * DocumentBuilder::PageSize);
    DocumentBuilder::putU32(ten, 280, 10);
    const QByteArray noStories = empty.build();
    const Case cases[] = {
        {"ten pages", ten, QStringLiteral("Adobe InDesign CS6.0"), 0},
        {"no story or image", noStories, QStringLiteral("Adobe InDesign CS6.0"), 0},
        {"no table page, CC", ten, QStringLiteral("Adobe InDesign CC"), 2},
    };
    for (const Case &c : cases) {
        InDesignVersionName = c.inDesign;
        bRawDataNotFound = false;
        bRecovered = false;
        // The target saved in the work folder: CC's give-up deletes it.
        QFile target(root(QStringLiteral("/Applications/Inddtmp/Repaired_doc.indd")));
        ASSERT_TRUE(target.open(QIODevice::WriteOnly));
        target.close();
        const Salvage s = recover(c.doc);
        EXPECT_TRUE(bRawDataNotFound) << c.what;
        EXPECT_FALSE(bRecovered) << c.what;
        EXPECT_TRUE(contentsOf(s).isEmpty()) << c.what;
        EXPECT_EQ(s.scripts.filter(QStringLiteral("exportFile")).size(), 0) << c.what;
        EXPECT_EQ(s.scripts.filter(QStringLiteral("app.documents.item('Repaired_doc.indd').close(SaveOptions.no);")).size(), c.closes) << c.what;
        EXPECT_EQ(s.scripts.filter(QStringLiteral("activeDocument.close")).size(), 0) << c.what;
        EXPECT_EQ(QFile::exists(target.fileName()), c.closes == 0) << c.what;
    }
}

TEST_F(RawRecoveryTest, PageCountBeyondTheFileIsBounded)
{
    DocumentBuilder b;
    b.record(0x20, ClassStory, storyContent(b, {"text"}));
    QByteArray doc = b.build();
    DocumentBuilder::putU32(doc, 280, 0xFFFFFFF0u);
    EXPECT_EQ(contentsOf(recover(doc)), QStringList{QStringLiteral("text")});
}

TEST_F(RawRecoveryTest, StopEndsTheSalvageButKeepsTheCleanUp)
{
    DocumentBuilder b;
    for (quint32 id = 0x20; id < 0x30; ++id)
        b.record(id, ClassStory, storyContent(b, {"story " + QByteArray::number(id)}));
    const QString path = root.path() + QStringLiteral("/doc.indd");
    ASSERT_TRUE(b.writeTo(path));
    QStringList scripts;
    ScriptBridge::setRecorder([&scripts](const QString &script) {
        scripts << script;
        if (script.contains(QStringLiteral("myTextFrame.contents")))
            bProsStop = true;
        return true;
    });
    ReadRecords reader;
    reader.OpenFile(path);
    bProsStop = false;
    EXPECT_EQ(scripts.filter(QStringLiteral("myTextFrame.contents")).size(), 1);
    EXPECT_EQ(scripts.last(), PreviewExport);
}

TEST_F(RawRecoveryTest, StaleTableCopiesAddNothingTwice)
{
    DocumentBuilder b;
    b.record(0x20, ClassStory, storyContent(b, {"once"}));
    const QByteArray first = QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(96, 'a');
    b.multiPieceRecord(0x30, ClassImage, {first, QByteArray(2400, 'b')});
    QByteArray doc = b.build();
    // Older copies of both tables further on in the file, as an edited
    // document keeps them: the trailer scan finds them as well.
    const QList<int> tables = b.layout().recordIdTablePages + b.layout().blockInfoTablePages;
    for (const int page : tables)
        doc += doc.mid(int(DocumentBuilder::pageStart(page)), DocumentBuilder::PageSize);
    DocumentBuilder::putU32(doc, 280, quint32(doc.size() / DocumentBuilder::PageSize));

    const Salvage s = recover(doc);
    EXPECT_EQ(contentsOf(s), QStringList{QStringLiteral("once")});
    ASSERT_EQ(s.placedFiles.size(), 1);
    EXPECT_EQ(s.placedFiles.at(0), first + QByteArray(2400, 'b'));
    // The current table still lists both: nothing is said to be older.
    EXPECT_TRUE(s.notes.filter(QStringLiteral("older copy")).isEmpty()) << s.notes.join('\n').toStdString();

    // The records deleted since: the current table lists them as free
    // (class 0), only the older copies name them as a story and an image.
    // They are salvaged all the same, and the notes say which they are.
    const qint64 live = DocumentBuilder::pageStart(b.layout().recordIdTablePages.first());
    for (int i = 0; i < b.layout().recordIds; ++i) {
        const quint32 id = DocumentBuilder::getU32(doc, live + 8 + 16 * i);
        if (id == 0x20 || id == 0x30)
            DocumentBuilder::putU32(doc, live + 8 + 16 * i + 4, 0);
    }
    const Salvage older = recover(doc);
    EXPECT_EQ(contentsOf(older), QStringList{QStringLiteral("once")});
    EXPECT_EQ(older.placedFiles.size(), 1);
    EXPECT_EQ(older.notes.filter(QStringLiteral("older copy")),
              (QStringList{QStringLiteral("The story \"once\" was salvaged from an older copy of the document's record "
                                          "table: the document as last saved no longer holds it."),
                           QStringLiteral("Image record 48 (JPEG) was salvaged from an older copy of the document's "
                                          "record table: the document as last saved no longer holds it. Its picture "
                                          "cannot be decoded, so that it cannot be shown.")}));
}

// When the current block-info page is lost and only an older copy of it
// lists a story, that copy's pieces are what the story was at an earlier
// save: the story's current block, which the pages show, comes first, and
// the older version follows only where it differs, said to be earlier.
TEST_F(RawRecoveryTest, AStoryOnlyAnOlderBlockTableListsComesAfterWhatThePagesShow)
{
    const struct {
        const char *what;
        const char *now; // the story's text in its current block
        QStringList back;
        int olderNotes;
    } cases[] = {
        {"unchanged since", "the story as it was", {QStringLiteral("the story as it was")}, 0},
        {"edited since", "the story, as it is", {QStringLiteral("the story, as it is"), QStringLiteral("the story as it was")}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        DocumentBuilder b;
        b.record(0x20, ClassStory, storyContent(b, {"the story as it was"}));
        QByteArray doc = b.build();
        // The older copies: the block-info page, and the data page with the
        // story as it was, behind the document's end; the current data page
        // holds the story as it is.
        const DocumentBuilder::Piece piece = b.layout().pieces[0x20][0];
        const int infoPage = b.layout().blockInfoTablePages.first();
        constexpr quint32 OlderKey = 4000;
        QByteArray olderInfo = doc.mid(int(DocumentBuilder::pageStart(infoPage)), DocumentBuilder::PageSize);
        DocumentBuilder::putU32(olderInfo, piece.infoEntry - DocumentBuilder::pageStart(infoPage) + 12, OlderKey);
        QByteArray olderData = doc.mid(int(DocumentBuilder::pageStart(piece.page)), DocumentBuilder::PageSize);
        DocumentBuilder::putU32(olderData, DocumentBuilder::TrailerOffset + 4, OlderKey);
        doc += olderInfo + olderData;
        QByteArray now = doc.mid(int(DocumentBuilder::pageStart(piece.page)), DocumentBuilder::PageSize);
        now.replace("the story as it was", c.now);
        doc.replace(int(DocumentBuilder::pageStart(piece.page)), DocumentBuilder::PageSize, now);
        // The current block-info page is lost.
        doc.replace(int(DocumentBuilder::pageStart(infoPage)), DocumentBuilder::PageSize,
                    QByteArray(DocumentBuilder::PageSize, '\0'));
        DocumentBuilder::putU32(doc, 280, quint32(doc.size() / DocumentBuilder::PageSize));

        const Salvage s = recover(doc);
        EXPECT_EQ(contentsOf(s), c.back);
        // The older version is said to be one.
        EXPECT_EQ(s.notes.filter(QStringLiteral("earlier version")).size(), c.olderNotes)
            << s.notes.join(QLatin1Char('\n')).toStdString();
    }
}

// A file cut short (an interrupted copy or download) loses what its end
// held, often table pages: what the kept pages hold still comes back.
// Without the tables that list them, stories are found by their story
// records and images by their data's signature, on the data pages and on
// the pages that are a block each; the notes say so.
TEST_F(RawRecoveryTest, ACutFileGivesBackWhatItsKeptPagesHold)
{
    const QByteArray jpegStart = QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(2996, 'j');
    const QByteArray png = QByteArray("\x89PNG\r\n\x1A\n", 8) + QByteArray(42, 'p');
    const QStringList stories{QStringLiteral("In one block"), QStringLiteral("Split over two pages"),
                              QStringLiteral("On a page of its own")};
    const struct {
        const char *what;
        bool recordIds, blockInfos; // the table pages lost
        bool imageWhole;            // the image comes back with its every piece
        const char *note;
    } cases[] = {
        {"the tables lost", true, true, false, "found by what the document's pages hold"},
        {"the record table lost", true, false, true, "does not say what 5 of its records are"},
        {"the block-info table lost", false, true, false, "found by what the document's pages hold"},
        {"only pages after the records lost", false, false, true, nullptr},
    };
    for (const auto order : {DocumentBuilder::Order::Little, DocumentBuilder::Order::Big}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (order == DocumentBuilder::Order::Big ? ", big-endian" : ""));
            DocumentBuilder b(order);
            b.record(0x20, ClassStory, storyContent(b, {"In one block"}));
            const QByteArray split = storyContent(b, {"Split over ", "two pages"});
            b.splitRecord(0x21, ClassStory, split.left(20), split.mid(20));
            b.wholePageRecord(0x22, ClassStory, storyContent(b, {"On a page of its own"}) + QByteArray(2600, '\0'));
            b.multiPieceRecord(0x30, ClassImage, {jpegStart, QByteArray(3000, 'k'), QByteArray(300, 'l')});
            b.record(0x31, ClassImage, png);
            QByteArray doc = b.build();
            // The lost pages read as nothing, and the header counts pages
            // the file no longer holds.
            QList<int> lost;
            if (c.recordIds)
                lost += b.layout().recordIdTablePages;
            if (c.blockInfos)
                lost += b.layout().blockInfoTablePages;
            for (const int page : lost)
                doc.replace(int(DocumentBuilder::pageStart(page)), DocumentBuilder::PageSize,
                            QByteArray(DocumentBuilder::PageSize, '\0'));
            DocumentBuilder::putU32(doc, 280, quint32(doc.size() / DocumentBuilder::PageSize + 40));

            const Salvage s = recover(doc);
            QStringList got = contentsOf(s);
            got.sort();
            QStringList want = stories;
            want.sort();
            EXPECT_EQ(got, want);
            ASSERT_EQ(s.placedFiles.size(), 2);
            EXPECT_EQ(s.placedFiles.count(png), 1);
            const QByteArray jpeg = s.placedFiles.at(s.placedFiles.at(0) == png ? 1 : 0);
            EXPECT_TRUE(jpeg.startsWith(jpegStart));
            if (c.imageWhole) {
                EXPECT_EQ(jpeg, jpegStart + QByteArray(3000, 'k') + QByteArray(300, 'l'));
            }
            EXPECT_TRUE(bRecovered);
            EXPECT_FALSE(bRawDataNotFound);
            const QString notes = s.notes.join(QLatin1Char('\n'));
            if (c.note) {
                EXPECT_TRUE(notes.contains(QLatin1String(c.note))) << notes.toStdString();
            } else {
                EXPECT_FALSE(notes.contains(QLatin1String("found by what")) || notes.contains(QLatin1String("does not say what")))
                    << notes.toStdString();
            }
            EXPECT_TRUE(notes.contains(QLatin1String("Raw recovery salvaged 3 stories and 2 images"))) << notes.toStdString();
            // The file is said to be cut, with what it holds against what
            // its header counts.
            const qint64 pages = doc.size() / DocumentBuilder::PageSize;
            EXPECT_TRUE(notes.contains(QStringLiteral("The document is truncated: it holds %1 bytes (%2 whole pages), "
                                                      "but its header counts %3 pages;")
                                           .arg(doc.size())
                                           .arg(pages)
                                           .arg(pages + 40)))
                << notes.toStdString();
        }
    }
}

// A page of the record table lost (past the end of a file cut short) leaves
// records the block table still locates with no kind. One that opens as a
// story's text record is a story's whatever its text: a row of signs and
// tabs (a calendar's header row) comes back with the story of words beside
// it. Found only by what the pages hold (the block table lost too), text
// with no letter or digit is not believed, as bytes may read so.
TEST_F(RawRecoveryTest, ARecordNoTableNamesThatOpensAsAStoryComesBackWithoutLetters)
{
    const struct {
        const char *what;
        bool blockInfos; // the block-info table lost with the record table
        QStringList back;
    } cases[] = {
        // (The script spells a tab as \t.)
        {"the record table lost", false, {QStringLiteral("!\\t@\\t#\\t$"), QStringLiteral("Words of a story")}},
        {"both tables lost", true, {QStringLiteral("Words of a story")}},
    };
    for (const auto order : {DocumentBuilder::Order::Little, DocumentBuilder::Order::Big}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (order == DocumentBuilder::Order::Big ? ", big-endian" : ""));
            DocumentBuilder b(order);
            b.record(0x20, ClassStory, storyContent(b, {"Words of a story"}));
            b.record(0x21, ClassStory, storyContent(b, {"!\t@\t#\t$"}));
            QByteArray doc = b.build();
            QList<int> lost = b.layout().recordIdTablePages;
            if (c.blockInfos)
                lost += b.layout().blockInfoTablePages;
            for (const int page : lost)
                doc.replace(int(DocumentBuilder::pageStart(page)), DocumentBuilder::PageSize,
                            QByteArray(DocumentBuilder::PageSize, '\0'));
            DocumentBuilder::putU32(doc, 280, quint32(doc.size() / DocumentBuilder::PageSize + 40));

            const Salvage s = recover(doc);
            QStringList got = contentsOf(s);
            got.sort();
            EXPECT_EQ(got, c.back) << s.notes.join(QLatin1Char('\n')).toStdString();
        }
    }
}

// A damaged document is hostile: whatever its tables, slots, block headers
// and story records say, raw recovery reads inside the file and ends.
TEST_F(RawRecoveryTest, DamagedDocumentsEndWithoutReadingOutside)
{
    DocumentBuilder b;
    for (quint32 id = 0x20; id < 0x28; ++id)
        b.record(id, ClassStory, storyContent(b, {"story text " + QByteArray::number(id), " and more"}));
    b.multiPieceRecord(0x30, ClassImage, {QByteArray(2400, 'a'), QByteArray(2400, 'b'), QByteArray(3000, 'c')});
    const QByteArray clean = b.build();
    const QList<int> pages = b.layout().recordIdTablePages + b.layout().blockInfoTablePages + b.layout().dataPages;

    quint32 seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int variant = 0; variant < 60; ++variant) {
        QByteArray doc = clean;
        // Overwrite words of the table and data pages (counts, ids, lengths,
        // slots, keys, slot offsets, block headers, record sizes).
        for (int k = 0; k < 40; ++k) {
            const int page = pages.at(int(next() % quint32(pages.size())));
            const int at = int(next() % (DocumentBuilder::PageSize - 4));
            const quint32 value = (next() & 1) ? next() : (next() & 0xFFFF);
            DocumentBuilder::putU32(doc, DocumentBuilder::pageStart(page) + at, value);
        }
        if (variant % 3 == 0)
            doc.truncate(int(next() % quint32(doc.size())) + 4096 * 10);
        // Without its tables the pages themselves are looked at, damage and all.
        if (variant % 4 == 1)
            for (const int page : b.layout().recordIdTablePages + b.layout().blockInfoTablePages)
                DocumentBuilder::putU32(doc, DocumentBuilder::pageStart(page) + DocumentBuilder::TrailerOffset, 0);
        const Salvage s = recover(doc);
        // Ended, and every script it wrote is whole.
        for (const QString &script : s.scripts)
            EXPECT_TRUE(script.startsWith(QStringLiteral("#target indesign"))) << variant;
    }
}

// Slot tables whose split blocks all name each other, page after page: the
// look at the pages follows every block once, so it ends at once instead of
// walking every chain from each of its blocks again.
class RawRecoveryHangGuard : public RawRecoveryTest {};

TEST_F(RawRecoveryHangGuard, SplitBlocksThatChainThroughEveryPageAreEachReadOnce)
{
    DocumentBuilder b;
    b.record(0x20, ClassStory, storyContent(b, {"kept"}));
    QByteArray doc = b.build();
    for (const int page : b.layout().recordIdTablePages + b.layout().blockInfoTablePages)
        DocumentBuilder::putU32(doc, DocumentBuilder::pageStart(page) + DocumentBuilder::TrailerOffset, 0);
    const int first = doc.size() / DocumentBuilder::PageSize;
    constexpr int Pages = 600;
    constexpr int Blocks = 190; // 20 bytes each: a split header and a story record's start
    for (int i = 0; i < Pages; ++i) {
        QByteArray page(DocumentBuilder::PageSize, '\0');
        const quint32 key = 7000 + quint32(i);
        for (int low = 1; low <= Blocks; ++low) {
            const int at = 20 * (low - 1);
            DocumentBuilder::putU16(page, at, 20);
            DocumentBuilder::putU16(page, at + 2, quint16(0x8000 | low));
            DocumentBuilder::putU16(page, at + 6, quint16(low)); // the next page's slot of the same low byte
            DocumentBuilder::putU32(page, at + 8, i + 1 < Pages ? key + 1 : 7000);
            DocumentBuilder::putU32(page, at + 12, RecordTags::TagStory);
            DocumentBuilder::putU32(page, at + 16, 0x7FFFFFF0u);
            // Every slot with this low byte names the block.
            for (int slot = low; slot <= 1014; slot += 256)
                DocumentBuilder::putU32(page, DocumentBuilder::SlotTableTop - 4 * slot, quint32(at));
        }
        doc += page;
        DocumentBuilder::setTrailer(doc, first + i, 9, key);
    }
    DocumentBuilder::putU32(doc, 280, quint32(doc.size() / DocumentBuilder::PageSize));
    EXPECT_EQ(contentsOf(recover(doc)), QStringList{QStringLiteral("kept")});
}

// The salvage walk alone tells each story and image the moment it salvages
// it, in the order their pages are written, then that it is done; the image's
// file is there while it is told and gone afterwards. No script is written:
// the pages are the rebuild's.
TEST_F(RawRecoveryTest, AReaderAloneTellsEachSalvageAsItComes)
{
    DocumentBuilder b;
    const QByteArray png = QByteArray("\x89PNG\r\n\x1A\n", 8) + QByteArray(42, 'z');
    b.record(0x20, ClassStory, storyContent(b, {"First story"}))
        .record(0x21, ClassImage, png)
        .record(0x22, ClassStory, storyContent(b, {"Second story"}));
    const ToldSalvage told = recoverAlone(b.build());

    ASSERT_EQ(told.kinds(), (QList<RecordedFindings::Kind>{RecordedFindings::StorySalvaged,
                                                           RecordedFindings::StorySalvaged,
                                                           RecordedFindings::ImageSalvaged,
                                                           RecordedFindings::SalvageDone}));
    EXPECT_EQ(told.findings[0].path, QStringLiteral("First story"));
    EXPECT_EQ(told.findings[1].path, QStringLiteral("Second story"));
    EXPECT_TRUE(told.findings[2].path.endsWith(QStringLiteral(".png")));
    EXPECT_EQ(told.imageFileThere, QList<bool>{true});
    EXPECT_FALSE(QFile::exists(Platform::localPath(told.findings[2].path)));
    EXPECT_EQ(rawPage, 3);
    EXPECT_EQ(nTotalImage, 1);
    EXPECT_TRUE(bRecovered);
    EXPECT_TRUE(told.scripts.isEmpty()) << told.scripts.join(QStringLiteral("\n----\n")).toStdString();
}

// With nothing to salvage the walk says so once; giving the target up (its
// close under CC, the removal of its saved copy) is the rebuild's.
TEST_F(RawRecoveryTest, AReaderAloneWithNothingToSalvageSaysSo)
{
    DocumentBuilder b;
    b.record(0x23, 0x1401, QByteArray(12, '\0'));
    InDesignVersionName = QStringLiteral("Adobe InDesign CC");
    QFile target(root(QStringLiteral("/Applications/Inddtmp/Repaired_doc.indd")));
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    target.close();
    const ToldSalvage told = recoverAlone(b.build());

    EXPECT_EQ(told.kinds(), QList<RecordedFindings::Kind>{RecordedFindings::NothingSalvaged});
    EXPECT_TRUE(bRawDataNotFound);
    EXPECT_FALSE(bRecovered);
    EXPECT_TRUE(QFile::exists(target.fileName()));
    EXPECT_TRUE(told.scripts.isEmpty()) << told.scripts.join(QStringLiteral("\n----\n")).toStdString();
}

// Records raw recovery reads that lie in part on a page that is gone: the
// stories salvaged from them are named by their words in one note, not one
// line per record; a record the current table does not hold (deleted since,
// named only by an older copy of the table) is named by none.
TEST_F(RawRecoveryTest, ReadsCutShortAreNamedByStoryAndOnlyForTheCurrentTable)
{
    DocumentBuilder b;
    const QByteArray gone(3000, 'z'); // a piece of its own page
    b.multiPieceRecord(0x21, ClassStory, {storyContent(b, {"Words before the lost page"}), gone});
    b.multiPieceRecord(0x22, ClassStory, {storyContent(b, {"Deleted since"}), gone});
    b.record(0x23, ClassStory, storyContent(b, {"Whole"}));
    QByteArray doc = b.build();
    for (const quint32 id : {0x21u, 0x22u}) {
        const int page = b.layout().pieces[id].last().page;
        doc.replace(int(DocumentBuilder::pageStart(page)), DocumentBuilder::PageSize,
                    QByteArray(DocumentBuilder::PageSize, '\0'));
    }
    // The older copies of the tables still name 0x22 a story; the current
    // record table lists it as free.
    forgetInCurrentTable(b, doc, 0x22);

    const Salvage s = recover(doc);
    EXPECT_EQ(contentsOf(s), (QStringList{"Words before the lost page", "Whole", "Deleted since"}));
    EXPECT_TRUE(s.notes.filter(QStringLiteral("Part of record")).isEmpty()) << s.notes.join('\n').toStdString();
    EXPECT_EQ(s.notes.filter(QStringLiteral("without part of")),
              QStringList{"1 story was salvaged without part of its text: it lies on pages of the document that are "
                          "missing or damaged (\"Words before the lost page\": record 33)."})
        << s.notes.join('\n').toStdString();
}

// A long story is stored as a chain of text records, cut mid-word wherever
// a record ends, with ids that do not follow the chain. Raw recovery joins
// the records in the chain's order into one story (which its page script
// flows over as many pages as it needs), whether the tables lead to them or
// only the pages show them (a record longer than a page with the rest of it,
// a block of its own) and the list found among them orders them; a
// record of the chain that is lost is a gap the notes name, with the
// characters the list says it held, and the story goes on after it.
TEST_F(RawRecoveryTest, ALongStoryComesBackWholeInItsChainsOrder)
{
    using Shape = DocumentBuilder::Shape;
    const QByteArray pageOfText = QByteArray("a spatial plan ").repeated(290); // more than a page holds
    const struct {
        const char *what;
        bool secondLost;  // the chain's second record is not in the document
        bool tablesLost;  // the record and block tables are gone: the pages alone show the chain
    } cases[] = {
        {"the chain whole", false, false},
        {"a record of the chain lost", true, false},
        {"the tables lost", false, true},
        {"the tables and a record of the chain lost", true, true},
    };
    for (const auto order : {DocumentBuilder::Order::Little, DocumentBuilder::Order::Big}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (order == DocumentBuilder::Order::Big ? ", big-endian" : ""));
            DocumentBuilder b(order);
            b.record(0x20, ClassStory, storyContent(b, {"Another story"}));
            QList<DocumentBuilder::TextRecord> chain{
                {0x52, "The survey established a compreh", Shape::Slotted, true},
                {0x50, "ensive " + pageOfText, Shape::WholePageAndRest, !c.secondLost},
                {0x55, "plan for the whole coa", Shape::Slotted, true},
                {0x51, "st and its waters.", Shape::Slotted, true},
            };
            b.longStoryText(0x40, 0x41, chain);
            QByteArray doc = b.build();
            if (c.tablesLost) {
                for (const int page : b.layout().recordIdTablePages + b.layout().blockInfoTablePages)
                    doc.replace(int(DocumentBuilder::pageStart(page)), DocumentBuilder::PageSize,
                                QByteArray(DocumentBuilder::PageSize, '\0'));
            }
            const Salvage s = recover(doc);
            const QString whole = c.secondLost
                ? QStringLiteral("The survey established a compreh\\rplan for the whole coast and its waters.")
                : QStringLiteral("The survey established a comprehensive ") + QString::fromLatin1(pageOfText)
                    + QStringLiteral("plan for the whole coast and its waters.");
            QStringList got = contentsOf(s);
            got.sort();
            EXPECT_EQ(got, (QStringList{QStringLiteral("Another story"), whole}));
            const QString notes = s.notes.join(QLatin1Char('\n'));
            const QString gap = QStringLiteral("The story \"The survey established a compreh plan for the whole "
                                               "coast...\" lacks %1 characters (record 80) after \"The survey established "
                                               "a compreh\", which could not be read; it goes on with the next piece found.")
                                    .arg(7 + pageOfText.size());
            EXPECT_EQ(notes.contains(gap), c.secondLost) << notes.toStdString();
            EXPECT_TRUE(notes.contains(QLatin1String("Raw recovery salvaged 2 stories"))) << notes.toStdString();
        }
    }
}

// A record of a chain whose block-info entry leads to a page the document
// does not hold is not there, whatever its block still shows where it was:
// no empty piece takes its place, and the story names the gap it leaves.
TEST_F(RawRecoveryTest, ARecordWhoseEntryLeadsToNoPageIsAGapOfItsChain)
{
    using Shape = DocumentBuilder::Shape;
    for (const auto order : {DocumentBuilder::Order::Little, DocumentBuilder::Order::Big}) {
        SCOPED_TRACE(order == DocumentBuilder::Order::Big ? "big-endian" : "little-endian");
        DocumentBuilder b(order);
        const QList<DocumentBuilder::TextRecord> chain{
            {0x52, "The survey established a compreh", Shape::Slotted, true},
            {0x50, "ensive plan for the whole coast ", Shape::Slotted, true},
            {0x51, "and its waters.", Shape::Slotted, true},
        };
        b.longStoryText(0x40, 0x41, chain);
        QByteArray doc = b.build();
        DocumentBuilder::putU32(doc, b.layout().pieces.value(0x50).first().infoEntry + 12, 0xFFFF);
        const Salvage s = recover(doc);
        EXPECT_EQ(contentsOf(s), QStringList{QStringLiteral("The survey established a compreh\\rand its waters.")});
        const QString notes = s.notes.join(QLatin1Char('\n'));
        EXPECT_TRUE(notes.contains(QStringLiteral("lacks 32 characters (record 80) after \"The survey established a "
                                                  "compreh\", which could not be read")))
            << notes.toStdString();
    }
}

// A file cut short loses the trailer and the slot table of the page the cut
// runs through, which were at the page's end: the story records whose bytes
// lie before the cut on that page are found by their bytes, whatever the
// tables that survive say of them, and a record the cut runs through gives
// what is left of it, named as cut short by the end of the file.
TEST_F(RawRecoveryTest, ACutThroughAPageKeepsTheStoriesBeforeItOnThatPage)
{
    const struct {
        const char *what;
        bool tablesLost;    // the tables are gone too
        int intoLastRecord; // where the cut falls: bytes into the last story record's content (-1: after it)
        const char *lastText;
        bool cutNote;
    } cases[] = {
        {"a cut after the last story's block", false, -1, "The last story on the page", false},
        {"a cut after it, the tables gone", true, -1, "The last story on the page", false},
        {"a cut inside the last story's text", false, 42, "The last story", true},
        {"a cut inside it, the tables gone", true, 42, "The last story", true},
    };
    for (const auto order : {DocumentBuilder::Order::Little, DocumentBuilder::Order::Big}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (order == DocumentBuilder::Order::Big ? ", big-endian" : ""));
            DocumentBuilder b(order);
            b.record(0x20, ClassStory, storyContent(b, {"A story on a page of its own"}) + QByteArray(2300, '\0'));
            b.record(0x21, ClassStory, storyContent(b, {"The first story on the page"}));
            b.record(0x22, ClassStory, storyContent(b, {"The last story on the page"}));
            QByteArray doc = b.build();
            const DocumentBuilder::Piece last = b.layout().pieces[0x22].first();
            ASSERT_EQ(last.page, b.layout().pieces[0x21].first().page);
            if (c.tablesLost) {
                for (const int page : b.layout().recordIdTablePages + b.layout().blockInfoTablePages)
                    doc.replace(int(DocumentBuilder::pageStart(page)), DocumentBuilder::PageSize,
                                QByteArray(DocumentBuilder::PageSize, '\0'));
            }
            const qint64 content = DocumentBuilder::pageStart(last.page) + last.blockOffset + 4;
            doc.truncate(int(c.intoLastRecord < 0 ? content + last.length + 100 : content + c.intoLastRecord));
            ASSERT_NE(doc.size() % DocumentBuilder::PageSize, 0);
            DocumentBuilder::putU32(doc, 280, quint32(b.layout().pages));

            const Salvage s = recover(doc);
            QStringList got = contentsOf(s);
            got.sort();
            QStringList want{QStringLiteral("A story on a page of its own"), QStringLiteral("The first story on the page"),
                             QLatin1String(c.lastText)};
            want.sort();
            EXPECT_EQ(got, want);
            const QString notes = s.notes.join(QLatin1Char('\n'));
            EXPECT_EQ(notes.contains(QStringLiteral("The story \"%1\" is cut short: the rest of it lay past the end of "
                                                    "the file")
                                         .arg(QLatin1String(c.lastText))),
                      c.cutNote)
                << notes.toStdString();
        }
    }
}

// A record longer than a page found on the pages alone keeps its rest, a
// block of the length it lacks, among other blocks of that length that are
// no rest of it and come first: the one whose bytes complete the record is
// taken, and the others stay what they are.
TEST_F(RawRecoveryTest, AWholePageStoryFindsItsRestAmongBlocksOfItsLength)
{
    for (const auto order : {DocumentBuilder::Order::Little, DocumentBuilder::Order::Big}) {
        SCOPED_TRACE(order == DocumentBuilder::Order::Big ? "big-endian" : "little-endian");
        DocumentBuilder b(order);
        const QByteArray text = QByteArray("a spatial plan ").repeated(290);
        const QList<DocumentBuilder::TextRecord> chain{{0x50, text, DocumentBuilder::Shape::WholePageAndRest}};
        const int rest = b.textRecordContent(0x40, chain, 0).size() - 3952;
        for (quint32 id = 0x60; id < 0x66; ++id)
            b.record(id, 0x0501, DocumentBuilder::filler(rest, char('A' + id % 7)));
        b.longStoryText(0x40, 0x41, chain);
        QByteArray doc = b.build();
        for (const int page : b.layout().recordIdTablePages + b.layout().blockInfoTablePages)
            doc.replace(int(DocumentBuilder::pageStart(page)), DocumentBuilder::PageSize,
                        QByteArray(DocumentBuilder::PageSize, '\0'));
        const Salvage s = recover(doc);
        EXPECT_EQ(contentsOf(s), QStringList{QString::fromLatin1(text)});
    }
}

// A story record stored in pieces whose first piece is lost (its page
// damaged, or past the end of a file cut short) still has its text in the
// pieces that follow: from the first run that reads on in order, with the end
// of the run the piece began in. It comes back as a story of its own, and the
// notes say it lacks its beginning, whether a table leads to the pieces or the
// pages alone show them (a whole page and a block that begins no record).
TEST_F(RawRecoveryTest, TheLaterPiecesOfARecordWhoseFirstIsLostGiveTheirText)
{
    QByteArray text;
    for (int i = 0; text.size() < 8200; ++i)
        text += "word" + QByteArray::number(i) + ' ';
    const QList<DocumentBuilder::TextRecord> chain{{0x50, text}};
    // Where character c of part p lies in the record's content.
    auto at = [](int part, int character) {
        return 8 + 10 + part * (8 + 1000 + 4 * 2) + 8 + (character / 255) * 2 + 2 + character;
    };
    const struct {
        const char *what;
        bool tablesLost;
        const char *note;
    } cases[] = {
        {"the tables lead to the pieces", false, "salvaged without part of its text"},
        {"the pages alone show them", true, "is the later part of a story record whose beginning was not found"},
    };
    for (const auto order : {DocumentBuilder::Order::Little, DocumentBuilder::Order::Big}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (order == DocumentBuilder::Order::Big ? ", big-endian" : ""));
            DocumentBuilder b(order);
            const QByteArray record = b.textRecordContent(0x40, chain, 0);
            // A head of 2300 characters, a whole page, and the rest, too long
            // together for one page.
            const int head = at(2, 300);
            b.multiPieceRecord(0x50, ClassStory, {record.left(head), record.mid(head, 3952), record.mid(head + 3952)});
            QByteArray doc = b.build();
            const int lostPage = b.layout().pieces[0x50].first().page;
            ASSERT_NE(lostPage, b.layout().pieces[0x50].last().page);
            QList<int> zeroed{lostPage};
            if (c.tablesLost)
                zeroed += b.layout().recordIdTablePages + b.layout().blockInfoTablePages;
            for (const int page : zeroed)
                doc.replace(int(DocumentBuilder::pageStart(page)), DocumentBuilder::PageSize,
                            QByteArray(DocumentBuilder::PageSize, '\0'));

            const Salvage s = recover(doc);
            EXPECT_EQ(contentsOf(s).join(QString()), QString::fromLatin1(text.mid(2300)));
            const QString notes = s.notes.join(QLatin1Char('\n'));
            EXPECT_TRUE(notes.contains(QLatin1String(c.note))) << notes.toStdString();
        }
    }
}

// A record of a long story's chain whose first piece is lost still has its
// place in the chain: the chain's list, which the other records lead to,
// names it. Its text comes back there, after a paragraph break (its start is
// lost), not as a story of its own.
TEST_F(RawRecoveryTest, APieceOfAChainWhoseStartIsLostComesBackInItsPlace)
{
    using Shape = DocumentBuilder::Shape;
    const QByteArray pageOfText = QByteArray("a spatial plan ").repeated(290);
    for (const auto order : {DocumentBuilder::Order::Little, DocumentBuilder::Order::Big}) {
        SCOPED_TRACE(order == DocumentBuilder::Order::Big ? "big-endian" : "little-endian");
        DocumentBuilder b(order);
        const QList<DocumentBuilder::TextRecord> chain{
            {0x52, "The survey established a compreh", Shape::Slotted, true},
            {0x50, "ensive " + pageOfText, Shape::WholePageAndRest, true},
            {0x55, "plan for the whole coast and its waters.", Shape::Slotted, true},
        };
        b.longStoryText(0x40, 0x41, chain);
        QByteArray doc = b.build();
        // The middle record's first piece, a whole page, is lost.
        const int lost = b.layout().pieces[0x50].first().page;
        doc.replace(int(DocumentBuilder::pageStart(lost)), DocumentBuilder::PageSize,
                    QByteArray(DocumentBuilder::PageSize, '\0'));

        const Salvage s = recover(doc);
        const QStringList got = contentsOf(s);
        ASSERT_EQ(got.size(), 1) << got.join('|').toStdString();
        const QString story = got.first();
        EXPECT_TRUE(story.startsWith(QStringLiteral("The survey established a compreh\\r"))) << story.toStdString();
        EXPECT_TRUE(story.endsWith(QStringLiteral("a spatial plan plan for the whole coast and its waters.")))
            << story.toStdString();
        const QString notes = s.notes.join(QLatin1Char('\n'));
        EXPECT_TRUE(notes.contains(QLatin1String("salvaged without part of its text"))) << notes.toStdString();
    }
}

// An older copy of the block table, which the file keeps beside the current
// one, lists a record the document has deleted since; no record table names
// it, as the older copies of the record table are overwritten. Where the
// last save's index is whole, that is no missing page of the record table:
// the record is salvaged as an older copy, and only where the document does
// not hold its text.
TEST_F(RawRecoveryTest, ARecordOnlyAnOlderBlockTableListsIsNoMissingPageOfTheRecordTable)
{
    const struct {
        const char *what;
        QByteArray deleted; // the deleted record's text
        QStringList back;
        QStringList notes;
    } cases[] = {
        {"its text is gone from the document", "Words deleted since",
         {QStringLiteral("Words the document holds"), QStringLiteral("Words deleted since")},
         {QStringLiteral("The story \"Words deleted since\" was salvaged from an older copy of the document's block "
                         "table: the document as last saved no longer holds it.")}},
        {"its text is the document's", "Words the document holds", {QStringLiteral("Words the document holds")}, {}},
    };
    for (const auto order : {DocumentBuilder::Order::Little, DocumentBuilder::Order::Big}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (order == DocumentBuilder::Order::Big ? ", big-endian" : ""));
            DocumentBuilder b(order);
            b.record(0x20, ClassStory, storyContent(b, {"Words the document holds"}));
            b.record(0x30, ClassStory, storyContent(b, {c.deleted}));
            QByteArray doc = b.build();
            // The older copy of the block table, at the file's end, where no
            // index lists it; then the current tables forget the last record.
            for (const int page : b.layout().blockInfoTablePages)
                doc += doc.mid(int(DocumentBuilder::pageStart(page)), DocumentBuilder::PageSize);
            DocumentBuilder::putU32(doc, 280, quint32(doc.size() / DocumentBuilder::PageSize));
            const qint64 ids = DocumentBuilder::pageStart(b.layout().recordIdTablePages.last());
            const quint32 idCount = DocumentBuilder::getU32(doc, ids);
            ASSERT_EQ(DocumentBuilder::getU32(doc, ids + 8 + 16 * (idCount - 1)), 0x30u);
            DocumentBuilder::putU64(doc, ids, idCount - 1);
            const qint64 infos = DocumentBuilder::pageStart(b.layout().blockInfoTablePages.last());
            const quint32 infoCount = DocumentBuilder::getU32(doc, infos);
            ASSERT_EQ(DocumentBuilder::getU32(doc, infos + 4 + 16 * (infoCount - 1) + 4), 0x30u);
            DocumentBuilder::putU32(doc, infos, infoCount - 1);

            const Salvage s = recover(doc);
            EXPECT_EQ(contentsOf(s), c.back);
            QStringList notes = s.notes;
            notes.removeLast(); // what raw recovery brings back, and what not
            EXPECT_EQ(notes, c.notes);
        }
    }
}

// Records of one long story that raw recovery reads short: the story is
// named once among those salvaged without part of their text.
TEST_F(RawRecoveryTest, AStoryWithTwoRecordsReadShortIsCountedOnce)
{
    for (const auto order : {DocumentBuilder::Order::Little, DocumentBuilder::Order::Big}) {
        SCOPED_TRACE(order == DocumentBuilder::Order::Big ? "big-endian" : "little-endian");
        DocumentBuilder b(order);
        const QList<DocumentBuilder::TextRecord> chain{
            {0x52, "The survey began ", DocumentBuilder::Shape::Slotted, false},
            {0x50, "along the coast ", DocumentBuilder::Shape::Slotted, false},
            {0x55, "and went inland.", DocumentBuilder::Shape::Slotted, false},
        };
        b.longStoryText(0x40, 0x41, chain);
        // Each record with a piece of its own page, which is gone.
        const QByteArray gone(3000, 'z');
        for (int i = 0; i < chain.size(); ++i)
            b.multiPieceRecord(chain.at(i).id, ClassStory,
                               i == 1 ? QList<QByteArray>{b.textRecordContent(0x40, chain, i)}
                                      : QList<QByteArray>{b.textRecordContent(0x40, chain, i), gone});
        QByteArray doc = b.build();
        for (const quint32 id : {0x52u, 0x55u}) {
            const int page = b.layout().pieces[id].last().page;
            doc.replace(int(DocumentBuilder::pageStart(page)), DocumentBuilder::PageSize,
                        QByteArray(DocumentBuilder::PageSize, '\0'));
        }
        const Salvage s = recover(doc);
        EXPECT_EQ(contentsOf(s), QStringList{QStringLiteral("The survey began \\ralong the coast \\rand went inland.")});
        EXPECT_EQ(s.notes.filter(QStringLiteral("without part of")),
                  QStringList{"1 story was salvaged without part of its text: it lies on pages of the document that "
                              "are missing or damaged (\"The survey began along the coast and went inland.\": "
                              "records 82 and 85)."})
            << s.notes.join('\n').toStdString();
    }
}

// A story that only an older copy of the record table names is salvaged only
// where no story salvaged already holds it: by its words, or, where it has
// none (a symbol standing alone), by its characters. Words are of any
// alphabet, accented letters among them.
TEST_F(RawRecoveryTest, AnOlderStoryWithoutWordsIsACopyOnlyWhereAStoryHoldsItsCharacters)
{
    const struct {
        const char *what;
        QByteArray current, older;
        QList<QByteArray> back; // Latin-1
    } cases[] = {
        {"a symbol no story holds", "Chapter one", "\xA7", {"Chapter one", "\xA7"}},
        {"a symbol a story holds", "See \xA7 4", "\xA7", {"See \xA7 4"}},
        {"accented words no story holds", "Chapter one", "\xC9\xE9 \xE0\xE0", {"Chapter one", "\xC9\xE9 \xE0\xE0"}},
        {"accented words a story holds", "\xC9\xE9 \xE0\xE0 ici", "\xC9\xE9 \xE0\xE0", {"\xC9\xE9 \xE0\xE0 ici"}},
    };
    for (const auto order : {DocumentBuilder::Order::Little, DocumentBuilder::Order::Big}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (order == DocumentBuilder::Order::Big ? ", big-endian" : ""));
            DocumentBuilder b(order);
            b.record(0x20, ClassStory, storyContent(b, {c.current}));
            b.record(0x21, ClassStory, storyContent(b, {c.older}));
            QByteArray doc = b.build();
            // An older copy of the record table, which still names 0x21 a
            // story; the current one lists it as free.
            for (const int page : b.layout().recordIdTablePages)
                doc += doc.mid(int(DocumentBuilder::pageStart(page)), DocumentBuilder::PageSize);
            DocumentBuilder::putU32(doc, 280, quint32(doc.size() / DocumentBuilder::PageSize));
            const qint64 live = DocumentBuilder::pageStart(b.layout().recordIdTablePages.first());
            for (int i = 0; i < b.layout().recordIds; ++i)
                if (DocumentBuilder::getU32(doc, live + 8 + 16 * i) == 0x21)
                    DocumentBuilder::putU32(doc, live + 8 + 16 * i + 4, 0);

            const Salvage s = recover(doc);
            QStringList back;
            for (const QByteArray &text : c.back)
                back << QString::fromLatin1(text);
            EXPECT_EQ(contentsOf(s), back) << s.notes.join('\n').toStdString();
        }
    }
}

// Text records are looked for at any byte of a story record, so the bytes of
// another kind of sub-record can read as one whose runs hold a few
// characters: control codes, C1 codes, halves of surrogate pairs, code
// points Unicode does not assign. Such a record is left out, and the notes
// say how many bytes; a real record with one run written over keeps its text
// before that run, as the story reader judges it, and the rest is named.
TEST_F(RawRecoveryTest, BytesThatReadAsTextRunsButHoldNoTextAreLeftOut)
{
    // A text record of one part holding `runs`.
    const auto textRecord = [](const DocumentBuilder &b, const QByteArray &runs, quint32 characters) {
        return b.u32(RecordTags::TagStoryText) + b.u32(0) + b.u16(1) + b.u32(quint32(runs.size() + 4))
            + b.u32(characters) + runs;
    };
    const auto header = [](const DocumentBuilder &b, uchar type, uchar count) {
        QByteArray out;
        out.append(char(b.order() == DocumentBuilder::Order::Big ? type : count));
        out.append(char(b.order() == DocumentBuilder::Order::Big ? count : type));
        return out;
    };
    const auto units = [&](const DocumentBuilder &b, const QList<quint16> &us) {
        QByteArray out = header(b, 0x80, uchar(us.size()));
        for (const quint16 u : us)
            out += b.u16(u);
        return out;
    };
    const auto latin1 = [&](const DocumentBuilder &b, const QByteArray &bytes) {
        return header(b, 0x40, uchar(bytes.size())) + bytes;
    };
    // A sub-record of another kind (a frame's geometry: doubles) inside
    // whose bytes a text record's header and runs stand.
    const auto among = [](const DocumentBuilder &b, const QByteArray &bytes) {
        const QByteArray payload = b.f64(14.4) + b.f64(540.25) + bytes + b.f64(8.5);
        return b.u32(0x24E) + b.u32(quint32(payload.size())) + payload;
    };
    const auto story = [](const DocumentBuilder &b, const QByteArray &payload) {
        return b.u32(RecordTags::TagStory) + b.u32(quint32(payload.size())) + payload;
    };
    const struct {
        const char *what;
        // The sub-records of story 0x21, after a real text record in 0x20.
        std::function<QByteArray(const DocumentBuilder &)> junk;
        qint64 leftOut; // bytes the note names (0: no note)
        const char *back; // what story 0x21 gives (nullptr: no page)
    } cases[] = {
        {"a C1 code among 8-bit characters",
         [&](const DocumentBuilder &b) { return among(b, textRecord(b, latin1(b, "\xE1\x80@"), 3)); }, 23, nullptr},
        {"a control code and no letter",
         [&](const DocumentBuilder &b) { return among(b, textRecord(b, latin1(b, "\x01") + latin1(b, "%"), 2)); },
         24, nullptr},
        {"a lone surrogate and an unassigned code point among letters",
         [&](const DocumentBuilder &b) {
             return among(b, textRecord(b, units(b, {0x4E00, 0xD800, 0xAC00, 0x0378, 0x4E8C}), 5));
         },
         30, nullptr},
        {"a real record with one run written over",
         [&](const DocumentBuilder &b) {
             return textRecord(b, latin1(b, "Kept words ") + latin1(b, "\x01\x02") + latin1(b, "after"), 18);
         },
         0, "Kept words "},
        {"a real text record and junk after it in the same story record",
         [&](const DocumentBuilder &b) {
             return textRecord(b, latin1(b, "Also kept"), 9) + among(b, textRecord(b, latin1(b, "\x9B\x9C"), 2));
         },
         22, "Also kept"},
    };
    for (const auto order : {DocumentBuilder::Order::Little, DocumentBuilder::Order::Big}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (order == DocumentBuilder::Order::Big ? ", big-endian" : ""));
            DocumentBuilder b(order);
            b.record(0x20, ClassStory, storyContent(b, {"Real words of the story"}));
            b.record(0x21, ClassStory, story(b, c.junk(b)));
            // The same block again on a page no table lists: counted once.
            b.wholePageRecord(0x22, 0x1401, story(b, c.junk(b)) + QByteArray(2600, '\0'));
            const Salvage s = recover(b.build());

            QStringList want{QStringLiteral("Real words of the story")};
            if (c.back)
                want << QString::fromLatin1(c.back);
            EXPECT_EQ(contentsOf(s), want);
            EXPECT_EQ(s.notes.filter(QStringLiteral("no longer read as their text")).size(),
                      c.back && c.leftOut == 0 ? 1 : 0)
                << s.notes.join('\n').toStdString();
            const QStringList notes = s.notes.filter(QStringLiteral("hold no text"));
            if (c.leftOut == 0) {
                EXPECT_TRUE(notes.isEmpty()) << notes.join('\n').toStdString();
            } else {
                EXPECT_EQ(notes.size(), 1) << s.notes.join('\n').toStdString();
                EXPECT_TRUE(notes.value(0).startsWith(QStringLiteral("%1 bytes in 1 text record of the document's story "
                                                                    "records read as text runs but hold no text")
                                                         .arg(c.leftOut)))
                    << notes.value(0).toStdString();
            }
        }
    }
}

// A record that begins with the story tag but opens with no text record (a
// cell's or a frame's attributes) is no story, on a page no table leads to
// as anywhere: its bytes, even where some read as text runs, are neither
// salvaged nor counted as a story's text left out.
TEST_F(RawRecoveryTest, AnAttributeRecordOnAFreePageIsNoStory)
{
    const auto attributes = [](const DocumentBuilder &b, const QByteArray &runs) {
        // A text record's header and runs inside a 0x24E sub-record.
        const QByteArray text = b.u32(RecordTags::TagStoryText) + b.u32(0) + b.u16(1)
            + b.u32(quint32(runs.size() + 4)) + b.u32(quint32(runs.size() - 2)) + runs;
        const QByteArray payload = b.f64(14.4) + text + b.f64(8.5);
        const QByteArray sub = b.u32(0x24E) + b.u32(quint32(payload.size())) + payload;
        return b.u32(RecordTags::TagStory) + b.u32(quint32(sub.size())) + sub;
    };
    const auto run = [](const DocumentBuilder &b, const QByteArray &bytes) {
        QByteArray out;
        out.append(char(b.order() == DocumentBuilder::Order::Big ? 0x40 : bytes.size()));
        out.append(char(b.order() == DocumentBuilder::Order::Big ? bytes.size() : 0x40));
        return out + bytes;
    };
    const struct {
        const char *what;
        QByteArray bytes; // what the runs inside the attributes hold
    } cases[] = {
        {"control codes", QByteArray("\x01\x02\x03", 3)},
        {"letters", QByteArray("Minion Pro")},
    };
    for (const auto order : {DocumentBuilder::Order::Little, DocumentBuilder::Order::Big}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (order == DocumentBuilder::Order::Big ? ", big-endian" : ""));
            DocumentBuilder b(order);
            b.tablesLast(true);
            b.record(0x20, ClassStory, storyContent(b, {"Real words of the story"}));
            b.record(0x21, 0x1401, attributes(b, run(b, c.bytes)));
            QByteArray doc = b.build();
            // The tables are lost with the file's end: every block is free.
            int firstTable = b.layout().pages;
            for (const int page : b.layout().recordIdTablePages + b.layout().blockInfoTablePages)
                firstTable = qMin(firstTable, page);
            doc.truncate(int(DocumentBuilder::pageStart(firstTable)));

            const Salvage s = recover(doc);
            EXPECT_EQ(contentsOf(s), QStringList{QStringLiteral("Real words of the story")});
            const QString notes = s.notes.join(QLatin1Char('\n'));
            EXPECT_FALSE(notes.contains(QLatin1String("hold no text"))) << notes.toStdString();
            EXPECT_TRUE(notes.contains(QLatin1String("Raw recovery salvaged 1 story and 0 images"))) << notes.toStdString();
        }
    }
}

// Bytes read as one UTF-16 run whose units all are characters Unicode
// assigns: their letters change script from one to the next (Han, Hangul,
// Yi, Ethiopic, Cyrillic, Hebrew), as no language is written. Where most of
// them are of scripts the rest of the document does not use, they are left
// out, and named; a language that writes several scripts side by side, and
// scripts the rest of the document uses, come back.
TEST_F(RawRecoveryTest, LettersThatScatterOverScriptsTheDocumentDoesNotUseAreLeftOut)
{
    const QList<quint16> scattered{0x4E00, 0xAC00, 0xA000, 0x1200, 0x0416, 0x05D0, 0x4E8C, 0xAC01, 0xA001, 0x1201};
    const QString japanese = QString::fromUtf8("東京タワーへ行きました");
    const QString sameScripts = QString::fromUtf8("一 가 ꀀ ሀ Ж א");
    const auto unitsOf = [](const QString &s) {
        QList<quint16> out;
        for (const QChar c : s)
            out << c.unicode();
        return out;
    };
    const auto textOf = [](const QList<quint16> &us) {
        QString out;
        for (const quint16 u : us)
            out += QChar(u);
        return out;
    };
    const auto utf16Story = [](const DocumentBuilder &b, const QList<quint16> &us) {
        QByteArray run;
        run.append(char(b.order() == DocumentBuilder::Order::Big ? 0x80 : us.size()));
        run.append(char(b.order() == DocumentBuilder::Order::Big ? us.size() : 0x80));
        for (const quint16 u : us)
            run += b.u16(u);
        const QByteArray record = b.u32(RecordTags::TagStoryText) + b.u32(0) + b.u16(1)
            + b.u32(quint32(run.size() + 4)) + b.u32(quint32(us.size())) + run;
        return b.u32(RecordTags::TagStory) + b.u32(quint32(record.size())) + record;
    };
    const struct {
        const char *what;
        QList<QList<quint16>> others; // stories besides the English one
        QStringList back;             // what they give
        bool note;
    } cases[] = {
        {"scattered letters in an English document", {scattered}, {}, true},
        {"Japanese in an English document", {unitsOf(japanese)}, {japanese}, false},
        {"scattered letters where the document writes in their scripts", {scattered, unitsOf(sameScripts)},
         {textOf(scattered), sameScripts}, false},
    };
    for (const auto order : {DocumentBuilder::Order::Little, DocumentBuilder::Order::Big}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (order == DocumentBuilder::Order::Big ? ", big-endian" : ""));
            DocumentBuilder b(order);
            b.record(0x20, ClassStory, storyContent(b, {"Real words of the story"}));
            quint32 id = 0x21;
            for (const QList<quint16> &us : c.others)
                b.record(id++, ClassStory, utf16Story(b, us));
            const Salvage s = recover(b.build());
            EXPECT_EQ(contentsOf(s), QStringList{QStringLiteral("Real words of the story")} + c.back);
            EXPECT_EQ(s.notes.filter(QStringLiteral("change script from one to the next")).size(), c.note ? 1 : 0)
                << s.notes.join('\n').toStdString();
        }
    }
}

// Two one-record stories of a form hold the same short text, each its own
// chain with its own list. An older copy of the block table lists a record
// deleted since at the place where one of them stands now: that entry leads
// to the story's own block again. Nothing joins the two stories, nothing
// names a place that is not known, and the deleted record's entry gives no
// older copy: the document holds its text.
TEST_F(RawRecoveryTest, OneRecordStoriesWithTheSameTextStayApart)
{
    for (const auto order : {DocumentBuilder::Order::Little, DocumentBuilder::Order::Big}) {
        for (const bool olderEntry : {false, true}) {
            SCOPED_TRACE(std::string(olderEntry ? "an older entry leads to one of them" : "no older entry")
                         + (order == DocumentBuilder::Order::Big ? ", big-endian" : ""));
            DocumentBuilder b(order);
            b.longStoryText(0x40, 0x41, {{0x20, "mm"}});
            b.longStoryText(0x42, 0x43, {{0x30, "mm"}});
            b.record(0x50, ClassStory, storyContent(b, {"Deleted since"}));
            QByteArray doc = b.build();
            if (olderEntry) {
                // The older copy of the block table, at the file's end, where
                // no index lists it: its entry of 0x50 leads to 0x20's block.
                const int infoPage = b.layout().blockInfoTablePages.last();
                QByteArray older = doc.mid(int(DocumentBuilder::pageStart(infoPage)), DocumentBuilder::PageSize);
                const quint32 count = DocumentBuilder::getU32(older, 0);
                const int last = 4 + 16 * int(count - 1);
                ASSERT_EQ(DocumentBuilder::getU32(older, last + 4), 0x50u);
                const qint64 own = b.layout().pieces[0x20].first().infoEntry;
                older.replace(last + 8, 8, doc.mid(int(own + 8), 8));
                doc += older;
                DocumentBuilder::putU32(doc, 280, quint32(doc.size() / DocumentBuilder::PageSize));
                // The current tables no longer hold 0x50.
                const qint64 ids = DocumentBuilder::pageStart(b.layout().recordIdTablePages.last());
                const quint32 idCount = DocumentBuilder::getU32(doc, ids);
                ASSERT_EQ(DocumentBuilder::getU32(doc, ids + 8 + 16 * (idCount - 1)), 0x50u);
                DocumentBuilder::putU64(doc, ids, idCount - 1);
                const qint64 infos = DocumentBuilder::pageStart(infoPage);
                DocumentBuilder::putU32(doc, infos, count - 1);
            }

            const Salvage s = recover(doc);
            QStringList got = contentsOf(s);
            got.sort();
            const QStringList want = olderEntry ? QStringList{"mm", "mm"} : QStringList{"Deleted since", "mm", "mm"};
            EXPECT_EQ(got, want) << s.notes.join('\n').toStdString();
            const QString notes = s.notes.join(QLatin1Char('\n'));
            EXPECT_FALSE(notes.contains(QLatin1String("goes on with text of its own"))) << notes.toStdString();
            EXPECT_FALSE(notes.contains(QLatin1String("older copy"))) << notes.toStdString();
        }
    }
}

// Records deleted since an older copy of the block table was written: that
// copy is appended to the file where no index lists it, each `moved` entry
// (piece `piece` of record `deleted`) leading there to the place of `now`'s
// block with the shorter length it had then; the current tables forget the
// deleted records, their last `idsGone` record-table and `infosGone`
// block-info entries, the last of both naming `lastId`.
struct MovedEntry {
    quint32 deleted;
    int piece; // -1: the record's last piece
    quint32 now;
    quint16 length;
};
void appendOlderBlockTable(const DocumentBuilder &b, QByteArray &doc, std::initializer_list<MovedEntry> moved,
                           quint32 lastId, quint32 idsGone, quint32 infosGone)
{
    const qint64 infoStart = DocumentBuilder::pageStart(b.layout().blockInfoTablePages.last());
    QByteArray older = doc.mid(int(infoStart), DocumentBuilder::PageSize);
    for (const MovedEntry &m : moved) {
        const auto &pieces = b.layout().pieces[m.deleted];
        const qint64 entry = (m.piece < 0 ? pieces.last() : pieces.at(m.piece)).infoEntry - infoStart;
        ASSERT_EQ(DocumentBuilder::getU32(older, entry + 4), m.deleted);
        const qint64 own = b.layout().pieces[m.now].first().infoEntry;
        older.replace(int(entry + 8), 8, doc.mid(int(own + 8), 8));
        DocumentBuilder::putU16(older, entry + 8, m.length);
    }
    doc += older;
    DocumentBuilder::putU32(doc, 280, quint32(doc.size() / DocumentBuilder::PageSize));
    const qint64 ids = DocumentBuilder::pageStart(b.layout().recordIdTablePages.last());
    const quint32 idCount = DocumentBuilder::getU32(doc, ids);
    ASSERT_EQ(DocumentBuilder::getU32(doc, ids + 8 + 16 * (idCount - 1)), lastId);
    DocumentBuilder::putU64(doc, ids, idCount - idsGone);
    const quint32 count = DocumentBuilder::getU32(doc, infoStart);
    ASSERT_EQ(DocumentBuilder::getU32(doc, infoStart + 4 + 16 * int(count - 1) + 4), lastId);
    DocumentBuilder::putU32(doc, infoStart, count - infosGone);
}

// Records deleted since an older copy of the block table was written, whose
// entries there lead to places where the last save wrote a story and an
// image of its own, with a shorter stored length than those blocks hold now:
// the places are the current records', and the deleted records' older copies
// are gone. The story and the image come back once, whole, and nothing is
// said to be older.
TEST_F(RawRecoveryTest, AnOlderEntryLeadingToACurrentRecordsBlockIsNoOlderCopy)
{
    const QByteArray png = QByteArray("\x89PNG\r\n\x1A\n", 8) + DocumentBuilder::filler(1084, 'p');
    for (const auto order : {DocumentBuilder::Order::Little, DocumentBuilder::Order::Big}) {
        SCOPED_TRACE(order == DocumentBuilder::Order::Big ? "big-endian" : "little-endian");
        DocumentBuilder b(order);
        b.record(0x20, ClassStory, storyContent(b, {"Subject ID: and the words after it"}));
        b.record(0x30, ClassImage, png);
        b.record(0x50, ClassStory, storyContent(b, {"Deleted since"}));
        b.record(0x51, ClassImage, QByteArray("\x89PNG\r\n\x1A\n", 8) + QByteArray(42, 'd'));
        QByteArray doc = b.build();
        // 0x50 at 0x20's place, 0x51 at 0x30's, each with the shorter length
        // it had then.
        appendOlderBlockTable(b, doc, {{0x50, 0, 0x20, 34}, {0x51, 0, 0x30, 399}}, 0x51, 2, 2);
        if (HasFatalFailure())
            return;

        const Salvage s = recover(doc);
        EXPECT_EQ(contentsOf(s), QStringList{QStringLiteral("Subject ID: and the words after it")})
            << s.notes.join('\n').toStdString();
        EXPECT_EQ(s.placedFiles, QList<QByteArray>{png});
        EXPECT_TRUE(s.notes.filter(QStringLiteral("older copy")).isEmpty()) << s.notes.join('\n').toStdString();
    }
}

// A record the last save's record table lists twice, the second entry with
// another class, is what its first entry says, as the block lookup takes it:
// a story or an image of the document as it is, not one salvaged from an
// older copy of the table.
TEST_F(RawRecoveryTest, ARecordListedTwiceIsWhatItsFirstEntrySays)
{
    const QByteArray png = QByteArray("\x89PNG\r\n\x1A\n", 8) + QByteArray(42, 'p');
    for (const auto order : {DocumentBuilder::Order::Little, DocumentBuilder::Order::Big}) {
        SCOPED_TRACE(order == DocumentBuilder::Order::Big ? "big-endian" : "little-endian");
        DocumentBuilder b(order);
        b.record(0x20, ClassStory, storyContent(b, {"Listed twice"}));
        b.record(0x30, ClassImage, png);
        b.classOnly(0x20, 0x1401);
        b.classOnly(0x30, 0x1401);
        const Salvage s = recover(b.build());
        EXPECT_EQ(contentsOf(s), QStringList{QStringLiteral("Listed twice")});
        EXPECT_EQ(s.placedFiles, QList<QByteArray>{png});
        EXPECT_TRUE(s.notes.filter(QStringLiteral("older copy")).isEmpty()) << s.notes.join('\n').toStdString();
    }
}

// A deleted image of two pieces whose last piece's place the last save gave
// a story of its own: its first piece still holds what it held, so the image
// is an older copy and comes back, said to be one, beside the current image.
TEST_F(RawRecoveryTest, AnOlderRecordWithOnePieceWrittenOverIsStillAnOlderCopy)
{
    const QByteArray png = QByteArray("\x89PNG\r\n\x1A\n", 8) + DocumentBuilder::filler(1084, 'p');
    const QByteArray head = QByteArray("\x89PNG\r\n\x1A\n", 8) + DocumentBuilder::filler(3000, 'q');
    for (const auto order : {DocumentBuilder::Order::Little, DocumentBuilder::Order::Big}) {
        SCOPED_TRACE(order == DocumentBuilder::Order::Big ? "big-endian" : "little-endian");
        DocumentBuilder b(order);
        b.record(0x20, ClassStory, storyContent(b, {"Subject ID: and the words after it"}));
        b.record(0x30, ClassImage, png);
        b.multiPieceRecord(0x52, ClassImage, {head, DocumentBuilder::filler(134, 'r')});
        QByteArray doc = b.build();
        appendOlderBlockTable(b, doc, {{0x52, -1, 0x20, 134}}, 0x52, 1, 2);
        if (HasFatalFailure())
            return;

        const Salvage s = recover(doc);
        EXPECT_EQ(contentsOf(s), QStringList{QStringLiteral("Subject ID: and the words after it")});
        ASSERT_EQ(s.placedFiles.size(), 2) << s.notes.join('\n').toStdString();
        EXPECT_TRUE(s.placedFiles.contains(png));
        EXPECT_EQ(s.notes.filter(QStringLiteral("Image record 82")).filter(QStringLiteral("older copy")).size(), 1)
            << s.notes.join('\n').toStdString();
    }
}

// An image that only an older copy of the record table names an image, whose
// data is byte for byte an image the document holds, is no older copy to
// give back: one image comes back, and no note calls it older.
TEST_F(RawRecoveryTest, AnOlderImageTheDocumentHoldsComesBackOnce)
{
    for (const auto order : {DocumentBuilder::Order::Little, DocumentBuilder::Order::Big}) {
        // The two blocks may differ in the padding their slots hold after
        // the record's stored length: that is no part of the image.
        for (const bool padded : {false, true}) {
            SCOPED_TRACE(std::string(padded ? "padded, " : "")
                         + (order == DocumentBuilder::Order::Big ? "big-endian" : "little-endian"));
            const QByteArray png = QByteArray("\x89PNG\r\n\x1A\n", 8) + QByteArray(42, 'p');
            DocumentBuilder b(order);
            b.record(0x20, ClassStory, storyContent(b, {"A caption"}));
            b.record(0x30, ClassImage, padded ? png + QByteArray("\0\0", 2) : png);
            b.record(0x31, ClassImage, padded ? png + QByteArray("\1\0", 2) : png);
            QByteArray doc = b.build();
            if (padded) {
                for (const quint32 id : {0x30u, 0x31u})
                    DocumentBuilder::putU16(doc, b.layout().pieces[id].first().infoEntry + 8, quint16(png.size()));
            }
            for (const int page : b.layout().recordIdTablePages)
                doc += doc.mid(int(DocumentBuilder::pageStart(page)), DocumentBuilder::PageSize);
            DocumentBuilder::putU32(doc, 280, quint32(doc.size() / DocumentBuilder::PageSize));
            const qint64 live = DocumentBuilder::pageStart(b.layout().recordIdTablePages.first());
            for (int i = 0; i < b.layout().recordIds; ++i)
                if (DocumentBuilder::getU32(doc, live + 8 + 16 * i) == 0x30)
                    DocumentBuilder::putU32(doc, live + 8 + 16 * i + 4, 0);

            const Salvage s = recover(doc);
            EXPECT_EQ(s.placedFiles, QList<QByteArray>{png});
            EXPECT_TRUE(s.notes.filter(QStringLiteral("older copy")).isEmpty()) << s.notes.join('\n').toStdString();
            EXPECT_TRUE(s.notes.filter(QStringLiteral("not an image")).isEmpty()) << s.notes.join('\n').toStdString();
        }
    }
}

// A data page lost takes the blocks it held, not a page of the record table:
// a record that only an older copy of the block table lists is still one the
// document has deleted since, and the notes do not say that the record table
// leaves records unnamed.
TEST_F(RawRecoveryTest, ALostDataPageIsNoLostPageOfTheRecordTable)
{
    for (const auto order : {DocumentBuilder::Order::Little, DocumentBuilder::Order::Big}) {
        SCOPED_TRACE(order == DocumentBuilder::Order::Big ? "big-endian" : "little-endian");
        DocumentBuilder b(order);
        // A data page of 0x21's own (the filler fills the next one).
        b.record(0x21, ClassStory, storyContent(b, {"On a page that is lost"}) + QByteArray(2300, '\0'));
        b.record(0x22, 0x0501, DocumentBuilder::filler(2400, 'F'));
        b.record(0x20, ClassStory, storyContent(b, {"Words the document holds"}));
        b.record(0x30, ClassStory, storyContent(b, {"Words deleted since"}));
        QByteArray doc = b.build();
        const int lost = b.layout().pieces[0x21].first().page;
        ASSERT_NE(lost, b.layout().pieces[0x20].first().page);
        ASSERT_NE(lost, b.layout().pieces[0x30].first().page);
        for (const int page : b.layout().blockInfoTablePages)
            doc += doc.mid(int(DocumentBuilder::pageStart(page)), DocumentBuilder::PageSize);
        DocumentBuilder::putU32(doc, 280, quint32(doc.size() / DocumentBuilder::PageSize));
        const qint64 ids = DocumentBuilder::pageStart(b.layout().recordIdTablePages.last());
        const quint32 idCount = DocumentBuilder::getU32(doc, ids);
        ASSERT_EQ(DocumentBuilder::getU32(doc, ids + 8 + 16 * (idCount - 1)), 0x30u);
        DocumentBuilder::putU64(doc, ids, idCount - 1);
        const qint64 infos = DocumentBuilder::pageStart(b.layout().blockInfoTablePages.last());
        const quint32 infoCount = DocumentBuilder::getU32(doc, infos);
        ASSERT_EQ(DocumentBuilder::getU32(doc, infos + 4 + 16 * (infoCount - 1) + 4), 0x30u);
        DocumentBuilder::putU32(doc, infos, infoCount - 1);
        doc.replace(int(DocumentBuilder::pageStart(lost)), DocumentBuilder::PageSize,
                    QByteArray(DocumentBuilder::PageSize, '\0'));

        const Salvage s = recover(doc);
        EXPECT_EQ(contentsOf(s), (QStringList{"Words the document holds", "Words deleted since"}));
        const QString notes = s.notes.join(QLatin1Char('\n'));
        EXPECT_FALSE(notes.contains(QLatin1String("does not say what"))) << notes.toStdString();
    }
}

// A data page keeps older copies of the blocks of a story the document
// holds whole, in slots no table leads to: such a block begins no record,
// and what it holds is a part of that story. It does not come back as a
// story of its own said to lack its beginning, whichever other page is lost.
TEST_F(RawRecoveryTest, ALeftoverBlockOfAStoryHeldWholeIsNoLostStory)
{
    QByteArray text;
    for (int i = 0; text.size() < 6000; ++i)
        text += "word" + QByteArray::number(i) + ' ';
    const QList<DocumentBuilder::TextRecord> chain{{0x50, text}};
    for (const auto order : {DocumentBuilder::Order::Little, DocumentBuilder::Order::Big}) {
        SCOPED_TRACE(order == DocumentBuilder::Order::Big ? "big-endian" : "little-endian");
        DocumentBuilder b(order);
        // A data page of 0x21's own (the filler fills the next one).
        b.record(0x21, ClassStory, storyContent(b, {"On a page that is lost"}) + QByteArray(2300, '\0'));
        b.record(0x22, 0x0501, DocumentBuilder::filler(2400, 'F'));
        b.record(0x20, ClassStory, storyContent(b, {"Another story"}));
        const QByteArray record = b.textRecordContent(0x40, chain, 0);
        b.multiPieceRecord(0x50, ClassStory, {record.left(1500), record.mid(1500, 3952), record.mid(1500 + 3952)});
        // The older copy of a stretch of the story, in a block the tables
        // no longer list: the last record, which they forget below.
        b.record(0x60, 0x0501, record.mid(3500, 2000));
        QByteArray doc = b.build();
        const int lost = b.layout().pieces[0x21].first().page;
        for (const quint32 id : {0x20u, 0x50u, 0x60u})
            for (const DocumentBuilder::Piece &p : b.layout().pieces[id])
                ASSERT_NE(p.page, lost);
        const qint64 ids = DocumentBuilder::pageStart(b.layout().recordIdTablePages.last());
        const quint32 idCount = DocumentBuilder::getU32(doc, ids);
        ASSERT_EQ(DocumentBuilder::getU32(doc, ids + 8 + 16 * (idCount - 1)), 0x60u);
        DocumentBuilder::putU64(doc, ids, idCount - 1);
        const qint64 infos = DocumentBuilder::pageStart(b.layout().blockInfoTablePages.last());
        const quint32 infoCount = DocumentBuilder::getU32(doc, infos);
        ASSERT_EQ(DocumentBuilder::getU32(doc, infos + 4 + 16 * (infoCount - 1) + 4), 0x60u);
        DocumentBuilder::putU32(doc, infos, infoCount - 1);
        doc.replace(int(DocumentBuilder::pageStart(lost)), DocumentBuilder::PageSize,
                    QByteArray(DocumentBuilder::PageSize, '\0'));

        const Salvage s = recover(doc);
        EXPECT_EQ(contentsOf(s), (QStringList{"Another story", QString::fromLatin1(text)}));
        const QString notes = s.notes.join(QLatin1Char('\n'));
        EXPECT_FALSE(notes.contains(QLatin1String("whose beginning was not found"))) << notes.toStdString();
        EXPECT_FALSE(notes.contains(QLatin1String("found by what"))) << notes.toStdString();
    }
}

// A story record whose text lies wholly on a page that is lost gives no
// story: the notes name the record and the characters it held, which its
// chain's list tells.
TEST_F(RawRecoveryTest, ARecordWhoseTextIsLostWholeIsNamed)
{
    QByteArray text;
    while (text.size() < 3000)
        text += "February 2019 - Recent ";
    for (const auto order : {DocumentBuilder::Order::Little, DocumentBuilder::Order::Big}) {
        SCOPED_TRACE(order == DocumentBuilder::Order::Big ? "big-endian" : "little-endian");
        DocumentBuilder b(order);
        b.record(0x20, ClassStory, storyContent(b, {"Another story"}));
        const QList<DocumentBuilder::TextRecord> chain{{0x21, text, DocumentBuilder::Shape::Slotted, false}};
        b.longStoryText(0x40, 0x41, chain);
        const QByteArray record = b.textRecordContent(0x40, chain, 0);
        b.multiPieceRecord(0x21, ClassStory, {record.left(24), record.mid(24)});
        QByteArray doc = b.build();
        const int lost = b.layout().pieces[0x21].last().page;
        ASSERT_NE(lost, b.layout().pieces[0x21].first().page);
        doc.replace(int(DocumentBuilder::pageStart(lost)), DocumentBuilder::PageSize,
                    QByteArray(DocumentBuilder::PageSize, '\0'));

        const Salvage s = recover(doc);
        EXPECT_EQ(contentsOf(s), QStringList{"Another story"});
        const QString notes = s.notes.join(QLatin1Char('\n'));
        EXPECT_TRUE(notes.contains(QStringLiteral("The text of record 33 (%1 characters) could not be read: it lies on "
                                                  "pages of the document that are missing or damaged")
                                       .arg(text.size())))
            << notes.toStdString();
        EXPECT_FALSE(notes.contains(QLatin1String("could not be read whole"))) << notes.toStdString();
    }
}

// A piece of a story record from the middle of a long part holds no part's
// header: its runs, read from the first that reads on to its end, are its
// text all the same, whether a table leads to it or only the pages show it.
TEST_F(RawRecoveryTest, APieceFromTheMiddleOfAPartGivesItsText)
{
    QByteArray text;
    for (int i = 0; text.size() < 3900; ++i)
        text += "word" + QByteArray::number(i) + ' ';
    text.truncate(3900);
    const QList<DocumentBuilder::TextRecord> chain{{0x50, text}};
    // Where character c of part p lies in the record's content.
    auto at = [](int part, int character) {
        return 8 + 10 + part * (8 + 1000 + 4 * 2) + 8 + (character / 255) * 2 + 2 + character;
    };
    for (const auto order : {DocumentBuilder::Order::Little, DocumentBuilder::Order::Big}) {
        for (const bool tablesLost : {false, true}) {
            SCOPED_TRACE(std::string(tablesLost ? "the pages alone show it" : "the tables lead to it")
                         + (order == DocumentBuilder::Order::Big ? ", big-endian" : ""));
            DocumentBuilder b(order);
            b.record(0x20, ClassStory, storyContent(b, {"Another story"}));
            const QByteArray record = b.textRecordContent(0x40, chain, 0);
            const int head = at(3, 100);
            b.multiPieceRecord(0x50, ClassStory, {record.left(head), record.mid(head)});
            QByteArray doc = b.build();
            QList<int> zeroed{b.layout().pieces[0x50].first().page};
            ASSERT_NE(zeroed.first(), b.layout().pieces[0x50].last().page);
            if (tablesLost)
                zeroed += b.layout().recordIdTablePages + b.layout().blockInfoTablePages;
            for (const int page : zeroed)
                doc.replace(int(DocumentBuilder::pageStart(page)), DocumentBuilder::PageSize,
                            QByteArray(DocumentBuilder::PageSize, '\0'));

            const Salvage s = recover(doc);
            QStringList got = contentsOf(s);
            got.removeAll(QStringLiteral("Another story"));
            EXPECT_EQ(got, QStringList{QString::fromLatin1(text.mid(3100))}) << s.notes.join('\n').toStdString();
        }
    }
}

namespace {

// Zeroes the pages, as a damaged copy holds them.
void zeroPages(QByteArray &doc, const QList<int> &pages)
{
    for (const int page : pages)
        doc.replace(int(DocumentBuilder::pageStart(page)), DocumentBuilder::PageSize,
                    QByteArray(DocumentBuilder::PageSize, '\0'));
}

QByteArray latinText(const char *word, int size)
{
    QByteArray text;
    for (int i = 0; text.size() < size; ++i)
        text += word + QByteArray::number(i) + ' ';
    return text.left(size);
}

} // namespace

// A text record whose one block lies on a page that is lost gives nothing to
// salvage, and no piece: it is named all the same, by its record, with the
// characters its chain's list says it held where a list tells them.
TEST_F(RawRecoveryTest, ARecordWhoseOnlyBlockIsOnALostPageIsNamed)
{
    const QByteArray caption = latinText("caption", 2300);
    for (const auto order : {DocumentBuilder::Order::Little, DocumentBuilder::Order::Big}) {
        SCOPED_TRACE(order == DocumentBuilder::Order::Big ? "big-endian" : "little-endian");
        DocumentBuilder b(order);
        // A page of 0x21's own, then one of 0x50's own (the fillers fill them).
        b.record(0x21, ClassStory, storyContent(b, {"PORTFOLIO"}) + QByteArray(2300, '\0'));
        b.record(0x22, 0x0501, DocumentBuilder::filler(2400, 'F'));
        b.longStoryText(0x40, 0x41, {{0x50, caption}});
        b.record(0x23, 0x0501, DocumentBuilder::filler(2400, 'G'));
        b.record(0x20, ClassStory, storyContent(b, {"Another story"}));
        QByteArray doc = b.build();
        const int lostStory = b.layout().pieces[0x21].first().page;
        const int lostCaption = b.layout().pieces[0x50].first().page;
        for (const quint32 id : {0x20u, 0x40u})
            for (const int lost : {lostStory, lostCaption})
                ASSERT_NE(b.layout().pieces[id].first().page, lost);
        ASSERT_NE(lostStory, lostCaption);
        zeroPages(doc, {lostStory, lostCaption});

        const Salvage s = recover(doc);
        EXPECT_EQ(contentsOf(s), QStringList{"Another story"});
        const QString notes = s.notes.join(QLatin1Char('\n'));
        EXPECT_TRUE(notes.contains(QStringLiteral("The text of record 33 (how many characters is not known) could not "
                                                  "be read: it lies on pages of the document that are missing or "
                                                  "damaged")))
            << notes.toStdString();
        EXPECT_TRUE(notes.contains(QStringLiteral("The text of record 80 (2300 characters) could not be read")))
            << notes.toStdString();
    }
}

// What the lists of the chains say their lost records held is believed no
// further than the file has bytes that the records it holds do not take:
// a list whose count no file of its size can hold says that how many is not
// known, and a count that fits is told.
TEST_F(RawRecoveryTest, ALostRecordsCountIsBelievedOnlyWhereTheFileHasRoomForIt)
{
    for (const auto order : {DocumentBuilder::Order::Little, DocumentBuilder::Order::Big}) {
        SCOPED_TRACE(order == DocumentBuilder::Order::Big ? "big-endian" : "little-endian");
        DocumentBuilder b(order);
        b.longStoryText(0x40, 0x41, {{0x50, "Story 0 begins here."}, {0x51, "x", DocumentBuilder::Shape::Slotted, false}});
        b.longStoryText(0x60, 0x61, {{0x62, "Story 1 begins here."}, {0x63, QByteArray(40, 'y'), DocumentBuilder::Shape::Slotted, false}});
        QByteArray doc = b.build();
        const int at = doc.indexOf(b.u32(1) + b.u32(0x51));
        ASSERT_GT(at, 0);
        doc.replace(at, 4, b.u32(0xFFFFFFFF));

        const Salvage s = recover(doc);
        EXPECT_EQ(contentsOf(s), (QStringList{"Story 0 begins here.", "Story 1 begins here."}));
        const QString notes = s.notes.join(QLatin1Char('\n'));
        EXPECT_TRUE(notes.contains(QStringLiteral("The story \"Story 0 begins here.\" lacks the text of record 81 (how "
                                                  "many characters is not known) at its end")))
            << notes.toStdString();
        EXPECT_TRUE(notes.contains(QStringLiteral("The story \"Story 1 begins here.\" lacks 40 characters (record 99) at "
                                                  "its end")))
            << notes.toStdString();
        EXPECT_FALSE(notes.contains(QStringLiteral("4294967295"))) << notes.toStdString();
    }
}

// A record of a chain read only in part beside a gap lacks the rest of its
// text at the gap's place: the note counts it with the records lost there.
TEST_F(RawRecoveryTest, AGapCountsTheRestOfARecordReadInPartBesideIt)
{
    const QByteArray first = latinText("survey", 3000);
    const QByteArray lost(40, 'm');
    const QList<DocumentBuilder::TextRecord> chain{
        {0x52, first, DocumentBuilder::Shape::Slotted, false},
        {0x50, lost, DocumentBuilder::Shape::Slotted, false},
        {0x51, "st and its waters."},
    };
    for (const auto order : {DocumentBuilder::Order::Little, DocumentBuilder::Order::Big}) {
        SCOPED_TRACE(order == DocumentBuilder::Order::Big ? "big-endian" : "little-endian");
        DocumentBuilder b(order);
        b.longStoryText(0x40, 0x41, chain);
        QList<DocumentBuilder::TextRecord> stored = chain;
        stored[0].stored = true;
        const QByteArray record = b.textRecordContent(0x40, stored, 0);
        b.multiPieceRecord(0x52, ClassStory, {record.left(500), record.mid(500)});
        QByteArray doc = b.build();
        const int lostPage = b.layout().pieces[0x52].last().page;
        for (const quint32 id : {0x40u, 0x51u})
            ASSERT_NE(b.layout().pieces[id].first().page, lostPage);
        ASSERT_NE(b.layout().pieces[0x52].first().page, lostPage);
        zeroPages(doc, {lostPage});

        const Salvage s = recover(doc);
        ASSERT_EQ(contentsOf(s).size(), 1) << s.notes.join('\n').toStdString();
        const QStringList parts = contentsOf(s).first().split(QStringLiteral("\\r"));
        ASSERT_EQ(parts.size(), 2);
        EXPECT_EQ(parts.last(), QStringLiteral("st and its waters."));
        ASSERT_TRUE(first.startsWith(parts.first().toLatin1())) << parts.first().toStdString();
        ASSERT_LT(parts.first().size(), first.size());
        const QString notes = s.notes.join(QLatin1Char('\n'));
        EXPECT_TRUE(notes.contains(QStringLiteral("lacks %1 characters (record 80, and the rest of record 82) after")
                                       .arg(lost.size() + first.size() - parts.first().size())))
            << notes.toStdString();
    }
}

// Records that name themselves as the one after, or that name one another
// in a cycle, are all held by the story they make: it lacks none of them.
TEST_F(RawRecoveryTest, AStoryDoesNotLackARecordItHolds)
{
    const QList<QByteArray> texts{latinText("Alpha", 170), latinText("Beta", 170), latinText("Gamma", 170)};
    const quint32 ids[] = {0x501, 0x502, 0x503};
    const struct {
        const char *what;
        quint32 previous[3];
        quint32 next[3];
    } cases[] = {
        {"each names itself", {0x501, 0x502, 0x503}, {0x501, 0x502, 0x503}},
        {"a cycle without a head", {0x503, 0x501, 0x502}, {0x502, 0x503, 0x501}},
    };
    for (const auto order : {DocumentBuilder::Order::Little, DocumentBuilder::Order::Big}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (order == DocumentBuilder::Order::Big ? ", big-endian" : ""));
            DocumentBuilder b(order);
            b.record(0x20, ClassStory, storyContent(b, {"Another story"}));
            for (int i = 0; i < 3; ++i) {
                QByteArray content = b.textRecordContent(0x500, {{ids[i], texts.at(i)}}, 0);
                content.replace(content.size() - 8, 8, b.u32(c.previous[i]) + b.u32(c.next[i]));
                b.record(ids[i], ClassStory, content);
            }
            const Salvage s = recover(b.build());
            const QString all = contentsOf(s).join(QLatin1Char('\n'));
            for (const QByteArray &text : texts)
                EXPECT_TRUE(all.contains(QString::fromLatin1(text))) << all.toStdString();
            const QString notes = s.notes.join(QLatin1Char('\n'));
            EXPECT_FALSE(notes.contains(QLatin1String(" lacks "))) << notes.toStdString();
        }
    }
}

namespace {

// A text record as InDesign writes one: a part per paragraph, each one run
// of 8-bit text however long (the type byte counts its hundreds), then the
// record's words (its characters, the records before and after it).
QByteArray longRunsRecord(const DocumentBuilder &b, const QList<QByteArray> &paragraphs)
{
    QByteArray parts;
    quint32 characters = 0;
    for (const QByteArray &p : paragraphs) {
        const char count = char(p.size() % 256), type = char(0x40 + p.size() / 256);
        const QByteArray run = (b.order() == DocumentBuilder::Order::Big ? QByteArray(1, type) + QByteArray(1, count)
                                                                         : QByteArray(1, count) + QByteArray(1, type))
            + p;
        parts += b.u32(quint32(run.size() + 4)) + b.u32(quint32(p.size())) + run;
        characters += quint32(p.size());
    }
    const QByteArray payload = b.u32(RecordTags::TagStoryText) + b.u32(0x40) + b.u16(quint16(paragraphs.size()))
        + parts + b.u32(characters) + b.u32(0) + b.u32(0);
    return b.tagged(RecordTags::TagStory, payload);
}

} // namespace

// A file cut at a page boundary whose kept pages hold only the later pieces
// of text records: a save put the records' first pieces and the tables at
// the end of the file, past the cut. What those pieces hold of the story's
// text comes back as a story of its own, as the runs InDesign writes them:
// a run of any length the piece begins in, the markers of a table in the
// text, bytes the block holds past the record's end (its length is rounded
// up). Bytes that are no runs give no story; where they read as text all the
// same (the middle of a long run, with no run's header to read it by), the
// run does not end on "No data found": the log names them.
TEST_F(RawRecoveryTest, ACutFileWhoseKeptPagesHoldOnlyLaterPiecesGivesTheirText)
{
    const QByteArray advocacy = "There is widespread international advocacy of increasing the involvement and "
                                "participation of doctors in the leadership and management of health services. "
                                "Such involvement is seen as essential to improving the quality of care that "
                                "patients receive, and as a way of bringing clinical knowledge to bear on "
                                "the decisions that shape the health system as a whole.";
    const QByteArray list = "3. About Us (all copy, nothing fancy or interactive here)\ta. History\tb. Membership "
                            "Benefits\tc. Board of Directors\td. Staff and contact details";
    const struct {
        const char *what;
        QList<QByteArray> paragraphs;
        int head;              // the bytes of the record its first piece holds
        QByteArray slack;      // what the later piece's block holds past the record
        const char *firstWords; // where the text that comes back begins (nullptr: nothing comes back)
        bool textUnread = false; // nothing comes back, and the log names bytes that read as text
    } cases[] = {
        {"the piece begins in a run of 300 characters", {advocacy, list}, 8 + 10 + 8 + 2 + 20, {},
         "international advocacy of increasing"},
        {"the block holds bytes past the record", {advocacy.left(120), list}, 8 + 10 + 8 + 2 + 20, "\x01pa",
         "international advocacy of increasing"},
        {"a table stands in the text", {advocacy.left(120), "Table\x16\x17\x17", list}, 8 + 10 + 8 + 2 + 20, {},
         "international advocacy of increasing"},
        {"the piece lies inside one run", {advocacy}, 8 + 10 + 8 + 2 + 20, {}, nullptr, true},
        {"the piece holds no runs", {}, 0, {}, nullptr},
    };
    for (const auto order : {DocumentBuilder::Order::Little, DocumentBuilder::Order::Big}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (order == DocumentBuilder::Order::Big ? ", big-endian" : ""));
            DocumentBuilder b(order);
            b.tablesLast(true);
            const QByteArray record = c.paragraphs.isEmpty() ? DocumentBuilder::filler(900, '\x81')
                                                             : longRunsRecord(b, c.paragraphs);
            const int head = c.paragraphs.isEmpty() ? 100 : c.head;
            b.multiPieceRecordHeadLast(0x50, ClassStory, {record.left(head), record.mid(head) + c.slack});
            QByteArray doc = b.build();
            const int cut = b.layout().pieces[0x50].first().page;
            ASSERT_LT(b.layout().pieces[0x50].last().page, cut);
            for (const int page : b.layout().recordIdTablePages + b.layout().blockInfoTablePages)
                ASSERT_GT(page, cut);
            doc.truncate(int(DocumentBuilder::pageStart(cut)));

            bRawDataNotFound = false;
            const Salvage s = recover(doc);
            const QString notes = s.notes.join(QLatin1Char('\n'));
            if (!c.firstWords) {
                EXPECT_TRUE(contentsOf(s).isEmpty()) << notes.toStdString();
                EXPECT_TRUE(bRawDataNotFound);
                EXPECT_EQ(bool(bRawTextUnread), c.textUnread);
                EXPECT_EQ(notes.contains(QStringLiteral("The document's pages hold %1 bytes in 1 block that no table "
                                                        "names a story's and that read as text, but not as a story's "
                                                        "text runs")
                                             .arg(record.size() - head)),
                          c.textUnread)
                    << notes.toStdString();
                continue;
            }
            EXPECT_FALSE(bRawDataNotFound);
            if (contentsOf(s).size() != 1) {
                ADD_FAILURE() << contentsOf(s).size() << " stories; " << notes.toStdString();
                continue;
            }
            const QString story = contentsOf(s).first();
            EXPECT_TRUE(story.startsWith(QLatin1String(c.firstWords))) << story.toStdString();
            EXPECT_TRUE(story.endsWith(QStringLiteral("Staff and contact details"))) << story.toStdString();
            EXPECT_TRUE(notes.contains(QLatin1String("is the later part of a story record whose beginning was not found "
                                                     "(it lay on a page that is missing or damaged, or past the end of "
                                                     "the file, which is cut short)")))
                << notes.toStdString();
        }
    }
}

// Where the block table's pages are lost, a text record the record table
// names is looked for on the pages: one whose text comes back from there is
// no loss; one the pages do not show is named, with the characters its
// chain's list (found on the pages) says it held.
TEST_F(RawRecoveryTest, ARecordNoBlockTableEntryLeadsToIsNamedWhenThePagesDoNotShowIt)
{
    const QByteArray lost = latinText("caption", 2300);
    for (const auto order : {DocumentBuilder::Order::Little, DocumentBuilder::Order::Big}) {
        SCOPED_TRACE(order == DocumentBuilder::Order::Big ? "big-endian" : "little-endian");
        DocumentBuilder b(order);
        b.longStoryText(0x40, 0x41, {{0x50, "The story whose page is kept."}});
        b.record(0x22, 0x0501, DocumentBuilder::filler(2400, 'F'));
        b.longStoryText(0x60, 0x61, {{0x62, lost}});
        b.record(0x23, 0x0501, DocumentBuilder::filler(2400, 'G'));
        QByteArray doc = b.build();
        const int lostPage = b.layout().pieces[0x62].first().page;
        for (const quint32 id : {0x40u, 0x50u, 0x60u})
            ASSERT_NE(b.layout().pieces[id].first().page, lostPage);
        zeroPages(doc, b.layout().blockInfoTablePages + QList<int>{lostPage});

        const Salvage s = recover(doc);
        EXPECT_EQ(contentsOf(s), QStringList{"The story whose page is kept."});
        const QString notes = s.notes.join(QLatin1Char('\n'));
        EXPECT_TRUE(notes.contains(QStringLiteral("The text of record 98 (2300 characters) could not be read: the page of "
                                                  "the document's block table that says where it lies is missing or "
                                                  "damaged, and raw recovery found nothing of it on the pages.")))
            << notes.toStdString();
        EXPECT_FALSE(notes.contains(QStringLiteral("record 80"))) << notes.toStdString();
    }
}

// A file cut short whose last save's tables no longer list a record of a
// chain that an older copy of the block table still leads to: the record
// is taken once, by the loop over the records no record table names, and
// the look at the pages passes over its block rather than reading the same
// bytes again as a piece with no id, which the chain would join to it (its
// text twice, and the record after it named lacking twice).
TEST_F(RawRecoveryTest, ABlockOnlyAnOlderTableLeadsToIsReadOnce)
{
    for (const auto order : {DocumentBuilder::Order::Little, DocumentBuilder::Order::Big}) {
        SCOPED_TRACE(order == DocumentBuilder::Order::Big ? "big-endian" : "little-endian");
        DocumentBuilder b(order);
        b.record(0x20, ClassStory, storyContent(b, {"Another story of its own"}));
        const QList<DocumentBuilder::TextRecord> chain{
            {0x52, "The survey established a comprehensive plan ", DocumentBuilder::Shape::Slotted, true},
            {0x50, "for the whole coast and its waters, ", DocumentBuilder::Shape::Slotted, true},
            {0x51, "and the islands beyond them.", DocumentBuilder::Shape::Slotted, false},
        };
        b.longStoryText(0x40, 0x41, chain);
        QByteArray doc = b.build();
        // The older copy of the block table, at the file's end, where no
        // index lists it; then the last save's tables forget 0x50, their
        // last entries.
        for (const int page : b.layout().blockInfoTablePages)
            doc += doc.mid(int(DocumentBuilder::pageStart(page)), DocumentBuilder::PageSize);
        const qint64 ids = DocumentBuilder::pageStart(b.layout().recordIdTablePages.last());
        const quint32 idCount = DocumentBuilder::getU32(doc, ids);
        ASSERT_EQ(DocumentBuilder::getU32(doc, ids + 8 + 16 * (idCount - 1)), 0x50u);
        DocumentBuilder::putU64(doc, ids, idCount - 1);
        const qint64 infos = DocumentBuilder::pageStart(b.layout().blockInfoTablePages.last());
        const quint32 infoCount = DocumentBuilder::getU32(doc, infos);
        ASSERT_EQ(DocumentBuilder::getU32(doc, infos + 4 + 16 * (infoCount - 1) + 4), 0x50u);
        DocumentBuilder::putU32(doc, infos, infoCount - 1);
        // The chain's list is lost: the chain is joined by its records' own
        // words.
        const DocumentBuilder::Piece list = b.layout().pieces[0x40].first();
        doc.replace(int(DocumentBuilder::pageStart(list.page) + list.blockOffset + 4), list.length - 4,
                    QByteArray(list.length - 4, '\0'));
        // The file ends inside a page: it is cut short.
        doc += QByteArray(100, '\0');
        DocumentBuilder::putU32(doc, 280, quint32(doc.size() / DocumentBuilder::PageSize + 1));

        const Salvage s = recover(doc);
        QStringList got = contentsOf(s);
        got.sort();
        EXPECT_EQ(got.join(QLatin1Char('|')).toStdString(),
                  "Another story of its own|The survey established a comprehensive plan for the whole coast and its "
                  "waters, ");
        const QStringList lacking = s.notes.filter(QStringLiteral("record 81"));
        EXPECT_EQ(lacking.size(), 1) << s.notes.join('\n').toStdString();
    }
}

// An image the pages alone show, on a page that is a block of its own that
// no block-table entry leads to: where the last save's tables are there and
// lead to every image the document holds (a data page is lost, no table), it
// is a leftover of an earlier save, and said to be one; where a page of the
// block table is lost, it is one no table that is left leads to.
TEST_F(RawRecoveryTest, AnImageOnAPageNoTableLeadsToIsALeftoverWhereTheTablesAreWhole)
{
    // Pictures that decode, a whole page's block each (what follows a PNG's
    // end is no part of its picture).
    auto picture = [](const QColor &colour) {
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(colour);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return png + QByteArray(2800 - png.size(), '\0');
    };
    const QByteArray png = picture(QColor(0, 200, 0));
    const QByteArray leftover = picture(QColor(200, 0, 0));
    const struct {
        const char *what;
        bool blockTableLost;
        int leftovers;  // images named leftovers of earlier saves
        int noTable;    // images named as found where no table that is left leads
    } cases[] = {
        {"a data page lost", false, 1, 0},
        {"the block table lost", true, 0, 2},
    };
    for (const auto order : {DocumentBuilder::Order::Little, DocumentBuilder::Order::Big}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (order == DocumentBuilder::Order::Big ? ", big-endian" : ""));
            DocumentBuilder b(order);
            b.record(0x20, ClassStory, storyContent(b, {"A caption for the picture"}));
            b.wholePageRecord(0x30, ClassImage, png);
            b.extraTypedPage(8, 900); // a data page the index lists, lost below
            QByteArray doc = b.build();
            int dataPage = 0;
            for (int p = 10; p < b.layout().pages; ++p)
                if (DocumentBuilder::getU32(doc, DocumentBuilder::pageStart(p) + DocumentBuilder::TrailerOffset + 4) == 900)
                    dataPage = p;
            ASSERT_GT(dataPage, 0);
            // A page an earlier save wrote an image on, a block of its own
            // (a data page without a key) that no table leads to any more.
            QByteArray page = leftover + QByteArray(DocumentBuilder::PageSize - leftover.size(), '\0');
            DocumentBuilder::putU32(page, DocumentBuilder::TrailerOffset, 8); // trailers are little-endian
            DocumentBuilder::putU32(page, DocumentBuilder::TrailerOffset + 4, 0);
            doc += page;
            DocumentBuilder::putU32(doc, 280, quint32(doc.size() / DocumentBuilder::PageSize));
            const QList<int> lost =
                c.blockTableLost ? b.layout().blockInfoTablePages : QList<int>{dataPage};
            for (const int p : lost)
                doc.replace(int(DocumentBuilder::pageStart(p)), DocumentBuilder::PageSize,
                            QByteArray(DocumentBuilder::PageSize, '\0'));

            const Salvage s = recover(doc);
            EXPECT_EQ(s.placedFiles.size(), 2);
            EXPECT_EQ(s.notes.filter(QStringLiteral("leftover")).size(), c.leftovers) << s.notes.join('\n').toStdString();
            EXPECT_EQ(s.notes.filter(QStringLiteral("0 images were found")).size(), 0);
            EXPECT_EQ(s.notes.filter(QStringLiteral("%1 images were found by what the document's pages hold, as no "
                                                    "table that is left leads to them").arg(c.noTable)).size(),
                      c.noTable > 0 ? 1 : 0)
                << s.notes.join('\n').toStdString();
        }
    }
}

// A record no record table names whose bytes read as text but as no story's
// text runs gives no story; where nothing else comes back, the log still
// names its bytes, whether the look at the pages or the loop over the
// records no record table names met them.
TEST_F(RawRecoveryTest, UnnamedBytesThatReadAsTextAreNamedWhereNothingComesBack)
{
    const QByteArray words = "Library/Fonts/Minion Pro Regular and Bold Italic paths of files";
    for (const auto order : {DocumentBuilder::Order::Little, DocumentBuilder::Order::Big}) {
        for (const bool olderOnly : {false, true}) {
            SCOPED_TRACE(std::string(olderOnly ? "only an older block table lists it" : "the block table lists it")
                         + (order == DocumentBuilder::Order::Big ? ", big-endian" : ""));
            DocumentBuilder b(order);
            b.record(0x60, ClassStory, words);
            QByteArray doc = b.build();
            if (olderOnly) {
                for (const int page : b.layout().blockInfoTablePages)
                    doc += doc.mid(int(DocumentBuilder::pageStart(page)), DocumentBuilder::PageSize);
                const qint64 infos = DocumentBuilder::pageStart(b.layout().blockInfoTablePages.last());
                const quint32 infoCount = DocumentBuilder::getU32(doc, infos);
                ASSERT_EQ(DocumentBuilder::getU32(doc, infos + 4 + 16 * (infoCount - 1) + 4), 0x60u);
                DocumentBuilder::putU32(doc, infos, infoCount - 1);
            }
            const qint64 ids = DocumentBuilder::pageStart(b.layout().recordIdTablePages.last());
            const quint32 idCount = DocumentBuilder::getU32(doc, ids);
            ASSERT_EQ(DocumentBuilder::getU32(doc, ids + 8 + 16 * (idCount - 1)), 0x60u);
            DocumentBuilder::putU64(doc, ids, idCount - 1);
            doc += QByteArray(100, '\0');
            DocumentBuilder::putU32(doc, 280, quint32(doc.size() / DocumentBuilder::PageSize + 1));

            const Salvage s = recover(doc);
            EXPECT_TRUE(contentsOf(s).isEmpty());
            EXPECT_EQ(s.notes.filter(QStringLiteral("hold %1 bytes in 1 block that no table names a story's and that "
                                                    "read as text")
                                         .arg(words.size()))
                          .size(),
                      1)
                << s.notes.join('\n').toStdString();
        }
    }
}

// Bytes written over a text record's part are judged as the story reader
// judges them (StoryDamage::textWrittenFrom): the text before them comes
// back, nothing from them on is read as text, and the note names the bytes
// left out, whether they are random or shaped as 8-bit runs.
TEST_F(RawRecoveryTest, TextWrittenOverIsJudgedAsTheStoryReaderJudgesIt)
{
    const auto run = [](const DocumentBuilder &b, const QByteArray &bytes) {
        QByteArray out;
        out.append(char(b.order() == DocumentBuilder::Order::Big ? 0x40 : bytes.size()));
        out.append(char(b.order() == DocumentBuilder::Order::Big ? bytes.size() : 0x40));
        return out + bytes;
    };
    QByteArray random;
    quint32 seed = 7;
    for (int i = 0; i < 1800; ++i) {
        seed = seed * 1103515245u + 12345u;
        random.append(char(seed >> 16));
    }
    QByteArray controls;
    for (int i = 0; i < 200; ++i)
        controls.append(char(1 + i % 30));
    const struct {
        const char *what;
        std::function<QByteArray(const DocumentBuilder &)> junk; // what follows the text's first run in its part
    } cases[] = {
        {"random bytes", [&](const DocumentBuilder &) { return random; }},
        {"8-bit runs of control codes",
         [&](const DocumentBuilder &b) { return run(b, controls.left(200)) + run(b, controls.mid(3, 150)); }},
    };
    for (const auto order : {DocumentBuilder::Order::Little, DocumentBuilder::Order::Big}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (order == DocumentBuilder::Order::Big ? ", big-endian" : ""));
            DocumentBuilder b(order);
            const QByteArray runs = run(b, "Words before the damage ") + c.junk(b);
            const QByteArray text = b.u32(RecordTags::TagStoryText) + b.u32(0) + b.u16(1)
                + b.u32(quint32(runs.size() + 4)) + b.u32(quint32(runs.size())) + runs;
            b.record(0x20, ClassStory, b.u32(RecordTags::TagStory) + b.u32(quint32(text.size())) + text);
            const Salvage s = recover(b.build());
            EXPECT_EQ(contentsOf(s).join('|').toStdString(), "Words before the damage ");
            const QStringList written = s.notes.filter(QStringLiteral("no longer read as their text"));
            ASSERT_EQ(written.size(), 1) << s.notes.join('\n').toStdString();
            EXPECT_TRUE(written.first().startsWith(QStringLiteral("%1 bytes of 1 text record").arg(c.junk(b).size())))
                << written.first().toStdString();
        }
    }
}

// Printable bytes written over a small text record from its second part's
// length on, shaped as well-formed 8-bit runs of words up to the record's
// end: nothing in those bytes shows they are no text. The part's own count of
// characters does (it fits none of what reads): they are left out as the
// story reader leaves them out, the first part's text comes back, and the
// note names the bytes from the part's runs on.
TEST_F(RawRecoveryTest, PrintableJunkOverASmallTextRecordIsNoText)
{
    const QByteArray words = "lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor ";
    const QByteArray first = "Words before the damage ";
    const QByteArray second = "Our committee meets every Tuesday in the library to plan the yearbook.";
    for (const auto order : {DocumentBuilder::Order::Little, DocumentBuilder::Order::Big}) {
        SCOPED_TRACE(order == DocumentBuilder::Order::Big ? "big-endian" : "little-endian");
        DocumentBuilder b(order);
        const auto run = [&](const QByteArray &bytes) {
            QByteArray out;
            out.append(char(order == DocumentBuilder::Order::Big ? 0x40 : bytes.size()));
            out.append(char(order == DocumentBuilder::Order::Big ? bytes.size() : 0x40));
            return out + bytes;
        };
        const auto part = [&](const QByteArray &text) {
            return b.u32(quint32(text.size() + 6)) + b.u32(quint32(text.size())) + run(text);
        };
        const QByteArray head = b.u32(RecordTags::TagStoryText) + b.u32(0) + b.u16(2) + part(first);
        const QByteArray tail = part(second) + b.u32(quint32(first.size() + second.size())) + b.u32(0) + b.u32(0);
        // The junk: a length and a count that are letters, then runs of words
        // filling the rest of the record to its last byte.
        QByteArray junk = "junkjunk";
        while (junk.size() + 2 + words.size() <= tail.size())
            junk += run(words);
        if (tail.size() - junk.size() >= 3)
            junk += run(words.left(tail.size() - junk.size() - 2));
        junk += QByteArray(tail.size() - junk.size(), ' ');
        ASSERT_EQ(junk.size(), tail.size());
        const QByteArray text = head + junk;
        b.record(0x20, ClassStory, b.u32(RecordTags::TagStory) + b.u32(quint32(text.size())) + text);
        const Salvage s = recover(b.build());
        EXPECT_EQ(contentsOf(s).join('|').toStdString(), first.toStdString());
        const QStringList written = s.notes.filter(QStringLiteral("no longer read as their text"));
        ASSERT_EQ(written.size(), 1) << s.notes.join('\n').toStdString();
        EXPECT_TRUE(written.first().startsWith(QStringLiteral("%1 bytes of 1 text record").arg(junk.size() - 8)))
            << written.first().toStdString();
    }
}

// Raw recovery gives the same salvage on every run of the same file: a
// record whose start is lost that two chains' lists name is placed by the
// same list whatever order the process's hashes walk them in (Qt seeds them
// per process; the test seeds them in turn).
TEST_F(RawRecoveryTest, ARecordTwoListsNameIsPlacedTheSameOnEveryRun)
{
    using Shape = DocumentBuilder::Shape;
    const QByteArray pageOfText = QByteArray("a spatial plan ").repeated(290);
    for (const auto order : {DocumentBuilder::Order::Little, DocumentBuilder::Order::Big}) {
        SCOPED_TRACE(order == DocumentBuilder::Order::Big ? "big-endian" : "little-endian");
        DocumentBuilder b(order);
        b.longStoryText(0x40, 0x41,
                        {{0x52, "The survey established a compreh", Shape::Slotted, true},
                         {0x50, "ensive " + pageOfText, Shape::WholePageAndRest, true}});
        // A second chain whose list names the same record (a list of an
        // earlier version of the text, say) after its own first record.
        b.longStoryText(0x60, 0x61,
                        {{0x72, "Another chain begins here and", Shape::Slotted, true},
                         {0x50, "ensive " + pageOfText, Shape::WholePageAndRest, false}});
        QByteArray doc = b.build();
        // The shared record's first piece, a whole page, is lost.
        const int lost = b.layout().pieces[0x50].first().page;
        doc.replace(int(DocumentBuilder::pageStart(lost)), DocumentBuilder::PageSize,
                    QByteArray(DocumentBuilder::PageSize, '\0'));

        QStringList first;
        for (int seed = 0; seed < 16; ++seed) {
            qSetGlobalQHashSeed(seed);
            const Salvage s = recover(doc);
            if (seed == 0)
                first = contentsOf(s);
            EXPECT_EQ(contentsOf(s), first) << "seed " << seed;
            // The record's text comes back once, in one of the two stories.
            const QStringList contents = contentsOf(s);
            EXPECT_EQ(std::count_if(contents.cbegin(), contents.cend(),
                                    [](const QString &c) { return c.contains(QLatin1String("a spatial plan")); }),
                      1)
                << "seed " << seed << ": " << contents.join('|').left(200).toStdString();
        }
        qSetGlobalQHashSeed(-1);
    }
}

// A file cut short whose last save wrote a page of its record table past the
// cut: the page's older copy, which the file still holds, names a story and
// an image the table's kept page does not. Nothing can be said to be gone
// from a table that is cut off: they are the document's own, not older
// copies, and come back as such.
TEST_F(RawRecoveryTest, ARecordTableCutOffSaysNothingIsGoneFromIt)
{
    for (const auto order : {DocumentBuilder::Order::Little, DocumentBuilder::Order::Big}) {
        SCOPED_TRACE(order == DocumentBuilder::Order::Big ? "big-endian" : "little-endian");
        const QByteArray png = QByteArray("\x89PNG\r\n\x1A\n", 8) + QByteArray(42, 'p');
        DocumentBuilder b(order);
        b.recordIdsPerPage(2);
        b.classOnly(0x10, 0x35);
        b.classOnly(0x11, 0x35);
        b.record(0x20, ClassStory, storyContent(b, {"Written in the last save"}));
        b.record(0x30, ClassImage, png);
        QByteArray doc = b.build();
        // The record table page that names 0x20 and 0x30.
        int named = 0;
        for (const int page : b.layout().recordIdTablePages)
            for (int i = 0; i < 2; ++i)
                if (DocumentBuilder::getU32(doc, DocumentBuilder::pageStart(page) + 8 + 16 * i) == 0x20)
                    named = page;
        ASSERT_NE(named, 0);
        ASSERT_EQ(b.layout().recordIdTablePages.size(), 2);
        // The last save lists its copy of that page past the end of the
        // file; the page left in its place is the previous save's.
        const int pages = int(doc.size() / DocumentBuilder::PageSize);
        const qint64 offsets = DocumentBuilder::pageStart(b.layout().pageOffsetPages.first()) + 128;
        bool moved = false;
        for (int i = 0; i < 989 && !moved; ++i)
            if (DocumentBuilder::getU32(doc, offsets + 4 * i) == quint32(named)) {
                DocumentBuilder::putU32(doc, offsets + 4 * i, quint32(pages + 3));
                moved = true;
            }
        ASSERT_TRUE(moved);
        DocumentBuilder::putU32(doc, 280, quint32(pages + 6));

        const Salvage s = recover(doc);
        EXPECT_EQ(contentsOf(s), QStringList{QStringLiteral("Written in the last save")});
        EXPECT_EQ(s.placedFiles, QList<QByteArray>{png});
        EXPECT_TRUE(s.notes.filter(QStringLiteral("older copy")).isEmpty()) << s.notes.join('\n').toStdString();
        EXPECT_TRUE(s.notes.filter(QStringLiteral("no longer holds")).isEmpty()) << s.notes.join('\n').toStdString();
        EXPECT_FALSE(s.notes.filter(QStringLiteral("The document is truncated")).isEmpty())
            << s.notes.join('\n').toStdString();
    }
}

namespace {
// A PNG of noise, `side` pixels square: its compressed data does not
// survive bytes written over it.
QByteArray noisePng(int side)
{
    QImage noise(side, side, QImage::Format_RGB32);
    quint32 seed = 5;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            noise.setPixel(x, y, (seed = seed * 1103515245u + 12345u) >> 8);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    noise.save(&buffer, "PNG");
    return out;
}
} // namespace

// What raw recovery says of an image that it cannot give back as a picture
// the preview would show: one whose data lay past the end of a file cut
// short is not said to be no image; one read whole with bytes written over,
// or with a page lost, is salvaged and said not to decode.
TEST_F(RawRecoveryTest, AnImageThatCannotBeShownIsNamedForWhatBecameOfIt)
{
    const QByteArray png = noisePng(40);
    ASSERT_GT(png.size(), 4500);
    ASSERT_LT(png.size(), 3800 + 3952);
    QByteArray written = png;
    written.replace(600, 1500, QByteArray(1500, '\0'));
    ASSERT_TRUE(QImage::fromData(written).isNull());
    // A picture on a page of its own (a PNG's end is no part of its picture).
    QByteArray onePage = noisePng(20);
    ASSERT_LT(onePage.size(), 3000);
    onePage += QByteArray(3000 - onePage.size(), '\0');
    const struct {
        const char *what;
        bool cut, writtenOver, pageLost;
        const char *note; // the one note on record 48, with its text after "Image record 48 "
    } cases[] = {
        {"its only piece past the cut", true, false, false,
         "was not salvaged: its data lay past the end of the file, which is cut short."},
        {"read whole, written over", false, true, false,
         "(PNG, 40 x 40 pixels) is damaged: its data was read whole, but its picture cannot be decoded, so that it "
         "cannot be shown. It is salvaged onto a page of its own as it is: replace it with the original image."},
        {"a piece on a lost page", false, false, true,
         "(PNG, 40 x 40 pixels) is damaged: 2800 of its %1 bytes (bytes 1000 to 3799) could not be read, on a page of "
         "the document that is missing or damaged. It is salvaged onto a page of its own, but with those bytes "
         "missing its picture cannot be decoded, so that it cannot be shown: replace it with the original image."},
        {"whole", false, false, false, nullptr},
    };
    for (const auto order : {DocumentBuilder::Order::Little, DocumentBuilder::Order::Big}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (order == DocumentBuilder::Order::Big ? ", big-endian" : ""));
            DocumentBuilder b(order);
            b.record(0x20, ClassStory, storyContent(b, {"A caption"}));
            const QByteArray data = c.writtenOver ? written : png;
            if (c.cut)
                b.wholePageRecord(0x30, ClassImage, onePage);
            else
                b.multiPieceRecord(0x30, ClassImage, {data.left(1000), data.mid(1000, 2800), data.mid(3800)});
            QByteArray doc = b.build();
            if (c.cut) {
                // The file ends before the image's page.
                const int page = b.layout().pieces.value(0x30).first().page;
                ASSERT_EQ(page, b.layout().pages - 1);
                doc.truncate(int(DocumentBuilder::pageStart(page)));
                DocumentBuilder::putU32(doc, 280, quint32(page + 1));
            }
            if (c.pageLost) {
                const int lost = b.layout().pieces.value(0x30).at(1).page;
                ASSERT_NE(lost, b.layout().pieces.value(0x30).at(0).page);
                ASSERT_NE(lost, b.layout().pieces.value(0x30).at(2).page);
                doc.replace(int(DocumentBuilder::pageStart(lost)), DocumentBuilder::PageSize,
                            QByteArray(DocumentBuilder::PageSize, '\0'));
            }
            const Salvage s = recover(doc);
            EXPECT_EQ(contentsOf(s), QStringList{QStringLiteral("A caption")});
            EXPECT_EQ(s.placedFiles.size(), c.cut ? 0 : 1);
            const QStringList notes = s.notes.filter(QStringLiteral("Image record 48 "));
            if (c.note)
                EXPECT_EQ(notes, QStringList{QStringLiteral("Image record 48 ")
                                             + QString::fromLatin1(c.note).replace(QStringLiteral("%1"),
                                                                                   QString::number(png.size()))})
                    << s.notes.join('\n').toStdString();
            else
                EXPECT_TRUE(notes.isEmpty()) << s.notes.join('\n').toStdString();
            EXPECT_TRUE(s.notes.filter(QStringLiteral("not an image")).isEmpty()) << s.notes.join('\n').toStdString();
        }
    }
}

// An image record whose first piece only the current block table listed,
// that table's page now without it: the older copy of the table leads to its
// later pieces alone, which are no image from where they begin. The pages
// give the image back whole, beginning on its first piece's page: the record
// is not said to hold no image.
TEST_F(RawRecoveryTest, AnImageThePagesGiveBackWholeIsNotSaidToBeNoImage)
{
    const QByteArray png = noisePng(60);
    ASSERT_GT(png.size(), 2 * 3952 + 2500);
    ASSERT_LT(png.size(), 3 * 3952);
    for (const auto order : {DocumentBuilder::Order::Little, DocumentBuilder::Order::Big}) {
        SCOPED_TRACE(order == DocumentBuilder::Order::Big ? "big-endian" : "little-endian");
        DocumentBuilder b(order);
        b.record(0x20, ClassStory, storyContent(b, {"A caption"}));
        b.multiPieceRecord(0x30, ClassImage, {png.left(3952), png.mid(3952, 3952), png.mid(7904)});
        QByteArray doc = b.build();
        ASSERT_EQ(b.layout().blockInfoTablePages.size(), 1);
        const qint64 live = DocumentBuilder::pageStart(b.layout().blockInfoTablePages.first());
        const int count = int(DocumentBuilder::getU32(doc, live));
        ASSERT_GE(count, 3);
        for (int i = count - 3; i < count; ++i)
            ASSERT_EQ(DocumentBuilder::getU32(doc, live + 4 + 16 * i + 4), 0x30u);
        // The previous save's copy of the page, which no index lists, without
        // the entry of the image's first piece.
        QByteArray older = doc.mid(int(live), DocumentBuilder::PageSize);
        older.remove(4 + 16 * (count - 3), 16);
        older.insert(4 + 16 * (count - 1), QByteArray(16, '\0'));
        DocumentBuilder::putU32(older, 0, quint32(count - 1));
        doc += older;
        // The current page no longer lists the image; the file is cut short.
        DocumentBuilder::putU32(doc, live, quint32(count - 3));
        DocumentBuilder::putU32(doc, 280, quint32(doc.size() / DocumentBuilder::PageSize + 3));

        const Salvage s = recover(doc);
        EXPECT_EQ(contentsOf(s), QStringList{QStringLiteral("A caption")});
        ASSERT_EQ(s.placedFiles.size(), 1) << s.notes.join('\n').toStdString();
        EXPECT_TRUE(s.placedFiles.first().startsWith(png));
        EXPECT_TRUE(s.notes.filter(QStringLiteral("not an image")).isEmpty()) << s.notes.join('\n').toStdString();
    }
}

// An image whose later piece lies on a data page that a save before the last
// left a copy of (the same key, a page no index lists): the page the last
// save lists zeroed, the key leads to that copy, and the image comes back
// from it. Its bytes there may be an older version of the image's: the image
// is named, with the bytes read so, as the preview names those it lacks.
// Where the page the last save lists stands, nothing is said.
TEST_F(RawRecoveryTest, AnImageReadInPartFromAnOlderCopyOfItsPageIsNamed)
{
    const QByteArray png = noisePng(40);
    ASSERT_GT(png.size(), 3952 + 500);
    ASSERT_LT(png.size(), 3952 + 2400);
    for (const auto order : {DocumentBuilder::Order::Little, DocumentBuilder::Order::Big}) {
        for (const bool lost : {true, false}) {
            SCOPED_TRACE(order == DocumentBuilder::Order::Big ? "big-endian" : "little-endian");
            SCOPED_TRACE(lost ? "the page the last save lists zeroed" : "both copies there");
            DocumentBuilder b(order);
            b.record(0x20, ClassStory, storyContent(b, {"A caption"}));
            b.multiPieceRecord(0x30, ClassImage, {png.left(3952), png.mid(3952)});
            QByteArray doc = b.build();
            const DocumentBuilder::Piece rest = b.layout().pieces.value(0x30).at(1);
            ASSERT_LT(rest.length, 2500);
            // The older copy of the rest's page, at the end of the file.
            doc += doc.mid(int(DocumentBuilder::pageStart(rest.page)), DocumentBuilder::PageSize);
            DocumentBuilder::putU32(doc, 280, quint32(doc.size() / DocumentBuilder::PageSize));
            if (lost)
                doc.replace(int(DocumentBuilder::pageStart(rest.page)), DocumentBuilder::PageSize,
                            QByteArray(DocumentBuilder::PageSize, '\0'));

            const Salvage s = recover(doc);
            EXPECT_EQ(contentsOf(s), QStringList{QStringLiteral("A caption")});
            ASSERT_EQ(s.placedFiles.size(), 1) << s.notes.join('\n').toStdString();
            EXPECT_TRUE(s.placedFiles.first().startsWith(png));
            const QStringList notes = s.notes.filter(QStringLiteral("Image record 48 "));
            if (lost)
                EXPECT_EQ(notes, QStringList{QStringLiteral(
                                     "Image record 48 (PNG, 40 x 40 pixels) may be damaged: %1 of its %2 bytes (bytes "
                                     "3952 to %3) were read from an older copy of their page, the page the document "
                                     "as last saved holds for them being missing or damaged, and may be what a save "
                                     "before the last held there. It is salvaged onto a page of its own with them, so "
                                     "that part of its picture may be wrong: if it is, replace it with the original "
                                     "image.")
                                     .arg(png.size() - 3952)
                                     .arg(s.placedFiles.first().size())
                                     .arg(png.size() - 1)})
                    << s.notes.join('\n').toStdString();
            else
                EXPECT_TRUE(notes.isEmpty()) << s.notes.join('\n').toStdString();
            // One image, however many pages hold a copy of a piece of it.
            EXPECT_EQ(s.notes.filter(QStringLiteral("salvaged 1 story and 1 image")).size(), 1)
                << s.notes.join('\n').toStdString();
        }
    }
}

// A story record in two pieces whose later piece lies on a data page that a
// save before the last left a copy of (the same key, a page no index lists),
// that copy holding an earlier version of the piece: the page the last save
// lists zeroed, the key leads to the copy. A block there of the entry's
// length, a longer one or a shorter one (the earlier version) is read, and
// the record named as read from an older copy: a shorter one at its own
// length, the rest of the record's text named as lost, and nothing read on
// past it (the bytes after the block are another block's). With both pages
// there the story comes back whole, and nothing is said.
TEST_F(RawRecoveryTest, AStoryPieceAKeyLeadsToOnAnOlderCopyOfItsPageIsReadAsItWasThere)
{
    const QByteArray opening = latinText("opening", 3300);
    const QByteArray closing = latinText("closing", 900), earlier = latinText("earlier", 900);
    const QString earlierWords = QString::fromLatin1(earlier.right(200).trimmed());
    const QString closingWords = QString::fromLatin1(closing.right(200).trimmed());
    const struct {
        const char *what;
        bool lost;
        int longer; // the bytes the older copy's block is longer than the current one
    } cases[] = {
        {"both copies there", false, 64},
        {"the older copy's block shorter", true, -64},
        {"the older copy's block longer", true, 64},
        {"the older copy's block of the record's length", true, 0},
    };
    for (const auto order : {DocumentBuilder::Order::Little, DocumentBuilder::Order::Big}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (order == DocumentBuilder::Order::Big ? ", big-endian" : ""));
            DocumentBuilder b(order);
            const QByteArray record = longRunsRecord(b, {opening, closing});
            ASSERT_GT(record.size(), 3952);
            b.multiPieceRecord(0x50, ClassStory, {record.left(3952), record.mid(3952)});
            QByteArray doc = b.build();
            const DocumentBuilder::Piece rest = b.layout().pieces.value(0x50).at(1);
            ASSERT_LT(rest.length, 2500);
            // The older copy of the rest's page, with the earlier words
            // where the current ones lie there.
            QByteArray older = doc.mid(int(DocumentBuilder::pageStart(rest.page)), DocumentBuilder::PageSize);
            const int at = older.indexOf(closing.right(200));
            ASSERT_GT(at, 0);
            older.replace(at, 200, earlier.right(200));
            DocumentBuilder::putU16(older, rest.blockOffset, quint16(rest.length + c.longer));
            doc += older;
            DocumentBuilder::putU32(doc, 280, quint32(doc.size() / DocumentBuilder::PageSize));
            if (c.lost)
                zeroPages(doc, {rest.page});

            const Salvage s = recover(doc);
            const QString notes = s.notes.join(QLatin1Char('\n'));
            const QStringList stories = contentsOf(s);
            const QStringList opened = stories.filter(QStringLiteral("opening0 "));
            ASSERT_EQ(opened.size(), 1) << notes.toStdString();
            // Each stretch of text once, wherever it comes back.
            EXPECT_LE(stories.join(QLatin1Char('\n')).count(earlierWords), 1);
            EXPECT_LE(stories.join(QLatin1Char('\n')).count(QStringLiteral("opening1 ")), 1);
            EXPECT_LE(stories.join(QLatin1Char('\n')).count(QStringLiteral("closing1 ")), 1);
            const QString readFromOlder = QStringLiteral(
                "A part of text record 80 was read from an older copy of its page, the page the document as last "
                "saved holds for it being missing or damaged: the block there is as long as the record's, but it "
                "may hold what a save before the last wrote, so that the story's text may be an earlier version "
                "there.");
            if (!c.lost) {
                EXPECT_EQ(opened.first().toStdString(), (opening + closing).toStdString());
                EXPECT_FALSE(notes.contains(QStringLiteral("record 80"))) << notes.toStdString();
            } else if (c.longer == 0) {
                EXPECT_TRUE(opened.first().contains(earlierWords)) << opened.first().toStdString();
                EXPECT_EQ(s.notes.filter(QStringLiteral("record 80")), QStringList{readFromOlder})
                    << notes.toStdString();
            } else if (c.longer > 0) {
                // An earlier version of the block: its text as it was then
                // comes back, named.
                EXPECT_TRUE(opened.first().contains(earlierWords)) << opened.first().toStdString();
                EXPECT_EQ(s.notes.filter(QStringLiteral("record 80")),
                          QStringList{QStringLiteral(
                              "A part of text record 80 was read from an older copy of its page, the page the "
                              "document as last saved holds for it being missing or damaged: the block there is "
                              "longer than the record's, what a save before the last wrote, so that the story's text "
                              "there is an earlier version, cut to the record's length, and may end in the middle of "
                              "a word.")})
                    << notes.toStdString();
            } else {
                // The earlier version at the older block's own length: its
                // text up to where that block ends, and nothing past it (the
                // block after it on the page is another record's).
                EXPECT_TRUE(opened.first().startsWith(QString::fromLatin1(opening)));
                const QString earlierKept = QString::fromLatin1(earlier.right(200).left(120).trimmed());
                EXPECT_TRUE(opened.first().contains(earlierKept)) << opened.first().toStdString();
                EXPECT_FALSE(opened.first().contains(closingWords)) << opened.first().toStdString();
                EXPECT_EQ(s.notes.filter(QStringLiteral("older copy")),
                          QStringList{QStringLiteral(
                              "A part of text record 80 was read from an older copy of its page, the page the "
                              "document as last saved holds for it being missing or damaged: the block there is "
                              "shorter than the record's, what a save before the last wrote, so that the story's "
                              "text there is an earlier version, cut to that block, and may end in the middle of a "
                              "word; the rest of the record's text there is lost.")})
                    << notes.toStdString();
            }
        }
    }
}

// The same with the earlier, shorter block in the middle of the record: it
// is read at its own length and the pieces after it stay at their places,
// so that no text runs on from it into the next piece (a word glued from the
// end of one and the start of the other, or the next piece's headers read
// as characters). Every word that comes back is one the record held, then
// or now, and what was not read is named.
TEST_F(RawRecoveryTest, AShorterOlderBlockInTheMiddleOfARecordRunsIntoNoOtherPiece)
{
    const QByteArray opening = latinText("opening", 3299) + ' ', middle = latinText("middle", 1999) + ' ';
    // The earlier version of the middle's end: its words in capitals.
    const QByteArray closing = latinText("closing", 900), earlier = middle.toUpper();
    const int from = middle.indexOf(' ', 1300) + 1;
    // Whole words, the earlier version cut where its block ends, and the
    // middle's last word cut where the last piece begins.
    const QRegularExpression known(
        QStringLiteral("^(opening\\d+|closing\\d+|MIDDLE\\d*|M|MI|MID|MIDD|MIDDL|m?i?d?d?l?e?\\d*)$"));
    for (const auto order : {DocumentBuilder::Order::Little, DocumentBuilder::Order::Big}) {
        SCOPED_TRACE(order == DocumentBuilder::Order::Big ? "big-endian" : "little-endian");
        DocumentBuilder b(order);
        const QByteArray record = longRunsRecord(b, {opening, middle, closing});
        const int middleEnd = record.indexOf(closing) - 16;
        ASSERT_GT(middleEnd, 3952 + 1000);
        b.multiPieceRecord(0x50, ClassStory, {record.left(3952), record.mid(3952, middleEnd - 3952), record.mid(middleEnd)});
        QByteArray doc = b.build();
        const DocumentBuilder::Piece piece = b.layout().pieces.value(0x50).at(1);
        const DocumentBuilder::Piece last = b.layout().pieces.value(0x50).at(2);
        ASSERT_LT(piece.length, 2500);
        // The older copy of the middle piece's page: the earlier words, in a
        // block 300 bytes shorter.
        QByteArray older = doc.mid(int(DocumentBuilder::pageStart(piece.page)), DocumentBuilder::PageSize);
        const int at = older.indexOf(middle.mid(from, 600));
        ASSERT_GT(at, 0);
        older.replace(at, 600, earlier.mid(from, 600));
        DocumentBuilder::putU16(older, piece.blockOffset, quint16(piece.length - 300));
        doc += older;
        DocumentBuilder::putU32(doc, 280, quint32(doc.size() / DocumentBuilder::PageSize));
        zeroPages(doc, {piece.page});
        if (last.page != piece.page)
            SUCCEED() << "the last piece on a page of its own";

        const Salvage s = recover(doc);
        const QString notes = s.notes.join(QLatin1Char('\n'));
        const QString all = contentsOf(s).join(QLatin1Char('\n'));
        ASSERT_TRUE(all.startsWith(QString::fromLatin1(opening))) << all.toStdString();
        EXPECT_TRUE(all.contains(QString::fromLatin1(earlier.mid(from, 200).trimmed()))) << all.toStdString();
        for (const QString &word : all.split(QRegularExpression(QStringLiteral("\\s+|\\\\r")), Qt::SkipEmptyParts))
            EXPECT_TRUE(known.match(word).hasMatch()) << word.toStdString() << "\n" << all.toStdString();
        EXPECT_EQ(s.notes.filter(QStringLiteral("older copy")).size(), 1) << notes.toStdString();
        EXPECT_TRUE(notes.contains(QStringLiteral("the rest of the record's text there is lost"))) << notes.toStdString();
    }
}

// A story record in three pieces, one paragraph running through all of them,
// whose middle piece lies on a page that is zeroed: the piece is kept as
// zeros at its length, inside the paragraph's run. The text before it and
// after it comes back, parted: the last word before the hole and the first
// after it are never glued into one that the story never held, and the
// record is named for what it lacks.
TEST_F(RawRecoveryTest, ALostPieceInsideARunPartsTheWordsAroundIt)
{
    const QByteArray words = latinText("word", 9000);
    for (const auto order : {DocumentBuilder::Order::Little, DocumentBuilder::Order::Big}) {
        SCOPED_TRACE(order == DocumentBuilder::Order::Big ? "big-endian" : "little-endian");
        DocumentBuilder b(order);
        const QByteArray record = longRunsRecord(b, {words});
        ASSERT_GT(record.size(), 3 * 3000);
        // Pieces that end inside words.
        b.multiPieceRecord(0x50, ClassStory, {record.left(3001), record.mid(3001, 3002), record.mid(6003)});
        QByteArray doc = b.build();
        const DocumentBuilder::Piece middle = b.layout().pieces.value(0x50).at(1);
        ASSERT_NE(middle.page, b.layout().pieces.value(0x50).at(0).page);
        ASSERT_NE(middle.page, b.layout().pieces.value(0x50).at(2).page);
        zeroPages(doc, {middle.page});

        const Salvage s = recover(doc);
        const QString all = contentsOf(s).join(QLatin1Char('\n'));
        // Whole words, and the two halves of the one the hole cut.
        const QRegularExpression known(QStringLiteral("^w?o?r?d?\\d*$"));
        for (const QString &word : all.split(QRegularExpression(QStringLiteral("\\s+|\\\\r")), Qt::SkipEmptyParts))
            EXPECT_TRUE(known.match(word).hasMatch()) << word.toStdString();
        // Both sides of the hole come back, a paragraph break between.
        EXPECT_EQ(all.count(QStringLiteral("\\r")), 1) << all.toStdString();
        EXPECT_TRUE(all.startsWith(QString::fromLatin1(words.left(2000)))) << all.left(300).toStdString();
        EXPECT_TRUE(all.contains(QString::fromLatin1(words.right(2000).trimmed()))) << all.toStdString();
        EXPECT_EQ(s.notes.filter(QStringLiteral("without part of its text")).size(), 1)
            << s.notes.join(QLatin1Char('\n')).toStdString();
    }
}

// The same with a block split over two pages, the page of its first part
// zeroed and an older copy of it standing: that copy's first part is no
// longer than the record's content, as a split block's is, so the story
// comes back whole, and the record is named as read from an older copy.
TEST_F(RawRecoveryTest, ASplitStoryBlockOnAnOlderCopyOfItsPageIsReadAndNamed)
{
    const QByteArray first = latinText("first", 1000), second = latinText("second", 1000);
    for (const auto order : {DocumentBuilder::Order::Little, DocumentBuilder::Order::Big}) {
        SCOPED_TRACE(order == DocumentBuilder::Order::Big ? "big-endian" : "little-endian");
        DocumentBuilder b(order);
        const QByteArray record = longRunsRecord(b, {first, second});
        ASSERT_LT(record.size(), 2400);
        b.splitRecord(0x50, ClassStory, record.left(1200), record.mid(1200));
        QByteArray doc = b.build();
        const DocumentBuilder::Piece piece = b.layout().pieces.value(0x50).first();
        ASSERT_NE(piece.continuationPage, piece.page);
        doc += doc.mid(int(DocumentBuilder::pageStart(piece.page)), DocumentBuilder::PageSize);
        DocumentBuilder::putU32(doc, 280, quint32(doc.size() / DocumentBuilder::PageSize));
        zeroPages(doc, {piece.page});

        const Salvage s = recover(doc);
        EXPECT_EQ(contentsOf(s), QStringList{QString::fromLatin1(first + second)}) << s.notes.join('\n').toStdString();
        EXPECT_EQ(s.notes.filter(QStringLiteral("record 80")),
                  QStringList{QStringLiteral(
                      "A part of text record 80 was read from an older copy of its page, the page the document as "
                      "last saved holds for it being missing or damaged: the block there is as long as the "
                      "record's, but it may hold what a save before the last wrote, so that the story's text may "
                      "be an earlier version there.")})
            << s.notes.join('\n').toStdString();
    }
}

// A text block the pages still hold of a record the document as last saved
// no longer holds as a story: an older copy of the block table leads to it as
// that record's, and the record table names the record as deleted (class 0)
// — the last save's table itself, or, where the last save's table no longer
// names it at all, an older copy of it. Where the tables are whole raw
// recovery leaves such a record out; where a lost page makes it look at the
// pages, the block found there is left out too, and the note names the
// record. A record no copy of the record table names keeps coming back, as
// an older copy (ALostDataPageIsNoLostPageOfTheRecordTable).
TEST_F(RawRecoveryTest, TextTheRecordTableCallsDeletedStaysOutWhenThePagesAreLookedAt)
{
    // Who names the record deleted, and whether its block is slotted or a
    // page of its own.
    // Where the block tables no longer lead to a story the record table
    // names (its entry lost, here given to a record no table names), that
    // story may have taken the deleted record's slot on a page the index
    // lists: the block there is kept.
    struct Case {
        bool byTheLastSave;
        bool wholePage;
        bool entryOfAStoryLost;
    };
    const Case cases[] = {{true, false, false}, {false, false, false}, {true, true, false}, {false, true, false},
                          {true, false, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.byTheLastSave ? "named deleted by the last save" : "named deleted by an older copy");
        SCOPED_TRACE(c.wholePage ? "a whole page" : "slotted");
        SCOPED_TRACE(c.entryOfAStoryLost ? "a story's entry lost" : "every story listed");
        for (const auto order : {DocumentBuilder::Order::Little, DocumentBuilder::Order::Big}) {
            SCOPED_TRACE(order == DocumentBuilder::Order::Big ? "big-endian" : "little-endian");
            DocumentBuilder b(order);
            b.record(0x21, ClassStory, storyContent(b, {"On a page that is lost"}) + QByteArray(2300, '\0'));
            b.record(0x22, 0x0501, DocumentBuilder::filler(2400, 'F'));
            b.record(0x20, ClassStory, storyContent(b, {"Words the document holds"}));
            const QByteArray deleted = storyContent(b, {"Words the user deleted"});
            if (c.wholePage)
                b.wholePageRecord(0x30, ClassStory, deleted + QByteArray(3000, '\0'));
            else
                b.record(0x30, ClassStory, deleted);
            QByteArray doc = b.build();
            const int lost = b.layout().pieces[0x21].first().page;
            ASSERT_NE(lost, b.layout().pieces[0x20].first().page);
            ASSERT_NE(lost, b.layout().pieces[0x30].first().page);
            // Older copies of the block table (and of the record table) lie
            // past the pages the index lists.
            for (const int page : b.layout().blockInfoTablePages)
                doc += doc.mid(int(DocumentBuilder::pageStart(page)), DocumentBuilder::PageSize);
            const qint64 ids = DocumentBuilder::pageStart(b.layout().recordIdTablePages.last());
            const quint32 idCount = DocumentBuilder::getU32(doc, ids);
            ASSERT_EQ(DocumentBuilder::getU32(doc, ids + 8 + 16 * (idCount - 1)), 0x30u);
            if (c.byTheLastSave) {
                DocumentBuilder::putU32(doc, ids + 8 + 16 * (idCount - 1) + 4, 0);
            } else {
                const qint64 olderIds = doc.size();
                doc += doc.mid(int(ids), DocumentBuilder::PageSize);
                DocumentBuilder::putU32(doc, olderIds + 8 + 16 * (idCount - 1) + 4, 0);
                DocumentBuilder::putU64(doc, ids, idCount - 1);
            }
            DocumentBuilder::putU32(doc, 280, quint32(doc.size() / DocumentBuilder::PageSize));
            const qint64 infos = DocumentBuilder::pageStart(b.layout().blockInfoTablePages.last());
            const quint32 infoCount = DocumentBuilder::getU32(doc, infos);
            ASSERT_EQ(DocumentBuilder::getU32(doc, infos + 4 + 16 * (infoCount - 1) + 4), 0x30u);
            DocumentBuilder::putU32(doc, infos, infoCount - 1);
            // Where the tables are whole, the deleted record stays out.
            const Salvage whole = recover(doc);
            EXPECT_EQ(contentsOf(whole), (QStringList{"On a page that is lost", "Words the document holds"}));
            if (c.entryOfAStoryLost) {
                bool given = false;
                for (quint32 i = 0; i < infoCount - 1; ++i) {
                    if (DocumentBuilder::getU32(doc, infos + 4 + 16 * i + 4) == 0x20u) {
                        DocumentBuilder::putU32(doc, infos + 4 + 16 * i + 4, 0x99);
                        given = true;
                    }
                }
                ASSERT_TRUE(given);
            }
            doc.replace(int(DocumentBuilder::pageStart(lost)), DocumentBuilder::PageSize,
                        QByteArray(DocumentBuilder::PageSize, '\0'));

            const Salvage s = recover(doc);
            const QString notes = s.notes.join(QLatin1Char('\n'));
            const QStringList kept = c.entryOfAStoryLost
                ? QStringList{"Words the document holds", "Words the user deleted"}
                : QStringList{"Words the document holds"};
            QStringList got = contentsOf(s);
            got.sort();
            EXPECT_EQ(got, kept) << notes.toStdString();
            EXPECT_EQ(s.notes.filter(QStringLiteral("holds text of record 48, which the document as last saved no "
                                                    "longer holds as a story's text"))
                          .size(),
                      c.entryOfAStoryLost ? 0 : 1)
                << notes.toStdString();
        }
    }
}
