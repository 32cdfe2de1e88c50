#pragma once
// How the repair notes count: "1 story", "2 stories". A note reads as plain
// English whatever the count, so the noun comes in both forms.
#include <QList>
#include <QString>
#include <QStringList>

inline QString counted(qint64 n, const char *one, const char *many)
{
    return QString::number(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? one : many);
}

// Record ids as a note lists them: "1535, 1534".
inline QString recordIdList(const QList<quint32> &ids)
{
    QStringList out;
    for (quint32 id : ids)
        out << QString::number(id);
    return out.join(QStringLiteral(", "));
}

// A list too long to read whole, as a note names it: the first `shown`
// items, then how many more ("a; b; c and 997 more"); a short list whole.
inline QString firstOf(const QStringList &items, int shown = 5, const QString &separator = QStringLiteral("; "))
{
    if (items.size() <= shown + 1)
        return items.join(separator);
    return items.mid(0, shown).join(separator) + QStringLiteral(" and %1 more").arg(items.size() - shown);
}
