#pragma once
// A counted text as records store a name, a destination's name or a format's
// name: a u16 count of characters, then those characters in text runs, each
// behind a two-byte header read as a u16 in the document's byte order (type
// in its high byte, count in its low byte):
//
//   type 0x40..0x7F   (type - 0x40) * 256 + count 8-bit characters
//   type 0x80         count UTF-16 units in the document's byte order
//
// A name holding a character past 8 bits is stored as several runs
// ("…URT" 8-bit, "’" one UTF-16 unit, "s Marine Space" 8-bit), so the
// count is of characters, never of bytes, and what follows the name starts
// where its last run ends.
//
// Everything is read inside the bytes given and before `end`: a run that
// claims more than the name's count or than what is left is cut there. A
// first header of no known type (an older or a damaged record) is taken for
// the single header of an 8-bit name, as such names were always read.
#include "reader/ByteReader.h"

#include <QString>

namespace CountedText {

enum class Zero {
    Ends,  // a zero byte ends an 8-bit run's text (its other bytes are stepped over)
    Kept,  // every character is kept, a zero too (a name's rule cleans it later)
};

struct Text {
    QString text;
    qint64 end = 0; // where the runs read end: what follows the text starts here
};

// The `count` characters whose first run header lies at `at`.
Text runs(const ByteReader &b, qint64 at, qint64 count, qint64 end, Zero zero);

// A u16 count at `at`, then its runs right after it.
Text counted(const ByteReader &b, qint64 at, qint64 end, Zero zero);

} // namespace CountedText
