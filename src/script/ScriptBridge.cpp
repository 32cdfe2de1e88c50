#include "script/ScriptBridge.h"

#include "platform/Paths.h"
#include "script/ScriptWriting.h"
#include "script/NoteWording.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>

#include <cstring>

namespace ScriptBridge {
namespace {
Recorder g_recorder;

QMutex g_tallyLock;
Tally g_tally;

// How many messages of refusals without a named effect the log shows.
constexpr int kLoggedMessages = 3;
// How many named lines the log shows; the count line says how many in all.
constexpr int kLoggedEffects = 25;
// A message longer than this is cut: the log is read by people.
constexpr int kMessageChars = 300;

// One kind of script: a text that marks it, and the words for what it was
// to make. "%1" takes what the script names ("frame Spread1TxtFrame2", or
// "a frame" when it names none).
struct EffectRow {
    const char *marker;  // a regular expression found in the script
    const char *effect;
};

// First match wins: a script that writes a frame's text also empties the
// place gun, so the text rows come before the image rows; a hyperlink's
// script takes its source from the text's characters, so the hyperlink row
// comes before the character formatting row.
const EffectRow kEffectRows[] = {
    {R"(\.save\s*\(\s*File\s*\()", "The repaired document could not be saved"},
    {R"(exportFile\s*\(\s*ExportFormat\.JPG)", "The preview pages could not be exported"},
    // A salvaged story's overset flowed on: its own script, after the one
    // that wrote the text.
    {R"(myFrame\.overflows\s*&&)", "The text of a salvaged story was written, but not every page its overset text "
                                    "flows onto was added: what did not fit stays overset"},
    {R"(myTextFrame\.contents\s*=)", "The text of %1 could not be written"},
    {R"(myText\.insertionPoints\.item\s*\()", "The texts of table cells kept after their table in %1 could not be "
                                                "written"},
    {R"(cell\.contents\s*=)", "The cell texts of a table in %1 could not be written"},
    {R"(\.tables\.add\s*\()", "A table in %1 could not be made"},
    {R"(footnotes\.add\s*\(|footnote\.insertionPoints)", "A footnote in %1 could not be written"},
    {R"(notes\.add\s*\(|note\.texts)", "A note in %1 could not be written"},
    {R"(\.place\s*\(\s*File\s*\()", "An image in %1 could not be placed"},
    {R"(paragraphs\.item\s*\()", "The paragraph formatting of %1 could not be applied"},
    {R"(hyperlinks\.add\s*\(|crossReferenceSources\.add\s*\()", "A hyperlink in %1 could not be made"},
    {R"(characters\.itemByRange|textStyleRanges)", "The character formatting of %1 could not be applied"},
    {R"(nextTextFrame\s*=)", "The thread into %1 could not be made"},
    {R"(bookmarks\.add\s*\()", "A bookmark could not be made"},
    {R"(masterSpreads\.add\s*\()", "A master spread could not be made"},
    {R"(spreads\.add\s*\(|pages\.add\s*\()", "A spread or its pages could not be made"},
    {R"(textFrames\.add\s*\(|rectangles\.add\s*\()", "%1 could not be made"},
    {R"(paragraphStyles\.add|characterStyles\.add)", "A paragraph or character style could not be made"},
    {R"(colors\.add\s*\()", "A colour could not be made"},
    {R"(layers\.add\s*\()", "A layer could not be made"},
    {R"(tocStyles\.add\s*\()", "The table of contents could not be made"},
    {R"(app\.documents\.add\s*\()", "The repaired document could not be made"},
};

// The frame a script addresses: by its name in a lookup, or the name it is
// given when made. The name stands in the script as an escaped literal.
QString frameNamed(const QString &script)
{
    static const QRegularExpression lookup(
        QStringLiteral(R"re(textFrames\.item(?:ByName)?\s*\(\s*["']((?:[^"'\\]|\\.)*)["']\s*\))re"));
    static const QRegularExpression made(QStringLiteral(R"re(name\s*:\s*["']((?:[^"'\\]|\\.)*)["'])re"));
    QRegularExpressionMatch m = lookup.match(script);
    if (!m.hasMatch())
        m = made.match(script);
    if (!m.hasMatch() || m.captured(1).isEmpty())
        return QString();
    QString name = m.captured(1);
    name.replace(QRegularExpression(QStringLiteral(R"(\\(.))")), QStringLiteral("\\1"));
    return name.left(80);
}

} // namespace

