// The process path of the runner, against the record-stdin test program:
// what a Mac's osascript and tools would get through it; and the program
// host that answers in its place.
#include "AppStartup.h"
#include "platform/ProgramRunner.h"
#include "support/TempRoot.h"
#include "support/BuiltProgram.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

QString recorderProgram()
{
    return QStringLiteral(VK_BINARY_DIR "/tests/record-stdin");
}

struct Record {
    bool found = false;
    QList<QByteArray> args;
    QByteArray input;
};

Record readRecord(const QString &path)
{
    Record r;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return r;
    const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
    for (const QJsonValue &v : o.value("args").toArray())
        r.args.append(QByteArray::fromBase64(v.toString().toLatin1()));
    r.input = QByteArray::fromBase64(o.value("stdin").toString().toLatin1());
    r.found = true;
    return r;
}

class ProgramRunner : public ::testing::Test {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_PROGRAM(recorderProgram());
        out = root.path() + "/record.json";
    }
    TempRoot root;
    QString out;
};

} // namespace

TEST_F(ProgramRunner, EveryArgumentArrivesAsOneArgumentAndStdinIntact)
{
    // Names that a shell would split, expand or run: each must stay exactly
    // one argument.
    const QStringList tricky = {
        QStringLiteral("Macintosh HD"),
        QStringLiteral("it's \"quoted\"; rm -rf /tmp/x"),
        QStringLiteral("$(touch pwned) `id` $HOME"),
        QStringLiteral("a  b\tc\nd"),
        QStringLiteral(""),
        QStringLiteral("*"),
        QStringLiteral("-l"),
        QStringLiteral("back\\slash | > < &"),
    };
    QByteArray input("tell application \"Adobe InDesign CC\"\n");
    input += QStringLiteral("caf\u00e9 \u2713\n").toUtf8();
    for (int b = 0; b < 256; ++b)
        input.append(char(b));

    const QStringList args = QStringList{"--out", out} + tricky;
    const Platform::ProgramResult r = Platform::runProcess(recorderProgram(), args, 10000, input);
    ASSERT_TRUE(r.started);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.succeeded());
    EXPECT_EQ(r.out, input);
    EXPECT_TRUE(r.err.contains("record-stdin done"));

    const Record rec = readRecord(out);
    ASSERT_TRUE(rec.found);
    ASSERT_EQ(rec.args.size(), args.size());
    for (int i = 0; i < args.size(); ++i)
        EXPECT_EQ(rec.args[i], QFile::encodeName(args[i])) << "argument " << i;
    EXPECT_EQ(rec.input, input);
    EXPECT_FALSE(QFile::exists(root.path() + "/pwned"));
}

TEST_F(ProgramRunner, LargeInputAndOutputDoNotBlock)
{
    // Both pipes far beyond their kernel buffers: the runner must keep
    // writing and reading while it waits.
    QByteArray input(4 * 1024 * 1024, 'x');
    for (int i = 0; i < input.size(); i += 997)
        input[i] = char('a' + i % 26);
    const Platform::ProgramResult r = Platform::runProcess(recorderProgram(), {"--out", out}, 20000, input);
    ASSERT_TRUE(r.succeeded());
    EXPECT_EQ(r.out.size(), input.size());
    EXPECT_TRUE(r.out == input);
    EXPECT_TRUE(readRecord(out).input == input);
}

TEST_F(ProgramRunner, NoInputMeansEndOfInputNotAWait)
{
    // A program left waiting for input would run into the timeout: it ends
    // of itself instead, however slow the machine.
    const Platform::ProgramResult r = Platform::runProcess(recorderProgram(), {"--out", out}, 120000);
    EXPECT_FALSE(r.timedOut);
    EXPECT_TRUE(r.succeeded());
    const Record rec = readRecord(out);
    ASSERT_TRUE(rec.found);
    EXPECT_TRUE(rec.input.isEmpty());
}

