#include "reader/RawRecoveryText.h"

#include "reader/BlockWalk.h"
#include "reader/ByteReader.h"
#include "reader/TextRuns.h"
#include "records/RecordTags.h"
#include "script/ScriptWriting.h"

namespace RawRecoveryText {

using namespace ScriptWriting;
// Raw recovery looks for story records and their text records.
using RecordTags::TagStory;
using RecordTags::TagStoryText;

namespace {

// Searches one story record's payload for text records and decodes them.
void searchPayload(const ByteReader &content, qint64 start, qint64 size, bool bigEndian, QString &text)
{
    if (size < 4)
        return;
    qint64 off = 0;
    while (off <= size - 4) {
        const qint64 at = start + off;
        if (content.u32(at) != TagStoryText) {
            ++off;
            continue;
        }
        const quint16 parts = content.u16(at + 8);
        qint64 partPos = at + 10;
        for (quint16 i = 0; i < parts && partPos < content.size(); ++i) {
            const quint32 length = content.u32(partPos);
            if (length >= 4)
                TextRuns::decode(content.bytes(), partPos + 8, length - 4, bigEndian, TextRuns::Units::Salvage, text);
            partPos += 4 + qint64(length);
        }
        // Just past the record; never backwards.
        off = qMax(off + 1, partPos - start);
    }
}

} // namespace

QString storyText(const QByteArray &content, bool bigEndian)
{
    QString text;
    const ByteReader in(content, bigEndian ? ByteOrder::Big : ByteOrder::Little);
    const qint64 n = content.size();
    qint64 off = 0;
    while (off < n) {
        const quint32 tag = in.u32(off);
        if (tag == TagStory) {
            const quint32 size = in.u32(off + 4);
            const qint64 payload = off + 8;
            // A payload that claims more than the block holds is searched as
            // far as the block goes.
            const qint64 inBlock = qMin<qint64>(size, qMax<qint64>(0, n - payload));
            searchPayload(in, payload, inBlock, bigEndian, text);
            off += qint64(size) + 8;
        } else {
            ++off;
        }
    }
    return TextRuns::visible(text);
}

bool worthAPage(const QString &text)
{
    for (const QChar c : text) {
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n') && c != QLatin1Char('"'))
            return true;
    }
    return false;
}

namespace {

// The salvage frame's bounds are millimetres (a 12.7 mm margin on an A4
// page); bare numbers are read in the document's current units, so those are
// set first, or the frame lands in a corner (points) or far off the page
// (picas).
const char *const MillimetreUnits = "with(myDocument.viewPreferences)\n{\n horizontalMeasurementUnits = MeasurementUnits.MILLIMETERS; \n"
                                    " verticalMeasurementUnits = MeasurementUnits.MILLIMETERS; \n}\n";

} // namespace

QString storyPageScript(const QString &text, int page)
{
    Script s(header(Binding::Tight));
    s << "myDocument.documentPreferences.facingPages = false;\n"
      << "myDocument.documentPreferences.allowPageShuffle = false;\n"
      << "var pages= myDocument.pages.add();\n"
      << MillimetreUnits
      << "var myTextFrame = myDocument.pages.item(" << dec(page) << ").textFrames.add();\n"
      << "myTextFrame.geometricBounds = [\"12.7\", \"12.7\", \"284.3\",\"197.3\"];\n"
      << "myTextFrame.contents = \"" << str(text) << "\";\n"
      << "var myTextObject =myTextFrame.texts.everyItem();\n"
      // A Mac without the font must not cost the rest of the formatting.
      << "try\n{\n"
      << "myTextObject.appliedFont = app.fonts.item(\"Minion Pro\");\n"
      << "myTextObject.fontStyle = \"Regular\";\n"
      << "}\ncatch(myError)\n{\n}\n"
      << "myTextObject.justification = Justification.leftAlign;\n"
      << "myTextObject.pointSize = 30;\n";
    return s.text();
}

QString imagePageScript(const QString &scriptPath, int page)
{
    Script s(header(Binding::Tight));
    s << "var pages= myDocument.pages.add();\n"
      << MillimetreUnits
      << "var myTextFrame = myDocument.pages.item(" << dec(page) << ").textFrames.add();"
      << "myTextFrame.geometricBounds = [\"12.7\", \"12.7\", \"284.3\",\"197.3\"];\n"
      << "myTextFrame.place(File(\"/" << str(scriptPath) << "\"));";
    return s.text();
}

QString scriptPathForm(const QString &path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    p.remove(QLatin1Char(':'));
    // The scripts put their own "/" in front.
    while (p.startsWith(QLatin1Char('/')))
        p.remove(0, 1);
    return p;
}

QString removeEmptyFramesScript()
{
    Script s(header(Binding::None));
    s << "var myDoc = app.activeDocument\n"
      << "for(var myCounter = myDoc.textFrames.length-1; myCounter>=0; myCounter--)\n{\n"
      << "var myFrames = myDoc.textFrames[myCounter]\n"
      << "if (myDoc.textFrames[myCounter].contents == \"\")\n{\n"
      << "myDoc.textFrames[myCounter].remove()\n}\n}\n";
    return s.text();
}

QString removeEmptyPagesScript()
{
    Script s(header(Binding::None));
    s << "var myDoc = app.activeDocument\n"
      << "var pages = app.documents[0].pages.everyItem().getElements();\n"
      << "for(var i = pages.length-1;i>=0;i--)\n{\n"
      << "var removePage = true;\n"
      << "if(pages[i].pageItems.length>0)\n{\n"
      << "var items = pages[i].pageItems.everyItem().getElements();\n"
      << "for(var j=0;j<items.length;j++)\n{\n"
      << "if(!(items[j] instanceof TextFrame))\n{\n"
      << "removePage=false;\n break \n }\n"
      << "if(items[j].contents!=\"\")\n {\n removePage=false;\n  break \n }\n }\n}\n"
      << "if(i==0 && app.documents[0].pages.length==1)\n{\n removePage = false \n }\n if(removePage)\n {\n pages[i].remove()\n }\n }\n";
    return s.text();
}

QString previewExportScript(const QString &scriptFolder)
{
    Script s(header(Binding::None));
    s << "try\n"
      << "{\n"
      << "var myDocument =app.activeDocument;\n"
      << "myDocument.exportFile(ExportFormat.JPG,File(\"/" << str(scriptFolder) << "/1.jpg\"),false);\n"
      << "with(app.jpegExportFormatPreferences)\n"
      << "{\n"
      << "exportingSpread=true;\n"
      << "}\n"
      << "}\n"
      << "catch(myError)\n"
      << "{\n"
      << "}\n";
    return s.text();
}

QString closeTargetWithoutSavingScript(const QString &documentName)
{
    Script s(header(Binding::None));
    s << "try\n{\n"
      << "app.documents.item('" << str(documentName) << "').close(SaveOptions.no);\n"
      << "}\ncatch(myError)\n{\n}\n";
    return s.text();
}

QString firstWords(const QString &text)
{
    const QString flat = text.simplified();
    if (flat.size() <= 60)
        return flat;
    const int cut = flat.lastIndexOf(QLatin1Char(' '), 60);
    return flat.left(cut > 20 ? cut : 60) + QStringLiteral("...");
}

} // namespace RawRecoveryText
