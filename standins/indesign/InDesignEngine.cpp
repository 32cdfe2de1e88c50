#include "indesign/InDesignEngine.h"

#include "indesign/PageRenderer.h"
#include "indesign/Schema.h"
#include "indesign/TextFlow.h"
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJSEngine>
#include <QQmlEngine>
#include <QMutex>
#include <QRegularExpression>
#include <QSaveFile>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <ctime>
#include <pthread.h>
#include <climits>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

// The runtime lives in a resource of this static library: register it.
static void initRuntimeResource()
{
    Q_INIT_RESOURCE(indesign);
}

namespace StandIn {
namespace InDesign {

QString Host::localPath(const QString &macPath) const
{
    // On a Mac "\" is an ordinary character of a file name ("bs\x.indd"),
    // not a separator: only "/" separates folders.
    QString p = macPath;
    if (p.startsWith(QLatin1String("~")))
        p = QStringLiteral("/private/var/root") + p.mid(1);
    // cleanPath of an absolute path drops ".." at the top, so the result
    // always stays beneath the root.
    p = QDir::cleanPath(QLatin1Char('/') + p);
    return Platform::path(p);
}

bool Host::exists(const QString &macPath) const
{
    return QFileInfo::exists(localPath(macPath));
}

bool Host::writeText(const QString &macPath, const QString &text) const
{
    QSaveFile f(localPath(macPath));
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(text.toUtf8());
    return f.commit();
}

QVariant Host::readText(const QString &macPath) const
{
    QFile f(localPath(macPath));
    if (!f.open(QIODevice::ReadOnly))
        return QVariant();
    // A saved model is small; anything much larger is not one of ours.
    if (f.size() > 64 * 1024 * 1024)
        return QVariant();
    return QString::fromUtf8(f.readAll());
}

QVariantList Host::imageSize(const QString &macPath) const
{
    QImageReader r(localPath(macPath));
    const QSize s = r.size();
    if (!s.isValid())
        return {};
    return {s.width(), s.height()};
}

bool Host::removeFile(const QString &macPath) const
{
    return QFile::remove(localPath(macPath));
}

QString Host::fileHead(const QString &macPath) const
{
    QFile f(localPath(macPath));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(f.read(16).toHex());
}

QVariant Host::readBase64(const QString &macPath) const
{
    QFile f(localPath(macPath));
    if (!f.open(QIODevice::ReadOnly) || f.size() > 256 * 1024 * 1024)
        return QVariant();
    return QString::fromLatin1(f.readAll().toBase64());
}

int Host::renderPages(const QString &pagesJson, const QString &macFolder) const
{
    return PageRenderer::renderJpegs(pagesJson.toUtf8(), localPath(macFolder),
                                     [this](const QString &mac) { return localPath(mac); });
}

bool Host::storyOverset(const QString &storyJson) const
{
    return PageRenderer::storyOverset(QJsonDocument::fromJson(storyJson.toUtf8()).object());
}

QString Host::storyPlaces(const QString &storyJson) const
{
    const QJsonArray places = PageRenderer::storyPlaces(QJsonDocument::fromJson(storyJson.toUtf8()).object());
    return QString::fromUtf8(QJsonDocument(places).toJson(QJsonDocument::Compact));
}

QString Host::oversetGoOn(int serial, bool restart, const QString &framesJson, const QString &blocksJson,
                          bool moreBlocks)
{
    if (restart || !m_oversetCheck) {
        if (!restart)
            return QStringLiteral("lost");
        m_oversetCheck.reset(new PageRenderer::OversetCheck);
        m_oversetSerial = serial;
    } else if (serial != m_oversetSerial) {
        return QStringLiteral("lost");
    }
    using Result = PageRenderer::OversetCheck::Result;
    const Result r = m_oversetCheck->goOn(QJsonDocument::fromJson(framesJson.toUtf8()).array(),
                                          QJsonDocument::fromJson(blocksJson.toUtf8()).array(), moreBlocks);
    return r == Result::Overset ? QStringLiteral("overset") : r == Result::Fits ? QStringLiteral("fits")
                                                                                : QStringLiteral("more");
}

QString Host::schema() const
{
    return QString::fromUtf8(inDesignSchemaJson());
}

namespace {
std::atomic<bool> g_hidden{false};
} // namespace

bool Host::hidden() const
{
    return g_hidden;
}

void setHidden(bool hidden)
{
    g_hidden = hidden;
}

namespace {

// The runtime's files, one per area of InDesign's object model, in the order
// they run: each uses what the ones before it declared.
const char *const kRuntimeFiles[] = {
    "model.js",       // classes, nodes, proxies, properties, behaviours
    "types.js",       // the schema's types, values and measurements
    "ranges.js",      // the values numeric properties take
    "enumerations.js",
    "collections.js",
    "documents.js",   // the application and its documents
    "fonts.js",       // installed fonts and languages
    "pages.js",       // spreads, pages, masters, margins
    "layers.js",
    "swatches.js",    // colours and swatches
    "styles.js",
    "text.js",
    "frames.js",
    "tables.js",
    "links.js",
    "bookmarks.js",   // text destinations and bookmarks
    "footnotes.js",
    "toc.js",         // TOC styles, their entries, createTOC
    "media.js",
    "animation.js",   // animation settings of page items
    "saving.js",
    "rendering.js",
    "textplaces.js",  // the frames that hold a text
    "scripting.js",   // File, $, the classes as globals; returns the entry points
};

// Joins the files into the body of one function, so that they share one
// scope without leaving their names in the scripts' global object, and runs
// it: "__vk" holds the entry points. An error is reported with its file.
void loadRuntime(QJSEngine &engine)
{
    QString body = QStringLiteral("var __vk = (function (global) {'use strict';\n");
    struct Part {
        int firstLine;
        const char *file;
    };
    std::vector<Part> parts;
    int line = 2;
    for (const char *file : kRuntimeFiles) {
        QFile f(QStringLiteral(":/standins/indesign/runtime/") + QLatin1String(file));
        if (!f.open(QIODevice::ReadOnly)) {
            qWarning("InDesign stand-in: runtime file %s is missing", file);
            continue;
        }
        QString text = QString::fromUtf8(f.readAll());
        if (!text.endsWith(QLatin1Char('\n')))
            text += QLatin1Char('\n');
        parts.push_back({line, file});
        line += text.count(QLatin1Char('\n'));
        body += text;
    }
    body += QStringLiteral("})(this);\n");
    const QJSValue r = engine.evaluate(body, QStringLiteral("runtime"));
    if (!r.isError())
        return;
    const int at = r.property(QStringLiteral("lineNumber")).toInt();
    const char *file = "runtime";
    int fileLine = at;
    for (const Part &p : parts)
        if (at >= p.firstLine) {
            file = p.file;
            fileLine = at - p.firstLine + 1;
        }
    qWarning("InDesign stand-in: runtime failed: %s (%s, line %d)", qPrintable(r.toString()), file, fileLine);
}

// The CPU time a thread has used, in nanoseconds, read through its clock
// (0 when the clock cannot be read).
qint64 cpuNanoseconds(clockid_t clock)
{
    timespec t{};
    if (clock_gettime(clock, &t) != 0)
        return 0;
    return qint64(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// One dedicated thread for every script: the engine is made and used there.
class EngineThread : public QThread {
public:
    using Job = std::function<void(QJSEngine &)>;

    // Runs job on this thread and waits for it. A job that has used
    // cpuLimitMs of the engine thread's CPU time (0: no limit) is
    // interrupted: only a script that never ends gets there, whatever the
    // load of the machine, for a thread that waits for its turn on a busy
    // machine uses no CPU time. Returns true when the job was cut off so.
    bool submitAndWait(Job job, int cpuLimitMs)
    {
        struct State {
            bool started = false;
            bool done = false;
            qint64 cpuStart = 0; // the engine thread's CPU time when the job began
        };
        auto state = std::make_shared<State>();
        QMutexLocker lock(&m_lock);
        if (!isRunning() && !m_stopping)
            start();
        m_jobs.push_back([job, state, this](QJSEngine &e) {
            {
                QMutexLocker l(&m_lock);
                state->cpuStart = cpuNanoseconds(CLOCK_THREAD_CPUTIME_ID);
                state->started = true;
                m_done.wakeAll();
            }
            job(e);
            QMutexLocker l(&m_lock);
            state->done = true;
            m_done.wakeAll();
        });
        m_wake.wakeAll();
        bool interrupted = false;
        const qint64 limitNs = qint64(cpuLimitMs) * 1000000LL;
        while (!state->done) {
            if (!state->started || cpuLimitMs <= 0 || interrupted || !m_hasCpuClock) {
                m_done.wait(&m_lock);
                continue;
            }
            // Looked at a few times a second: the limit is generous, and a
            // script that ends wakes the wait at once.
            const qint64 used = cpuNanoseconds(m_cpuClock) - state->cpuStart;
            if (used < limitNs) {
                const qint64 leftMs = (limitNs - used) / 1000000LL + 1;
                m_done.wait(&m_lock, static_cast<unsigned long>(qBound<qint64>(1, leftMs, 100)));
                continue;
            }
            if (m_engine) {
                // Runaway script: cut it off.
                m_engine->setInterrupted(true);
                interrupted = true;
            }
        }
        return interrupted;
    }

    void stop()
    {
        {
            QMutexLocker lock(&m_lock);
            m_stopping = true;
            if (m_engine)
                m_engine->setInterrupted(true);
            m_wake.wakeAll();
        }
        wait();
    }

protected:
    void run() override
    {
        initRuntimeResource();
        QJSEngine engine;
        Host host;
        engine.installExtensions(QJSEngine::ConsoleExtension);
        engine.globalObject().setProperty(QStringLiteral("__host"), engine.newQObject(&host));
        QQmlEngine::setObjectOwnership(&host, QQmlEngine::CppOwnership);
        loadRuntime(engine);
        {
            QMutexLocker lock(&m_lock);
            m_engine = &engine;
            m_hasCpuClock = pthread_getcpuclockid(pthread_self(), &m_cpuClock) == 0;
        }
        for (;;) {
            Job job;
            {
                QMutexLocker lock(&m_lock);
                while (m_jobs.empty() && !m_stopping)
                    m_wake.wait(&m_lock);
                if (m_stopping && m_jobs.empty())
                    break;
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            job(engine);
            engine.setInterrupted(false);
        }
        QMutexLocker lock(&m_lock);
        m_engine = nullptr;
    }

private:
    QMutex m_lock;
    QWaitCondition m_wake;
    QWaitCondition m_done;
    std::deque<Job> m_jobs;
    QJSEngine *m_engine = nullptr;
    bool m_stopping = false;
    // The engine thread's CPU-time clock, readable from the waiting thread.
    clockid_t m_cpuClock{};
    bool m_hasCpuClock = false;
};

QMutex g_threadLock;
EngineThread *g_thread = nullptr;
// How much CPU time one script may use. InDesign itself runs a script for as
// long as it takes; only one that never ends must not hold the run forever,
// so the limit is far beyond what the longest real script takes here.
int g_cpuLimitMs = kDefaultScriptCpuLimitMs;

void stopThread()
{
    QMutexLocker lock(&g_threadLock);
    if (g_thread) {
        g_thread->stop();
        delete g_thread;
        g_thread = nullptr;
    }
}

struct ThreadEnd {
    ~ThreadEnd() { stopThread(); }
} g_threadEnd;

EngineThread &thread()
{
    QMutexLocker lock(&g_threadLock);
    if (!g_thread) {
        g_thread = new EngineThread;
        if (QCoreApplication::instance())
            qAddPostRoutine(stopThread);
    }
    return *g_thread;
}

int cpuLimitMs()
{
    QMutexLocker lock(&g_threadLock);
    return g_cpuLimitMs;
}

// The message of a script cut off by the limit: which limit it ran past.
QString cutOffMessage(int limitMs)
{
    return QStringLiteral("The script ran past %1 seconds of CPU time and was stopped.")
        .arg(QString::number(limitMs / 1000.0, 'g', 6));
}

// The line of the error inside the script file: the engine's stack names
// every frame "function@file:line"; the first frame of the file is the one.
int errorLine(const QJSValue &error, const QString &fileName)
{
    const QString stack = error.property(QStringLiteral("stack")).toString();
    for (const QString &frame : stack.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const int colon = frame.lastIndexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        if (frame.left(colon).endsWith(fileName)) {
            bool ok = false;
            const int line = frame.mid(colon + 1).toInt(&ok);
            if (ok && line > 0)
                return line;
        }
    }
    const QJSValue ln = error.property(QStringLiteral("lineNumber"));
    if (ln.isNumber() && error.property(QStringLiteral("fileName")).toString().endsWith(fileName))
        return ln.toInt();
    if (ln.isNumber() && stack.isEmpty())
        return ln.toInt();
    return 0;
}

// ExtendScript's preprocessor lines (#target, #targetengine, #include ...)
// are not JavaScript: blank them so that line numbers stay those of the file.
QString withoutDirectives(const QString &text)
{
    static const QRegularExpression directive(QStringLiteral("^[ \\t]*#[A-Za-z][^\\r\\n]*"),
                                              QRegularExpression::MultilineOption);
    QString out = text;
    out.replace(directive, QString());
    return out;
}

// The line of the first UTF-16 unit of the text that is half of a surrogate
// pair without its other half, or 0 when there is none. ExtendScript cannot
// read such a file: no statement of it runs. Inside a string literal the
// unit is written as an escape (\uD800), which it reads.
int loneSurrogateLine(const QString &text)
{
    int line = 1;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\n'))
            ++line;
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return line;
    }
    return 0;
}

} // namespace

Outcome runScript(const QString &scriptText, const QString &fileName)
{
    Outcome o;
    if (const int line = loneSurrogateLine(scriptText)) {
        o.ran = true;
        o.error = QStringLiteral("Expected token `}'; the script file holds an unpaired UTF-16 surrogate");
        o.line = line;
        return o;
    }
    // The script runs as the body of a function: its variables are its own,
    // as in InDesign, where nothing of one script is left for the next. The
    // wrapper shares the first line, so line numbers stay those of the file.
    const QString program = QStringLiteral("(function () {") + withoutDirectives(scriptText) +
                            QStringLiteral("\n}).call(this);");
    const int limitMs = cpuLimitMs();
    const bool cutOff = thread().submitAndWait([&](QJSEngine &engine) {
        o.ran = true;
        engine.globalObject().property(QStringLiteral("__vkBeginScript")).call({QJSValue(fileName)});
        const QJSValue r = engine.evaluate(program, fileName, 1);
        engine.globalObject().property(QStringLiteral("__vkEndScript")).call();
        if (r.isError()) {
            o.ok = false;
            o.error = r.property(QStringLiteral("message")).toString();
            if (o.error.isEmpty())
                o.error = r.toString();
            o.line = errorLine(r, fileName);
        } else if (engine.isInterrupted()) {
            o.ok = false;
        } else {
            o.ok = true;
        }
    }, limitMs);
    // The engine's own word for an interruption is a bare "Interrupted":
    // the journal and the log say which limit the script ran past.
    if (cutOff) {
        o.ok = false;
        o.error = cutOffMessage(limitMs);
    } else if (!o.ok && o.error.isEmpty()) {
        o.error = QStringLiteral("The script was stopped: the InDesign stand-in was shut down.");
    }
    return o;
}

QString evaluateInRuntime(const QString &expression)
{
    QString result;
    thread().submitAndWait([&](QJSEngine &engine) {
        const QJSValue r = engine.evaluate(expression, QStringLiteral("stand-in"));
        if (r.isError())
            qWarning("InDesign stand-in: %s: %s", qPrintable(expression), qPrintable(r.toString()));
        else
            result = r.toString();
    }, 0);
    return result;
}

void resetEngine()
{
    g_hidden = false;
    evaluateInRuntime(QStringLiteral("__vk.reset(), ''"));
}

void setCpuLimitMs(int ms)
{
    QMutexLocker lock(&g_threadLock);
    g_cpuLimitMs = ms;
}

} // namespace InDesign
} // namespace StandIn
