#include "links/HyperlinkChain.h"

#include "links/LinkDestinationKeys.h"
#include "links/LinkedDocuments.h"
#include "links/HyperlinkScripts.h"

#include "reader/ByteReader.h"
#include "reader/CountedText.h"
#include "reader/RecordBytes.h"
#include "reader/TaggedAttributes.h"
#include "records/RecordTags.h"
#include "script/ScriptWriting.h"

#include <QMultiHash>
#include <QVector>
#include <algorithm>
#include <QSet>
#include <QStringList>
#include <QtEndian>
#include <cmath>
#include <cstring>

namespace HyperlinkChain {
using namespace RecordTags;

bool isDestination(quint32 cls)
{
    return (cls & ~0xFFu) == (ClassHyperlinkObject & ~0xFFu) && cls != ClassHyperlinkObject
        && cls != ClassHyperlinkSource && cls != ClassBookmark && cls != ClassDocumentBookmark;
}

namespace {

using ScriptWriting::fourCharCode;

constexpr quint32 ColorSpaceRgb = 5;
constexpr quint32 NameMarker = 79105;
// A record of this class can stand between a hyperlink object and the
// destination stored after it (a few at most).
constexpr quint32 ClassBetweenObjectAndDestination = 0xA47D;
constexpr int kMaxBetween = 4;

constexpr quint32 DestNone = 2000, DestPage = 2001, DestUrl = 2002, DestText = 2003, DestExternalPage = 2004;

// One record's content in memory, numbers in the document's byte order;
// whatever lies outside it reads as zero.
struct Content : ByteReader {
    bool found = false;

