#include "programs/Programs.h"

#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QSysInfo>
#include <QTextStream>
#include <QUrl>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace StandIn {
namespace {

QMutex g_lock;
QString g_startupDisk; // a name given by setStartupDiskName, else empty
bool g_launch = false;
ProgramHook g_hook;
QList<QStringList> g_opened;

Reply ok(const QByteArray &out)
{
    Reply r;
    r.ok = true;
    r.exitCode = 0;
    r.out = out;
    return r;
}

Reply fail(const QByteArray &err, int code = 1)
{
    Reply r;
    r.ok = false;
    r.exitCode = code;
    r.err = err;
    return r;
}

// ---------------------------------------------------------------- sw_vers

QString osReleaseValue(const QString &key)
{
    QFile f(QStringLiteral("/etc/os-release"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(key + QLatin1Char('='))) {
            QString v = line.mid(key.size() + 1).trimmed();
            if (v.size() >= 2 && (v.startsWith(QLatin1Char('"')) || v.startsWith(QLatin1Char('\''))))
                v = v.mid(1, v.size() - 2);
            return v;
        }
    }
    return QString();
}

Reply swVers(const QStringList &args)
{
    QString name = osReleaseValue(QStringLiteral("NAME"));
    if (name.isEmpty())
        name = QSysInfo::productType();
    const QString version = QSysInfo::productVersion();
    const QString build = QSysInfo::kernelVersion();
    if (args.isEmpty()) {
        return ok(QStringLiteral("ProductName:\t%1\nProductVersion:\t%2\nBuildVersion:\t%3\n")
                      .arg(name, version, build).toUtf8());
    }
    const QString opt = args.first();
    if (opt == QLatin1String("-productName"))
        return ok((name + QLatin1Char('\n')).toUtf8());
    if (opt == QLatin1String("-productVersion"))
        return ok((version + QLatin1Char('\n')).toUtf8());
    if (opt == QLatin1String("-buildVersion"))
        return ok((build + QLatin1Char('\n')).toUtf8());
    return fail("usage: sw_vers [-productName|-productVersion|-buildVersion]\n");
}

// ------------------------------------------------------------------ users

QString currentUser()
{
    if (const passwd *pw = getpwuid(geteuid()))
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

Reply users(const QStringList &)
{
    const QString user = currentUser();
    return ok(user.isEmpty() ? QByteArray("\n") : (user + QLatin1Char('\n')).toUtf8());
}

// --------------------------------------------------------------- defaults

// The desktop's default browser as a desktop-entry name ("firefox.desktop"),
// from xdg-settings, else from $BROWSER; empty when there is none.
QString desktopBrowser()
{
    QProcess p;
    p.start(QStringLiteral("xdg-settings"), {QStringLiteral("get"), QStringLiteral("default-web-browser")});
    if (p.waitForStarted(2000) && p.waitForFinished(5000) && p.exitStatus() == QProcess::NormalExit
        && p.exitCode() == 0) {
        const QString entry = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
        if (!entry.isEmpty())
            return entry;
    } else if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(1000);
    }
    const QString browser = qEnvironmentVariable("BROWSER").section(QLatin1Char(':'), 0, 0).trimmed();
    return QFileInfo(browser).fileName();
}

// A bundle identifier of the kind LaunchServices records for a browser.
QString bundleIdentifier(const QString &desktopEntry)
{
    QString base = desktopEntry;
    if (base.endsWith(QLatin1String(".desktop")))
        base.chop(8);
    const QString lower = base.toLower();
    if (lower.contains(QLatin1String("firefox")))
        return QStringLiteral("org.mozilla.firefox");
    if (lower.contains(QLatin1String("chromium")))
        return QStringLiteral("org.chromium.Chromium");
    if (lower.contains(QLatin1String("chrome")))
        return QStringLiteral("com.google.chrome");
    if (lower.contains(QLatin1String("opera")))
        return QStringLiteral("com.operasoftware.Opera");
    if (lower.contains(QLatin1String("safari")))
        return QStringLiteral("com.apple.Safari");
    QString id = base;
    id.replace(QLatin1Char(' '), QLatin1Char('-'));
    return id.contains(QLatin1Char('.')) ? id : QStringLiteral("org.freedesktop.") + id;
}

QByteArray launchServicesDump(const QString &identifier)
{
    QString s = QStringLiteral("{\n    LSHandlers =     (\n");
    const char *const schemes[] = {"http", "https"};
    for (int i = 0; i < 2; ++i) {
        s += QStringLiteral("                {\n");
        s += QStringLiteral("            LSHandlerRoleAll = \"%1\";\n").arg(identifier);
        s += QStringLiteral("            LSHandlerURLScheme = %1;\n").arg(QLatin1String(schemes[i]));
        s += i == 0 ? QStringLiteral("        },\n") : QStringLiteral("        }\n");
    }
    s += QStringLiteral("    );\n}\n");
    return s.toUtf8();
}

// Other domains are kept beneath the stand-in root, one file per domain.
QString domainStore(const QString &domain)
{
    QString mac = domain;
    if (!mac.startsWith(QLatin1Char('/')))
        mac = QStringLiteral("/Library/Preferences/") + mac;
    return Platform::path(mac + QStringLiteral(".plist.ini"));
}

Reply defaults(const QStringList &args)
{
    if (args.size() < 2)
        return fail("Command line interface to a user's defaults.\nSyntax:\n\n'defaults' [-currentHost | -host <hostname>] followed by one of the following:\n");
    const QString verb = args.at(0);
    const QString domain = args.at(1);
    if (verb == QLatin1String("read")) {
        if (domain.endsWith(QLatin1String("com.apple.LaunchServices")) && args.size() == 2) {
            const QString entry = desktopBrowser();
            if (entry.isEmpty())
                return fail(QStringLiteral("\nDomain %1 does not exist\n").arg(domain).toUtf8());
            return ok(launchServicesDump(bundleIdentifier(entry)));
        }
        const QString store = domainStore(domain);
        if (!QFileInfo::exists(store))
            return fail(QStringLiteral("\nDomain %1 does not exist\n").arg(domain).toUtf8());
        QSettings settings(store, QSettings::IniFormat);
        if (args.size() >= 3) {
            if (!settings.contains(args.at(2)))
                return fail(QStringLiteral("\nThe domain/default pair of (%1, %2) does not exist\n")
                                .arg(domain, args.at(2)).toUtf8());
            return ok((settings.value(args.at(2)).toString() + QLatin1Char('\n')).toUtf8());
        }
        QString s = QStringLiteral("{\n");
        for (const QString &key : settings.allKeys())
            s += QStringLiteral("    %1 = \"%2\";\n").arg(key, settings.value(key).toString());
        s += QStringLiteral("}\n");
        return ok(s.toUtf8());
    }
    if (verb == QLatin1String("write")) {
        if (args.size() < 4)
            return fail("Command line interface to a user's defaults.\n");
        QString value = args.at(3);
        if (value.startsWith(QLatin1Char('-')) && args.size() >= 5)
            value = args.at(4); // -string, -int, -bool ... followed by the value
        const QString store = domainStore(domain);
        QDir().mkpath(QFileInfo(store).path());
        QSettings settings(store, QSettings::IniFormat);
        settings.setValue(args.at(2), value);
        settings.sync();
        if (settings.status() != QSettings::NoError)
            return fail(QStringLiteral("Could not write domain %1; exiting\n").arg(domain).toUtf8());
        return ok(QByteArray());
    }
    return fail(QStringLiteral("Unknown command %1\n").arg(verb).toUtf8());
}

// ------------------------------------------------------------------- open

Reply open(const QStringList &args)
{
    QString application;
    QStringList targets;
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("-a")) {
            if (i + 1 >= args.size())
                return fail("open: option requires an argument -- a\n");
            application = args.at(++i);
        } else {
            targets << args.at(i);
        }
    }
    if (targets.isEmpty() && application.isEmpty())
        return fail("Usage: open [-e] [-t] [-f] [-W] [-R] [-n] [-g] [-h] [-s <partial SDK name>][-b <bundle identifier>] [-a <application>] [filenames] [--args arguments]\n");
    // A plain path must exist; an address with a scheme goes to its handler.
    for (const QString &t : targets) {
        const QUrl url(t);
        const bool address = t.contains(QLatin1String(":")) && !url.scheme().isEmpty() && url.scheme().size() > 1;
        if (!address && !QFileInfo::exists(t))
            return fail(QStringLiteral("The file %1 does not exist.\n").arg(t).toUtf8());
    }
    bool launch;
    {
        QMutexLocker lock(&g_lock);
        g_opened << args;
        launch = g_launch;
    }
    if (launch) {
        // Handed to the desktop's opener; where there is none (or it cannot
        // be started), nothing opens, and open fails as the Mac's does for an
        // address no application claims.
        const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        for (const QString &t : targets) {
            if (opener.isEmpty() || !QProcess::startDetached(opener, {t}))
                return fail(QStringLiteral("No application knows how to open %1.\n").arg(t).toUtf8());
        }
    }
    return ok(QByteArray());
}

