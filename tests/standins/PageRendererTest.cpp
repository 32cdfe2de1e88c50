// The stand-in's JPEG export as the preview shows it, judged on the pixels
// of the pages it writes: a story threaded through frames on three pages,
// character runs in their own size, weight, slant and capitals, a table as a
// ruled grid with its cells' texts, polygons, an item across a spread, the
// auto page number and a placed TIFF.
#include "StandInTestSupport.h"

#include <QImage>
#include <QRect>

#include <functional>

using namespace StandInTest;

namespace {

class PageRenderer : public Fixture {
protected:
    // Runs the script (points as units, no facing pages unless it says
    // otherwise), then exports the active document's pages.
    void exportPages(const QString &body)
    {
        const StandIn::Reply r = runScript(
            QStringLiteral("#target indesign\nvar d = app.documents.add();\n"
                           "d.viewPreferences.horizontalMeasurementUnits = MeasurementUnits.POINTS;\n"
                           "d.viewPreferences.verticalMeasurementUnits = MeasurementUnits.POINTS;\n")
            + body + QStringLiteral("\nd.exportFile(ExportFormat.JPG, File('/Applications/Inddtmp/1.jpg'));\n"));
        ASSERT_TRUE(r.ok) << lastEntry().error.toStdString() << " line " << lastEntry().line;
    }

    QImage page(int n) const { return QImage(root(QStringLiteral("/Applications/Inddtmp/%1.jpg").arg(n))); }

    // Pixels of the area that pass the test.
    static int count(const QImage &img, const QRect &area, const std::function<bool(const QColor &)> &test)
    {
        int n = 0;
        const QRect r = area.intersected(img.rect());
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += test(img.pixelColor(x, y)) ? 1 : 0;
        return n;
    }
    static int ink(const QImage &img, const QRect &area)
    {
        return count(img, area, [](const QColor &c) { return qGray(c.rgb()) < 128; });
    }
    // The rows of the area that hold ink: the height of what is drawn.
    static int inkHeight(const QImage &img, const QRect &area)
    {
        int top = -1, bottom = -1;
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (ink(img, QRect(area.left(), y, area.width(), 1)) > 0) {
                if (top < 0)
                    top = y;
                bottom = y;
            }
        return top < 0 ? 0 : bottom - top + 1;
    }
    // The mean difference of grey between two areas of the same size.
    static double difference(const QImage &a, const QRect &ra, const QImage &b, const QRect &rb)
    {
        double sum = 0;
        for (int y = 0; y < ra.height(); ++y)
            for (int x = 0; x < ra.width(); ++x)
                sum += qAbs(qGray(a.pixel(ra.left() + x, ra.top() + y)) - qGray(b.pixel(rb.left() + x, rb.top() + y)));
        return sum / (ra.width() * ra.height());
    }
};

bool reddish(const QColor &c) { return c.red() > 150 && c.green() < 110 && c.blue() < 110; }
bool greenish(const QColor &c) { return c.green() > 100 && c.red() < 90 && c.blue() < 90; }
bool bluish(const QColor &c) { return c.blue() > 150 && c.red() < 110 && c.green() < 110; }

} // namespace

