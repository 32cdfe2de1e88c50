#pragma once
// The work folder's files: InDesign exports the preview pages into it as
// JPEG files ("1.jpg" first), raw recovery extracts images into it, and a run
// clears them before it starts and after they have been placed.
#include <QFile>
#include <QString>
#include <QStringList>
#include <atomic>

namespace Platform {

// Names of the "*.jpg" files directly inside the folder (hidden ones
// included). The folder is named as the run names it (see localFolder: ""
// is the work folder).
QStringList jpegFiles(const QString &folder);

// Deletes those files, stopping early once stop (when given) is set. False
// when it stopped early or a file stayed.
bool removeJpegFiles(const QString &folder, const std::atomic<bool> *stop = nullptr);

// The work folder is shared: every user (InDesign among them) writes into it.
// Like /tmp it carries the sticky bit, so that no user can remove or replace
// what another user put there. True when the folder has the bit.
bool makeSticky(const QString &localFolder);

// Creates the file at file.fileName() anew for writing (and reading when
// asked): a file or link already there is removed first, and the new one is
// created exclusively, so that a link planted there is never followed and a
// file another user planted in the sticky work folder (which cannot be
// removed) is refused. False when it could not be created.
bool createExclusively(QFile &file, QIODevice::OpenMode mode = QIODevice::WriteOnly);

// Opens the file without following a symbolic link at its path (a link there
// fails to open). Writing creates the file when it is missing.
bool openWithoutFollowingLinks(QFile &file, QIODevice::OpenMode mode);

} // namespace Platform
