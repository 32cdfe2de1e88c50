// The last section of the story writer: one walk over the story's anchored
// objects, in story order. Each object takes its own character run (the
// first remaining run as long as its text) and goes to exactly one branch
// by its kind: footnote, note, anchored frame (image, movie, sound),
// bookmark, table. Every branch that inserts characters into the story
// counts them, so each later object is placed where its anchor now is.
#include "run/ReadRecords.h"
#include "stories/NoteScripts.h"

void ReadRecords::WriteAnchoredObjects(qint64 storyLength)
{
    if (bProsStop || anchoredObjects.isEmpty())
        return;
    qcount = 0;
    AnchoredWalkState walk;
    walk.storyLength = storyLength;
    if (writtenStory.storedLength() > 0) {
        walk.story = &writtenStory;
        // The main text is as long as the text lengths say, even when less
        // of it could be read.
        walk.textsStart = qMax<qint64>(writtenStory.storedLength(), quint32(TotalTextLen));
    }
    // The options in effect: the last record read for this page object.
    footnoteoptions options;
    if (!footnoteOptionList.isEmpty())
        options = footnoteOptionList.last();

    for (int k = 0; k < anchoredObjects.size() && !bProsStop; ++k) {
        const objectapplypos object = anchoredObjects.at(k);

        // The object's own run: the first remaining run as long as its text.
        // Without one, ParaFormating keeps the last run examined.
        for (int i = 0; i < characterRuns.size() && !bProsStop; ++i) {
            RefreshFormatingVariable();
            ParaFormating = characterRuns.at(i);
            if (ParaFormating.runLength == object.textLength) {
                characterRuns.removeAt(i);
                break;
            }
        }

        if (object.isFootnote) {
            if (object.text.isEmpty())
                continue;
            const qint64 at = walk.storyPosition(object);
            CreateJSXFile(NoteScripts::footnoteScript(StoryScripts::currentFrame(), at, object.text, object.textLength,
                                                      ParaFormating.pointSize, options));
            sAfterLen = QString::number(object.textLength);
            ++walk.insertedChars; // the footnote's reference
        } else if (object.isNote) {
            ++walk.notes;
            const qint64 at = walk.storyPosition(object);
            sAfterLen = QString::number(at);
            CreateJSXFile(NoteScripts::noteScript(StoryScripts::currentFrame(), at, object.text));
            ++walk.insertedChars; // the note's anchor
        } else if (object.isInlineGraphic || object.isInlineMedia) {
            WriteAnchoredFrame(object, walk);
        } else if (object.isBookmark) {
            WriteTextBookmark(object, walk);
        } else if (object.isTable) {
            WriteTextTable(object, walk);
        } else if (object.isAnchoredFrame) {
            WriteAnchoredTextFrame(object, walk);
        }
        // Anything else (kind 51812 alone, or no kind) is passed over.
    }
}
