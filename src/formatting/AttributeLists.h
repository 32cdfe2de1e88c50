#pragma once
// The attribute list of a style or a formatting run
// (DocumentRebuild::ReadFormatingBlock, AttributeLists.cpp): which attribute ids
// it decodes into the formatting record. Every other id is passed over by
// its stored length.
#include <QtGlobal>

namespace AttributeLists {

// Ids with a row: the character, paragraph, rule, underline, strike-through,
// bullet and numbering attributes.
int decodedIdCount();
bool isDecoded(quint32 id);

// The entries of a list whose stored count is `count` that fit in `room`
// bytes (an entry is at least 14): a damaged count that claims more would
// have the decoder read whatever follows the list as entries. A count of
// 0x8000 and above stays negative, as the decoder takes it.
qint16 entriesWithin(quint16 count, qint64 room);

} // namespace AttributeLists
