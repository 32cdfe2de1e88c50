#include "StandIn.h"

// Placeholder until the stand-ins land: everything is refused.
namespace StandIn {

Reply runAppleScript(const QString &)
{
    Reply r;
    r.err = "stand-in not built";
    return r;
}

} // namespace StandIn
