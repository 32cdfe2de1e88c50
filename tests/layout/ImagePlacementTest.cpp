// CreateImage: the image data extracted from a built document, the scripts
// that place it (page, master, free-shape and anchored modes), what is left
// in the work folder, and the stand-in's verdict on the scripts.
#include "InDesignStandIn.h"
#include "layout/ImageScripts.h"
#include "platform/Paths.h"
#include "platform/WorkFolder.h"
#include "script/ScriptWriting.h"
#include "reader/BlockAccess.h"
#include "reader/ImageExtraction.h"
#include "script/ScriptBridge.h"
#include "support/DocumentBuilder.h"
#include "support/ReaderOnBytes.h"
#include "support/TempRoot.h"
#include "run/RunReset.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>
#include <limits>
#include <memory>

namespace {

constexpr quint32 ClassImage = 0x129;
constexpr quint32 ClassItem = 0x6201;

QByteArray encoded(const char *format, int w, int h, Qt::GlobalColor colour = Qt::red)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return out;
}

struct Placed {
    QString script;
    QString path;        // the file named in the place line, as InDesign is told it
    bool existed = false;
    QByteArray bytes;    // the file's bytes when the script ran
};

class ImagePlacement : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(root(QStringLiteral("/Applications/Inddtmp")));
        strTempPath = TempFilePath = QStringLiteral("/Applications/Inddtmp");
        VolumeName = QStringLiteral("Macintosh HD");
        InDesignVersionName = QStringLiteral("Adobe InDesign CS6.0");
        bProsStop = false;
        resetReaderState();
        ScriptBridge::setRecorder([this](const QString &s) {
            scripts << s;
            static const QRegularExpression place(QStringLiteral("\\.place\\(File\\(\"/(.*?)\"\\)\\);"));
            const QRegularExpressionMatch m = place.match(s);
            if (m.hasMatch()) {
                Placed p;
                p.script = s;
                p.path = QLatin1Char('/') + m.captured(1);
                QFile f(Platform::localPath(p.path));
                p.existed = f.open(QIODevice::ReadOnly);
                p.bytes = f.readAll();
                placed << p;
            }
            if (onScript)
                onScript(s);
            return forward ? StandIn::runExtendScript(s) : true;
        });
    }
    void TearDown() override
    {
        ScriptBridge::setRecorder(nullptr);
        ImageExtraction::endRun();
        bProsStop = false;
        on.reset();
    }

    ReadRecords &open()
    {
        const QByteArray bytes = b.build();
        on = std::make_unique<ReaderOnBytes>(bytes);
        // The frame the images go to.
        Sp = 2;
        sAfterLen = QStringLiteral("0");
        TextFrameName = QStringLiteral("Spread2TxtFrame7");
        return on->loadIndexOf(b);
    }
    // Looks the image up as the readers do, then places it.
    void place(quint32 id)
    {
        ReadRecords &r = on->reader;
        EXPECT_FALSE(r.ReadNextBlockInfo(qint32(id)));
        ASSERT_TRUE(bImageData);
        r.CreateImage();
    }
    // The stand-in takes the scripts, on a document of three spreads whose
    // third holds the frame the images go to.
    bool startStandIn()
    {
        StandIn::resetAll();
        forward = true;
        return StandIn::runExtendScript(QStringLiteral(
            "var d = app.documents.add();\n"
            "d.viewPreferences.horizontalMeasurementUnits = MeasurementUnits.POINTS;\n"
            "d.viewPreferences.verticalMeasurementUnits = MeasurementUnits.POINTS;\n"
            "d.spreads.add(); d.spreads.add();\n"
            "var f = d.spreads.item(2).textFrames.add(); f.name = 'Spread2TxtFrame7';\n"
            "f.geometricBounds = [100, 100, 400, 400];\n"));
    }
    // The files left in the run's folder.
    QStringList leftOver() const
    {
        const QString folder = ImageExtraction::runFolder();
        return folder.isEmpty() ? QStringList() : QDir(folder).entryList(QDir::Files | QDir::Hidden);
    }

    TempRoot root;
    DocumentBuilder b;
    std::unique_ptr<ReaderOnBytes> on;
    QStringList scripts;
    QList<Placed> placed;
    std::function<void(const QString &)> onScript;
    bool forward = false;
};

// A page image on a spread: the abort of the place gun, then the placement
// script exactly as InDesign is to run it, the graphic embedded before the
// file goes. The file lies in this run's own folder, never in the work
// folder where the preview pages are.
TEST_F(ImagePlacement, APageImageOnASpreadIsPlacedEmbeddedAndRemoved)
{
    const QByteArray jpeg = encoded("JPG", 40, 30);
    b.record(0x40, ClassImage, jpeg);
    open();
    place(0x40);

    ASSERT_EQ(placed.size(), 1);
    const Placed &p = placed.first();
    EXPECT_TRUE(p.existed);
    EXPECT_EQ(p.bytes, jpeg);
    EXPECT_EQ(p.path, QStringLiteral("/Applications/Inddtmp/.images/1.jpg"));
    const QString expected = QStringLiteral(
        "#target indesign\nvar myDocument=app.activeDocument;\n"
        "var myPlaceGun =myDocument.placeGuns.abortPlaceGun();\n"
        "var myTextFrame=myDocument.spreads.item(2).textFrames.item(\"Spread2TxtFrame7\");\n"
        "var mPlace = [ myTextFrame.geometricBounds[1], myTextFrame.geometricBounds[0] ];\n"
        "myTextFrame.move([0,0]);\n$.sleep(1000);\n"
        "myTextFrame.place(File(\"/%1\"));\n"
        "$.sleep(1000);\nmyTextFrame.move(mPlace);\n"
        "try{\nmyTextFrame.allGraphics[0].itemLink.unlink();\n}\ncatch(e)\n{\n}\n"
        "var graphic=myTextFrame.allGraphics[0];\ngraphic.select(SelectionOptions.REPLACE_WITH);\n"
        "graphic.geometricBounds =[\"0.000000\",\"0.000000\",\"0.000000\",\"0.000000\"];"
        "myTextFrame.select(SelectionOptions.REMOVE_FROM);\n").arg(p.path.mid(1));
    EXPECT_EQ(p.script, expected);
    // The place gun emptied before and after; nothing left behind.
    EXPECT_EQ(scripts.filter(QStringLiteral("abortPlaceGun();\n")).size(), 3);
    EXPECT_TRUE(leftOver().isEmpty());
    EXPECT_TRUE(on->reader.recordPieces.isEmpty());
}

