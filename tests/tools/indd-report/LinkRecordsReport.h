#pragma once
// The "link_records" key of indd-report: the document's table of links (the
// root record's: whether it was read, how many hyperlinks and destinations
// it lists) and every hyperlink source it lists (or, without the table,
// every record of the sources' class) with what its records say it goes to,
// as the hyperlink reader reads them: its name and kind, the key of its
// destination, the destination record that key leads to and its class, and
// what that destination names (a URL and whether it is hidden, an anchor's
// name, a page's record, another document's path). The measure of where the
// rebuilt links go: each made link is compared with the one of its name.
//
// Header-only so that the tool and the corpus tests share it.
#include "IndexReport.h"
#include "links/HyperlinkChain.h"
#include "links/LinkDestinationKeys.h"
#include "reader/InputGuard.h"
#include "records/RecordTags.h"

#include <QJsonArray>
#include <QJsonObject>

namespace LinkRecordsReport {

inline QString kindOf(const hyperlink &h)
{
    if (h.sourceRecordSeen)
        return QStringLiteral("cross-reference");
    if (h.textDestination)
        return QStringLiteral("text");
    if (h.noDestination)
        return QStringLiteral("none");
    if (h.pageDestination)
        return QStringLiteral("page");
    if (h.externalPageDestination)
        return QStringLiteral("external-page");
    return h.destination.isEmpty() ? QStringLiteral("unknown") : QStringLiteral("url");
}

inline void section(const IndexReport::Run &run, QJsonObject &out)
{
    ReadRecords *reader = IndexReport::readerToWalk(run);
    if (!reader)
        return;
    ReadRecords &r = *reader;
    const LinkDestinationKeys::Table &keys = r.LinkDestinations();
    QJsonObject o;
    o.insert(QStringLiteral("table_read"), keys.read);
    o.insert(QStringLiteral("hyperlinks_listed"), keys.hyperlinks.size());
    o.insert(QStringLiteral("destinations_listed"), keys.destinations.size());
    o.insert(QStringLiteral("hyperlink_records"),
             IndexReport::recordsOfClass(r, RecordTags::ClassHyperlinkObject).size());
    const QList<quint32> sources =
        keys.read ? keys.sources : IndexReport::recordsOfClass(r, RecordTags::ClassHyperlinkSource);
    // The view settings the hyperlinks take in turn are left alone.
    const int fixed = FixedCunt;
    QJsonArray links;
    for (const quint32 source : sources) {
        hyperlink h;
        NextId = 0;
        FixedCunt = r.hyperlinkRecordIds.size();
        InputGuard::readFromDocument(r, [&] { HyperlinkChain::read(r, source, h, HyperlinkChain::Reader::Text); });
        QJsonObject l;
        l.insert(QStringLiteral("source"), double(source));
        l.insert(QStringLiteral("name"), h.name);
        l.insert(QStringLiteral("kind"), kindOf(h));
        l.insert(QStringLiteral("key"), double(h.destinationKey));
        l.insert(QStringLiteral("destination_record"), double(h.destinationRecord));
        l.insert(QStringLiteral("destination_class"),
                 QStringLiteral("0x%1").arg(r.RecordClass(h.destinationRecord), 0, 16).toUpper().replace("0X", "0x"));
        l.insert(QStringLiteral("url"), h.destination);
        l.insert(QStringLiteral("hidden"), h.urlHidden != QLatin1String("false"));
        l.insert(QStringLiteral("destination_name"), h.destinationName);
        l.insert(QStringLiteral("page_record"), double(h.destinationPageRecord));
        l.insert(QStringLiteral("document_path"), h.destinationDocumentPath);
        links.append(l);
    }
    FixedCunt = fixed;
    NextId = 0;
    o.insert(QStringLiteral("links"), links);
    out.insert(QStringLiteral("link_records"), o);
}

} // namespace LinkRecordsReport
