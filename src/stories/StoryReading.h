#pragma once
#include <QtGlobal>
#include <memory>

// Whether a story is being read right now. The block walk meets story
// records inside the records a story reader follows (an anchored frame, an
// object a frame reference names); such a story is another story, read on
// its own (DocumentRebuild::ReadNestedTextBlock), never as part of the one being
// read.
class DocumentRebuild;

namespace StoryReading {
bool active();
// The story reader's own state (the story being read, the readings and
// nested stories under way) back to its start. Part of the run's one reset.
void resetState();
// Reads record `id` and walks its block: a slotted or whole-page block, or,
// with `joined`, a record of several pieces joined first. False when the
// record has its block but the data page that holds it cannot be found (a
// page that reads as zeros has no key): what it holds is lost.
bool readRecord(DocumentRebuild &r, quint32 id, bool joined);

// What the story being read and written holds (its text and lengths, runs,
// anchored objects, tables, the frame it goes to and that frame's geometry,
// the reader's own context of the story), given back whole when the guard
// ends: a story read inside it (a nested story record, an anchored frame's
// story) leaves nothing of its own behind.
class SavedStory {
public:
    explicit SavedStory(DocumentRebuild &reader);
    ~SavedStory();
    SavedStory(const SavedStory &) = delete;
    SavedStory &operator=(const SavedStory &) = delete;

private:
    struct State;
    DocumentRebuild &r;
    std::unique_ptr<State> saved;
};
}
