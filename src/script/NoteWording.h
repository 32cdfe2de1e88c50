#pragma once
// How the repair notes count: "1 story", "2 stories". A note reads as plain
// English whatever the count, so the noun comes in both forms.
#include <QString>

inline QString counted(qint64 n, const char *one, const char *many)
{
    return QString::number(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? one : many);
}
