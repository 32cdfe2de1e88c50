#pragma once
// The toolkit every script writer uses to put an ExtendScript program (or an
// AppleScript text) together, so that numbers, names, enumerations, headers,
// guarded lines and frame lookups are written one way everywhere, and text
// from the document or the user can only enter a script escaped.
//
// A script is built with ScriptWriting::Script by streaming pieces into it:
//
//   using namespace ScriptWriting;
//   Script s(header(Binding::SpaceBefore));          // "#target indesign\n" + binding
//   s << "var page=" << spreadItem(false, Sp) << ".pages.item(" << dec(i) << ");\n";
//   s.endGroup();
//   s << "var myY1 = " << g6(y1 * PointFactor) << ";\n"
//     << "var myX1 = " << g6(x1 * PointFactor) << ";\n";
//   s.endGroup();                                    // kept only if both numbers are finite
//   s << "swatch.name =\"" << str(nameFromDocument) << "\";\n";
//   CreateJSXFile(s.text());
//
// Pieces:
// - const char *: the program's own script text (a literal), exactly as
//   written.
// - raw(text): script text the program built itself and trusts, spelled out.
//   The toolkit's helpers (header, guarded, spreadItem, frameLookup) return
//   such text. Never text read from the document, typed by the user or taken
//   from the machine (names, paths): a QString does not stream in as it is.
// - str(text): document or user text for the inside of a "..." or '...'
//   ExtendScript literal, through escapeScriptString (script/ScriptText.h);
//   clean text is unchanged. appleScriptStr(text): the same for an
//   AppleScript literal (script/AppleScriptText.h).
// - g6, f6, f0: the three number forms. A value that is not finite (NaN or an
//   infinity) is never written: the statement group holding it is left out
//   whole (see Script). dec/udec: integers in decimal, always written.
// - fourCharEnum("cent"): an InDesign enumeration as the decimal value of its
//   four-character code.
//
// Statement groups: the text streamed since the previous endGroup() (or since
// the start) is one group. endGroup() keeps it, unless a non-finite number was
// streamed into it, in which case the whole group is dropped, so that no
// "NaN", "inf" or half statement ever reaches InDesign. text() ends the
// pending group the same way. Put a statement and everything that depends on
// it (the four "var myX1 ..." lines and the reframe that uses them) in one
// group; put independent property lines in groups of their own.
#include "script/ScriptText.h"

#include <QString>
#include <QtGlobal>
#include <cmath>

