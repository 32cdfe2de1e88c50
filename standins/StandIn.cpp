#include "StandIn.h"

#include "InDesignStandIn.h"
#include "indesign/InDesignEngine.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QThread>

#include <atomic>

// The InDesign stand-in's side of the AppleScript seam: it understands the
// few AppleScript texts the system sends (do script, make document, the
// Finder's version query, the System Events hide) and refuses every other.
namespace StandIn {
namespace {

QMutex g_journalLock;
QList<JournalEntry> g_journal;
int g_sequence = 0;
int g_scriptsRun = 0;
int g_scriptsFailed = 0;
std::atomic<int> g_hides{0};

// The texts arrive from the repair thread and the GUI thread at once;
// InDesign runs one at a time.
QMutex g_runLock;

void record(JournalEntry e)
{
    QMutexLocker lock(&g_journalLock);
    e.sequence = ++g_sequence;
    if (e.kind == JournalEntry::Script && e.ran) {
        ++g_scriptsRun;
        if (!e.ok)
            ++g_scriptsFailed;
    }
    g_journal.append(e);
}

// The body of an AppleScript string literal: \" and \\ stand for " and \.
QString unescape(const QString &literal)
{
    QString out;
    out.reserve(literal.size());
    for (int i = 0; i < literal.size(); ++i) {
        if (literal.at(i) == QLatin1Char('\\') && i + 1 < literal.size())
            ++i;
        out += literal.at(i);
    }
    return out;
}

const QString kLiteral = QStringLiteral("\"((?:[^\"\\\\]|\\\\.)*)\"");

Reply failure(const QString &message, int code = 1)
{
    Reply r;
    r.ok = false;
    r.exitCode = code;
    r.err = message.toUtf8() + '\n';
    return r;
}

Reply success(const QByteArray &out = QByteArray())
{
    Reply r;
    r.ok = true;
    r.exitCode = 0;
    r.out = out;
    return r;
}

bool isInDesignName(const QString &name)
{
    return name.startsWith(QLatin1String("Adobe InDesign"));
}

// An HFS path "Volume:dir:file" of the start-up disk as a Mac path "/dir/file",
// whatever the volume is called.
QString macPathOfHfs(const QString &hfs)
{
    const int colon = hfs.indexOf(QLatin1Char(':'));
    QString rest = colon < 0 ? QString() : hfs.mid(colon + 1);
    rest.replace(QLatin1Char(':'), QLatin1Char('/'));
    return QDir::cleanPath(QLatin1Char('/') + rest);
}

// The script file: UTF-16 code units, little-endian, no byte-order mark.
QString readScriptFile(const QString &localPath, bool *found)
{
    QFile f(localPath);
    *found = f.open(QIODevice::ReadOnly);
    if (!*found)
        return QString();
    // A script the bridge writes is small; a huge file is not one of them.
    if (f.size() > 64 * 1024 * 1024) {
        *found = false;
        return QString();
    }
    QByteArray bytes = f.readAll();
    if (bytes.startsWith("\xFF\xFE"))
        bytes.remove(0, 2);
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
}

Reply doScript(const QString &text, const QString &application, const QString &hfs)
{
    JournalEntry e;
    e.kind = JournalEntry::Script;
    e.appleScript = text;
    if (!isInDesignName(application)) {
        e.error = QStringLiteral("Can't get application \"%1\".").arg(application);
        record(e);
        return failure(QStringLiteral("execution error: ") + e.error + QStringLiteral(" (-1728)"));
    }
    e.scriptPath = macPathOfHfs(hfs);
    bool found = false;
    InDesign::Host host;
    e.script = readScriptFile(host.localPath(e.scriptPath), &found);
    if (!found) {
        e.error = QStringLiteral("File not found: ") + hfs;
        record(e);
        return failure(QStringLiteral("execution error: Adobe InDesign got an error: ") + e.error);
    }
    const QString fileName = QFileInfo(e.scriptPath).fileName();
    const InDesign::Outcome o = InDesign::runScript(e.script, fileName.isEmpty() ? QStringLiteral("script") : fileName);
    e.ran = o.ran;
    e.ok = o.ok;
    e.error = o.error;
    e.line = o.line;
    record(e);
    if (!o.ok)
        return failure(QStringLiteral("execution error: Adobe InDesign got an error: ") + o.error);
    return success();
}

Reply makeDocument(const QString &text, const QString &application)
{
    JournalEntry e;
    e.kind = JournalEntry::MakeDocument;
    e.appleScript = text;
    if (!isInDesignName(application)) {
        e.error = QStringLiteral("Can't get application \"%1\".").arg(application);
        record(e);
        return failure(QStringLiteral("execution error: ") + e.error + QStringLiteral(" (-1728)"));
    }
    const QString r = InDesign::evaluateInRuntime(QStringLiteral("__vk.makeDocument()"));
    e.ok = !r.isEmpty();
    if (!e.ok)
        e.error = QStringLiteral("The document could not be made.");
    record(e);
    return e.ok ? success(QStringLiteral("document \"%1\" of application \"%2\"\n").arg(r, application).toUtf8())
                : failure(e.error);
}

// The Finder's query: blocks of "try ... on error", each looking for one
// InDesign name in the Applications folder and writing what it found to the
// scratch file. A block that finds nothing fails, so the next one is tried.
QString finderBlock(const QString &pattern, const QString &scratch)
{
    return QStringLiteral("try\n"
                          "tell application \"Finder\"\n"
                          "set AppNAme to name of every item of folder \"Applications\" of startup disk whose name contains \"%1\"\n"
                          "set Apname to open for access \"%2\" with write permission\n"
                          "write AppNAme to Apname\n"
                          "close access Apname\n"
                          "end tell\n").arg(pattern, scratch);
}

Reply finderQuery(const QString &text, const QStringList &patterns, const QString &scratch)
{
    JournalEntry e;
    e.kind = JournalEntry::FinderQuery;
    e.appleScript = text;
    QString expected;
    for (int i = 0; i < patterns.size(); ++i) {
        if (i > 0)
            expected += QStringLiteral("on error\n");
        expected += finderBlock(patterns.at(i), scratch);
    }
    expected += QStringLiteral("end try\n").repeated(patterns.size());
    if (text != expected && text + QLatin1Char('\n') != expected) {
        e.kind = JournalEntry::Refused;
        e.error = QStringLiteral("The Finder query has an unknown form.");
        record(e);
        return failure(QStringLiteral("syntax error: ") + e.error);
    }
    // The scratch path names no disk: it is read from the start-up disk.
    QString rel = scratch;
    rel.replace(QLatin1Char(':'), QLatin1Char('/'));
    const QString scratchLocal = Platform::path(QDir::cleanPath(QLatin1Char('/') + rel));
    const QDir apps(Platform::applicationsFolder());
    const QStringList entries = apps.exists() ? apps.entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name)
                                              : QStringList();
    for (const QString &pattern : patterns) {
        QStringList found;
        for (const QString &name : entries)
            if (name.contains(pattern, Qt::CaseInsensitive))
                found << name;
        if (found.isEmpty())
            continue; // this block's error: the next block runs
        QFile f(scratchLocal);
        if (!f.open(QIODevice::ReadWrite))
            continue;
        // One name a line: the reader takes the last word of the last line.
        f.write(found.join(QLatin1Char('\n')).toUtf8());
        f.close();
        e.ok = true;
        record(e);
        return success();
    }
    // Every block failed: the outer "end try" swallows the error.
    e.ok = true;
    e.error = QStringLiteral("No InDesign found in the Applications folder.");
    record(e);
    return success();
}

} // namespace

