// The stand-in's InDesign "installed" beneath the root, so that the program's
// Finder query finds it on a first start as it would on a Mac.
#include "InDesignStandIn.h"

#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace StandIn {
namespace {

struct Edition {
    const char *setting;  // the value of the setting that names it
    const char *folder;   // its folder in Applications, as the Finder lists it
};
const Edition Editions[] = {
    {"CS5.5", "Adobe InDesign CS5.5"},
    {"CS6", "Adobe InDesign CS6.0"},
    {"CC", "Adobe InDesign CC"},
};
const char *const DefaultEdition = "CS6";

// Left inside each folder the stand-in lays out: only such a folder is ever
// taken away again, never one that someone else put there.
const char *const Mark = ".velmora-standin";

QString wantedFolder()
{
    // A first start writes the default, so that the settings file shows
    // the setting to change.
    const QString wanted = Platform::keepSetting(QStringLiteral("indesign"), QLatin1String(DefaultEdition)).trimmed();
    if (wanted.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0)
        return QString();
    for (const Edition &e : Editions) {
        const QString folder = QLatin1String(e.folder);
        // "CS6" or the version the folder carries ("CS6.0").
        if (wanted.compare(QLatin1String(e.setting), Qt::CaseInsensitive) == 0
            || folder.endsWith(QLatin1Char(' ') + wanted, Qt::CaseInsensitive))
            return folder;
    }
    qWarning("The InDesign stand-in: unknown setting indesign=%s; playing %s.", qPrintable(wanted), DefaultEdition);
    for (const Edition &e : Editions)
        if (qstrcmp(e.setting, DefaultEdition) == 0)
            return QLatin1String(e.folder);
    return QString();
}

} // namespace

QString installInDesign()
{
    const QString folder = wantedFolder();
    const QDir applications(Platform::applicationsFolder());
    for (const Edition &e : Editions) {
        const QString other = QLatin1String(e.folder);
        const QString mark = applications.filePath(other + QLatin1Char('/') + QLatin1String(Mark));
        if (other == folder || !QFile::exists(mark))
            continue;
        QFile::remove(mark);
        // Only when nothing else was put inside.
        applications.rmdir(other);
    }
    if (folder.isEmpty())
        return QString();
    const QString app = applications.filePath(folder);
    if (QFileInfo(app).isDir())
        return folder; // laid out before, by the stand-in or by hand
    if (!QDir().mkpath(app))
        return QString();
    QFile mark(app + QLatin1Char('/') + QLatin1String(Mark));
    if (mark.open(QIODevice::WriteOnly))
        mark.write("Laid out by the InDesign stand-in.\n");
    return folder;
}

} // namespace StandIn
