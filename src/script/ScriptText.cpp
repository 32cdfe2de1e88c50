#include "script/ScriptText.h"

namespace {
// \uXXXX: a code unit a literal cannot hold as it is.
QString unicodeEscape(ushort u) { return QStringLiteral("\\u%1").arg(u, 4, 16, QLatin1Char('0')); }
} // namespace

QString escapeScriptString(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const ushort u = c.unicode();
        // A surrogate pair is one character and stays as it is. A surrogate
        // without its partner (damaged UTF-16 text) is no character at all:
        // InDesign cannot read a script file that holds one, so it goes in
        // as an escape, and the string still holds that code unit.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
            continue;
        }
        if (c.isSurrogate()) {
            out += unicodeEscape(u);
            continue;
        }
        switch (u) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '"': out += QLatin1String("\\\""); break;
        case '\'': out += QLatin1String("\\'"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default:
            // Other control characters, and the two separators that end a
            // line inside a JavaScript literal, as \uXXXX.
            if (u < 0x20 || u == 0x7f || u == 0x2028 || u == 0x2029)
                out += unicodeEscape(u);
            else
                out += c;
        }
    }
    return out;
}