// ------------------------------------------------------------- lsregister

Reply lsregister(const QStringList &args)
{
    if (!args.contains(QLatin1String("-dump")))
        return fail("lsregister: [OPTIONS] [-domain { system | local | user | network }]... [path]...\n");
    // The desktop's browsers stand in for the registered application bundles.
    QString s = QStringLiteral("Checking data integrity......done.\nStatus: Database is seeded.\n");
    s += QStringLiteral("--------------------------------------------------------------------------------\n");
    int id = 100;
    const QStringList dirs = {QStringLiteral("/usr/share/applications"), QStringLiteral("/usr/local/share/applications")};
    for (const QString &dir : dirs) {
        const QFileInfoList entries = QDir(dir).entryInfoList({QStringLiteral("*.desktop")}, QDir::Files, QDir::Name);
        for (const QFileInfo &e : entries) {
            QSettings desktop(e.absoluteFilePath(), QSettings::IniFormat);
            desktop.beginGroup(QStringLiteral("Desktop Entry"));
            const QString categories = desktop.value(QStringLiteral("Categories")).toStringList().join(QLatin1Char(';'));
            if (!categories.contains(QLatin1String("WebBrowser")))
                continue;
            const QString name = desktop.value(QStringLiteral("Name")).toString();
            s += QStringLiteral("bundle\tid:            %1\n").arg(id++);
            s += QStringLiteral("\tpath:          /Applications/%1.app\n").arg(name);
            s += QStringLiteral("\tname:          %1\n").arg(name);
            s += QStringLiteral("\tidentifier:    %1\n").arg(bundleIdentifier(e.fileName()));
            s += QStringLiteral("--------------------------------------------------------------------------------\n");
        }
    }
    return ok(s.toUtf8());
}

