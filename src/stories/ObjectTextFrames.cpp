// Frames anchored in the text of a note or a footnote, and movies or sounds
// anchored in a table cell's text: the rebuilt notes, footnotes and cells
// hold text alone, so these are not rebuilt. Each is named once, whatever
// its kind (image, movie or sound, text frame, shape, group), with where it
// was and what it held; what the note names is not named again by the
// passes at the end of the run.
//
// Where the lengths of those texts could not be read, which of them holds a
// frame is not known, though the frame and what it holds are read from
// records of their own: an image, a text frame, a shape or a group comes
// back at the end of the story's text, and is named as standing elsewhere
// than it stood.
#include "platform/Paths.h"
#include "reader/ImageExtraction.h"
#include "reader/InputGuard.h"
#include "reader/RawRecoveryText.h"
#include "records/RunState.h"
#include "rebuild/DocumentRebuild.h"
#include "script/NoteWording.h"

#include <QFile>

namespace {

// The object whose own text holds stored position `position`: the objects'
// texts follow the main text from `textsStart` in the order of the objects,
// a table's cell by cell. Null when no object's text holds it.
const objectapplypos *textHolder(const QList<objectapplypos> &objects, qint64 textsStart, qint64 position)
{
    if (textsStart < 0 || position < textsStart)
        return nullptr;
    qint64 at = textsStart;
    for (const objectapplypos &o : objects) {
        qint64 length = 0;
        if (o.isTable) {
            for (const objectapplypos::table &cell : o.cells)
                length += qMax<qint64>(0, cell.textLength);
        } else {
            length = o.textLength;
        }
        if (position < at + length)
            return position >= at ? &o : nullptr;
        at += length;
    }
    return nullptr;
}

// Where the object was, for the note; "a note, a footnote or a table cell"
// when no object's text holds it (its texts' lengths are damaged).
QString placeOf(const objectapplypos *holder)
{
    if (!holder)
        return QStringLiteral("a note, a footnote or a table cell");
    if (holder->isFootnote)
        return QStringLiteral("the footnote at character %1").arg(holder->textPosition);
    if (holder->isNote)
        return QStringLiteral("the note at character %1").arg(holder->textPosition);
    if (holder->isTable)
        return QStringLiteral("a cell of the table at character %1").arg(holder->textPosition);
    if (holder->isHiddenText)
        return QStringLiteral("the conditional text at character %1, which the document hides")
            .arg(holder->textPosition);
    return QStringLiteral("a note, a footnote or a table cell");
}

// How many objects of the kind `counts` comes before `object` in the
// story's list: its entry in the ids read with them (images, media links),
// which the reader appends in that order.
template <typename Counts>
int ordinalOf(const QList<objectapplypos> &objects, const objectapplypos &object, Counts counts)
{
    int n = 0;
    for (const objectapplypos &o : objects) {
        if (o.objectId == object.objectId && o.textPosition == object.textPosition)
            return n;
        if (counts(o))
            ++n;
    }
    return -1;
}

QString wordsNote(const QString &words)
{
    return QStringLiteral("\"%1\" (%2)").arg(RawRecoveryText::firstWords(words),
                                             counted(words.size(), "character", "characters"));
}

} // namespace

QString DocumentRebuild::AnchoredStoryWords(quint32 story)
{
    QString words;
    if (story == 0)
        return words;
    TakeRecordPiecesOnce(story);
    if (!recordPieces.isEmpty())
        InputGuard::readFromDocument(*this, [&] { words = JoinedStoryText(); });
    return RawRecoveryText::worthAPage(words) ? words : QString();
}

quint32 DocumentRebuild::AnchoredFrameStory(quint32 textFrameId, quint32 namedStory)
{
    if (textFrameId == 0 || namedStory != 0)
        return namedStory;
    MakeAnchoredLookups();
    return storyOfFrame.value(textFrameId, 0);
}

