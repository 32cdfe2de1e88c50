#pragma once
// The content of one record reached by id, whatever shape the document keeps
// it in: one slotted block (joined in memory with its continuation when it
// is split over data pages), a whole-page block, or several pieces joined in
// list order. The style reader and the run readers read style records and
// run-list continuations through it; ReadRecords::ReadRecordContent gives
// a record's content as bytes through it.
//
//   readRecordContent(reader, recordId, [&](qint64 length) {
//       // the device stands at the content's first byte; length bytes follow
//   });
//
// The record is read from the document whatever the input was when the call
// came (a joined block, or the document elsewhere); that input is the
// current one again afterwards, at its position. bIdPresent and bSucess are
// stored as every record lookup stores them.
#include <QtGlobal>
#include <functional>

class ReadRecords;

namespace RecordContent {

// Runs `read` with the record's content as the input and returns true, or
// returns false without calling it when the record cannot be reached: an
// id the index does not hold, image data, a missing data page, a slot that
// holds another record's block, an empty content, a stop request.
bool readRecordContent(ReadRecords &reader, qint32 recordId, const std::function<void(qint64 length)> &read);

} // namespace RecordContent
