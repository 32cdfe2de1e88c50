// The lists of the long stories' chains, read for raw recovery (RawRecoveryLists.h).
#include "reader/RawRecoveryLists.h"

#include "reader/ByteReader.h"
#include "reader/DocumentReader.h"
#include "records/RecordTags.h"

#include <algorithm>

using namespace RecordTags;

namespace RawRecoveryLists {

ChainLists readChainLists(DocumentReader &reader, const RawRecoveryBlocks::Pages &pages,
                          RawRecoveryPieces::Pieces &pieces)
{
    ChainLists out;
    QHash<quint32, QVector<ChainRecords::Entry>> &chainLists = out.lists;
    QVector<quint32> readOrder; // the lists in the order the pieces name them
    // The lists of the chains the pieces name, where a table leads to them.
    for (const RawRecoveryChains::Piece &piece : qAsConst(pieces.chainPieces)) {
        if (bProsStop)
            break;
        const quint32 list = piece.chained ? piece.words.list : piece.listOfCut;
        if (list == 0 || chainLists.contains(list))
            continue;
        chainLists.insert(list, {});
        readOrder << list;
        reader.TakeRecordPiecesOnce(list);
        if (!RawRecoveryBlocks::allPlaced(reader.recordPieces, reader.dataPages, pages.pagesInFile)) {
            reader.recordPieces.clear();
            continue;
        }
        bool isList = false;
        const QVector<ChainRecords::Entry> entries =
            ChainRecords::listEntries(ByteReader(reader.JoinedRecordBytes()), &isList);
        if (isList)
            chainLists.insert(list, entries);
    }
    for (auto it = chainLists.begin(); it != chainLists.end();) {
        if (it->isEmpty())
            it = chainLists.erase(it);
        else
            ++it;
    }
    // A record whose first piece is lost says nothing of its chain, which
    // its first piece named: the list of a chain, where another record of it
    // led to the list, names the record's place in it. A record two lists
    // name takes its place in the first read, in the order the pieces name
    // them (not the hash's, which changes from run to run).
    for (const quint32 list : qAsConst(readOrder)) {
        const QVector<ChainRecords::Entry> entries = chainLists.value(list);
        for (int k = 0; k < entries.size(); ++k) {
            if (!out.placeInAList.contains(entries.at(k).id))
                out.placeInAList.insert(entries.at(k).id, {list, k});
        }
    }
    for (int i = 0; i < pieces.chainPieces.size(); ++i) {
        RawRecoveryChains::Piece &piece = pieces.chainPieces[i];
        if (piece.chained || piece.id == 0 || !pieces.storyPieces.at(i).headless
            || !out.placeInAList.contains(piece.id))
            continue;
        const QPair<quint32, int> place = out.placeInAList.value(piece.id);
        const QVector<ChainRecords::Entry> &entries = chainLists.value(place.first);
        piece.chained = true;
        piece.words.list = place.first;
        piece.words.characters = entries.at(place.second).characters;
        piece.words.previous = place.second > 0 ? entries.at(place.second - 1).id : 0;
        piece.words.next = place.second + 1 < entries.size() ? entries.at(place.second + 1).id : 0;
    }
    return out;
}

QSet<quint32> placeLost(DocumentReader &reader, const RawRecoveryBlocks::Pages &pages,
                        const QHash<quint32, quint32> &currentClass, QSet<quint32> &unplaced, ChainLists &lists)
{
    QSet<quint32> listsReadShort; // the lists' own short reads are no loss of a story
    // The lists in the order of their record ids: a record two of them name
    // is placed by the same one on every run.
    QVector<quint32> textLists;
    for (auto it = currentClass.cbegin(); it != currentClass.cend(); ++it)
        if (it.value() == ClassTextList && !lists.lists.contains(it.key()))
            textLists << it.key();
    std::sort(textLists.begin(), textLists.end());
    for (const quint32 list : qAsConst(textLists)) {
        if (unplaced.isEmpty() || bProsStop)
            break;
        reader.TakeRecordPiecesOnce(list);
        if (!RawRecoveryBlocks::allPlaced(reader.recordPieces, reader.dataPages, pages.pagesInFile)) {
            reader.recordPieces.clear();
            continue;
        }
        const bool shortBefore = reader.recordsReadShort.contains(list);
        bool isList = false;
        const QVector<ChainRecords::Entry> entries =
            ChainRecords::listEntries(ByteReader(reader.JoinedRecordBytes()), &isList);
        if (!shortBefore && reader.recordsReadShort.contains(list))
            listsReadShort.insert(list);
        if (!isList)
            continue;
        for (int k = 0; k < entries.size(); ++k) {
            if (unplaced.remove(entries.at(k).id))
                lists.placeInAList.insert(entries.at(k).id, {list, k});
        }
        lists.lists.insert(list, entries);
    }
    return listsReadShort;
}

} // namespace RawRecoveryLists