Reply runAppleScript(const QString &text)
{
    static const QRegularExpression doScriptRe(
        QStringLiteral("^tell application ") + kLiteral +
        QStringLiteral("\\n[ \\t]*do script (?:\\(file |file )?") + kLiteral +
        QStringLiteral("\\)?[ \\t]*language javascript\\n[ \\t]*end tell\\n?$"));
    static const QRegularExpression makeDocRe(
        QStringLiteral("^tell application ") + kLiteral +
        QStringLiteral("\\n[ \\t]*set myDocument to make document\\n[ \\t]*end tell\\n?$"));
    static const QRegularExpression hideRe(
        QStringLiteral("^tell application \"System Events\" to tell process ") + kLiteral +
        QStringLiteral(" to set visible to false\\n?$"));
    static const QRegularExpression finderStartRe(QStringLiteral("^try\\ntell application \"Finder\"\\n"));
    static const QRegularExpression containsRe(QStringLiteral("whose name contains ") + kLiteral);
    static const QRegularExpression scratchRe(QStringLiteral("open for access ") + kLiteral);

    // The hide loop asks without pause while a run lasts: answer without the
    // run lock, and let a little time pass as osascript would.
    QRegularExpressionMatch m = hideRe.match(text);
    if (m.hasMatch()) {
        ++g_hides;
        QThread::msleep(5);
        return success();
    }

    QMutexLocker run(&g_runLock);
    m = doScriptRe.match(text);
    if (m.hasMatch())
        return doScript(text, unescape(m.captured(1)), unescape(m.captured(2)));
    m = makeDocRe.match(text);
    if (m.hasMatch())
        return makeDocument(text, unescape(m.captured(1)));
    if (finderStartRe.match(text).hasMatch()) {
        QStringList patterns;
        auto it = containsRe.globalMatch(text);
        while (it.hasNext())
            patterns << it.next().captured(1);
        const QRegularExpressionMatch s = scratchRe.match(text);
        if (!patterns.isEmpty() && s.hasMatch())
            return finderQuery(text, patterns, s.captured(1));
    }
    JournalEntry e;
    e.kind = JournalEntry::Refused;
    e.appleScript = text;
    e.error = QStringLiteral("The InDesign stand-in does not understand this AppleScript.");
    record(e);
    return failure(QStringLiteral("syntax error: ") + e.error, 1);
}