TEST_F(PageRenderer, AThreadedStoryFlowsThroughItsFramesInOrder)
{
    // Three frames on three pages, threaded; a third of the text red, a
    // third green, a third blue, each third about as much as a frame holds.
    exportPages(QStringLiteral(
        "d.documentPreferences.facingPages = false;\n"
        "d.pages.add(); d.pages.add();\n"
        "var f = [];\n"
        "for (var i = 0; i < 3; ++i) {\n"
        "  f[i] = d.pages.item(i).textFrames.add();\n"
        "  f[i].geometricBounds = [100, 100, 220, 400];\n"
        "}\n"
        "f[0].nextTextFrame = f[1]; f[1].nextTextFrame = f[2];\n"
        "var part = '';\n"
        "for (var k = 0; k < 7; ++k) part += 'Harbour lights over the water, line ' + k + '\\r';\n"
        "f[0].parentStory.contents = part + part + part;\n"
        "var s = f[0].parentStory;\n"
        "var red = d.colors.add({space: ColorSpace.RGB, colorValue: [230, 0, 0]});\n"
        "var green = d.colors.add({space: ColorSpace.RGB, colorValue: [0, 160, 0]});\n"
        "var blue = d.colors.add({space: ColorSpace.RGB, colorValue: [0, 0, 230]});\n"
        "s.characters.itemByRange(0, part.length - 1).fillColor = red;\n"
        "s.characters.itemByRange(part.length, 2 * part.length - 1).fillColor = green;\n"
        "s.characters.itemByRange(2 * part.length, 3 * part.length - 1).fillColor = blue;\n"
        "s.pointSize = 12;\n"));
    const QRect frame(100, 100, 300, 120);
    const QImage p1 = page(1), p2 = page(2), p3 = page(3);
    ASSERT_FALSE(p1.isNull() || p2.isNull() || p3.isNull());
    // Text on every page, each page the next part of the story (a frame
    // may hold a line or two of the next part, as the fonts here allow).
    EXPECT_GT(count(p1, frame, reddish), 400);
    EXPECT_GT(count(p2, frame, greenish), 400);
    EXPECT_GT(count(p3, frame, bluish), 400);
    EXPECT_GT(count(p1, frame, reddish), 4 * count(p1, frame, greenish));
    EXPECT_EQ(count(p1, frame, bluish), 0);
    EXPECT_EQ(count(p3, frame, reddish), 0);
    // Nothing outside the frames.
    const QRect below(0, 230, p1.width(), p1.height() - 230);
    for (const QImage &p : {p1, p2, p3})
        EXPECT_EQ(ink(p, below), 0);
}

TEST_F(PageRenderer, CharacterRunsKeepTheirSizeWeightSlantAndCapitals)
{
    // One frame a run, each a line of the same word formatted its way.
    struct Case {
        const char *name;
        const char *text;
        const char *format; // applied to the whole frame's text
    };
    const Case cases[] = {
        {"regular", "harbour", ""},
        {"bold", "harbour", "t.fontStyle = 'Bold';"},
        {"italic", "harbour", "t.fontStyle = 'Italic';"},
        {"all caps", "harbour", "t.capitalization = Capitalization.ALL_CAPS;"},
        {"upper case", "HARBOUR", ""},
        {"small caps", "harbour", "t.capitalization = Capitalization.SMALL_CAPS;"},
        {"double size", "harbour", "t.pointSize = 48;"},
    };
    QString script;
    int y = 20;
    for (const Case &c : cases) {
        script += QStringLiteral("var f = d.pages.item(0).textFrames.add(); f.geometricBounds = [%1, 20, %2, 400];\n"
                                 "f.contents = '%3'; var t = f.parentStory; t.pointSize = 24; %4\n")
                      .arg(y)
                      .arg(y + 70)
                      .arg(QLatin1String(c.text), QLatin1String(c.format));
        y += 80;
    }
    exportPages(script);
    const QImage p = page(1);
    ASSERT_FALSE(p.isNull());
    auto area = [](int i) { return QRect(20, 20 + 80 * i, 380, 70); };
    const int regular = ink(p, area(0));
    ASSERT_GT(regular, 200);
    EXPECT_GT(ink(p, area(1)), regular * 1.2) << "bold";
    EXPECT_GT(difference(p, area(2), p, area(0)), 1.0) << "italic";
    EXPECT_LT(difference(p, area(3), p, area(4)), 2.0) << "all caps draw as capitals";
    EXPECT_GT(difference(p, area(5), p, area(0)), 3.0) << "small caps";
    EXPECT_GT(difference(p, area(5), p, area(4)), 3.0) << "small caps are not capitals";
    EXPECT_NEAR(double(inkHeight(p, area(6))) / inkHeight(p, area(0)), 2.0, 0.3) << "size";
}

