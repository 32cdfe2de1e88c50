#pragma once
// Helpers of the InDesign stand-in's tests: scripts handed over exactly as
// the script bridge hands them (UTF-16LE file, "do script" AppleScript).
#include "InDesignStandIn.h"
#include "StandIn.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace StandInTest {

inline QString doScriptText(const QString &application, const QString &volume)
{
    QString hfs = QStringLiteral("/private/var/root/Documents/Adobe Scripts/tmp.jsx");
    hfs.replace(QLatin1Char('/'), QLatin1Char(':'));
    return QStringLiteral("tell application \"") + application + QStringLiteral("\"\n") +
           QStringLiteral("do script \"") + volume + hfs + QStringLiteral("\"") +
           QStringLiteral("language javascript\n") + QStringLiteral("end tell\n");
}

// Writes the script file as the bridge does and runs it through "do script".
inline StandIn::Reply runScript(const QString &script)
{
    const QString local = Platform::scriptFile();
    QDir().mkpath(QFileInfo(local).path());
    QFile f(local);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QByteArray bytes;
    for (const QChar c : script) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    f.write(bytes);
    f.close();
    const StandIn::Reply r = StandIn::runAppleScript(doScriptText(QStringLiteral("Adobe InDesign CS6.0"),
                                                                  QStringLiteral("Macintosh HD")));
    QFile::remove(local);
    return r;
}

inline StandIn::JournalEntry lastEntry()
{
    const auto j = StandIn::journal();
    return j.isEmpty() ? StandIn::JournalEntry() : j.last();
}

inline QJsonObject activeDocument()
{
    return QJsonDocument::fromJson(StandIn::documentJson()).object();
}

} // namespace StandInTest