QList<JournalEntry> journal()
{
    QMutexLocker lock(&g_journalLock);
    return g_journal;
}

int scriptsRun()
{
    QMutexLocker lock(&g_journalLock);
    return g_scriptsRun;
}

int scriptsFailed()
{
    QMutexLocker lock(&g_journalLock);
    return g_scriptsFailed;
}

void resetAll()
{
    QMutexLocker run(&g_runLock);
    InDesign::resetEngine();
    QMutexLocker lock(&g_journalLock);
    g_journal.clear();
    g_sequence = 0;
    g_scriptsRun = 0;
    g_scriptsFailed = 0;
}

QByteArray documentJson()
{
    QMutexLocker run(&g_runLock);
    return InDesign::evaluateInRuntime(QStringLiteral("__vk.documentJson()")).toUtf8();
}

QStringList documentNames()
{
    QMutexLocker run(&g_runLock);
    const QString names = InDesign::evaluateInRuntime(QStringLiteral("__vk.documentNames().join('\\n')"));
    return names.isEmpty() ? QStringList() : names.split(QLatin1Char('\n'));
}

void setScriptTimeoutMs(int ms)
{
    InDesign::setTimeoutMs(ms);
}

namespace {

Platform::ProgramResult fromReply(const Reply &reply)
{
    Platform::ProgramResult r;
    r.started = true;
    r.exitCode = reply.ok ? 0 : (reply.exitCode != 0 ? reply.exitCode : 1);
    r.out = reply.out;
    r.err = reply.err;
    return r;
}

} // namespace

Platform::ProgramHost programHost()
{
    Platform::ProgramHost host;
    host.runProgram = [](const QString &program, const QStringList &arguments, int, const QByteArray &input) {
        return fromReply(runProgram(program, arguments, input));
    };
    host.runAppleScript = [](const QString &text, int) { return fromReply(runAppleScript(text)); };
    return host;
}

bool runExtendScript(const QString &script, QString *error, int *line)
{
    QMutexLocker run(&g_runLock);
    JournalEntry e;
    e.kind = JournalEntry::Script;
    e.script = script;
    const InDesign::Outcome o = InDesign::runScript(script, QStringLiteral("script.jsx"));
    e.ran = o.ran;
    e.ok = o.ok;
    e.error = o.error;
    e.line = o.line;
    record(e);
    if (error)
        *error = o.error;
    if (line)
        *line = o.line;
    return o.ok;
}

} // namespace StandIn
