// The scripts that create master spreads and spreads and frame pages, text
// for text.
#include "layout/LayoutScripts.h"

#include <gtest/gtest.h>
#include <limits>

using namespace LayoutScripts;

namespace {

// Converts to UTF-8 std::string so that a failed comparison prints readable text, and so that the
// expected scripts can be joined with plain +.
std::string s(const QString &text) { return text.toStdString(); }

// The arguments are decoded as UTF-8, so the byte escapes in the prefix cases below become real
// surrogate pairs in the QString. An empty argument stands for a name the document does not give.
master names(const char *prefix, const char *base, const char *applied)
{
    master m;
    m.namePrefix = QString::fromUtf8(prefix);
    m.baseName = QString::fromUtf8(base);
    m.appliedMaster = QString::fromUtf8(applied);
    return m;
}

// The reader holds lengths as points / 3 * 1.058.
double coordinate(double points) { return points / 3.0 * 1.058; }

// Takes points and stores them in the reader's unit: the 36 point margins are held as 36 / 3 *
// 1.058 = 12.696. The script must turn them back into exactly 36. Only the far corner of the
// bounds is set, so w and h also serve as the right and bottom edges.
pageproblockcord page(double x, double y, double w, double h)
{
    pageproblockcord p;
    p.spreadPageFlag = true;
    p.originX = coordinate(x);
    p.originY = coordinate(y);
    p.boundsX2 = coordinate(w);
    p.boundsY2 = coordinate(h);
    p.columnCount = 1;
    p.columnGutter = coordinate(12);
    p.top = p.bottom = p.left = p.right = coordinate(36);
    return p;
}

// Both the page setup script and the page framing script open with this text. It switches the
// document to points first, because the numbers written after it carry no unit. The comparison is
// exact, down to the blanks before the line breaks.
const char *kFramingHead = "#target indesign\nvar myDocument =app.activeDocument;\n"
                           "with(myDocument.viewPreferences)\n{\n horizontalMeasurementUnits = MeasurementUnits.POINTS; \n"
                           " verticalMeasurementUnits = MeasurementUnits.POINTS; \n}\n";

// The order here is y before x, as in the variables of the script, while the reframe call lists
// each corner as x, y. The values are passed as text so that the number format is checked too: 792
// must not appear as 792.0.
std::string reframe(const char *y1, const char *x1, const char *y2, const char *x2)
{
    return std::string("var myY1 = ") + y1 + ";\nvar myX1 = " + x1 + ";\nvar myY2 = " + y2 + ";\nvar myX2 = " + x2
        + ";\npage.reframe(CoordinateSpaces.INNER_COORDINATES, [[myX1 , myY1], [myX2 ,myY2]]);\n";
}

// Matches the one column, 12 point gutter and 36 point margins that page() sets; change the two
// together.
const char *kMargins36 = "with (page.marginPreferences)\n{\n columnCount =1;\n columnGutter =12\n"
                         "top =36;\nbottom =36;\nleft =36;\nright =36;\n\n}\n";

} // namespace

TEST(MasterSpreadScript, FirstMasterTakesOverAMaster)
{
    const std::string head = "#target indesign\nvar myDocument=app.activeDocument;\n"
                             "var masterspread =myDocument.masterSpreads.item(\"A-Master\");\n";
    // Ends inside an open brace: each expected script below goes on with the body for a master
    // that has two pages and closes it.
    const std::string pages = "var masterpage=masterspread.pages;\nvar t=masterpage.length;\nif(t==2)\n{";
    // One page, no names: the second page of a two-page A-Master goes; the
    // base name is written empty, the prefix not at all (InDesign refuses an
    // empty one, and "A" stays).
    EXPECT_EQ(s(masterSpreadScript(0, 1, master())),
              head + pages + "var page= masterpage.item(1);\npage.remove();\n};\n"
                  + "masterspread.baseName =\"\";\n");
    // A page count of 0 is treated as 1, so both calls must give the same script.
    EXPECT_EQ(s(masterSpreadScript(0, 0, master())), s(masterSpreadScript(0, 1, master())));
    // Four pages: two or three added, depending on what A-Master starts with.
    EXPECT_EQ(s(masterSpreadScript(0, 4, names("C", "Body", "B-Master"))),
              head + "masterspread.appliedMaster =myDocument.masterSpreads.item(\"B-Master\");\n" + pages
                  + "for(var k=0; k<2;k++)\n{\n masterpage.add();\n }\n}\n"
                  + "else \n{\nfor(var z=0; z<3;z++)\n{\n masterpage.add();\n }\n}\n"
                  + "masterspread.baseName =\"Body\";\nmasterspread.namePrefix =\"C\";\n");
    // The two loops stand for the two sizes A-Master may start with. For two pages they run 2 - 2
    // = 0 and 2 - 1 = 1 times, so either way the master ends with two.
    const QString two = masterSpreadScript(0, 2, master());
    EXPECT_TRUE(two.contains(QStringLiteral("for(var k=0; k<0;k++)")));
    EXPECT_TRUE(two.contains(QStringLiteral("for(var z=0; z<1;z++)")));
}