// --------------------------------------------------------------- codesign

// Only a bundle's seal is looked for: the stand-in cannot judge a
// signature's cryptography, but it refuses what carries none.
Reply codesign(const QStringList &args)
{
    if (!args.contains(QLatin1String("--verify")) && !args.contains(QLatin1String("-v")))
        return fail("Usage: codesign -v|--verify [options] path ...\n", 2);
    QStringList paths;
    for (const QString &a : args)
        if (!a.startsWith(QLatin1Char('-')))
            paths << a;
    if (paths.isEmpty())
        return fail("Usage: codesign -v|--verify [options] path ...\n", 2);
    for (const QString &p : paths) {
        if (!QFileInfo::exists(p))
            return fail(QStringLiteral("%1: No such file or directory\n").arg(p).toUtf8());
        if (!QFileInfo(p + QStringLiteral("/Contents/_CodeSignature/CodeResources")).isFile())
            return fail(QStringLiteral("%1: code object is not signed at all\n").arg(p).toUtf8());
    }
    return ok(QByteArray());
}

// ------------------------------------------------------------------ chmod

// A mode as chmod takes it: octal digits, or symbolic clauses such as
// "a+x" or "u=rwx,go=rx" (who: u g o a, none meaning a; op: + - =;
// permissions: r w x, and X for search on folders and on what is executable
// already). False when the mode is not one of those.
bool applyMode(const QString &mode, bool folder, mode_t *bits)
{
    bool octal = !mode.isEmpty() && mode.size() <= 4;
    for (const QChar c : mode)
        octal = octal && c >= QLatin1Char('0') && c <= QLatin1Char('7');
    if (octal) {
        *bits = (*bits & ~mode_t(07777)) | mode_t(mode.toUInt(nullptr, 8));
        return true;
    }
    mode_t out = *bits;
    for (const QString &clause : mode.split(QLatin1Char(','))) {
        int i = 0;
        mode_t who = 0;
        for (; i < clause.size(); ++i) {
            const QChar c = clause.at(i);
            if (c == QLatin1Char('u'))
                who |= S_IRWXU;
            else if (c == QLatin1Char('g'))
                who |= S_IRWXG;
            else if (c == QLatin1Char('o'))
                who |= S_IRWXO;
            else if (c == QLatin1Char('a'))
                who |= S_IRWXU | S_IRWXG | S_IRWXO;
            else
                break;
        }
        if (who == 0)
            who = S_IRWXU | S_IRWXG | S_IRWXO;
        if (i >= clause.size())
            return false; // no operator
        while (i < clause.size()) {
            const QChar op = clause.at(i++);
            if (op != QLatin1Char('+') && op != QLatin1Char('-') && op != QLatin1Char('='))
                return false;
            mode_t perms = 0;
            for (; i < clause.size(); ++i) {
                const QChar c = clause.at(i);
                if (c == QLatin1Char('r'))
                    perms |= S_IRUSR | S_IRGRP | S_IROTH;
                else if (c == QLatin1Char('w'))
                    perms |= S_IWUSR | S_IWGRP | S_IWOTH;
                else if (c == QLatin1Char('x'))
                    perms |= S_IXUSR | S_IXGRP | S_IXOTH;
                else if (c == QLatin1Char('X')) {
                    if (folder || (out & (S_IXUSR | S_IXGRP | S_IXOTH)))
                        perms |= S_IXUSR | S_IXGRP | S_IXOTH;
                } else
                    break;
            }
            perms &= who;
            if (op == QLatin1Char('+'))
                out |= perms;
            else if (op == QLatin1Char('-'))
                out &= ~perms;
            else
                out = (out & ~who) | perms;
        }
    }
    *bits = out;
    return true;
}

