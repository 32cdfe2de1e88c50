#pragma once
// What a rebuilt document holds of footnotes and notes,
// for indd-report's repair.document.
#include <QJsonArray>
#include <QJsonObject>

namespace NoteSummary {

// Every footnote (or note) of the saved model's stories, in story order:
// {story: index of the story, position: its anchor in the story's text,
// text: its own text without the footnote's marker}.
QJsonArray footnoteList(const QJsonObject &model);
QJsonArray noteList(const QJsonObject &model);

} // namespace NoteSummary
