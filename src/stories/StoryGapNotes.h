#pragma once
// The repair notes on what of a story could not be read: each gap of the
// story just read worded (where it begins, the words before it, the records
// it lies in) with the place the rebuilt document is asked for (the
// character before it, the anchor of the object whose text holds it, a table
// cell's row: GapPlaces), and, once the document is rebuilt, each note told
// the frame and the page it names (DocumentRebuild::PlaceStoryNotes,
// PlaceNoteAtCharacter); and the note of a story whose text record was
// written over.
#include "records/RepairNote.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

class DocumentRebuild;

namespace StoryReading {

// What could not be read of the story just read, in the notes: every stretch
// of its chains that could not be read, and a text shorter than the story
// stores whatever the cause. A story read again (threaded on, or looked up)
// names each once.
void noteGaps(DocumentRebuild &r);

// The notes waiting for their places in the rebuilt document, forgotten:
// part of StoryReading::resetState.
void resetPendingPlaces();

} // namespace StoryReading

namespace StoryDamage {

// The note of a story record no frame's story was written from whose text
// was written over (textWrittenFrom gives `from`, of the `bytes` its content
// holds): its text from there on is lost. `frames` are the frames rebuilt for
// it, which stand empty (`named`: how the note names them).
RepairNote writtenOverNote(quint32 record, qint64 bytes, qint64 from, const QStringList &frames, const QString &named);

} // namespace StoryDamage
