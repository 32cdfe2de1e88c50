/*
 * Builds the scripts that give a story frames and put its text into them. The two that add pages
 * carry the shared layer and frame helpers in their own text. The two that write text first test
 * that the target story is empty, and open the answer file only inside that test, so a story left
 * alone yields no "written" line.
 */
#include "layout/UnframedStoryScripts.h"

#include "script/ScriptWriting.h"
#include "stories/StoryScripts.h"

namespace UnframedStoryScripts {

using namespace ScriptWriting;

namespace {

// The page-and-frame helpers every script here shares: the first layer
// that shows and takes new items, and a frame on a page's margins.
const char *const FrameOnPage =
    "function unframedLayer(doc, avoid)\n{\n"
    "for (var myCounter = 0; myCounter < doc.layers.length; myCounter++)\n{\n"
    "var myLayer = doc.layers[myCounter];\n"
    "var myAvoided = false;\n"
    "for (var myName = 0; myName < avoid.length; myName++)\n"
    "myAvoided = myAvoided || myLayer.name == avoid[myName];\n"
    "if (myLayer.visible && !myLayer.locked && !myAvoided)\n"
    "return myLayer;\n}\n"
    "return doc.layers.add();\n}\n"
    "function unframedFrame(doc, layer)\n{\n"
    "var myPage = doc.pages.add(LocationOptions.AT_END);\n"
    "var myBounds = myPage.bounds;\n"
    "var myMargins = myPage.marginPreferences;\n"
    "var myFrame = myPage.textFrames.add(layer);\n"
    "myFrame.geometricBounds = [myBounds[0] + myMargins.top, myBounds[1] + myMargins.left, "
    "myBounds[2] - myMargins.bottom, myBounds[3] - myMargins.right];\n"
    "return myFrame;\n}\n";

} // namespace

QString framePageScript(const QString &answerFile, const QString &frameName, const QStringList &avoid)
{
    Script s(header(Binding::Tight));
    s << FrameOnPage << "var myAnswers=File(\"" << str(answerFile) << "\");\n"
      << "var myAvoid = [";
    // The names become a script array: A and B give ["A", "B"], and an empty list gives [], which
    // rules out no layer by name.
    for (int i = 0; i < avoid.size(); ++i)
        s << (i ? ", \"" : "\"") << str(avoid.at(i)) << "\"";
    // The answer is written last, once the frame exists and has its name. The offset is raised by
    // one: a page at offset 4 on the spread with index 2 is reported as 2, tab, 5.
    s << "];\n"
      << "var myTextFrame = unframedFrame(myDocument, unframedLayer(myDocument, myAvoid));\n"
      << "myTextFrame.name = \"" << str(frameName) << "\";\n"
      << "var myPage = myTextFrame.parentPage;\n"
      << "myAnswers.open(\"w\");\n"
      << "myAnswers.writeln(myPage.parent.index + \"\\t\" + (myPage.documentOffset + 1));\n"
      << "myAnswers.close();\n";
    return s.text();
}

QString oversetScript(const QString &frameName, int pages)
{
    Script s(header(Binding::Tight));
    // The count starts at 1 for the frame already there, so 3 pages add at most two frames and 1
    // adds none. Each new frame must be threaded before myFrame moves on to it, because the loop
    // then asks whether that last frame still overflows. New frames take the layer of the frame
    // before them.
    s << FrameOnPage << "var myFrame = " << raw(frameByName(frameName)) << ";\n"
      << "for (var myPages = 1; myFrame.overflows && myPages < " << dec(pages) << "; myPages++)\n{\n"
      << "var myNextFrame = unframedFrame(myDocument, myFrame.itemLayer);\n"
      << "myFrame.nextTextFrame = myNextFrame;\n"
      << "myFrame = myNextFrame;\n}\n";
    return s.text();
}

QString plainTextScript(const QString &answerFile, const QStringList &frames, const QString &text)
{
    // The script reads the first name, so the list must not be empty.
    if (frames.isEmpty())
        return QString();
    Script s(header(Binding::Tight));
    // A frame whose story holds text already (a thread that flows into it
    // from a frame that took its story) is not written over.
    s << "var myAnswers=File(\"" << str(answerFile) << "\");\n"
      << "var myTextFrame = " << raw(frameByName(frames.first())) << ";\n"
      << "if (myTextFrame.parentStory.contents == \"\")\n{\n"
      << raw(StoryScripts::contentsLines(QStringLiteral("myTextFrame.contents ="),
                                         QStringLiteral("myTextFrame.parentStory.insertionPoints.item(-1).contents ="),
                                         text, ";\n"));
    // A frame that a thread already holds keeps its place in it: only
    // frames standing alone are threaded, each after the one before.
    for (int i = 1; i < frames.size(); ++i) {
        // Three frames give two blocks, each with its own try, so a frame that can't be found
        // costs only the links that name it. The previous frame need only be the last of its
        // thread: once the second follows the first, it can still take the third.
        s << "try\n{\n"
          << "var myPrevious = " << raw(frameByName(frames.at(i - 1))) << ";\n"
          << "var myNext = " << raw(frameByName(frames.at(i))) << ";\n"
          << "if (myPrevious.endTextFrame.id == myPrevious.id && myNext.startTextFrame.id == myNext.id "
             "&& myNext.endTextFrame.id == myNext.id && myNext.parentStory.contents == \"\")\n"
          << "myPrevious.nextTextFrame = myNext;\n"
          << "}\ncatch(e)\n{\n}\n";
    }
    // Failed links were caught above, so the answer still reports that the text went in.
    s << "myAnswers.open(\"w\");\n"
      << "myAnswers.writeln(\"written\");\n"
      << "myAnswers.close();\n}\n";
    return s.text();
}

QString keptPiecesScript(const QString &answerFile, const QString &frame, const QVector<KeptPiece> &pieces)
{
    if (frame.isEmpty() || pieces.isEmpty())
        return QString();
    Script s(header(Binding::Tight));
    // Item -1 is the last insertion point, looked up afresh at each write, so the pieces follow
    // one another in order.
    const QString atEnd = QStringLiteral("myStory.insertionPoints.item(-1).contents =");
    s << "var myAnswers=File(\"" << str(answerFile) << "\");\n"
      << "var myTextFrame = " << raw(frameByName(frame)) << ";\n"
      << "if (myTextFrame.parentStory.contents == \"\")\n{\n"
      << "var myStory = myTextFrame.parentStory;\n"
      << "var myMade = [];\n";
    for (const KeptPiece &p : pieces) {
        // A piece with either count at zero is written from its paragraph text and adds no line to
        // the answer.
        if (p.rows == 0 || p.columns == 0) {
            s << raw(StoryScripts::contentsLines(atEnd, atEnd, p.paragraph, ";\n"));
            continue;
        }
        // A table InDesign refuses (or a cell it will not fill) goes, whole,
        // as its texts a paragraph each: never half a table and its texts.
        s << "var myTable = null;\n"
          << "try\n{\n"
          << "myTable = myStory.insertionPoints.item(-1).tables.add();\n"
          << "myTable.columnCount = " << udec(p.columns) << ";\n"
          << "myTable.bodyRowCount = " << udec(p.rows) << ";\n";
        for (const QPair<qint64, QString> &cell : p.cells)
            s << "myTable.cells.item(" << dec(cell.first) << ").contents = \"" << str(cell.second) << "\";\n";
        // The return closes the table's paragraph so the next piece starts after it. "table" is
        // pushed last, so a failure at any earlier step records only "paragraphs". As myTable is
        // set to null for each piece, a refused add cannot remove the table before it.
        s << raw(atEnd) << " \"\\r\";\n"
          << "myMade.push(\"table\");\n"
          << "}\ncatch(e)\n{\n"
          << "try\n{\nif (myTable != null)\nmyTable.remove();\n}\ncatch(e2)\n{\n}\n"
          << raw(StoryScripts::contentsLines(atEnd, atEnd, p.asParagraphs, ";\n"))
          << "myMade.push(\"paragraphs\");\n"
          << "}\n";
    }
    // A paragraph, a table made and a table refused give the lines "written", "table" and
    // "paragraphs".
    s << "myAnswers.open(\"w\");\n"
      << "myAnswers.writeln(\"written\");\n"
      << "for (var myLine = 0; myLine < myMade.length; myLine++)\n"
      << "myAnswers.writeln(myMade[myLine]);\n"
      << "myAnswers.close();\n}\n";
    return s.text();
}

} // namespace UnframedStoryScripts
