#pragma once
// The payload scan of a story record: its payload taken apart into the
// story's main text, its text lengths, its formatting runs, its anchored
// objects and the records it continues in. Internal to stories/: the story
// reader's entry points scan a story's first record with it, its
// continuations every record after that.
//
// The payload is read into memory once and every sub-record is parsed inside
// it: an offset, a length or a count that points past the payload reads as
// zero. The readers it hands on to (formatting runs, tables, bookmarks,
// anchored frames, continuation records) read from the device; each is
// called with the device where it expects it and the input comes back to the
// payload afterwards (InputGuard).
//
// StoryScan.cpp holds the scan's walk over the sub-records, the words that
// close a chain's entries, the formatting runs and the frame references;
// StoryScanText.cpp the text parts, damaged or not; StoryScanObjects.cpp the
// anchored objects and the lengths of their texts.
#include "reader/ByteReader.h"
#include "reader/TextRuns.h"
#include "records/Records.h"
#include "stories/StoryChains.h"
#include "stories/StoryResync.h"

#include <QList>
#include <QPair>
#include <QtGlobal>

class DocumentRebuild;

namespace StoryReading {

using StoryChains::Kind;

using Holes = QList<QPair<qint64, qint64>>; // spans of a payload that hold none of its bytes (-1: to the end)

// One payload in memory, numbers in the document's byte order.
struct Payload : ByteReader {
    quint32 length = 0; // the payload length the record states
    qint64 start = 0;   // device position of its first byte
    Holes holes;        // what of it could not be read

    // Whether the bytes from `from` up to `to` were read.
    bool readable(qint64 from, qint64 to) const
    {
        return from >= 0 && to <= bytes().size() && to >= from && !inHole(from, to);
    }
    // Whether some of them lie where the record could not be read.
    bool inHole(qint64 from, qint64 to) const
    {
        for (const auto &hole : holes) {
            if (to > hole.first && (hole.second < 0 || from < hole.first + hole.second))
                return true;
        }
        return false;
    }
    // The first byte from `from` up to `to` that could not be read (`to`
    // when all of them were).
    qint64 firstUnread(qint64 from, qint64 to) const
    {
        qint64 first = to;
        for (const auto &hole : holes) {
            if (to > hole.first && (hole.second < 0 || from < hole.first + hole.second))
                first = qMin(first, qMax(from, hole.first));
        }
        return first;
    }
};

// What one record of a chain gave when it was scanned.
struct Link {
    bool read = false;      // the record could be read: its content began with a story record
    // Its payload held the entries of a chain (text parts, anchored objects
    // or text lengths): a story record that holds none of them (written over
    // after its header) gave its chain nothing, and is a record lost.
    bool entries = false;
    Kind kind = Kind::Text; // the chain it goes on: the text, the anchored objects or the lengths
    bool words = false;     // the words after the chain's entries could be read
    quint32 characters = 0; // what they say the record covers
    quint32 next = 0;       // and the record after it (0: the chain ends)
    quint32 list = 0;       // the list record the record names
    bool cut = false;       // part of what it holds could not be read
    qint64 added = 0;       // the stored characters it gave the story (text)
    qint64 lostAt = -1;     // where the first of them that could not be read stands (text)
    qint64 lostCharacters = 0; // how many of them could not be read (text)
    bool lostAllKnown = false; // those are all it lost: the last of its parts was cut, its own count read (text)
    qint64 afterStart = 0;  // the anchors' count before it (anchored objects)
};

// One story record's payload, scanned as part of the story being read.
class StoryScan {
public:
    StoryScan(DocumentRebuild &reader, bool lengthsContinuation, quint32 record, Holes holes = {})
        : r(reader), m_lengthsContinuation(lengthsContinuation), m_record(record), m_holes(std::move(holes))
    {
    }

    // Scans the payload of `length` bytes at the device position, of which
    // only the first `available` are the record's (the rest could not be
    // read). Returns what the record gave its chain.
    Link scan(quint32 length, qint64 available);

private:
    qint64 storyText(const Payload &p, qint64 o);
    qint64 anchoredObjects(const Payload &p, qint64 o);
    qint64 textLengths(const Payload &p, qint64 o);
    // A cell's text of `length` characters, from stored position `at`, that
    // the lengths give to table `id`, whose anchor could not be read: kept
    // for the note that names the table, or for its rebuilding should its
    // anchor be found in the text (an `id` that is no table is left alone).
    void unplacedTableCell(quint32 id, qint64 at, quint32 length);
    qint64 frameRef(const Payload &p, qint64 o);
    qint64 runs(const Payload &p, qint64 o, quint32 tag);
    void noteDamagedRuns(const TextRuns::Damage &damage);
    bool wholePart(const Payload &p, qint64 pos, qint64 end);
    bool resync(const Payload &p, qint64 &pos, int maxParts);
    bool resyncWritten(const Payload &p, qint64 &pos, int maxParts, qint64 payloadWords);
    void readDamagedPart(const Payload &p, qint64 runsAt, qint64 runsEnd, qint64 characters);
    void readPastEnd(const Payload &p, qint64 runsAt, qint64 runsEnd, qint64 characters);
    void readTextRuns(const Payload &p, qint64 runsAt, qint64 runsEnd);
    void padPart(qint64 n);
    void readWords(const Payload &p, qint64 pos, bool placeLost, Link &link);
    void anchoredKind(objectapplypos &object, quint32 kind);
    void readAnchoredFrame(objectapplypos &object);
    void readAnchoredGroup(objectapplypos &object, QList<quint32> &lost);
    void readAnchoredTable(objectapplypos &object);

    DocumentRebuild &r;
    bool m_lengthsContinuation;
    quint32 m_record;     // the record being scanned
    Holes m_holes;
    quint32 m_next = 0;   // continuation of the text or the anchored objects
    bool m_ended = false; // a handler ended the scan
    Link m_text, m_objects, m_lengths;
    bool m_textMet = false, m_objectsMet = false, m_lengthsMet = false;
    Kind m_endedBy = Kind::Text;
};

// The spans of a joined copy that hold nothing of its record, as seen from
// a payload that starts at `start` of it.
Holes holesFrom(const Holes &spans, qint64 start);

// The end of the stretch of the payload that could not be read from `at` on.
qint64 holeEnd(const Holes &holes, qint64 at, qint64 size);

// Text lost before `found` (a stretch of record `record` that could not be
// read) and what was found after it: the characters the record says it holds
// place the text found, the lost ones keep their places before it. The word
// that says so lies in the damaged record too (heldCharacters).
void keepFound(DocumentRebuild &r, quint32 record, Link &link, const StoryResync::Found &found, qint64 held);

} // namespace StoryReading
