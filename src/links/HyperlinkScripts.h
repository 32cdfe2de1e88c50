#pragma once
// The scripts that rebuild one hyperlink or cross-reference: pure builders
// from a `hyperlink` record and the frame it belongs to.
//
// Both begin with the script header and the frame lookup, take the frame
// (a page item source) or a character range of its story (a text source) as
// the source, make the destination, the hyperlink and its appearance.
// Document text (URLs, names, paths, format names, page labels) enters only
// through the escaper; a page label is written as a number only when it is
// one.
#include "stories/StoryScripts.h"
#include "rebuild/DocumentRebuild.h"

#include <QString>
#include <QtGlobal>

namespace HyperlinkScripts {

// The frame the hyperlink belongs to: on master spread `mp` when onMaster,
// otherwise on spread `sp`.
using Frame = StoryScripts::Frame;

// The script of a hyperlink whose source is the frame itself; "" for a
// cross-reference (it has no page-item form), for a hyperlink whose records
// named neither a destination kind nor a URL, for one whose destination
// page has no place yet (h.destinationPage), and for one to a page of
// another document that is not known.
QString frameHyperlink(const hyperlink &h, const Frame &frame);

// The script of a text hyperlink or cross-reference over the characters
// h.textSourceStart .. h.textSourceStart + h.textSourceLength - 1 of the
// frame's story; "" when there is nothing to make (an empty or negative
// range, a cross-reference without a destination kind, a hyperlink that
// names neither a destination kind nor a URL, a destination page with no
// place yet, a page of a document not known). `text`, when given, is the
// script expression of the text the range counts in instead of the story (a
// table cell's).
QString textHyperlink(const hyperlink &h, const Frame &frame, const QString &text = QString());

// The path of the other document the script of `h` goes to (its text
// destination's document, or the document of its page), as the script
// writes it; "" when it goes to none (a web address, a page or text of this
// document), whatever path its records named on the way.
QString otherDocumentOf(const hyperlink &h);

// Whether the script of `h` makes a URL destination (of h.destination).
bool makesUrlDestination(const hyperlink &h);

// The script that makes a URL destination no hyperlink made: its address,
// its name (none: InDesign names it) and whether it is hidden ("true",
// "false"; anything else: InDesign's own).
QString urlDestinationScript(const QString &url, const QString &name, const QString &hidden);

// Whether the hyperlink's destination is a page of this document (the
// destination its script makes): the page h.destinationPage addresses, which
// must exist when the script runs.
bool goesToPage(const hyperlink &h);
// Whether the hyperlink's script is run once the whole document is made
// (the layout driver's last passes): one to a page of this document, and a
// cross-reference to a text anchor, which may lie in a story made later.
// Its script finds the frame of a spread by the frame's name.
bool runsAtTheEnd(const hyperlink &h);

// The page a page label names: the number after "Page:" and one further
// character (or after the first five characters when there is no "Page:").
// `number` is set when that text is a whole number from 1 up; `label` is
// the text itself.
struct PageLabel {
    QString label;
    quint32 number = 0;
};
PageLabel pageLabelOf(const QString &destination);

} // namespace HyperlinkScripts
