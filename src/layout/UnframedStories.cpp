#include "layout/UnframedStories.h"

#include "layout/UnframedStoryScripts.h"
#include "rebuild/DocumentRebuild.h"
#include "records/LayoutRecords.h"
#include "records/ReaderState.h"
#include "records/RunState.h"
#include "script/DocumentScripts.h"
#include "script/ScriptWriting.h"
#include "stories/StoryChains.h"

#include <algorithm>

namespace UnframedStories {

Frame frameOfItsOwn(DocumentRebuild &r)
{
    Frame frame;
    if (bProsStop)
        return frame;
    // Named past every frame name the run gave, so that no frame the
    // story anchors, nor any other, takes its name.
    const qint32 counter = qMax(r.mostFramesNamed, TextFrameCounter) + 1;
    r.mostFramesNamed = counter;
    const QString name = QStringLiteral("UnframedStory%1").arg(counter);
    // The layers the layer pass hides or locks once the layout is done: a
    // frame there would not be seen.
    QStringList avoid;
    for (const LayerInformation &l : qAsConst(r.allLayers)) {
        const QString layer = layerName(l);
        if (!layer.isEmpty() && (!l.visible || l.unlocked))
            avoid << layer;
    }
    const QList<QByteArray> lines = r.AnswersOf(
        QStringLiteral("UnframedStory.txt"),
        [&](const QString &path) { return UnframedStoryScripts::framePageScript(path, name, avoid); }, 1);
    const QList<QByteArray> fields = lines.value(0).trimmed().split('\t');
    bool spreadRead = false, pageRead = false;
    const int spread = fields.size() == 2 ? fields.at(0).toInt(&spreadRead) : -1;
    const int page = fields.size() == 2 ? fields.at(1).toInt(&pageRead) : 0;
    if (!spreadRead || !pageRead || spread < 0 || page < 1)
        return frame;
    frame.name = name;
    frame.spread = spread;
    frame.page = page;
    return frame;
}

Poured readIntoFrame(DocumentRebuild &r, const Frame &frame, const QList<quint32> &records, quint32 story,
                     quint32 list)
{
    if (records.isEmpty() || frame.page < 1 || bProsStop)
        return Poured::None;
    const StoryChains::List chain = StoryChains::listHolding(r, records.first(), list, StoryChains::Kind::Text);
    if (std::any_of(chain.entries.cbegin(), chain.entries.cend(),
                    [&](const StoryChains::Entry &e) { return r.storiesWritten.contains(e.id); }))
        return Poured::None;
    textframeinfo f;
    f.frameName = frame.name;
    f.spreadIndex = frame.spread;
    // The story object brings its formats with its text; where it does not
    // lead to the text, the text records are read from the first.
    if (story != 0 && r.readIntoStandingFrame(f, {qint32(story)}))
        return Poured::Formatted;
    if (!bProsStop && r.readIntoStandingFrame(f, {qint32(records.first())}))
        return Poured::Formatted;
    return Poured::None;
}

bool writePlainText(DocumentRebuild &r, const QStringList &frames, const QString &text)
{
    if (frames.isEmpty() || bProsStop)
        return false;
    const QList<QByteArray> lines = r.AnswersOf(
        QStringLiteral("UnframedStoryText.txt"),
        [&](const QString &path) { return UnframedStoryScripts::plainTextScript(path, frames, text); }, 1);
    return lines.value(0).trimmed() == "written";
}

void flowOverset(DocumentRebuild &r, const Frame &frame, qint64 characters)
{
    const int pages = DocumentScripts::storyPagesNeeded(characters);
    if (pages > 1 && !bProsStop)
        r.CreateJSXFile(UnframedStoryScripts::oversetScript(frame.name, pages));
}

} // namespace UnframedStories