TEST_F(ImagePlacement, MasterAndFreeShapeVariantsAddressTheirFrameAndTurnIt)
{
    b.record(0x40, ClassImage, encoded("JPG", 8, 8));
    b.record(0x41, ClassImage, encoded("JPG", 8, 8));
    ReadRecords &r = open();

    bForMasterPage = true;
    Mp = 1;
    place(0x40);
    ASSERT_EQ(placed.size(), 1);
    EXPECT_TRUE(placed[0].script.contains(
        QStringLiteral("var masterSpread=myDocument.masterSpreads.item(1);\n"
                       "var myPlaceGun =myDocument.placeGuns.abortPlaceGun();\n"
                       "var myTextFrame = masterSpread.textFrames.item(\"Spread2TxtFrame7\");\n")));
    EXPECT_TRUE(placed[0].script.contains(QStringLiteral("/1.jpg\"));$.sleep(1000);\n"))); // no line break

    bForMasterPage = false;
    bTempShape = true;
    block5101coordinate t;
    t.matrixA = 0.5;
    t.matrixD = 1;
    t.rotationAngle = 44.6;
    r.transforms = {t};
    place(0x41);
    ASSERT_EQ(placed.size(), 2);
    const QString s = placed[1].script;
    EXPECT_EQ(s.count(QStringLiteral("myTextFrame.rotationAngle=45;\n")), 3);
    EXPECT_TRUE(s.contains(QStringLiteral("myTextFrame.horizontalScale = 50;\n")));
    EXPECT_FALSE(s.contains(QStringLiteral("move([0,0])")));
    EXPECT_TRUE(placed[1].path.endsWith(QStringLiteral("/2.jpg")));
    EXPECT_FALSE(bTempShape);
    EXPECT_TRUE(r.transforms.isEmpty());
}

// Two anchored images of one story: each continues the story writer's
// prefix, takes its own content offsets (by Eq), and the wrap and shape of
// its own anchored object (qcount - 1 for both).
TEST_F(ImagePlacement, TwoAnchoredImagesInOneStoryTakeTheirOwnGeometry)
{
    b.record(0x40, ClassImage, encoded("JPG", 8, 8));
    b.record(0x41, ClassImage, encoded("PNG", 8, 8));
    ReadRecords &r = open();
    bImageInBox = true;
    block2B16coordinate frame;
    frame.x1 = 10, frame.y1 = 20, frame.x2 = 110, frame.y2 = 220;
    image036Ecordinate first, second;
    second.contentOffsetLeft = 1, second.contentOffsetTop = 2, second.contentOffsetRight = 3,
    second.contentOffsetBottom = 4;
    r.imageOffsets = {first, second};
    WrapingTxtFrameInfo none, around;
    none.textWrapMode = 1852796517;
    none.top = std::numeric_limits<double>::quiet_NaN(); // no offsets written
    around.textWrapMode = 1651729523;
    around.inverse = false;
    around.textWrapSide = 1651470196;
    around.top = around.left = around.bottom = around.right = ScriptWriting::toCoordinate(4);
    r.frameWraps = {around, none};
    r.inlineShapeKinds = {4, 23061};
    bRounded = true; // the anchored object's flag: never reaches the next item

    const char *prefix = "#target indesign\nvar myDocument=app.activeDocument;\nvar mIP=null;\nvar myTextFrame=null;\n";
    for (int i = 0; i < 2; ++i) {
        r.frameBounds = {frame};
        ImgScript = QString::fromLatin1(prefix);
        Eq = qint16(i);
        qcount = qint16(i + 1);
        sAfterLen = i == 0 ? QStringLiteral("0") : QStringLiteral("12");
        place(quint32(0x40 + i));
    }
    ASSERT_EQ(placed.size(), 2);
    const QString one = placed[0].script, two = placed[1].script;
    EXPECT_TRUE(one.startsWith(QLatin1String(prefix)));
    EXPECT_TRUE(one.contains(QStringLiteral(
        "myTextFrame.geometricBounds =[\"20.000000\",\"10.000000\",\"220.000000\",\"110.000000\"];\n"
        "myTextFrame.fit(FitOptions.PROPORTIONALLY);\n")));
    EXPECT_FALSE(one.contains(QStringLiteral("parent.move")));
    // The first object's wrap and shape are entry 0's: wrapped around, an oval.
    EXPECT_TRUE(one.contains(QStringLiteral("textWrapMode = 1651729523;")));
    EXPECT_TRUE(one.contains(QStringLiteral("textWrapOffset = [4,4,4,4];")));
    EXPECT_TRUE(one.endsWith(QStringLiteral("convertToOval);\n")));
    // The second: its own offsets (1, 2, 3, 4 document units), its own wrap
    // and shape; the frame the story writer made stands at its place already,
    // so nothing moves it.
    const double k = ScriptWriting::PointFactor;
    EXPECT_TRUE(two.contains(QStringLiteral("myTextFrame.geometricBounds =[\"%1\",\"%2\",\"%3\",\"%4\"];\n")
                                 .arg(20 - 2 * k, 0, 'f', 6).arg(10 - 1 * k, 0, 'f', 6).arg(220 + 4 * k, 0, 'f', 6)
                                 .arg(110 + 3 * k, 0, 'f', 6)));
    EXPECT_FALSE(two.contains(QStringLiteral("parent.move")));
    EXPECT_TRUE(two.contains(QStringLiteral("textWrapMode = 1852796517;")));
    EXPECT_FALSE(two.contains(QStringLiteral("textWrapOffset")));
    EXPECT_TRUE(two.endsWith(QStringLiteral("convertToRoundedRectangle);\n")));
    EXPECT_FALSE(two.contains(QStringLiteral("REMOVE_FROM")));
    EXPECT_TRUE(placed[1].path.endsWith(QStringLiteral("/2.png")));
    EXPECT_FALSE(bRounded);
    // No frame or shape script for an anchored image.
    EXPECT_TRUE(scripts.filter(QStringLiteral("convertShape")).size() == 2);
}

