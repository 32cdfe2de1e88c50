#pragma once
// A hyperlink or cross-reference as a repair note names it: its name and
// where it goes, in words for the log ("the hyperlink \"Shop\" to
// http://example.org", "a hyperlink to page \"vii\"").
#include "records/Records.h"

#include <QString>

namespace HyperlinkNotes {

QString described(const hyperlink &h);
// The same at the start of a sentence.
QString describedFirst(const hyperlink &h);

} // namespace HyperlinkNotes
