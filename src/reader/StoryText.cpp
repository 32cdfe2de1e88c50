#include "reader/StoryText.h"

#include "reader/TextRuns.h"

#include <algorithm>
#include <limits>

namespace StoryText {

namespace {
constexpr ushort TableCharacter = 0x16;
constexpr ushort TableContinued = 0x17;

// Whether a character of the text keeps words apart on its own.
bool separates(QChar c)
{
    return c.isSpace() || c.unicode() == TableCharacter || c.unicode() == TableContinued;
}

// Whether the stretch of unread characters that begins at `from` needs a
// space to keep the words on either side of it apart: text stands before it
// (`written` so far) and after it, and neither side is a space.
bool apartAt(const QString &stored, int from, const QString &written)
{
    if (written.isEmpty() || separates(written.back()))
        return false;
    int after = from;
    while (after < stored.size()
           && (stored.at(after).unicode() == TextRuns::NoText || stored.at(after).unicode() == Unread))
        ++after;
    return after < stored.size() && !separates(stored.at(after));
}

// The stretch of `stretches` (ascending, [from, to)) that holds `stored`, or
// none.
const QPair<qint64, qint64> *holding(const QVector<QPair<qint64, qint64>> &stretches, qint64 stored)
{
    const auto after = std::upper_bound(stretches.cbegin(), stretches.cend(), stored,
                                        [](qint64 at, const QPair<qint64, qint64> &s) { return at < s.first; });
    if (after == stretches.cbegin() || stored >= (after - 1)->second)
        return nullptr;
    return &*(after - 1);
}

// Whether the unit at `i` is the second of a surrogate pair: it is no
// stored character of its own.
bool secondOfPair(const QString &text, int i)
{
    return i > 0 && text.at(i).isLowSurrogate() && text.at(i - 1).isHighSurrogate();
}
} // namespace

qint64 storedCount(const QString &decoded, int from, int to)
{
    from = qBound(0, from, decoded.size());
    to = to < 0 ? decoded.size() : qBound(from, to, decoded.size());
    qint64 n = to - from;
    for (int i = from + 1; i < to; ++i)
        n -= secondOfPair(decoded, i) ? 1 : 0;
    return n;
}

int unitsOf(const QString &decoded, qint64 stored, int from)
{
    from = qBound(0, from, decoded.size());
    if (stored <= 0)
        return 0;
    qint64 counted = 0;
    for (int i = from; i < decoded.size(); ++i) {
        if (secondOfPair(decoded, i))
            continue;
        if (counted == stored)
            return i - from;
        ++counted;
    }
    return decoded.size() - from;
}

Written::Written(const QString &stored, const QMap<qint64, uint> &wide, const QMap<qint64, QString> &inserted)
    : m_storedLength(storedCount(stored))
{
    m_text.reserve(stored.size());
    bool inUnread = false; // in a stretch of unread characters (and characters that carry no text)
    auto next = inserted.cbegin();
    qint64 insertedUnits = 0;
    // The texts inserted before stored position `before` (all that are left
    // for the end), each kept whole.
    const auto insertUpTo = [&](qint64 before) {
        for (; next != inserted.cend() && next.key() <= before; ++next) {
            if (next.value().isEmpty())
                continue;
            m_text += next.value();
            insertedUnits += next.value().size();
            m_inserted.append({next.key(), insertedUnits});
            inUnread = false;
        }
    };
    // `i` walks the units, `at` counts the stored characters before it.
    qint64 at = -1;
    for (int i = 0; i < stored.size(); ++i) {
        const ushort c = stored.at(i).unicode();
        if (secondOfPair(stored, i)) {
            // Kept with the first unit of its pair, which counted the character.
            m_text += stored.at(i);
            if (m_doubled.isEmpty() || m_doubled.last() != at)
                m_doubled.append(at);
            continue;
        }
        ++at;
        if (next != inserted.cend())
            insertUpTo(at);
        inUnread = inUnread && (c == Unread || c == TextRuns::NoText);
        if (c == Unread) {
            if (!m_unread.isEmpty() && m_unread.last().second == at)
                ++m_unread.last().second;
            else
                m_unread.append({at, at + 1});
        } else if (c == TableCharacter) {
            m_tables.append({at, at + 1});
        } else if (c == TableContinued && !m_tables.isEmpty() && m_tables.last().second == at) {
            ++m_tables.last().second;
        }
        const auto code = wide.constFind(at);
        if (code != wide.constEnd() && QChar::requiresSurrogates(*code)) {
            m_text += QChar(QChar::highSurrogate(*code));
            m_text += QChar(QChar::lowSurrogate(*code));
            m_doubled.append(at);
            continue;
        }
        if (c == Unread && !inUnread) {
            inUnread = true;
            if (apartAt(stored, i, m_text)) {
                m_text += QLatin1Char(' ');
                continue;
            }
        }
        if (c == TextRuns::NoText || c == TableContinued || c == Unread) {
            // Kept as stretches: the characters of a stretch that could not
            // be read are one entry, however many they are.
            if (!m_dropped.isEmpty() && m_dropped.last().to == at) {
                ++m_dropped.last().to;
            } else {
                const qint64 before =
                    m_dropped.isEmpty() ? 0 : m_dropped.last().before + m_dropped.last().to - m_dropped.last().from;
                m_dropped.append({at, at + 1, before});
            }
        } else
            m_text += c == TableCharacter ? QChar(' ') : stored.at(i);
    }
    insertUpTo(std::numeric_limits<qint64>::max());
}

qint64 Written::at(qint64 stored) const
{
    if (stored <= 0)
        return stored;
    // The last stretch that begins before it, and the dropped characters
    // before it.
    const auto after = std::upper_bound(m_dropped.cbegin(), m_dropped.cend(), stored - 1,
                                        [](qint64 at, const Dropped &d) { return at < d.from; });
    qint64 dropped = 0;
    if (after != m_dropped.cbegin()) {
        const Dropped &d = *(after - 1);
        dropped = d.before + qMin(stored, d.to) - d.from;
    }
    const auto doubled = std::lower_bound(m_doubled.cbegin(), m_doubled.cend(), stored);
    // The texts inserted before it, or at it: it comes after them.
    const auto insertedAfter = std::upper_bound(m_inserted.cbegin(), m_inserted.cend(), stored,
                                                [](qint64 at, const QPair<qint64, qint64> &s) { return at < s.first; });
    const qint64 inserted = insertedAfter == m_inserted.cbegin() ? 0 : (insertedAfter - 1)->second;
    return stored - dropped + (doubled - m_doubled.cbegin()) + inserted;
}

qint64 Written::insertedAt(qint64 stored) const
{
    if (stored <= 0)
        return stored;
    const auto from = std::lower_bound(m_inserted.cbegin(), m_inserted.cend(), stored,
                                       [](const QPair<qint64, qint64> &s, qint64 at) { return s.first < at; });
    const auto to = std::upper_bound(m_inserted.cbegin(), m_inserted.cend(), stored,
                                     [](qint64 at, const QPair<qint64, qint64> &s) { return at < s.first; });
    const qint64 before = from == m_inserted.cbegin() ? 0 : (from - 1)->second;
    const qint64 upTo = to == m_inserted.cbegin() ? 0 : (to - 1)->second;
    return at(stored) - (upTo - before);
}

void Written::insert(qint64 stored, qint64 unit, const QString &text)
{
    if (text.isEmpty() || stored <= 0)
        return;
    unit = qBound(insertedAt(stored), unit, at(stored));
    m_text.insert(int(unit), text);
    auto entry = std::lower_bound(m_inserted.begin(), m_inserted.end(), stored,
                                  [](const QPair<qint64, qint64> &s, qint64 at) { return s.first < at; });
    if (entry == m_inserted.end() || entry->first != stored) {
        const qint64 before = entry == m_inserted.begin() ? 0 : (entry - 1)->second;
        entry = m_inserted.insert(entry, {stored, before});
    }
    for (; entry != m_inserted.end(); ++entry)
        entry->second += text.size();
}

bool Written::unread(qint64 stored) const
{
    return holding(m_unread, stored) != nullptr;
}

qint64 Written::tableOf(qint64 stored) const
{
    const QPair<qint64, qint64> *table = holding(m_tables, stored);
    return table ? table->first : -1;
}

QString cellText(const QString &stored)
{
    QString text = Written(stored).text();
    if (text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    return text;
}

} // namespace StoryText
