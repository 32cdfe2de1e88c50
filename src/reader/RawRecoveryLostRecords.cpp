// The text records raw recovery could not bring back, or brought back short,
// named (RawRecoveryLostRecords.h).
#include "reader/RawRecoveryLostRecords.h"

#include "reader/DocumentReader.h"
#include "reader/RawRecoveryText.h"
#include "script/NoteWording.h"

#include <algorithm>
#include <utility>

namespace RawRecoveryLostRecords {

namespace {

class LostNaming
{
public:
    LostNaming(DocumentReader &reader, const RawRecoveryBlocks::Pages &pages, const RawRecoveryBlocks::Tables &tables,
               const RawRecoveryPieces::Pieces &pieces, const RawRecoveryStories::Stories &stories,
               RawRecoveryLists::ChainLists &lists, RawRecoveryBlocks::LossRoom &room)
        : m_reader(reader), m_pages(pages), m_tables(tables), m_storyPieces(pieces.storyPieces),
          m_chainPieces(pieces.chainPieces), m_pageLists(pieces.pageLists), m_stories(stories), m_lists(lists),
          m_room(room)
    {
        m_out.partStories = stories.partStories;
    }

    Named run(RawRecoveryTableRecords::NotTaken &notTaken, const QSet<quint32> &readShortBefore)
    {
        QList<quint32> &unread = notTaken.unread;
        QList<quint32> &unlisted = notTaken.unlisted;
        QHash<quint32, int> pieceOf;
        for (int i = 0; i < m_storyPieces.size(); ++i) {
            if (m_storyPieces.at(i).id != 0 && !pieceOf.contains(m_storyPieces.at(i).id))
                pieceOf.insert(m_storyPieces.at(i).id, i);
        }
        QList<quint32> lost;
        for (const quint32 id : qAsConst(m_reader.recordsReadShort)) {
            if (!readShortBefore.contains(id) && !m_out.partStories.contains(id) && pieceOf.contains(id)
                && m_tables.current(id))
                lost << id;
        }
        std::sort(lost.begin(), lost.end());
        // A record lost whole names no list: the lists the record table
        // names are asked which of them names it, each read once, where it
        // can be reached, and only while a record lost is not placed.
        QSet<quint32> unplaced;
        for (const quint32 id : qAsConst(lost)) {
            if (!m_lists.placeInAList.contains(id)
                && !RawRecoveryText::salvaged(m_storyPieces.at(pieceOf.value(id)).text))
                unplaced.insert(id);
        }
        // Text records nothing of which could be read: named unless a gap of
        // a story salvaged names them already.
        // (So are those no block-table entry leads to, below.) The lists of
        // those no known list places are looked for.
        std::sort(unread.begin(), unread.end());
        unread.erase(std::unique(unread.begin(), unread.end()), unread.end());
        for (QList<quint32> *ids : {&unread, &unlisted}) {
            ids->erase(std::remove_if(ids->begin(), ids->end(), [&](quint32 id) {
                           return m_stories.gapNamed.contains(id) || m_out.partStories.contains(id)
                               || !m_tables.current(id);
                       }),
                       ids->end());
            for (const quint32 id : qAsConst(*ids)) {
                if (!m_lists.placeInAList.contains(id))
                    unplaced.insert(id);
            }
        }
        m_out.namedLost +=
            RawRecoveryLists::placeLost(m_reader, m_pages, m_tables.currentClass, unplaced, m_lists);
        for (const quint32 id : qAsConst(lost))
            readShort(id, pieceOf.value(id));
        for (const quint32 id : qAsConst(unread))
            unreadRecord(id);
        for (const quint32 id : qAsConst(unlisted))
            unlistedRecord(id);
        return std::move(m_out);
    }

private:
    // A record read short in this run that went into no story (piece `i`).
    void readShort(quint32 id, int i)
    {
        // What is left of it went into no story because nothing of it
        // could be read (a piece without text), not because a story holds it.
        if (RawRecoveryText::salvaged(m_storyPieces.at(i).text))
            return;
        qint64 characters = m_chainPieces.at(i).chained ? qint64(m_chainPieces.at(i).words.characters) : -1;
        int story = -1;
        if (m_lists.placeInAList.contains(id)) {
            const QPair<quint32, int> place = m_lists.placeInAList.value(id);
            const QVector<ChainRecords::Entry> &entries = m_lists.lists.value(place.first);
            if (characters < 0)
                characters = entries.at(place.second).characters;
            for (const ChainRecords::Entry &e : entries) {
                if (e.id != id && m_out.partStories.contains(e.id)) {
                    story = m_out.partStories.value(e.id);
                    break;
                }
            }
        }
        if (story >= 0) {
            m_out.partStories.insert(id, story); // named with its story
            return;
        }
        name(id, characters, QString());
    }

