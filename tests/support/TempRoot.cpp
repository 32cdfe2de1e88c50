#include "support/TempRoot.h"

#include "platform/Paths.h"

TempRoot::TempRoot()
{
    Platform::setRoot(m_dir.path());
}

TempRoot::~TempRoot() = default;

QString TempRoot::operator()(const QString &macPath) const
{
    return Platform::path(macPath);
}
