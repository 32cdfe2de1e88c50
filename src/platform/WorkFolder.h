#pragma once
// The work folder's files: InDesign exports the preview pages into it as
// JPEG files ("1.jpg" first), raw recovery extracts images into it, and a run
// clears them before it starts and after they have been placed.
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

} // namespace Platform
