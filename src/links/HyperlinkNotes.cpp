#include "links/HyperlinkNotes.h"

#include "links/HyperlinkScripts.h"
#include "records/RebuiltNames.h"

namespace HyperlinkNotes {
namespace {

// Document text as the log shows it: without control characters, and cut
// where a line would become unreadable.
QString shown(const QString &text)
{
    const QString out = withoutControlCharacters(text);
    return out.size() > 80 ? out.left(79) + QChar(0x2026) : out;
}

} // namespace

QString described(const hyperlink &h)
{
    const QString kind = h.sourceRecordSeen ? QStringLiteral("cross-reference") : QStringLiteral("hyperlink");
    QString out = h.name.isEmpty() ? QStringLiteral("a ") + kind
                                   : QStringLiteral("the %1 \"%2\"").arg(kind, shown(h.name));
    // Where it goes, by the destination kind its script takes first.
    if (h.textDestination) {
        if (!h.destinationName.isEmpty())
            out += QStringLiteral(" to the text anchor \"%1\"").arg(shown(h.destinationName));
    } else if (h.noDestination) {
    } else if (h.pageDestination || h.externalPageDestination) {
        out += QStringLiteral(" to page \"%1\"").arg(shown(HyperlinkScripts::pageLabelOf(h.destination).label.trimmed()));
    } else if (!h.destination.isEmpty()) {
        out += QStringLiteral(" to ") + shown(h.destination);
    }
    if (h.externalPageDestination && !h.destinationDocumentPath.isEmpty())
        out += QStringLiteral(" of ") + shown(h.destinationDocumentPath);
    if (h.sourceRecordSeen && !h.crossReferenceFormat.isEmpty())
        out += QStringLiteral(" in the format \"%1\"").arg(shown(h.crossReferenceFormat));
    return out;
}

QString whyNowhere(const hyperlink &h, const LinkDestinationKeys::Table &keys)
{
    QString destination;
    if (h.destinationKey != 0 && h.destinationRecord == 0 && keys.read)
        destination = keys.destinationOf(h.destinationKey) == 0
            ? QStringLiteral("its destination (key %1) is not in the document's table of links").arg(h.destinationKey)
            : QStringLiteral("its destination (record %1, key %2) could not be read")
                  .arg(keys.destinationOf(h.destinationKey))
                  .arg(h.destinationKey);
    if (h.externalPageDestination && h.destinationDocumentPath.isEmpty())
        return destination.isEmpty() ? QStringLiteral("the document its page is in could not be read")
                                     : destination + QStringLiteral(", so the document its page is in is not known");
    return destination.isEmpty() ? QStringLiteral("where it goes could not be read") : destination;
}

QString describedFirst(const hyperlink &h)
{
    QString out = described(h);
    out[0] = out[0].toUpper();
    return out;
}

} // namespace HyperlinkNotes