// The stored data says what it is: a PNG is written and placed as ".png",
// data that is no image is not placed and leaves nothing behind.
TEST_F(ImagePlacement, TheFormatComesFromTheBytesAndNonImagesAreNotPlaced)
{
    const QByteArray png = encoded("PNG", 12, 9);
    b.record(0x40, ClassImage, png);
    b.record(0x41, ClassImage, QByteArray("This is a caption, not a picture.") + QByteArray(200, '\0'));
    b.classOnly(0x42, ClassImage);
    ReadRecords &r = open();
    place(0x40);
    ASSERT_EQ(placed.size(), 1);
    EXPECT_TRUE(placed[0].path.endsWith(QStringLiteral(".png")));
    EXPECT_EQ(placed[0].bytes, png);

    const int before = scripts.size();
    place(0x41);
    place(0x42);
    EXPECT_EQ(placed.size(), 1);
    // Only the place gun's abort before each extraction.
    EXPECT_EQ(scripts.size() - before, 2);
    EXPECT_TRUE(leftOver().isEmpty());
    EXPECT_EQ(r.repairNotes.size(), 2);
}

// An image record stored in several pieces (slotted, a whole page and a
// split block) is joined in table order.
TEST_F(ImagePlacement, AnImageInSeveralPiecesIsJoinedInOrder)
{
    QByteArray jpeg = encoded("JPG", 30, 20, Qt::blue);
    for (int i = 0; jpeg.size() < 6000; ++i)
        jpeg += char(i * 7); // bytes after the image's end, as a file may carry them
    b.multiPieceRecord(0x40, ClassImage, {jpeg.left(1000), jpeg.mid(1000, 2800), jpeg.mid(3800)});
    open();
    bImage = true; // an image id is being followed: several pieces are image data
    place(0x40);
    ASSERT_EQ(placed.size(), 1);
    EXPECT_EQ(placed[0].bytes, jpeg);
    EXPECT_TRUE(leftOver().isEmpty());

    const QByteArray split = encoded("PNG", 64, 64, Qt::green);
    DocumentBuilder other;
    b = other;
    b.splitRecord(0x41, ClassImage, {split.left(200), split.mid(200)});
    open();
    bImage = true;
    place(0x41);
    ASSERT_EQ(placed.size(), 2);
    EXPECT_EQ(placed[1].bytes, split);
}

// A stop request met once the image is being extracted: nothing is placed
// and no file stays behind.
TEST_F(ImagePlacement, AStopBeforePlacementLeavesNoFile)
{
    b.record(0x40, ClassImage, encoded("JPG", 8, 8));
    open();
    onScript = [](const QString &s) {
        if (s.contains(QStringLiteral("placeGuns;")))
            bProsStop = true; // the abort that precedes the extraction
    };
    place(0x40);
    EXPECT_TRUE(placed.isEmpty());
    bProsStop = false;
    EXPECT_TRUE(leftOver().isEmpty());
    EXPECT_TRUE(Platform::jpegFiles(QString()).isEmpty());
}

// A table cell's image: the script is not run and the file stays for the
// cell's own script.
TEST_F(ImagePlacement, ATableCellImageKeepsItsFile)
{
    b.record(0x40, ClassImage, encoded("JPG", 8, 8));
    open();
    bImageInTableCell = true;
    place(0x40);
    EXPECT_TRUE(placed.isEmpty());
    EXPECT_TRUE(ImageFilePath.endsWith(QStringLiteral(".jpg")));
    EXPECT_TRUE(QFile::exists(Platform::localPath(ImageFilePath)));
    bImageInTableCell = false;
}