QString refusalMessage(const Platform::ProgramResult &result)
{
    if (!result.started)
        return QStringLiteral("InDesign could not be asked: osascript did not start");
    if (result.timedOut)
        return QStringLiteral("InDesign did not finish it within %1 seconds").arg(kScriptWaitMs / 1000);
    QString text = QString::fromUtf8(result.err).trimmed();
    // InDesign's JavaScript errors come as "Error Number: n\rError String: ...".
    static const QRegularExpression errorString(QStringLiteral(R"(Error String:\s*([^\r\n]*))"));
    const QRegularExpressionMatch js = errorString.match(text);
    if (js.hasMatch()) {
        text = js.captured(1);
    } else {
        static const QRegularExpression position(QStringLiteral(R"(^\d+:\d+:\s*)"));
        static const QRegularExpression kind(QStringLiteral(R"(^(execution|syntax) error:\s*)"));
        static const QRegularExpression code(QStringLiteral(R"(\s*\(-?\d+\)$)"));
        text.remove(position);
        text.remove(kind);
        const int got = text.indexOf(QLatin1String(" got an error: "));
        if (got >= 0)
            text = text.mid(got + int(strlen(" got an error: ")));
        text.remove(code);
    }
    text = text.simplified();
    if (text.isEmpty())
        text = QStringLiteral("osascript ended with exit status %1").arg(result.exitCode);
    if (text.size() > kMessageChars)
        text = text.left(kMessageChars) + QStringLiteral("...");
    return text;
}

QString refusalEffect(const QString &script)
{
    for (const EffectRow &row : kEffectRows) {
        const QRegularExpression marker(QString::fromLatin1(row.marker));
        if (!marker.match(script).hasMatch())
            continue;
        QString effect = QString::fromLatin1(row.effect);
        if (effect.contains(QLatin1String("%1"))) {
            const QString name = frameNamed(script);
            const QString what = name.isEmpty() ? QStringLiteral("a frame") : QStringLiteral("frame ") + name;
            effect = effect.arg(what);
            effect[0] = effect[0].toUpper();
        }
        return effect;
    }
    return QString();
}

void resetTally()
{
    QMutexLocker lock(&g_tallyLock);
    g_tally = Tally();
}

Tally tally()
{
    QMutexLocker lock(&g_tallyLock);
    return g_tally;
}

const char *const kNotRunMessage = "not run, for its script file could not be written";

namespace {
// One failed step into the tally (its lock held): among the first while
// there is room, and always among the latest, so that the step a run asks
// about last (its save) keeps its reason after any number of others.
void keep(Refusal refusal)
{
    refusal.number = g_tally.failed() - 1;
    if (g_tally.kept.size() < kKeptRefusals)
        g_tally.kept.append(refusal);
    g_tally.latest.append(refusal);
    if (g_tally.latest.size() > kLatestRefusals)
        g_tally.latest.removeFirst();
}
} // namespace

Refusal Tally::failedStep(int number) const
{
    if (number >= 0 && number < kept.size())
        return kept.at(number);
    for (const Refusal &r : latest)
        if (r.number == number)
            return r;
    return Refusal();
}

Tally since(const Tally &now, const Tally &before)
{
    Tally out;
    out.steps = now.steps - before.steps;
    out.refused = now.refused - before.refused;
    out.notRun = now.notRun - before.notRun;
    for (int number = before.failed(); number < now.failed(); ++number) {
        Refusal r = now.failedStep(number);
        if (r.message.isEmpty())
            continue;
        r.number = number - before.failed();
        if (out.kept.size() < kKeptRefusals)
            out.kept.append(r);
        out.latest.append(r);
        if (out.latest.size() > kLatestRefusals)
            out.latest.removeFirst();
    }
    return out;
}

void count(const QString &script, bool refused, const QString &message)
{
    QMutexLocker lock(&g_tallyLock);
    ++g_tally.steps;
    if (!refused)
        return;
    ++g_tally.refused;
    keep(Refusal{refusalEffect(script), message, false});
}

void countNotRun(const QString &script)
{
    QMutexLocker lock(&g_tallyLock);
    ++g_tally.steps;
    ++g_tally.notRun;
    keep(Refusal{refusalEffect(script), QString::fromLatin1(kNotRunMessage), true});
}

namespace {

// The named effects of the kept steps of one kind, each once in the order
// they came, repeats counted; the messages of the unnamed ones, the first
// few of them.
void logNamed(const Tally &t, bool notRun, QStringList &out)
{
    QStringList named;
    QHash<QString, int> times;
    QStringList messages;
    for (const Refusal &r : t.kept) {
        if (r.notRun != notRun)
            continue;
        if (r.effect.isEmpty()) {
            if (!notRun && messages.size() < kLoggedMessages && !messages.contains(r.message))
                messages << r.message;
            continue;
        }
        // A step not run has no message of InDesign's: the count line
        // above says why.
        const QString line = notRun ? r.effect : r.effect + QStringLiteral(": ") + r.message;
        if (times[line]++ == 0)
            named << line;
    }
    for (int i = 0; i < named.size() && i < kLoggedEffects; ++i) {
        const int n = times.value(named.at(i));
        out << (n > 1 ? named.at(i) + QStringLiteral(" (%1 times)").arg(n) : named.at(i));
    }
    if (named.size() > kLoggedEffects)
        out << QStringLiteral("... and %1 more that could not be written.")
                   .arg(counted(named.size() - kLoggedEffects, "step", "steps"));
    for (const QString &m : qAsConst(messages))
        out << QStringLiteral("InDesign's message: ") + m;
}

} // namespace

