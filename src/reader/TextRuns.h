#pragma once
// A story's characters as the document stores them: a sequence of text runs,
// each a two-byte header (type and count; in a little-endian document the
// count byte comes first, in a big-endian one the type byte) and its data:
//
//   type 0x40          count bytes, one Latin-1 character each
//   type 0x41..0x7F    (type - 0x40) * 256 + count bytes, Latin-1
//   type 0x80          count UTF-16 units in the document's byte order
//   any other type     nothing: the header alone (or a damaged type byte,
//                      below)
//
// One decoder serves the story reader and raw recovery. It gives one QChar
// per stored character, so that a position or a length counted in the
// story's characters (the text lengths, the formatting runs, the anchors) is
// a position or a length in the decoded text. A stored character that carries
// no text (the rest of an 8-bit run after a zero byte, a unit the caller
// drops) is held as NoText until visible() takes it out.
//
// Everything is read inside the bytes given: a run that claims more than
// what is left of its part, or of the data, is cut there.
#include <QByteArray>
#include <QString>
#include <QVector>
#include <QtGlobal>

namespace TextRuns {

// What a UTF-16 unit becomes besides its own character.
enum class Units {
    // A story's text: the anchor character U+FFFC, which marks the place of
    // an anchored object, is one space, so the text keeps one character at
    // each anchor. The zero-width markers U+FEFF where an XML element of a
    // tagged document begins or ends are stored characters that carry no
    // text (NoText): they count, but they are no part of what the story says.
    Story,
    // Salvaged text: byte-order marks (0xFEFF, and 0xFCFF as a swapped
    // anchor character reads) are dropped, and an 8-bit run's text goes on
    // after 16 zero bytes or more in a row (a piece of the record that could
    // not be read, kept as zeros at its length), which carry no text.
    Salvage,
};

// A stored character that carries no text.
constexpr ushort NoText = 0;

// What a part whose runs do not fill it exactly showed: headers of an unknown
// type read as the one run type that makes the rest of the part fit
// (repaired), and the first unknown header no type could explain
// (unreadable: what follows it may be read wrong or lost).
struct Damage {
    int repairedRuns = 0;
    int unreadableRuns = 0;
};

// What the runs a decode read hold: the characters of the runs whose every
// character is one a story's text is made of (as runHoldsText judges, on what
// the part holds of the run), the letters and digits among those, and the
// characters of the other runs. Characters that carry no text are not counted.
struct Held {
    qint64 textCharacters = 0;
    qint64 letters = 0;
    qint64 otherCharacters = 0;
};

// Decodes the runs of `byteCount` bytes from `pos` of `data` and appends one
// QChar per stored character to `out`. Returns the bytes used (at most
// byteCount, and never past the end of data). When the runs do not fill the
// part, a header of an unknown type is taken for a damaged one where exactly
// one run type makes the rest of the part fit; `damage` counts what was met,
// `held` what the runs hold.
qint64 decode(const QByteArray &data, qint64 pos, quint32 byteCount, bool bigEndian, Units units, QString &out,
              Damage *damage = nullptr, Held *held = nullptr);

// Whether the runs from `pos` fill the bytes up to `end` exactly: every
// header of a known type and no run past `end` (nothing taken for damage).
bool fills(const QByteArray &data, qint64 pos, qint64 end, bool bigEndian);

// The data bytes the run whose header lies at `pos` holds, for a header of a
// known type; -1 for any other header and for a header past the data.
qint64 runBytes(const QByteArray &data, qint64 pos, bool bigEndian);
// Whether that header is a UTF-16 run's.
bool utf16Run(const QByteArray &data, qint64 pos, bool bigEndian);

// Whether a character below U+0020 is one of the control codes InDesign
// keeps in a story's text (end nested style, footnote reference, indent to
// here, right indent tab, tab, forced line break, return, the table
// characters, page number, section marker).
bool textControl(uint c);

// Whether every character of the run whose header is at `pos` (its data
// inside `end`) is one a story's text is made of: none of the control codes
// InDesign keeps nowhere in text, no C1 code, no unit Unicode does not
// assign, no half of a surrogate pair without its other half. Bytes written
// over a run (damage) make such characters; text never does. False for a
// header of an unknown type or a run that reaches past `end`.
bool runHoldsText(const QByteArray &data, qint64 pos, qint64 end, bool bigEndian);

// Whether the runs from `pos` fill the bytes up to `end` exactly and each
// holds text (runHoldsText).
bool fillsWithText(const QByteArray &data, qint64 pos, qint64 end, bool bigEndian);

// Where the runs from `pos` that hold text end, up to `end`: the header of
// the first run that does not (or `end`).
qint64 textRunsEnd(const QByteArray &data, qint64 pos, qint64 end, bool bigEndian);

// The starts within [from, end) from which the runs fill the bytes up to
// `end` exactly, each holding text (fillsWithText), and the characters they
// decode to, found in one pass from the end: the runs from a start go on
// from the start of the run after it, so what holds from there is
// remembered, and every run's text is judged once. For a search that tries
// every start of a damaged part (linear in the part, where trying each start
// on its own walks the rest of the part every time).
class TextTails {
public:
    TextTails(const QByteArray &data, qint64 from, qint64 end, bool bigEndian);
    // Whether the runs from `pos` fill the bytes up to the end with text.
    bool fillsWithText(qint64 pos) const { return characters(pos) >= 0; }
    // The characters they decode to; -1 where they do not fill with text.
    qint64 characters(qint64 pos) const;

private:
    qint64 m_from = 0;
    QVector<qint32> m_characters; // per start from m_from; -1: no
};

// The text of decoded characters: every NoText left out.
QString visible(const QString &decoded);

} // namespace TextRuns