// The whole image step through the stand-in: the frame made as the
// text-frame writer makes it, then the frame, shape and placement scripts
// run without a refusal; the graphic is embedded, its file is gone, and the
// preview shows it inside the frame.
TEST_F(ImagePlacement, TheStandInTakesTheScriptsAndKeepsTheEmbeddedImage)
{
    ASSERT_TRUE(startStandIn());
    b.record(0x40, ClassImage, encoded("PNG", 60, 40, Qt::red));
    ReadRecords &r = open();
    block2B16coordinate frame;
    frame.x1 = 100, frame.y1 = 100, frame.x2 = 200, frame.y2 = 180;
    r.frameBounds = {frame};
    RgbColor fill;
    fill.fourComponents = true;
    fill.colorValue1 = 10;
    fill.space = ScriptWriting::fourCharCode("CMYK");
    fill.model = ScriptWriting::fourCharCode("prss");
    r.colorList = {fill};
    bEllipse = true;
    const int failedBefore = StandIn::scriptsFailed();
    place(0x40);

    EXPECT_EQ(StandIn::scriptsFailed(), failedBefore);
    for (const StandIn::JournalEntry &e : StandIn::journal())
        EXPECT_TRUE(e.error.isEmpty()) << e.error.toStdString() << " at line " << e.line;
    ASSERT_EQ(placed.size(), 1);
    EXPECT_FALSE(QFile::exists(Platform::localPath(placed[0].path)));
    const QJsonObject model = QJsonDocument::fromJson(StandIn::documentJson()).object();
    const QJsonArray items = model.value(QStringLiteral("spreads")).toArray().at(2).toObject()
                                 .value(QStringLiteral("items")).toArray();
    ASSERT_EQ(items.size(), 1);
    const QJsonObject graphic = items.at(0).toObject().value(QStringLiteral("items")).toArray().at(0).toObject();
    EXPECT_TRUE(graphic.value(QStringLiteral("embedded")).toBool());
    EXPECT_EQ(graphic.value(QStringLiteral("natural")).toArray(), (QJsonArray{60, 40}));
    EXPECT_EQ(items.at(0).toObject().value(QStringLiteral("shape")).toString(), QStringLiteral("CONVERT_TO_OVAL"));
}

// An image cell of a table: the cell takes the story's next image, placed
// through the stand-in into an inline frame the size of the cell and
// embedded; its file is gone once the cell's script has run. A second image
// cell with no image left stays an empty cell.
TEST_F(ImagePlacement, AnImageCellOfATableTakesTheNextImageEmbedded)
{
    StandIn::resetAll();
    forward = true;
    ASSERT_TRUE(StandIn::runExtendScript(QStringLiteral(
        "var d = app.documents.add();\n"
        "d.spreads.add(); d.spreads.add();\n"
        "var f = d.spreads.item(2).textFrames.add(); f.name = 'Spread2TxtFrame7';\n"
        "f.geometricBounds = [10, 10, 40, 40];\n"
        "f.contents = 'a b';\n")));
    b.record(0x40, ClassImage, encoded("PNG", 20, 10, Qt::green));
    ReadRecords &r = open();
    r.imageIds = {0x40};
    tableRowColumn t;
    t.tableId = 9;
    t.totalRowCount = t.bodyRowCount = 1;
    t.columnCount = 2;
    r.tableList = {t};
    objectapplypos table;
    table.isTable = true;
    table.objectId = 9;
    table.textPosition = 1;
    // Cell 0 anchors an image (the anchor reads as a space); cell 1 has the
    // "FFFC" marker, but no image is left for it; cell 2 anchors a frame
    // that holds no image and is no image cell.
    const QStringList texts = {QStringLiteral(" \r"), QStringLiteral("FFFC"), QStringLiteral(" \r")};
    for (int i = 0; i < texts.size(); ++i) {
        objectapplypos::table cell;
        cell.cellIndex = i;
        cell.text = texts.at(i);
        cell.textLength = texts.at(i).size();
        table.cells << cell;
    }
    t.columnCount = 3;
    r.tableList = {t};
    objectapplypos image;
    image.isInlineGraphic = true;
    image.textPosition = 3; // the story's 3 characters, then cell 0
    objectapplypos box;
    box.textPosition = 3 + 2 + 4;
    r.anchoredObjects = {table, image, box};
    ReadRecords::AnchoredWalkState walk;
    walk.storyLength = 3;
    walk.textsStart = 3;
    const int failedBefore = StandIn::scriptsFailed();
    r.WriteTextTable(table, walk);

    EXPECT_EQ(StandIn::scriptsFailed(), failedBefore);
    for (const StandIn::JournalEntry &e : StandIn::journal())
        EXPECT_TRUE(e.error.isEmpty()) << e.error.toStdString() << " at line " << e.line;
    ASSERT_EQ(placed.size(), 1);
    EXPECT_TRUE(placed[0].existed);
    EXPECT_TRUE(placed[0].script.contains(QStringLiteral("var cell=table.cells.item(0);")));
    EXPECT_TRUE(placed[0].script.contains(QStringLiteral("cell.contents=\"\";")));
    EXPECT_FALSE(QFile::exists(Platform::localPath(placed[0].path)));
    EXPECT_TRUE(leftOver().isEmpty());
    EXPECT_EQ(walk.tableImages, 1);
    // The graphic is in the cell, embedded.
    EXPECT_TRUE(StandIn::runExtendScript(QStringLiteral(
        "var g = app.activeDocument.stories.item(0).tables.item(0).cells.item(0).allGraphics;\n"
        "if (g.length != 1 || g[0].itemLink.status != LinkStatus.LINK_EMBEDDED) throw 'not embedded';\n")));
    EXPECT_TRUE(StandIn::journal().last().error.isEmpty()) << StandIn::journal().last().error.toStdString();
}

} // namespace