// chmod on this machine, for paths beneath the root only: the stand-in never
// changes anything outside the Mac tree it lays out.
Reply chmod(const QStringList &args)
{
    if (args.size() < 2 || args.first().startsWith(QLatin1Char('-')))
        return fail("usage:\tchmod [-fhv] [-R [-H | -L | -P]] [-a | +a | =a  [i][# [ n]]] mode|entry file ...\n");
    const QString mode = args.first();
    // Links resolved on both sides: a link beneath the root (a mounted
    // volume's, say) does not lead the change outside it.
    const QString root = QFileInfo(Platform::root()).canonicalFilePath();
    QByteArray errors;
    for (const QString &target : args.mid(1)) {
        const QString real = QFileInfo(target).canonicalFilePath();
        if (real.isEmpty()) {
            errors += "chmod: " + target.toUtf8() + ": No such file or directory\n";
            continue;
        }
        if (root.isEmpty() || !(real == root || real.startsWith(root + QLatin1Char('/')))) {
            errors += "chmod: " + target.toUtf8() + ": Operation not permitted\n";
            continue;
        }
        const QByteArray local = QFile::encodeName(real);
        struct stat st;
        if (::stat(local.constData(), &st) != 0) {
            errors += "chmod: " + target.toUtf8() + ": No such file or directory\n";
            continue;
        }
        mode_t bits = st.st_mode;
        if (!applyMode(mode, S_ISDIR(st.st_mode), &bits))
            return fail("chmod: Invalid file mode: " + mode.toUtf8() + '\n');
        if (::chmod(local.constData(), bits & 07777) != 0)
            errors += "chmod: " + target.toUtf8() + ": Operation not permitted\n";
    }
    if (!errors.isEmpty())
        return fail(errors);
    return ok(QByteArray());
}

// --------------------------------------------------------------- diskutil

const Volume *findVolume(const QList<Volume> &all, const QString &which)
{
    for (const Volume &v : all) {
        if (v.name == which || v.identifier == which || v.mountPoint == which
            || QStringLiteral("/dev/") + v.identifier == which)
            return &v;
    }
    return nullptr;
}

