#include "layout/LayoutScripts.h"

#include "script/ScriptWriting.h"

#include <cmath>

using namespace ScriptWriting;

namespace LayoutScripts {

const QString DefaultMasterName = QStringLiteral("A-Master");
const int MinSpreadPages = 1;
const int MaxSpreadPages = 10;

// What InDesign takes for a page's margin settings and size, in points.
const quint32 MaxColumnCount = 216;
const double MaxColumnGutter = 8640;
const double MaxMargin = 15552;
const double MinPageSide = 1;
const double MaxPageSide = 15552;

namespace {
// Page counts are written as unsigned decimals; a count below zero never
// comes from a page list, and is written as 0.
Number count(qint64 n) { return udec(quint64(n < 0 ? 0 : n)); }

// The units every page script measures in.
const char *const PointUnits = "with(myDocument.viewPreferences)\n{\n horizontalMeasurementUnits = MeasurementUnits.POINTS; \n"
                               " verticalMeasurementUnits = MeasurementUnits.POINTS; \n}\n";

const char *boolean(bool value) { return value ? "true" : "false"; }

// A length in points brought into [low, high]. A value that is not a number
// stays so, and its statement is left out.
double bounded(double points, double low, double high)
{
    if (std::isnan(points))
        return points;
    return qBound(low, points, high);
}

// A length held in the coordinate space, bounded in points and written.
Number boundedLength(double coordinate, double low, double high)
{
    return g6(bounded(toPoints(coordinate), low, high));
}
} // namespace

QString masterPrefix(const QString &prefix)
{
    // InDesign takes a prefix of 1 to 4 characters. A longer one is cut to
    // four (never inside a surrogate pair); an empty one is not written, so
    // the master keeps the prefix InDesign gave it ("A", then the next free
    // letter).
    if (prefix.size() <= 4)
        return prefix;
    return prefix.left(prefix.at(3).isHighSurrogate() ? 3 : 4);
}

QString masterSpreadScript(int mp, int pageCount, const master &names)
{
    // InDesign makes a master spread of 1 to 10 pages and refuses any other
    // count, which would leave this master uncreated while later scripts
    // address it by its index. A count read from a damaged page list is
    // brought into that range.
    pageCount = qBound(MinSpreadPages, pageCount, MaxSpreadPages);
    const QString prefix = masterPrefix(names.namePrefix);
    Script s(header(Binding::Tight));
    if (mp == 0) {
        s << "var masterspread =myDocument.masterSpreads.item(\"" << str(DefaultMasterName) << "\");\n";
        if (!names.appliedMaster.isEmpty())
            s << "masterspread.appliedMaster =myDocument.masterSpreads.item(\"" << str(names.appliedMaster)
              << "\");\n";
        // "A-Master" starts with one or two pages: bring it to pageCount.
        s << "var masterpage=masterspread.pages;\n" << "var t=masterpage.length;\n" << "if(t==2)\n{";
        if (pageCount <= 1) {
            s << "var page= masterpage.item(1);\n" << "page.remove();\n};\n";
        } else {
            s << "for(var k=0; k<" << count(pageCount - 2) << ";k++)\n{\n masterpage.add();\n }\n}\n";
            s << "else \n{\nfor(var z=0; z<" << count(pageCount - 1) << ";z++)\n{\n masterpage.add();\n }\n}\n";
        }
        s << "masterspread.baseName =\"" << str(names.baseName) << "\";\n";
        if (!prefix.isEmpty())
            s << "masterspread.namePrefix =\"" << str(prefix) << "\";\n";
    } else {
        s << "var masterspread = myDocument.masterSpreads.add(" << count(pageCount) << ");\n";
        if (!prefix.isEmpty())
            s << "masterspread.namePrefix =\"" << str(prefix) << "\";\n";
        if (!names.baseName.isEmpty())
            s << "masterspread.baseName =\"" << str(names.baseName) << "\";\n";
        // Last, so the spread's pages and names are set even when the parent
        // is not found.
        if (!names.appliedMaster.isEmpty())
            s << "masterspread.appliedMaster =myDocument.masterSpreads.item(\"" << str(names.appliedMaster)
              << "\");\n";
    }
    return s.text();
}

QString pageSetupScript(const pagesetup &setup)
{
    if (!setup.facingKnown() && setup.pageWidth <= 0.0 && setup.pageHeight <= 0.0)
        return QString();
    Script s(header(Binding::SpaceBefore));
    s << PointUnits;
    if (setup.facingKnown())
        s << "myDocument.documentPreferences.facingPages = " << boolean(setup.facingPages()) << ";\n";
    s.endGroup();
    if (setup.pageWidth > 0.0)
        s << "myDocument.documentPreferences.pageWidth = " << g6(setup.pageWidth) << ";\n";
    s.endGroup();
    if (setup.pageHeight > 0.0)
        s << "myDocument.documentPreferences.pageHeight = " << g6(setup.pageHeight) << ";\n";
    return s.text();
}

QString spreadScript(int sp, int pageCount, const pagesetup &setup)
{
    // A spread holds 1 to 10 pages in InDesign; the page that the target
    // document was made with can only go once another is there.
    pageCount = qBound(MinSpreadPages, pageCount, MaxSpreadPages);
    Script s(header(Binding::SpaceBefore));
    if (sp == 0) {
        s << "myDocument.spreads.item(" << count(sp) << ").allowPageShuffle = false;\n";
        s << "for (var i = 0; i < " << count(pageCount) << "; i++)\n" << "{\n" << "myDocument.pages.add();\n"
          << "}\n";
        // The page the target document was made with goes.
        s << "var page= myDocument.pages.item(0);\n" << "page.remove();\n";
    } else {
        s << "myDocument.documentPreferences.facingPages = false; \r\n\t";
        s << "myDocument.spreads.firstItem().allowPageShuffle = false;\n";
        s << "myDocument.spreads.add();\n";
        s << "myDocument.spreads.item(" << count(sp) << ").allowPageShuffle = false;\n";
        s << "for (var i = 1; i < " << count(pageCount) << "; i++)\n" << "{\n" << "myDocument.pages.add();\n"
          << "}\n";
        s << "myDocument.documentPreferences.facingPages = "
          << boolean(!setup.facingKnown() || setup.facingPages()) << ";\n";
    }
    return s.text();
}

QString pageFramingScript(pageproblockcord &page, int spreadKey, PagePlacement &placement)
{
    const bool onMaster = page.masterPageFlag;
    if (onMaster != placement.masterKey || spreadKey != placement.spreadKey) {
        placement.previousRight = 0.0;
        placement.previousTop = 0.0;
    }
    placement.masterKey = onMaster;
    placement.spreadKey = spreadKey;

    Script s(header(Binding::SpaceBefore));
    s << PointUnits;
    s << (onMaster ? "var page=myDocument.masterSpreads.item(" : "var page=myDocument.spreads.item(")
      << dec(spreadKey) << ").pages.item(" << dec(page.spreadPageIndex) << ");\n";
    s.endGroup();

    // A page none of whose position and size was read keeps the frame and
    // the margins the target document gave it.
    const bool placed = !(page.originX == 0.0 && page.originY == 0.0 && page.boundsX2 == 0.0 && page.boundsY2 == 0.0);
    if (placed) {
        // The page's width and height within what InDesign makes (1 to 15552
        // points); the placement of the next page follows the page as read.
        const double x1 = page.originX - placement.previousRight;
        const double x2 = x1 + fromPoints(bounded(toPoints(page.boundsX2), MinPageSide, MaxPageSide));
        placement.previousRight = page.originX + page.boundsX2;
        const double y1 = page.originY - placement.previousTop;
        const double y2 = y1 + fromPoints(bounded(toPoints(page.boundsY2), MinPageSide, MaxPageSide));
        placement.previousTop = page.originY;

        s << "var myY1 = " << g6(y1 * PointFactor) << ";\n";
        s << "var myX1 = " << g6(x1 * PointFactor) << ";\n";
        s << "var myY2 = " << g6(y2 * PointFactor) << ";\n";
        s << "var myX2 = " << g6(x2 * PointFactor) << ";\n";
        s << "page.reframe(CoordinateSpaces.INNER_COORDINATES, [[myX1 , myY1], [myX2 ,myY2]]);\n";
        s.endGroup();

        // A value from a damaged page record that InDesign would refuse ends
        // the script and costs the page its other margins and its colour:
        // each is brought into what InDesign takes.
        page.columnCount = qint32(qBound<quint32>(1, quint32(page.columnCount), MaxColumnCount));
        s << "with (page.marginPreferences)\n{\n columnCount =" << udec(quint32(page.columnCount));
        s.endGroup();
        s << ";\n columnGutter =" << boundedLength(page.columnGutter, 0, MaxColumnGutter);
        s.endGroup();
        s << "\n";
        s << "top =" << boundedLength(page.top, 0, MaxMargin) << ";\n";
        s.endGroup();
        s << "bottom =" << boundedLength(page.bottom, 0, MaxMargin) << ";\n";
        s.endGroup();
        s << "left =" << boundedLength(page.left, 0, MaxMargin) << ";\n";
        s.endGroup();
        s << "right =" << boundedLength(page.right, 0, MaxMargin) << ";\n";
        s.endGroup();
        s << "\n}\n";
        s.endGroup();
    }

    if (!page.colorEntries.isEmpty())
        page.currentColor = page.colorEntries.first();
    const pageproblockcord::color &c = page.currentColor;
    if (!c.name.isEmpty()) {
        s << "var swatchclr =   app.activeDocument.swatches.itemByName(\"" << str(c.name) << "\");\n";
        s << "swatchclr.properties ={space: " << f6(c.space) << ",model:ColorModel.PROCESS,colorValue:["
          << g6(c.colorValue1) << "," << g6(c.colorValue2) << "," << g6(c.colorValue3) << ","
          << g6(c.colorValue4) << "]};\n";
        s.endGroup();
    }
    return s.text();
}

} // namespace LayoutScripts
