/*
 * Escapes in a single pass, so added backslashes are not escaped again: a"b becomes a\"b.
 */
#include "script/AppleScriptText.h"

QString escapeAppleScriptString(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}