Reply diskutilList(const QList<Volume> &all)
{
    QString s = QStringLiteral("/dev/disk0\n");
    s += QStringLiteral("   #:                       TYPE NAME                    SIZE       IDENTIFIER\n");
    qint64 total = 0;
    for (const Volume &v : all)
        total += v.bytes;
    s += QStringLiteral("   0:      GUID_partition_scheme                        ")
         + (QLatin1Char('*') + diskutilSize(total)).rightJustified(10) + QStringLiteral("   disk0\n");
    int n = 1;
    for (const Volume &v : all) {
        // Concatenated, not arg()-chained: a name may hold "%1".
        s += QStringLiteral("   ") + QString::number(n++) + QLatin1Char(':') + v.type.rightJustified(27)
             + QLatin1Char(' ') + v.name.leftJustified(23) + QLatin1Char(' ')
             + diskutilSize(v.bytes).rightJustified(10) + QStringLiteral("   ") + v.identifier + QLatin1Char('\n');
    }
    return ok(s.toUtf8());
}

Reply diskutilInfo(const QList<Volume> &all, const QString &which)
{
    const Volume *v = findVolume(all, which);
    if (!v)
        return fail(QStringLiteral("Could not find disk: %1\n").arg(which).toUtf8());
    QString s;
    auto row = [&s](const char *label, const QString &value) {
        s += QStringLiteral("   ") + QString::fromLatin1(label).leftJustified(25) + QLatin1Char(' ') + value
             + QLatin1Char('\n');
    };
    row("Device Identifier:", v->identifier);
    row("Device Node:", QStringLiteral("/dev/") + v->identifier);
    row("Part of Whole:", QStringLiteral("disk0"));
    row("Device / Media Name:", v->name);
    s += QLatin1Char('\n');
    row("Volume Name:", v->name);
    row("Escaped with Unicode:", v->name);
    s += QLatin1Char('\n');
    row("Mounted:", QStringLiteral("Yes"));
    row("Mount Point:", v->mountPoint);
    s += QLatin1Char('\n');
    row("File System Personality:", v->fileSystem);
    row("Type (Bundle):", v->fileSystem);
    row("Name (User Visible):", v->fileSystem);
    s += QLatin1Char('\n');
    row("Total Size:", QStringLiteral("%1 (%2 Bytes)").arg(diskutilSize(v->bytes)).arg(v->bytes));
    return ok(s.toUtf8());
}

Reply diskutilMount(const QList<Volume> &all, const QString &which)
{
    const Volume *v = findVolume(all, which);
    if (!v)
        return fail(QStringLiteral("Unable to find disk for %1\n").arg(which).toUtf8());
    // "/Volumes/<name>" beneath the stand-in root leads to where this
    // machine has the file system mounted.
    const QString link = Platform::volumesFolder() + QLatin1Char('/') + v->name;
    QDir().mkpath(Platform::volumesFolder());
    const QFileInfo existing(link);
    if (!existing.exists() && !existing.isSymLink()) {
        if (!QFile::link(v->mountPoint, link))
            return fail(QStringLiteral("Volume %1 on %2 failed to mount\n").arg(v->name, v->identifier).toUtf8());
    }
    return ok(QStringLiteral("Volume %1 on %2 mounted\n").arg(v->name, v->identifier).toUtf8());
}

Reply diskutil(const QStringList &args)
{
    if (args.isEmpty())
        return fail("Disk Utility Tool\nUtility to manage local disks and volumes\n");
    const QList<Volume> all = volumes();
    const QString verb = args.first();
    if (verb == QLatin1String("list"))
        return diskutilList(all);
    if (verb == QLatin1String("info") && args.size() >= 2)
        return diskutilInfo(all, args.at(1));
    if (verb == QLatin1String("mount") && args.size() >= 2)
        return diskutilMount(all, args.last());
    return fail(QStringLiteral("diskutil: did not recognize verb \"%1\"; type \"diskutil\" for a list\n").arg(verb).toUtf8());
}

} // namespace

Reply succeeded(const QString &out)
{
    return ok(out.toUtf8());
}

void setProgramHook(ProgramHook hook)
{
    QMutexLocker lock(&g_lock);
    g_hook = std::move(hook);
}

void setDesktopLaunch(bool on)
{
    QMutexLocker lock(&g_lock);
    g_launch = on;
}

QList<QStringList> openRequests()
{
    QMutexLocker lock(&g_lock);
    return g_opened;
}

void clearOpenRequests()
{
    QMutexLocker lock(&g_lock);
    g_opened.clear();
}

