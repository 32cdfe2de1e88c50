// The image scripts' pure builders: the frame and shape scripts, the tail's
// wrap lines, the format read from the bytes, and where the placed graphic
// sits in each of the cases the readers leave.
#include "layout/FrameScripts.h"
#include "layout/ImageScripts.h"
#include "reader/ImageExtraction.h"
#include "script/ScriptWriting.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

using namespace ImageScripts;
constexpr double K = ScriptWriting::PointFactor;

block2B16coordinate box(double x1, double y1, double x2, double y2)
{
    block2B16coordinate b;
    b.x1 = x1, b.y1 = y1, b.x2 = x2, b.y2 = y2;
    return b;
}

TEST(ImageScripts, FrameScriptPutsTheFrameOnItsBoundsWithItsFill)
{
    FrameRef onSpread{false, 0, 3, QStringLiteral("Spread3TxtFrame1")};
    Colour noFill;
    noFill.fourComponents = true;
    noFill.colorValue4 = 100.0; // counts as 0
    EXPECT_EQ(graphicFrameScript(onSpread, box(1, 2, 3, 4), &noFill, QString()),
              QStringLiteral("#target indesign\nvar myDocument=app.activeDocument;\n"
                             "var myTextFrame=myDocument.spreads.item(3).textFrames.item(\"Spread3TxtFrame1\");\n"
                             "myTextFrame.geometricBounds =[\"2.000000\",\"1.000000\",\"4.000000\",\"3.000000\"];\n"
                             "myTextFrame.fillColor = myDocument.swatches.itemByName(\"None\");\n"
                             "myTextFrame.fillColor = myDocument.swatches.itemByName(\"None\");"));
    FrameRef onMaster{true, 1, 0, QStringLiteral("A \"quoted\" name")};
    Colour red;
    red.space = ScriptWriting::fourCharCode("cRGB");
    red.colorValue1 = 255;
    const QString master = graphicFrameScript(onMaster, box(1, 2, 3, 4), &red, QStringLiteral("/*fx*/\n"));
    EXPECT_TRUE(master.contains(QStringLiteral("var masterSpread=myDocument.masterSpreads.item(1);\n"
                                               "var myTextFrame=masterSpread.textFrames.item(\"A \\\"quoted\\\" name\");\n")));
    EXPECT_TRUE(master.contains(QStringLiteral("myTextFrame.fillColor = myColorSwatch(")));
    EXPECT_TRUE(master.endsWith(QStringLiteral("/*fx*/\n")));
    // A bound that is not a number: no frame script at all.
    EXPECT_TRUE(graphicFrameScript(onSpread, box(qQNaN(), 2, 3, 4), nullptr, QString()).isEmpty());
}

TEST(ImageScripts, ShapeScriptWritesEveryFlagInOrder)
{
    using namespace FrameScripts;
    FrameRef onMaster{true, 2, 0, QStringLiteral("F")};
    EXPECT_EQ(shapeConversionScript(onMaster, Ellipse | Rounded),
              QStringLiteral("#target indesign\nvar myDocument=app.activeDocument;\n"
                             "var masterSpread=myDocument.masterSpreads.item(2);\n"
                             " var myTextFrame=masterSpread.textFrames.item(\"F\");\n"
                             "myTextFrame.convertShape(ConvertShapeOptions.convertToRoundedRectangle);\n"
                             "myTextFrame.convertShape(ConvertShapeOptions.convertToOval);\n"));
    EXPECT_TRUE(shapeConversionScript(onMaster, 0).isEmpty());
    EXPECT_EQ(inlineShapeLine(23064), QStringLiteral("myTextFrame.convertShape(ConvertShapeOptions.convertToBeveledRectangle);\n"));
    EXPECT_TRUE(inlineShapeLine(5).isEmpty());
}

// A wrap value the record did not give (an unknown code, an offset that is
// not a number) leaves its line out instead of ending the script with
// "textWrapMode = ;" or writing "nan".
TEST(ImageScripts, EmptyWrapValuesLeaveTheirLinesOut)
{
    Placement p;
    p.path = QStringLiteral("/Applications/Inddtmp/.images-x/1.jpg");
    WrapingTxtFrameInfo w;
    w.textWrapMode = 1651729523;
    w.top = w.left = w.bottom = 2;
    w.right = std::numeric_limits<double>::quiet_NaN();
    p.wrap = &w;
    const QString s = placementScript(p);
    EXPECT_TRUE(s.contains(QStringLiteral("var myTextWrapPreference =myTextFrame.textWrapPreferences;\n"
                                          "myTextWrapPreference.textWrapMode = 1651729523;\n"
                                          "myTextFrame.select(")));
    EXPECT_FALSE(s.contains(QStringLiteral("= ;")));
    EXPECT_FALSE(s.contains(QStringLiteral("textWrapOffset")));
}

TEST(ImageScripts, TheFormatIsReadFromTheBytes)
{
    using ImageExtraction::Format;
    const struct {
        QByteArray head;
        Format format;
        const char *extension;
    } cases[] = {
        {QByteArray("\xFF\xD8\xFF\xE1", 4), Format::Jpeg, ".jpg"},
        {QByteArray("\x89PNG\r\n\x1A\n", 8), Format::Png, ".png"},
        {QByteArray("II*\0", 4), Format::Tiff, ".tif"},
        {QByteArray("MM\0*", 4), Format::Tiff, ".tif"},
        {QByteArray("8BPS\0\1", 6), Format::Psd, ".psd"},
        {QByteArray("GIF89a"), Format::Gif, ".gif"},
        {QByteArray("BM\x10\0\0\0\0\0\0\0", 10), Format::Bmp, ".bmp"},
        {QByteArray("%PDF-1.4"), Format::Pdf, ".pdf"},
        {QByteArray("%!PS-Adobe-3.0 EPSF"), Format::Eps, ".eps"},
        {QByteArray("\xC5\xD0\xD3\xC6", 4), Format::Eps, ".eps"},
        {QByteArray("BM is a caption"), Format::None, ""},
        {QByteArray("\xFF\xD8", 2), Format::None, ""},
        {QByteArray(), Format::None, ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ImageExtraction::formatOf(c.head), c.format) << c.head.toHex().constData();
        EXPECT_EQ(ImageExtraction::extension(c.format), QLatin1String(c.extension));
    }
}