void DocumentRebuild::NoteObjectTextFrame(const objectapplypos &object, const AnchoredWalkState &walk)
{
    if (bProsStop)
        return;
    const objectapplypos *holder = textHolder(anchoredObjects, walk.textsStart, object.textPosition);
    const bool inCell = holder && holder->isTable;
    QString what;
    QString held;
    bool salvaged = false; // Raw Recovery salvages what it held
    QString damaged;       // what of its image could not be read, and that the salvage holds zeros there
    if (object.isInlineMedia) {
        what = QLatin1String(object.isMovie ? "A movie" : object.isSound ? "A sound" : "A movie or sound");
        const int k = ordinalOf(anchoredObjects, object, [](const objectapplypos &o) { return o.isInlineMedia; });
        if (k >= 0 && k < mediaLinks.size())
            held = QStringLiteral("Its file: \"%1\".").arg(Platform::linkedFilePath(mediaLinks.at(k), VolumeName));
    } else if (object.isInlineGraphic) {
        what = QStringLiteral("An image");
        const int k = ordinalOf(anchoredObjects, object,
                                [](const objectapplypos &o) { return o.isInlineGraphic && !o.isInlineMedia; });
        // Extracting it counts it as read: the image is named here, not
        // again among the images no frame holds.
        // Bytes its record could not give are named with the image.
        ImageExtraction::Extracted image;
        const quint32 record = k >= 0 && k < imageIds.size() ? imageIds.at(k) : 0;
        if (record != 0)
            image = ImageExtraction::extract(*this, record, ImageExtraction::runFolder(),
                                             ImageExtraction::Holes::HandedBack);
        if (!image.path.isEmpty())
            QFile::remove(image.path);
        if (image.format == ImageExtraction::Format::None) {
            held = QStringLiteral("Its image could not be read.");
            if (!image.holes.isEmpty())
                NoteRecordReadShort(record);
        } else {
            held = QStringLiteral("It held an image (%1%2).")
                       .arg(ImageExtraction::formatName(image.format),
                            image.width > 0 && image.height > 0
                                ? QStringLiteral(", %1 x %2 pixels").arg(image.width).arg(image.height)
                                : QString());
            damaged = ImageExtraction::damagedUnplaced(image, record);
            salvaged = true;
        }
    } else if (!object.groupMembers.isEmpty()) {
        what = QStringLiteral("A group of %1").arg(counted(object.groupMembers.size(), "item", "items"));
        QStringList texts;
        for (const objectapplypos::member &member : object.groupMembers) {
            const quint32 story = AnchoredFrameStory(member.textFrameId, 0);
            const QString words = AnchoredStoryWords(story);
            if (words.isEmpty())
                continue;
            texts << wordsNote(words);
            storiesNamedLost.insert(story);
            salvaged = salvaged || RawRecoveryText::salvaged(words);
        }
        if (!texts.isEmpty())
            held = QStringLiteral("Its text frames held: %1.").arg(texts.join(QStringLiteral("; ")));
    } else if (object.textFrameId != 0) {
        what = QStringLiteral("A text frame");
        const quint32 story = AnchoredFrameStory(object.textFrameId, object.frameStoryId);
        const QString words = AnchoredStoryWords(story);
        if (!words.isEmpty()) {
            held = QStringLiteral("Its text: %1.").arg(wordsNote(words));
            storiesNamedLost.insert(story);
            salvaged = RawRecoveryText::salvaged(words);
        }
    } else {
        what = QStringLiteral("A shape");
    }
    // Without the lengths of the objects' texts, which of them holds the
    // anchor is not known: a frame in a table cell is rebuilt in its cell
    // when the cell is known, so that is the reason, not the kind of text.
    const QString reason = inCell ? QStringLiteral("a movie or sound in a table cell is not rebuilt")
        : !holder ? QStringLiteral("which of the story's notes, footnotes and table cells holds it is not known, as the "
                                   "lengths of their texts could not be read")
                  : QStringLiteral("frames anchored in notes and footnotes are not rebuilt");
    QString note = QStringLiteral("%1 anchored in the text of %2 in frame %3 was not rebuilt: %4.")
                       .arg(what, placeOf(holder), TextFrameName, reason);
    if (!held.isEmpty())
        note += QLatin1Char(' ') + held;
    if (salvaged)
        note += QStringLiteral(" Raw Recovery salvages it.");
    note += damaged;
    repairNotes.add(RepairNote::lost("anchored object").withRecord(object.objectId).withFrame(TextFrameName).withText(
        note));
}

qint64 DocumentRebuild::UnknownHolderStoryEnd(const objectapplypos &object, const AnchoredWalkState &walk)
{
    if (walk.textsStart < 0 || qint64(object.textPosition) < walk.textsStart
        || textHolder(anchoredObjects, walk.textsStart, object.textPosition))
        return -1;
    // The characters the story holds as written, and those the walk has
    // added since (anchors, references, frames put at its end before).
    if (walk.storyLength >= 0)
        return walk.storyLength + walk.insertedChars;
    if (walk.story)
        return walk.story->at(walk.story->storedLength()) + walk.insertedChars;
    return -1;
}

void DocumentRebuild::NoteObjectTextFrameMoved(const objectapplypos &object, const QString &how, qint64 character)
{
    if (bProsStop)
        return;
    const QString what = object.isInlineGraphic ? QStringLiteral("An image")
        : !object.groupMembers.isEmpty()
        ? QStringLiteral("A group of %1").arg(counted(object.groupMembers.size(), "item", "items"))
        : object.textFrameId != 0 ? QStringLiteral("A text frame")
                                  : QStringLiteral("A shape");
    // Several objects of one story can come back so: their records tell
    // them apart.
    const QString which = object.objectId != 0 ? QStringLiteral("%1 (record %2)").arg(what).arg(object.objectId) : what;
    // The words that name the story's frame take its page once the
    // document is rebuilt (or say that the end is in its overset text).
    const QString named = QStringLiteral("the story in frame %1").arg(TextFrameName);
    const RepairNote note =
        RepairNote::changed("anchored object").withRecord(object.objectId).withFrame(TextFrameName).withText(
            QStringLiteral("%1 anchored in the text of a note, a footnote or a table cell in frame %2 came back %3 at "
                           "the end of the text of %4, not where it stood: which of the story's notes, footnotes and "
                           "table cells holds it is not known, as the lengths of their texts could not be read.")
                .arg(which, TextFrameName, how, named));
    repairNotes.add(note);
    PlaceNoteAtCharacter(note.text, named, character);
}
