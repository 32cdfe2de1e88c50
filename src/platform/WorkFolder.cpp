#include "platform/WorkFolder.h"

#include "platform/Paths.h"

#include <QDir>
#include <QFile>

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

} // namespace Platform