namespace ScriptWriting {

// Page, margin and frame lengths are multiplied by this when written. The
// readers hold every length as coordinate = points / 3 * 1.058, so the exact
// inverse gives back the document's own points. (The rounded 2.834 that was
// first used here left every length 0.055 % short: a 612 pt page came back
// 611.66 pt wide, its 36 pt margins 35.98 pt.)
constexpr double PointFactor = 3.0 / 1.058;

// A length as the document stores it (points) to the coordinate space the
// readers hold: ÷ 3 × 1.058. Every reader converts through this one helper.
inline double toCoordinate(double documentLength) { return documentLength / 3.0 * 1.058; }
// A coordinate-space length back to points (× PointFactor).
inline double toPoints(double coordinate) { return coordinate * PointFactor; }
// The lengths of table cell formatting and footnote options are divided by
// the same factor (document value ÷ PointFactor).
inline double fromPoints(double points) { return points / PointFactor; }

// The angle, in degrees, of a sine term read from the document: asin(s) ×
// 180 / pi over the closed range [-1, 1], so a sine of 1 is a quarter turn.
// A term outside that range (or NaN) is no sine at all: it has no angle and
// comes back as NaN, which a script never receives (a non-finite number drops
// its statement); a caller that needs a number decides what stands in.
inline double sineToDegrees(double s)
{
    constexpr double pi = 3.14159265358979323846;
    return (s >= -1 && s <= 1) ? std::asin(s) * 180.0 / pi : std::nan("");
}

// A number ready for a script, or a value that must not be written.
struct Number {
    QString text;
    bool finite = true;
};

Number g6(double value);   // QString::number(value, 'g', 6): six significant digits, shortest form
Number f6(double value);   // QString::number(value, 'f', 6): six decimals
Number f0(double value);   // QString::number(value, 'f', 0): nearest whole number, no point
Number dec(qint64 value);  // signed decimal
Number udec(quint64 value); // unsigned decimal

// Text from the document or the user, escaped for the inside of a literal.
struct Escaped {
    QString text;
};
Escaped str(const QString &text);
Escaped appleScriptStr(const QString &text);

// Script text the program wrote itself: streamed as it is.
struct Raw {
    QString text;
};
inline Raw raw(const QString &trustedScriptText) { return Raw{trustedScriptText}; }

// The 32-bit value of a four-character code, first character in the high
// byte: fourCharCode("cent") == 1667591796.
constexpr quint32 fourCharCode(const char (&code)[5])
{
    return (quint32(quint8(code[0])) << 24) | (quint32(quint8(code[1])) << 16)
        | (quint32(quint8(code[2])) << 8) | quint32(quint8(code[3]));
}
// The same value as script text.
Number fourCharEnum(const char (&code)[5]);

// ScriptHeader: "#target indesign\n" followed by the line that binds
// myDocument, in the spacing the writer uses.
enum class Binding {
    None,        // "#target indesign\n" alone
    Tight,       // "var myDocument=app.activeDocument;\n"
    SpaceBefore, // "var myDocument =app.activeDocument;\n"
    Spaced,      // "var myDocument = app.activeDocument;\n"
};
Raw header(Binding binding);

// GuardedLine: lines InDesign may refuse, wrapped so that a refusal ends only
// this block. The catch forms the writers use:
enum class Catch {
    MyError,      // "}\n catch(myError)\n {\n }\n"
    MyErrorTight, // "}\ncatch (myError){\n}\n"
    E,            // "}\ncatch(e)\n{\n}\n"
};
Raw catchText(Catch form);
// "try{\n" + lines + the catch form. The lines are script text (build them
// with a Script when they hold numbers or document text).
Raw guarded(const Raw &lines, Catch form = Catch::MyError);

// The spread or master spread a script addresses by index:
// "myDocument.spreads.item(3)" or "myDocument.masterSpreads.item(1)".
Raw spreadItem(bool masterSpread, qint64 index);

// FrameNamePattern: "Spread" + spread index + "TxtFrame" + counter. A name,
// not script text: it enters a script through str() (frameLookup does that).
QString frameName(qint64 spreadIndex, qint64 counter);
// The name of the next frame anchored in text: "AnchoredFrame" + a count of
// the run's anchored frames. A frame on a spread and one anchored in text
// never share a name, and two anchored frames never do, whatever spread or
// master spread holds them: the anchored frames are found by name alone,
// through the story that holds each, and a page frame of the same name would
// be sought in that story. takeAnchoredFrameName hands the name out and
// moves the count on; clearAnchoredFrames starts it again.
QString nextAnchoredFrameName();
QString takeAnchoredFrameName();

// A file path as the scripts name it after their own leading "/" (File("/" +
// path)): backslashes turned into "/", every ":" removed, no leading "/".
QString scriptPathForm(const QString &path);

// FrameLookup: the lines that bind myTextFrame to the frame of that name, on
// master spread mp (when onMaster) or on spread sp. The spread form is
//   var myTextFrame=myDocument.spreads.item(<sp>).textFrames.item("<name>");
// the master form is
//   var masterSpread=myDocument.masterSpreads.item(<mp>);
// followed by the binding line in the writer's spacing:
enum class MasterBinding {
    Tight,        // "var myTextFrame=masterSpread.textFrames.item(\"<name>\");\n"
    LeadingBlank, // " var myTextFrame=masterSpread.textFrames.item(\"<name>\");\n"
    Spaced,       // "var myTextFrame = masterSpread.textFrames.item(\"<name>\");\n"
};
Raw frameLookup(bool onMaster, qint64 mp, qint64 sp, const QString &name,
                MasterBinding form = MasterBinding::Tight);

// A frame anchored in a story's text is not one of its spread's frames: it
// is found through the story that holds it. The story writer names each
// frame it anchors here, with the expression of the frame whose story holds
// it; frameExpression and frameLookup then reach it through that story
// (for a frame anchored in a frame anchored in a story, through both). The
// names are those of one run: the layout clears them when it starts.
// `hostName`, the name of that frame, lets frameByName find it.
void anchorFrame(const QString &name, const QString &hostFrame, const QString &hostName = QString());
// The same for a frame anchored in another text than a frame's story (a
// table cell's): `text` is its expression, reached from its spread. With
// `hostName`, the frame whose story holds that text, and `fromHost`, the
// text's expression from that frame ("myTextFrame.parentStory.tables..."),
// frameByName finds it by the host's name.
void anchorFrameInText(const QString &name, const QString &text, const QString &hostName = QString(),
                       const QString &fromHost = QString());
void clearAnchoredFrames();
bool anchoredFrame(const QString &name);
// The script expression of the frame of that name: an anchored frame's
// through its story, any other "myDocument.spreads.item(<sp>).textFrames
// .item(\"<name>\")" (or on master spread mp).
QString frameExpression(bool onMaster, qint64 mp, qint64 sp, const QString &name);
// The same frame of a spread found by its name alone, which the spreads'
// reordering does not change (frame names are unique in a run):
// "myDocument.textFrames.itemByName(\"<name>\")", an anchored frame's
// through the stories that hold it.
QString frameByName(const QString &name);
// The same for a page item that was a text frame and may hold a graphic now
// (a frame an image was placed in is a graphic frame to InDesign): found
// among the page items, "myDocument.pageItems.itemByName(\"<name>\")", an
// anchored one among those of the story that holds it.
QString pageItemByName(const QString &name);

// A script under construction; see the statement groups above.
class Script {
public:
    Script() = default;
    explicit Script(const Raw &start) : m_pending(start.text) {}

    Script &operator<<(const char *scriptText);
    Script &operator<<(const Raw &scriptText);
    Script &operator<<(const Number &number);
    Script &operator<<(const Escaped &text);
    // Text in a QString is not script text by itself: document or user text
    // goes through str(), the program's own through raw().
    Script &operator<<(const QString &) = delete;

    // Ends the current group: kept when all its numbers were finite.
    Script &endGroup();
    // Groups left out so far because of a non-finite number.
    int droppedGroups() const { return m_dropped; }
    // The script: every kept group, the pending one included when it is kept.
    QString text() const;

private:
    QString m_done;
    QString m_pending;
    bool m_pendingOk = true;
    int m_dropped = 0;
};

} // namespace ScriptWriting
