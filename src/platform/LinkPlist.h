#pragma once
// The link property list "VelmoraInDesignRepairLink.plist" of the bundle's
// resources: flat string values under fixed keys. On the Mac it is read
// through QSettings in the native format; elsewhere QSettings' native format
// is not a property list, so the XML form is read directly.
#include <QString>

namespace LinkPlist {
// The string under key, or empty when the file or the key is missing.
QString value(const QString &plistPath, const QString &key);
}
