// Hyperlinks to a page of this document: the page is the one whose record
// the hyperlink's destination names, addressed by the place it has in the
// rebuilt document, and the hyperlink is made once that page exists. A story
// is written spread by spread, so a table of contents on the first pages
// links to pages not yet made; and the spreads are put in the document's own
// order only after every one of them is made. A cross-reference to a text
// anchor waits with them: the anchor may lie in a story written later.
#include "links/HyperlinkNotes.h"
#include "links/HyperlinkScripts.h"
#include "links/PageDestinations.h"
#include "rebuild/DocumentRebuild.h"

const LinkDestinationKeys::Table &DocumentRebuild::LinkDestinations()
{
    if (!linkDestinations)
        linkDestinations.reset(new LinkDestinationKeys::Table(LinkDestinationKeys::read(*this)));
    return *linkDestinations;
}

bool DocumentRebuild::PlaceDestinationPage(hyperlink &h, const QString &where)
{
    if (!HyperlinkScripts::goesToPage(h))
        return true;
    // The page's own record says which page it is, wherever the page now
    // stands and whatever the label says.
    if (h.destinationPageRecord != 0) {
        const auto place = rebuiltPagePlaces.constFind(h.destinationPageRecord);
        if (place != rebuiltPagePlaces.cend()) {
            h.destinationPage = *place;
            return true;
        }
    }
    // Only the label is left. It is the page's name when the document last
    // renewed it: a hyperlink that named a page, or a destination, that
    // could not be followed goes by it, and says so.
    QString unfollowed;
    if (h.destinationPageRecord != 0)
        unfollowed = QStringLiteral("the page its destination names (record %1) was not rebuilt")
                         .arg(h.destinationPageRecord);
    else if (h.destinationKey != 0 && h.destinationRecord == 0 && LinkDestinations().read)
        unfollowed = QStringLiteral("its destination (key %1 of the document's table of links) could not be read")
                         .arg(h.destinationKey);
    const QString label = HyperlinkScripts::pageLabelOf(h.destination).label.trimmed();
    h.destinationPage = PageDestinations::pagePosition(label, sectionStarts);
    // A place past the pages the spreads were made with is no page: InDesign
    // would refuse it.
    const bool pastTheEnd = rebuiltPageCount > 0 && h.destinationPage >= rebuiltPageCount;
    if (pastTheEnd)
        h.destinationPage = -1;
    const QString link = QStringLiteral("%1 %2").arg(HyperlinkNotes::describedFirst(h), where);
    if (h.destinationPage >= 0) {
        if (!unfollowed.isEmpty())
            repairNotes.add(RepairNote::changed("hyperlink").withText(
                QStringLiteral("%1 goes to page %2 of the rebuilt document, by its label \"%3\": %4, and a label "
                               "is not always renewed when pages are added.")
                    .arg(link)
                    .arg(h.destinationPage + 1)
                    .arg(label, unfollowed)));
        return true;
    }
    repairNotes.add(RepairNote::lost("hyperlink").withText(
        pastTheEnd && unfollowed.isEmpty()
            ? QStringLiteral("%1 was not made: the page its label \"%2\" names lies past the %3 pages of the rebuilt "
                             "document.")
                  .arg(link, label)
                  .arg(rebuiltPageCount)
        : unfollowed.isEmpty()
            ? QStringLiteral("%1 was not made: the rebuilt document numbers its pages from 1 in one run, and which of "
                             "them the document's page \"%2\" is cannot be told from how the document numbers its "
                             "sections.")
                  .arg(link, label)
            : QStringLiteral("%1 was not made: %2, and which page of the rebuilt document its label \"%3\" names "
                             "cannot be told.")
                  .arg(link, unfollowed, label)));
    return false;
}

void DocumentRebuild::SendHyperlink(const hyperlink &h, const QString &script, const QString &anchor,
                                    const RepairNote &ifNoAnchor)
{
    if (script.isEmpty())
        return;
    if (HyperlinkScripts::runsAtTheEnd(h))
        pageHyperlinkScripts << EndHyperlink{script, anchor, ifNoAnchor, h, nullptr, QString()};
    else if (CreateJSXFile(script))
        HyperlinkMade(h);
}

void DocumentRebuild::HyperlinkMade(const hyperlink &h)
{
    LinkedDocumentUsed(HyperlinkScripts::otherDocumentOf(h));
    if (HyperlinkScripts::makesUrlDestination(h) && h.destinationRecord != 0)
        urlDestinationsMade.insert(h.destinationRecord);
    else if (HyperlinkScripts::makesUrlDestination(h))
        urlAddressesMade.insert(h.destination);
    if (h.sourceRecordSeen && h.crossReferenceFormat.isEmpty())
        repairNotes.add(RepairNote::changed("cross-reference").withText(
            QStringLiteral("%1 was made in the rebuilt document's first cross-reference format: the record of its "
                           "own format could not be read.")
                .arg(HyperlinkNotes::describedFirst(h))));
}

void DocumentRebuild::KeepPageHyperlink(const hyperlink &h, const QString &where,
                                        std::function<QString(const hyperlink &)> build)
{
    pageHyperlinkScripts << EndHyperlink{QString(), QString(), RepairNote(), h, std::move(build), where};
}

void DocumentRebuild::WritePageHyperlinks()
{
    for (const EndHyperlink &link : qAsConst(pageHyperlinkScripts)) {
        if (bProsStop)
            break;
        QString script = link.script;
        if (link.build) {
            hyperlink h = link.link;
            if (!PlaceDestinationPage(h, link.where))
                continue;
            script = link.build(h);
        }
        // Every story is written: an anchor not made by now never will be,
        // and the script makes the cross-reference without it.
        if (!link.anchor.isEmpty() && !anchorsMade.contains(link.anchor))
            repairNotes.add(link.ifNoAnchor);
        if (!script.isEmpty() && CreateJSXFile(script))
            HyperlinkMade(link.link);
    }
    pageHyperlinkScripts.clear();
}
