#include "links/HyperlinkScripts.h"

#include "script/ScriptWriting.h"

using namespace ScriptWriting;

namespace HyperlinkScripts {
namespace {

// The source of the hyperlink as one script line and the variable it binds.
struct Source {
    const char *line;
    const char *variable;
};
const Source kFrameSource = {"var hyperlinkpageSource=myDocument.hyperlinkPageItemSources.add(myTextFrame);\n",
                             "hyperlinkpageSource"};
const Source kTextSource = {"var hyperlinkTextSource=myDocument.hyperlinkTextSources.add(character);\n",
                            "hyperlinkTextSource"};

Script start(const Frame &frame, const hyperlink &h)
{
    Script s(header(Binding::Tight));
    // A link to a page, or to a text anchor, runs once the spreads are in
    // the document's order, which moves them: the frame of a spread is found
    // by its name.
    if (runsAtTheEnd(h) && !frame.onMaster)
        s << "var myTextFrame=" << raw(frameByName(frame.name)) << ";\n";
    else
        s << frameLookup(frame.onMaster, frame.mp, frame.sp, frame.name, MasterBinding::Spaced);
    return s;
}

// The document that holds a text or paragraph destination: the one named by
// its path, or this document when the destination names none.
void destinationDocument(Script &s, const hyperlink &h, const char *assignment)
{
    s << "var HyperlinkDocument" << assignment;
    if (h.destinationDocumentPath.isEmpty())
        s << "myDocument;\n";
    else
        s << "app.documents.itemByName(File(\"" << str(h.destinationDocumentPath) << "\"));\n";
}

void viewSettingLine(Script &s, const char *destination, quint32 viewSetting)
{
    // No view setting read: InDesign keeps its own rather than refusing 0.
    if (viewSetting != 0)
        s << destination << ".viewSetting = " << udec(viewSetting) << ";\n";
}

// The destination, the source and the hyperlink of a hyperlink (not a
// cross-reference), in the order the first destination kind set asks for;
// false when the records named no destination at all.
bool hyperlinkLines(Script &s, const hyperlink &h, const Source &source)
{
    const char *add = "var HyperLink=myDocument.hyperlinks.add(";
    if (h.textDestination) {
        destinationDocument(s, h, "=");
        s << "var hyperlinkTextDestination = HyperlinkDocument.hyperlinkTextDestinations.itemByName(\""
          << str(h.destinationName) << "\");\n"
          << source.line << add << source.variable << ", hyperlinkTextDestination);\n";
    } else if (h.noDestination) {
        s << source.line << add << source.variable << ");\n";
    } else if (h.pageDestination) {
        // A page of this document, by its place: the rebuilt document does
        // not carry the labels of the document's sections ("v").
        if (h.destinationPage < 0)
            return false;
        s << source.line << "var hyperlinkPageDestination =myDocument.hyperlinkPageDestinations.add("
          << "myDocument.pages.item(" << dec(h.destinationPage) << "));\n";
        viewSettingLine(s, "hyperlinkPageDestination", h.viewSetting);
        s << "var HyperLink = myDocument.hyperlinks.add(" << source.variable << ", hyperlinkPageDestination);\n";
    } else if (h.externalPageDestination) {
        // Without its document, the destination would be a page of "/":
        // none is made.
        if (h.destinationDocumentPath.isEmpty())
            return false;
        const PageLabel page = pageLabelOf(h.destination);
        s << source.line
          << "var hyperlinkExternalPageDestination =myDocument.hyperlinkExternalPageDestinations.add();\n "
          << "hyperlinkExternalPageDestination.documentPath =File(\"" << str(h.destinationDocumentPath)
          << "\");\n";
        // A label that is no number names no page index of the other
        // document; the destination then keeps its first page.
        if (page.number > 0)
            s << "hyperlinkExternalPageDestination.destinationPageIndex = " << udec(page.number) << ";\n";
        viewSettingLine(s, "hyperlinkExternalPageDestination", h.viewSetting);
        s << "var HyperLink = myDocument.hyperlinks.add(" << source.variable
          << ", hyperlinkExternalPageDestination);\n";
    } else if (!h.destination.isEmpty()) {
        const char *hidden = h.urlHidden == QLatin1String("false") ? "false" : "true";
        // The source first: a source InDesign refuses leaves no destination
        // behind, which the destinations no made hyperlink made would meet
        // again under its name.
        s << source.line;
        if (h.urlDestinationMade && !h.urlDestinationName.isEmpty()) {
            s << "var hyperlinkURLDestination =myDocument.hyperlinkURLDestinations.itemByName(\""
              << str(h.urlDestinationName) << "\");\n";
        } else {
            s << "var hyperlinkURLDestination =myDocument.hyperlinkURLDestinations.add(\"" << str(h.destination)
              << "\",{";
            if (!h.urlDestinationName.isEmpty())
                s << "name:\"" << str(h.urlDestinationName) << "\",";
            s << "hidden:" << hidden << "});\n";
        }
        s << add << source.variable << ", hyperlinkURLDestination);\n";
    } else {
        // Neither a kind nor a URL: nothing identifies a hyperlink here
        // (its records are lost), and a source without one would be an
        // invented link.
        return false;
    }
    return true;
}

// Name, border colour, highlight and the visible border of `object`.
void appearanceLines(Script &s, const hyperlink &h, const char *object, bool withName, bool withBorderColour)
{
    if (withName && !h.name.isEmpty())
        s << object << ".name = \"" << str(h.name) << "\";\n";
    if (withBorderColour && !h.borderColor1.isEmpty())
        s << object << ".borderColor=[" << raw(h.borderColor1) << "," << raw(h.borderColor2) << ","
          << raw(h.borderColor3) << "];\n";
    if (h.highlight != 0)
        s << object << ".highlight=" << udec(h.highlight) << ";\n";
    if (h.visible) {
        s << object << ".visible=true;\n";
        if (h.width != 0)
            s << object << ".width=" << udec(h.width) << ";\n";
        if (h.borderStyle != 0)
            s << object << ".borderStyle=" << udec(h.borderStyle) << ";\n";
    }
}

// A cross-reference's lines; false when it has no destination kind to make.
bool crossReferenceLines(Script &s, const hyperlink &h, bool onMaster)
{
    const auto format = [&] {
        // A format whose record could not be read left no name: the
        // document's first format stands in for it (the writer says so).
        if (h.crossReferenceFormat.isEmpty())
            s << "var xRefForm =myDocument.crossReferenceFormats.firstItem();\n";
        else
            s << "var xRefForm =myDocument.crossReferenceFormats.item(\"" << str(h.crossReferenceFormat) << "\");\n";
        s << "var source =myDocument.crossReferenceSources.add(character,xRefForm);\n";
    };
    // The name it was stored with ("Cross-Reference 3"), whatever its
    // destination: without it InDesign would name it as a new hyperlink.
    const bool nameLine = !onMaster;
    if (h.textDestination && !h.destinationName.isEmpty()) {
        // The records name the anchor, not its record: the destination of
        // that name the rebuilt document holds, a paragraph's or a text
        // anchor; the cross-reference is kept without one otherwise (the
        // repair names it then).
        destinationDocument(s, h, " =");
        s << "var destination =HyperlinkDocument.paragraphDestinations.itemByName(\"" << str(h.destinationName)
          << "\");\n"
          << "if (!destination.isValid) destination =HyperlinkDocument.hyperlinkTextDestinations.itemByName(\""
          << str(h.destinationName) << "\");\n";
        format();
        s << "var CrossRefLink = destination.isValid ? myDocument.hyperlinks.add(source, destination) : "
             "myDocument.hyperlinks.add(source);\n";
    } else if (h.textDestination) {
        format();
        s << "var CrossRefLink = myDocument.hyperlinks.add(source);\n";
    } else if (h.noDestination) {
        format();
        s << "var CrossRefLink = myDocument.hyperlinks.add(source);\n";
    } else {
        return false;
    }
    appearanceLines(s, h, "CrossRefLink", nameLine, !onMaster);
    return true;
}

} // namespace

QString frameHyperlink(const hyperlink &h, const Frame &frame)
{
    if (h.sourceRecordSeen)
        return QString();
    Script s = start(frame, h);
    if (!hyperlinkLines(s, h, kFrameSource))
        return QString();
    appearanceLines(s, h, "HyperLink", true, true);
    return s.text();
}

QString textHyperlink(const hyperlink &h, const Frame &frame, const QString &text)
{
    // An empty range is no source InDesign can make a hyperlink of.
    if (h.textSourceStart < 0 || h.textSourceLength <= 0)
        return QString();
    Script s = start(frame, h);
    s << "var character=" << raw(text.isEmpty() ? QStringLiteral("myTextFrame.parentStory") : text)
      << ".characters.itemByRange(" << dec(h.textSourceStart) << ","
      << dec(qint64(h.textSourceStart) + h.textSourceLength - 1) << ");\n";
    if (h.sourceRecordSeen) {
        if (!crossReferenceLines(s, h, frame.onMaster))
            return QString();
    } else {
        if (!hyperlinkLines(s, h, kTextSource))
            return QString();
        appearanceLines(s, h, "HyperLink", true, true);
    }
    return s.text();
}

QString otherDocumentOf(const hyperlink &h)
{
    // As the builders choose the destination they make: a cross-reference's
    // anchor by its name; a hyperlink's text destination first, then none,
    // a page of this document, a page of another.
    if (h.sourceRecordSeen)
        return h.textDestination && !h.destinationName.isEmpty() ? h.destinationDocumentPath : QString();
    if (h.textDestination)
        return h.destinationDocumentPath;
    if (h.noDestination || h.pageDestination)
        return QString();
    return h.externalPageDestination ? h.destinationDocumentPath : QString();
}

bool makesUrlDestination(const hyperlink &h)
{
    // hyperlinkLines' last kind: no other destination kind, and an address.
    return !h.sourceRecordSeen && !h.textDestination && !h.noDestination && !h.pageDestination
        && !h.externalPageDestination && !h.destination.isEmpty();
}

QString urlDestinationScript(const QString &url, const QString &name, const QString &hidden)
{
    Script s(header(Binding::Tight));
    s << "myDocument.hyperlinkURLDestinations.add(\"" << str(url) << "\"";
    const bool hiddenKnown = hidden == QLatin1String("true") || hidden == QLatin1String("false");
    if (!name.isEmpty() || hiddenKnown) {
        s << ",{";
        if (!name.isEmpty())
            s << "name:\"" << str(name) << "\"" << (hiddenKnown ? "," : "");
        if (hiddenKnown)
            s << "hidden:" << raw(hidden);
        s << "}";
    }
    s << ");\n";
    return s.text();
}

bool goesToPage(const hyperlink &h)
{
    return !h.sourceRecordSeen && !h.textDestination && !h.noDestination && h.pageDestination;
}

bool runsAtTheEnd(const hyperlink &h)
{
    return goesToPage(h) || (h.sourceRecordSeen && h.textDestination && !h.destinationName.isEmpty());
}

PageLabel pageLabelOf(const QString &destination)
{
    PageLabel out;
    const int at = destination.indexOf(QLatin1String("Page:"));
    out.label = destination.mid(at + 6);
    bool ok = false;
    const uint n = out.label.trimmed().toUInt(&ok, 10);
    if (ok && n > 0)
        out.number = n;
    return out;
}

} // namespace HyperlinkScripts
