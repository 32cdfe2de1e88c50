/*
 * Translates between paths of the Mac tree and paths of this machine, and keeps the settings,
 * resources folder and file-name rules that go with them. Off the Mac, path() puts the root in
 * front of a Mac path unless the folder was shared, and macPath() takes it off again; localPath()
 * and inDesignPath() build on these two, so either form can be passed in. On the Mac the mappings
 * return their input. The root is read from the settings on first use, and setRoot() replaces it
 * and drops the shared folders.
 */
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QMutex>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

namespace Platform {
namespace {

// Guards the four variables below. The mutex is not recursive, so code holding it must not call
// root(), sharedPath() or anything that reaches them, or it would deadlock; shareFolder()
// therefore makes its checks before locking.
QMutex g_lock;
bool g_rootKnown = false;
// Where the platform keeps its own settings (the root, what the stand-ins play).
const char *const SettingsOrganisation = "Velmora";
const char *const SettingsApplication = "KestrinInDesignRepair.platform";
QString g_root;
QString g_resources;
QStringList g_shared; // folders of this machine InDesign's tree has at their own paths

bool sharedPath(const QString &clean)
{
    QMutexLocker lock(&g_lock);
    if (g_shared.isEmpty())
        return false;
    // Matches a shared folder and its direct entries, not deeper ones: with "/home/u/Docs" shared,
    // "/home/u/Docs/a.indd" matches but "/home/u/Docs/sub/a.indd" goes beneath the root. The
    // argument must be cleaned already, since the comparison is by exact text.
    const int slash = clean.lastIndexOf(QLatin1Char('/'));
    const QString parent = slash > 0 ? clean.left(slash) : QString();
    return g_shared.contains(clean) || (!parent.isEmpty() && g_shared.contains(parent));
}

QString defaultRoot()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/VelmoraKestrinInDesignRepair/root");
}

} // namespace

bool isMac()
{
#ifdef Q_OS_MACOS
    return true;
#else
    return false;
#endif
}

QString root()
{
    if (isMac())
        return QString();
    QMutexLocker lock(&g_lock);
    if (!g_rootKnown) {
        QSettings s(QSettings::NativeFormat, QSettings::UserScope, QLatin1String(SettingsOrganisation),
                    QLatin1String(SettingsApplication));
        g_root = QDir::cleanPath(s.value(QStringLiteral("root"), defaultRoot()).toString());
        g_rootKnown = true;
    }
    return g_root;
}

void setRoot(const QString &folder, bool persist)
{
    QMutexLocker lock(&g_lock);
    g_root = QDir::cleanPath(QDir(folder).absolutePath());
    g_rootKnown = true;
    g_shared.clear(); // another tree: what the last one shared is not in it
    if (persist) {
        QSettings s(QSettings::NativeFormat, QSettings::UserScope, QLatin1String(SettingsOrganisation),
                    QLatin1String(SettingsApplication));
        s.setValue(QStringLiteral("root"), g_root);
    }
}

QString setting(const QString &key, const QString &fallback)
{
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, QLatin1String(SettingsOrganisation),
                QLatin1String(SettingsApplication));
    return s.value(key, fallback).toString();
}

void setSetting(const QString &key, const QString &value)
{
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, QLatin1String(SettingsOrganisation),
                QLatin1String(SettingsApplication));
    s.setValue(key, value);
}

QString keepSetting(const QString &key, const QString &value)
{
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, QLatin1String(SettingsOrganisation),
                QLatin1String(SettingsApplication));
    // Tests for presence, not content: a setting stored as an empty string counts as set and is
    // returned as it is.
    if (s.contains(key))
        return s.value(key).toString();
    s.setValue(key, value);
    return value;
}

QString path(const QString &mac)
{
    if (isMac())
        return mac;
    QString p = mac;
    if (!p.startsWith(QLatin1Char('/')))
        p.prepend(QLatin1Char('/'));
    const QString clean = QDir::cleanPath(p);
    if (sharedPath(clean))
        return clean;
    // Appends p rather than the cleaned form, because cleaning drops a trailing slash: varTmp()
    // adds a name straight onto "/var/tmp/" and needs that slash.
    return root() + p;
}

bool shareFolder(const QString &localFolder)
{
    if (isMac())
        return true;
    const QString clean = QDir::cleanPath(QDir(localFolder).absolutePath());
    // Beneath the root it is in the tree already; "/" would bring the whole
    // machine in, and a folder the tree has itself ("/Applications") must
    // keep leading into the tree.
    if (clean == QLatin1String("/") || !macPath(clean).isEmpty() || QFileInfo::exists(root() + clean))
        return false;
    const QString r = root();
    // With the root at "/home/u/data/root", sharing "/home/u" is refused here; the added slash
    // keeps "/home/u/da" from counting as its parent.
    if (r.startsWith(clean + QLatin1Char('/')))
        return false;
    QMutexLocker lock(&g_lock);
    if (!g_shared.contains(clean))
        g_shared << clean;
    return true;
}

QString macPath(const QString &local)
{
    if (isMac())
        return local;
    const QString r = root();
    const QString clean = QDir::cleanPath(local);
    if (clean == r)
        return QStringLiteral("/");
    // The slash makes this a test for whole folder names: with root "/t/root", "/t/root2/a" is
    // outside. Cutting only r.size() characters keeps the leading slash, so "/t/root/Volumes/X"
    // gives "/Volumes/X".
    if (clean.startsWith(r + QLatin1Char('/')))
        return clean.mid(r.size());
    return QString();
}