TEST(MasterSpreadScript, LaterMastersAreAddedNamesFirstParentLast)
{
    // Any index but 0 adds a new master spread, and its page count goes straight into add(), so no
    // loop is needed.
    EXPECT_EQ(s(masterSpreadScript(2, 2, names("B", "Master", "A-Master"))),
              "#target indesign\nvar myDocument=app.activeDocument;\n"
              "var masterspread = myDocument.masterSpreads.add(2);\n"
              "masterspread.namePrefix =\"B\";\nmasterspread.baseName =\"Master\";\n"
              "masterspread.appliedMaster =myDocument.masterSpreads.item(\"A-Master\");\n");
    // Without names nothing follows the add line. This differs from the first master, where an
    // empty base name is still written.
    EXPECT_EQ(s(masterSpreadScript(1, 3, master())),
              "#target indesign\nvar myDocument=app.activeDocument;\n"
              "var masterspread = myDocument.masterSpreads.add(3);\n");
}

TEST(MasterSpreadScript, PageCountsOutsideWhatInDesignAcceptsAreBroughtIntoRange)
{
    // A damaged page list: no page, or more than a spread can hold.
    EXPECT_TRUE(masterSpreadScript(1, 0, master()).contains(QStringLiteral("masterSpreads.add(1);\n")));
    EXPECT_TRUE(masterSpreadScript(1, 4000, master()).contains(QStringLiteral("masterSpreads.add(10);\n")));
    // The count is limited to 10 before the loop bounds are worked out: 10 - 2 = 8 and 10 - 1 = 9.
    const QString first = masterSpreadScript(0, 4000, master());
    EXPECT_TRUE(first.contains(QStringLiteral("for(var k=0; k<8;k++)")));
    EXPECT_TRUE(first.contains(QStringLiteral("for(var z=0; z<9;z++)")));
}

// InDesign takes a prefix of 1 to 4 characters: a longer one is cut, an
// empty one left to InDesign's default.
TEST(MasterSpreadScript, PrefixesInDesignWouldRefuseAreCutOrLeftToItsDefault)
{
    // A null written means that no namePrefix line may appear at all, which is not the same as one
    // with an empty string.
    struct Case { const char *prefix; const char *written; };
    // The limit of four counts UTF-16 units. In the first emoji case A, B and the pair fill all
    // four units and Z is dropped; in the second the cut would fall inside the pair, so the whole
    // character goes and three units remain.
    const Case cases[] = {
        {"", nullptr}, {"B", "B"}, {"ABCD", "ABCD"}, {"ABCDE", "ABCD"}, {"Master page", "Mast"},
        {"AB\xF0\x9F\x98\x80Z", "AB\xF0\x9F\x98\x80"}, // four characters, five UTF-16 units
        {"ABC\xF0\x9F\x98\x80", "ABC"},                      // the pair is not split
    };
    for (const Case &c : cases) {
        // Index 0 reuses the existing master and 1 adds one; the two write their names in separate
        // orders, so both are checked.
        for (int mp : {0, 1}) {
            const QString script = masterSpreadScript(mp, 1, names(c.prefix, "Master", ""));
            const int lines = script.count(QStringLiteral("namePrefix"));
            if (!c.written) {
                EXPECT_EQ(lines, 0) << c.prefix << " " << mp;
                continue;
            }
            EXPECT_EQ(lines, 1) << c.prefix << " " << mp;
            // The closing quote is part of the searched text, so a prefix that was cut too late
            // would not match.
            EXPECT_TRUE(script.contains(QStringLiteral("masterspread.namePrefix =\"") + QString::fromUtf8(c.written)
                                        + QStringLiteral("\";\n")))
                << s(script);
        }
    }
}

