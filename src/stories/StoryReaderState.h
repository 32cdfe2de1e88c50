#pragma once
// What the rooms of the story reader share of the story being read, beyond
// what ReadRecords holds: the story reader's entry points and saved state
// (StoryReader.cpp), the payload scan (StoryScan*.cpp), the continuations and
// the chain walk (StoryContinuations.cpp, StoryChainWalk.cpp), the characters
// (StoryCharacters.cpp) and the gap notes (StoryGapNotes.cpp). Internal to
// stories/. Both pieces are defined in StoryReader.cpp and set back to their
// start by StoryReading::resetState, part of the run's one reset; what only
// one room keeps stays in that room, with a reset of its own that
// resetState calls.
#include "stories/ObjectText.h"
#include "stories/StoryChains.h"
#include "stories/StoryGaps.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QtGlobal>
#include <limits>

namespace StoryReading {

using StoryChains::Kind;
using StoryDamage::Gap;

constexpr qint64 kMaxCount = std::numeric_limits<qint32>::max();

// A count of the story as the run's 32-bit counts hold it.
inline qint32 clampCount(qint64 v)
{
    return qint32(qBound<qint64>(0, v, kMaxCount));
}

// The state of the story being read that does not live in ReadRecords.
struct StoryContext {
    bool lengthsKnown = false;      // a text-lengths record gave the main text's length
    // Where the first text-lengths record, which gives the main text's
    // length, was lost while the records after it were not: the stored
    // characters it covered (the main text and the first objects' texts),
    // after which every character is an object's text (-1: not so).
    qint64 mainWithin = -1;
    ObjectTextDivider divider;      // where the object text goes on
    QSet<quint32> followed;         // records of the story's chains read, or tried, for this story
    quint32 record = 0;             // the story's record, as the notes name it
    qint64 stored = 0;              // the story's stored characters taken so far (those that could not be read
                                    // counted where they stood)
    qint64 lengthsAt = 0;           // the stored characters the text lengths read so far account for
    QList<Gap> gaps;                // what could not be read, in the order met
    // Stretches of the stored characters (start, length; -1: to the end) whose
    // object is not known (its length or its anchor could not be read): no
    // object takes them, so that every object after them takes its own text.
    QList<QPair<qint64, qint64>> orphans;
    // The characters of those stretches that were read, at their stored
    // places: no cell takes them, and the notes on their lost lengths quote them.
    QList<QPair<qint64, QString>> orphanTexts;
    bool objectsLost = false;       // a record of the anchored objects could not be read
    // Where the cells after a loss of unknown size that could not be placed
    // came back empty, their texts kept after their tables and the tables
    // named (StoryCellRuns.h), so that no cell holds a text read after the
    // loss that may be another's: the stored position the loss began at and
    // its record (-1: none such).
    qint64 unsizedLossKeptAt = -1;
    quint32 unsizedLossRecord = 0;
    // Tables the text lengths name whose anchors were among the anchored
    // objects that could not be read: the table's record, its cells' texts
    // and their characters (left out of the story's text), in stored order,
    // with where each cell's text lies among the stored characters (first
    // stored position, length).
    struct UnplacedTable {
        quint32 id = 0;
        int cells = 0;
        qint64 characters = 0;
        QList<QPair<qint64, qint64>> texts;
        bool recordRead = true; // its own record could be read (its grid is known)
    };
    QList<UnplacedTable> unplacedTables;
    // The characters of the orphans, kept while the anchored objects could
    // not all be read (objectsLost), by their first stored position: a table
    // whose anchor is found again after all takes its cells' texts from them.
    QMap<qint64, QString> orphanCharacters;
    qint64 orphanCharactersEnd = -1; // the stored position right after the last of them
    QSet<quint32> notTables;        // records those lengths name that are no table
    QSet<quint32> lost;             // the chains' records that could not be read
    QHash<quint32, quint32> lastCell; // per table, the stored index of its last cell length read
    bool lengthsGap = false;        // a stretch of lengths was lost since the last one read
    // Per table, where in its cells' list a run of cells read after lengths
    // that were lost begins (their places counted from the table's end, not
    // its start), and the tables whose last run was followed by lost lengths
    // (it does not reach the table's end either).
    QHash<quint32, QList<int>> cellRuns;
    QSet<quint32> cutAfterLastRun;
    quint32 lastLengthOwner = 0;    // the table the last length read was a cell of (0: none)
    int lastTableHolder = -1;       // the anchored object (index) the last length of a table went to
    int unheld = 0;                 // records of its chains met that no block-info entry names
    // Texts read whose place cannot be told, kept in the story's running
    // text: runs of whole paragraphs by the stored position they go before,
    // each by where it was read (StoryKeptTexts.h).
    QMap<qint64, QMap<qint64, QString>> keptTexts;
};

// The story being read. The payload scan and the chain walk write its
// chains' records, gaps, lengths and lost objects; the characters
// (addCharacters, padText, addOrphan) its stored count and orphans; the gap
// notes read it once the story is read. SavedStory saves and gives it back
// around a nested story; ResetStoryRunState starts it afresh for each story.
extern StoryContext g_story;
// The letters of the document's text read so far, per script
// (RawRecoveryText::letterScripts): the writing a run's letters are judged by.
// Written by addCharacters (StoryCharacters.cpp), read by the scan's text
// runs (StoryScanText.cpp); kept for the whole run.
extern QHash<int, int> g_writing;

} // namespace StoryReading