// Image records that no rebuilt frame asked for are named in the notes with
// what they hold (raw recovery salvages them); those that were placed, or
// hold no image, are not. No file of theirs is left behind.
TEST_F(ImagePlacement, ImagesNoFrameAskedForAreNamed)
{
    b.record(0x40, ClassImage, encoded("JPG", 8, 8));
    b.record(0x41, ClassImage, encoded("PNG", 12, 9));
    b.record(0x42, ClassImage, QByteArray("This is a caption, not a picture.") + QByteArray(200, '\0'));
    // Two images of one format and size: their records tell them apart.
    b.record(0x47, ClassImage, encoded("PNG", 12, 9));
    ReadRecords &r = open();
    place(0x40);
    ASSERT_EQ(placed.size(), 1);
    r.NoteImagesNotPlaced();
    EXPECT_EQ(r.repairNotes.texts(),
              (QStringList{QStringLiteral("An image of the document (PNG, 12 x 9 pixels, record 65) was not placed: "
                                          "no rebuilt frame holds it. Raw Recovery salvages it."),
                           QStringLiteral("An image of the document (PNG, 12 x 9 pixels, record 71) was not placed: "
                                          "no rebuilt frame holds it. Raw Recovery salvages it.")}));
    EXPECT_EQ(placed.size(), 1);
    EXPECT_TRUE(leftOver().isEmpty());
}

// The original file of a placed picture that the document stores beside the
// copy its frame shows (an embedded link keeps it, or the graphic item
// itself) is the same picture: the note says so, and names the file.
TEST_F(ImagePlacement, StoredOriginalsOfPlacedPicturesAreNamedAsSuch)
{
    b.record(0x40, ClassImage, encoded("JPG", 8, 8));
    b.record(0x43, ClassImage, encoded("PNG", 16, 16));
    b.record(0x45, ClassImage, encoded("PNG", 24, 24));
    const QByteArray address("file:E:/tmp/sea%20view.png");
    const QByteArray resource = QByteArray(1, '\x01') + b.u32(quint32(address.size())) + address
        + QByteArray("\x01\x01\0\0\0\0\0\0", 8) + b.u32(2) + b.u32(0x43);
    b.record(0x44, 0x8C41, b.tagged(0x8C92, resource) + b.tagged(0x15A09, QByteArray(10, '\0')));
    b.record(0x46, 0x1702, b.tagged(0x8C39, b.u32(0x10001)) + b.tagged(0x8C23, b.u32(0x45)));
    ReadRecords &r = open();
    place(0x40);
    ASSERT_EQ(placed.size(), 1);
    r.NoteImagesNotPlaced();
    EXPECT_EQ(r.repairNotes.texts(),
              (QStringList{QStringLiteral("The original file \"sea view.png\" of a placed picture (PNG, 16 x 16 pixels, record 67), "
                                          "which the document stores beside the copy its frame shows, was not placed: "
                                          "the frame holds that copy. Raw Recovery salvages the original."),
                           QStringLiteral("The original file of a placed picture (PNG, 24 x 24 pixels, record 69), which the "
                                          "document stores beside the copy its frame shows, was not placed: the frame "
                                          "holds that copy. Raw Recovery salvages the original.")}));
    EXPECT_TRUE(leftOver().isEmpty());
}

namespace {

// The image tests again, on documents of either byte order.
class DamagedImagePlacement : public ImagePlacement, public ::testing::WithParamInterface<DocumentBuilder::Order> {};

} // namespace

// An image whose record lies in part on a page that is zeroed: it is placed
// as read, with zeros where the lost bytes were, and the log names it as
// damaged with its frame, its page and the bytes that could not be read; no
// note says that part of its record was left out.
TEST_P(DamagedImagePlacement, AnImageWithBytesOnALostPageIsPlacedAndNamedAsDamaged)
{
    ASSERT_TRUE(startStandIn());
    ASSERT_TRUE(QDir().mkpath(Platform::workFolder())); // where InDesign answers the frame's page
    QByteArray jpeg = encoded("JPG", 30, 20, Qt::blue);
    for (int i = 0; jpeg.size() < 7000; ++i)
        jpeg += char(i * 7);
    b = DocumentBuilder(GetParam());
    b.multiPieceRecord(0x40, ClassImage, {jpeg.left(1000), jpeg.mid(1000, 3000), jpeg.mid(4000)});
    QByteArray doc = b.build();
    const int lost = b.layout().pieces.value(0x40).at(1).page;
    doc.replace(int(DocumentBuilder::pageStart(lost)), 4096, QByteArray(4096, '\0'));
    on = std::make_unique<ReaderOnBytes>(doc);
    Sp = 2;
    sAfterLen = QStringLiteral("0");
    TextFrameName = QStringLiteral("Spread2TxtFrame7");
    ReadRecords &r = on->loadIndexOf(b);
    bImage = true;
    place(0x40);

    ASSERT_EQ(placed.size(), 1);
    QByteArray asRead = jpeg;
    asRead.replace(1000, 3000, QByteArray(3000, '\0'));
    EXPECT_EQ(placed[0].bytes.size(), asRead.size());
    EXPECT_TRUE(placed[0].bytes == asRead);
    const QString note = QStringLiteral("The JPEG image %1 (record 64) is damaged: 3000 of its 7000 bytes (bytes 1000 to "
                                        "3999) could not be read, on a page of the document that is missing or damaged. "
                                        "It is placed with zeros in their place, so that part of its picture is wrong: "
                                        "replace it with the original image.");
    EXPECT_EQ(r.repairNotes.texts().join(QLatin1Char('\n')).toStdString(),
              note.arg(QStringLiteral("in frame Spread2TxtFrame7 on spread 2")).toStdString());
    // Once the pages stand in the document's order, the note names the page
    // (the third spread of a document of facing pages begins with page 4).
    r.PlaceImageNotes();
    EXPECT_EQ(r.repairNotes.texts().join(QLatin1Char('\n')).toStdString(),
              note.arg(QStringLiteral("in frame Spread2TxtFrame7 on page 4 of the rebuilt document")).toStdString());
    for (const StandIn::JournalEntry &e : StandIn::journal())
        EXPECT_TRUE(e.error.isEmpty()) << e.error.toStdString() << " at line " << e.line;
}

