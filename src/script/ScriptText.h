#pragma once
// The one way text from the document or from the user enters a generated
// ExtendScript string literal. For clean text the result is the text itself,
// so script lines stay exactly as written; a quote, a backslash, a line break,
// a control character or a lone surrogate can never end the literal, change
// the script or make the file unreadable.
#include <QString>

QString escapeScriptString(const QString &text);
