/*
 * Extracts single facts from captured command output by scanning it line by line for fixed markers
 * or word positions. The functions are independent, keep no state and run no command themselves,
 * so they can be called in any order on plain text. Input without the expected pattern gives an
 * empty result, except that the browser lookup can fall back on the name passed in.
 */
#include "SystemProbes.h"

#include <QRegularExpression>
#include <QTextStream>

namespace SystemProbes {

QString browserFromLaunchServices(const QString &dump, const QString &current)
{
    QString browser = current;
    QString previous;
    QString handler;
    QString text = dump;
    QTextStream in(&text, QIODevice::ReadOnly);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.contains(QLatin1String("LSHandlerURLScheme = http"))) {
            // The role is looked for on the scheme line itself or on the one just before it, so
            // previous must still hold the earlier line here.
            handler = line.contains(QLatin1String("LSHandlerRoleAll")) ? line : previous;
            break;
        }
        previous = line;
    }
    // No scheme line at all ends in an empty name, not in current.
    if (handler.isEmpty()) {
        browser.clear();
    } else if (handler.contains(QLatin1String("LSHandlerRoleAll"))) {
        // A line such as LSHandlerRoleAll = "com.apple.safari"; yields com.apple.safari between
        // the first two quotes, then safari; without two quotes current is kept.
        QString h = handler;
        h.replace(QLatin1Char('"'), QLatin1Char('*'));
        const int first = h.indexOf(QLatin1Char('*'));
        const int second = first < 0 ? -1 : h.indexOf(QLatin1Char('*'), first + 1);
        const QString identifier = second < 0 ? QString() : h.mid(first + 1, second - first - 1);
        const QStringList parts = identifier.split(QLatin1Char('.'), Qt::SkipEmptyParts);
        if (!parts.isEmpty())
            browser = parts.last();
    }
    for (int n = 0; n <= 10; ++n)
        browser.remove(QString::number(n));
    browser.remove(QLatin1Char('.'));
    if (browser.contains(QLatin1String("explorer")))
        browser = QStringLiteral("Internet Explorer");
    else if (browser.contains(QLatin1String("chrome")))
        browser = QStringLiteral("Google Chrome");
    return browser;
}

QString productVersion(const QString &swVersOutput)
{
    const QStringList lines = swVersOutput.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (!line.contains(QLatin1String("ProductVersion")))
            continue;
        const QStringList parts = line.split(QLatin1Char(':'), Qt::SkipEmptyParts);
        return parts.size() >= 2 ? parts.at(1).trimmed() : QString();
    }
    return QString();
}

QStringList bundlePaths(const QString &dump, const QString &bundleName)
{
    QStringList found;
    // Escaping keeps the dot of a name like X.app literal; the greedy match runs from the line's
    // first slash to the last occurrence of bundleName.
    const QRegularExpression path(QStringLiteral("/.*") + QRegularExpression::escape(bundleName));
    const QStringList lines = dump.split(QLatin1Char('\n'));
    int lastTaken = -1;
    for (int i = 0; i < lines.size(); ++i) {
        if (!lines.at(i).startsWith(QLatin1String("bundle")))
            continue;
        // lastTaken keeps a line from being read twice: with bundle lines at 4 and 5, the first
        // reads 4 and 5, the second only 6.
        for (int j = qMax(i, lastTaken + 1); j <= qMin(i + 1, lines.size() - 1); ++j) {
            const QRegularExpressionMatch m = path.match(lines.at(j));
            if (m.hasMatch())
                found << m.captured(0);
            lastTaken = j;
        }
    }
    return found;
}

QString inDesignName(const QString &finderAnswer, bool *found)
{
    QString word;
    QString text = finderAnswer;
    QTextStream in(&text, QIODevice::ReadOnly);
    while (!in.atEnd()) {
        const QStringList parts = in.readLine().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        word = parts.isEmpty() ? QString() : parts.last();
    }
    // found can be true with an empty result: CS4 is a word but matches no known name.
    if (found)
        *found = !word.isEmpty();
    if (word.isEmpty())
        return QString();
    QString tail;
    for (const QChar c : word.right(10)) {
        if (c.unicode() == 0 || c.unicode() > 0xFF)
            continue;
        tail += c;
    }
    if (tail == QLatin1String("CC"))
        return QStringLiteral("Adobe InDesign CC");
    if (tail == QLatin1String("CS5.5"))
        return QStringLiteral("Adobe InDesign CS5.5");
    if (tail == QLatin1String("CS6.0"))
        return QStringLiteral("Adobe InDesign CS6.0");
    return QString();
}

QList<VolumeRow> volumeRows(const QString &diskutilList)
{
    QList<VolumeRow> rows;
    const QStringList lines = diskutilList.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // For "1: Apple_HFS Macintosh HD 499.2 GB disk0s2" n is 7: the name is parts 2 and 3, the
        // size 499.2 GB parts 4 and 5.
        const int n = parts.size();
        if (n <= 5)
            continue;
        VolumeRow row;
        row.name = parts.mid(2, n - 5).join(QLatin1Char(' '));
        row.size = parts.at(n - 3) + QLatin1Char(' ') + parts.at(n - 2);
        rows << row;
    }
    return rows;
}

QString startupVolumeName(const QString &diskutilInfo)
{
    QString name;
    const QStringList lines = diskutilInfo.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (!line.contains(QLatin1String("Volume Name:")))
            continue;
        // A later match without a name must erase an earlier one.
        name.clear();
        const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (parts.size() > 2)
            name = parts.mid(2).join(QLatin1Char(' '));
    }
    return name;
}

} // namespace SystemProbes
