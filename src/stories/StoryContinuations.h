#pragma once
// The records a story continues in, followed: each record of a story's
// chains read (from its block, its pieces joined, or the piece that ends a
// cut record) and scanned as part of the story being read, and a text record
// whose start could not be read read from the first part found after what
// was lost. Internal to stories/.
#include "stories/StoryScan.h"

#include <QtGlobal>

class DocumentRebuild;

namespace StoryReading {

// Reads record `id` and, when its content begins with a story record,
// scans that payload as part of the story being read. Every record is
// followed once per story, and no more records than the document holds.
Link followContinuation(DocumentRebuild &r, quint32 id, bool lengthsContinuation);

} // namespace StoryReading
