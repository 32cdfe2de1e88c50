#include "StandIn.h"

#include "InDesignStandIn.h"
#include "indesign/InDesignEngine.h"
#include "programs/Programs.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QTextCodec>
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

// The body of an AppleScript string literal: \" \\ \n \r \t stand for the
// quote, the backslash, a line feed, a return and a tab.
QString unescape(const QString &literal)
{
    QString out;
    out.reserve(literal.size());
    for (int i = 0; i < literal.size(); ++i) {
        QChar c = literal.at(i);
        if (c == QLatin1Char('\\') && i + 1 < literal.size()) {
            c = literal.at(++i);
            if (c == QLatin1Char('n'))
                c = QLatin1Char('\n');
            else if (c == QLatin1Char('r'))
                c = QLatin1Char('\r');
            else if (c == QLatin1Char('t'))
                c = QLatin1Char('\t');
        }
        out += c;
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

// The Mac path an HFS path names, as AppleScript resolves it: its first part
// is a disk, the start-up disk ("Macintosh HD:Applications:x" is
// /Applications/x) or one mounted under /Volumes. A path whose first part is
// no disk ("Applications:Inddtmp:x"), or that has none (":x", "x"), names
// nothing: empty.
QString macPathOfHfs(const QString &hfs)
{
    const int colon = hfs.indexOf(QLatin1Char(':'));
    if (colon <= 0)
        return QString();
    const QString disk = hfs.left(colon);
    QStringList parts = hfs.mid(colon + 1).split(QLatin1Char(':'));
    if (parts.size() > 1 && parts.last().isEmpty())
        parts.removeLast(); // "Disk:folder:" names the folder
    for (QString &part : parts) {
        // "::" climbs a level in HFS; no path the system sends does.
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return QString();
        part.replace(QLatin1Char('/'), QLatin1Char(':')); // how a POSIX name shows a "/"
    }
    const QString rest = QLatin1Char('/') + parts.join(QLatin1Char('/'));
    if (disk == startupDiskName())
        return rest;
    if (disk.contains(QLatin1Char('/')) || disk == QLatin1String(".") || disk == QLatin1String(".."))
        return QString();
    const QString mounted = QStringLiteral("/Volumes/") + disk;
    return QFileInfo(Platform::path(mounted)).isDir() ? mounted + rest : QString();
}

// The text of a script file as ExtendScript reads it: by its byte-order mark
// (UTF-8, or UTF-16 in either byte order); without one, as UTF-8 when its
// first 2 KB are valid UTF-8, otherwise in the Mac's system encoding, Mac
// Roman. A UTF-16 file without the mark is read with a NUL after (or
// before) every character, as InDesign would read it.
QString decodeExtendScript(const QByteArray &bytes)
{
    auto utf16 = [&bytes](bool bigEndian) {
        QString text;
        text.reserve(bytes.size() / 2);
        for (int i = 2; i + 1 < bytes.size(); i += 2) {
            const uchar a = uchar(bytes.at(i));
            const uchar b = uchar(bytes.at(i + 1));
            text += QChar(bigEndian ? ushort(a << 8 | b) : ushort(b << 8 | a));
        }
        return text;
    };
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    if (bytes.startsWith("\xFF\xFE"))
        return utf16(false);
    if (bytes.startsWith("\xFE\xFF"))
        return utf16(true);
    QTextCodec *utf8 = QTextCodec::codecForName("UTF-8");
    QTextCodec::ConverterState state;
    const int probe = int(qMin<qint64>(bytes.size(), 2048));
    utf8->toUnicode(bytes.constData(), probe, &state);
    // A character cut by the 2 KB boundary is not a fault of the file.
    const bool valid = state.invalidChars == 0 && (state.remainingChars == 0 || probe < bytes.size());
    if (valid)
        return QString::fromUtf8(bytes);
    if (QTextCodec *macRoman = QTextCodec::codecForName("macintosh"))
        return macRoman->toUnicode(bytes);
    return QString::fromLatin1(bytes);
}

// The script file's text, or a null string when it cannot be read.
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
    return decodeExtendScript(f.readAll());
}

Reply notInDesign(JournalEntry &e, const QString &application)
{
    e.error = QStringLiteral("Can't get application \"%1\".").arg(application);
    record(e);
    return failure(QStringLiteral("execution error: ") + e.error + QStringLiteral(" (-1728)"));
}

Reply runInInDesign(JournalEntry &e, const QString &fileName)
{
    const InDesign::Outcome o = InDesign::runScript(e.script, fileName);
    e.ran = o.ran;
    e.ok = o.ok;
    e.error = o.error;
    e.line = o.line;
    record(e);
    if (!o.ok)
        return failure(QStringLiteral("execution error: Adobe InDesign got an error: ") + o.error);
    return success();
}

// "do script" with its operand: a string is the script's own source (so a
// path given as a string is run as JavaScript and fails); "alias" and "file"
// name the script file by its HFS path. An alias is resolved by AppleScript
// before InDesign is asked: a missing file is AppleScript's error.
Reply doScript(const QString &text, const QString &application, const QString &reference, const QString &operand)
{
    JournalEntry e;
    e.kind = JournalEntry::Script;
    e.appleScript = text;
    if (reference.isEmpty()) {
        if (!isInDesignName(application))
            return notInDesign(e, application);
        e.script = operand;
        return runInInDesign(e, QStringLiteral("script"));
    }
    e.scriptPath = macPathOfHfs(operand);
    bool found = false;
    if (!e.scriptPath.isEmpty()) {
        InDesign::Host host;
        e.script = readScriptFile(host.localPath(e.scriptPath), &found);
    }
    if (!found && reference == QLatin1String("alias")) {
        e.error = QStringLiteral("File %1 wasn't found.").arg(operand);
        record(e);
        return failure(QStringLiteral("syntax error: ") + e.error + QStringLiteral(" (-43)"));
    }
    if (!isInDesignName(application))
        return notInDesign(e, application);
    if (!found) {
        e.error = QStringLiteral("File not found: ") + operand;
        record(e);
        return failure(QStringLiteral("execution error: Adobe InDesign got an error: ") + e.error);
    }
    const QString fileName = QFileInfo(e.scriptPath).fileName();
    return runInInDesign(e, fileName.isEmpty() ? QStringLiteral("script") : fileName);
}

Reply makeDocument(const QString &text, const QString &application)
{
    JournalEntry e;
    e.kind = JournalEntry::MakeDocument;
    e.appleScript = text;
    if (!isInDesignName(application))
        return notInDesign(e, application);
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
// scratch file. The Finder answers "every item ... whose" with an empty list
// when nothing matches, which is no error: a block hands on to the next only
// when it raises one itself ("if AppNAme is {} then error ..."), or when the
// scratch file cannot be opened (a path that names no disk).
const QString kEmptyCheck = QStringLiteral("if AppNAme is {} then error number -1728\n");

QString finderBlock(const QString &pattern, const QString &scratch, bool checksEmpty)
{
    return QStringLiteral("try\n"
                          "tell application \"Finder\"\n"
                          "set AppNAme to name of every item of folder \"Applications\" of startup disk whose name contains \"%1\"\n")
               .arg(pattern)
        + (checksEmpty ? kEmptyCheck : QString())
        + QStringLiteral("set Apname to open for access \"%1\" with write permission\n"
                         "write AppNAme to Apname\n"
                         "close access Apname\n"
                         "end tell\n")
              .arg(scratch);
}

Reply finderQuery(const QString &text, const QStringList &patterns, const QString &scratch)
{
    JournalEntry e;
    e.kind = JournalEntry::FinderQuery;
    e.appleScript = text;
    auto form = [&](bool checksEmpty) {
        QString expected;
        for (int i = 0; i < patterns.size(); ++i) {
            if (i > 0)
                expected += QStringLiteral("on error\n");
            expected += finderBlock(patterns.at(i), scratch, checksEmpty);
        }
        return expected + QStringLiteral("end try\n").repeated(patterns.size());
    };
    auto isForm = [&](const QString &expected) { return text == expected || text + QLatin1Char('\n') == expected; };
    const bool checksEmpty = isForm(form(true));
    if (!checksEmpty && !isForm(form(false))) {
        e.kind = JournalEntry::Refused;
        e.error = QStringLiteral("The Finder query has an unknown form.");
        record(e);
        return failure(QStringLiteral("syntax error: ") + e.error);
    }
    const QString scratchMac = macPathOfHfs(unescape(scratch));
    InDesign::Host host;
    const QString scratchLocal = scratchMac.isEmpty() ? QString() : host.localPath(scratchMac);
    const QDir apps(Platform::applicationsFolder());
    const QStringList entries = apps.exists() ? apps.entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name)
                                              : QStringList();
    for (const QString &pattern : patterns) {
        QStringList found;
        for (const QString &name : entries)
            if (name.contains(unescape(pattern), Qt::CaseInsensitive))
                found << name;
        if (found.isEmpty() && checksEmpty)
            continue; // this block's error: the next block runs
        QFile f(scratchLocal);
        if (scratchLocal.isEmpty() || !f.open(QIODevice::ReadWrite))
            continue; // open for access fails: the next block runs
        // One name a line: the reader takes the last word of the last line.
        // An empty list writes no name.
        f.write(found.join(QLatin1Char('\n')).toUtf8());
        f.close();
        e.ok = true;
        if (found.isEmpty())
            e.error = QStringLiteral("The Finder found no \"%1\"; the later blocks did not run.").arg(pattern);
        record(e);
        return success();
    }
    // Every block failed: the outer "end try" swallows the error.
    e.ok = true;
    e.error = QStringLiteral("No InDesign found in the Applications folder, or the scratch file could not be opened.");
    record(e);
    return success();
}

} // namespace

