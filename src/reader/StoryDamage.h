#pragma once
// Where a story-text record's text was written over, judged on its bytes
// alone: a part whose length reaches past its record, and a text record's
// content from where it no longer reads as text. The story reader and the
// preview's notes judge so, and raw recovery judges the text it salvages
// the same way.
#include <QByteArray>
#include <QtGlobal>

namespace StoryDamage {

// What the bytes of a part whose length reaches past what its record holds
// give: the runs from its start that hold text (TextRuns::textRunsEnd) are
// its text; the rest of the record's bytes were written over. `characters`
// is what the part says it holds; it is believed only where the characters
// it leaves for the bytes written over fit in them (a character takes at
// least one byte).
struct PastEnd {
    qint64 textEnd = 0;     // where the runs that hold text end
    qint64 damagedBytes = 0; // the bytes from there to the end of what the record holds
};
PastEnd partPastEnd(const QByteArray &bytes, qint64 runsAt, qint64 runsEnd, bool bigEndian);
// The characters lost in those bytes, given what the part says it holds and
// the characters read before them; -1 where the count cannot be believed.
qint64 lostPastEnd(qint64 characters, qint64 kept, qint64 damagedBytes);

// Whether a part's own count of characters agrees with its runs from
// `runsAt` up to `keptEnd` that read as text, where the bytes from there up
// to `runsEnd` were written over: the count is at least the characters
// read, and what it leaves fits in those bytes (a character takes at least
// one byte). Text after a length written over is proven by that alone: the
// bytes that wrote over the length may go on over the runs, and printable
// ones read as text as well as the runs did.
bool countHolds(const QByteArray &bytes, qint64 runsAt, qint64 keptEnd, qint64 runsEnd, bool bigEndian, qint64 characters);

// Where the text of a story record stops reading as one, judged on the
// record's content as its block holds it (the record's tag and size, then
// its text: the list it belongs to, a count of parts, the parts, the words
// after them): the first byte of the content that the count and the parts'
// lengths do not place inside the record, or from which a part's runs do not
// read as text. -1 where it reads whole, or where no text stands at its
// place (nothing to judge).
qint64 textWrittenFrom(const QByteArray &content, bool bigEndian);

} // namespace StoryDamage
