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

// `bookmarks`: every bookmark in the bookmark panel's order, each before the
// ones nested in it: {name, story and position of its text destination (null
// for a bookmark to a page), parent (the name of the bookmark it is nested
// in, null for the document's own), level (0 for the document's own),
// destination ("text", "page", else the destination's class), page (the
// page's position in the document, from 0, for a bookmark to a page)}.
QJsonArray bookmarkList(const QJsonObject &model);

} // namespace AnchoredSummary
