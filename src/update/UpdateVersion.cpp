#include "UpdateVersion.h"

#include <QStringList>

namespace UpdateVersion {

const char *const Current = "1.0.0.0";

bool parse(const QString &text, QVector<int> *fields)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (text.isEmpty() || parts.size() > 4)
        return false;
    QVector<int> out;
    for (const QString &p : parts) {
        if (p.isEmpty() || p.size() > 9)
            return false;
        for (const QChar c : p)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        out << p.toInt();
    }
    while (out.size() < 4)
        out << 0;
    if (fields)
        *fields = out;
    return true;
}

int compare(const QVector<int> &a, const QVector<int> &b)
{
    for (int i = 0; i < 4; ++i) {
        const int x = i < a.size() ? a.at(i) : 0;
        const int y = i < b.size() ? b.at(i) : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

QVector<int> installed(const QString &recorded)
{
    QVector<int> build;
    parse(QString::fromLatin1(Current), &build);
    QVector<int> stored;
    if (parse(recorded.trimmed(), &stored) && compare(stored, build) > 0)
        return stored;
    return build;
}

Offer classify(const QString &serverLine, const QString &recorded)
{
    QVector<int> offered;
    if (!parse(serverLine.trimmed(), &offered))
        return Offer::Unreadable;
    const QVector<int> have = installed(recorded);
    if (compare(offered, have) <= 0)
        return Offer::None;
    return offered.at(0) > have.at(0) ? Offer::Major : Offer::Minor;
}

} // namespace UpdateVersion
