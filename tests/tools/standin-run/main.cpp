// standin-run [--root DIR] FILE.jsx...: runs each ExtendScript file against
// a fresh InDesign stand-in (no documents open, as after a restart of
// InDesign) and prints one line per file, "<file>\tOK" or
// "<file>\tERROR line <n>: <message>", so that scripts can be judged
// without writing C++. The Mac paths the scripts name lie beneath DIR, or
// beneath a fresh temporary folder that is removed afterwards. Exit code: 0
// when every script ran, 1 when one failed or could not be read, 2 on a
// usage error.
#include "InDesignStandIn.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextCodec>

#include <cstdio>

namespace {

void printLine(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fputc('\n', stdout);
}

// The script as the bridge writes it (UTF-16LE, with or without a mark) or
// as a person would (UTF-8).
bool readScript(const QString &path, QString *text)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.read(64 * 1024 * 1024);
    if (bytes.startsWith("\xFF\xFE") || (bytes.size() >= 2 && bytes.size() % 2 == 0 && bytes.at(1) == '\0'))
        *text = QTextCodec::codecForName("UTF-16LE")->toUnicode(bytes.startsWith("\xFF\xFE") ? bytes.mid(2) : bytes);
    else
        *text = QString::fromUtf8(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
    return true;
}

// Messages and names stay on one line.
QString oneLine(QString s)
{
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    // Exports render pages: a GUI application, headless.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList files = app.arguments().mid(1);
    QString root;
    if (files.size() >= 2 && files.first() == QLatin1String("--root")) {
        root = files.at(1);
        files = files.mid(2);
    }
    if (files.isEmpty() || files.first().startsWith(QLatin1String("--"))) {
        std::fprintf(stderr, "usage: standin-run [--root DIR] FILE.jsx...\n");
        return 2;
    }
    QTemporaryDir scratch;
    if (root.isEmpty()) {
        if (!scratch.isValid()) {
            std::fprintf(stderr, "standin-run: cannot make a temporary folder\n");
            return 2;
        }
        root = scratch.path();
    }
    Platform::setRoot(QDir(root).absolutePath());

    int failed = 0;
    for (const QString &file : files) {
        QString script;
        if (!readScript(file, &script)) {
            printLine(oneLine(file) + QStringLiteral("\tERROR line 0: cannot read the file"));
            ++failed;
            continue;
        }
        StandIn::resetAll();
        QString error;
        int line = 0;
        if (StandIn::runExtendScript(script, &error, &line)) {
            printLine(oneLine(file) + QStringLiteral("\tOK"));
        } else {
            printLine(oneLine(file) + QStringLiteral("\tERROR line %1: ").arg(line) + oneLine(error));
            ++failed;
        }
    }
    StandIn::resetAll();
    return failed ? 1 : 0;
}
