#pragma once
// A story's stored characters (or a table cell's) as the rebuilt text holds
// them, and where a stored position lands in that text.
//
// InDesign keeps a table in the text that holds it as the table character
// U+0016 followed by one U+0017 for each further body row, so that the
// table can break across frames. The rebuilt text holds one placeholder
// space where the table character was (the table script puts the table in
// its place) and nothing for the continuation characters, which are no
// text; characters that carry no text (TextRuns::NoText: the markers of XML
// elements in a tagged document, the rest of an 8-bit run after a zero byte)
// are left out too: the text as written is the text InDesign holds. A line
// feed (a forced line break) stays, also right after a return: the document
// holds both characters, and the scripts write it on its own where InDesign
// would fold "\r\n" into one return (StoryScripts::contentsLines).
// Stored characters that could not be read (Unread) keep their places too:
// a stretch of them is one space in the text where the characters kept on
// either side of it are no space, so that the two sides never join into a
// word the document did not hold ("eventually d" and "ugh" stay apart), and
// nothing otherwise (the note that names the stretch says what it held).
// Every position read from the document (formatting runs, anchors, text
// hyperlinks) counts the stored characters, so it goes through at().
// A character past U+FFFF is one stored character: the document's text
// lengths, anchor positions and runs count it once, while its text runs
// (and so the decoded text) hold its two UTF-16 units. Whatever applies a
// stored count to decoded text goes through storedCount() and unitsOf().
#include <QMap>
#include <QPair>
#include <QString>
#include <QVector>

namespace StoryText {

// A stored character that could not be read, kept in its place. U+FFFF is
// no character (Unicode never assigns it), so no text holds it.
constexpr ushort Unread = 0xFFFF;

class Written {
public:
    Written() = default;
    // The rebuilt text of `stored` (decoded characters, one per stored
    // character: reader/TextRuns.h, Units::Story).
    // `wide`: stored positions whose character takes two UTF-16 units (past
    // U+FFFF) in the text, one in the stored text; later stored positions
    // move by one in the text for each.
    // `inserted`: texts that are no stored characters, each written before
    // the stored character at its key (at the end for a key past the
    // stored characters): texts read whose place cannot be told, kept in
    // the story. Later stored positions move by their units.
    explicit Written(const QString &stored, const QMap<qint64, uint> &wide = {},
                     const QMap<qint64, QString> &inserted = {});

    const QString &text() const { return m_text; }
    // The stored characters this text was made of.
    qint64 storedLength() const { return m_storedLength; }
    // Where stored position `stored` is in the text: the characters kept
    // before it. A position past the stored characters moves with the end.
    qint64 at(qint64 stored) const;
    // Where the texts inserted before stored position `stored` begin in the
    // text: at(stored) less their units.
    qint64 insertedAt(qint64 stored) const;
    // Puts `text` into the text at unit `unit`, among the texts inserted
    // before stored position `stored` (at(stored) or before it, not before
    // insertedAt(stored)): a text kept in the story once it was written.
    // Stored positions from `stored` on move by its units.
    void insert(qint64 stored, qint64 unit, const QString &text);
    // Whether the stored character at `stored` could not be read.
    bool unread(qint64 stored) const;
    // The stored position of the table character whose table the stored
    // character at `stored` is: that position for a table character, the
    // table character before it for one of the continuation characters that
    // follow it; -1 for any other character.
    qint64 tableOf(qint64 stored) const;

    // The frame the text was written into, as the writer names it (empty
    // while it is written into none): what is made on the text goes to that
    // frame's story, and only there.
    const QString &frame() const { return m_frame; }
    void setFrame(const QString &frame) { m_frame = frame; }

private:
    QString m_text;
    QString m_frame;
    // Stretches of stored positions left out, ascending: [from, to), and
    // the positions left out before the stretch.
    struct Dropped {
        qint64 from;
        qint64 to;
        qint64 before;
    };
    QVector<Dropped> m_dropped;
    QVector<qint64> m_doubled; // stored positions written as two units, ascending
    // The texts inserted, ascending: the stored position each goes before,
    // and the units inserted up to and with it.
    QVector<QPair<qint64, qint64>> m_inserted;
    // Stretches of stored characters that could not be read, ascending: [from, to).
    QVector<QPair<qint64, qint64>> m_unread;
    // Each table character and its continuation characters, ascending:
    // [table character, one past its last continuation).
    QVector<QPair<qint64, qint64>> m_tables;
    qint64 m_storedLength = 0;
};

// The stored characters the units [from, to) of `decoded` hold (to -1: its
// end): the units less the second unit of each surrogate pair.
qint64 storedCount(const QString &decoded, int from = 0, int to = -1);
// The UTF-16 units of the first `stored` stored characters of `decoded`
// from unit `from` on (all of them when it holds fewer).
int unitsOf(const QString &decoded, qint64 stored, int from = 0);

// A table cell of the story written last, and the stored characters of its
// text: a stored position that falls in them (a text hyperlink in a cell)
// is a position in that cell.
struct WrittenCell {
    qint64 start = 0;  // the cell text's first stored character in the story
    qint64 length = 0; // its stored characters
    QString address;   // the script expression of the cell
    QString stored;    // its stored text (for the positions inside it)
};

// The text of a table cell as its script writes it: the rebuilt text without
// the paragraph end that closes every stored cell text.
QString cellText(const QString &stored);

} // namespace StoryText