Reply runAppleScript(const QString &text)
{
    // The operand of do script: a string, a file reference ("alias" or
    // "file" and the HFS path), or a file reference in parentheses.
    static const QRegularExpression doScriptRe(
        QStringLiteral("^tell application ") + kLiteral + QStringLiteral("\\n[ \\t]*do script (?:(alias|file) ") + kLiteral
        + QStringLiteral("|\\((alias|file) ") + kLiteral + QStringLiteral("\\)|") + kLiteral
        + QStringLiteral(")[ \\t]*language javascript\\n[ \\t]*end tell\\n?$"));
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
        // System Events knows no process of another name.
        if (!isInDesignName(unescape(m.captured(1))))
            return failure(QStringLiteral("execution error: System Events got an error: Can't get process \"%1\". (-1728)")
                               .arg(unescape(m.captured(1))));
        // A hidden InDesign shows no window until it is started afresh.
        InDesign::setHidden(true);
        return success();
    }

    QMutexLocker run(&g_runLock);
    m = doScriptRe.match(text);
    if (m.hasMatch()) {
        const QString reference = m.captured(2) + m.captured(4);
        const QString operand = m.captured(3) + m.captured(5) + m.captured(6);
        return doScript(text, unescape(m.captured(1)), reference, unescape(operand));
    }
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

QByteArray frameStarts()
{
    QMutexLocker run(&g_runLock);
    return InDesign::evaluateInRuntime(QStringLiteral("__vk.frameStarts()")).toUtf8();
}

QStringList documentNames()
{
    QMutexLocker run(&g_runLock);
    const QString names = InDesign::evaluateInRuntime(QStringLiteral("__vk.documentNames().join('\\n')"));
    return names.isEmpty() ? QStringList() : names.split(QLatin1Char('\n'));
}

void setScriptCpuLimitMs(int ms)
{
    InDesign::setCpuLimitMs(ms);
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
