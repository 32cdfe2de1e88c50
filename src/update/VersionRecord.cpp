#include "VersionRecord.h"

#include "UpdateVersion.h"

#include <QSettings>

namespace VersionRecord {
namespace {
QSettings *open()
{
    return new QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("apple"),
                         QStringLiteral("VelmoraKestrinInDesignRepair.db"));
}
} // namespace

QString installedVersion()
{
    QScopedPointer<QSettings> s(open());
    return s->value(QStringLiteral("VNo")).toString();
}

void recordThisBuild()
{
    QScopedPointer<QSettings> s(open());
    const QString build = QString::fromLatin1(UpdateVersion::Current);
    if (s->value(QStringLiteral("VNo")).toString() != build) {
        s->setValue(QStringLiteral("VInfoType"), QStringLiteral("Major"));
        s->setValue(QStringLiteral("VNo"), build);
    }
}

void recordInstall(const QString &type, const QString &version, const QString &updateText)
{
    QScopedPointer<QSettings> s(open());
    s->setValue(QStringLiteral("VInfoType"), type);
    s->setValue(QStringLiteral("VNo"), version);
    s->setValue(QStringLiteral("VUpdate"), updateText);
    s->sync();
}

} // namespace VersionRecord
