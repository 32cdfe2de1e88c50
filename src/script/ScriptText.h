#pragma once
// The one way text from the document or from the user enters a generated
// ExtendScript string literal. For clean text the result is the text itself,
// so script lines stay exactly as written; a quote, a backslash, a line break
// or a control character can never end the literal or change the script.
#include <QString>

QString escapeScriptString(const QString &text);
