#include "stories/StoryGaps.h"

#include <QSet>

namespace StoryDamage {

QList<Gap> mergedGaps(const QList<Gap> &gaps)
{
    QList<Gap> merged;
    // The records the last merged gap lies in (its own and those it runs on
    // into): a long stretch asks of them once per gap it takes in.
    QSet<quint32> lastIn;
    for (const Gap &gap : gaps) {
        if (!merged.isEmpty()) {
            Gap &last = merged.last();
            // The next gap begins where the last one ends: no character was
            // read between them, whichever records they lie in. A gap whose
            // count is not known ends where it begins (the walk's position
            // did not move past it), so the next one at that place follows it
            // with nothing read between; the stretch's count is then not known
            // either.
            const qint64 lastEnd = last.at + qMax<qint64>(0, last.characters);
            // So too the records of the lengths of its objects' texts: the
            // records of one table's cells lost with one page are one loss.
            const bool adjoining = last.kind == gap.kind && (gap.kind == Kind::Text || gap.kind == Kind::Lengths)
                && lastEnd == gap.at
                && (last.writtenBytes >= 0) == (gap.writtenBytes >= 0) && last.heldNothing == gap.heldNothing
                && !last.last;
            if (adjoining) {
                last.characters = last.characters >= 0 && gap.characters >= 0 ? last.characters + gap.characters : -1;
                if (gap.writtenBytes >= 0)
                    last.writtenBytes += gap.writtenBytes;
                last.partly = last.partly || gap.partly;
                last.last = gap.last;
                last.restFound = gap.restFound;
                for (const quint32 id : QList<quint32>{gap.record} + gap.alsoIn) {
                    if (id != last.record && !lastIn.contains(id)) {
                        last.alsoIn.append(id);
                        lastIn.insert(id);
                    }
                }
                last.more += gap.more;
                continue;
            }
        }
        merged.append(gap);
        lastIn = QSet<quint32>(gap.alsoIn.cbegin(), gap.alsoIn.cend());
    }
    return merged;
}

} // namespace StoryDamage
