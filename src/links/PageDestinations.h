#pragma once
// Where the page a page destination names lies in the rebuilt document.
//
// A page destination is stored with the page's label, the name the page
// had in the document: its number within its section, in the section's own
// style ("7", "v"). The rebuilt document numbers its pages from 1 in one
// run, so a label is turned into the page's position (0 for the first page)
// before a script addresses the page; a label the rebuilt document does not
// carry would be refused.
#include <QList>
#include <QString>
#include <QtGlobal>

class DocumentRebuild;

namespace PageDestinations {

// The number each of the document's sections gives its first page, in the
// document's order (0 for a section whose record could not be read). Read
// from the sections the document's root record lists; empty when it lists
// none it can read.
QList<quint32> sectionStarts(DocumentRebuild &reader);

// The position of the page `label` names, or -1 when it cannot be told:
//  - in a document of one section, a whole number or a roman numeral ("v",
//    "VII") counts from that section's start (a book's chapter may begin at
//    page 112);
//  - with several sections neither the page each later one begins on nor
//    how each numbers its pages is stored where it can be read, so a label
//    ("vii" may be a page of front matter or of an appendix) names no known
//    page;
//  - anything else, or a page before the section's first, names none.
// With no section read, the one section begins at 1.
int pagePosition(const QString &label, const QList<quint32> &sectionStarts);

// The value of a roman numeral written in one case, in its usual form
// ("iv", "XII"); 0 for any other text.
int romanValue(const QString &text);

} // namespace PageDestinations