    // A record the tables name whose every block is lost.
    void unreadRecord(quint32 id)
    {
        qint64 characters = -1;
        QString story;
        if (m_lists.placeInAList.contains(id)) {
            const QPair<quint32, int> place = m_lists.placeInAList.value(id);
            const QVector<ChainRecords::Entry> &entries = m_lists.lists.value(place.first);
            characters = entries.at(place.second).characters;
            for (const ChainRecords::Entry &e : entries) {
                if (e.id != id && m_out.partStories.contains(e.id)) {
                    story = m_stories.salvagedNames.value(m_out.partStories.value(e.id));
                    break;
                }
            }
        }
        name(id, characters, story);
    }

    quint32 listOfPiece(int i) const
    {
        return m_chainPieces.at(i).chained ? m_chainPieces.at(i).words.list : m_chainPieces.at(i).listOfCut;
    }

    // Where a list found on the pages (whose id is not known) names record
    // `id`: its characters and its neighbours there.
    bool onAPageList(quint32 id, qint64 &characters, quint32 &previous, quint32 &next) const
    {
        for (const QVector<ChainRecords::Entry> &entries : m_pageLists) {
            for (int k = 0; k < entries.size(); ++k) {
                if (entries.at(k).id != id)
                    continue;
                characters = entries.at(k).characters;
                previous = k > 0 ? entries.at(k - 1).id : 0;
                next = k + 1 < entries.size() ? entries.at(k + 1).id : 0;
                return true;
            }
        }
        return false;
    }

    // A record no block-table entry leads to came back where a piece the
    // pages hold went into a story and its words name the record's list
    // and its neighbours there (a list found on the pages, whose id is
    // not known: its neighbours and its characters); it may have where a
    // piece cut short names its list, or where no list is known to name
    // it and a piece no known list places came back. Otherwise it is
    // named.
    void unlistedRecord(quint32 id)
    {
        // In the pieces' order, not the set's: the story named is the first
        // piece's on every run.
        QVector<int> piecesBack(m_stories.piecesBack.cbegin(), m_stories.piecesBack.cend());
        std::sort(piecesBack.begin(), piecesBack.end());
        bool back = false;
        qint64 characters = -1;
        QString story;
        quint32 previous = 0, next = 0;
        if (!m_lists.placeInAList.contains(id) && onAPageList(id, characters, previous, next)) {
            for (const int i : piecesBack) {
                const RawRecoveryChains::Piece &piece = m_chainPieces.at(i);
                back = back
                    || (m_storyPieces.at(i).id == 0 && piece.chained && piece.words.previous == previous
                        && piece.words.next == next && qint64(piece.words.characters) == characters);
            }
        } else if (m_lists.placeInAList.contains(id)) {
            const QPair<quint32, int> place = m_lists.placeInAList.value(id);
            const QVector<ChainRecords::Entry> &entries = m_lists.lists.value(place.first);
            const quint32 previous = place.second > 0 ? entries.at(place.second - 1).id : 0;
            const quint32 next = place.second + 1 < entries.size() ? entries.at(place.second + 1).id : 0;
            characters = entries.at(place.second).characters;
            for (const int i : piecesBack) {
                if (m_storyPieces.at(i).id != 0 || listOfPiece(i) != place.first)
                    continue;
                const RawRecoveryChains::Piece &piece = m_chainPieces.at(i);
                back = back || !piece.chained || (piece.words.previous == previous && piece.words.next == next);
                if (story.isEmpty() && m_stories.storyOfPiece.contains(i))
                    story = m_stories.salvagedNames.value(m_stories.storyOfPiece.value(i));
            }
            for (const ChainRecords::Entry &e : entries) {
                if (story.isEmpty() && e.id != id && m_out.partStories.contains(e.id))
                    story = m_stories.salvagedNames.value(m_out.partStories.value(e.id));
            }
        } else {
            for (const int i : piecesBack)
                back = back || (m_storyPieces.at(i).id == 0 && !m_lists.lists.contains(listOfPiece(i)));
        }
        if (!back)
            name(id, characters, story, true);
    }

    // A text record nothing of which came back: its record, the story its
    // chain went into where one did, and the characters it held where its
    // words or its chain's list tell them and the file has room for them.
    void name(quint32 id, qint64 characters, const QString &story, bool unlistedRecord = false)
    {
        m_out.namedLost.insert(id);
        characters = m_room.believed(characters);
        RepairNote note = RepairNote::lost("story").withRecord(id).withText(
            QStringLiteral("The text of record %1 (%2)%3 could not be read: %4.")
                .arg(QString::number(id),
                     characters >= 0 ? counted(characters, "character", "characters")
                                     : QStringLiteral("how many characters is not known"),
                     story.isEmpty() ? QString() : QStringLiteral(", a part of the story \"%1\",").arg(story),
                     unlistedRecord ? QStringLiteral("the page of the document's block table that says where it lies "
                                                     "is missing or damaged, and raw recovery found nothing of it on "
                                                     "the pages")
                                    : QStringLiteral("it lies on pages of the document that are missing or damaged, "
                                                     "and raw recovery salvaged nothing of it")));
        if (characters > 0)
            note.withAmount(characters);
        m_reader.repairNotes.add(note);
    }

