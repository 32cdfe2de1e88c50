#pragma once
// The text a story-text record still shows after a stretch of it that could
// not be read (a page of the record that is gone). The parts' own lengths
// place every part after them, so once one of them is lost nothing after it
// can be placed by counting: the parts are found again by what they hold. A
// part is believed where its length fits the record and its runs decode to
// exactly the characters it says it holds, with no run damaged; the parts
// that follow it must be whole too, up to the words after the last one. The
// runs between the end of the lost stretch and that part (the end of a part
// whose length was lost) are kept where they can be told apart: 8-bit text
// whose run header was lost, then whole runs up to the part.
//
// Where a record's text was written over is judged on the bytes alone, on the
// reader's floor, where raw recovery judges it too (reader/StoryDamage.h).
#include "reader/StoryDamage.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace StoryResync {

struct Found {
    bool found = false;
    QString text;          // the characters found, one QChar per stored character (TextRuns)
    qint64 wordsAt = -1;   // where the words after the last part begin
    int parts = 0;         // the whole parts found
    qint64 tailCharacters = 0; // of the text, those of the end of the part before them
    qint64 keptFrom = -1;      // the first byte of what the text was read from
    qint64 partsAt = -1;       // the first byte of the whole parts found (or of the words)
};

// Whether the bytes at `pos` (before `end`) hold one whole text part: its
// length within the bytes, a character count above 0, and runs that decode
// to exactly that many characters with no damage.
bool wholePartAt(const QByteArray &bytes, qint64 pos, qint64 end, bool bigEndian);

// The characters of the runs from `pos` up to `end`, where the bytes that
// could be read stop: every run before it, and of a run that reaches past it
// the characters before it.
QString runsBefore(const QByteArray &bytes, qint64 pos, qint64 end, bool bigEndian);

// The end of a part whose start could not be read, from `from` (the first
// byte after what could not be read) up to `end`, where the part ends: 8-bit
// text whose run header was lost, then whole runs up to `end`; the shortest
// such stretch that the runs after it fill exactly. Where the first byte
// is what is left of that text's run header (the stretch that could not be
// read ended inside it: the length of the text that follows it agrees with
// it), it is no character. False, with nothing
// added, where no stretch fits (what follows may be the middle of a UTF-16
// run, or damage): nothing is taken for text then.
bool partEnd(const QByteArray &bytes, qint64 from, qint64 end, bool bigEndian, QString &out);

// A part whose runs do not all hold text (bytes written over some of them,
// a run header that does not parse, a run that reaches past its part): the
// runs from its start that hold text up to where the bytes written over
// begin (keptBefore; of the run they begin in, its text before them), then, from the first header after
// the damage from which runs that hold text fill the rest of the part, those
// runs. What lies between is damage: it is named, never read as text.
// `characters` (the part's own count, -1 when it is not known) bounds what
// the two may hold together.
struct DamagedRuns {
    QString before;         // the characters before the damage
    QString after;          // and after it
    qint64 damagedFrom = 0; // the first byte of the damage
    qint64 damagedTo = 0;   // the first byte of the runs after it (the part's end when none)
    qint64 writtenFrom = 0; // the first byte not kept as text: where the bytes written over begin (keptBefore)
};
// Of the runs from `runsAt` that read as text up to `damageAt` (the first
// byte that does not: a byte no text holds inside an 8-bit run whose header
// reads, a header that does not read, or the end of a part whose next one
// was written over), the first byte not kept as text. Bytes written over
// read as text often enough (four in five random bytes are characters an
// 8-bit run may hold), so where they begin is not where the damage is
// seen: it is found going back from there through the 8-bit text while it
// still shows what text seldom holds (a control code, a C1 code, a sign of
// the upper half, two letters of the upper half side by side, a rare
// sign) no more than a few characters apart. What is kept ends with the
// last space or line before that, as what is left of a word cut there is
// no word. Where the damage is zeros from a run's header on (a stretch that
// was cleared, not written over) and nothing before it shows bytes written
// over, all that reads up to it is kept.
// `damageSeen` false: nothing at `damageAt` itself says bytes were written
// over there (the runs end there whole); only what the text before it shows
// is taken for them.
qint64 keptBefore(const QByteArray &bytes, qint64 runsAt, qint64 damageAt, bool bigEndian, bool damageSeen = true);

// The first byte of the damage that begins with the run at `runAt` (up to
// `end`) that does not read as text: in an 8-bit run whose header reads, the
// first of its bytes that is no text (what the run held before the bytes
// written over still reads, though it is not taken for text: where they
// begin is not known for sure); the header itself otherwise.
qint64 bytesWrittenFrom(const QByteArray &bytes, qint64 runAt, qint64 end, bool bigEndian);
DamagedRuns damagedRuns(const QByteArray &bytes, qint64 pos, qint64 end, bool bigEndian, qint64 characters);

// The text that ends a stretch written over, from `from` (the first byte
// that does not read as text) up to `end` (where a whole part begins): the
// runs that hold text from a header on up to `end`, and before them the
// 8-bit text of a run whose header was written over, as far back as its
// bytes read as text (where the bytes written over end is not known
// otherwise), taken from its first space or line break on: the last bytes
// written over may read as text, and what is left of a word cut there is
// no word. Appends its characters to `out` and returns where what reads as
// text begins (`end` when nothing does).
qint64 textAfterWritten(const QByteArray &bytes, qint64 from, qint64 end, bool bigEndian, QString &out);

// Searches `bytes` from `from` (the first byte after what could not be read)
// up to `end` for the parts of a story-text record, at most `maxParts` of
// them; the words after them must lie before `end`. Bounded: the first part
// is looked for within a window after `from`, and every part is read once.
// `written`: the stretch before the parts was written over, not lost: what
// lies before them is kept as textAfterWritten finds it.
Found textAfter(const QByteArray &bytes, qint64 from, qint64 end, bool bigEndian, int maxParts, bool written = false);

} // namespace StoryResync
