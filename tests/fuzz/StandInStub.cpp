// The fuzz target's stand-in: no outside program is ever started.
#include "StandIn.h"

namespace StandIn {
Reply runAppleScript(const QString &) { return Reply(); }
Reply runProgram(const QString &, const QStringList &, const QByteArray &) { return Reply(); }
} // namespace StandIn