// An image no frame placed whose record lies in part on a zeroed page: the
// note that names it (an image no frame holds, or the original of a placed
// picture) says it is damaged and which bytes could not be read, and no note
// says that part of its record was left out.
TEST_P(DamagedImagePlacement, AnImageNotPlacedWithBytesOnALostPageIsNamedAsDamaged)
{
    const QString damaged = QStringLiteral(
        " The image (record 64) is damaged: 3000 of its 7000 bytes (bytes 1000 to 3999) could not be read, on a page "
        "of the document that is missing or damaged; what is salvaged of it holds zeros in their place, so that part "
        "of its picture is wrong: replace it with the original image.");
    struct Case {
        const char *what;
        bool original; // a placed picture's resource names it as its original
        QString note;
    };
    const Case cases[] = {
        {"an image no frame holds", false,
         QStringLiteral("An image of the document (JPEG, 30 x 20 pixels) was not placed: no rebuilt frame holds it. "
                        "Raw Recovery salvages it.")
             + damaged},
        {"the original of a placed picture", true,
         QStringLiteral("The original file \"sea.jpg\" of a placed picture (JPEG, 30 x 20 pixels), which the document "
                        "stores beside the copy its frame shows, was not placed: the frame holds that copy. Raw "
                        "Recovery salvages the original.")
             + damaged},
    };
    QByteArray jpeg = encoded("JPG", 30, 20, Qt::blue);
    for (int i = 0; jpeg.size() < 7000; ++i)
        jpeg += char(i * 7);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        b = DocumentBuilder(GetParam());
        b.multiPieceRecord(0x40, ClassImage, {jpeg.left(1000), jpeg.mid(1000, 3000), jpeg.mid(4000)});
        if (c.original) {
            const QByteArray address("file:E:/tmp/sea.jpg");
            const QByteArray resource = QByteArray(1, '\x01') + b.u32(quint32(address.size())) + address
                + QByteArray("\x01\x01\0\0\0\0\0\0", 8) + b.u32(2) + b.u32(0x40);
            b.record(0x44, 0x8C41, b.tagged(0x8C92, resource) + b.tagged(0x15A09, QByteArray(10, '\0')));
        }
        QByteArray doc = b.build();
        const int lost = b.layout().pieces.value(0x40).at(1).page;
        doc.replace(int(DocumentBuilder::pageStart(lost)), 4096, QByteArray(4096, '\0'));
        on = std::make_unique<ReaderOnBytes>(doc);
        ReadRecords &r = on->loadIndexOf(b);
        // The order the header would give: the link's record is read in it.
        bBigEndian = GetParam() == DocumentBuilder::Order::Big;
        r.NoteImagesNotPlaced();
        EXPECT_EQ(r.repairNotes.texts().join(QLatin1Char('\n')).toStdString(), c.note.toStdString());
        EXPECT_TRUE(leftOver().isEmpty());
    }
}

// An image whose record ends in a block split over two pages, the second
// lost: the block-info table lists the block by its whole length, so the
// bytes the lost page held are counted and kept as zeros in their place, not
// named as "0 of its bytes".
TEST_P(DamagedImagePlacement, AnImageCutWhereItsSplitBlockGoesOnIsCountedByItsStoredLength)
{
    ASSERT_TRUE(startStandIn());
    QByteArray jpeg = encoded("JPG", 30, 20, Qt::blue);
    for (int i = 0; jpeg.size() < 2400; ++i)
        jpeg += char(i * 7);
    b = DocumentBuilder(GetParam());
    b.splitRecord(0x40, ClassImage, jpeg.left(1800), jpeg.mid(1800));
    QByteArray doc = b.build();
    const int lost = b.layout().pieces.value(0x40).at(0).continuationPage;
    ASSERT_GT(lost, 0);
    doc.replace(int(DocumentBuilder::pageStart(lost)), 4096, QByteArray(4096, '\0'));
    on = std::make_unique<ReaderOnBytes>(doc);
    Sp = 2;
    sAfterLen = QStringLiteral("0");
    TextFrameName = QStringLiteral("Spread2TxtFrame7");
    ReadRecords &r = on->loadIndexOf(b);
    // A split block is a record's last piece in the documents: its pieces
    // are looked up as an image's are.
    r.recordPieces = BlockAccess::piecesOfRecord(r.blockInfoTable, 0x40);
    bImage = true;
    r.CreateImage();

    ASSERT_EQ(placed.size(), 1) << r.repairNotes.texts().join('\n').toStdString();
    QByteArray asRead = jpeg;
    asRead.replace(1800, 600, QByteArray(600, '\0'));
    EXPECT_TRUE(placed[0].bytes == asRead) << placed[0].bytes.size();
    EXPECT_EQ(r.repairNotes.texts().join(QLatin1Char('\n')).toStdString(),
              QStringLiteral("The JPEG image in frame Spread2TxtFrame7 on spread 2 (record 64) is damaged: 600 of its "
                             "2400 bytes (bytes 1800 to 2399) could not be read, on a page of the document that is "
                             "missing or damaged. It is placed with zeros in their place, so that part of its picture "
                             "is wrong: replace it with the original image.")
                  .toStdString());
}