TEST_F(ProgramRunner, ExitStatusIsReportedAndIsNotSuccess)
{
    const Platform::ProgramResult r = Platform::runProcess(recorderProgram(), {"--exit", "3"}, 10000, "x");
    EXPECT_TRUE(r.started);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_FALSE(r.succeeded());
}

TEST_F(ProgramRunner, AProgramThatReadsNoInputDoesNotBreakTheCaller)
{
    // The write end then meets a closed pipe: neither a hang nor a signal
    // that ends this process.
    const QByteArray input(8 * 1024 * 1024, 'q');
    const Platform::ProgramResult r =
        Platform::runProcess(recorderProgram(), {"--no-read", "--exit", "0"}, 10000, input);
    EXPECT_TRUE(r.started);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0);
}

TEST_F(ProgramRunner, TimeoutEndsAProgramThatStillRuns)
{
    QElapsedTimer clock;
    clock.start();
    const Platform::ProgramResult r =
        Platform::runProcess(recorderProgram(), {"--out", out, "--sleep", "60000"}, 700, "script");
    const qint64 took = clock.elapsed();
    EXPECT_TRUE(r.started);
    EXPECT_TRUE(r.timedOut);
    EXPECT_FALSE(r.succeeded());
    EXPECT_GE(took, 600);
    EXPECT_LT(took, 50000) << "the sleeping program was not ended";
    // It did run, and had read its input, before it was cut off.
    EXPECT_EQ(readRecord(out).input, QByteArray("script"));
}

TEST_F(ProgramRunner, AMissingProgramIsNotStarted)
{
    const Platform::ProgramResult r =
        Platform::runProcess(root.path() + "/no such program", {"x"}, 5000, "y");
    EXPECT_FALSE(r.started);
    EXPECT_FALSE(r.succeeded());
}

TEST(SystemProgram, BareNamesComeFromTheSystemFoldersOnly)
{
    const QString sh = Platform::systemProgram("sh");
    EXPECT_TRUE(sh == "/usr/bin/sh" || sh == "/bin/sh") << sh.toStdString();
    // A name with a folder is taken as given; an unknown name stays a name.
    EXPECT_EQ(Platform::systemProgram("/opt/x/tool"), "/opt/x/tool");
    EXPECT_EQ(Platform::systemProgram("./tool"), "./tool");
    EXPECT_EQ(Platform::systemProgram("no-such-tool-here"), "no-such-tool-here");
}

TEST(ProgramHost, TheInstalledHostAnswersAndNoHostRefuses)
{
    QStringList seen;
    Platform::ProgramHost fake;
    fake.runProgram = [&](const QString &program, const QStringList &arguments, int timeoutMs,
                          const QByteArray &input) {
        seen << program + '|' + arguments.join(',') + '|' + QString::number(timeoutMs) + '|' + input;
        Platform::ProgramResult r;
        r.started = true;
        r.exitCode = 0;
        r.out = "answer";
        return r;
    };
    fake.runAppleScript = [&](const QString &text, int timeoutMs) {
        seen << "osa|" + text + '|' + QString::number(timeoutMs);
        return Platform::ProgramResult();
    };
    Platform::setProgramHost(fake);
    EXPECT_EQ(Platform::runProgram("diskutil", {"info", "/"}, 500, "in").out, "answer");
    EXPECT_FALSE(Platform::runAppleScript("beep", 700).succeeded());
    EXPECT_EQ(seen, QStringList({"diskutil|info,/|500|in", "osa|beep|700"}));

    // A host without functions: nothing starts.
    Platform::setProgramHost(Platform::ProgramHost());
    const Platform::ProgramResult refused = Platform::runProgram("open", {"x"});
    EXPECT_FALSE(refused.started);
    EXPECT_FALSE(refused.err.isEmpty());
    EXPECT_FALSE(Platform::runAppleScript("beep").started);

    installProgramHost();
}
