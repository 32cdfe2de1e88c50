// The records a story continues in, read and scanned (StoryContinuations.h).
#include "stories/StoryContinuations.h"

#include "reader/BlockAccess.h"
#include "reader/IdChainsBlockContent.h"
#include "reader/InputGuard.h"
#include "rebuild/DocumentRebuild.h"
#include "records/RecordTags.h"
#include "stories/StoryCutRecords.h"
#include "stories/StoryReaderState.h"
#include "stories/StoryResync.h"

#include <QFile>

using namespace RecordTags;

namespace StoryReading {

namespace {

// A text record whose start could not be read, its content of `length`
// bytes at `start` of the input: the parts after what was lost, found by what
// they hold, go into the story with the characters lost before them kept in
// their places (as many as the record says it holds, less those found), and
// the words after them say where the chain goes on. A link that was not read
// when nothing could be found.
Link textAfterLostStart(DocumentRebuild &r, quint32 id, qint64 start, qint64 length, const Holes &holes)
{
    Link link;
    if (!r.device || length <= 0 || bProsStop)
        return link;
    r.device->seek(start);
    const QByteArray bytes = r.device->read(qMin<qint64>(length, qMax<qint64>(0, FileSize)));
    Payload p;
    p.setBytes(bytes);
    p.holes = holes;
    const qint64 from = holeEnd(holes, 0, bytes.size());
    const StoryResync::Found found = StoryResync::textAfter(bytes, from, bytes.size(), bBigEndian, 0xFFFF);
    if (!found.found || !p.readable(found.wordsAt, found.wordsAt + 12) || found.text.isEmpty())
        return link;
    link.kind = Kind::Text;
    link.read = true;
    link.entries = true;
    link.words = true;
    link.characters = p.u32(found.wordsAt);
    link.next = p.u32(found.wordsAt + 8);
    link.list = StoryChains::listHolding(r, id, 0, Kind::Text).record;
    bTextBlock = true;
    keepFound(r, id, link, found, qint64(link.characters));
    return link;
}

} // namespace

Link followContinuation(DocumentRebuild &r, quint32 id, bool lengthsContinuation)
{
    Link link;
    // (Records no block-info entry names are followed too, as gaps: they
    // do not count against what the document holds.)
    if (id == 0 || bProsStop || g_story.followed.contains(id)
        || g_story.followed.size() - g_story.unheld > r.blockInfoTable.size())
        return link;
    g_story.followed.insert(id);
    // The content's story record; what of it could not be read (its block
    // cut short, or pieces that are gone) is scanned as a hole.
    auto scanContent = [&](qint64 start, qint64 length, const Holes &holes) {
        if (length < 8 || !r.device)
            return;
        const IdChains::RecordHeader header = IdChains::recordHeaderAt(r.device, start);
        bool headerRead = true;
        for (const auto &hole : holes)
            headerRead = headerRead && !(hole.first < 8 && (hole.second < 0 || hole.first + hole.second > 0));
        if (!headerRead) {
            // The story record's start is gone (the record's first page):
            // its text after what was lost is still found by what it holds.
            link = textAfterLostStart(r, id, start, length, holes);
            return;
        }
        if (header.tag != TagStory || header.size < 4 || qint64(header.size) >= FileSize)
            return;
        r.device->seek(start + 8);
        link = StoryScan(r, lengthsContinuation, id, holesFrom(holes, 8)).scan(header.size, length - 8);
    };
    // Content joined in a file of the run's own, scanned with the spans
    // that hold none of the record's bytes as holes.
    auto scanJoined = [&](const QString &path, const QList<BlockAccess::ContentSpan> &spans) {
        Holes holes;
        for (const BlockAccess::ContentSpan &span : spans)
            holes.append({span.position, span.length});
        InputGuard joined(r, InputGuard::JoinedFile{path});
        if (joined.opened())
            scanContent(0, r.device->size(), holes);
    };
    InputGuard::readFromDocument(r, [&] {
        bIdPresent = r.ReadNextBlockInfo(qint32(id));
        if (bIdPresent) {
            const quint16 length = blockinfo.length;
            const bool slotted = r.ReadDataBlocks();
            bSucess = slotted;
            if (!slotted && !(length > BlockAccess::kMaxSlottedLength && length <= BlockAccess::kMaxWholePageLength)) {
                // Its page is gone. A text record split over two pages
                // keeps its end where the piece on the lost page named it:
                // that block, found by the words that close the record, is
                // read after a stretch as long as the entry leaves for it.
                if (r.RecordClass(id) != ClassStory)
                    return;
                const QByteArray rest = restOfCutRecord(r, id);
                const qint64 lostLength = qint64(length) - rest.size();
                if (rest.isEmpty() || lostLength < 0)
                    return;
                const QString path = BlockAccess::tempFilePath(QStringLiteral("/TextTemp"));
                {
                    QFile joined(path);
                    if (!joined.open(QIODevice::WriteOnly | QIODevice::Truncate))
                        return;
                    joined.write(QByteArray(int(lostLength), '\0'));
                    joined.write(rest);
                }
                scanJoined(path, {BlockAccess::ContentSpan{0, lostLength}});
                return;
            }
            QString joinedName;
            IdChains::BlockContent content(r, slotted ? blockinfo.slot : 0, length, QStringLiteral("/TextTemp"),
                                           &joinedName, nullptr, slotted);
            scanContent(content.start(), content.length(), Holes());
        } else if (r.recordPieces.size() >= 2 && !bImageData) {
            QList<BlockAccess::ContentSpan> spans;
            const QString path = BlockAccess::tempFilePath(QStringLiteral("/TextTemp"));
            {
                QFile joined(path);
                if (!joined.open(QIODevice::WriteOnly | QIODevice::Truncate))
                    return;
                qint64 listed = 0; // the record's content, as its pieces' entries give it
                for (const BlockInfo &piece : qAsConst(r.recordPieces))
                    listed += piece.length;
                BlockAccess::joinRecordPieces(r, joined, &spans);
                r.recordPieces.clear();
                // A record whose end was lost with a piece of a chain of
                // split pieces (the piece whose page is gone named where the
                // record goes on): the piece that ends the record, found by
                // its words, ends the stretch that was lost, which is as long
                // as the pieces' entries leave for it.
                const qint64 size = joined.size();
                BlockAccess::ContentSpan *last = spans.isEmpty() ? nullptr : &spans.last();
                if (last && (last->length < 0 || last->position + last->length == size)
                    && r.RecordClass(id) == ClassStory) {
                    const QByteArray rest = restOfCutRecord(r, id);
                    const qint64 lostLength =
                        last->length < 0 ? listed - last->position - rest.size() : last->length - rest.size();
                    if (!rest.isEmpty() && lostLength >= 0 && lostLength <= FileSize) {
                        joined.seek(last->position);
                        joined.write(QByteArray(int(lostLength), '\0'));
                        joined.write(rest);
                        last->length = lostLength;
                    }
                }
            }
            scanJoined(path, spans);
        }
    });
    return link;
}

} // namespace StoryReading
