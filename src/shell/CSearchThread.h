#pragma once
// Walks one mounted volume for InDesign documents on a worker thread and hands
// every path it finds to the main window, in the order found: the documents of
// each folder before those of its sub-folders, those directly in the volume's
// root folder last. The end of a walk that was not stopped is announced with
// FileSearchMsg().
#include "WorkerProgress.h"

#include <QDir>
#include <QSet>
#include <QString>
#include <QThread>
#include <functional>

class MainWindow;

class CSearchThread : public QThread {
    Q_OBJECT
public:
    explicit CSearchThread(QObject *parent = nullptr);
    ~CSearchThread() override;

    QDir dir;                      // the folder being listed
    MainWindow *window = nullptr;  // receives the found paths and the end notice

    // The sub-folders of folder, depth first, each folder's documents before
    // those of its sub-folders. Symbolic links are never followed.
    void FindFolders(QString folder);
    // The ".indd" documents directly inside folder.
    void FindInDesignFiles(QString folder);

    // Test seam: while set, called on the worker thread with every path the
    // walk has just handed to the window.
    using FoundHook = std::function<void(const QString &path)>;
    static void setFoundHook(FoundHook hook);

signals:
    void FileSearchMsg();

protected:
    void run() override;

private:
    // Folders already walked: a folder reached a second time (a bind mount
    // of its own parent, say) is not walked again.
    bool firstVisit(const QString &folder);

    QSet<QString> m_visited;
    WorkerProgress m_progress;
    int m_depth = 0;
};
