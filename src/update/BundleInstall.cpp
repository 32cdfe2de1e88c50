#include "BundleInstall.h"

#include "platform/Paths.h"
#include "platform/ProgramRunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace BundleInstall {

const char *const BundleName = "VelmoraKestrinInDesignRepair.app";

namespace {

StepHook g_hook;

bool allowed(const char *step)
{
    return !g_hook || g_hook(QString::fromLatin1(step));
}

// A copy of a tree of plain files and folders (the unpacked bundle holds
// nothing else), with the files' permissions.
bool copyTree(const QString &from, const QString &to)
{
    if (!QDir().mkdir(to))
        return false;
    const QFileInfoList entries
        = QDir(from).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &e : entries) {
        const QString dest = to + QLatin1Char('/') + e.fileName();
        if (e.isSymLink())
            return false;
        if (e.isDir()) {
            if (!copyTree(e.absoluteFilePath(), dest))
                return false;
        } else if (!QFile::copy(e.absoluteFilePath(), dest) || !QFile::setPermissions(dest, e.permissions())) {
            return false;
        }
    }
    return QFile::setPermissions(to, QFileInfo(from).permissions());
}

bool removeTree(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink() || info.isFile())
        return QFile::remove(path);
    return QDir(path).removeRecursively();
}

QString besideName(const QString &target, const char *kind)
{
    const QFileInfo t(target);
    return t.absolutePath() + QStringLiteral("/.") + t.fileName() + QLatin1Char('.')
        + QUuid::createUuid().toString(QUuid::Id128) + QLatin1Char('.') + QLatin1String(kind);
}

Result failed(const char *step)
{
    Result r;
    r.failedStep = QString::fromLatin1(step);
    return r;
}

} // namespace

void setStepHook(StepHook hook) { g_hook = std::move(hook); }

QString runningBundle()
{
    if (!Platform::isMac())
        return Platform::path(QStringLiteral("/Applications/") + QLatin1String(BundleName));
    const QString bundle = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../.."));
    return bundle.endsWith(QLatin1String(".app")) ? bundle : QString();
}

QString targetFor(const QString &running)
{
    if (running.isEmpty())
        return QString();
    return QFileInfo(running).absolutePath() + QLatin1Char('/') + QLatin1String(BundleName);
}

bool signatureVerified(const QString &bundle)
{
    return Platform::runProgram(QStringLiteral("codesign"),
                                {QStringLiteral("--verify"), QStringLiteral("--deep"), QStringLiteral("--strict"), bundle},
                                120000)
        .succeeded();
}

Result install(const QString &newBundle, const QString &target)
{
    if (target.isEmpty() || !QFileInfo(newBundle).isDir())
        return failed("stage");

    // Staged beside the target, so that moving it in is a rename within one
    // folder.
    const QString staged = besideName(target, "new");
    if (!allowed("stage") || !(QDir().rename(newBundle, staged) || copyTree(newBundle, staged))) {
        removeTree(staged);
        return failed("stage");
    }

    const QFileInfo old(target);
    const bool hadOld = old.exists() || old.isSymLink();
    const QString aside = besideName(target, "old");
    if (hadOld && (!allowed("aside") || !QDir().rename(target, aside))) {
        removeTree(staged);
        return failed("aside");
    }

    if (!allowed("move in") || !QDir().rename(staged, target)) {
        Result r = failed("move in");
        // The old application goes back; if it cannot, the user must learn
        // where it is.
        if (hadOld && !(allowed("put back") && QDir().rename(aside, target)))
            r.oldKeptAt = aside;
        removeTree(staged);
        return r;
    }

    // The new bundle is in place; the old one is no longer needed. If it
    // cannot be removed it stays as a hidden folder beside it.
    if (hadOld)
        removeTree(aside);
    Result r;
    r.ok = true;
    return r;
}

} // namespace BundleInstall
