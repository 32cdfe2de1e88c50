#pragma once
// A hyperlink or cross-reference as a repair note names it: its name and
// where it goes, in words for the log ("the hyperlink \"Shop\" to
// http://example.org", "a hyperlink to page \"vii\"").
#include "links/LinkDestinationKeys.h"
#include "records/Records.h"

#include <QString>

namespace HyperlinkNotes {

QString described(const hyperlink &h);
// The same at the start of a sentence.
QString describedFirst(const hyperlink &h);

// Why a hyperlink whose script names no destination could not be made, as
// the end of a note's sentence: the destination its key names that the
// document's table of links (`keys`) does not hold or that could not be
// read, the document of a page of another document not known, or nothing
// read that says where it goes.
QString whyNowhere(const hyperlink &h, const LinkDestinationKeys::Table &keys);

} // namespace HyperlinkNotes
