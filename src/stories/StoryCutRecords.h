#pragma once
// The search for the end of a text record whose chain of split pieces was
// cut: the block that ends it, among the blocks no block-info entry claims,
// found by the words that close it. Internal to stories/.
#include <QByteArray>
#include <QtGlobal>

class DocumentRebuild;

namespace StoryReading {

// The rest of text record `id` whose chain of split pieces was cut (a piece
// on a page that is gone named where the record goes on): the piece that
// ends the record is found among the blocks no block-info entry claims by
// what it ends with, the words that close every text record of a chain (the
// characters the chain's list gives the record, the record before it and
// the one after it). Its content up to the end of those words; empty when
// no block, or more than one, ends so. The blocks are looked through once
// a run, for every record the lists name.
QByteArray restOfCutRecord(DocumentRebuild &r, quint32 id);

// The blocks found, forgotten: part of StoryReading::resetState.
void resetCutRecordEnds();

} // namespace StoryReading
