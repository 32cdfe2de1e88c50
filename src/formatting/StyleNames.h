#pragma once
// The characters of a style name as a style record stores them, decoded one
// way for every reader that names a style (the style reader, the table of
// contents, the footnote options), so the same style is named the same
// everywhere.
//
// A name is `count` characters in text runs. A text run is a 2-byte header
// (count then type in little-endian documents, type then count in
// big-endian ones) and its characters: type 0x40 count 8-bit characters,
// 0x41..0x7F (type - 0x40) * 256 + count of them (each run up to its first
// zero byte), 0x80 count UTF-16 units in the document's byte order (U+FFFC,
// the object marker, is dropped); any other type has no characters.
#include <QString>
#include <QtGlobal>

class QIODevice;

namespace StyleNames {

// Reads the runs of a `count`-character name from the device position, never
// at or past `end` (the end of the record that holds the name): a name
// longer than its record is cut there.
QString readName(QIODevice *d, qint64 count, qint64 end);

} // namespace StyleNames
