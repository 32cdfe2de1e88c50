#pragma once
// The tables of a saved stand-in document, for indd-report's
// repair.document.tables.
#include <QJsonArray>
#include <QJsonObject>

// [{story (index in the model's stories), position (the anchor's character),
//   rows, columns, header_rows, footer_rows, merges (count),
//   cells (the texts of the first 20 cells of the grid, row by row)}]
QJsonArray tableList(const QJsonObject &model);
