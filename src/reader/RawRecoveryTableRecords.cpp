// Raw recovery's take of the records the tables lead to, named or not
// (RawRecoveryTableRecords.h).
#include "reader/RawRecoveryTableRecords.h"

#include "reader/DocumentReader.h"
#include "reader/ImageExtraction.h"
#include "reader/RawPageScan.h"
#include "reader/RawRecoveryText.h"
#include "records/RecordTags.h"

using namespace RecordTags;
using RawRecoveryPieces::Origin;

namespace RawRecoveryTableRecords {

namespace {

// The reader's data pages, for as long as it stands, only those the last
// save's index lists (`on`): a key then leads to no older copy of a page.
class LivePagesOnly
{
public:
    LivePagesOnly(DocumentReader &reader, const RawRecoveryBlocks::Pages &pages, bool on) : m_reader(reader), m_on(on)
    {
        if (!m_on)
            return;
        m_all = reader.dataPages;
        QList<PageTypeInfo> live;
        for (const PageTypeInfo &page : qAsConst(m_all))
            if (pages.livePages.contains(page.pageNumber))
                live.append(page);
        reader.dataPages = live;
    }
    ~LivePagesOnly()
    {
        if (m_on)
            m_reader.dataPages = m_all;
    }
    LivePagesOnly(const LivePagesOnly &) = delete;
    LivePagesOnly &operator=(const LivePagesOnly &) = delete;

private:
    DocumentReader &m_reader;
    const bool m_on;
    QList<PageTypeInfo> m_all;
};

// The note on a text record a part of which was read from an older copy of
// its page, by what the block there is against the record's entry.
QString olderCopyNote(int id, RawRecoveryBlocks::OlderCopy older)
{
    const QString read = QStringLiteral("A part of text record %1 was read from an older copy of its page, the page "
                                        "the document as last saved holds for it being missing or damaged: ")
                             .arg(id);
    switch (older) {
    case RawRecoveryBlocks::OlderCopy::Longer:
        return read
            + QStringLiteral("the block there is longer than the record's, what a save before the last wrote, so "
                             "that the story's text there is an earlier version, cut to the record's length, and may "
                             "end in the middle of a word.");
    case RawRecoveryBlocks::OlderCopy::Shorter:
        return read
            + QStringLiteral("the block there is shorter than the record's, what a save before the last wrote, so "
                             "that the story's text there is an earlier version, cut to that block, and may end in "
                             "the middle of a word; the rest of the record's text there is lost.");
    default:
        return read
            + QStringLiteral("the block there is as long as the record's, but it may hold what a save before the "
                             "last wrote, so that the story's text may be an earlier version there.");
    }
}

// One story the tables name; `current` when the last save's block table
// lists it. A record the last save's record table does not name is no story
// of the document as it is now: salvaged only where its text is not one the
// document holds.
void takeNamedStory(DocumentReader &reader, const RawRecoveryBlocks::Pages &pages,
                    const RawRecoveryBlocks::Tables &tables, bool lookAtPages, int id, bool current, Taken &taken,
                    NotTaken &notTaken)
{
    const QHash<quint32, quint32> &currentClass = tables.currentClass;
    const bool first = !taken.records.contains(id);
    if (!taken.records.take(reader, id)) {
        if (first && current && lookAtPages && !currentClass.isEmpty()
            && currentClass.value(quint32(id)) == StoryRecordClass)
            notTaken.unlisted << quint32(id);
        return;
    }
    // Where the page the last save's index lists for a block's key is lost,
    // the key leads to an older copy of that page, whose slot may hold an
    // earlier version of the block or another record's. A block there that
    // is no block of the record (a split block's first part longer than the
    // entry's content, a slot leading to no block of its own) is not read:
    // the record is read from the pages that save lists, that piece is lost
    // and named with its record, and the older copy is left to the look at
    // the pages, which salvages what it holds only where no story holds it.
    // A block of the record's own slot is read, and the record named as read
    // so: one of the entry's length; a longer one (an earlier version of it:
    // its text as it was, which the user would rather have than lose) to the
    // entry's length; a shorter one (an earlier version too) at its own
    // length, never on into the blocks after it, the rest of the entry's
    // length lost.
    bool fits = false, longer = false, shorter = false, doesNotFit = false;
    if (current) {
        for (const BlockInfo &info : qAsConst(reader.recordPieces)) {
            const RawRecoveryBlocks::OlderCopy older = RawRecoveryBlocks::olderCopyOf(reader, pages, info);
            fits = fits || older == RawRecoveryBlocks::OlderCopy::Fits;
            longer = longer || older == RawRecoveryBlocks::OlderCopy::Longer;
            shorter = shorter || older == RawRecoveryBlocks::OlderCopy::Shorter;
            doesNotFit = doesNotFit || older == RawRecoveryBlocks::OlderCopy::DoesNotFit;
        }
    }
    const LivePagesOnly live(reader, pages, doesNotFit);
    if ((fits || longer || shorter) && !doesNotFit)
        reader.repairNotes.add(RepairNote::informs("story").withRecord(quint32(id)).withText(olderCopyNote(
            id, shorter ? RawRecoveryBlocks::OlderCopy::Shorter
                        : (longer ? RawRecoveryBlocks::OlderCopy::Longer : RawRecoveryBlocks::OlderCopy::Fits))));
    // A record whose every entry leads to no page is not there: it
    // takes no place in its chain, which names it as a gap.
    bool there = false;
    for (const BlockInfo &info : qAsConst(reader.recordPieces))
        there = there || RawRecoveryBlocks::placeOf(info, reader.dataPages, pages.pagesInFile) != 0;
    if (!there) {
        reader.recordPieces.clear();
        if (current && !tables.olderThan(quint32(id), StoryRecordClass))
            notTaken.unread << quint32(id);
        return;
    }
    const QByteArray content = reader.JoinedRecordBytes();
    const Origin origin = tables.olderThan(quint32(id), StoryRecordClass)
        ? Origin::NamedOlderTable
        : (current ? Origin::Named : Origin::NamedOlderBlocks);
    taken.pieces.take(content, taken.noText.storyOrContinuedText(content), origin, quint32(id),
                      current && origin != Origin::NamedOlderTable, false);
    taken.pieces.storyPieces.last().headless = !RawPageScan::beginsAStory(content, bBigEndian);
}

} // namespace

NotTaken takeNamedStories(DocumentReader &reader, const RawRecoveryBlocks::Pages &pages,
                          const RawRecoveryBlocks::Tables &tables, bool lookAtPages, Listed which, Taken &taken)
{
    NotTaken notTaken;
    const bool current = which == Listed::ByTheLastSave;
    for (const int id : qAsConst(reader.storyRecordIds)) {
        if (bProsStop)
            break;
        if (tables.olderOnly.contains(quint32(id)) != current)
            takeNamedStory(reader, pages, tables, lookAtPages, id, current, taken, notTaken);
    }
    return notTaken;
}

UnnamedImages takeUnnamedRecords(DocumentReader &reader, const RawRecoveryBlocks::Records &records, Taken &taken)
{
    UnnamedImages images;
    const QSet<quint32> deletedSet(records.deleted.cbegin(), records.deleted.cend());
    for (const quint32 id : records.unnamed + records.deleted) {
        if (bProsStop)
            break;
        const bool isDeleted = deletedSet.contains(id);
        if (!taken.records.take(reader, int(id)))
            continue;
        const QVector<BlockInfo> pieces = reader.recordPieces;
        reader.recordPieces = {pieces.first()};
        const QByteArray first = reader.JoinedRecordBytes();
        if (ImageExtraction::formatOf(first.left(16)) != ImageExtraction::Format::None) {
            taken.records.giveBack(int(id));
            (isDeleted ? images.deleted : images.unnamed).append(int(id));
            continue;
        }
        reader.recordPieces = pieces;
        const QByteArray content = reader.JoinedRecordBytes();
        const Origin origin = isDeleted ? Origin::OlderUnnamed : Origin::Unnamed;
        if (RawPageScan::beginsAStory(first, bBigEndian)) {
            taken.pieces.take(content, taken.noText.textOf(content), origin, id, !isDeleted, false);
            taken.pieces.storyPieces.last().opensStory = true;
            continue;
        }
        // The later pieces of a story record whose first is lost.
        const QString text = RawRecoveryText::continuedText(content, bBigEndian);
        if (RawRecoveryPieces::enoughWords(text)) {
            taken.pieces.take(content, text, origin, id, !isDeleted, false);
        } else if (RawRecoveryText::readsAsText(content)) {
            ++taken.unreadTextBlocks;
            taken.unreadTextBytes += content.size();
        }
    }
    return images;
}

} // namespace RawRecoveryTableRecords
