#include "StandIn.h"

// Placeholder until the tool stand-ins land: every tool is refused.
namespace StandIn {

Reply runProgram(const QString &, const QStringList &, const QByteArray &)
{
    Reply r;
    r.err = "stand-in not built";
    return r;
}

} // namespace StandIn
