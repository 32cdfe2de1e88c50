// Records the document keeps once and the layout driver reads at its end:
// the document root record (record 1), whose lists give the document's own
// order of spreads and layers, and the document-preferences record, which
// holds the page setup (read before any spread is made), the screen mode,
// the bleed and slug offsets and whether frame edges are hidden. Their
// content comes from ReadRecordContent (PageSetup.cpp).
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
#include "records/RecordTags.h"
#include "rebuild/DocumentRebuild.h"
#include "script/ScriptWriting.h"

#include <QSet>
#include <cmath>

using namespace RecordTags;

namespace {

// The page-setup entry (tag 0x533): 126 bytes in documents of InDesign
// CS5.5, 146 in those of CS6 and CC. Where its values lie:
// - the page width and height (f64 each);
// - the pages a spread holds (u32: 2 with facing pages, 1 without);
// - the bleed, four f64: top, bottom, inside or left, outside or right;
// - the slug, four f64: inside or left, top, right or outside, bottom.
// CS5.5 starts with 16 bytes before the page size; CS6 and CC begin with it
// and keep 20 more bytes before the pages a spread holds.
struct PageSetupLayout {
    quint32 size;
    quint32 pagesPerSpread;
    quint32 bleed;
    quint32 slug;
};
constexpr PageSetupLayout Cs55PageSetup{16, 38, 50, 84};
constexpr PageSetupLayout LaterPageSetup{0, 58, 70, 104};

// InDesign's page sizes, in points.
constexpr double MinPageLength = 1.0;
constexpr double MaxPageLength = 15552.0;

double pageLength(double points)
{
    return std::isfinite(points) && points >= MinPageLength && points <= MaxPageLength ? points : 0.0;
}

// Walks the tagged records of `content` with `content` as the input: each
// record whose header and payload lie inside the content is handed to
// `handler`, which answers whether the walk goes on; a record running past
// the end of the content ends the walk unread. The input is what it was
// afterwards.
template <typename Handler>
void walkTaggedRecords(DocumentRebuild &reader, const QByteArray &content, Handler handler)
{
    InputGuard input(reader, InputGuard::JoinedBytes{content});
    if (!input.opened())
        return;
    const qint64 length = content.size();
    qint64 at = 0;
    while (length - at >= 8 && !bProsStop) {
        const IdChains::RecordHeader header = IdChains::recordHeaderAt(reader.device, at);
        if (qint64(header.size) > length - at - 8)
            return;
        BlockWalk walk(reader, quint32(length));
        walk.beginRecord(header.tag, header.size, at + 8);
        if (!handler(walk))
            return;
        at += 8 + qint64(header.size);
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

void DocumentRebuild::ReadSpreadSequence()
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

documentpreferences DocumentRebuild::ReadDocumentPreferences()
{
    documentpreferences preferences;
    if (ScreenModeId == 0 || bProsStop)
        return preferences;
    const QByteArray content = ReadRecordContent(ScreenModeId);
    const PageSetupLayout layout = bFileVersionIs5_5 ? Cs55PageSetup : LaterPageSetup;
    // When the record holds an entry more than once, the last one counts.
    walkTaggedRecords(*this, content, [&](BlockWalk &walk) {
        switch (walk.tag) {
        case TagPageSetup: {
            // Each part is read only when the entry holds it whole.
            const quint32 entrySize = walk.remaining;
            const auto skipTo = [&](quint32 offset) { walk.skip(offset - (entrySize - walk.remaining)); };
            if (entrySize >= layout.pagesPerSpread + 4) {
                skipTo(layout.size);
                const double width = walk.readF64();
                const double height = walk.readF64();
                skipTo(layout.pagesPerSpread);
                const quint32 pages = walk.readU32();
                preferences.pageSetup.pageWidth = pageLength(width);
                preferences.pageSetup.pageHeight = pageLength(height);
                preferences.pageSetup.pagesPerSpread = (pages == 1 || pages == 2) ? pages : 0;
            }
            if (entrySize >= layout.slug + 4 * 8) {
                skipTo(layout.bleed);
                preferences.bleedTop = ScriptWriting::toCoordinate(walk.readF64());
                preferences.bleedBottom = ScriptWriting::toCoordinate(walk.readF64());
                preferences.bleedInsideOrLeft = ScriptWriting::toCoordinate(walk.readF64());
                preferences.bleedOutsideOrRight = ScriptWriting::toCoordinate(walk.readF64());
                skipTo(layout.slug);
                preferences.slugInsideOrLeft = ScriptWriting::toCoordinate(walk.readF64());
                preferences.slugTop = ScriptWriting::toCoordinate(walk.readF64());
                preferences.slugRightOrOutside = ScriptWriting::toCoordinate(walk.readF64());
                preferences.slugBottom = ScriptWriting::toCoordinate(walk.readF64());
                preferences.bleedAndSlugRead = true;
            }
            break;
        }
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
