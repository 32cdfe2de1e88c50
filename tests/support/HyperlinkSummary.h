#pragma once
// The rebuilt document's hyperlinks for the document report:
//   hyperlinks:       [{name, source ("page-item" or "text"), destination
//                      ("url", "page", "external-page", "text", "paragraph",
//                      "none"), target, source_text (the characters of a text
//                      source)}]
//   cross_references: [{format, destination, target (the destination's
//                      name), source_text, destination_text (the paragraph
//                      text from a destination in text, up to 60 characters)}]
//   url_destinations: [{name, url, hidden}] every URL destination of the
//                      document, used by a hyperlink or not
// read from the stand-in's saved model.
#include <QJsonArray>
#include <QJsonObject>

QJsonArray hyperlinkList(const QJsonObject &model);
QJsonArray crossReferenceList(const QJsonObject &model);
QJsonArray urlDestinationList(const QJsonObject &model);