QString diskutilSize(qint64 bytes)
{
    const char *const units[] = {"B", "KB", "MB", "GB", "TB", "PB"};
    double v = double(bytes);
    int u = 0;
    while (v >= 1000.0 && u < 5) {
        v /= 1000.0;
        ++u;
    }
    if (u == 0)
        return QStringLiteral("%1 B").arg(bytes);
    return QStringLiteral("%1 %2").arg(v, 0, 'f', 1).arg(QLatin1String(units[u]));
}

namespace {
// The file systems as this machine names them.
QList<Volume> machineVolumes()
{
    QList<Volume> result;
    QStringList seenDevices;
    int index = 1;
    const QList<QStorageInfo> mounted = QStorageInfo::mountedVolumes();
    // The root file system first: it is the start-up volume.
    QList<QStorageInfo> ordered;
    for (const QStorageInfo &s : mounted)
        if (s.isRoot())
            ordered.prepend(s);
        else
            ordered.append(s);
    for (const QStorageInfo &s : ordered) {
        if (!s.isValid() || !s.isReady())
            continue;
        const QString device = QString::fromLocal8Bit(s.device());
        const QString fs = QString::fromLatin1(s.fileSystemType());
        if (!s.isRoot()) {
            if (!device.startsWith(QLatin1String("/dev/")) || fs == QLatin1String("squashfs"))
                continue;
            if (seenDevices.contains(device))
                continue; // the same device mounted twice (bind mounts)
        }
        seenDevices << device;
        Volume v;
        v.name = s.name();
        if (v.name.isEmpty())
            v.name = s.isRoot() ? QStringLiteral("Root") : QFileInfo(s.rootPath()).fileName();
        if (v.name.isEmpty())
            v.name = QStringLiteral("Volume %1").arg(index);
        // It becomes a folder name under /Volumes: no separators, no "." or "..".
        v.name.replace(QLatin1Char('/'), QLatin1Char('-'));
        if (v.name == QLatin1String(".") || v.name == QLatin1String(".."))
            v.name = QStringLiteral("Volume %1").arg(index);
        v.identifier = device.startsWith(QLatin1String("/dev/")) ? device.mid(5) : QStringLiteral("disk0s%1").arg(index);
        v.identifier.replace(QLatin1Char('/'), QLatin1Char('-'));
        v.mountPoint = s.rootPath();
        v.fileSystem = fs;
        v.type = QStringLiteral("Linux_") + (fs.isEmpty() ? QStringLiteral("Filesystem") : fs);
        v.bytes = s.bytesTotal();
        result << v;
        ++index;
    }
    return result;
}
} // namespace

QList<Volume> volumes()
{
    QList<Volume> result = machineVolumes();
    QMutexLocker lock(&g_lock);
    if (!result.isEmpty() && !g_startupDisk.isEmpty())
        result.first().name = g_startupDisk;
    return result;
}

QString startupDiskName()
{
    {
        QMutexLocker lock(&g_lock);
        if (!g_startupDisk.isEmpty())
            return g_startupDisk;
    }
    // Asked for every script InDesign runs; the root file system keeps its
    // name while the program runs.
    static const QString own = [] {
        const QList<Volume> all = machineVolumes();
        return all.isEmpty() ? QStringLiteral("Root") : all.first().name;
    }();
    return own;
}

void setStartupDiskName(const QString &name)
{
    QMutexLocker lock(&g_lock);
    g_startupDisk = name;
}

Reply runProgram(const QString &program, const QStringList &arguments, const QByteArray &)
{
    const QString tool = QFileInfo(program).fileName();
    ProgramHook hook;
    {
        QMutexLocker lock(&g_lock);
        hook = g_hook;
    }
    Reply hooked;
    if (hook && hook(tool, arguments, &hooked))
        return hooked;
    if (tool == QLatin1String("sw_vers"))
        return swVers(arguments);
    if (tool == QLatin1String("users"))
        return users(arguments);
    if (tool == QLatin1String("defaults"))
        return defaults(arguments);
    if (tool == QLatin1String("open"))
        return open(arguments);
    if (tool == QLatin1String("lsregister"))
        return lsregister(arguments);
    if (tool == QLatin1String("diskutil"))
        return diskutil(arguments);
    if (tool == QLatin1String("codesign"))
        return codesign(arguments);
    if (tool == QLatin1String("chmod"))
        return chmod(arguments);
    return fail(QStringLiteral("%1: command not found\n").arg(program).toUtf8(), 127);
}

} // namespace StandIn
