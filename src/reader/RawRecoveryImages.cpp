// Raw recovery's images, named by a table or found on the pages (RawRecoveryImages.h).
#include "reader/RawRecoveryImages.h"

#include "reader/DocumentReader.h"
#include "reader/ImageExtraction.h"
#include "reader/RawPageScan.h"
#include "records/RecordTags.h"

#include <QFile>
#include <QSet>

using namespace RecordTags;

namespace RawRecoveryImages {

namespace {

class ImageSalvage
{
public:
    ImageSalvage(DocumentReader &reader, const RawRecoveryBlocks::Tables &tables,
                 RawRecoveryPieces::RecordsTaken &taken, RawRecoverySalvage::Salvage &salvage)
        : m_reader(reader), m_tables(tables), m_taken(taken), m_salvage(salvage),
          m_everyImageListed(everyImageListed(reader, tables))
    {
    }

    // Whether the last save's record table, there whole, names record `id`
    // no image: only an older copy of the table named it one.
    bool olderImage(int id) const { return m_tables.olderThan(quint32(id), ClassImage); }

    // One image record: `named` by the record table, or `deleted` since the
    // last save.
    void record(int id, bool named, bool deleted)
    {
        if (!m_taken.take(m_reader, id))
            return;
        // Bytes the record could not give are named with the image it
        // salvages, not as a part of a record left out.
        const ImageExtraction::Extracted image = ImageExtraction::extractPieces(
            m_reader, ImageExtraction::runFolder(), ImageExtraction::Holes::HandedBack);
        bool copy = false;
        if ((deleted || (named && olderImage(id))) && image.placeable()) {
            QFile f(image.path);
            copy = f.open(QIODevice::ReadOnly)
                && m_salvage.imageHeads.contains(RawRecoveryPieces::digest(f.read(BlockAccess::kMaxWholePageLength)));
        }
        if (!image.placeable() || copy) {
            if (!image.path.isEmpty())
                QFile::remove(image.path);
            if (!image.holes.isEmpty())
                m_reader.NoteRecordReadShort(quint32(id));
            if (named && !copy)
                m_reader.repairNotes.add(RepairNote::lost("image").withRecord(quint32(id)).withText(
                    QStringLiteral("Image record %1 was not salvaged: its data is not an image.").arg(id)));
            return;
        }
        noteOrigin(id, named, deleted, image);
        // An image the document as last saved no longer holds is no loss,
        // whatever of it could not be read: its record is told to the pass
        // over records read short, which names only the current ones.
        const bool current = !deleted && !(named && olderImage(id));
        if (!image.holes.isEmpty() && !current)
            m_reader.NoteRecordReadShort(quint32(id));
        else if (!image.holes.isEmpty())
            noteDamaged(id, image);
        RawRecoverySalvage::remember(m_salvage, image);
        RawRecoverySalvage::putImage(m_reader, m_salvage, image);
    }

    // An image the pages show: a page that begins the data of an image
    // salvaged already is an older copy of it.
    void foundOnPages(const QList<BlockAccess::ContentSpan> &spans)
    {
        const RawPageScan::Block first{0, RawPageScan::kWholePage, {spans.first()}, false};
        if (m_salvage.imageHeads.contains(RawRecoveryPieces::digest(
                RawPageScan::content(m_reader.device, first, BlockAccess::kMaxWholePageLength))))
            return;
        const ImageExtraction::Extracted image =
            ImageExtraction::extractSpans(m_reader, spans, ImageExtraction::runFolder());
        if (!image.placeable())
            return;
        ++(m_everyImageListed ? m_salvage.imagesLeftOver : m_salvage.imagesFound);
        RawRecoverySalvage::putImage(m_reader, m_salvage, image);
    }

private:
    // Whether the last save's block table leads to every image its record
    // table names: then no table of an image was lost, and an image the
    // pages alone show is what an earlier save left on a page it no longer
    // uses. Not known where the last save's record table is not read.
    static bool everyImageListed(const DocumentReader &reader, const RawRecoveryBlocks::Tables &tables)
    {
        if (!tables.currentWhole)
            return false;
        QSet<quint32> listed;
        for (const BlockInfo &info : qAsConst(reader.blockInfoTable))
            if (!tables.olderOnly.contains(info.recordId))
                listed.insert(info.recordId);
        for (auto it = tables.currentClass.cbegin(); it != tables.currentClass.cend(); ++it)
            if (it.value() == ClassImage && !listed.contains(it.key()))
                return false;
        return true;
    }

