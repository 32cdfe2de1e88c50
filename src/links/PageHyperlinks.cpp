// Hyperlinks to a page of this document: the page is addressed by its place
// in the rebuilt document, and the hyperlink is made once that page exists.
// A story is written spread by spread, so a table of contents on the first
// pages links to pages not yet made; and the spreads are put in the
// document's own order only after every one of them is made. A
// cross-reference to a text anchor waits with them: the anchor may lie in a
// story written later.
#include "links/HyperlinkNotes.h"
#include "links/HyperlinkScripts.h"
#include "links/PageDestinations.h"
#include "rebuild/DocumentRebuild.h"

bool DocumentRebuild::PlaceDestinationPage(hyperlink &h, const QString &where)
{
    if (!HyperlinkScripts::goesToPage(h))
        return true;
    const QString label = HyperlinkScripts::pageLabelOf(h.destination).label;
    h.destinationPage = PageDestinations::pagePosition(label, sectionStarts);
    if (h.destinationPage >= 0)
        return true;
    repairNotes.add(RepairNote::lost("hyperlink").withText(
        QStringLiteral("%1 %2 was not made: the rebuilt document numbers its pages from 1 in one run, and "
                                  "which of them the document's page \"%3\" is cannot be told from how the document "
                                  "numbers its sections.")
                       .arg(HyperlinkNotes::describedFirst(h), where, label.trimmed())));
    return false;
}

void DocumentRebuild::SendHyperlink(const hyperlink &h, const QString &script, const QString &anchor,
                                    const RepairNote &ifNoAnchor)
{
    if (script.isEmpty())
        return;
    if (HyperlinkScripts::runsAtTheEnd(h))
        pageHyperlinkScripts << EndHyperlink{script, anchor, ifNoAnchor};
    else
        CreateJSXFile(script);
}

void DocumentRebuild::WritePageHyperlinks()
{
    for (const EndHyperlink &link : qAsConst(pageHyperlinkScripts)) {
        if (bProsStop)
            break;
        // Every story is written: an anchor not made by now never will be,
        // and the script makes the cross-reference without it.
        if (!link.anchor.isEmpty() && !anchorsMade.contains(link.anchor))
            repairNotes.add(link.ifNoAnchor);
        CreateJSXFile(link.script);
    }
    pageHyperlinkScripts.clear();
}
