// The last section of the story writer: one walk over the story's anchored
// objects, in story order. Each object takes its own character run (the
// first remaining run as long as its text) and goes to exactly one branch
// by its kind: footnote, note, anchored frame (image, movie, sound),
// bookmark, table; text a hidden condition hides is named in the notes.
// Every branch that inserts characters into the story counts them, so each
// later object is placed where its anchor now is.
#include "reader/RawRecoveryText.h"
#include "rebuild/DocumentRebuild.h"
#include "script/NoteWording.h"
#include "stories/NoteScripts.h"

namespace {

// The note on the text hidden conditions hide in a story: how many places,
// how many characters, and the first words of what they hold. A story of
// many hidden places still takes one line of the log. Hidden text of no
// characters is no loss and is not named.
QString hiddenTextNote(const QList<objectapplypos> &hidden, const QString &frame)
{
    QStringList texts;
    qint64 total = 0;
    int places = 0;
    for (const objectapplypos &h : hidden) {
        const qint64 characters = qMax<qint64>(h.textLength, h.text.size());
        if (characters == 0)
            continue;
        total += characters;
        ++places;
        texts << h.text;
    }
    if (places == 0)
        return QString();
    const QString words = texts.join(QLatin1Char(' ')).simplified();
    return QStringLiteral("Conditional text in the story of frame %1 was not rebuilt: the document hides it under a "
                          "condition that is not shown, and the rebuilt story has no conditions; %2 in %3%4.")
        .arg(frame, counted(total, "character", "characters"), counted(places, "place", "places"),
             RawRecoveryText::worthAPage(words)
                 ? QStringLiteral(", beginning \"%1\"").arg(RawRecoveryText::firstWords(words))
                 : QString());
}

// Whether the hidden text whose first place is record `record` was named
// already: a story written again (from another frame it flows through) names
// it once.
bool hiddenTextNamed(const RepairNotes &notes, quint32 record)
{
    for (const RepairNote &note : notes.all())
        if (note.what == QLatin1String("conditional text") && note.record == record)
            return true;
    return false;
}

} // namespace

void DocumentRebuild::WriteAnchoredObjects(qint64 storyLength)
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

    QList<objectapplypos> hidden; // text hidden conditions hide, named after the walk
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
        } else if (object.isHiddenText) {
            // Hidden in the document as well: it has no place in the
            // rebuilt text, but it existed, and the notes say so.
            hidden << object;
        }
        // Anything else (kind 51812 alone, or no kind) is passed over.
    }
    const QString note = bProsStop ? QString() : hiddenTextNote(hidden, TextFrameName);
    if (!note.isEmpty()) {
        // Its own kind, the record of the first hidden text it names, and
        // the characters it names.
        qint64 characters = 0;
        quint32 record = 0;
        for (const objectapplypos &h : qAsConst(hidden)) {
            const qint64 n = qMax<qint64>(h.textLength, h.text.size());
            if (n > 0 && record == 0)
                record = h.objectId;
            characters += n;
        }
        if (record != 0 && hiddenTextNamed(repairNotes, record))
            return;
        repairNotes.add(RepairNote::lost("conditional text")
                            .withRecord(record)
                            .withFrame(TextFrameName)
                            .withAmount(characters)
                            .withText(note));
    }
}
