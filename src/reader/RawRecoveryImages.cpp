// Raw recovery's images, named by a table or found on the pages (RawRecoveryImages.h).
#include "reader/RawRecoveryImages.h"

#include "reader/DocumentReader.h"
#include "reader/ImageExtraction.h"
#include "reader/RawPageScan.h"
#include "reader/RawRecoveryNotes.h"
#include "records/RecordTags.h"

#include <QFile>
#include <QSet>

using namespace RecordTags;

namespace RawRecoveryImages {

namespace {

class ImageSalvage
{
public:
    ImageSalvage(DocumentReader &reader, const RawRecoveryBlocks::Pages &pages,
                 const RawRecoveryBlocks::Tables &tables, RawRecoveryPieces::RecordsTaken &taken,
                 RawRecoverySalvage::Salvage &salvage)
        : m_reader(reader), m_pages(pages), m_tables(tables), m_taken(taken), m_salvage(salvage),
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
        // The pages the record's pieces lie on, and whether any of them is
        // in the file at all.
        const qint64 pagesInFile = (m_reader.device->size() + BlockAccess::kPageSize - 1) / BlockAccess::kPageSize;
        QSet<qint64> piecePages;
        for (const BlockInfo &info : qAsConst(m_reader.recordPieces))
            if (const quint64 place = RawRecoveryBlocks::placeOf(info, m_reader.dataPages, pagesInFile))
                piecePages.insert(qint64(place >> 16));
        const QList<BlockAccess::ContentSpan> fromOlderPages = readFromOlderPages();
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
            if (named && !copy && piecePages.isEmpty())
                m_reader.repairNotes.add(RepairNote::lost("image").withRecord(quint32(id)).withText(
                    bRawFileCut ? QStringLiteral("Image record %1 was not salvaged: its data lay past the end of the "
                                                 "file, which is cut short.")
                                      .arg(id)
                                : QStringLiteral("Image record %1 was not salvaged: the pages that held its data are "
                                                 "missing or damaged.")
                                      .arg(id)));
            else if (named && !copy)
                // Said once the pages are looked at: they may give the
                // image back whole where the record's first pieces are lost.
                m_notAnImage.append({id, piecePages,
                                     image.holes.isEmpty() ? QString() : ImageExtraction::unreadBytes(image)});
            return;
        }
        // Whether its picture can be shown at all: bytes that were all read
        // may still be wrong, and a few missing ones may break all of it.
        const bool shows = ImageExtraction::decodes(image);
        noteOrigin(id, named, deleted, image, shows);
        // An image the document as last saved no longer holds is no loss,
        // whatever of it could not be read: its record is told to the pass
        // over records read short, which names only the current ones.
        const bool current = !deleted && !(named && olderImage(id));
        if (!image.holes.isEmpty() && !current)
            m_reader.NoteRecordReadShort(quint32(id));
        else if (!image.holes.isEmpty())
            noteDamaged(id, image, shows);
        else if (current && !shows && fromOlderPages.isEmpty())
            m_reader.repairNotes.add(RepairNote::lost("image").withRecord(quint32(id)).withText(
                QStringLiteral("Image record %1 (%2%3) is damaged: its data was read whole, but its picture cannot "
                               "be decoded, so that it cannot be shown. It is salvaged onto a page of its own as it "
                               "is: replace it with the original image.")
                    .arg(id)
                    .arg(ImageExtraction::formatName(image.format), pixels(image))));
        if (current && !fromOlderPages.isEmpty())
            noteOlderPages(id, image, fromOlderPages, shows);
        RawRecoverySalvage::remember(m_salvage, image);
        RawRecoverySalvage::putImage(m_reader, m_salvage, image);
    }