    DocumentReader &m_reader;
    const RawRecoveryBlocks::Pages &m_pages;
    const RawRecoveryBlocks::Tables &m_tables;
    const QVector<RawRecoveryPieces::StoryPiece> &m_storyPieces;
    const QVector<RawRecoveryChains::Piece> &m_chainPieces;
    const QVector<QVector<ChainRecords::Entry>> &m_pageLists;
    const RawRecoveryStories::Stories &m_stories;
    RawRecoveryLists::ChainLists &m_lists;
    RawRecoveryBlocks::LossRoom &m_room;
    Named m_out;
};

} // namespace

Named nameLost(DocumentReader &reader, const RawRecoveryBlocks::Pages &pages, const RawRecoveryBlocks::Tables &tables,
               const RawRecoveryPieces::Pieces &pieces, const RawRecoveryStories::Stories &stories,
               RawRecoveryTableRecords::NotTaken notTaken, const QSet<quint32> &readShortBefore,
               RawRecoveryLists::ChainLists &lists, RawRecoveryBlocks::LossRoom &room)
{
    return LostNaming(reader, pages, tables, pieces, stories, lists, room).run(notTaken, readShortBefore);
}

} // namespace RawRecoveryLostRecords

void DocumentReader::noteRawReadsShort(const QSet<quint32> &before, const QHash<quint32, int> &storyOf,
                                       const QStringList &storyNames, const std::function<bool(quint32)> &current)
{
    QList<quint32> ids;
    for (const quint32 id : qAsConst(recordsReadShort))
        if (!before.contains(id))
            ids << id;
    std::sort(ids.begin(), ids.end());
    QStringList storiesCut;
    QHash<int, QStringList> recordsOf; // a story named: its records read short, each named
    QVector<int> storyOrder;
    int others = 0;
    for (const quint32 id : qAsConst(ids)) {
        WithdrawRecordReadShort(id);
        // A record the current table does not hold is no loss of the
        // document as it was saved last.
        if (!current(id))
            continue;
        if (!storyOf.contains(id)) {
            ++others;
            continue;
        }
        const int story = storyOf.value(id);
        if (!recordsOf.contains(story))
            storyOrder << story;
        recordsOf[story] << QString::number(id);
    }
    // A story once, however many of its records were short, with the records.
    constexpr int kRecordsNamed = 5;
    for (const int story : qAsConst(storyOrder)) {
        QStringList records = recordsOf.value(story).mid(0, kRecordsNamed);
        if (recordsOf.value(story).size() > kRecordsNamed)
            records << QStringLiteral("%1 more").arg(recordsOf.value(story).size() - kRecordsNamed);
        const QString last = records.takeLast();
        storiesCut << QStringLiteral("\"%1\": record%2 %3")
                          .arg(storyNames.value(story), records.isEmpty() ? QString() : QStringLiteral("s"),
                               records.isEmpty() ? last : records.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last);
    }
    constexpr int kNamed = 10;
    if (!storiesCut.isEmpty()) {
        QStringList named = storiesCut.mid(0, kNamed);
        if (storiesCut.size() > kNamed)
            named << QStringLiteral("and %1 more").arg(storiesCut.size() - kNamed);
        repairNotes.add(RepairNote::lost("story").withAmount(storiesCut.size()).withText(
            QStringLiteral("%1 salvaged without part of %2 text: it lies on pages of the document that are "
                           "missing or damaged (%3).")
                .arg(storiesCut.size() == 1 ? QStringLiteral("1 story was") : counted(storiesCut.size(), "story", "stories") + QStringLiteral(" were"),
                     storiesCut.size() == 1 ? QStringLiteral("its") : QStringLiteral("their"),
                     named.join(QStringLiteral("; ")))));
    }
    if (others > 0)
        repairNotes.add(RepairNote::lost("record").withAmount(others).withText(
            QStringLiteral("%1 of the document that raw recovery reads could not be read whole: %2 on pages "
                           "of the document that are missing or damaged, and what is missing of %3 is not salvaged.")
                .arg(counted(others, "record", "records"), others == 1 ? QStringLiteral("it lies in part") : QStringLiteral("they lie in part"),
                     others == 1 ? QStringLiteral("it") : QStringLiteral("them"))));
}
