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
