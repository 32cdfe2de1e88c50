#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutex>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

namespace Platform {
namespace {

QMutex g_lock;
bool g_rootKnown = false;
// Where the platform keeps its own settings (the root, what the stand-ins play).
const char *const SettingsOrganisation = "Velmora";
const char *const SettingsApplication = "KestrinInDesignRepair.platform";
QString g_root;
QString g_resources;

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

QString path(const QString &mac)
{
    if (isMac())
        return mac;
    QString p = mac;
    if (!p.startsWith(QLatin1Char('/')))
        p.prepend(QLatin1Char('/'));
    return root() + p;
}

QString macPath(const QString &local)
{
    if (isMac())
        return local;
    const QString r = root();
    const QString clean = QDir::cleanPath(local);
    if (clean == r)
        return QStringLiteral("/");
    if (clean.startsWith(r + QLatin1Char('/')))
        return clean.mid(r.size());
    return QString();
}

QString localPath(const QString &p)
{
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
    for (QString &part : parts)
        part.replace(QLatin1Char('/'), QLatin1Char(':'));
    QString volumeName = startupVolume;
    while (volumeName.endsWith(QLatin1Char(':')))
        volumeName.chop(1);
    const QString rest = parts.join(QLatin1Char('/'));
    if (!volumeName.isEmpty() && volume == volumeName)
        return QLatin1Char('/') + rest;
    return QStringLiteral("/Volumes/") + volume + QLatin1Char('/') + rest;
}

} // namespace Platform