TEST(MasterSpreadScript, NamesFromTheDocumentCannotLeaveTheirLiteral)
{
    // Holds a quote, a backslash followed by a quote, and a line break. The backslash must be
    // escaped as well: if only the quote were, the two backslashes would pair up and the quote
    // would end the string.
    const master hostile = names("X\"", "a\\\";app.quit();//", "P\n-Q");
    for (int mp : {0, 1}) {
        SCOPED_TRACE(mp);
        const QString script = masterSpreadScript(mp, 1, hostile);
        EXPECT_TRUE(script.contains(QStringLiteral("masterspread.namePrefix =\"X\\\"\";\n")));
        EXPECT_TRUE(script.contains(QStringLiteral("masterspread.baseName =\"a\\\\\\\";app.quit();//\";\n")));
        EXPECT_TRUE(script.contains(QStringLiteral("masterSpreads.item(\"P\\n-Q\");\n")));
    }
}

TEST(SpreadScript, FirstSpreadReusesTheDocumentsSpreadLaterOnesAreAdded)
{
    // The loop starts at 0 and adds two pages next to the one already there; removing page 0
    // afterwards leaves the two wanted.
    EXPECT_EQ(s(spreadScript(0, 2)),
              "#target indesign\nvar myDocument =app.activeDocument;\n"
              "myDocument.spreads.item(0).allowPageShuffle = false;\n"
              "for (var i = 0; i < 2; i++)\n{\nmyDocument.pages.add();\n}\n"
              "var page= myDocument.pages.item(0);\npage.remove();\n");
    // Here the loop starts at 1, since the added spread already counts as one page: a one-page
    // spread runs it no times. Facing pages are off while the spread is built and set again as the
    // last statement.
    EXPECT_EQ(s(spreadScript(3, 1)),
              "#target indesign\nvar myDocument =app.activeDocument;\n"
              "myDocument.documentPreferences.facingPages = false; \r\n\t"
              "myDocument.spreads.firstItem().allowPageShuffle = false;\n"
              "myDocument.spreads.add();\n"
              "myDocument.spreads.item(3).allowPageShuffle = false;\n"
              "for (var i = 1; i < 1; i++)\n{\nmyDocument.pages.add();\n}\n"
              "myDocument.documentPreferences.facingPages = true;\n");
}

TEST(SpreadScript, FacingPagesComeBackAsTheDocumentHasThemAndCountsStayInRange)
{
    pagesetup single;
    single.pagesPerSpread = 1;
    // endsWith matters here: the same setting is also written near the start of the script, and
    // only the final one shows what the document is left with.
    const QString later = spreadScript(2, 2, single);
    EXPECT_TRUE(later.endsWith(QStringLiteral("myDocument.documentPreferences.facingPages = false;\n"))) << s(later);
    pagesetup facing;
    facing.pagesPerSpread = 2;
    EXPECT_TRUE(spreadScript(2, 2, facing).endsWith(QStringLiteral("facingPages = true;\n")));
    // The first spread never sets facing pages; the page setup script does.
    EXPECT_FALSE(spreadScript(0, 2, single).contains(QStringLiteral("facingPages")));

    // A spread holds 1 to 10 pages: the page the document was made with only
    // goes once another is there.
    EXPECT_TRUE(spreadScript(0, 0).contains(QStringLiteral("for (var i = 0; i < 1; i++)")));
    EXPECT_TRUE(spreadScript(0, 14).contains(QStringLiteral("for (var i = 0; i < 10; i++)")));
    EXPECT_TRUE(spreadScript(1, -3).contains(QStringLiteral("for (var i = 1; i < 1; i++)")));
}

