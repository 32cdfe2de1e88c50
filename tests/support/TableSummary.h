#pragma once
// The tables of a saved stand-in document, for indd-report's
// repair.document.tables and repair.document.nested_tables.
#include <QJsonArray>
#include <QJsonObject>

// The story's own tables:
// [{story (index in the model's stories), position (the anchor's character),
//   rows, columns, header_rows, footer_rows, merges (count),
//   cells (the text of every cell of the grid, row by row)}]
QJsonArray tableList(const QJsonObject &model);

// Tables inside tables' cells, each listed after the table that holds it:
// the keys of tableList, where position is the anchor's character in the
// cell's text, and
//   table: the index of the holding table in tableList, or, when in_nested
//          is true, in this list (a table inside a nested table);
//   in_nested: whether the holding table is itself a nested one;
//   cell: the holding cell's index in its table's grid, row by row.
QJsonArray nestedTableList(const QJsonObject &model);