TEST_F(PageRenderer, ATableIsARuledGridWithItsCellsTexts)
{
    exportPages(QStringLiteral(
        "var f = d.pages.item(0).textFrames.add();\n"
        "f.geometricBounds = [100, 100, 400, 500];\n"
        "f.contents = 'Above\\r';\n"
        "var t = f.parentStory.insertionPoints.item(-1).tables.add();\n"
        "t.bodyRowCount = 3; t.columnCount = 3;\n"
        "for (var i = 0; i < 3; ++i) { t.columns.item(i).width = 100; t.rows.item(i).height = 40; }\n"
        "for (var c = 0; c < 9; ++c) t.cells.item(c).contents = 'W' + c;\n"));
    const QImage p = page(1);
    ASSERT_FALSE(p.isNull());
    // Where the grid begins: the first dark row below the paragraph above it.
    int top = -1;
    for (int yy = 110; yy < 200 && top < 0; ++yy)
        if (ink(p, QRect(150, yy, 100, 1)) > 90)
            top = yy;
    ASSERT_GT(top, 100) << "no rule below the paragraph";
    // Four horizontal rules 40 apart and four vertical ones 100 apart.
    for (int r = 0; r <= 3; ++r)
        EXPECT_GT(ink(p, QRect(102, top + 40 * r - 1, 296, 3)), 250) << "rule below row " << r;
    for (int c = 0; c <= 3; ++c)
        EXPECT_GT(ink(p, QRect(100 + 100 * c - 1, top + 2, 3, 116)), 100) << "rule right of column " << c;
    // A text in each of the nine cells, and nothing beyond the grid.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_GT(ink(p, QRect(100 + 100 * c + 3, top + 40 * r + 3, 94, 34)), 20) << "cell " << r << "," << c;
    EXPECT_EQ(ink(p, QRect(403, top, 90, 130)), 0);
    EXPECT_EQ(ink(p, QRect(100, top + 124, 400, 100)), 0);
}

TEST_F(PageRenderer, PolygonsAreDrawnAsPolygons)
{
    exportPages(QStringLiteral(
        "var tri = d.pages.item(0).rectangles.add(); tri.geometricBounds = [100, 100, 300, 300];\n"
        "tri.fillColor = 'Black'; tri.convertShape(ConvertShapeOptions.CONVERT_TO_TRIANGLE);\n"
        "var hex = d.pages.item(0).rectangles.add(); hex.geometricBounds = [400, 100, 600, 300];\n"
        "hex.fillColor = 'Black'; hex.convertShape(ConvertShapeOptions.CONVERT_TO_POLYGON);\n"
        "var star = d.pages.item(0).rectangles.add(); star.geometricBounds = [400, 350, 600, 550];\n"
        "star.fillColor = 'Black'; star.convertShape(ConvertShapeOptions.CONVERT_TO_POLYGON, 5, 50);\n"));
    const QImage p = page(1);
    ASSERT_FALSE(p.isNull());
    auto dark = [&p](int x, int y) { return qGray(p.pixel(x, y)) < 60; };
    // The triangle: its apex at the top's middle, its base along the bottom.
    EXPECT_TRUE(dark(200, 110));
    EXPECT_FALSE(dark(110, 110));
    EXPECT_FALSE(dark(290, 110));
    EXPECT_TRUE(dark(110, 290));
    EXPECT_TRUE(dark(290, 290));
    // The hexagon: its corners cut, its middle full.
    EXPECT_FALSE(dark(104, 404));
    EXPECT_FALSE(dark(296, 596));
    EXPECT_TRUE(dark(200, 500));
    // The star: its points full, the room between them empty.
    EXPECT_TRUE(dark(450, 410));
    EXPECT_TRUE(dark(450, 500));
    EXPECT_FALSE(dark(400, 430));
}

TEST_F(PageRenderer, AnItemAcrossASpreadIsDrawnOnBothPages)
{
    // Facing pages: pages 2 and 3 are one spread, 612 points each; the band
    // runs from 500 to 700 across the fold.
    exportPages(QStringLiteral(
        "d.documentPreferences.facingPages = true;\n"
        "d.pages.add(); d.pages.add();\n"
        "var band = d.spreads.item(1).rectangles.add();\n"
        "band.geometricBounds = [100, 500, 200, 700];\n"
        "band.fillColor = 'Black';\n"));
    const QImage p2 = page(2), p3 = page(3);
    ASSERT_FALSE(p2.isNull() || p3.isNull());
    EXPECT_LT(qGray(p2.pixel(560, 150)), 40);
    EXPECT_GT(qGray(p2.pixel(450, 150)), 220);
    EXPECT_LT(qGray(p3.pixel(40, 150)), 40);
    EXPECT_GT(qGray(p3.pixel(120, 150)), 220);
}

