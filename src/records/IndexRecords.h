#pragma once
// The page index of a document: typed pages, record-id table entries and
// block-info entries. Plain values, copied whole into the reader's lists.
#include <QVector>
#include <QtGlobal>

// One typed database page (page number and the key of its page trailer).
struct PageTypeInfo {
    qint32 pageNumber = 0; // number of the database page (first byte at pageNumber * 4096)
    quint32 key = 0;       // key word of the page trailer; block infos refer to data pages by it
};

// The record classes of a story and of a table.
constexpr quint32 StoryRecordClass = 0xCA18;
constexpr quint32 TableRecordClass = 0xB651;

// One entry of a record-id table page.
struct RecordIdInfo {
    quint32 recordId = 0; // record id
    quint32 classId = 0;  // the record's class (image 0x129, story 0xCA18, master spread 0x1401, ...)
};

// Where one block (or one piece of a record stored in several blocks) lies.
struct BlockInfo {
    quint32 ordinal = 0;  // the piece's place in its record, 1 for the first (tables may list them out of order)
    quint32 recordId = 0; // record id the block belongs to
    quint16 length = 0;   // block length including its 4-byte header; 1..2500 slotted, 2501..3952 whole page
    quint16 slot = 0;     // slot number in the data page's slot table
    quint32 pageKey = 0;  // trailer key of the data page; for a whole-page block the page number itself
};
// Kept in vectors: a list would allocate every entry on its own, and a
// damaged index may list tens of thousands.
Q_DECLARE_TYPEINFO(BlockInfo, Q_PRIMITIVE_TYPE);