QString localPath(const QString &p)
{
    // A relative path is returned untouched, since path() would put a slash in front and turn it
    // into a path of the Mac tree.
    if (p.isEmpty() || isMac() || !QDir::isAbsolutePath(p))
        return p;
    // Already beneath the root: a local path. Otherwise a path of the Mac tree.
    if (!macPath(p).isEmpty())
        return p;
    return path(p);
}

QString localFolder(const QString &folder)
{
    return folder.isEmpty() ? workFolder() : localPath(folder);
}

QString inDesignPath(const QString &local)
{
    if (local.isEmpty() || isMac())
        return local;
    const QString mac = macPath(local);
    return mac.isEmpty() ? local : mac;
}

QString workFolder() { return path(QStringLiteral("/Applications/Inddtmp")); }
QString applicationsFolder() { return path(QStringLiteral("/Applications")); }
QString scriptFolder() { return path(QStringLiteral("/private/var/root/Documents/Adobe Scripts")); }
QString scriptFile() { return scriptFolder() + QStringLiteral("/tmp.jsx"); }
QString agreementFile() { return path(QStringLiteral("/var/tmp/.VelmoraTemp/.VelmoraKestrinInDesign/.AgreementFile")); }
QString varTmp(const QString &name) { return path(QStringLiteral("/var/tmp/") + name); }
QString workFile(const QString &name) { return workFolder() + QLatin1Char('/') + name; }
QString volumesFolder() { return path(QStringLiteral("/Volumes")); }
QString updateFolder() { return path(QStringLiteral("/var/tmp/Velmora/")); }

QString resourcesFolder()
{
    {
        QMutexLocker lock(&g_lock);
        if (!g_resources.isEmpty())
            return g_resources;
    }
    // applicationDirPath() needs an application object, so before one exists the current folder
    // stands in for the executable's.
    const QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    const QString bundle = QDir::cleanPath(dir + QStringLiteral("/../Resources"));
#ifdef VK_RESOURCES_DIR
    if (!isMac() && !QDir(bundle).exists())
        return QStringLiteral(VK_RESOURCES_DIR);
#endif
    return bundle;
}

void setResourcesFolder(const QString &folder)
{
    QMutexLocker lock(&g_lock);
    g_resources = folder;
}

namespace {

// "C:/..." or "C:\..." : a Windows path, not an HFS one.
bool windowsDrive(const QString &p)
{
    return p.size() >= 3 && p.at(0).isLetter() && p.at(1) == QLatin1Char(':')
        && (p.at(2) == QLatin1Char('/') || p.at(2) == QLatin1Char('\\'));
}

} // namespace

QString linkedFilePath(const QString &stored, const QString &startupVolume)
{
    QString p = stored;
    if (p.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        p = QUrl::fromPercentEncoding(p.mid(5).toUtf8());
        // The prefix has 12 characters and 11 are dropped, so the path keeps its leading slash:
        // "//localhost/Users/a" becomes "/Users/a". The "///" case drops two of three for the same
        // reason.
        if (p.startsWith(QLatin1String("//localhost/"), Qt::CaseInsensitive))
            p = p.mid(11);
        else if (p.startsWith(QLatin1String("///")))
            p = p.mid(2);
    }
    if (p.isEmpty() || p.startsWith(QLatin1Char('/')) || windowsDrive(p) || !p.contains(QLatin1Char(':')))
        return p;
    // HFS: volume, then the folders, ":" between them. A "/" inside an HFS
    // name is a ":" in its POSIX name.
    QStringList parts = p.split(QLatin1Char(':'));
    const QString volume = parts.takeFirst();
    // Must run before the parts are joined, while a "/" can still only belong to a name.
    // "Macintosh HD:Users:me:a/b.mov" becomes "/Users/me/a:b.mov" when "Macintosh HD" is the
    // start-up volume.
    for (QString &part : parts)
        part.replace(QLatin1Char('/'), QLatin1Char(':'));
    // The start-up volume may be given with a trailing colon, which the volume split off above
    // never has. If it is empty, no volume matches and every HFS path goes beneath "/Volumes".
    QString volumeName = startupVolume;
    while (volumeName.endsWith(QLatin1Char(':')))
        volumeName.chop(1);
    const QString rest = parts.join(QLatin1Char('/'));
    if (!volumeName.isEmpty() && volume == volumeName)
        return QLatin1Char('/') + rest;
    return QStringLiteral("/Volumes/") + volume + QLatin1Char('/') + rest;
}

QString fittedFileName(const QString &name, int maxBytes)
{
    if (name.toUtf8().size() <= maxBytes)
        return name;
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // An extension is a short tail after a dot that is not the first character.
    const bool hasExtension = dot > 0 && name.size() - dot <= 16;
    const QString extension = hasExtension ? name.mid(dot) : QString();
    QString stem = hasExtension ? name.left(dot) : name;
    // The limit is in bytes while the strings count UTF-16 units, so the stem is measured again
    // after each cut. With 255 bytes and ".indd", 250 are left for the stem.
    const int room = maxBytes - extension.toUtf8().size();
    while (!stem.isEmpty() && stem.toUtf8().size() > room) {
        stem.chop(1);
        // The character just removed may have been the second half of a surrogate pair; the first
        // half left behind is no valid character, so it goes too.
        if (!stem.isEmpty() && QChar(stem.back()).isHighSurrogate())
            stem.chop(1);
    }
    return stem + extension;
}

QString repairedFileName(const QString &damagedPath)
{
    // Without a slash lastIndexOf() gives -1, so mid(0) takes the whole string. A 250-byte ".indd"
    // name grows to 259 with the prefix and loses its last 4 stem bytes if they are ASCII.
    return fittedFileName(QStringLiteral("Repaired_") + damagedPath.mid(damagedPath.lastIndexOf(QLatin1Char('/')) + 1));
}

} // namespace Platform
