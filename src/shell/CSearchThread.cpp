#include "CSearchThread.h"

#include "MainWindow.h"
#include "ShellState.h"
#include "platform/Paths.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QTimer>

#include <sys/stat.h>

namespace {

// Deeper than any real folder tree; a bound on the recursion whatever the
// file system reports.
constexpr int MaxDepth = 256;

CSearchThread::FoundHook g_foundHook;

bool skippedName(const QString &name)
{
    return name.endsWith(QLatin1String("RECYCLER")) || name.endsWith(QLatin1String("$RECYCLE.BIN"))
        || name.endsWith(QLatin1String("Volumes"));
}

} // namespace

CSearchThread::CSearchThread(QObject *parent) : QThread(parent) {}

void CSearchThread::setFoundHook(FoundHook hook) { g_foundHook = std::move(hook); }

CSearchThread::~CSearchThread()
{
    // Never destroyed while walking: the window waits for the walk first.
    wait();
}

bool CSearchThread::firstVisit(const QString &folder)
{
    // By device and inode: the same folder under another path (a bind mount,
    // a firmlink) is recognised too.
    struct stat st;
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0)
        return true; // cannot be looked at: listing it will find nothing
    const QString key = QString::number(quint64(st.st_dev)) + QLatin1Char(':') + QString::number(quint64(st.st_ino));
    if (m_visited.contains(key))
        return false;
    m_visited.insert(key);
    return true;
}

void CSearchThread::run()
{
    m_progress.start(this);
    m_visited.clear();
    m_depth = 0;
    // The volume as this machine has it ("/Volumes/<name>" on the Mac).
    QString root = window ? Platform::path(window->searchRoot) : QString();
    // A volume that is a link to where its file system lies (the start-up
    // disk in /Volumes; elsewhere every volume the stand-in mounts) is
    // walked there, so its documents show the paths the user knows
    // ("/Users/...", "/tmp/...").
    const QFileInfo volume(root);
    if (!root.isEmpty() && volume.isSymLink() && !volume.symLinkTarget().isEmpty())
        root = QDir::cleanPath(volume.symLinkTarget());
    if (!root.isEmpty()) {
        firstVisit(root);
        FindFolders(root);
        FindInDesignFiles(root);
    }
    m_progress.stop(this);
    if (!bProsStop)
        emit FileSearchMsg();
    bProsStop = false;
    bsearchThredStart = false;
}

void CSearchThread::FindFolders(QString folder)
{
    if (m_depth >= MaxDepth)
        return;
    dir = QDir(folder);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo &entry : entries) {
        if (!skippedName(entry.fileName()) && entry.isDir() && !entry.isSymLink()) {
            const QString path = entry.absoluteFilePath();
            if (firstVisit(path)) {
                ++m_depth;
                FindInDesignFiles(path);
                FindFolders(path);
                --m_depth;
            }
        }
        if (bProsStop)
            break;
    }
}

void CSearchThread::FindInDesignFiles(QString folder)
{
    if (bProsStop)
        return;
    dir = QDir(folder);
    // Name filters compare letters without regard to case: ".INDD" counts.
    const QStringList names =
        dir.entryList({QStringLiteral("*.indd")}, QDir::Files | QDir::Hidden, QDir::Unsorted);
    for (const QString &name : names) {
        const QString path = folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
        if (!name.startsWith(QLatin1Char('.')) && window) {
            QMetaObject::invokeMethod(window, "AddInDesignFile", Qt::QueuedConnection, Q_ARG(QString, path));
            if (g_foundHook)
                g_foundHook(path);
        }
        if (bProsStop)
            break;
    }
}