    // Where an image salvaged came from, where that is not the document as
    // last saved; a record no table names is counted for the note on them.
    void noteOrigin(int id, bool named, bool deleted, const ImageExtraction::Extracted &image)
    {
        if (deleted)
            m_reader.repairNotes.add(RepairNote::informs("image").withRecord(quint32(id)).withText(
                QStringLiteral("Image record %1 (%2) was salvaged from an older copy of the document's block "
                               "table: the document as last saved no longer holds it.")
                    .arg(id)
                    .arg(ImageExtraction::formatName(image.format))));
        else if (!named)
            ++m_salvage.unknownKinds;
        else if (olderImage(id))
            m_reader.repairNotes.add(RepairNote::informs("image").withRecord(quint32(id)).withText(
                QStringLiteral("Image record %1 (%2) was salvaged from an older copy of the "
                               "document's record table: the document as last saved no longer "
                               "holds it.")
                    .arg(id)
                    .arg(ImageExtraction::formatName(image.format))));
    }

    void noteDamaged(int id, const ImageExtraction::Extracted &image)
    {
        m_reader.repairNotes.add(RepairNote::lost("image").withRecord(quint32(id)).withText(
            QStringLiteral("Image record %1 (%2%3) is damaged: %4 could not be read, on a page of the document "
                           "that is missing or damaged. It is salvaged onto a page of its own with zeros in their "
                           "place, so that part of its picture is wrong: replace it with the original image.")
                .arg(id)
                .arg(ImageExtraction::formatName(image.format),
                     image.width > 0 && image.height > 0
                         ? QStringLiteral(", %1 x %2 pixels").arg(image.width).arg(image.height)
                         : QString(),
                     ImageExtraction::unreadBytes(image))));
    }

    DocumentReader &m_reader;
    const RawRecoveryBlocks::Tables &m_tables;
    RawRecoveryPieces::RecordsTaken &m_taken;
    RawRecoverySalvage::Salvage &m_salvage;
    const bool m_everyImageListed;
};

} // namespace

void salvageImages(DocumentReader &reader, const RawRecoveryBlocks::Tables &tables,
                   const RawRecoveryTableRecords::UnnamedImages &unnamed,
                   const QList<QList<BlockAccess::ContentSpan>> &foundOnPages,
                   RawRecoveryPieces::RecordsTaken &taken, RawRecoverySalvage::Salvage &salvage)
{
    ImageSalvage images(reader, tables, taken, salvage);
    for (const int id : qAsConst(reader.imageRecordIds)) {
        if (bProsStop)
            break;
        if (!images.olderImage(id))
            images.record(id, true, false);
    }
    for (const int id : unnamed.unnamed) {
        if (bProsStop)
            break;
        images.record(id, false, false);
    }
    for (const int id : qAsConst(reader.imageRecordIds)) {
        if (bProsStop)
            break;
        if (images.olderImage(id))
            images.record(id, true, false);
    }
    for (const int id : unnamed.deleted) {
        if (bProsStop)
            break;
        images.record(id, false, true);
    }
    for (const QList<BlockAccess::ContentSpan> &spans : foundOnPages) {
        if (bProsStop)
            break;
        images.foundOnPages(spans);
    }
}

} // namespace RawRecoveryImages
