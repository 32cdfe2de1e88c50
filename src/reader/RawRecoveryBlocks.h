#pragma once
// Raw recovery's first stages: what the file's pages are (their trailers
// read one by one, with the pages the last save's index lists), what the
// tables of the last save and the older copies of them say of each record,
// which records no table names, and how many characters the file still has
// room for, against which every count of characters lost is believed.
// Where a block-info entry's block lies (placeOf) is asked by the later
// stages too.
#include "records/IndexRecords.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QVector>

class DocumentReader;

namespace RawRecoveryBlocks {

// What the file's pages are.
struct Pages {
    qint64 fileSize = 0;
    qint64 pagesInFile = 0; // a page cut short counts
    // Pages to scan: the header's count, but never beyond the end of the file.
    quint64 pages = 0;
    // A file shorter than the header says has lost its end: what its tables
    // listed there, and what tables stood there, are gone. So has one that
    // ends inside a page: every page is whole.
    bool cutShort = false;
    // The pages the last save's index lists (empty where none can be read).
    QSet<qint32> livePages;
    // Whether livePages are the last save's whole index: its own pages, none
    // of which (nor any page they list) lies past the end of the file.
    bool lastSaveIndexWhole = false;
    // A page the index lists that is no page of the index or of records any
    // more: what it held is gone.
    bool indexedPageLost = false;
    // The pages that are one block each (a data page without a key), in file
    // order: the pieces of large records, images above all.
    QVector<qint64> wholePages;
    QSet<qint64> dataKindPages; // every page whose trailer says it is a data page
};

// Reads every page's trailer from page 10 on. Fills the reader's tablePages
// and dataPages: of several data pages with one key (an earlier save's
// stale copy beside the live page), the one the last save's index lists is
// kept, else the first.
Pages countPages(DocumentReader &reader);

// What the tables say beyond what the reader's lists hold.
struct Tables {
    // What the record-id table of the last save says of each record (empty
    // where its pages cannot be told from older copies').
    QHash<quint32, quint32> currentClass;
    // Whether currentClass is the last save's whole record table: only then
    // is a record it does not name one the document no longer holds. Where
    // the table is cut off or a page of it lost, nothing can be said to be
    // gone from it.
    bool currentWhole = false;
    // Records whose pieces only an older copy of the block-info table lists:
    // what they held then, at places that may hold something else now.
    QSet<quint32> olderOnly;

    // What the older copies of the block table say of the blocks they lead
    // to, every entry of theirs (of records the last save's table lists
    // too), by the page key and slot they name (olderPlace): where a block a
    // later save no longer leads to came from.
    struct OlderEntry {
        quint32 recordId = 0;
        quint16 length = 0;
    };
    QHash<quint64, QVector<OlderEntry>> olderEntries;
    // The records some copy of the record table names (the last save's or
    // an older one), and those some copy names a story.
    QSet<quint32> namedByACopy;
    QSet<quint32> storyByACopy;

    // Whether a record is one of the document as last saved: no older copy
    // of a table alone leads to it.
    bool current(quint32 id) const
    {
        return !olderOnly.contains(id) && (!currentWhole || currentClass.value(id) != 0);
    }

    // Whether the last save's record table is known to hold record `id`
    // under another class than `classId`, or not at all: what an older copy
    // of the table alone names so is no longer in the document.
    bool olderThan(quint32 id, quint32 classId) const
    {
        return currentWhole && !currentClass.isEmpty() && currentClass.value(id) != classId;
    }

    // The record an older copy of the block table places at the block in
    // `slot` of the data page keyed `key` (for a whole-page block: `key` the
    // page, `slot` RawPageScan::kWholePage) that the document as last saved
    // holds as no story: one the last save's record table names as of
    // another class (0 for a record deleted), or, where that table is
    // whole, one it does not name (gone from the document) that a copy of
    // the table names and none as a story. Its text is what the document
    // deleted, which raw recovery leaves out where the tables are whole.
    // The block must be as long as the entry says (`contentLength`: its
    // content, or its first part where `split`), so that a slot a later
    // record took is not taken for the entry's. 0 where no such record is
    // known.
    quint32 noStoryAt(quint32 key, quint16 slot, qint64 contentLength, bool split) const;
};

// The key by which Tables::olderEntries knows an entry's place.
quint64 olderPlace(quint32 key, quint16 slot);

// Reads the tables, as far as they are there, into the reader's
// recordIdTable (every copy's entries) and blockInfoTable (the entries of
// the pages the last save's index lists first; of the older copies only the
// records those do not list).
Tables siftTables(DocumentReader &reader, const Pages &pages);

// The records the tables leave raw recovery to judge for itself.
struct Records {
    // Records the block-info table lists that no record-id table names (a
    // page of the record table is gone): what they hold tells what they are.
    QList<quint32> unnamed;
    // Records only an older copy of the block table lists that no record
    // table names, where the last save's record table is whole and the file
    // is not cut short: records the document has deleted since, salvaged as
    // older copies after what the document holds.
    QList<quint32> deleted;
    // Every block a table leads to: the look at the pages passes them over.
    QSet<quint64> listed;
    // The pages are looked at themselves when the tables cannot be whole.
    bool lookAtPages = false;
};

Records sortRecords(const DocumentReader &reader, const Pages &pages, const Tables &tables);

// The characters the file still has room for: the characters the lists say
// records that could not be read held lay in the rest of it, one character a
// byte at the least, so together they claim no more.
class LossRoom
{
public:
    explicit LossRoom(qint64 room) : m_left(room) {}
    // A count of characters lost the file still has room for, taken from
    // that room; -1 for one it has no room for, which cannot be believed.
    qint64 believed(qint64 characters);

private:
    qint64 m_left;
};

// The room the file leaves beside the records the current tables lead to
// that are there (a whole page that is no data page any more, zeroed or
// overwritten, holds none of its record's bytes).
LossRoom roomForLosses(const DocumentReader &reader, const Pages &pages, const Tables &tables);

// Where the key of a slotted block-info entry leads, against the last save's
// index (known only where that index is whole): to a page it lists (or
// nowhere) — `None`; or only to an older copy of the page, the page it lists
// being lost, whose block in the entry's slot is as long as the entry says
// (`Fits`: most likely the same block, but it may be what an earlier save
// wrote), is longer (`Longer`: an earlier version of the block, of which
// the entry's length is read), is shorter (`Shorter`: an earlier version of
// the block, read at its own length, never on into the blocks after it) or
// is no block of the record's (`DoesNotFit`: a split block whose first part
// is longer than the entry's content, or a slot that no longer leads to a
// block of its own).
enum class OlderCopy { None, Fits, Longer, Shorter, DoesNotFit };
OlderCopy olderCopyOf(const DocumentReader &reader, const Pages &pages, const BlockInfo &info);

// The place of a block-info entry's block in the document
// (RawPageScan::place), or 0 when the entry leads to no page.
quint64 placeOf(const BlockInfo &info, const QList<PageTypeInfo> &dataPages, qint64 pagesInFile);
// Whether a record has pieces and every one of them leads to a page.
bool allPlaced(const QVector<BlockInfo> &pieces, const QList<PageTypeInfo> &dataPages, qint64 pagesInFile);

} // namespace RawRecoveryBlocks
