#pragma once
// The attribute list of a style or a formatting run
// (ReadRecords::ReadFormatingBlock, AttributeLists.cpp): which attribute ids
// it decodes into the formatting record. Every other id is passed over by
// its stored length.
#include <QtGlobal>

namespace AttributeLists {

// Ids with a row: the character, paragraph, rule, underline, strike-through,
// bullet and numbering attributes.
int decodedIdCount();
bool isDecoded(quint32 id);

} // namespace AttributeLists
