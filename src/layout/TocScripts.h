#pragma once
// The table-of-contents script: the rebuilt TOC frame goes, the TOC style is
// defined with its entries, and InDesign generates the table of contents at
// the frame's place. Where the frame's story came back with the text it
// stored, only the style is defined.
#include "records/DocumentRecords.h"
#include "records/LayoutRecords.h"

#include <QString>

namespace TocScripts {

struct Placement {
    int spreadIndex = 0;  // the spread that holds the TOC frame
    QString frameName;    // the TOC frame's name; empty: no frame to remove
    QString x, y;         // where the TOC goes (the frame's first two bound texts)
    bool generate = true; // false: the style only, the stored TOC stays as it is
};

// One style's script. Every line InDesign may refuse is guarded; a style or
// character style an entry names that the document lacks is made first. An
// entry without the paragraph style it collects is left out: InDesign adds no
// entry without one, and its settings would land on the entry before it.
QString tocScript(const tocproperty &style, const Placement &at);

} // namespace TocScripts
