#pragma once
// Text placed inside an AppleScript string literal (a volume name, a path):
// a quote or a backslash in it must not end the literal.
#include <QString>

namespace Platform {
QString escapeAppleScriptString(const QString &text);
}
