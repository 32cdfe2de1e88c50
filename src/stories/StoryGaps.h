#pragma once
// The gaps of a story: the stretches of its chains (its text, the lengths of
// its objects' texts, its anchored objects) that could not be read, as the
// story reader keeps them while it reads (StoryContext::gaps) and as its
// notes name them, the gaps that follow each other merged into one.
//
// A gap counts in stored characters (the positions the formatting runs, the
// anchors and the links count in); a note speaks of the rebuilt text, where
// the characters that could not be read are left out.
#include "stories/StoryChains.h"

#include <QList>
#include <QString>
#include <QtGlobal>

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
    // The record was found and read, but what is stored of it after its
    // header holds none of its chain's entries (written over in place).
    bool heldNothing = false;
    // The further records of the chain the stretch runs on into, one after
    // the other with nothing read between them (one stretch, one note).
    QList<quint32> alsoIn;
    // The record was read whole, but what it holds is damaged in place (its
    // entries disagree with each other): how, for its note.
    QString damage;
};

// The gaps of a story as its notes name them: text gaps that follow each
// other with nothing read between them (parts written over one after the
// other, the end of one record and the start of the next on a page that is
// gone, records lost one after the other) are one stretch, named once; so
// are gaps of its text lengths that follow each other.
QList<Gap> mergedGaps(const QList<Gap> &gaps);

} // namespace StoryDamage
