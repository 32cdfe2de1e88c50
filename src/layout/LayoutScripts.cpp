#include "layout/LayoutScripts.h"

#include "script/ScriptWriting.h"

using namespace ScriptWriting;

namespace LayoutScripts {

const QString DefaultMasterName = QStringLiteral("A-Master");
const int MinSpreadPages = 1;
const int MaxSpreadPages = 10;

namespace {
// Page counts are written as unsigned decimals; a count below zero never
// comes from a page list, and is written as 0.
Number count(qint64 n) { return udec(quint64(n < 0 ? 0 : n)); }

// The units every page script measures in.
const char *const PointUnits = "with(myDocument.viewPreferences)\n{\n horizontalMeasurementUnits = MeasurementUnits.POINTS; \n"
                               " verticalMeasurementUnits = MeasurementUnits.POINTS; \n}\n";

const char *boolean(bool value) { return value ? "true" : "false"; }
} // namespace

QString masterSpreadScript(int mp, int pageCount, const master &names)
{
    // InDesign makes a master spread of 1 to 10 pages and refuses any other
    // count, which would leave this master uncreated while later scripts
    // address it by its index. A count read from a damaged page list is
    // brought into that range.
    pageCount = qBound(MinSpreadPages, pageCount, MaxSpreadPages);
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
        s << "masterspread.namePrefix =\"" << str(names.namePrefix) << "\";\n";
    } else {
        s << "var masterspread = myDocument.masterSpreads.add(" << count(pageCount) << ");\n";
        if (!names.namePrefix.isEmpty())
            s << "masterspread.namePrefix =\"" << str(names.namePrefix) << "\";\n";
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
        const double x1 = page.originX - placement.previousRight;
        const double x2 = x1 + page.boundsX2;
        placement.previousRight = page.originX + page.boundsX2;
        const double y1 = page.originY - placement.previousTop;
        const double y2 = y1 + page.boundsY2;
        placement.previousTop = page.originY;

        s << "var myY1 = " << g6(y1 * PointFactor) << ";\n";
        s << "var myX1 = " << g6(x1 * PointFactor) << ";\n";
        s << "var myY2 = " << g6(y2 * PointFactor) << ";\n";
        s << "var myX2 = " << g6(x2 * PointFactor) << ";\n";
        s << "page.reframe(CoordinateSpaces.INNER_COORDINATES, [[myX1 , myY1], [myX2 ,myY2]]);\n";
        s.endGroup();

        if (page.columnCount == 0)
            page.columnCount = 1;
        s << "with (page.marginPreferences)\n{\n columnCount =" << udec(quint32(page.columnCount));
        s.endGroup();
        s << ";\n columnGutter =" << g6(page.columnGutter * PointFactor);
        s.endGroup();
        s << "\n";
        s << "top =" << g6(page.top * PointFactor) << ";\n";
        s.endGroup();
        s << "bottom =" << g6(page.bottom * PointFactor) << ";\n";
        s.endGroup();
        s << "left =" << g6(page.left * PointFactor) << ";\n";
        s.endGroup();
        s << "right =" << g6(page.right * PointFactor) << ";\n";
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
