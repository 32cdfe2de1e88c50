// Raw recovery's look at the pages the tables do not lead to (RawRecoveryPageLook.h).
#include "reader/RawRecoveryPageLook.h"

#include "reader/ByteReader.h"
#include "reader/ChainRecords.h"
#include "reader/DocumentReader.h"
#include "reader/ImageExtraction.h"
#include "reader/RawPageScan.h"
#include "reader/RawRecoveryRests.h"
#include "reader/RawRecoveryText.h"

using RawRecoveryPieces::Origin;

namespace RawRecoveryPageLook {

namespace {

constexpr qint64 PageSize = 4096;
// The most bytes of one story record read from the pages without a table.
constexpr qint64 MaxScannedStory = 16 * 1024 * 1024;

bool beginsARecord(const QByteArray &head, bool big)
{
    return ImageExtraction::formatOf(head) != ImageExtraction::Format::None || RawPageScan::beginsAStory(head, big)
        || RawPageScan::beginsAChainList(head, big);
}

// One look at the pages: what it has taken, and the blocks it has read.
class PageLook
{
public:
    PageLook(DocumentReader &reader, const RawRecoveryBlocks::Pages &pages, const RawRecoveryBlocks::Tables &tables,
             const QSet<quint64> &listed, bool everyStoryListed, RawRecoveryTableRecords::Taken &taken)
        : m_reader(reader), m_pages(pages), m_tables(tables), m_listed(listed),
          m_liveSlotsSure(everyStoryListed && tables.currentWhole), m_pieces(taken.pieces), m_noText(taken.noText),
          m_budget(qMin<qint64>(pages.fileSize, MaxScannedStory)), m_taken(listed)
    {
    }

    Found run()
    {
        slottedBlocks();
        const bool big = bBigEndian;
        RawRecoveryRests::Rests rests(
            m_reader.device, m_reader.dataPages, m_budget, m_taken,
            [big](const QByteArray &head) { return beginsARecord(head, big); }, m_pages.wholePages.size());
        const QVector<qint64> headless = wholePages(rests);
        leftOverPages(headless);
        leftOverRests(rests);
        rests.clear();
        unmarkedPages();
        return m_found;
    }

private:
    // Story records and chains' lists on the data pages, and the starts of
    // images there. A block of a page the current index lists is no older
    // copy, whatever text it shares with another.
    void slottedBlocks()
    {
        QIODevice *device = m_reader.device;
        const bool big = bBigEndian;
        for (const PageTypeInfo &page : qAsConst(m_reader.dataPages)) {
            if (bProsStop)
                break;
            if (page.key == 0)
                continue;
            for (const RawPageScan::Block &block :
                 RawPageScan::slottedBlocks(device, m_reader.dataPages, page.pageNumber, m_budget, m_taken,
                                            [big](const QByteArray &head) { return beginsARecord(head, big); })) {
                if (bProsStop)
                    break;
                const QByteArray head = RawPageScan::content(device, block, 16);
                if (ImageExtraction::formatOf(head) != ImageExtraction::Format::None) {
                    m_found.images.append(block.content);
                    continue;
                }
                if (RawPageScan::beginsAChainList(head, bBigEndian)) {
                    bool isList = false;
                    const QVector<ChainRecords::Entry> entries = ChainRecords::listEntries(
                        ByteReader(RawPageScan::content(device, block, m_budget)), &isList);
                    if (isList && !entries.isEmpty())
                        m_pieces.pageLists << entries;
                    continue;
                }
                if (!RawPageScan::beginsAStory(head, bBigEndian))
                    continue;
                if (deletedText(page.key, block))
                    continue;
                const QByteArray content = RawPageScan::content(device, block, m_budget);
                m_pieces.take(content, m_noText.textOf(content), Origin::Page, 0,
                              m_pages.livePages.contains(page.pageNumber),
                              block.cut || !RawPageScan::storyWhole(content, bBigEndian));
            }
        }
    }

    bool freeWholePage(const QSet<qint64> &wholeSet, qint64 page) const
    {
        return wholeSet.contains(page) && !m_listed.contains(RawPageScan::place(page, RawPageScan::kWholePage));
    }

