#include "layout/TocScripts.h"

#include "reader/DecoderRows.h"
#include "script/ScriptWriting.h"

namespace TocScripts {

using namespace ScriptWriting;

namespace {

Raw line(const Script &s) { return raw(s.text()); }

// The options the style keeps as codes and the script names they are written
// with; an option not read, or of a code no row lists, writes no line.
using Name = DecoderRows::Row<const char *>;

constexpr Name kNumberedParagraphs[] = {
    {0, "NumberedParagraphsOptions.INCLUDE_FULL_PARAGRAPH"},
    {1, "NumberedParagraphsOptions.INCLUDE_NUMBERS_ONLY"},
    {2, "NumberedParagraphsOptions.EXCLUDE_NUMBERS"},
};

constexpr Name kPageNumberPositions[] = {
    {0, "PageNumberPosition.AFTER_ENTRY"},
    {1, "PageNumberPosition.BEFORE_ENTRY"},
    {2, "PageNumberPosition.NONE"},
};

template <std::size_t N>
const char *nameOf(const Name (&rows)[N], const std::optional<quint16> &code)
{
    return code ? DecoderRows::decode(rows, *code) : nullptr;
}

// "try\n{\n<set>}\n catch(e)\n{\n<make><set>}\n": the style set by name, or
// made under that name when the document lacks it and set again; the whole
// guarded, so a name InDesign refuses ends only this block.
Raw setOrMake(const QString &set, const char *collection, const QString &name)
{
    Script s;
    s << "try\n{\n" << raw(set) << "}\n catch(e)\n{\n"
      << "var myTextObject = myDocument." << collection << ".add({name: \"" << str(name) << "\"})\n"
      << raw(set) << "}\n";
    return guarded(line(s));
}

QString quoted(const char *before, const QString &name, const char *after)
{
    Script s;
    s << before << str(name) << after;
    return s.text();
}

} // namespace

QString tocScript(const tocproperty &style, const Placement &at)
{
    Script s(header(Binding::None));
    s << "var myDocument=app.activeDocument;\n";
    if (at.generate && !at.frameName.isEmpty()) {
        s << "var myTextFrame=" << spreadItem(false, at.spreadIndex) << ".textFrames.item(\"" << str(at.frameName)
          << "\");\n";
        s << guarded(raw(QStringLiteral("myTextFrame.select(1919250519);\n")));
        s << guarded(raw(QStringLiteral("myTextFrame.remove();\n")));
    }
    s << "var myTOCStyle = myDocument.tocStyles.add();\n";

    if (!style.name.isEmpty())
        s << guarded(raw(quoted("myTOCStyle.name = \"", style.name, "\";\n")));
    if (style.createBookmarks)
        s << "myTOCStyle.createBookmarks = true;\n";
    if (!style.title.isEmpty())
        s << "myTOCStyle.title = \"" << str(style.title) << "\";\n";
    if (style.includeHidden)
        s << "myTOCStyle.includeHidden = true;\n";
    if (const char *numbered = nameOf(kNumberedParagraphs, style.numberedParagraphs))
        s << guarded(raw(QStringLiteral("myTOCStyle.numberedParagraphs =") + QLatin1String(numbered)
                         + QStringLiteral(";\n")));
    if (!style.titleStyle.isEmpty()) {
        const QString t = style.titleStyle == QLatin1String("TOC title") ? QStringLiteral("[Basic Paragraph]")
                                                                         : style.titleStyle;
        s << setOrMake(quoted("myTOCStyle.titleStyle = myDocument.paragraphStyles.item(\"", t, "\");\n"),
                       "paragraphStyles", t);
    }

    for (const tocproperty::paragraphstyle &e : style.entries) {
        if (e.name.isEmpty())
            continue;
        // Run-in belongs to the TOC style in InDesign's object model.
        if (e.runIn)
            s << "myTOCStyle.runIn=true;\n";
        const QString entry = e.name == QLatin1String("NormalParagraphStyle") ? QStringLiteral("[Basic Paragraph]") : e.name;
        // The entry is added (or, when that fails, left out with its
        // settings): the lines after it address the entry just added.
        s << "var myTOCStyleEntry = null;\n";
        s << setOrMake(quoted("myTOCStyleEntry = myTOCStyle.tocStyleEntries.add(\"", entry, "\");\n"),
                       "paragraphStyles", entry);
        Script settings;
        if (!e.formatStyle.isEmpty()) {
            const QString f = e.formatStyle == QLatin1String("NormalParagraphStyle") ? QStringLiteral("[No paragraph style]")
                                                                                    : e.formatStyle;
            settings << setOrMake(quoted("myTOCStyleEntry.formatStyle =\"", f, "\";\n"), "paragraphStyles", f);
        }
        if (!e.pageNumberStyle.isEmpty())
            settings << setOrMake(quoted("myTOCStyleEntry.pageNumberStyle=myDocument.characterStyles.item(\"",
                                         e.pageNumberStyle, "\");\n"),
                                  "characterStyles", e.pageNumberStyle);
        if (!e.separatorStyle.isEmpty())
            settings << setOrMake(quoted("myTOCStyleEntry.separatorStyle =myDocument.characterStyles.item(\"",
                                         e.separatorStyle, "\");\n"),
                                  "characterStyles", e.separatorStyle);
        if (e.sortAlphabet)
            settings << "myTOCStyleEntry.sortAlphabet=true;\n";
        if (!e.separators.isEmpty() && !e.separators.last().isEmpty())
            settings << "myTOCStyleEntry.separator=\"" << str(e.separators.last()) << "\";\n";
        if (const char *position = nameOf(kPageNumberPositions, e.pageNumberPosition))
            settings << guarded(raw(QStringLiteral("myTOCStyleEntry.pageNumberPosition =") + QLatin1String(position)
                                    + QStringLiteral(";\n")));
        if (e.level != 0)
            settings << guarded(raw(QStringLiteral("myTOCStyleEntry.level=") + QString::number(e.level)
                                    + QStringLiteral(";\n")));
        const QString lines = settings.text();
        if (!lines.isEmpty())
            s << "if (myTOCStyleEntry != null)\n{\n" << raw(lines) << "}\n";
    }

    if (!at.generate)
        return s.text();
    // Without the frame's place the TOC goes to the page's origin rather
    // than to an empty point InDesign cannot read.
    const bool placed = !at.x.isEmpty() && !at.y.isEmpty();
    s << "myDocument.createTOC(myTOCStyle, undefined, undefined, [" << raw(placed ? at.x : QStringLiteral("0"))
      << "," << raw(placed ? at.y : QStringLiteral("0")) << "]);\n";
    return s.text();
}

} // namespace TocScripts
