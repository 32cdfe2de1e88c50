#pragma once
// What indd-report says of the objects anchored in the stories of a
// document model of the InDesign stand-in.
#include <QJsonArray>
#include <QJsonObject>

namespace AnchoredSummary {

// `anchored`: every frame anchored in a story's text, in story order:
// {story (index in the model's stories), position (its anchor character),
// kind ("image", "movie", "sound" for what the frame holds, else the frame's
// own kind: "text", "rectangle", ...)}.
QJsonArray anchoredList(const QJsonObject &model);

// `bookmarks`: every bookmark in the document's order: {name, story and
// position of its text destination (null for a bookmark to a page)}.
QJsonArray bookmarkList(const QJsonObject &model);

} // namespace AnchoredSummary