    // The free whole pages: an image's start, with the free whole pages that
    // follow it up to one that begins a record of its own; a story record,
    // with its rest where it is longer than a page. Gives the pages that
    // begin no record and are no part of an image found.
    QVector<qint64> wholePages(RawRecoveryRests::Rests &rests)
    {
        QIODevice *device = m_reader.device;
        const QVector<qint64> &wholePages = m_pages.wholePages;
        const QSet<qint64> wholeSet(wholePages.cbegin(), wholePages.cend());
        QSet<qint64> imagePages;  // whole pages an image found takes
        QVector<qint64> headless; // whole pages that begin no record
        for (int i = 0; i < wholePages.size() && !bProsStop; ++i) {
            const qint64 page = wholePages.at(i);
            if (!freeWholePage(wholeSet, page))
                continue;
            const RawPageScan::Block block = RawPageScan::wholePageBlock(page);
            const QByteArray head = RawPageScan::content(device, block, BlockAccess::kMaxWholePageLength);
            if (ImageExtraction::formatOf(head.left(16)) != ImageExtraction::Format::None) {
                QList<BlockAccess::ContentSpan> spans = block.content;
                for (qint64 next = page + 1; freeWholePage(wholeSet, next) && !bProsStop; ++next) {
                    const QByteArray nextHead = m_reader.RawReadAt(next * PageSize, 16);
                    if (ImageExtraction::formatOf(nextHead) != ImageExtraction::Format::None
                        || RawPageScan::beginsAStory(nextHead, bBigEndian))
                        break;
                    spans << RawPageScan::wholePageBlock(next).content;
                }
                m_found.images.append(spans);
                for (qint64 p = page; p < page + spans.size(); ++p)
                    imagePages.insert(p);
                continue;
            }
            if (!RawPageScan::beginsAStory(head, bBigEndian)) {
                if (!imagePages.contains(page))
                    headless << page;
                continue;
            }
            if (deletedText(quint32(page), block))
                continue;
            // A story record longer than a page keeps its rest in a slotted
            // block of its own, which begins with no record.
            const QByteArray content = head + rests.restOf(head);
            m_pieces.take(content, m_noText.textOf(content), Origin::Page, 0, false,
                          !RawPageScan::storyWhole(content, bBigEndian));
        }
        return headless;
    }

    // What is left: the whole pages and the blocks that begin no record and
    // are no rest of a record found, among them the later pieces of records
    // whose first piece is lost (past the end of a file cut short, on a page
    // that is damaged). What text they hold comes back, each a story of its
    // own, a run of such pages one story.
    void leftOverPages(const QVector<qint64> &headless)
    {
        qint64 lastPage = -2;
        for (const qint64 page : headless) {
            if (bProsStop)
                break;
            const QByteArray bytes = RawPageScan::content(m_reader.device, RawPageScan::wholePageBlock(page),
                                                          BlockAccess::kMaxWholePageLength);
            const QString text = RawRecoveryText::continuedText(bytes, bBigEndian);
            if (!RawRecoveryPieces::enoughWords(text)) {
                unreadText(bytes);
                continue;
            }
            if (deletedText(quint32(page), RawPageScan::wholePageBlock(page)))
                continue;
            if (page == lastPage + 1 && !m_pieces.storyPieces.isEmpty())
                m_pieces.storyPieces.last().text += text;
            else
                m_pieces.take(bytes, text, Origin::Page, 0, m_pages.livePages.contains(qint32(page)), false);
            lastPage = page;
            m_pieces.headlessStories << m_pieces.storyPieces.size() - 1;
        }
    }

