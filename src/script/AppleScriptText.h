#pragma once
// The one way text from the document, the user or the machine (a volume
// name, a path, InDesign's name) enters an AppleScript string literal: a
// quote or a backslash in it must not end the literal. The ExtendScript
// counterpart is escapeScriptString (ScriptText.h).
#include <QString>

QString escapeAppleScriptString(const QString &text);
