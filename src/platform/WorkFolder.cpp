/*
 * Lists and deletes a folder's JPEG files, and creates or opens files where other users may write
 * too. Deletion works from the listing, so both cover the same names. The two open functions take
 * a QFile that already has its name and leave it open on success.
 */
#include "platform/WorkFolder.h"

#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

QStringList jpegFiles(const QString &folder)
{
    return QDir(localFolder(folder)).entryList({QStringLiteral("*.jpg")}, QDir::Files | QDir::Hidden | QDir::System);
}

bool removeJpegFiles(const QString &folder, const std::atomic<bool> *stop)
{
    const QDir dir(localFolder(folder));
    bool all = true;
    for (const QString &name : jpegFiles(folder)) {
        if (stop && stop->load())
            return false;
        if (!QFile::remove(dir.filePath(name)))
            all = false;
    }
    return all;
}

bool makeSticky(const QString &localFolder)
{
    const QByteArray path = QFile::encodeName(localFolder);
    struct stat st;
    // lstat() reports a link as a link, so a link to a folder is refused here; chmod() below would
    // follow it.
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    if (st.st_mode & S_ISVTX)
        return true;
    // The mask drops the file type bits and keeps the permissions: 0777 becomes 01777.
    return ::chmod(path.constData(), (st.st_mode & 07777) | S_ISVTX) == 0;
}

bool createExclusively(QFile &file, QIODevice::OpenMode mode)
{
    const QString path = file.fileName();
    // exists() looks through a link and is false for a dangling one, hence the isSymLink() test
    // too.
    QFileInfo existing(path);
    // A link is removed, never its target; what cannot be removed (another
    // user's file in the sticky folder) makes the exclusive creation fail.
    if (existing.exists() || existing.isSymLink())
        QFile::remove(path);
    return file.open(mode | QIODevice::NewOnly);
}

bool openWithoutFollowingLinks(QFile &file, QIODevice::OpenMode mode)
{
    int flags = O_NOFOLLOW | O_CLOEXEC;
    if (mode & QIODevice::WriteOnly) {
        flags |= (mode & QIODevice::ReadOnly) ? O_RDWR : O_WRONLY;
        flags |= O_CREAT;
        if (mode & QIODevice::Truncate)
            flags |= O_TRUNC;
    } else {
        flags |= O_RDONLY;
    }
    const int fd = ::open(QFile::encodeName(file.fileName()).constData(), flags, 0644);
    if (fd < 0)
        return false;
    // Only a regular file: a folder, a device or a pipe is not the marker.
    struct stat st;
    // Asks the open descriptor, not the path, so the object checked is the one used.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    // Truncate is left out because O_TRUNC has already done it. On success the QFile owns fd and
    // closes it.
    if (!file.open(fd, mode & ~QIODevice::Truncate, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

} // namespace Platform
