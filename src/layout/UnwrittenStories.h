#pragma once
// The stories whose text records no frame's story was written from, and the
// rebuilt frames that name them: what the run still has to place (the
// stories whose frames stand, rebuilt empty) or to name (those no rebuilt
// frame holds).
#include "records/LayoutRecords.h"

#include <QList>
#include <QStringList>
#include <QtGlobal>

class DocumentRebuild;

namespace UnwrittenStories {

// The text records of the document that no frame's story was written from,
// one list per story, each in the order its records name each other;
// `unlocated` receives, apart, those the block table does not locate.
QList<QList<quint32>> ofDocument(DocumentRebuild &r, QList<quint32> &unlocated);

// The frames rebuilt for a story that got none of its text: those whose
// story's record names the story object the story's text records are
// listed for, and those whose story's record is lost (which story they were
// to hold cannot be told).
struct EmptyFrames {
    quint32 story = 0;                  // the story object the text records' list names (0: none)
    quint32 list = 0;                   // that list
    QList<textframeinfo> ofTheStory;    // in the order the walk met them
    QStringList storyRecordLost;
    QList<quint32> lostRecords;
};
EmptyFrames emptyFramesOf(DocumentRebuild &r, const QList<quint32> &records);

// What emptyFramesOf learnt of the frames and their story records, forgotten:
// part of the run's one reset.
void resetState();

} // namespace UnwrittenStories
