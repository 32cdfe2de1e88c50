#include "platform/ProgramRunner.h"

// Placeholder until the runner lands: nothing is started.
namespace Platform {

ProgramResult runProgram(const QString &, const QStringList &, int, const QByteArray &)
{
    return ProgramResult();
}

ProgramResult runAppleScript(const QString &, int)
{
    return ProgramResult();
}

} // namespace Platform
