// Two branches of the story writer's walk over the objects anchored in a
// story's text: an image, movie or sound anchored at a character (its inline
// frame is prepared here and placed by the image or media placer), and a
// text anchor (the destination a bookmark or a cross-reference goes to).
#include "layout/FrameScripts.h"
#include "links/Bookmarks.h"
#include "reader/BlockAccess.h"
#include "rebuild/DocumentRebuild.h"
#include "stories/AnchoredScripts.h"

namespace {

template <typename T>
const T *entry(const QList<T> &list, int i)
{
    return i >= 0 && i < list.size() ? &list.at(i) : nullptr;
}

} // namespace

void DocumentRebuild::WriteAnchoredFrame(const objectapplypos &object, AnchoredWalkState &walk)
{
    if (bProsStop)
        return;
    const int placedBefore = walk.images + walk.media;
    const int imagesBefore = nTotalImage; // images whose placing script was written
    const qint64 endBefore = UnknownHolderStoryEnd(object, walk);
    const bool atStoryEnd = placeAnchoredFrame(object, walk);
    const bool placed = walk.images + walk.media != placedBefore;
    if (atStoryEnd && !bProsStop) {
        if (nTotalImage != imagesBefore)
            NoteObjectTextFrameMoved(object, QStringLiteral("in a frame of its own"), endBefore);
        else
            NoteObjectTextFrame(object, walk);
        return;
    }
    // An image in a cell's text goes into its cell with the table; anything
    // else that was not placed is named, so that the log shows the loss.
    const bool inObjectText = walk.textsStart >= 0 && qint64(object.textPosition) >= walk.textsStart;
    if (!bProsStop && !inObjectText && !placed)
        repairNotes.add(RepairNote::lost(object.isInlineMedia ? "movie or sound" : "image").withRecord(object.objectId).withFrame(TextFrameName).withText(
            QStringLiteral("%1 anchored in the text of frame %2 at character %3 was not placed: its "
                                          "frame or its data could not be read.")
                               .arg(QLatin1String(object.isInlineMedia ? "A movie or sound" : "An image"), TextFrameName)
                               .arg(object.textPosition)));
}

bool DocumentRebuild::placeAnchoredFrame(const objectapplypos &object, AnchoredWalkState &walk)
{
    qint64 position = walk.storyPosition(object);
    sAfterLen = QString::number(position);
    frameBounds.clear();
    frameRects.clear();
    // The n-th anchored frame of the story takes entry n of the geometry read
    // with it, whatever became of the frames before it.
    const int n = walk.frames++;
    // Anchored in the text of a note, a footnote or a table cell, not in the
    // story: an image in a table cell goes into its cell with the table;
    // anything else there has no place in the rebuilt story, and is named.
    // Where which of those texts holds an image is not known, it goes at the
    // end of the story's text, beside no placeholder.
    bool atStoryEnd = false;
    if (walk.textsStart >= 0 && qint64(object.textPosition) >= walk.textsStart) {
        if (!object.isInlineMedia && PlaceInCell(object, walk).inCell)
            return false;
        position = object.isInlineMedia || !object.isInlineGraphic ? -1 : UnknownHolderStoryEnd(object, walk);
        if (position < 0) {
            NoteObjectTextFrame(object, walk);
            return false;
        }
        sAfterLen = QString::number(position);
        atStoryEnd = true;
    }
    // The frame that holds the story lends its place (its first geometry
    // entries) where it has one; a story of a frame anchored in another
    // story has none of its own, and an inline frame sits at its anchor
    // whatever its place: the image's own geometry is what counts.
    if (!bImageInBox)
        return atStoryEnd;
    const block2B16coordinate *inner = entry(innerPathBounds, n);
    if (!inner || innerTransforms.isEmpty())
        return atStoryEnd;

    AnchoredScripts::FrameGeometry g;
    g.inner = *inner;
    g.innerTransform = entry(innerTransforms, n);
    g.frameTransform = entry(transforms, 0);
    g.framePath = entry(pathBounds, 0);
    g.frameSize = entry(textFrameSizes, n);
    g.origin = entry(spreadOrigin, 0);
    const AnchoredScripts::FramePlace place = AnchoredScripts::placeInlineFrame(g);
    frameRects.append(place.rect);
    lastFrameBounds.clear();
    if (!place.bounds)
        return atStoryEnd;
    frameBounds.append(*place.bounds);
    lastFrameBounds.append(FrameScripts::boundTexts(*place.bounds, false));
    if (bProsStop)
        return atStoryEnd;

    const bool image = object.isInlineGraphic && !object.isInlineMedia;
    const bool media = object.isInlineMedia && !object.isInlineGraphic;
    // The frame takes its anchor's place in the text: the story keeps its
    // length, and the objects after it keep their positions.
    const StoryScripts::Frame host = StoryScripts::currentFrame();
    const LayerChoice layer = NewFrameLayer();
    // An anchor in stored text that could not be read has no placeholder
    // there: the frame goes in where that text stands, and the story is a
    // character longer, so that the objects after it keep their places.
    const bool inUnread = !atStoryEnd && walk.story && qint64(object.textPosition) < walk.story->storedLength()
        && walk.story->unread(object.textPosition);
    ImgScript = AnchoredScripts::inlineFrameLines(host, position, layer.layer, lastFrameBounds.first(), !inUnread);
    const auto movedIntoUnread = [&]() {
        ++walk.insertedChars;
        repairNotes.add(
            RepairNote::changed(image ? "image" : "movie or sound").withRecord(object.objectId).withFrame(host.name).withText(
                QStringLiteral("%1 anchored in the text of frame %2 moved: its anchor lay in text of the story that "
                               "could not be read (stored character %3), so it is placed where that text stands, at "
                               "character %4 of the rebuilt story.")
                    .arg(QLatin1String(image ? "An image" : "A movie or sound"), host.name)
                    .arg(object.textPosition)
                    .arg(position)));
    };
    const QString inlineFrame = QStringLiteral("a frame anchored in %1").arg(host.name);
    recordPieces.clear();
    if (qcount > CuntImgMed)
        return atStoryEnd;
    if (image && !imageIds.isEmpty()) {
        ++qcount;
        const int k = walk.images;
        if (k < imageIds.size()) {
            Eq = qint16(k);
            recId = imageIds.at(k);
            recordPieces = BlockAccess::piecesOfRecord(blockInfoTable, recId);
            if (!recordPieces.isEmpty())
                blockinfo = recordPieces.last();
            bMediaInTxt = false;
            const int imagesBefore = nTotalImage;
            CreateImage();
            if (nTotalImage != imagesBefore)
                FrameMadeOn(layer, inlineFrame);
            ++walk.images;
            // At the story's end it took no placeholder's place: the story
            // is a character longer.
            if (atStoryEnd && nTotalImage != imagesBefore)
                ++walk.insertedChars;
            else if (inUnread && nTotalImage != imagesBefore)
                movedIntoUnread();
        }
    } else if (media && !mediaLinks.isEmpty()) {
        if (object.isMovie) {
            bVedioFile = true;
            bAudioFile = false;
        }
        if (object.isSound) {
            bAudioFile = true;
            bVedioFile = false;
        }
        const int k = walk.media;
        if (k < mediaLinks.size()) {
            Eq = qint16(k);
            if (PlaceMediaObject(mediaLinks.at(k))) {
                FrameMadeOn(layer, inlineFrame);
                if (inUnread)
                    movedIntoUnread();
            }
            ++walk.media;
        }
    }
    return atStoryEnd;
}