TEST_F(PageRenderer, TheAutoPageNumberShowsEachPagesNumber)
{
    // A master frame with the page number, and on pages 3 and 12 a frame
    // with that number written out, alike in every other way.
    exportPages(QStringLiteral(
        "d.documentPreferences.facingPages = false;\n"
        "for (var i = 1; i < 12; ++i) d.pages.add();\n"
        "var m = d.masterSpreads.item(0).pages.item(0).textFrames.add();\n"
        "m.geometricBounds = [700, 100, 740, 200]; m.contents = '\\u0018'; m.parentStory.pointSize = 24;\n"
        "var n3 = d.pages.item(2).textFrames.add();\n"
        "n3.geometricBounds = [100, 100, 140, 200]; n3.contents = '3'; n3.parentStory.pointSize = 24;\n"
        "var n12 = d.pages.item(11).textFrames.add();\n"
        "n12.geometricBounds = [100, 100, 140, 200]; n12.contents = '12'; n12.parentStory.pointSize = 24;\n"));
    const QRect number(100, 700, 100, 40), written(100, 100, 100, 40);
    const QImage p3 = page(3), p12 = page(12);
    ASSERT_FALSE(p3.isNull() || p12.isNull());
    EXPECT_GT(ink(p3, number), 20);
    EXPECT_LT(difference(p3, number, p3, written), 2.0);
    EXPECT_LT(difference(p12, number, p12, written), 2.0);
    EXPECT_GT(difference(p3, number, p12, number), 3.0);
}

// Special characters draw as InDesign draws them: "indent to here" and "end
// nested style here" show nothing and take no room; a forced line break
// breaks the line inside its paragraph, two lines as a return makes them.
TEST_F(PageRenderer, SpecialCharactersDrawAsInDesignDrawsThem)
{
    exportPages(QStringLiteral(
        "var pg = d.pages.item(0);\n"
        "function makeFrame(top, height, text) {\n"
        "  var f = pg.textFrames.add(); f.geometricBounds = [top, 100, top + height, 400];\n"
        "  f.contents = text; f.parentStory.pointSize = 24; return f;\n"
        "}\n"
        "makeFrame(100, 40, 'Harbour\\u0007lights\\u0003 here');\n"
        "makeFrame(150, 40, 'Harbourlights here');\n"
        "makeFrame(200, 100, 'Harbour\\nlights');\n"
        "makeFrame(320, 100, 'Harbour\\rlights');\n"));
    const QImage p1 = page(1);
    ASSERT_FALSE(p1.isNull());
    const QRect marked(100, 100, 300, 40), plain(100, 150, 300, 40);
    EXPECT_GT(ink(p1, plain), 50);
    EXPECT_LT(difference(p1, marked, p1, plain), 2.0);
    const int oneLine = inkHeight(p1, plain);
    const int forced = inkHeight(p1, QRect(100, 200, 300, 100));
    const int returned = inkHeight(p1, QRect(100, 320, 300, 100));
    EXPECT_GT(forced, oneLine * 3 / 2);
    EXPECT_NEAR(forced, returned, 3);
}

TEST_F(PageRenderer, APlacedTiffIsDrawn)
{
    QImage tiff(60, 40, QImage::Format_RGB32);
    tiff.fill(QColor(0, 150, 0));
    ASSERT_TRUE(tiff.save(root(QStringLiteral("/Applications/Inddtmp/pic.tif")), "TIFF"))
        << "no TIFF writer: is Qt's image formats package installed?";
    exportPages(QStringLiteral(
        "var r = d.pages.item(0).rectangles.add(); r.geometricBounds = [100, 100, 300, 400];\n"
        "r.place(File('/Applications/Inddtmp/pic.tif'));\n"
        "r.allGraphics[0].geometricBounds = [100, 100, 300, 400];\n"));
    const QImage p = page(1);
    ASSERT_FALSE(p.isNull());
    EXPECT_TRUE(greenish(p.pixelColor(250, 200)));
}