QStringList refusalLog(const Tally &t)
{
    QStringList out;
    const QString steps = counted(t.steps, "step", "steps");
    if (t.refused > 0) {
        out << QStringLiteral("InDesign refused %1 of %2 of the rebuild; what %3 may be missing.")
                   .arg(t.refused)
                   .arg(steps, QLatin1String(t.refused == 1 ? "it held" : "they held"));
        logNamed(t, false, out);
    }
    if (t.notRun > 0) {
        const bool one = t.notRun == 1;
        out << QStringLiteral("%1 of %2 of the rebuild %3 not run: %4 could not be written; what %5 may be missing.")
                   .arg(t.notRun)
                   .arg(steps, QLatin1String(one ? "was" : "were"),
                        QLatin1String(one ? "its script file" : "their script files"),
                        QLatin1String(one ? "it held" : "they held"));
        logNamed(t, true, out);
    }
    return out;
}

void setRecorder(Recorder r) { g_recorder = std::move(r); }
const Recorder &recorder() { return g_recorder; }

QByteArray encodeScript(const QString &script)
{
    QByteArray bytes;
    bytes.resize(2 + script.size() * 2);
    char *out = bytes.data();
    *out++ = char(0xFF);
    *out++ = char(0xFE);
    for (const QChar c : script) {
        const ushort u = c.unicode();
        *out++ = char(u & 0xff);
        *out++ = char(u >> 8);
    }
    return bytes;
}

QString hfsPath(const QString &volumeName, const QString &macPath)
{
    QString colon = macPath;
    colon.replace(QLatin1Char('/'), QLatin1Char(':'));
    return volumeName + colon;
}

QString scriptMacPath()
{
    const QString mac = Platform::macPath(Platform::scriptFile());
    return mac.isEmpty() ? QStringLiteral("/private/var/root/Documents/Adobe Scripts/tmp.jsx") : mac;
}

QString doScriptText(const QString &inDesignName, const QString &scriptHfsPath)
{
    ScriptWriting::Script s;
    s << "tell application \"" << ScriptWriting::appleScriptStr(inDesignName) << "\"\n"
      << "do script alias \"" << ScriptWriting::appleScriptStr(scriptHfsPath) << "\""
      << " language javascript\n"
      << "end tell\n";
    return s.text();
}

bool writeScriptFile(const QString &localPath, const QString &script)
{
    const QFileInfo info(localPath);
    QDir().mkpath(info.absolutePath());
    // Replace, never write through: whatever stands at the name (an earlier
    // script, or a link planted there) is removed and the file is created
    // anew, exclusively.
    if (info.exists() || info.isSymLink())
        QFile::remove(localPath);
    QFile file(localPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    const QByteArray bytes = encodeScript(script);
    const bool written = file.write(bytes) == bytes.size();
    file.close();
    return written && file.error() == QFileDevice::NoError;
}

Platform::ProgramResult runAppleScriptResult(const QString &text, const AppleScriptRunner &run)
{
    return run ? run(text, kScriptWaitMs) : Platform::runAppleScript(text, kScriptWaitMs);
}

bool runAppleScriptText(const QString &text, const AppleScriptRunner &run)
{
    return runAppleScriptResult(text, run).succeeded();
}

bool runScript(const QString &script, const QString &volumeName, const QString &inDesignName,
               const AppleScriptRunner &run)
{
    const QString local = Platform::scriptFile();
    if (!writeScriptFile(local, script)) {
        // InDesign is not asked: what stands at the file's name is not this
        // step's script (an earlier step's, left there, would run twice).
        countNotRun(script);
        return false;
    }
    const QString text = doScriptText(inDesignName, hfsPath(volumeName, scriptMacPath()));
    const Platform::ProgramResult result = runAppleScriptResult(text, run);
    QFile::remove(local);
    const bool ran = result.succeeded();
    count(script, !ran, ran ? QString() : refusalMessage(result));
    return ran;
}

bool send(const QString &script, const QString &volumeName, const QString &inDesignName)
{
    if (const Recorder &record = recorder())
        return record(script);
    return runScript(script, volumeName, inDesignName);
}

QString createFileScript()
{
    ScriptWriting::Script s(ScriptWriting::header(ScriptWriting::Binding::None));
    s << "var myDocument = app.documents.add();\n"
      << "myDocument.documentPreferences.facingPages =false;";
    return s.text();
}

QString abortPlaceGunScript()
{
    ScriptWriting::Script s(ScriptWriting::header(ScriptWriting::Binding::Tight));
    s << "var myPlaceGun=myDocument.placeGuns;\n"
      << "var myImage =myPlaceGun.images.lastItem();\n"
      << "myImage.remove;\n"
      << "myPlaceGun.abortPlaceGun();\n";
    return s.text();
}

} // namespace ScriptBridge
