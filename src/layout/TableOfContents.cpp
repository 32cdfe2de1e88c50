// The table of contents: once every spread exists, each TOC style read from
// the document is defined again and InDesign generates the table of contents
// where the rebuilt TOC frame stood.
#include "layout/TocScripts.h"
#include "rebuild/DocumentRebuild.h"

void DocumentRebuild::WriteTableOfContents()
{
    TocScripts::Placement at;
    if (!tocFrameBounds.isEmpty()) {
        at.x = tocFrameBounds.first().x1;
        at.y = tocFrameBounds.first().y1;
    }
    at.frameName = TocTxtFrmName;
    for (int i = 0; i < tocStyles.size() && !bProsStop; ++i) {
        TocProp = tocStyles.at(i);
        at.spreadIndex = TocProp.spreadIndex;
        TocScripts::Placement own = at;
        own.generate = !TocProp.storyKept;
        // Its text is kept whole and its style made: the note only informs.
        if (TocProp.storyKept)
            repairNotes.add(RepairNote::informs("table of contents").withFrame(TocProp.frameName).withText(
                QStringLiteral("The table of contents in frame %1 is kept as the document stored it; "
                                  "its style%2 is defined for updating it in InDesign.")
                       .arg(TocProp.frameName,
                            TocProp.name.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(TocProp.name))));
        CreateJSXFile(TocScripts::tocScript(TocProp, own));
        // The frame is gone once the first style's script removed it.
        if (own.generate)
            at.frameName.clear();
    }
}