    // 8-bit text of at most n bytes at `at`, never past `end` nor the
    // content, ending early at a zero byte unless `whole`.
    QString text(qint64 at, qint64 n, qint64 end, bool whole = false) const
    {
        const qint64 stop = qMin<qint64>(qMin<qint64>(end, bytes().size()), at + qMax<qint64>(n, 0));
        if (at < 0 || stop <= at)
            return QString();
        const QByteArray slice = bytes().mid(int(at), int(stop - at));
        // fromLatin1 of a QByteArray would itself stop at a zero: the length is given.
        const int kept = whole ? slice.size() : (slice.indexOf('\0') < 0 ? slice.size() : slice.indexOf('\0'));
        return QString::fromLatin1(slice.constData(), kept);
    }
    // CountedString: a u16 count of characters, then their text runs (8-bit
    // or UTF-16), ending early at a zero.
    QString countedString(qint64 at, qint64 end) const
    {
        return CountedText::counted(*this, at, end, CountedText::Zero::Ends).text;
    }
    // A counted name, every character of it: a zero inside does not end it
    // (the name rule leaves out its control characters).
    QString countedName(qint64 at, qint64 end) const
    {
        return CountedText::counted(*this, at, end, CountedText::Zero::Kept).text;
    }
};

Content contentOf(DocumentRebuild &r, quint32 id)
{
    // Id 0 names no record.
    Content c;
    if (id != 0)
        c.setBytes(RecordBytes::read(r, id).bytes());
    c.found = !c.bytes().isEmpty();
    return c;
}

using TaggedAttributes::UnknownTag;

// Walks the attributes of c, each step of the chain moving past an attribute
// it does not read as `unknown` says; an attribute whose size reaches past
// the content is read as far as the content goes. `handle(tag, payload, end)`
// returns true when it read the attribute and false when it did not know it;
// a handled attribute is always stepped over whole. `stopAfterHandled` ends
// the walk after the first handled attribute.
template <typename Handle>
void walk(const Content &c, UnknownTag unknown, Handle handle, bool stopAfterHandled = false)
{
    using namespace TaggedAttributes;
    walkAttributes(c, {unknown, Oversize::Clamp, StopCheck::EachAttribute}, [&](const Attribute &a) {
        if (!handle(a.tag, a.payload, a.end))
            return Step::unknown();
        return stopAfterHandled ? Step::stop() : Step::past();
    });
}

struct CodeRow {
    quint32 code;
    quint32 value;
};

quint32 lookUp(const CodeRow *rows, int n, quint32 code)
{
    for (int i = 0; i < n; ++i)
        if (rows[i].code == code)
            return rows[i].value;
    return 0;
}

void setFrom(quint32 &field, quint32 value)
{
    if (value != 0)
        field = value;
}

// The colour record of a hyperlink's border: its first RGB colour value.
void readBorderColour(DocumentRebuild &r, quint32 id, hyperlink &h)
{
    const Content c = contentOf(r, id);
    walk(c, UnknownTag::Skip, [&](quint32 tag, qint64 p, qint64) {
        if (tag != TagColorValue || c.u32(p) != ColorSpaceRgb)
            return false;
        const double rgb[3] = {c.f64(p + 6), c.f64(p + 14), c.f64(p + 22)};
        // A component InDesign would refuse (not a number, or outside 0..1)
        // leaves the border colour unset rather than failing the script.
        for (double v : rgb)
            if (!std::isfinite(v) || v < 0 || v > 1)
                return true;
        h.borderColor1 = QString::number(rgb[0] * 255, 'g', 6);
        h.borderColor2 = QString::number(rgb[1] * 255, 'g', 6);
        h.borderColor3 = QString::number(rgb[2] * 255, 'g', 6);
        return true;
    }, /*stopAfterHandled=*/true);
}

// The linked document: linked object -> its content record -> the link path.
void readLinkedDocument(DocumentRebuild &r, quint32 id, hyperlink &h)
{
    const Content linked = contentOf(r, id);
    if (!linked.found)
        return;
    NextId = 0;
    walk(linked, UnknownTag::Skip, [&](quint32 tag, qint64 p, qint64) {
        if (tag != TagContentId)
            return false;
        NextId = linked.u32(p + 8);
        return true;
    }, true);
    if (NextId == 0)
        return;
    const Content content = contentOf(r, NextId);
    walk(content, UnknownTag::Skip, [&](quint32 tag, qint64 p, qint64 end) {
        if (tag != TagLinkPath)
            return false;
        const quint32 length = content.u32(p + 1);
        if (length > 5)
            h.destinationDocumentPath = r.LinkedDocumentPath(content.text(p + 10, qint64(length) - 5, end));
        return true;
    }, true);
}

void readHidden(const Content &c, qint64 p, hyperlink &h)
{
    const quint16 v = c.u16(p);
    if (v == 0)
        h.urlHidden = QStringLiteral("false");
    else if (v == 1)
        h.urlHidden = QStringLiteral("true");
}

void readViewSetting(const Content &c, qint64 p, hyperlink &h)
{
    setFrom(h.viewSetting, viewSettingOf(c.u32(p + 12)));
}

// Step 1.
void walkSource(DocumentRebuild &r, const Content &c, hyperlink &h, Reader who)
{
    walk(c, UnknownTag::ByteScan, [&](quint32 tag, qint64 p, qint64) {
        switch (tag) {
        case TagHyperlinkRef13505:
            if (who != Reader::Frame)
                return false;
            Q_FALLTHROUGH();
        case TagHyperlinkRef13504:
            if (const quint32 id = c.u32(p + 2))
                NextId = id;
            return true;
        case TagRef1352E:
            return true;
        case TagCrossReferenceSource: {
            h.sourceRecordSeen = true;
            qint64 at = p + 4;
            for (int item = 0; item < 2; ++item) {
                const quint16 k = c.u16(at);
                at += 2;
                if (k == 0x201) {
                    at += 3;
                } else if (k == 0x202) {
                    at += 1;
                    const quint16 m = c.u16(at);
                    at += 2 + qint64(m) + 2;
                }
            }
            const Content format = contentOf(r, c.u32(at));
            walk(format, UnknownTag::Skip, [&](quint32 t, qint64 q, qint64 end) {
                if (t != TagCrossReferenceFormatName)
                    return false;
                h.crossReferenceFormat = format.countedString(q + 3, end);
                return true;
            }, true);
            return true;
        }
        default:
            return false;
        }
    });
}

// Step 2, over the record objectId.
void walkObject(DocumentRebuild &r, quint32 objectId, const Content &c, hyperlink &h)
{
    walk(c, UnknownTag::SkipIfPlausible, [&](quint32 tag, qint64 p, qint64 end) {
        switch (tag) {
        case TagDestinationName:
            h.destinationName = c.countedString(p + 3, end);
            return true;
        case TagDestinationText:
            // A cross-reference's destination text is kept apart: it is no URL.
            (h.sourceRecordSeen ? h.sourceText : h.destination) = c.countedString(p + 3, end);
            return true;
        case TagDestinationHidden:
            readHidden(c, p, h);
            return true;
        case TagHyperlinkAppearance:
            h.visible = c.u16(p) != 0;
            setFrom(h.width, widthOf(c.u32(p + 2)));
            readBorderColour(r, c.u32(p + 6), h);
            setFrom(h.highlight, highlightOf(c.u32(p + 10)));
            setFrom(h.borderStyle, borderStyleOf(c.u32(p + 14)));
            return true;
        case TagHyperlinkDestination: {
            // The destination by its key in the document's table of links;
            // the word before it names no record.
            h.destinationKey = c.u32(p + 8);
            if (h.destinationKey == 0 && h.sourceRecordSeen)
                h.crossReference = true;
            switch (c.u32(p + 12)) {
            case DestNone: h.noDestination = true; break;
            case DestPage: h.pageDestination = true; break;
            case DestUrl: h.urlDestination = true; break;
            case DestText: h.textDestination = true; break;
            case DestExternalPage: h.externalPageDestination = true; break;
            default: break;
            }
            // Hyperlink names are unique in InDesign: a damaged one that
            // would repeat another's is made unique, not refused.
            if (c.u32(p + 20) == NameMarker)
                h.name = r.rebuiltNames.settle(RebuiltNames::Hyperlink, objectId, c.countedName(p + 27, end),
                                               QString(), &r.repairNotes);
            return true;
        }
        case TagLinkedDocument:
            readLinkedDocument(r, c.u32(p + 8), h);
            return true;
        default:
            return false;
        }
    });
}

// Step 3, over the destination record of class `cls`.
void walkDestination(DocumentRebuild &r, quint32 cls, const Content &c, hyperlink &h)
{
    walk(c, UnknownTag::Skip, [&](quint32 tag, qint64 p, qint64) {
        switch (tag) {
        case TagDestinationHidden:
            readHidden(c, p, h);
            return true;
        case TagViewSetting:
            readViewSetting(c, p, h);
            // A page of this document: the page's record comes first.
            if (cls == ClassPageDestination)
                h.destinationPageRecord = c.u32(p);
            return true;
        case TagLinkedDocument:
            readLinkedDocument(r, c.u32(p + 8), h);
            return true;
        default:
            return false;
        }
    });
}

} // namespace

void read(DocumentRebuild &r, quint32 sourceId, hyperlink &h, Reader who)
{
    if (bProsStop)
        return;
    // Step 1. When the source record cannot be read, the object step is not
    // run on an id an earlier entry left.
    bool objectStep = true;
    if (sourceId != 0) {
        r.hyperlinkSourcesRead.insert(sourceId);
        const Content source = contentOf(r, sourceId);
        if (source.found)
            walkSource(r, source, h, who);
        else
            objectStep = false;
    }
    // Steps 2 and 3.
    if (NextId != 0 && !bProsStop) {
        if (objectStep) {
            const Content object = contentOf(r, NextId);
            if (object.found)
                walkObject(r, NextId, object, h);
        }
        if (NextId != 0 && !bProsStop) {
            // The destination the document's table pairs with the object's
            // key. Only a document without that table is read by where its
            // records stand: the one stored after the object, past the
            // records of another kind that can stand between them (documents
            // also store a destination before its hyperlink, and the record
            // after is then the next hyperlink's).
            const LinkDestinationKeys::Table &keys = r.LinkDestinations();
            quint32 destinationId = 0;
            if (keys.read) {
                destinationId = keys.destinationOf(h.destinationKey);
            } else {
                destinationId = NextId + 1;
                for (int k = 0; k < kMaxBetween && r.RecordClass(destinationId) == ClassBetweenObjectAndDestination; ++k)
                    ++destinationId;
            }
            NextId = destinationId != 0 ? destinationId : NextId + 1;
            const quint32 cls = destinationId != 0 ? r.RecordClass(destinationId) : 0;
            const Content destination = isDestination(cls) ? contentOf(r, destinationId) : Content();
            if (destination.found) {
                h.destinationRecord = destinationId;
                walkDestination(r, cls, destination, h);
            }
        }
    }
    // A page of another document: a bookmark to the same destination goes
    // to the same page.
    if (h.externalPageDestination && h.destinationRecord != 0 && !h.destinationDocumentPath.isEmpty()) {
        const HyperlinkScripts::PageLabel page = HyperlinkScripts::pageLabelOf(h.destination);
        r.externalPages.insert(h.destinationRecord,
                               DocumentRebuild::ExternalPage{h.destinationDocumentPath, page.number, page.label.trimmed()});
    }
    // Step 4: the view setting of the page destinations taken in turn,
    // which counts unless the destination the document's table names gave
    // one of its own (the one in turn is then another link's).
    if (FixedCunt >= 0 && FixedCunt < r.hyperlinkRecordIds.size() && !bProsStop) {
        NextId = quint32(r.hyperlinkRecordIds.at(FixedCunt));
        const bool ownView = h.destinationRecord != 0 && h.viewSetting != 0 && r.LinkDestinations().read;
        const Content view = ownView ? Content() : contentOf(r, NextId);
        walk(view, UnknownTag::SkipNearEnd, [&](quint32 tag, qint64 p, qint64) {
            if (tag != TagViewSetting)
                return false;
            readViewSetting(view, p, h);
            return true;
        });
        ++FixedCunt;
    }
}

QString documentOf(DocumentRebuild &r, quint32 destination)
{
    const quint32 cls = destination != 0 ? r.RecordClass(destination) : 0;
    if (!isDestination(cls) || bProsStop)
        return QString();
    const quint32 next = NextId;
    hyperlink h;
    walkDestination(r, cls, contentOf(r, destination), h);
    NextId = next;
    return h.destinationDocumentPath;
}

UrlDestination urlDestination(DocumentRebuild &r, quint32 record)
{
    UrlDestination out;
    if (record == 0 || r.RecordClass(record) != ClassUrlDestination || bProsStop)
        return out;
    const Content c = contentOf(r, record);
    out.found = c.found;
    walk(c, UnknownTag::Skip, [&](quint32 tag, qint64 p, qint64 end) {
        if (tag == TagDestinationHidden) {
            hyperlink h;
            readHidden(c, p, h);
            out.hidden = h.urlHidden;
            out.name = c.countedName(p + 5, end);
            return true;
        }
        if (tag == TagDestinationName) {
            out.url = c.countedString(p + 3, end);
            return true;
        }
        return false;
    });
    return out;
}

quint32 destinationPage(DocumentRebuild &r, quint32 destination)
{
    const quint32 cls = destination != 0 ? r.RecordClass(destination) : 0;
    if (cls != ClassPageDestination || bProsStop)
        return 0;
    // Read as a hyperlink's destination is, without moving the chain's place
    // (a linked document's record would).
    const quint32 next = NextId;
    hyperlink h;
    walkDestination(r, cls, contentOf(r, destination), h);
    NextId = next;
    return h.destinationPageRecord;
}

QList<TextSource> textSources(const QByteArray &payload)
{
    constexpr quint32 TextSourceMarker = 51742;
    constexpr quint32 TextRangeMarker = 51940;
    constexpr qint64 EntrySize = 68;
    Content c;
    c.setBytes(payload);
    QList<TextSource> out;
    const qint64 items = c.u32(16);
    qint64 at = 20 + 4 * items;
    if (!c.has(at, 4))
        return out;
    const quint32 slotCount = c.u32(at);
    at += 4;
    // Every slot takes at least 4 bytes: the payload ends the scan.
    for (quint32 i = 0; i < slotCount && c.has(at, 4) && !bProsStop; ++i) {
        if (c.u32(at) != TextSourceMarker) {
            at += 4;
            continue;
        }
        if (c.u32(at + 10) != TextRangeMarker) {
            at += 14;
            continue;
        }
        if (!c.has(at, EntrySize))
            break;
        TextSource t;
        t.chainFrom = c.u32(at + 24);
        t.chainTo = c.u32(at + 32);
        t.start = c.u32(at + 52);
        t.length = c.u32(at + 56);
        t.sourceId = c.u32(at + 60);
        t.left = c.u32(at + 40);
        t.right = c.u32(at + 48);
        out.append(t);
        at += EntrySize;
    }
    return out;
}

namespace {

// The start of `node` (steps from parent to node) composed with its parent's
// story position when the parent names no children; false when the
// composition would go before the story's start.
bool composedStart(quint32 parentTo, quint32 parentStart, const TextSource &node, quint32 *start)
{
    const auto distance = [](quint32 from, quint32 to) { return from > to ? from - to : to - from; };
    const quint32 dA = parentTo; // the parent's chain from the root (0)
    const quint32 dB = distance(node.chainFrom, node.chainTo);
    if (dA == dB) {
        *start = parentStart < node.start ? parentStart + node.start : parentStart - node.start;
        return true;
    }
    if (parentTo < node.chainTo) {
        *start = parentStart + node.start;
        return true;
    }
    if (qint32(dB) >= qint32(dA)) {
        if (parentStart > node.start)
            return false;
        *start = node.start - parentStart;
        return true;
    }
    if (parentStart < node.start)
        return false;
    *start = parentStart - node.start;
    return true;
}

} // namespace

QList<hyperlink> resolveTextSources(const QList<TextSource> &sources, const QList<hyperlink> &entries,
                                   QList<hyperlink> *unplaced)
{
    const int n = qMin(sources.size(), entries.size());
    QVector<bool> reached(n, false);
    QVector<quint32> position(n, 0);
    QMultiHash<quint32, int> childrenOf; // parent id -> entries naming it
    QSet<quint32> seen;                  // node ids reached
    QList<int> queue;
    for (int i = 0; i < n; ++i) {
        if (sources[i].chainFrom != 0) {
            childrenOf.insert(sources[i].chainFrom, i);
        } else if (!seen.contains(sources[i].chainTo)) {
            seen.insert(sources[i].chainTo);
            reached[i] = true;
            position[i] = sources[i].start;
            queue << i;
        }
    }
    // From the roots down: each node once, so a loop in a damaged table ends.
    for (int q = 0; q < queue.size() && !bProsStop; ++q) {
        const int p = queue.at(q);
        const TextSource &parent = sources[p];
        QList<int> kids = childrenOf.values(parent.chainTo);
        std::sort(kids.begin(), kids.end());
        for (int c : qAsConst(kids)) {
            const TextSource &node = sources[c];
            if (seen.contains(node.chainTo))
                continue;
            quint32 start = 0;
            if (node.chainTo == parent.left && parent.left != 0)
                start = position[p] - node.start;
            else if (node.chainTo == parent.right && parent.right != 0)
                start = position[p] + node.start;
            else if (parent.left != 0 || parent.right != 0 || !composedStart(parent.chainTo, position[p], node, &start))
                continue;
            seen.insert(node.chainTo);
            reached[c] = true;
            position[c] = start;
            queue << c;
        }
    }
    QList<hyperlink> out;
    for (int i = 0; i < n; ++i) {
        if (!reached[i]) {
            if (unplaced && !seen.contains(sources[i].chainTo)) {
                seen.insert(sources[i].chainTo);
                unplaced->append(entries[i]);
            }
            continue;
        }
        hyperlink h = entries[i];
        h.textSourceStart = qint32(position[i]);
        out.append(h);
    }
    return out;
}

QString documentPathOf(const QString &stored)
{
    return LinkedDocuments::read(stored).path;
}

quint32 widthOf(quint32 code)
{
    static const CodeRow rows[] = {{1, fourCharCode("thin")}, {2, fourCharCode("enMd")}, {3, fourCharCode("thik")}};
    return lookUp(rows, 3, code);
}

quint32 highlightOf(quint32 code)
{
    static const CodeRow rows[] = {{0, fourCharCode("none")},
                                   {1, fourCharCode("nvrt")},
                                   {2, fourCharCode("nset")},
                                   {3, fourCharCode("otln")}};
    return lookUp(rows, 4, code);
}

quint32 borderStyleOf(quint32 code)
{
    static const CodeRow rows[] = {{0, fourCharCode("sold")}, {1, fourCharCode("dash")}};
    return lookUp(rows, 2, code);
}

quint32 viewSettingOf(quint32 code)
{
    static const CodeRow rows[] = {{0, fourCharCode("HDSf")}, {1, fourCharCode("HDSw")}, {2, fourCharCode("HDSW")},
                                   {3, fourCharCode("HDSh")}, {4, fourCharCode("HDSv")}, {5, fourCharCode("HDSz")},
                                   {6, fourCharCode("HDSV")}};
    return lookUp(rows, 7, code);
}

} // namespace HyperlinkChain
