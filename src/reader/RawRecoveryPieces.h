#pragma once
// The text records raw recovery takes for salvage, as its stages hand them
// on: each piece's text and where it was found, what its content says of the
// chain it belongs to, in the order the pieces were taken; the records taken
// once each, however many copies of the tables list them; and the text
// records left out for holding no text. The stages that take pieces
// (RawRecoveryTableRecords, RawRecoveryPageLook) add to them; the stages that
// join, salvage and name them (RawRecoveryLists, RawRecoveryStories,
// RawRecoveryLostRecords) read them.
#include "reader/ChainRecords.h"
#include "reader/RawRecoveryChains.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QVector>

class DocumentReader;

namespace RawRecoveryPieces {

// How a text record taken for salvage was found.
enum class Origin {
    Named,            // a table of the last save names it
    NamedOlderTable,  // only an older copy of the record table names it a story
    NamedOlderBlocks, // only an older copy of the block table leads to it
    Unnamed,          // the block table leads to it, no record table names it
    OlderUnnamed,     // only an older copy of the block table leads to it, and no record table names
                      // it: a record the document as last saved no longer holds
    Page,             // found by what the pages hold
};

bool namedByATable(Origin o);

// One text record taken for salvage: its text and how it was found.
struct StoryPiece {
    QString text;
    Origin origin = Origin::Named;
    quint32 id = 0;
    bool current = true; // not on a page only older copies lie on
    bool cut = false;    // its record is cut short
    bool atFileEnd = false; // cut short by the end of the file
    bool headless = false;  // the later pieces of a record whose first is lost: its text lacks its start
    bool opensStory = false; // a record the block table locates that opens as a story's text record
};

// The text records taken for salvage, in the order they were found; they are
// joined into stories, a long story's chain in its order, once all are found.
struct Pieces {
    QVector<StoryPiece> storyPieces;
    // What each piece's content says of its chain, at the same index.
    QVector<RawRecoveryChains::Piece> chainPieces;
    // The pieces that are the later part of a record whose start was not
    // found: for the note.
    QSet<int> headlessStories;
    // The lists of chains found on pages, whose record ids are not known.
    QVector<QVector<ChainRecords::Entry>> pageLists;

    // Takes one piece: its text, and what its content says of its chain.
    void take(const QByteArray &content, const QString &text, Origin origin, quint32 id, bool current, bool cut);
};

// Stale table copies list record ids again too: each record is taken once.
class RecordsTaken
{
public:
    // Takes record `id`'s pieces into the reader's recordPieces (and names
    // it in recId); false when the record was taken already or has no piece.
    bool take(DocumentReader &reader, int id);
    bool contains(int id) const { return m_done.contains(id); }
    // Lets record `id` be taken again (by the image salvage).
    void giveBack(int id) { m_done.remove(id); }

private:
    QSet<int> m_done;
};

// Text records whose runs hold no text, left out of the stories: each once,
// however many blocks (a table's, the pages', an older copy's) show it, and
// the bytes they span.
class NoTextRecords
{
public:
    // The text of a story record's content; its text records that hold no
    // text are counted here.
    QString textOf(const QByteArray &content);
    // A record's text. One whose first piece is lost begins with no story
    // record; what its later pieces hold is text all the same.
    QString storyOrContinuedText(const QByteArray &content);

    int records() const { return m_records.size(); }
    qint64 bytes() const { return m_bytes; }
    // The text records written over from a point on, each once, and the
    // bytes from there to their story record's end.
    int writtenRecords() const { return m_written.size(); }
    qint64 writtenBytes() const { return m_writtenBytes; }

private:
    QSet<QByteArray> m_records; // digests of their bytes
    qint64 m_bytes = 0;
    QSet<QByteArray> m_written; // digests of the bytes written over
    qint64 m_writtenBytes = 0;
};

// The digest by which raw recovery knows bytes again.
QByteArray digest(const QByteArray &bytes);

// Words of any script: a letter or digit of any alphabet is part of a word.
QHash<QString, int> wordsOf(const QString &text);

// A few words at least, in text that begins no record and that no table
// names a story's: the names of styles and of other objects are stored as
// runs too, a word or two each.
bool enoughWords(const QString &text);

} // namespace RawRecoveryPieces