void DocumentRebuild::WriteTextBookmark(const objectapplypos &object, AnchoredWalkState &walk)
{
    if (bProsStop)
        return;
    sAfterLen = QString::number(walk.storyPosition(object));
    const StoryScripts::Frame frame = StoryScripts::currentFrame();
    // Its place lies in text of the story that could not be read (the text
    // lengths say the story goes on past what was rebuilt): InDesign has no
    // insertion point there. It is not made, and the cross-references and
    // bookmarks that go to it are named as having lost their destination.
    if (walk.story && qint64(object.textPosition) > walk.story->storedLength()) {
        const QString name = withoutControlCharacters(object.anchorName);
        repairNotes.add(RepairNote::lost("text anchor").withRecord(object.objectId).withFrame(frame.name).withText(
            QStringLiteral("%1 in the text of frame %2 at character %3 was not made: the text it stood in could not "
                           "be read.")
                .arg(object.paragraphAnchor ? QStringLiteral("The paragraph a cross-reference goes to%1")
                                                  .arg(name.isEmpty() ? QString() : QStringLiteral(" (\"%1\")").arg(name))
                                            : name.isEmpty() ? QStringLiteral("A text anchor")
                                                             : QStringLiteral("The text anchor \"%1\"").arg(name),
                     frame.name)
                .arg(object.textPosition)));
        return;
    }
    const bookmarkname *bookmark =
        object.objectId != 0 ? bookmarkTo(bookmarkNames, object.objectId, object.anchorDestinationId) : nullptr;
    // A destination's name is unique in a document: a name met again (a
    // damaged record) is not given twice. A bookmark finds its text anchor
    // by name: an anchor without a name of its own takes the name of the
    // bookmark that goes to it, else InDesign names it.
    QString destination = object.anchorName;
    const bool again = !destination.isEmpty() && anchorsMade.contains(destination);
    if (again)
        destination.clear();
    if (destination.isEmpty() && bookmark) {
        const QString named = withoutControlCharacters(bookmark->name);
        if (!anchorsMade.contains(named))
            destination = named;
    }
    if (again)
        repairNotes.add(RepairNote::changed("text anchor").withRecord(object.objectId).withFrame(frame.name).withText(
            QStringLiteral("A second text anchor named \"%1\" in frame %2 came back under %3: cross-references to "
                           "\"%1\" go to the first.")
                .arg(withoutControlCharacters(object.anchorName), frame.name,
                     destination.isEmpty()
                         ? QStringLiteral("the name InDesign gives it")
                         : QStringLiteral("the name of the bookmark that goes to it, \"%1\"").arg(destination))));
    // The place a cross-reference to a paragraph goes to, which no bookmark
    // goes to; otherwise a text anchor, which the bookmarks that go to it
    // find by its name once every story is written. A name counts as made
    // once InDesign took its script: a refused one is named with the refused
    // steps, and the cross-references and bookmarks to it as having lost
    // their destination.
    const qint64 at = walk.storyPosition(object);
    const bool taken = CreateJSXFile(object.paragraphAnchor
                                         ? AnchoredScripts::paragraphDestinationScript(frame, at, destination)
                                         : AnchoredScripts::textDestinationScript(frame, at, destination));
    if (!taken || destination.isEmpty())
        return;
    anchorsMade.insert(destination);
    if (object.paragraphAnchor)
        return;
    if (object.objectId != 0)
        textAnchorsMade.insert(object.objectId, destination);
    if (object.anchorDestinationId != 0)
        textAnchorsMade.insert(object.anchorDestinationId, destination);
}
