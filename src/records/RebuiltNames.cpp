#include "records/RebuiltNames.h"

namespace {

// In the order of enum Kind, since changeNote indexes it by kind; a new kind needs its word at the
// same place.
const char *const KindWords[RebuiltNames::KindCount] = {"Layer",     "Paragraph style", "Character style", "Swatch",
                                                        "Hyperlink", "Master spread",   "Bookmark",
                                                        "URL destination"};

bool madeUnique(RebuiltNames::Kind kind)
{
    return kind != RebuiltNames::Swatch;
}

} // namespace

QString shownName(const QString &name)
{
    QString out;
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control)
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

QString withoutControlCharacters(const QString &name, bool keepTabs)
{
    QString out;
    out.reserve(name.size());
    for (const QChar c : name)
        if (c.category() != QChar::Other_Control || (keepTabs && c == QLatin1Char('\t')))
            out += c;
    return out;
}

QString RebuiltNames::takenReason()
{
    return QStringLiteral("another has its name");
}

QString RebuiltNames::settle(Kind kind, quint32 recordId, const QString &read, const QString &standIn,
                             RepairNotes *notes, quint32 scope)
{
    const Settled settled = settleName(kind, recordId, read, standIn, scope);
    if (notes && !settled.why.isEmpty())
        notes->add(changeNote(kind, recordId, read, settled));
    return settled.name;
}

RebuiltNames::Settled RebuiltNames::settleName(Kind kind, quint32 recordId, const QString &read,
                                               const QString &standIn, quint32 scope)
{
    const quint64 key = (quint64(kind) << 32) | recordId;
    const auto known = m_byRecord.constFind(key);
    if (known != m_byRecord.constEnd()) {
        // The empty reason list keeps settle from noting the same change twice.
        if (known->read == read)
            return Settled{known->name, {}};
        // Must come before the taken check below, or a record whose new reading cleans to its old
        // name would be numbered against itself.
        release((quint64(kind) << 32) | known->scope, known->name); // its earlier name is free again
    }

    QStringList why;
    const QString clean = withoutControlCharacters(read, kind == Bookmark);
    if (clean != read)
        why << QStringLiteral("its control characters are left out");
    QString name = clean;
    if (name.isEmpty() && !standIn.isEmpty()) {
        name = standIn;
        why << QStringLiteral("it has no name");
    }
    const quint64 set = (quint64(kind) << 32) | scope;
    QSet<QString> &taken = m_taken[set];
    if (!name.isEmpty() && madeUnique(kind) && taken.contains(name)) {
        // The lowest free number from 2, found from where the last namesake
        // stopped.
        int &next = m_nextNumber[set][name];
        // A new hint is 0, so counting starts at 2. If "A" and a document's own "A 2" are taken,
        // the loop stops at 3 and the hint becomes 4.
        int n = qMax(2, next);
        while (taken.contains(name + QLatin1Char(' ') + QString::number(n)))
            ++n;
        next = n + 1;
        name += QLatin1Char(' ') + QString::number(n);
        why << takenReason();
    }
    if (!name.isEmpty())
        taken.insert(name);
    m_byRecord.insert(key, Given{read, name, scope});
    return Settled{name, why};
}

RepairNote RebuiltNames::changeNote(Kind kind, quint32 recordId, const QString &read, const Settled &settled)
{
    // The last three texts go into one arg call, so a "%4" inside a name is not taken for a
    // placeholder.
    return RepairNote::changed("name").withRecord(recordId).withText(
        QStringLiteral("%1 (record %2) \"%3\" is rebuilt as \"%4\": %5.")
            .arg(QLatin1String(KindWords[kind]))
            .arg(recordId)
            .arg(shownName(read), settled.name, settled.why.join(QStringLiteral(", "))));
}

void RebuiltNames::release(quint64 set, const QString &name)
{
    m_taken[set].remove(name);
    // "<base> <n>" freed: its base's namesakes may take n again (a hint
    // lowered too far only costs a longer look).
    const int space = name.lastIndexOf(QLatin1Char(' '));
    bool number = false;
    const int n = space > 0 ? name.midRef(space + 1).toInt(&number) : 0;
    if (!number || n < 2)
        return;
    const auto names = m_nextNumber.find(set);
    if (names == m_nextNumber.end())
        return;
    const auto next = names->find(name.left(space));
    // Only ever lowered: with a hint of 8, freeing "Layer 5" sets 5, and the next namesake gets
    // "Layer 5".
    if (next != names->end() && *next > n)
        *next = n;
}

QString RebuiltNames::given(Kind kind, quint32 recordId) const
{
    const auto known = m_byRecord.constFind((quint64(kind) << 32) | recordId);
    return known == m_byRecord.constEnd() ? QString() : known->name;
}
