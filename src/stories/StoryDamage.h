#pragma once
// What of a story could not be read, as the story reader keeps it and as its
// notes name it: the stretches (gaps) of its chains that were lost, how many
// characters a lost record may be said to have held, a part whose length
// reaches past its record, and where in the rebuilt text a gap lies.
//
// A gap counts in stored characters (the positions the formatting runs, the
// anchors and the links count in); a note speaks of the rebuilt text, where
// the characters that could not be read are left out.
#include "records/RepairNote.h"
#include "stories/StoryChains.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class DocumentRebuild;
namespace StoryText {
class Written;
}

namespace StoryDamage {

using Kind = StoryChains::Kind;

// A stretch of one of the story's chains (its text, the lengths of its
// objects' texts, its anchored objects) that could not be read.
struct Gap {
    Kind kind = Kind::Text;
    quint32 record = 0;     // the record it lies in
    qint64 at = 0;          // where it begins, in the chain's own count: the story's stored characters
                            // before it (text, lengths), or the anchors' count (anchored objects)
    qint64 characters = -1; // what it held, in characters (-1: not known)
    int index = -1;         // the record's place in its chain's list (-1: not known)
    int count = 0;          // the records that list names
    bool partly = false;    // some of the record could be read
    bool last = false;      // the chain ended with it
    bool restFound = true;  // the chain went on after it, or ended with it
    qint64 writtenBytes = -1; // text written over: the bytes that do not read as text (-1: none)
    int more = 0;             // the records its list names after it that were given up with it
    // The further records of the chain the stretch runs on into, one after
    // the other with nothing read between them (one stretch, one note).
    QList<quint32> alsoIn;
};

// The gaps of a story as its notes name them: text gaps that follow each
// other with nothing read between them (parts written over one after the
// other, the end of one record and the start of the next on a page that is
// gone, records lost one after the other) are one stretch, named once.
QList<Gap> mergedGaps(const QList<Gap> &gaps);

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

// Where the text of a story record stops reading as one, judged on the
// record's content as its block holds it (the record's tag and size, then
// its text: the list it belongs to, a count of parts, the parts, the words
// after them): the first byte of the content that the count and the parts'
// lengths do not place inside the record, or from which a part's runs do not
// read as text. -1 where it reads whole, or where no text stands at its
// place (nothing to judge).
qint64 textWrittenFrom(const QByteArray &content, bool bigEndian);

// The note of a story record no frame's story was written from whose text
// was written over (textWrittenFrom gives `from`, of the `bytes` its content
// holds): its text from there on is lost. `frames` are the frames rebuilt for
// it, which stand empty (`named`: how the note names them).
RepairNote writtenOverNote(quint32 record, qint64 bytes, qint64 from, const QStringList &frames, const QString &named);

// The bytes of the document no record accounts for: its data pages less
// what the block-info entries say their blocks hold. A record no entry names
// can have held no more than these (less what other such records claimed).
qint64 unaccountedBytes(const DocumentRebuild &r);

// Where in the story a stored position lies, for a note, counted in the
// characters of the rebuilt text (`written`: the story's main text as
// rebuilt). Past the main text (`textLength` stored characters, where the
// lengths are known), a place in the texts of its notes, footnotes and
// table cells.
QString storyPlace(const StoryText::Written &written, qint64 at, bool lengthsKnown, qint64 textLength);

} // namespace StoryDamage
