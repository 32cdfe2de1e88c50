#pragma once
// Texts the story reader read whose place cannot be told (the texts of cells
// of no known cell, of lengths that were lost, of a table that could not be
// rebuilt), kept in the story's running text (StoryReading).
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

class DocumentRebuild;

namespace StoryReading {

// Keeps `texts` (stored texts, each an object's or a cell's, closed by its
// paragraph end; the first read at stored position `storedAt`) in the story's
// running text, each a paragraph of its own, right after the paragraph that
// holds stored position `anchor` (a table's anchor): next to the table they
// most likely belong to, where a reader looks for them, without breaking a
// paragraph of the story's own text. Texts kept at one place stand in their
// stored order. A text with nothing to show (an empty cell's) adds nothing.
// With `anchor` past the main text or -1, they go at the end of the story's
// text. Returns how many were kept.
int keepInStoryText(const QStringList &texts, qint64 anchor, qint64 storedAt);

// The texts kept in the story being read, by the stored position each goes
// before (StoryText::Written's `inserted`).
QMap<qint64, QString> keptTexts();

// The units of the texts kept before stored position `at` that were read
// before stored position `storedAt`: where a text read at `storedAt` and
// kept at `at` once the story is written goes among them, in stored order.
qint64 keptUnitsReadBefore(qint64 at, qint64 storedAt);

// The paragraphs the kept texts add among the story's own: for each text
// kept before a paragraph of the story's text, that paragraph (counted from
// 0 in the stored text) and how many paragraphs the text adds before it,
// ascending. The paragraph runs, which count the stored paragraphs, move on
// by them (the texts kept at the end move none).
QList<QPair<qint64, qint64>> keptParagraphs();

// Where the text of cell `cell` of object `object` (indexes into the story's
// anchored objects) begins among the story's stored characters: after the
// main text and the texts before it, and the stretches no object is known
// for that come before it (for the order of texts kept).
qint64 storedStartOfCell(const DocumentRebuild &r, int object, int cell);

// A table whose record was read short lost merged areas: which cell of the
// merged table each text after the last merge read is cannot be told (the
// writer leaves those cells empty rather than give a cell another's text).
// Those texts are kept in the story's text right after the table, and the
// table marked so (objectapplypos::unsureTextsKept), for the writer's note
// to say where they are. Called once the story is read, before its gaps
// are named.
void keepUnsureCellTexts(DocumentRebuild &r);

// Texts of cells no rebuilt cell can take: those of a table whose record
// could not be read (it is not rebuilt), and those past the last cell of a
// table read with fewer cells than texts. They are kept in the story's text
// right after the paragraph of the table's anchor (at the end of the
// story's text when the anchor is not in its running text), and the table
// marked so (objectapplypos::cellTextsKept, surplusTextsKept) for the
// writer's note to say where they are. Texts already kept as cells of no
// known cell are not kept again. Called once the story is read, before its
// gaps are named.
void keepUnplaceableCellTexts(DocumentRebuild &r);

} // namespace StoryReading
