/*
 * Every callback appends one entry to the same list, so call order is kept across all kinds; the
 * callbacks that must answer the walk report nothing consumed or no name.
 */
#include "reader/Findings.h"
#include "reader/BlockWalk.h"

Findings::~Findings() = default;

void RecordedFindings::imageFound()
{
    findings.append({Image, QString()});
}

void RecordedFindings::layerFound()
{
    findings.append({Layer, QString()});
}

void RecordedFindings::mediaFound(const QString &path)
{
    findings.append({Media, path});
}

void RecordedFindings::frameBoundsFound()
{
    findings.append({FrameBounds, QString()});
}

void RecordedFindings::storyRecordFound(BlockWalk &walk)
{
    // Copies only the size; the walk is neither advanced nor kept.
    findings.append({StoryRecord, QString(), walk.size});
}

void RecordedFindings::frameHyperlinkFound(int hyperlinkId)
{
    findings.append({FrameHyperlink, QString(), hyperlinkId});
}

void RecordedFindings::textHyperlinksFound(quint32 size)
{
    findings.append({TextHyperlinks, QString(), size});
}

void RecordedFindings::footnoteOptionsFound(int optionsId)
{
    findings.append({FootnoteOptions, QString(), optionsId});
}

quint32 RecordedFindings::mediaOptionsFound(quint32 size)
{
    findings.append({MediaOptions, QString(), size});
    // The whole size comes back as unread: 40 in, 40 out, where 0 would mean fully consumed.
    return size;
}

int RecordedFindings::animationFound(int size)
{
    findings.append({Animation, QString(), size});
    return size;
}

QString RecordedFindings::styleNameOf(int styleId)
{
    findings.append({StyleName, QString(), styleId});
    // ReadSingleIdBlock stores this empty answer as the table-of-contents style's name.
    return QString();
}

void RecordedFindings::storySalvaged(const QString &text)
{
    findings.append({StorySalvaged, text});
}

void RecordedFindings::imageSalvaged(const QString &inDesignPath)
{
    // Keeps the path alone, so the file may be gone when the list is read.
    findings.append({ImageSalvaged, inDesignPath});
}

void RecordedFindings::nothingSalvaged()
{
    findings.append({NothingSalvaged, QString()});
}

void RecordedFindings::salvageDone()
{
    findings.append({SalvageDone, QString()});
}