TEST(PageSetupScript, WritesWhatWasReadInPoints)
{
    pagesetup setup;
    // With no field read there is not even a head, so a caller can tell from the empty text that
    // there is nothing to run.
    EXPECT_TRUE(pageSetupScript(setup).isEmpty());
    setup.pagesPerSpread = 1;
    // These sizes are already in points, unlike the lengths of a page record, so coordinate() is
    // not applied.
    setup.pageWidth = 180;
    setup.pageHeight = 252;
    EXPECT_EQ(s(pageSetupScript(setup)),
              std::string(kFramingHead) + "myDocument.documentPreferences.facingPages = false;\n"
                                          "myDocument.documentPreferences.pageWidth = 180;\n"
                                          "myDocument.documentPreferences.pageHeight = 252;\n");
    setup.pagesPerSpread = 0; // not read: left as it is
    setup.pageWidth = 0;
    EXPECT_EQ(s(pageSetupScript(setup)),
              std::string(kFramingHead) + "myDocument.documentPreferences.pageHeight = 252;\n");
}

TEST(PageFramingScript, PagesSideBySideAreEachReframedAtTheirOwnOrigin)
{
    // The placement carries the previous page's position from one call to the next, so the calls
    // must follow the page order. The right page starts at 612, where the left one ended, and 612
    // - 612 gives the 0 expected for its left edge.
    PagePlacement placement;
    pageproblockcord left = page(0, 0, 612, 792);
    pageproblockcord right = page(612, 0, 612, 792);
    right.spreadPageIndex = 1;
    EXPECT_EQ(s(pageFramingScript(left, 1, placement)),
              std::string(kFramingHead) + "var page=myDocument.spreads.item(1).pages.item(0);\n"
                  + reframe("0", "0", "792", "612") + kMargins36);
    EXPECT_EQ(s(pageFramingScript(right, 1, placement)),
              std::string(kFramingHead) + "var page=myDocument.spreads.item(1).pages.item(1);\n"
                  + reframe("0", "0", "792", "612") + kMargins36);

    // A page of another spread starts from that spread's origin again; a
    // page lower than the previous one keeps the difference in height.
    pageproblockcord other = page(0, 10, 300, 400);
    // The new spread number resets the placement although the same object is passed: y stays 10,
    // and the bottom is 10 + 400 = 410.
    EXPECT_TRUE(pageFramingScript(other, 2, placement).contains(QString::fromStdString(reframe("10", "0", "410", "300"))));
    pageproblockcord lower = page(300, 30, 300, 400);
    // Measured from the page before it on spread 2: x is 300 - 300 = 0, y is 30 - 10 = 20, and the
    // bottom is 20 + 400 = 420.
    EXPECT_TRUE(pageFramingScript(lower, 2, placement).contains(QString::fromStdString(reframe("20", "0", "420", "300"))));
}

TEST(PageFramingScript, MasterPagesColumnsAndColours)
{
    PagePlacement placement;
    pageproblockcord p = page(0, 0, 612, 792);
    p.masterPageFlag = true;
    p.spreadPageFlag = false;
    p.columnCount = 0;
    pageproblockcord::color paper;
    paper.name = QStringLiteral("Pa\"per");
    // The space is written with six fixed decimals, the colour values with at most six significant
    // digits and no trailing zeros, so 0.333333333 becomes 0.333333 and 100 stays 100.
    paper.space = 1666336578.0;
    paper.colorValue1 = 0;
    paper.colorValue2 = 12.5;
    paper.colorValue3 = 100;
    paper.colorValue4 = 0.333333333;
    p.colorEntries = {paper};
    const QString script = pageFramingScript(p, 2, placement);
    EXPECT_TRUE(script.contains(QStringLiteral("var page=myDocument.masterSpreads.item(2).pages.item(0);\n")));
    EXPECT_TRUE(script.contains(QStringLiteral(" columnCount =1;\n"))); // none is one
    // The page is passed by reference and changed: the corrected column count, and below the
    // current colour, are stored back into the caller's record.
    EXPECT_EQ(p.columnCount, 1);
    EXPECT_TRUE(script.endsWith(
        QStringLiteral("var swatchclr =   app.activeDocument.swatches.itemByName(\"Pa\\\"per\");\n"
                       "swatchclr.properties ={space: 1666336578.000000,model:ColorModel.PROCESS,"
                       "colorValue:[0,12.5,100,0.333333]};\n")))
        << s(script);
    EXPECT_EQ(p.currentColor.name, paper.name);

    pageproblockcord plain = page(0, 0, 612, 792);
    EXPECT_FALSE(pageFramingScript(plain, 0, placement).contains(QStringLiteral("swatch")));
}

