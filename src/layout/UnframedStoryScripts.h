#pragma once
// The scripts that give a story no rebuilt frame holds a frame of its own:
// a page added at the end of the document, where it prints over nothing of
// the layout and the user finds it, with a text frame on the page's margins;
// the pages its overset flows onto; and the text of a story whose own frames
// stand empty, written into them as plain text and threaded in their order.
// Pure builders: values in, script text out; names and text escaped here.
#include <QString>
#include <QPair>
#include <QStringList>
#include <QVector>

namespace UnframedStoryScripts {

// Adds a page at the end of the document and a text frame named `frameName`
// on it, inside the page's margins (read from the page, in whatever units
// the document measures), on the first layer that is visible and unlocked
// and not named in `avoid` (the layers the layer pass hides or locks later),
// a layer added when none is: a frame on a hidden or locked layer could
// neither be seen nor take its text. Writes one line to `answerFile` (a path
// as InDesign names it): the index of the page's spread, a tab, and the
// page's place in the document counted from 1.
QString framePageScript(const QString &answerFile, const QString &frameName, const QStringList &avoid = {});

// What the frame named `frameName` does not show of its story flows on into
// frames threaded on pages added after it, at most `pages` pages in all
// (the frame's own counted); the rest stays overset.
QString oversetScript(const QString &frameName, int pages);

// The text written into the frame named `frames.first()` as plain text (a
// story whose formats could not be read), then each further frame threaded
// after the one before it where neither is in a thread yet and it holds no
// text. A frame whose story holds text already is left as it is. Writes
// "written" to `answerFile` when the text went in.
QString plainTextScript(const QString &answerFile, const QStringList &frames, const QString &text);

// One piece of the texts kept of a story none of whose main text could be
// read: a paragraph (`rows` 0), or a table of `rows` body rows and
// `columns` columns whose cells `cells` (the cell's number, its text) are
// given, and `asParagraphs` the same texts a paragraph each, written in its
// place where the table cannot be made.
struct KeptPiece {
    QString paragraph;
    quint32 rows = 0, columns = 0;
    QVector<QPair<qint64, QString>> cells;
    QString asParagraphs;
};

// The pieces written into the frame named `frame`, in their order, each
// table in a paragraph of its own, where its story holds no text yet. Writes
// "written" to `answerFile` when they went in, then a line for each table:
// "table" where it was made, "paragraphs" where its texts went in as
// paragraphs.
QString keptPiecesScript(const QString &answerFile, const QString &frame, const QVector<KeptPiece> &pieces);

} // namespace UnframedStoryScripts
