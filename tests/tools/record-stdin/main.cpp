// record-stdin: a tiny program the tests start through the process runner.
// It writes what it was given (its arguments and its standard input, as raw
// bytes) to a record file, echoes its standard input to standard output and
// can sleep or exit with a chosen status.
//
//   record-stdin [--out FILE] [--sleep MS] [--exit N] [--no-read] [anything ...]
//
// --no-read: exit at once without reading standard input (a program that
// closes its end of the pipe early).
//
// The record file is FILE, or the value of RECORD_STDIN_OUT. Its content is
// JSON: {"args": [base64 of each argument after the program name],
// "stdin": base64 of standard input}. Options are recorded like any other
// argument.
#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char **argv)
{
    QByteArray outPath = qgetenv("RECORD_STDIN_OUT");
    long sleepMs = 0;
    int exitCode = 0;
    bool read = true;
    QJsonArray args;
    for (int i = 1; i < argc; ++i) {
        args.append(QString::fromLatin1(QByteArray(argv[i]).toBase64()));
        if (std::strcmp(argv[i], "--no-read") == 0)
            read = false;
        if (i + 1 < argc && std::strcmp(argv[i], "--out") == 0)
            outPath = argv[i + 1];
        else if (i + 1 < argc && std::strcmp(argv[i], "--sleep") == 0)
            sleepMs = std::strtol(argv[i + 1], nullptr, 10);
        else if (i + 1 < argc && std::strcmp(argv[i], "--exit") == 0)
            exitCode = int(std::strtol(argv[i + 1], nullptr, 10));
    }

    if (!read)
        return exitCode;

    QByteArray input;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0)
        input.append(buffer, int(n));

    if (!outPath.isEmpty()) {
        QJsonObject record;
        record.insert(QStringLiteral("args"), args);
        record.insert(QStringLiteral("stdin"), QString::fromLatin1(input.toBase64()));
        QFile file(QString::fromLocal8Bit(outPath));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 120;
        file.write(QJsonDocument(record).toJson(QJsonDocument::Compact));
        file.close();
    }

    std::fwrite(input.constData(), 1, size_t(input.size()), stdout);
    std::fflush(stdout);
    std::fputs("record-stdin done\n", stderr);

    if (sleepMs > 0)
        QThread::msleep(static_cast<unsigned long>(sleepMs));
    return exitCode;
}
