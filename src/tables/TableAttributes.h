#pragma once
// The table-level attribute record of a table object and the cell-formatting
// record of its cell-formatting object, decoded through tables of rows
// (reader/AttributeDecoder.h) into ready script texts and colour entries.
#include "records/TableRecord.h"
#include "reader/ByteReader.h"

class DocumentRebuild;

namespace TableAttributes {

// The attribute record's payload (entry count, then the entries) into the
// table's texts and colour entries.
void decodeTable(DocumentRebuild &reader, ByteReader &record, tableRowColumn &table);

// One cell-formatting record (tag 46608) from its payload's start (4 unused
// bytes, the cell count, the cell entries): entry n into table.cellFormats[n]
// (at most `maxCells` entries), then what every entry shares moved into the
// table's own cell texts and colours.
void decodeCells(DocumentRebuild &reader, ByteReader &record, tableRowColumn &table, int maxCells);

// The colour of record `colorId` as a table colour entry (no use flag set);
// false when the colour reader finds none.
bool colourOf(DocumentRebuild &reader, quint32 colorId, tableRowColumn::color &out);

} // namespace TableAttributes
