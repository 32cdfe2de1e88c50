#pragma once
// The characters of the story being read, as the story reader collects them:
// each part's characters go to the main text until it holds what the text
// lengths give it, the rest to the texts of the story's anchored objects
// (less the stretches no object is known for, the orphans); characters that
// could not be read keep their places as padding. Internal to stories/.
#include <QString>
#include <QtGlobal>

class DocumentRebuild;

namespace StoryReading {

// A stretch of the stored characters whose object is not known. The
// stretches come in the order of the lengths, each after the one before: one
// that begins where the last ends lengthens it.
void addOrphan(qint64 at, qint64 length);

// One part's characters: what the main text still misses goes to it, the
// rest is object text.
void addCharacters(DocumentRebuild &r, const QString &decoded);

// Stored characters of the text that could not be read, kept in their
// places: they count in every position that follows them (runs, anchors,
// links, cells), and the rebuilt text leaves them out but for one space
// where the two sides would join into one word (StoryText::Unread), so that
// nothing that was not in the document is written into it.
void padText(DocumentRebuild &r, qint64 n);

} // namespace StoryReading