// A picture whose missing bytes break the compressed data after them (a PNG's
// stream, a TIFF's single LZW strip) decodes to nothing: the frame it is
// placed in stays empty, and the note says it cannot be shown, not that a
// part of it is wrong.
TEST_P(DamagedImagePlacement, AnImageThatCannotBeDecodedIsSaidToBeNotShown)
{
    // Noise, so that the compressed data runs over several pieces: the
    // smallest square from 32 pixels whose file holds more than 5000 bytes
    // (few enough rows that a TIFF keeps them in one strip).
    const auto encodedNoise = [&](const char *format, int compression) {
        QByteArray out;
        for (int side = 32; side <= 46 && out.size() <= 5000; ++side) {
            QImage noise(side, side, QImage::Format_RGB32);
            quint32 seed = 7;
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x)
                    noise.setPixel(x, y, (seed = seed * 1103515245u + 12345u) >> 8);
            out.clear();
            QBuffer buffer(&out);
            buffer.open(QIODevice::WriteOnly);
            QImageWriter writer(&buffer, format);
            writer.setCompression(compression);
            EXPECT_TRUE(writer.write(noise)) << writer.errorString().toStdString();
        }
        return out;
    };
    struct Case {
        const char *what;
        QByteArray data;
        const char *format;
    };
    const Case cases[] = {
        {"a PNG", encodedNoise("png", 9), "PNG"},
        {"a TIFF of one LZW strip", encodedNoise("tiff", 1), "TIFF"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A whole page of it is lost, its first piece and its rest kept.
        ASSERT_GT(c.data.size(), 5000);
        ASSERT_LT(c.data.size(), 7900);
        QByteArray damaged = c.data;
        damaged.replace(1000, 3000, QByteArray(3000, '\0'));
        ASSERT_TRUE(QImage::fromData(damaged).isNull()) << "the damage leaves a picture that decodes";
        ASSERT_TRUE(startStandIn());
        ASSERT_TRUE(QDir().mkpath(Platform::workFolder()));
        b = DocumentBuilder(GetParam());
        b.multiPieceRecord(0x40, ClassImage, {c.data.left(1000), c.data.mid(1000, 3000), c.data.mid(4000)});
        QByteArray doc = b.build();
        const int lost = b.layout().pieces.value(0x40).at(1).page;
        doc.replace(int(DocumentBuilder::pageStart(lost)), 4096, QByteArray(4096, '\0'));
        on = std::make_unique<ReaderOnBytes>(doc);
        Sp = 2;
        sAfterLen = QStringLiteral("0");
        TextFrameName = QStringLiteral("Spread2TxtFrame7");
        ReadRecords &r = on->loadIndexOf(b);
        bImage = true;
        placed.clear();
        place(0x40);
        ASSERT_EQ(placed.size(), 1) << r.repairNotes.texts().join('\n').toStdString() << scripts.join('\n').toStdString();
        r.PlaceImageNotes();
        EXPECT_EQ(r.repairNotes.texts().join(QLatin1Char('\n')).toStdString(),
                  QStringLiteral("The %1 image in frame Spread2TxtFrame7 on page 4 of the rebuilt document (record 64) "
                                 "is damaged: 3000 of its %2 bytes (bytes 1000 to 3999) could not be read, on a page of "
                                 "the document that is missing or damaged. It is placed, but with those bytes missing "
                                 "its picture cannot be decoded, so that it cannot be shown and the frame stays empty: "
                                 "replace it with the original image.")
                      .arg(QLatin1String(c.format))
                      .arg(c.data.size())
                      .toStdString());
        on.reset();
        ImageExtraction::endRun();
    }
}

// An image whose every byte was read but whose bytes are wrong (zeros
// written over its compressed data off a page boundary, where the pages
// themselves stand whole): the frame stays empty, and the log says so. A
// picture that decodes is named by nothing.
TEST_P(DamagedImagePlacement, AnImageReadWholeThatCannotBeDecodedIsNamed)
{
    const auto encodedNoise = [&](const char *format, int compression) {
        QImage noise(40, 40, QImage::Format_RGB32);
        quint32 seed = 11;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                noise.setPixel(x, y, (seed = seed * 1103515245u + 12345u) >> 8);
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, format);
        writer.setCompression(compression);
        EXPECT_TRUE(writer.write(noise)) << writer.errorString().toStdString();
        return out;
    };
    struct Case {
        const char *what;
        QByteArray data;
        const char *format;
        bool written; // zeros written over its data
    };
    const Case cases[] = {
        {"a TIFF of one LZW strip written over", encodedNoise("tiff", 1), "TIFF", true},
        {"a PNG written over", encodedNoise("png", 9), "PNG", true},
        {"a whole PNG", encodedNoise("png", 9), "PNG", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray data = c.data;
        ASSERT_GT(data.size(), 3000);
        if (c.written)
            data.replace(700, 2000, QByteArray(2000, '\0'));
        ASSERT_EQ(QImage::fromData(data).isNull(), c.written);
        ASSERT_TRUE(startStandIn());
        ASSERT_TRUE(QDir().mkpath(Platform::workFolder()));
        b = DocumentBuilder(GetParam());
        b.multiPieceRecord(0x40, ClassImage, {data.left(1000), data.mid(1000)});
        on = std::make_unique<ReaderOnBytes>(b.build());
        Sp = 2;
        sAfterLen = QStringLiteral("0");
        TextFrameName = QStringLiteral("Spread2TxtFrame7");
        ReadRecords &r = on->loadIndexOf(b);
        bImage = true;
        placed.clear();
        place(0x40);
        ASSERT_EQ(placed.size(), 1);
        r.PlaceImageNotes();
        EXPECT_EQ(r.repairNotes.texts().join(QLatin1Char('\n')).toStdString(),
                  c.written ? QStringLiteral("The %1 image in frame Spread2TxtFrame7 on page 4 of the rebuilt document "
                                             "(record 64) is damaged: its data was read whole, but its picture cannot be "
                                             "decoded, so that it cannot be shown and the frame stays empty: replace it "
                                             "with the original image.")
                                  .arg(QLatin1String(c.format))
                                  .toStdString()
                            : std::string());
        on.reset();
        ImageExtraction::endRun();
    }
}

