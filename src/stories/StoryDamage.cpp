#include "stories/StoryDamage.h"

#include "reader/BlockAccess.h"
#include "reader/StoryText.h"
#include "reader/TextRuns.h"
#include "rebuild/DocumentRebuild.h"

namespace StoryDamage {

QList<Gap> mergedGaps(const QList<Gap> &gaps)
{
    QList<Gap> merged;
    for (const Gap &gap : gaps) {
        if (!merged.isEmpty()) {
            Gap &last = merged.last();
            // The next gap begins where the last one ends: no character was
            // read between them, whichever records they lie in.
            const bool adjoining = last.kind == Kind::Text && gap.kind == Kind::Text && last.characters >= 0
                && gap.characters >= 0 && last.at + last.characters == gap.at
                && (last.writtenBytes >= 0) == (gap.writtenBytes >= 0) && !last.last;
            if (adjoining) {
                last.characters += gap.characters;
                if (gap.writtenBytes >= 0)
                    last.writtenBytes += gap.writtenBytes;
                last.partly = last.partly || gap.partly;
                last.last = gap.last;
                last.restFound = gap.restFound;
                for (const quint32 id : QList<quint32>{gap.record} + gap.alsoIn) {
                    if (id != last.record && !last.alsoIn.contains(id))
                        last.alsoIn.append(id);
                }
                last.more += gap.more;
                continue;
            }
        }
        merged.append(gap);
    }
    return merged;
}

PastEnd partPastEnd(const QByteArray &bytes, qint64 runsAt, qint64 runsEnd, bool bigEndian)
{
    PastEnd out;
    runsEnd = qBound<qint64>(0, runsEnd, bytes.size());
    runsAt = qBound<qint64>(0, runsAt, runsEnd);
    out.textEnd = TextRuns::textRunsEnd(bytes, runsAt, runsEnd, bigEndian);
    out.damagedBytes = qMax<qint64>(0, runsEnd - out.textEnd);
    return out;
}

qint64 lostPastEnd(qint64 characters, qint64 kept, qint64 damagedBytes)
{
    if (characters < kept || characters - kept > damagedBytes)
        return -1;
    return characters - kept;
}

qint64 unaccountedBytes(const DocumentRebuild &r)
{
    // Every data page, and every page a whole-page block fills, holds
    // records; what their blocks do not fill is free.
    qint64 capacity = qint64(r.dataPages.size()) * BlockAccess::kPageSize;
    qint64 held = 0;
    for (const BlockInfo &info : r.blockInfoTable) {
        held += info.length;
        if (info.length > BlockAccess::kMaxSlottedLength)
            capacity += BlockAccess::kPageSize;
    }
    return qBound<qint64>(0, capacity - held, qMax<qint64>(0, FileSize));
}

QString storyPlace(const StoryText::Written &written, qint64 at, bool lengthsKnown, qint64 textLength)
{
    if (lengthsKnown && at >= textLength)
        return QStringLiteral("character %1 of the texts of its notes, footnotes and table cells").arg(at - textLength);
    return QStringLiteral("character %1").arg(written.at(at));
}

} // namespace StoryDamage
