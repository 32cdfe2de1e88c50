#pragma once
// The text rules by which the main window reads what the Mac tools print:
// the default browser from a LaunchServices dump, the system version from
// sw_vers, candidate bundle paths from the LaunchServices register, the
// InDesign name from the Finder's answer, the volume rows of diskutil list.
#include <QString>
#include <QStringList>

namespace SystemProbes {

// The browser named by the first http handler of a `defaults read` dump of
// com.apple.LaunchServices, cleaned of digits and dots and with the two
// known names spelled out; `current` when the handler line is the line
// before the scheme line and carries no LSHandlerRoleAll.
QString browserFromLaunchServices(const QString &dump, const QString &current);

// The ProductVersion of sw_vers output ("10.6.8"), or empty.
QString productVersion(const QString &swVersOutput);

// Every path in an `lsregister -dump` that ends in bundleName, taken from the
// lines that start with "bundle" and the line after each, in dump order.
QStringList bundlePaths(const QString &dump, const QString &bundleName);

// "Adobe InDesign CS5.5", "Adobe InDesign CS6.0", "Adobe InDesign CC" or
// empty, from the last word of the Finder's answer; `found` tells whether
// there was a word at all.
QString inDesignName(const QString &finderAnswer, bool *found);

struct VolumeRow {
    QString name;
    QString size;
};
// The rows of `diskutil list`: lines of more than five blank-separated
// parts; the name is parts 2 to n-4, the size parts n-3 and n-2.
QList<VolumeRow> volumeRows(const QString &diskutilList);

// The start-up volume's name from `diskutil info /` (the words after
// "Volume Name:" on the last such line), or empty.
QString startupVolumeName(const QString &diskutilInfo);

} // namespace SystemProbes
