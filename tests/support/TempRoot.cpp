#include "support/TempRoot.h"

#include "platform/Paths.h"
#include "programs/Programs.h"

TempRoot::TempRoot()
{
    Platform::setRoot(m_dir.path());
    // A fresh machine: its start-up disk has its own name again.
    StandIn::setStartupDiskName(QString());
}

TempRoot::~TempRoot() = default;

QString TempRoot::operator()(const QString &macPath) const
{
    return Platform::path(macPath);
}
