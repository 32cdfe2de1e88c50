// Records the document keeps once and the layout driver reads at its end:
// the document root record (record 1), whose lists give the document's own
// order of spreads and layers, and the document-preferences record, which
// holds the screen mode, the bleed and slug offsets and whether frame edges
// are hidden.
//
// Both are sequences of tagged records (u32 tag, u32 size, payload) in the
// document's byte order. Their content is read whole first, whichever way
// it is stored, and then walked as the block readers walk a block: every
// value is read inside its own record's payload, a record that runs past
// the content ends the walk.
#include "layout/LayoutWalk.h"
#include "reader/BlockAccess.h"
#include "reader/BlockWalk.h"
#include "reader/IdChainsBlockContent.h"
#include "reader/InputGuard.h"
#include "records/ReadRecords.h"
#include "script/ScriptWriting.h"

#include <QSet>

namespace {

constexpr quint32 DocumentRootRecordId = 1;
constexpr quint32 TagSpreadOrder = 0x0501;
constexpr quint32 TagLayerOrder = 0x0301;

constexpr quint32 TagBleedSlug = 0x0533;
constexpr quint32 TagScreenMode = 0x083C;
constexpr quint32 TagHideFrameEdges = 0x0593;

// Where the bleed and slug offsets lie in the page-setup entry (tag 0x533).
// The entry is 126 bytes in documents of InDesign CS5.5 and 146 in those of
// CS6 and CC, which keep 20 more bytes before them. Four f64 each: bleed
// top, bottom, inside or left, outside or right; slug inside or left, top,
// right or outside, bottom.
struct BleedSlugLayout {
    quint32 bleed;
    quint32 slug;
};
constexpr BleedSlugLayout Cs55BleedSlug{50, 84};
constexpr BleedSlugLayout LaterBleedSlug{70, 104};

// Walks the tagged records of `content` with `content` as the input: each
// record whose header lies inside the content is handed to `handler` (a
// record cut off by the end of the content with the part of its payload that
// is there, and the walk ends after it); the handler answers whether the walk
// goes on. The input is what it was afterwards.
template <typename Handler>
void walkTaggedRecords(ReadRecords &reader, const QByteArray &content, Handler handler)
{
    InputGuard input(reader, InputGuard::JoinedBytes{content});
    if (!input.opened())
        return;
    const qint64 length = content.size();
    qint64 at = 0;
    while (length - at >= 8 && !bProsStop) {
        const IdChains::RecordHeader header = IdChains::recordHeaderAt(reader.device, at);
        const qint64 room = length - at - 8;
        const bool cut = qint64(header.size) > room;
        const quint32 size = cut ? quint32(room) : header.size;
        BlockWalk walk(reader, quint32(length));
        walk.beginRecord(header.tag, size, at + 8);
        if (!handler(walk) || cut)
            return;
        at += 8 + qint64(size);
    }
}

// An id list: u32 count, then the ids; the count is bounded by the bytes
// the payload holds.
QList<unsigned int> idList(BlockWalk &walk)
{
    QList<unsigned int> ids;
    const quint32 count = walk.readU32();
    const quint32 n = qMin(count, walk.remaining / 4);
    for (quint32 i = 0; i < n && !bProsStop; ++i)
        ids.append(walk.readU32());
    return ids;
}

} // namespace

QByteArray ReadRecords::ReadRecordContent(quint32 id)
{
    QByteArray content;
    if (bProsStop || !device)
        return content;
    InputGuard::readFromDocument(*this, [&] {
        if (ReadNextBlockInfo(qint32(id))) {
            const quint16 length = blockinfo.length;
            if (ReadDataBlocks()) {
                // A block whose slot id is another one (and which is not split)
                // is not this record's.
                bool otherSlot = false;
                IdChains::BlockContent block(*this, blockinfo.slot, length, QStringLiteral("\\RecordContent"),
                                             nullptr, &otherSlot, /*alwaysSlotted=*/true);
                if ((!otherSlot || block.tempMode()) && BlockAccess::seekTo(device, block.start()))
                    content = device->read(block.length());
            } else if (LayoutWalk::isWholePageLength(length) && !bImageData) {
                // ReadDataBlocks has put the device at the start of the page.
                content = device->read(length);
            }
            // A slotted block whose data page is missing reads nothing.
        } else if (recordPieces.size() >= 2 && !bImageData) {
            InputGuard joined(*this, InputGuard::JoinedFile{ReadMultiplePageData()});
            if (joined.opened())
                content = device->read(qMax<qint64>(FileSize, 0)); // a join is never longer than the document
        }
    });
    return content;
}

void ReadRecords::ReadSpreadSequence()
{
    if (bProsStop)
        return;
    const QByteArray content = ReadRecordContent(DocumentRootRecordId);
    // Each list is read from its first record; a second record of the same
    // tag would list the spreads or layers again.
    bool spreadsRead = false;
    bool layersRead = false;
    walkTaggedRecords(*this, content, [&](BlockWalk &walk) {
        if (walk.tag == TagSpreadOrder && !spreadsRead) {
            spreadOrder.append(idList(walk));
            spreadsRead = true;
        } else if (walk.tag == TagLayerOrder && !layersRead) {
            layerOrder.append(idList(walk));
            layersRead = true;
        }
        return !(spreadsRead && layersRead);
    });
}

documentpreferences ReadRecords::ReadDocumentPreferences()
{
    documentpreferences preferences;
    if (ScreenModeId == 0 || bProsStop)
        return preferences;
    const QByteArray content = ReadRecordContent(ScreenModeId);
    const BleedSlugLayout layout = bFileVersionIs5_5 ? Cs55BleedSlug : LaterBleedSlug;
    // When the record holds an entry more than once, the last one counts.
    walkTaggedRecords(*this, content, [&](BlockWalk &walk) {
        switch (walk.tag) {
        case TagBleedSlug:
            // Read only when the entry holds all eight offsets.
            if (walk.remaining >= layout.slug + 4 * 8) {
                walk.skip(layout.bleed);
                preferences.bleedTop = ScriptWriting::toCoordinate(walk.readF64());
                preferences.bleedBottom = ScriptWriting::toCoordinate(walk.readF64());
                preferences.bleedInsideOrLeft = ScriptWriting::toCoordinate(walk.readF64());
                preferences.bleedOutsideOrRight = ScriptWriting::toCoordinate(walk.readF64());
                walk.skip(layout.slug - layout.bleed - 4 * 8);
                preferences.slugInsideOrLeft = ScriptWriting::toCoordinate(walk.readF64());
                preferences.slugTop = ScriptWriting::toCoordinate(walk.readF64());
                preferences.slugRightOrOutside = ScriptWriting::toCoordinate(walk.readF64());
                preferences.slugBottom = ScriptWriting::toCoordinate(walk.readF64());
                preferences.bleedAndSlugRead = true;
            }
            break;
        case TagScreenMode: {
            // Another mode leaves the one an earlier entry gave.
            if (walk.remaining >= 4) {
                const quint32 mode = walk.readU32();
                if (mode >= 1 && mode <= 3)
                    preferences.screenMode = mode;
            }
            break;
        }
        case TagHideFrameEdges:
            preferences.hideFrameEdges = true;
            break;
        default:
            break;
        }
        return true;
    });
    return preferences;
}
