// The story writer: the story just read goes into the frame the layout
// rebuild made and named, as one script for its contents, one per paragraph
// its paragraph runs cover and one per character run of its main text, each
// run by InDesign before the next is built; then the frame's properties and
// the anchored objects; then the clean-up.
#include "formatting/AlternateGlyphs.h"
#include "rebuild/DocumentRebuild.h"
#include "stories/StoryKeptTexts.h"
#include "stories/StoryScripts.h"

StoryScripts::Frame StoryScripts::currentFrame()
{
    Frame f;
    f.onMaster = bForMasterPage;
    f.mp = quint32(Mp);
    f.sp = quint32(Sp);
    f.name = TextFrameName;
    return f;
}

void DocumentRebuild::WriteText()
{
    if (bProsStop)
        return;
    // Glyphs the text holds apart (as U+FFFD) come back as the characters they are forms of.
    const AlternateGlyphs::Restored glyphs = AlternateGlyphs::restore(TotalTextString, characterRuns, TotalTextLen);
    // The text as it is rebuilt, with the texts read whose place could not
    // be told kept in it; stored positions map into it.
    writtenStory = StoryText::Written(TotalTextString, glyphs.wide, StoryReading::keptTexts());
    // The paragraphs those texts add: the paragraph runs count the stored
    // ones.
    const QList<QPair<qint64, qint64>> keptParagraphs = StoryReading::keptParagraphs();
    const auto writtenParagraph = [&keptParagraphs](qint64 paragraph) {
        qint64 written = paragraph;
        for (const auto &kept : keptParagraphs) {
            if (kept.first > paragraph)
                break;
            written += kept.second;
        }
        return written;
    };
    for (const QString &note : AlternateGlyphs::notes(glyphs, writtenStory.text()))
        repairNotes.add(RepairNote::changed("story").withFrame(TextFrameName).withText(note));
    writtenCells.clear();
    if (!writtenStory.text().isEmpty())
        writtenStory.setFrame(FrameBeingWritten());
    if (writtenStory.text().isEmpty()) {
        characterRuns.clear();
        tableList.clear();
        ResetStoryRunState();
        return;
    }
    const StoryScripts::Frame frame = StoryScripts::currentFrame();
    // A table of contents this frame's story stored comes back as it was
    // stored; the one generated from the TOC style must not replace it.
    for (tocproperty &toc : tocStyles)
        toc.storyKept = toc.storyKept || (!toc.frameName.isEmpty() && toc.frameName == TextFrameName);
    // The characters the frame's story holds once the contents are set: a
    // character run is written only as far as them.
    const QString &text = writtenStory.text();
    const qint64 written = text.size();
    // The paragraphs the story holds: one per return, and the text after the
    // last return. Runs that count more paragraphs than the text holds (a
    // damaged count, or runs of texts that are not part of the contents)
    // would address paragraphs InDesign does not have.
    const qint64 paragraphsHeld = text.count(QLatin1Char('\r')) + (text.endsWith(QLatin1Char('\r')) ? 0 : 1);
    CreateJSXFile(StoryScripts::contentsScript(frame, text));
    TotalTextString.clear();

    const StoryScripts::ColourTail colourTail = [this](const Paragraphformating::color &c) {
        ParaFormating.currentColor = c;
        return ReadColorInfo();
    };

    // Paragraph runs tile the story's paragraphs from the first on.
    if (!paragraphRuns.isEmpty()) {
        qint64 next = 0;
        for (int i = 0; i < paragraphRuns.size() && !bProsStop; ++i) {
            RefreshFormatingVariable();
            ParaFormating = paragraphRuns.at(i);
            for (quint16 k = 0; k < ParaFormating.paragraphCount && writtenParagraph(next + k) < paragraphsHeld && !bProsStop;
                 ++k)
                CreateJSXFile(StoryScripts::paragraphScript(frame, writtenParagraph(next + k), ParaFormating, colourTail));
            next += ParaFormating.paragraphCount;
        }
    }

    // Character runs of the main text; those beyond it (the texts of notes,
    // footnotes and cells) stay for the anchored objects.
    if (!characterRuns.isEmpty()) {
        const qint64 mainLength = qMin<qint64>(quint32(TotalTextLen), writtenStory.storedLength());
        int i = 0;
        while (i < characterRuns.size() && !bProsStop) {
            RefreshFormatingVariable();
            ParaFormating = characterRuns.at(i);
            if (quint32(ParaFormating.runEnd) > quint32(TotalTextLen)) {
                ++i;
                continue;
            }
            // A run may end at TotalTextLen, one past the last character:
            // the range stops at the last character the story has. Stored
            // positions map into the rebuilt text; a run of characters that
            // are not kept (a table's continuation) has nothing to format.
            const qint64 first = writtenStory.at(ParaFormating.runStart);
            const qint64 last = writtenStory.at(qMin<qint64>(quint32(ParaFormating.runEnd), mainLength - 1) + 1) - 1;
            if (first >= 0 && first <= last)
                CreateJSXFile(StoryScripts::characterScript(frame, first, last, ParaFormating, colourTail));
            characterRuns.removeAt(i);
        }
        colorList.clear();
        paragraphRuns.clear();
        ParaFormating.colorEntries.clear();
    }

    WriteFrameProperties();
    if (!anchoredObjects.isEmpty())
        WriteAnchoredObjects(written);

    // Clean-up.
    transforms.clear();
    pathBounds.clear();
    frameRects.clear();
    inlineShapeKinds.clear();
    frameWraps.clear();
    bRounded = bImgWithButton = bPolygon = bInverseRounded = bBevel = bTriangle = bEllipse = false;
    dTxtFrameOpacity = 0;
    // A story without character runs must not hand its paragraph runs to
    // the next story.
    paragraphRuns.clear();
    characterRuns.clear();
    tableList.clear();
    ResetStoryRunState();
}
