// Text threads: once every spread exists, each frame of a stored thread is
// made to continue the story of the frame before it, so that the story flows
// from frame to frame as it did in the damaged document.
#include "layout/ThreadScripts.h"
#include "rebuild/DocumentRebuild.h"

#include <QSet>

namespace {

// The first frame written for `id` whose name is not `except`; null when none.
// A frame written without a name cannot be found again and counts as missing.
const textframeinfo *writtenFrame(const QList<textframeinfo> &frames, quint32 id, const QString &except)
{
    for (const textframeinfo &f : frames) {
        if (f.frameId == id && !f.frameName.isEmpty() && f.frameName != except)
            return &f;
    }
    return nullptr;
}

// A frame of the target document: its spread (or master spread) and name.
QString placeOf(const textframeinfo &f)
{
    return (f.onMasterSpread ? QStringLiteral("m") + QString::number(f.masterIndex)
                             : QStringLiteral("s") + QString::number(f.spreadIndex))
        + QLatin1Char('/') + f.frameName;
}

} // namespace

void DocumentRebuild::WriteTextThreads()
{
    for (int t = 0; t < textThreads.size() && !bProsStop; ++t) {
        const QList<quint32> ids = textThreads.at(t).frameIds;
        // Frames this thread has already placed: a damaged thread that names
        // a frame twice would otherwise close a loop.
        QSet<QString> threaded;
        for (int i = 0; i + 1 < ids.size() && !bProsStop; ++i) {
            const textframeinfo *previous = writtenFrame(threadFrames, ids.at(i), QString());
            if (!previous)
                continue; // nothing to continue from
            threaded.insert(placeOf(*previous));
            // The next frame of the thread that was written; frames never
            // written are passed over.
            const textframeinfo *current = nullptr;
            for (int l = i + 1; l < ids.size() && !current && !bProsStop; ++l)
                current = writtenFrame(threadFrames, ids.at(l), previous->frameName);
            if (!current || threaded.contains(placeOf(*current)))
                continue;
            CreateJSXFile(ThreadScripts::threadScript(*previous, *current));
        }
    }
}
