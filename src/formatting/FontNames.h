#pragma once
// Fonts and languages: a style or a run names its font family and its
// language by the record id of a record that holds the name
// (DocumentRebuild::ReadFontNameAndLanguage, FontNames.cpp); the font style is a
// text of its own. This is how those names are written for InDesign.
#include "script/ScriptWriting.h"

#include <QString>

namespace FontNames {

// The lines that give the text object `target` (a script variable, such as
// "myTextObject") the font read from the document: the family by its name,
// as InDesign takes a font family, then the style apart ("Minion Pro" and
// "Bold", together InDesign's font "Minion Pro\tBold"). Each line is
// guarded: a family or a style this InDesign does not have is left out and
// the rest of the formatting stays. An empty family or style writes no line
// for it.
//
//   try{
//   myTextObject.appliedFont = "Minion Pro";
//   }
//    catch(myError)
//    {
//    }
//   try{
//   myTextObject.fontStyle="Bold";
//   }
//    catch(myError)
//    {
//    }
ScriptWriting::Raw fontLines(const char *target, const QString &family, const QString &style);

} // namespace FontNames
