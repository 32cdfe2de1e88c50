/*
 * Passes each reader callback straight to the one DocumentRebuild it refers to and keeps no other
 * state, so the rebuild's work follows the order of the reader's calls.
 */
#include "rebuild/RebuildFindings.h"
#include "rebuild/DocumentRebuild.h"

void RebuildFindings::imageFound()
{
    rebuild.CreateImage();
}

void RebuildFindings::layerFound()
{
    rebuild.CreateLayer();
}

void RebuildFindings::mediaFound(const QString &path)
{
    rebuild.PlaceMediaObject(path);
}

void RebuildFindings::frameBoundsFound()
{
    rebuild.WriteFrameBoundsScript();
}

// Handed on by reference, so the story reader works on the caller's own walk, not a copy.
void RebuildFindings::storyRecordFound(BlockWalk &walk)
{
    rebuild.ReadStoryRecord(walk);
}

void RebuildFindings::frameHyperlinkFound(int hyperlinkId)
{
    rebuild.ReadFrameHyperLink(hyperlinkId);
}

void RebuildFindings::textHyperlinksFound(quint32 size)
{
    rebuild.ReadHyperLinkCrossRefInfo(size);
}

void RebuildFindings::footnoteOptionsFound(int optionsId)
{
    rebuild.ReadFootNoteInfo(optionsId);
}

quint32 RebuildFindings::mediaOptionsFound(quint32 size)
{
    return rebuild.ReadAudioMediaFileOption(size);
}

int RebuildFindings::animationFound(int size)
{
    return rebuild.ReadAnimationInfo(size);
}

QString RebuildFindings::styleNameOf(int styleId)
{
    return rebuild.ReadTOCStyleInfo(styleId);
}

void RebuildFindings::storySalvaged(const QString &text)
{
    rebuild.WriteSalvagedStoryPage(text);
}

void RebuildFindings::imageSalvaged(const QString &inDesignPath)
{
    rebuild.WriteSalvagedImagePage(inDesignPath);
}

// Acts only when InDesignVersionName is the CC name; for another version the target stays open and
// its file stays on disk.
void RebuildFindings::nothingSalvaged()
{
    rebuild.GiveUpRawTarget();
}

// Belongs after the last salvaged page: one added later would miss the clean-up and the preview.
void RebuildFindings::salvageDone()
{
    rebuild.FinishRawTarget();
}
