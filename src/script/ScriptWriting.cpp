/*
 * Builds the text of ExtendScript programs from typed pieces: literal script text, numbers and
 * escaped strings. Pieces gather in a Script as a pending group, which endGroup keeps or drops as
 * a whole depending on whether its numbers were finite. Free functions supply common fragments:
 * headers, try and catch wrappers, and lookups of spreads and frames. Lookups of anchored frames
 * rest on tables shared by the process, so a frame must be registered before its expression is
 * asked for, and the tables last until clearAnchoredFrames.
 */
#include "script/ScriptWriting.h"

#include "script/AppleScriptText.h"

#include <QHash>
#include <QStringList>
#include <cmath>

namespace ScriptWriting {

namespace {
Number numberOf(double value, char format, int precision)
{
    // Infinity and NaN have no usable text here: the result is marked not finite, and a Script
    // that receives it drops the whole group around it.
    if (!std::isfinite(value))
        return Number{QString(), false};
    return Number{QString::number(value, format, precision), true};
}
} // namespace

// Six significant digits, so a large value takes exponent form: 1234567 becomes 1.23457e+06.
Number g6(double value) { return numberOf(value, 'g', 6); }
Number f6(double value) { return numberOf(value, 'f', 6); }
Number f0(double value) { return numberOf(value, 'f', 0); }
Number dec(qint64 value) { return Number{QString::number(value), true}; }
Number udec(quint64 value) { return Number{QString::number(value), true}; }

// Escapes the content only; the caller writes the quotes around it. appleScriptStr does the same
// for AppleScript literals, whose escaper is a separate one.
Escaped str(const QString &text) { return Escaped{escapeScriptString(text)}; }
Escaped appleScriptStr(const QString &text) { return Escaped{escapeAppleScriptString(text)}; }

Number fourCharEnum(const char (&code)[5]) { return udec(fourCharCode(code)); }

// The three bindings differ in spacing alone. None leaves myDocument undeclared, for a script that
// makes the document itself, as createFileScript does.
Raw header(Binding binding)
{
    QString s = QStringLiteral("#target indesign\n");
    switch (binding) {
    case Binding::None: break;
    case Binding::Tight: s += QStringLiteral("var myDocument=app.activeDocument;\n"); break;
    case Binding::SpaceBefore: s += QStringLiteral("var myDocument =app.activeDocument;\n"); break;
    case Binding::Spaced: s += QStringLiteral("var myDocument = app.activeDocument;\n"); break;
    }
    return raw(s);
}

// Each form starts with the brace that closes the try block, so it fits only after text that
// opened one. The catch bodies are empty: an error inside the block does not end the script.
Raw catchText(Catch form)
{
    switch (form) {
    case Catch::MyError: return raw(QStringLiteral("}\n catch(myError)\n {\n }\n"));
    case Catch::MyErrorTight: return raw(QStringLiteral("}\ncatch (myError){\n}\n"));
    case Catch::E: return raw(QStringLiteral("}\ncatch(e)\n{\n}\n"));
    }
    return Raw();
}

// No line break is added between the lines and the closing brace, so the lines bring their own.
Raw guarded(const Raw &lines, Catch form)
{
    return raw(QStringLiteral("try{\n") + lines.text + catchText(form).text);
}

Raw spreadItem(bool masterSpread, qint64 index)
{
    return raw((masterSpread ? QStringLiteral("myDocument.masterSpreads.item(") : QStringLiteral("myDocument.spreads.item("))
               + QString::number(index) + QLatin1Char(')'));
}

// Spread 3 with counter 2 gives "Spread3TxtFrame2".
QString frameName(qint64 spreadIndex, qint64 counter)
{
    return QStringLiteral("Spread") + QString::number(spreadIndex) + QStringLiteral("TxtFrame")
        + QString::number(counter);
}

namespace {
// Anchored frames by name: the expression of the text that holds each (a
// story, a table cell).
QHash<QString, QString> &anchoredFrames()
{
    static QHash<QString, QString> frames;
    return frames;
}
} // namespace

// Anchored frames by name: the name of the frame whose story holds each.
QHash<QString, QString> &anchoredFrameHosts()
{
    static QHash<QString, QString> hosts;
    return hosts;
}

namespace {
int &anchoredFramesNamed()
{
    static int named = 0;
    return named;
}
} // namespace

// Looks at the next name without using it up; repeated calls give the same name until
// takeAnchoredFrameName advances the counter.
QString nextAnchoredFrameName()
{
    return QStringLiteral("AnchoredFrame") + QString::number(anchoredFramesNamed());
}

QString takeAnchoredFrameName()
{
    const QString name = nextAnchoredFrameName();
    ++anchoredFramesNamed();
    return name;
}

// hostFrame is a script expression and goes into the table as code, while hostName is a plain
// name. An empty hostName removes an earlier host, so that no stale chain is followed.
void anchorFrame(const QString &name, const QString &hostFrame, const QString &hostName)
{
    anchoredFrames().insert(name, hostFrame + QStringLiteral(".parentStory"));
    if (!hostName.isEmpty())
        anchoredFrameHosts().insert(name, hostName);
    else
        anchoredFrameHosts().remove(name);
}

namespace {
// Frames anchored in a table cell, by name: the frame whose story holds the
// table, and the cell's text from it.
struct CellHost {
    QString host;
    QString fromHost; // after "myTextFrame"
};
QHash<QString, CellHost> &cellHosts()
{
    static QHash<QString, CellHost> hosts;
    return hosts;
}
const QLatin1String kHostFrame("myTextFrame");
} // namespace

// The direct host entry is removed because the way up leads through the table cell. With fromHost
// "myTextFrame.parentStory" the stored part is ".parentStory", to be put after whatever expression
// finds the host; a fromHost with another start is not kept.
void anchorFrameInText(const QString &name, const QString &text, const QString &hostName, const QString &fromHost)
{
    anchoredFrames().insert(name, text);
    anchoredFrameHosts().remove(name);
    if (!hostName.isEmpty() && fromHost.startsWith(kHostFrame))
        cellHosts().insert(name, CellHost{hostName, fromHost.mid(kHostFrame.size())});
    else
        cellHosts().remove(name);
}

// The counter restarts with the tables, so names begin again at AnchoredFrame0 without meeting
// entries of the same name.
void clearAnchoredFrames()
{
    anchoredFrames().clear();
    anchoredFrameHosts().clear();
    cellHosts().clear();
    anchoredFramesNamed() = 0;
}

bool anchoredFrame(const QString &name)
{
    return anchoredFrames().contains(name);
}

// For an anchored frame the spread arguments go unused: its text holds it, not the spread.
QString frameExpression(bool onMaster, qint64 mp, qint64 sp, const QString &name)
{
    Script s;
    const auto host = anchoredFrames().constFind(name);
    if (host != anchoredFrames().constEnd())
        s << raw(*host) << ".textFrames.item(";
    else
        s << spreadItem(onMaster, onMaster ? mp : sp) << ".textFrames.item(";
    s << "\"" << str(name) << "\")";
    return s.text();
}

namespace {

// `anyItem`: the last frame of the chain is looked up among page items of any
// kind, not among text frames.
QString frameByName(const QString &name, int depth, bool anyItem = false)
{
    // Down from the frame the document holds on a spread, through each story
    // that anchors the next; a chain that loops is cut where it comes back.
    QStringList chain{name};
    // With C anchored in B and B in A, the chain becomes A, B, C, and the result is A's lookup
    // followed by ".parentStory.textFrames.item(...)" for B and then for C.
    QString top = name;
    while (anchoredFrameHosts().contains(top) && chain.size() <= anchoredFrameHosts().size()) {
        top = anchoredFrameHosts().value(top);
        if (chain.contains(top))
            break;
        chain.prepend(top);
    }
    // Ends just after the opening quote; the name and the closing quote follow at each use.
    const auto item = [&](int i) {
        return QString::fromLatin1(anyItem && i == chain.size() - 1 ? ".pageItems.itemByName(\"" : ".textFrames.item(\"");
    };
    Script s;
    // The cell table is asked before the stored expression, because its path starts from the
    // document by name, while the stored expression may rest on a variable such as myTextFrame.
    // The depth limit ends the recursion where cell hosts lead back to each other.
    const auto cell = cellHosts().constFind(chain.first());
    // A frame in a table cell: through the frame whose story holds the
    // table, found by its name in turn (as many levels as frames can be
    // anchored in one another).
    if (cell != cellHosts().constEnd() && depth < 16 && cell->host != chain.first())
        s << raw(frameByName(cell->host, depth + 1)) << raw(cell->fromHost) << raw(item(0)) << str(chain.first())
          << "\")";
    else if (anchoredFrames().contains(chain.first()))
        s << raw(anchoredFrames().value(chain.first())) << raw(item(0)) << str(chain.first()) << "\")";
    else
        s << (anyItem && chain.size() == 1 ? "myDocument.pageItems.itemByName(\"" : "myDocument.textFrames.itemByName(\"")
          << str(chain.first()) << "\")";
    for (int i = 1; i < chain.size(); ++i)
        s << ".parentStory" << raw(item(i)) << str(chain.at(i)) << "\")";
    return s.text();
}

} // namespace

QString frameByName(const QString &name)
{
    return frameByName(name, 0);
}

QString pageItemByName(const QString &name)
{
    return frameByName(name, 0, true);
}

// Backslashes are turned first, so that leading ones are stripped too: "C:\a\b.jpg" becomes
// "C/a/b.jpg", and "\\host\x" becomes "host/x".
QString scriptPathForm(const QString &path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    p.remove(QLatin1Char(':'));
    // The scripts put their own "/" in front.
    while (p.startsWith(QLatin1Char('/')))
        p.remove(0, 1);
    return p;
}

// Declares myTextFrame, and on a master also masterSpread, even for an anchored frame whose lookup
// does not go through it. The form changes only the blanks of the master line.
Raw frameLookup(bool onMaster, qint64 mp, qint64 sp, const QString &name, MasterBinding form)
{
    Script s;
    if (anchoredFrames().contains(name)) {
        if (onMaster)
            s << "var masterSpread=" << spreadItem(true, mp) << ";\n";
        s << "var myTextFrame=" << raw(frameExpression(onMaster, mp, sp, name)) << ";\n";
        return raw(s.text());
    }
    if (!onMaster) {
        s << "var myTextFrame=" << spreadItem(false, sp) << ".textFrames.item(";
    } else {
        s << "var masterSpread=" << spreadItem(true, mp) << ";\n";
        switch (form) {
        case MasterBinding::Tight: s << "var myTextFrame=masterSpread.textFrames.item("; break;
        case MasterBinding::LeadingBlank: s << " var myTextFrame=masterSpread.textFrames.item("; break;
        case MasterBinding::Spaced: s << "var myTextFrame = masterSpread.textFrames.item("; break;
        }
    }
    s << "\"" << str(name) << "\");\n";
    return raw(s.text());
}

Script &Script::operator<<(const char *scriptText)
{
    m_pending += QLatin1String(scriptText);
    return *this;
}

Script &Script::operator<<(const Raw &scriptText)
{
    m_pending += scriptText.text;
    return *this;
}

// One number that is not finite spoils the whole pending group, not just its own place, since a
// statement with a gap would not be valid script.
Script &Script::operator<<(const Number &number)
{
    if (number.finite)
        m_pending += number.text;
    else
        m_pendingOk = false;
    return *this;
}

Script &Script::operator<<(const Escaped &text)
{
    m_pending += text.text;
    return *this;
}

// Call it after each unit that must stand or fall together. A dropped group is counted, and the
// next starts clean either way.
Script &Script::endGroup()
{
    if (m_pendingOk)
        m_done += m_pending;
    else
        ++m_dropped;
    m_pending.clear();
    m_pendingOk = true;
    return *this;
}

// A group not yet ended is included while its numbers are finite, so short fragments need no
// endGroup; a spoiled one is left out without being counted.
QString Script::text() const
{
    return m_pendingOk ? m_done + m_pending : m_done;
}

} // namespace ScriptWriting