// Where the placed graphic sits, case by case.
TEST(ImageScripts, GraphicBoundsFollowTheCaseTheReadersLeft)
{
    const QList<block2B16coordinate> frame{box(10, 20, 110, 220)};
    const QList<block2B16coordinate> rect{box(5, 6, 0, 0)};
    const QList<spreadshortedcoordinate> origin{spreadshortedcoordinate{1, 2}};
    image3316widthHeight size;
    size.x1 = -10, size.y1 = -20, size.x2 = 10, size.y2 = 20;
    const QList<image3316widthHeight> sizes{size};
    const QList<block2B16coordinate> onePath{box(3, 4, 0, 0)};
    block5101coordinate scaled;
    scaled.matrixA = 0.5, scaled.matrixD = 2, scaled.translateX = 7, scaled.translateY = 8;
    scaled.rotationAngle = 44.6;
    const QList<block5101coordinate> oneTransform{scaled};

    // One path, unrotated: the image's own edges, scaled by the two scale
    // terms and moved by its offset in the frame.
    BoundsInput in;
    in.frameBounds = &frame;
    in.frameRects = &rect;
    in.spreadOrigin = &origin;
    in.imageSizes = &sizes;
    in.pathBounds = &onePath;
    in.transforms = &oneTransform;
    GraphicBounds g = graphicBounds(in);
    const double a = (7 - 3) * 0.5, bb = (8 - 4) * 2.0, dx = 5 - 1, dy = 6 - 2;
    EXPECT_DOUBLE_EQ(g.x1, (a + dx - 10 * 0.25) * K);
    EXPECT_DOUBLE_EQ(g.y1, (dy + bb - 20 * 4) * K);
    EXPECT_DOUBLE_EQ(g.x2, (dx + 10 * 0.25 + a) * K);
    EXPECT_DOUBLE_EQ(g.y2, (bb + 20 * 4 + dy) * K);
    EXPECT_TRUE(g.hasRotation);
    EXPECT_EQ(ScriptWriting::f0(g.rotation).text, QStringLiteral("45"));
    EXPECT_EQ(ScriptWriting::g6(g.scale).text, QStringLiteral("50"));

    // A button adds its offset and its group's.
    const QList<block274501coordinate> button{block274501coordinate{1, 1}};
    const QList<block0D04coordinate> group{block0D04coordinate{2, 3}};
    in.button = true;
    in.buttonOffsets = &button;
    in.buttonGroupOffsets = &group;
    EXPECT_DOUBLE_EQ(graphicBounds(in).x1, (a + dx - 10 * 0.25 + 3) * K);
    EXPECT_DOUBLE_EQ(graphicBounds(in).y2, (bb + 20 * 4 + dy + 4) * K);
    in.button = false;

    // A rotated image keeps the frame's bounds.
    QList<block5101coordinate> turned{scaled};
    turned[0].matrixB = 0.7;
    in.transforms = &turned;
    g = graphicBounds(in);
    EXPECT_EQ(g.x1, 10);
    EXPECT_EQ(g.y2, 220);

    // Two paths and a single transform: no frame transform to go by, the
    // frame's bounds stay.
    const QList<block2B16coordinate> twoPaths{box(3, 4, 0, 0), box(5, 6, 0, 0)};
    in.pathBounds = &twoPaths;
    in.transforms = &oneTransform;
    EXPECT_EQ(graphicBounds(in).x1, 10);

    // No frame bounds: the shape's, moved; on a spread in points, on a
    // master in document units.
    const QList<block2B16coordinate> none;
    const QList<block2B16coordinate> shape{box(100, 200, 0, 0)};
    const QList<block5101coordinate> noTransforms;
    BoundsInput c;
    c.frameBounds = &none;
    c.shapeBounds = &shape;
    c.spreadOrigin = &origin;
    c.transforms = &noTransforms;
    g = graphicBounds(c);
    EXPECT_DOUBLE_EQ(g.x1, 99 * K);
    EXPECT_FALSE(g.hasRotation);
    EXPECT_FALSE(g.hasScale);
    c.onMaster = true;
    EXPECT_DOUBLE_EQ(graphicBounds(c).x1, 99);

    // Anchored: the frame grown by this image's offsets; an index past the
    // list keeps the frame.
    image036Ecordinate o;
    o.contentOffsetLeft = 1, o.contentOffsetTop = 2, o.contentOffsetRight = 3, o.contentOffsetBottom = 4;
    const QList<image036Ecordinate> offsets{o};
    BoundsInput anchored;
    anchored.inBox = true;
    anchored.frameBounds = &frame;
    anchored.imageOffsets = &offsets;
    g = graphicBounds(anchored);
    EXPECT_DOUBLE_EQ(g.x1, 10 - K);
    EXPECT_DOUBLE_EQ(g.y1, 20 - 2 * K);
    EXPECT_DOUBLE_EQ(g.x2, 110 + 3 * K);
    EXPECT_DOUBLE_EQ(g.y2, 220 + 4 * K);
    anchored.imageIndex = 1;
    EXPECT_EQ(graphicBounds(anchored).x1, 10);
}

} // namespace
