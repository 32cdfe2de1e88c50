#include "PackageUnpack.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStorageInfo>
#include <QStringList>

#include <archive.h>
#include <archive_entry.h>
#include <cerrno>
#include <memory>

namespace PackageUnpack {

const qint64 MaxUnpackedBytes = qint64(4) << 30;
const int MaxEntries = 200000;

namespace {

WriteHook g_writeHook;

// A write that failed on a full disk (or a full quota), as the system said,
// or with almost nothing left on the destination's disk.
bool diskFull(int error, const QString &destination)
{
    if (error == ENOSPC || error == EDQUOT)
        return true;
    const QStorageInfo disk(destination);
    return disk.isValid() && disk.bytesAvailable() >= 0 && disk.bytesAvailable() < 64 * 1024;
}

struct ArchiveCloser {
    void operator()(archive *a) const { archive_read_free(a); }
};

// The entry's path split into its steps, or empty when it is absolute,
// climbs with "..", or holds nothing.
QStringList safeSteps(const QString &name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QChar(0)))
        return {};
    QStringList steps;
    for (const QString &s : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (s == QLatin1String(".."))
            return {};
        if (s != QLatin1String("."))
            steps << s;
    }
    return steps;
}

Result result(Outcome o, const QString &detail)
{
    Result r;
    r.outcome = o;
    r.detail = detail;
    return r;
}

QFileDevice::Permissions filePermissions(mode_t mode)
{
    // The owner may always read and write; execute bits are kept; nobody
    // else may write; set-id bits are dropped.
    QFileDevice::Permissions p = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
        | QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    if (mode & 0111)
        p |= QFileDevice::ExeOwner | QFileDevice::ExeUser | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    return p;
}

} // namespace

void setWriteHook(WriteHook hook) { g_writeHook = std::move(hook); }

Result unpack(const QString &archivePath, const QString &destination)
{
    const QDir dest(destination);
    if (!dest.exists() || !dest.isEmpty())
        return result(Outcome::WriteFailed, QStringLiteral("the folder to unpack into is not empty"));

    std::unique_ptr<archive, ArchiveCloser> a(archive_read_new());
    if (!a)
        return result(Outcome::Damaged, QStringLiteral("no archive reader"));
    archive_read_support_format_zip(a.get());
    if (archive_read_open_filename(a.get(), QFile::encodeName(archivePath).constData(), 64 * 1024) != ARCHIVE_OK)
        return result(Outcome::Damaged, QString::fromLocal8Bit(archive_error_string(a.get())));

    qint64 total = 0;
    int entries = 0;
    QSet<QString> written;
    for (;;) {
        archive_entry *entry = nullptr;
        const int r = archive_read_next_header(a.get(), &entry);
        if (r == ARCHIVE_EOF)
            break;
        if (r != ARCHIVE_OK)
            return result(Outcome::Damaged, QString::fromLocal8Bit(archive_error_string(a.get())));
        if (++entries > MaxEntries)
            return result(Outcome::Refused, QStringLiteral("too many entries"));

        const char *utf8 = archive_entry_pathname_utf8(entry);
        const QString name = utf8 ? QString::fromUtf8(utf8) : QString::fromLocal8Bit(archive_entry_pathname(entry));
        const QStringList steps = safeSteps(name);
        if (steps.isEmpty())
            return result(Outcome::Refused, name);
        const mode_t type = archive_entry_filetype(entry);
        if (archive_entry_hardlink(entry) || archive_entry_symlink(entry)
            || (type != AE_IFREG && type != AE_IFDIR))
            return result(Outcome::Refused, name);

        const QString relative = steps.join(QLatin1Char('/'));
        const QString target = dest.absoluteFilePath(relative);
        // Nothing the archive made can be a link (none are made), so the
        // folders on the way stay inside the destination.
        if (type == AE_IFDIR) {
            if (!QDir().mkpath(target))
                return result(Outcome::WriteFailed, relative);
            QFile::setPermissions(target, filePermissions(0755));
            continue;
        }
        if (written.contains(relative))
            return result(Outcome::Refused, relative);
        written.insert(relative);
        if (!QDir().mkpath(QFileInfo(target).path()))
            return result(Outcome::WriteFailed, relative);
        QFile out(target);
        // Unbuffered: a write that fails says why at once.
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            return result(Outcome::Refused, relative);
        const int injected = g_writeHook ? g_writeHook(relative) : 0;
        char buffer[64 * 1024];
        for (;;) {
            const la_ssize_t n = archive_read_data(a.get(), buffer, sizeof buffer);
            if (n < 0)
                return result(Outcome::Damaged, QString::fromLocal8Bit(archive_error_string(a.get())));
            if (n == 0)
                break;
            total += n;
            if (total > MaxUnpackedBytes)
                return result(Outcome::Refused, QStringLiteral("the package unpacks to more than allowed"));
            errno = injected;
            if (injected != 0 || out.write(buffer, n) != n) {
                const int error = errno;
                return result(diskFull(error, destination) ? Outcome::DiskFull : Outcome::WriteFailed, relative);
            }
        }
        out.close();
        if (out.error() != QFileDevice::NoError || !out.setPermissions(filePermissions(archive_entry_perm(entry))))
            return result(Outcome::WriteFailed, relative);
    }
    return result(Outcome::Ok, QString());
}

} // namespace PackageUnpack