TEST(PageFramingScript, NothingReadAndNonFiniteValues)
{
    PagePlacement placement;
    // No position or size read: the page keeps what the target document
    // gave it (no reframe, no margins).
    pageproblockcord empty;
    EXPECT_EQ(s(pageFramingScript(empty, 0, placement)),
              std::string(kFramingHead) + "var page=myDocument.spreads.item(0).pages.item(0);\n");

    const double nan = std::numeric_limits<double>::quiet_NaN();
    pageproblockcord broken = page(0, 0, 612, 792);
    // One unusable origin value drops the whole reframe, since the corners depend on it, whereas
    // an unusable margin drops only its own line.
    broken.originX = nan;
    broken.top = nan;
    const QString script = pageFramingScript(broken, 0, placement);
    EXPECT_FALSE(script.contains(QStringLiteral("reframe")));
    EXPECT_FALSE(script.contains(QStringLiteral("top =")));
    EXPECT_FALSE(script.contains(QStringLiteral("nan"), Qt::CaseInsensitive));
    EXPECT_TRUE(script.contains(QStringLiteral("bottom =36;\nleft =36;\nright =36;\n\n}\n")));
}

// Values of a damaged page record that InDesign would refuse are brought
// into its limits, each alone; the page keeps every other value.
TEST(PageFramingScript, ValuesOutsideWhatInDesignTakesAreBounded)
{
    // Static, so the lambdas below can use it without a capture; a lambda with a capture would not
    // convert to the function pointer in Case.
    static constexpr double big = 1e9;
    struct Case {
        const char *what;
        void (*damage)(pageproblockcord &);
        const char *expected;
    };
    // Each expected text runs to the end of its line, so a longer number cannot match by its first
    // digits. Negative gutters and margins go to 0 and a negative height to 1, but a negative
    // column count goes to the upper limit of 216, while the 0 tested earlier becomes 1.
    const Case cases[] = {
        {"8193 columns", [](pageproblockcord &p) { p.columnCount = 8193; }, " columnCount =216;\n"},
        {"negative columns", [](pageproblockcord &p) { p.columnCount = -3; }, " columnCount =216;\n"},
        {"huge gutter", [](pageproblockcord &p) { p.columnGutter = coordinate(big); }, " columnGutter =8640\n"},
        {"negative gutter", [](pageproblockcord &p) { p.columnGutter = coordinate(-5); }, " columnGutter =0\n"},
        {"huge top", [](pageproblockcord &p) { p.top = coordinate(big); }, "top =15552;\n"},
        {"negative bottom", [](pageproblockcord &p) { p.bottom = coordinate(-1); }, "bottom =0;\n"},
        {"huge left", [](pageproblockcord &p) { p.left = coordinate(big); }, "left =15552;\n"},
        {"huge right", [](pageproblockcord &p) { p.right = coordinate(big); }, "right =15552;\n"},
        {"huge width", [](pageproblockcord &p) { p.boundsX2 = coordinate(big); }, "var myX2 = 15552;\n"},
        {"no height", [](pageproblockcord &p) { p.boundsY2 = coordinate(-7); }, "var myY2 = 1;\n"},
    };
    for (const Case &c : cases) {
        // A fresh placement for each case keeps one damaged page from shifting the next.
        PagePlacement placement;
        pageproblockcord p = page(0, 0, 612, 792);
        c.damage(p);
        const QString script = pageFramingScript(p, 0, placement);
        EXPECT_TRUE(script.contains(QString::fromLatin1(c.expected))) << c.what << "\n" << s(script);
        // Everything else is still written.
        for (const char *line : {"page.reframe(", " columnCount =", " columnGutter =", "top =", "bottom =", "left =", "right ="})
            EXPECT_TRUE(script.contains(QString::fromLatin1(line))) << c.what << ": " << line;
    }
    // The next page of the spread is still placed after the page as read.
    PagePlacement placement;
    pageproblockcord wide = page(0, 0, big, 792);
    // Called only for its effect on the placement. The script limits the width to 15552, but the
    // right edge kept for the next page is the unlimited one, in the reader's unit; storing the
    // limited value would misplace a neighbour whose origin was read beside the full width.
    pageFramingScript(wide, 0, placement);
    EXPECT_DOUBLE_EQ(placement.previousRight, coordinate(big));
}
