// The document's URL destinations that no made hyperlink made: a document
// keeps the URL destinations of its Hyperlinks panel in its table of links
// whether a hyperlink uses them or not (one whose link was deleted, one made
// for later). Each comes back with its stored name and address once every
// hyperlink is made, so that none is made twice.
#include "links/HyperlinkChain.h"
#include "links/HyperlinkScripts.h"
#include "links/LinkDestinationKeys.h"
#include "reader/InputGuard.h"
#include "records/RecordTags.h"
#include "rebuild/DocumentRebuild.h"

#include <algorithm>

namespace {
QList<quint32> keysInOrder(const LinkDestinationKeys::Table &keys)
{
    QList<quint32> ordered = keys.destinations.keys();
    std::sort(ordered.begin(), ordered.end());
    return ordered;
}

// One URL destination of the document made from its record, under its stored
// name; `which` names it in a note where it cannot be made.
void makeUrlDestination(DocumentRebuild &r, quint32 record, const HyperlinkChain::UrlDestination &d,
                        const QString &which)
{
    if (!d.found || d.url.isEmpty()) {
        r.repairNotes.add(RepairNote::lost("URL destination").withRecord(record).withText(
            QStringLiteral("%1%2 was not made: %3.")
                .arg(which, d.name.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(shownName(d.name)),
                     d.found ? QStringLiteral("its record holds no address")
                             : QStringLiteral("its record could not be read"))));
        return;
    }
    const QString name =
        r.rebuiltNames.settle(RebuiltNames::UrlDestination, record, d.name, QString(), &r.repairNotes);
    if (!r.CreateJSXFile(HyperlinkScripts::urlDestinationScript(d.url, name, d.hidden)))
        r.repairNotes.add(RepairNote::lost("URL destination").withRecord(record).withText(
            QStringLiteral("The URL destination \"%1\" (%2) was not made: InDesign refused it.")
                .arg(shownName(name.isEmpty() ? d.url : name), shownName(d.url))));
}
} // namespace

// A hidden destination (one a hyperlink made for itself) and a shared one
// the Hyperlinks panel lists can be stored under one name. The shared one's
// name is the one the user sees and looks for, so the shared destinations
// settle their names before any hyperlink names a hidden one.
void DocumentRebuild::SettleSharedUrlDestinationNames()
{
    if (sharedUrlDestinationNamesSettled)
        return;
    sharedUrlDestinationNamesSettled = true;
    const LinkDestinationKeys::Table &keys = LinkDestinations();
    if (!keys.read)
        return;
    for (const quint32 key : keysInOrder(keys)) {
        const quint32 record = keys.destinations.value(key);
        if (RecordClass(record) != RecordTags::ClassUrlDestination)
            continue;
        HyperlinkChain::UrlDestination d;
        InputGuard::readFromDocument(*this, [&] { d = HyperlinkChain::urlDestination(*this, record); });
        if (d.found && !d.url.isEmpty() && d.hidden == QLatin1String("false"))
            rebuiltNames.settle(RebuiltNames::UrlDestination, record, d.name, QString(), &repairNotes);
    }
}

void DocumentRebuild::WriteUrlDestinations()
{
    if (bProsStop)
        return;
    const LinkDestinationKeys::Table &keys = LinkDestinations();
    if (!keys.read) {
        WriteUrlDestinationsOfTheirClass();
        return;
    }
    SettleSharedUrlDestinationNames();
    const QList<quint32> ordered = keysInOrder(keys);
    QSet<quint32> seen;
    for (const quint32 key : qAsConst(ordered)) {
        if (bProsStop)
            return;
        const quint32 record = keys.destinations.value(key);
        if (RecordClass(record) != RecordTags::ClassUrlDestination || urlDestinationsMade.contains(record)
            || seen.contains(record))
            continue;
        seen.insert(record);
        HyperlinkChain::UrlDestination d;
        InputGuard::readFromDocument(*this, [&] { d = HyperlinkChain::urlDestination(*this, record); });
        makeUrlDestination(*this, record, d,
                           QStringLiteral("The URL destination of key %1 of the document's table of links (record %2)")
                               .arg(key)
                               .arg(record));
    }
}

void DocumentRebuild::NameUrlDestination(hyperlink &h)
{
    if (!HyperlinkScripts::makesUrlDestination(h))
        return;
    if (h.destinationRecord == 0) {
        // No table leads to the destination's record (its key is in none):
        // the destination is made with the link, under the name its object
        // stores, kept apart from every other destination's name. Each such
        // link is settled under a number of its own, counted down from the
        // top, where no record of the document stands.
        if (h.destinationName.isEmpty())
            return;
        SettleSharedUrlDestinationNames();
        quint32 own = 0xFFFFFFFFu;
        while (own > 0xFFFF0000u && !rebuiltNames.given(RebuiltNames::UrlDestination, own).isNull())
            --own;
        h.urlDestinationName =
            rebuiltNames.settle(RebuiltNames::UrlDestination, own, h.destinationName, QString(), &repairNotes);
        h.urlDestinationMade = false;
        return;
    }
    if (RecordClass(h.destinationRecord) != RecordTags::ClassUrlDestination)
        return;
    SettleSharedUrlDestinationNames();
    // The hyperlink's object stores its destination's name beside the
    // address; the names of URL destinations are unique in a document, so
    // the record keeps the one name it was given first.
    h.urlDestinationName = rebuiltNames.settle(RebuiltNames::UrlDestination, h.destinationRecord, h.destinationName,
                                               QString(), &repairNotes);
    h.urlDestinationMade = urlDestinationsMade.contains(h.destinationRecord);
}

void DocumentRebuild::WriteUrlDestinationsOfTheirClass()
{
    // The table of links lost: the records of the URL destinations' own
    // class, in the record-id table's order, are the document's URL
    // destinations (those no made hyperlink made).
    QList<quint32> records;
    for (const RecordIdInfo &entry : qAsConst(recordIdTable))
        if (entry.classId == RecordTags::ClassUrlDestination && !urlDestinationsMade.contains(entry.recordId)
            && !records.contains(entry.recordId))
            records << entry.recordId;
    for (const quint32 record : qAsConst(records)) {
        if (bProsStop)
            return;
        HyperlinkChain::UrlDestination d;
        InputGuard::readFromDocument(*this, [&] { d = HyperlinkChain::urlDestination(*this, record); });
        // A hyperlink that found no record for its destination made it with
        // its address: that destination stands already.
        if (d.found && urlAddressesMade.contains(d.url))
            continue;
        makeUrlDestination(*this, record, d, QStringLiteral("A URL destination of the document (record %1)").arg(record));
    }
}
