#pragma once
// The content of one record, whatever shape the document keeps it in: one
// slotted block (joined with its continuation when it is split over two data
// pages), a whole-page block, or several pieces joined in list order. For
// readers of small records that are reached by id from anywhere (a colour, a
// swatch) and read alone.
//
//   RecordContent::read(*this, colorId, [&](qint64 length) {
//       // the device stands at the content's first byte; length bytes follow
//   });
//
// The lookup stores bIdPresent and bSucess as every record lookup does. The
// record is read from the document, whatever the input was when the call
// came (a joined block, or the document elsewhere), and that input is the
// current one again afterwards, at its position. A reader that takes the
// content into memory reads it through RecordBytes (reader/RecordBytes.h).
#include <QtGlobal>
#include <functional>

class DocumentReader;

namespace RecordContent {

// Runs `read` with the record's content as the input and returns true; or
// returns false without calling it when the record cannot be reached: an id
// the index does not hold, a record of image data, a missing data page, a
// slot that holds another record's block, an empty content. Nothing is read
// when a stop is requested.
// With `startLost` given, it is set when the record is stored in several
// pieces and its first piece could not be read (its page gone, its bytes
// zeroed, its slot leading to no block of it): the content then begins with
// zeros where that piece stood.
bool read(DocumentReader &reader, qint32 recordId, const std::function<void(qint64 length)> &read,
          bool *startLost = nullptr);

} // namespace RecordContent