    // The image records whose data is not an image, named where the pages
    // did not give back an image over the pages their pieces lie on.
    void noteNotImages()
    {
        for (const NotAnImage &n : qAsConst(m_notAnImage)) {
            if (n.pages.intersects(m_pagesShown))
                continue;
            // What is left of data whose start could not be read shows no
            // image: the bytes that could not be read are said with it.
            const QString unread = n.unread.isEmpty()
                ? QString()
                : QStringLiteral("; %1 could not be read, on pages of the document that are missing or damaged%2")
                      .arg(n.unread, bRawFileCut ? QStringLiteral(" or lay past the end of the file, which is cut short")
                                                 : QString());
            m_reader.repairNotes.add(RepairNote::lost("image").withRecord(quint32(n.id)).withText(
                QStringLiteral("Image record %1 was not salvaged: its data is not an image%2.").arg(n.id).arg(unread)));
        }
        m_notAnImage.clear();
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
        for (const BlockAccess::ContentSpan &span : spans)
            m_pagesShown.insert(span.position / BlockAccess::kPageSize);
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

    static QString pixels(const ImageExtraction::Extracted &image)
    {
        return image.width > 0 && image.height > 0 ? QStringLiteral(", %1 x %2 pixels").arg(image.width).arg(image.height)
                                                   : QString();
    }

    // Where an image salvaged came from, where that is not the document as
    // last saved; a record no table names is counted for the note on them.
    // An older copy whose picture cannot be decoded (a later save wrote over
    // a part of it, say) is said to be so.
    void noteOrigin(int id, bool named, bool deleted, const ImageExtraction::Extracted &image, bool shows)
    {
        const QString undecodable =
            shows ? QString() : QStringLiteral(" Its picture cannot be decoded, so that it cannot be shown.");
        if (deleted)
            m_reader.repairNotes.add(RepairNote::informs("image").withRecord(quint32(id)).withText(
                QStringLiteral("Image record %1 (%2) was salvaged from an older copy of the document's block "
                               "table: the document as last saved no longer holds it.%3")
                    .arg(id)
                    .arg(ImageExtraction::formatName(image.format), undecodable)));
        else if (!named)
            ++m_salvage.unknownKinds;
        else if (olderImage(id))
            m_reader.repairNotes.add(RepairNote::informs("image").withRecord(quint32(id)).withText(
                QStringLiteral("Image record %1 (%2) was salvaged from an older copy of the "
                               "document's record table: the document as last saved no longer "
                               "holds it.%3")
                    .arg(id)
                    .arg(ImageExtraction::formatName(image.format), undecodable)));
    }

    void noteDamaged(int id, const ImageExtraction::Extracted &image, bool shows)
    {
        m_reader.repairNotes.add(RepairNote::lost("image").withRecord(quint32(id)).withText(
            QStringLiteral("Image record %1 (%2%3) is damaged: %4 could not be read, on a page of the document "
                           "that is missing or damaged. %5: replace it with the original image.")
                .arg(id)
                .arg(ImageExtraction::formatName(image.format), pixels(image), ImageExtraction::unreadBytes(image),
                     shows ? QStringLiteral("It is salvaged onto a page of its own with zeros in their place, so "
                                            "that part of its picture is wrong")
                           : QStringLiteral("It is salvaged onto a page of its own, but with those bytes missing "
                                            "its picture cannot be decoded, so that it cannot be shown"))));
    }

    // The spans of the record's data (the reader's recordPieces) whose
    // slotted blocks lie on a page the last save's index does not list:
    // where the page it lists for their key is lost, the key leads to an
    // older copy of that page, whose block may hold what a save before the
    // last wrote there. (Not known where that index cannot be read whole.)
    QList<BlockAccess::ContentSpan> readFromOlderPages() const
    {
        QList<BlockAccess::ContentSpan> out;
        qint64 at = 0;
        for (const BlockInfo &info : qAsConst(m_reader.recordPieces)) {
            if (RawRecoveryBlocks::olderCopyOf(m_reader, m_pages, info) != RawRecoveryBlocks::OlderCopy::None) {
                if (!out.isEmpty() && out.last().position + out.last().length == at)
                    out.last().length += info.length;
                else
                    out.append({at, qint64(info.length)});
            }
            at += info.length;
        }
        return out;
    }

    // An image some of whose bytes came from an older copy of their page:
    // they may not be the image's own as last saved.
    void noteOlderPages(int id, const ImageExtraction::Extracted &image,
                        const QList<BlockAccess::ContentSpan> &spans, bool shows)
    {
        ImageExtraction::Extracted older = image;
        older.holes = spans;
        m_reader.repairNotes.add(RepairNote::lost("image").withRecord(quint32(id)).withText(
            QStringLiteral("Image record %1 (%2%3) may be damaged: %4 were read from an older copy of their page, "
                           "the page the document as last saved holds for them being missing or damaged, and may "
                           "be what a save before the last held there. %5")
                .arg(id)
                .arg(ImageExtraction::formatName(image.format), pixels(image),
                     ImageExtraction::unreadBytes(older),
                     shows ? QStringLiteral("It is salvaged onto a page of its own with them, so that part of its "
                                            "picture may be wrong: if it is, replace it with the original image.")
                           : QStringLiteral("It is salvaged onto a page of its own, but its picture cannot be "
                                            "decoded, so that it cannot be shown: replace it with the original "
                                            "image."))));
    }

    struct NotAnImage {
        int id = 0;
        QSet<qint64> pages;
        QString unread; // the bytes that could not be read, as a note says them
    };

    DocumentReader &m_reader;
    const RawRecoveryBlocks::Pages &m_pages;
    const RawRecoveryBlocks::Tables &m_tables;
    RawRecoveryPieces::RecordsTaken &m_taken;
    RawRecoverySalvage::Salvage &m_salvage;
    const bool m_everyImageListed;
    QList<NotAnImage> m_notAnImage;
    QSet<qint64> m_pagesShown; // the pages of the images the pages gave back
};

} // namespace

void salvageImages(DocumentReader &reader, const RawRecoveryBlocks::Pages &pages,
                   const RawRecoveryBlocks::Tables &tables,
                   const RawRecoveryTableRecords::UnnamedImages &unnamed,
                   const QList<QList<BlockAccess::ContentSpan>> &foundOnPages,
                   RawRecoveryPieces::RecordsTaken &taken, RawRecoverySalvage::Salvage &salvage)
{
    ImageSalvage images(reader, pages, tables, taken, salvage);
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
    images.noteNotImages();
}

} // namespace RawRecoveryImages