// A damaged image in a frame anchored in a story is named on the page of the
// frame its anchor is in: the anchored frame is no page item of the document
// to a script that asks for it by name, and without that its note named the
// spread the story was read on.
TEST_P(DamagedImagePlacement, ADamagedImageInAnAnchoredFrameIsNamedOnItsPage)
{
    ASSERT_TRUE(startStandIn());
    ASSERT_TRUE(QDir().mkpath(Platform::workFolder()));
    ASSERT_TRUE(StandIn::runExtendScript(QStringLiteral(
        "var f = app.activeDocument.spreads.item(2).textFrames.item('Spread2TxtFrame7');\n"
        "f.contents = 'Harbour lights';\n"
        "var a = f.parentStory.insertionPoints.item(3).textFrames.add();\n"
        "a.name = 'Spread2TxtFrame8';\n")));
    ScriptWriting::anchorFrame(QStringLiteral("Spread2TxtFrame8"),
                               ScriptWriting::frameExpression(false, 0, 2, QStringLiteral("Spread2TxtFrame7")),
                               QStringLiteral("Spread2TxtFrame7"));
    QByteArray jpeg = encoded("JPG", 30, 20, Qt::blue);
    for (int i = 0; jpeg.size() < 7000; ++i)
        jpeg += char(i * 7);
    b = DocumentBuilder(GetParam());
    b.multiPieceRecord(0x40, ClassImage, {jpeg.left(1000), jpeg.mid(1000, 3000), jpeg.mid(4000)});
    QByteArray doc = b.build();
    const int lost = b.layout().pieces.value(0x40).at(1).page;
    doc.replace(int(DocumentBuilder::pageStart(lost)), 4096, QByteArray(4096, '\0'));
    on = std::make_unique<ReaderOnBytes>(doc);
    Sp = 2;
    sAfterLen = QStringLiteral("0");
    ReadRecords &r = on->loadIndexOf(b);
    // The image goes into a frame anchored in the story of the anchored
    // frame, as the story writer's prefix makes it.
    TextFrameName = QStringLiteral("Spread2TxtFrame8");
    bImageInBox = true;
    ImgScript = QStringLiteral("#target indesign\nvar myDocument=app.activeDocument;\nvar mStory=")
        + ScriptWriting::frameExpression(false, 0, 2, TextFrameName)
        + QStringLiteral(".parentStory;\nvar myTextFrame=mStory.insertionPoints.item(0).textFrames.add();\n");
    r.frameBounds = {block2B16coordinate{}};
    r.frameBounds[0].x2 = r.frameBounds[0].y2 = 40;
    place(0x40);
    ASSERT_EQ(placed.size(), 1);

    r.PlaceImageNotes();
    EXPECT_EQ(r.repairNotes.texts().join(QLatin1Char('\n')).toStdString(),
              QStringLiteral("The JPEG image in frame Spread2TxtFrame8 on page 4 of the rebuilt document (record 64) is "
                             "damaged: 3000 of its 7000 bytes (bytes 1000 to 3999) could not be read, on a page of the "
                             "document that is missing or damaged. It is placed with zeros in their place, so that part "
                             "of its picture is wrong: replace it with the original image.")
                  .toStdString());
    for (const StandIn::JournalEntry &e : StandIn::journal())
        EXPECT_TRUE(e.error.isEmpty()) << e.error.toStdString() << " at line " << e.line;
    ScriptWriting::clearAnchoredFrames();
}

// The image of a page item whose frame was not rebuilt (its position and
// size could not be read, so no frame carries a name for it) is not placed:
// a script would name a frame by no name. It is named with the images no
// rebuilt frame holds.
TEST_P(DamagedImagePlacement, AnImageWhoseFrameWasNotRebuiltIsNamedNotPlaced)
{
    ASSERT_TRUE(startStandIn());
    b = DocumentBuilder(GetParam());
    b.record(0x40, ClassImage, encoded("JPG", 30, 20, Qt::blue));
    ReadRecords &r = open();
    TextFrameName.clear();
    block2B16coordinate frame;
    frame.x2 = frame.y2 = 40;
    r.frameBounds = {frame};
    bEllipse = true;
    bImage = true;
    place(0x40);
    EXPECT_TRUE(placed.isEmpty());
    EXPECT_TRUE(scripts.filter(QStringLiteral("textFrames.item(\"\")")).isEmpty()) << scripts.join('\n').toStdString();
    for (const StandIn::JournalEntry &e : StandIn::journal())
        EXPECT_TRUE(e.error.isEmpty()) << e.error.toStdString() << " at line " << e.line;
    bBigEndian = GetParam() == DocumentBuilder::Order::Big;
    r.NoteImagesNotPlaced();
    EXPECT_EQ(r.repairNotes.texts(),
              QStringList{QStringLiteral("An image of the document (JPEG, 30 x 20 pixels, record 64) was not placed: no "
                                         "rebuilt frame holds it. Raw Recovery salvages it.")});
    EXPECT_TRUE(leftOver().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, DamagedImagePlacement,
                         ::testing::Values(DocumentBuilder::Order::Little, DocumentBuilder::Order::Big),
                         [](const ::testing::TestParamInfo<DocumentBuilder::Order> &info) {
                             return info.param == DocumentBuilder::Order::Big ? "BigEndian" : "LittleEndian";
                         });
