// The main window's probes of the system: version settings, default browser,
// system version, and the installed InDesign.
#include "MainWindow.h"

#include "ShellState.h"
#include "SystemProbes.h"
#include "WorkflowDialogs.h"
#include "platform/Paths.h"
#include "platform/WorkFolder.h"
#include "platform/ProgramRunner.h"
#include "script/ScriptBridge.h"
#include "script/ScriptWriting.h"
#include "update/VersionRecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

namespace {
const char *const LaunchServicesRegister =
    "/System/Library/Frameworks/CoreServices.framework/Versions/A/Frameworks/LaunchServices.framework/"
    "Versions/A/Support/lsregister";

QString output(const Platform::ProgramResult &r)
{
    return r.started ? QString::fromLocal8Bit(r.out) : QString();
}
}

void MainWindow::CreateVersionPlist() { VersionRecord::recordThisBuild(); }

QString MainWindow::GetBootOSVersion()
{
    // Read from the tool's own output: no scratch file in the work folder.
    return SystemProbes::productVersion(output(Platform::runProgram(QStringLiteral("sw_vers"), {}, 10000)));
}

void MainWindow::GetDefaultBrowser()
{
    // The console user: the first name `users` reports.
    const QStringList users = output(Platform::runProgram(QStringLiteral("users"), {}, 10000))
                                  .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    StrUserName = users.isEmpty() ? QString() : users.first();
    StrUserPath = StrUserName == QLatin1String("root") ? QStringLiteral("/private/var/") : QStringLiteral("/Users/");

    QString dump;
    if (!QString(StrUserName).isEmpty()) {
        dump = output(Platform::runProgram(
            QStringLiteral("defaults"),
            {QStringLiteral("read"), StrUserPath + StrUserName + QStringLiteral("/Library/Preferences/com.apple.LaunchServices")},
            10000));
    }
    QString name = SystemProbes::browserFromLaunchServices(dump, strDefaultBrowser);
    strDefaultBrowser = name;

    if (StrUserName == QLatin1String("root") || name.isEmpty())
        return;
    if (!GetBootOSVersion().contains(QLatin1String("10.6")))
        return;
    // Mac OS X 10.6 wants the bundle's path rather than its short name.
    const QString bundle = name + QStringLiteral(".app");
    const QString inApplications = QStringLiteral("/Applications/") + bundle;
    if (QFileInfo(Platform::path(inApplications)).isDir()) {
        strDefaultBrowser = inApplications;
        return;
    }
    const QString reg = output(Platform::runProgram(QString::fromLatin1(LaunchServicesRegister),
                                                    {QStringLiteral("-dump")}, 30000));
    const QStringList candidates = SystemProbes::bundlePaths(reg, bundle);
    for (const QString &c : candidates) {
        if (c.contains(bundle, Qt::CaseInsensitive) && !c.contains(QLatin1String(".Trash"), Qt::CaseInsensitive)
            && QFileInfo(Platform::path(c)).isDir()) {
            strDefaultBrowser = c;
            break;
        }
    }
}

QString MainWindow::startupVolumeName()
{
    const Platform::ProgramResult info =
        Platform::runProgram(QStringLiteral("diskutil"), {QStringLiteral("info"), QStringLiteral("/")}, 30000);
    return SystemProbes::startupVolumeName(info.started ? QString::fromUtf8(info.out) : QString());
}

QString MainWindow::versionQueryScript(const QString &volumeName)
{
    // An HFS path begins with its disk: without one AppleScript would take
    // "Applications" for the disk's name.
    const QString scratchHfs = ScriptBridge::hfsPath(volumeName, QStringLiteral("/Applications/Inddtmp/tmpversion"));
    // The Finder answers "every item ... whose" with an empty list when
    // nothing matches; only an error hands over to the next version's block.
    ScriptWriting::Script script;
    const char *const versions[] = {"InDesign CS5.5", "InDesign CS6.0", "InDesign CC"};
    for (int i = 0; i < 3; ++i) {
        script << "try\n"
               << "tell application \"Finder\"\n"
               << "set AppNAme to name of every item of folder \"Applications\" of startup disk whose name contains \""
               << versions[i] << "\"\n"
               << "if AppNAme is {} then error number -1728\n"
               << "set Apname to open for access \"" << ScriptWriting::appleScriptStr(scratchHfs)
               << "\" with write permission\n"
               << "write AppNAme to Apname\n"
               << "close access Apname\n"
               << "end tell\n";
        if (i < 2)
            script << "on error\n";
    }
    script << "end try\nend try\nend try\n";
    return script.text();
}

void MainWindow::GetInDesignVersion()
{
    // The Finder script writes the names it finds into this file of the work
    // folder; it must exist and be writable for the script.
    QDir().mkpath(Platform::workFolder());
    const QString scratch = Platform::workFile(QStringLiteral("tmpversion"));
    {
        // Made anew and exclusively: a link or file another user planted
        // under this name in the shared folder is never written through.
        QFile f(scratch);
        if (Platform::createExclusively(f))
            f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                         | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther);
    }

    // The start-up volume is looked up here already, before the volume list
    // is shown: the scratch file's HFS path begins with its name.
    VolumeName = startupVolumeName();
    const QString script = versionQueryScript(VolumeName);
    Platform::runAppleScript(script, 30000);

    QString answer;
    {
        QFile f(scratch);
        if (Platform::openWithoutFollowingLinks(f, QIODevice::ReadOnly | QIODevice::Text))
            answer = QTextStream(&f).readAll();
    }
    bool found = false;
    const QString name = SystemProbes::inDesignName(answer, &found);
    if (!found) {
        showMessage(this, QStringLiteral("Install Adobe InDesign CS5.5\n or later version"));
        InDesignVersionName = QStringLiteral("Adobe InDesign CS5.5");
    } else {
        bInDesignPresent = true;
        InDesignVersionName = name;
    }
    QFile::remove(scratch);
}

void MainWindow::StartInDesign()
{
    ScriptWriting::Script script;
    script << "tell application \"" << ScriptWriting::appleScriptStr(InDesignVersionName) << "\"\n"
           << "set myDocument to make document\n"
           << "end tell\n";
    Platform::runAppleScript(script.text(), 30000);
    emptyWorkFolder();
}
