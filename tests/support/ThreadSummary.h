#pragma once
// What a repair rebuilt of text threads and tables of contents, for
// indd-report's repair.document: the frame names of every story that runs
// through more than one frame, in thread order, and the document's TOC styles.
#include <QJsonArray>
#include <QJsonObject>

namespace ThreadSummary {

// From the summarised stories (each with its "frames" in thread order).
QJsonArray threadList(const QJsonArray &stories);

// The names of the document's TOC styles ("[Default]" first).
QJsonArray tocStyleList(const QJsonObject &model);

} // namespace ThreadSummary
