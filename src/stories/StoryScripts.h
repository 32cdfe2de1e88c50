#pragma once
// The scripts that fill a story into its frame: the contents, one script per
// paragraph a paragraph run covers, one script per character run. Pure
// builders: the story writer (StoryWriter.cpp) decides what to write and
// runs each script as soon as it is built.
//
// Every text that comes from the document (the story, style, font and
// language names, the values written in quotes) enters a script escaped; the
// attribute decoder's ready values (numbers, enumerations, true/false) are
// written as they are. A measurement that is not a number leaves out its own
// line only.
#include "records/Records.h"

#include <QString>
#include <QVector>
#include <functional>

namespace StoryScripts {

// The frame a story script fills, found by its name: on master spread `mp`
// when `onMaster`, else on spread `sp`.
struct Frame {
    bool onMaster = false;
    qint64 mp = 0;
    qint64 sp = 0;
    QString name;
};

// The frame of the story being written: TextFrameName on master spread Mp
// (bForMasterPage) or on spread Sp.
Frame currentFrame();

// The colour part of a "colors.add({space:" line for one colour entry (the
// form ReadColorInfo gives, ending with "]});\n"); empty when the colour
// cannot be written, which leaves its lines out.
using ColourTail = std::function<QString(const Paragraphformating::color &)>;

// Where a place in a rebuilt story is: the script asks, for each place,
// the text frame that holds the story's character `character` (the frame
// named `frame` itself when -1) and the page that frame lies on, and writes
// one line per place answered to `answerFile` (a path as InDesign names
// it): the place's number, a tab, the frame's name, a tab and the page's
// place in the document counted from 1; for a character that no frame
// holds (overset text), the place's number, a tab and "overset". A place
// InDesign cannot answer (the frame gone, a frame on no page) writes no
// line.
// A place in the cells of tables (`table` the script expression of the
// table, not empty) is asked of them instead: from cell `firstCell` of
// `table` to cell `lastCell` of `lastTable` (the same table when empty;
// -1: its last cell), the line holds the place's number, the frame of the
// first cell's row, the pages of the first and the last cell's rows and
// the rows themselves (counted from 1), tab between; "overset" when no
// frame holds one of them.
struct StoryPlace {
    QString frame;
    qint64 character = -1;
    QString table;
    qint64 firstCell = 0;
    QString lastTable;
    qint64 lastCell = -1;
};
QString storyPlacesScript(const QString &answerFile, const QList<StoryPlace> &places);

// The contents script: header, place-gun reset, frame lookup, and
// "myTextFrame.contents =\"<text>\"\n;" (contentsLines).
QString contentsScript(const Frame &frame, const QString &text);

// A text in the stretches a script writes it in: InDesign folds a return and
// the line feed after it ("\r\n") into one return, so the text is cut before
// each such line feed, which goes in on its own as a forced line break
// (`lineBreakAfter`). An empty text is one empty stretch.
struct Stretch {
    QString text;
    bool lineBreakAfter = false;
};
QVector<Stretch> stretchesAtLineFeeds(const QString &text);

// The lines that give a text its contents `text`: `assign` (a script's own
// "<holder>.contents =" of a frame, a cell), the text quoted, and `close`.
// InDesign folds a return and the line feed after it ("\r\n") into one
// return, so each such line feed goes in on its own, through `assignAtEnd`
// (the contents of the insertion point after the text written so far) as
// SpecialCharacters.FORCED_LINE_BREAK, and the text after it follows there.
QString contentsLines(const QString &assign, const QString &assignAtEnd, const QString &text, const char *close);

// The script of paragraph `paragraph` of the frame's story, formatted as the
// paragraph run says.
QString paragraphScript(const Frame &frame, qint64 paragraph, const Paragraphformating &run,
                        const ColourTail &colourTail);

// The script of the characters first..last (inclusive) of the frame's story,
// formatted as the character run says.
QString characterScript(const Frame &frame, qint64 first, qint64 last, const Paragraphformating &run,
                        const ColourTail &colourTail);

// The lines that take the placeholder of an object's anchor out of a text
// (the script variable `text`) at `position`, where the object is then
// anchored: the character there, when it is the one space the rebuilt text
// holds for the anchor, is removed.
QString placeholderRemoved(const char *text, qint64 position);

} // namespace StoryScripts