    void leftOverRests(RawRecoveryRests::Rests &rests)
    {
        for (const RawPageScan::Block &block : rests.leftOver()) {
            if (bProsStop)
                break;
            const QByteArray bytes = RawPageScan::content(m_reader.device, block, m_budget);
            const QString text = RawRecoveryText::continuedText(bytes, bBigEndian);
            if (!RawRecoveryPieces::enoughWords(text)) {
                unreadText(bytes);
                continue;
            }
            const quint32 key =
                ByteReader(m_reader.RawReadAt(block.page * PageSize + 4088, 4), ByteOrder::Little).u32(0);
            if (deletedText(key, block))
                continue;
            m_pieces.take(bytes, text, Origin::Page, 0, m_pages.livePages.contains(qint32(block.page)), false);
            m_pieces.headlessStories << m_pieces.storyPieces.size() - 1;
        }
    }

    // The pages whose trailer says no data or table page: the page a cut
    // runs through (its trailer and slot table were at its end), a page
    // whose trailer is lost. Their story records are found by their
    // bytes. (A copy of a data page whose key another page holds is an
    // older copy, and is not read.)
    void unmarkedPages()
    {
        QSet<qint64> read(m_pages.dataKindPages);
        for (const PageTypeInfo &page : qAsConst(m_reader.tablePages))
            read.insert(page.pageNumber);
        for (qint64 page = 10; page < qint64(m_pages.pages) && !bProsStop; ++page) {
            if (read.contains(page))
                continue;
            const qint64 kept = qMin<qint64>(PageSize, m_pages.fileSize - page * PageSize);
            const QByteArray bytes = m_reader.RawReadAt(page * PageSize, kept);
            for (const qint64 at : RawPageScan::storyRecordsIn(bytes, bBigEndian)) {
                if (bProsStop)
                    break;
                // The record alone: the blocks after it are records of their own.
                const QByteArray content = bytes.mid(
                    int(at), int(qMin<qint64>(bytes.size() - at,
                                              8 + qint64(ByteReader(bytes.mid(int(at), 8), documentOrder()).u32(4)))));
                const bool whole = RawPageScan::storyWhole(content, bBigEndian);
                m_pieces.take(content, m_noText.textOf(content), Origin::Page, 0,
                              m_pages.livePages.contains(qint32(page)) || kept < PageSize, !whole);
                if (!whole && kept < PageSize)
                    m_pieces.storyPieces.last().atFileEnd = true;
            }
        }
    }

    // Whether `block`, on the data page keyed `key` (a whole page: the page
    // itself), is the text of a record the document no longer holds as a
    // story, by what the tables say of its place: passed over, and counted
    // for the note.
    bool deletedText(quint32 key, const RawPageScan::Block &block)
    {
        if (block.content.isEmpty() || (!m_liveSlotsSure && m_pages.livePages.contains(qint32(block.page))))
            return false;
        const quint32 id = m_tables.noStoryAt(key, block.slot, block.content.first().length, block.split);
        if (id == 0)
            return false;
        m_found.noLongerStories.insert(id);
        ++m_found.noLongerBlocks;
        return true;
    }

    // Bytes that give no text: counted where they read as text all the same.
    void unreadText(const QByteArray &bytes)
    {
        if (!RawRecoveryText::readsAsText(bytes))
            return;
        ++m_found.unreadTextBlocks;
        m_found.unreadTextBytes += bytes.size();
    }

    DocumentReader &m_reader;
    const RawRecoveryBlocks::Pages &m_pages;
    const RawRecoveryBlocks::Tables &m_tables;
    const QSet<quint64> &m_listed;
    // Whether a block on a page the last save's index lists may be taken for
    // a deleted record's (lookAtPages).
    const bool m_liveSlotsSure;
    RawRecoveryPieces::Pieces &m_pieces;
    RawRecoveryPieces::NoTextRecords &m_noText;
    const qint64 m_budget;
    // What a table leads to is taken already; each block the pages show is
    // read once.
    QSet<quint64> m_taken;
    Found m_found;
};

} // namespace

Found lookAtPages(DocumentReader &reader, const RawRecoveryBlocks::Pages &pages,
                  const RawRecoveryBlocks::Tables &tables, const QSet<quint64> &listed, bool everyStoryListed,
                  RawRecoveryTableRecords::Taken &taken)
{
    return PageLook(reader, pages, tables, listed, everyStoryListed, taken).run();
}

} // namespace RawRecoveryPageLook
