#pragma once
// The script that creates one paragraph or character style in the target
// document (or takes the one of that name that exists) and gives it every
// attribute of its formatting record. A pure text builder: the style reader
// (StyleRecords.cpp) decides when each is written and hands it to the script
// bridge.
//
// The script, in order: the header; the add-or-reuse guard that binds
// myTextObject; basedOn, when the record names a parent; the measurements;
// the property lines 1 to 36; the colour lines; the property lines 37 to
// 118; the language with its "English: UK" fallback. Only set attributes are
// written. Names and every text the document supplied enter the script
// through the one escaper; values the decoder made (numbers, "true",
// "false", enumeration codes) are written only when they are such a value.
//
// A character style has none of the paragraph properties (indents,
// justification, rules, hyphenation, lists, span columns): InDesign refuses
// them and would end the script there, so they are not written for it.
#include "records/FormattingRecord.h"

#include <QString>
#include <functional>

namespace StyleScripts {

// The names the document gives its root styles and its default paragraph
// style, and what they become.
extern const QString NoCharacterStyle;     // "[No character style]"
extern const QString NoParagraphStyle;     // "[No paragraph style]"
// The root paragraph style as the target document names it: the parent of a
// style stored as based on no style.
extern const QString RootParagraphStyle;   // "[No Paragraph Style]"
extern const QString NormalParagraphStyle; // "NormalParagraphStyle"
extern const QString BasicParagraph;       // "[Basic Paragraph]"
extern const QString DefaultStyleName;     // "DefaultStyle"

// The name the style is created under: "DefaultStyle" for an empty name,
// "[Basic Paragraph]" for the paragraph style "NormalParagraphStyle".
QString createdName(const QString &name, bool characterStyle);

// The parent named in the record's based-on field for the style's kind
// (basedOnCharacterStyle or basedOnParagraphStyle).
QString basedOnOf(const Paragraphformating &f, bool characterStyle);

// The whole script for the style `name` (as decoded; createdName applies)
// with the attributes of `f`, based on basedOnOf(f, characterStyle) when
// that is not empty. The colour lines take, for every colour not named
// "None", the tail of a "myDocument.colors.add({space:" call from
// `colourTail`; a colour whose tail is empty gets no line.
using ColourTail = std::function<QString(const Paragraphformating::color &)>;
QString styleScript(const Paragraphformating &f, const QString &name, bool characterStyle,
                    const ColourTail &colourTail);

} // namespace StyleScripts
