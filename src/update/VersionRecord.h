#pragma once
// The version settings record: QSettings in the native format and the user
// scope, organisation "apple", application "VelmoraKestrinInDesignRepair.db",
// with the installed version ("VNo"), the kind of the last installation
// ("VInfoType") and its text ("VUpdate").
#include <QString>

namespace VersionRecord {

QString installedVersion(); // "VNo", empty when missing

// At start-up: when "VNo" is not this build's version, "VInfoType" becomes
// "Major" and "VNo" this build's version; "VUpdate" is left alone.
void recordThisBuild();

// After an installation: all three values.
void recordInstall(const QString &type, const QString &version, const QString &updateText);

} // namespace VersionRecord
