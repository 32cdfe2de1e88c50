// The story's characters collected: the main text, the object texts (less
// the orphans) and the padding that keeps characters that could not be read
// in their places (StoryCharacters.h).
#include "stories/StoryCharacters.h"

#include "reader/RawRecoveryText.h"
#include "reader/StoryText.h"
#include "rebuild/DocumentRebuild.h"
#include "stories/StoryReaderState.h"

#include <QVector>
#include <iterator>

namespace StoryReading {

void addOrphan(qint64 at, qint64 length)
{
    if (length == 0)
        return;
    QList<QPair<qint64, qint64>> &orphans = g_story.orphans;
    if (!orphans.isEmpty() && orphans.last().second >= 0 && orphans.last().first + orphans.last().second == at) {
        orphans.last().second = length < 0 ? -1 : orphans.last().second + length;
        return;
    }
    orphans.append({at, length});
}

namespace {

// Keeps the characters of an orphan from stored position `at`, joined to
// those kept right before them.
void keepOrphan(qint64 at, const QString &chars)
{
    // Joined by stored positions: a character past U+FFFF is one stored
    // character but two units of the kept text.
    QMap<qint64, QString> &kept = g_story.orphanCharacters;
    const qint64 end = at + StoryText::storedCount(chars);
    if (!kept.isEmpty() && g_story.orphanCharactersEnd == at) {
        std::prev(kept.end()).value() += chars;
        g_story.orphanCharactersEnd = end;
        return;
    }
    if (kept.isEmpty() || at > std::prev(kept.end()).key())
        g_story.orphanCharactersEnd = end;
    kept.insert(at, chars);
}

// The texts of the story's objects, as the divider hands them out, without
// the stretches no object is known for.
QString withoutOrphans(const QString &chars, qint64 at)
{
    if (g_story.orphans.isEmpty())
        return chars;
    QString kept;
    kept.reserve(chars.size());
    // The spans count stored characters; `chars` is cut by its units. The
    // unit each stored position starts at is found once, not by a walk from
    // the text's start for every span.
    const qint64 end = StoryText::storedCount(chars);
    QVector<int> unitAt;
    if (end != chars.size()) {
        unitAt.reserve(int(end) + 1);
        for (int i = 0; i < chars.size(); ++i)
            if (!(i > 0 && chars.at(i).isLowSurrogate() && chars.at(i - 1).isHighSurrogate()))
                unitAt << i; // not the second unit of a pair: a stored character starts here
        unitAt << chars.size();
    }
    const auto unitsOf = [&](qint64 stored) {
        if (stored <= 0)
            return 0;
        if (unitAt.isEmpty())
            return int(qMin<qint64>(stored, chars.size()));
        return stored < unitAt.size() ? unitAt.at(int(stored)) : chars.size();
    };
    qint64 from = 0;
    const auto cut = [&](qint64 to) {
        const int a = unitsOf(from);
        kept += chars.mid(a, unitsOf(to) - a);
    };
    for (const auto &span : qAsConst(g_story.orphans)) {
        const qint64 first = qBound<qint64>(from, span.first - at, end);
        const qint64 last = span.second < 0 ? end : qBound<qint64>(first, span.first + span.second - at, end);
        cut(first);
        // The texts kept or quoted are cut by units too.
        const int firstUnits = unitsOf(first);
        const int lastUnits = unitsOf(last);
        if (g_story.objectsLost && last > first)
            keepOrphan(at + first, chars.mid(firstUnits, lastUnits - firstUnits));
        const qint64 dropFrom = qMax(from, first);
        if (last > dropFrom) {
            const int dropUnits = unitsOf(dropFrom);
            g_story.orphanTexts.append({at + dropFrom, chars.mid(dropUnits, lastUnits - dropUnits)});
        }
        from = qMax(from, last);
    }
    cut(end);
    return kept;
}

} // namespace

void addCharacters(DocumentRebuild &r, const QString &decoded)
{
    // Counted in stored characters, as the text lengths count them.
    const qint64 start = g_story.stored;
    const qint64 count = StoryText::storedCount(decoded);
    g_story.stored += count;
    const QHash<int, int> scripts = RawRecoveryText::letterScripts(decoded);
    for (auto s = scripts.cbegin(); s != scripts.cend(); ++s)
        g_writing[s.key()] += s.value();
    qint64 main = count;
    if (g_story.lengthsKnown)
        main = qBound<qint64>(0, qint64(TotalTextLen) - TotalReadLen, count);
    else if (g_story.mainWithin >= 0)
        // The main text's length was lost with the first lengths record:
        // it and the first objects' texts stay together (told apart once
        // the story is read), and what follows goes to the objects the
        // later records size.
        main = qBound<qint64>(0, g_story.mainWithin - TotalReadLen, count);
    const int mainUnits = StoryText::unitsOf(decoded, main);
    if (main > 0) {
        // Kept as stored: the writer makes the rebuilt text and maps every
        // stored position into it (reader/StoryText.h).
        TotalTextString += decoded.left(mainUnits);
        TotalReadLen = clampCount(qint64(TotalReadLen) + main);
    }
    if (main < count) {
        const QString objects = withoutOrphans(decoded.mid(mainUnits), start + main);
        if (!objects.isEmpty()) {
            bObjectRelatedTxt = true;
            g_story.divider.give(r.anchoredObjects, objects);
            bObjectRelatedTxt = false;
        }
    }
}

void padText(DocumentRebuild &r, qint64 n)
{
    if (n > 0)
        addCharacters(r, QString(int(qMin<qint64>(n, kMaxCount)), QChar(StoryText::Unread)));
}

} // namespace StoryReading
