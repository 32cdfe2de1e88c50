// The script bridge's core: the script file, the AppleScript text and what a
// failed run looks like to the caller. The AppleScript runner is replaced by
// one that looks at the script file while "InDesign" would be reading it.
#include "platform/Paths.h"
#include "script/ScriptBridge.h"
#include "support/TempRoot.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// What the fake InDesign saw during one AppleScript run.
struct Seen {
    int runs = 0;
    QString text;
    int timeoutMs = 0;
    bool fileExisted = false;
    QByteArray fileBytes;
};

ScriptBridge::AppleScriptRunner watcher(Seen &seen, Platform::ProgramResult answer = {})
{
    if (!answer.started && answer.exitCode == -1) { // default: a clean run
        answer.started = true;
        answer.exitCode = 0;
    }
    return [&seen, answer](const QString &text, int timeoutMs) {
        ++seen.runs;
        seen.text = text;
        seen.timeoutMs = timeoutMs;
        QFile f(Platform::scriptFile());
        seen.fileExisted = f.exists();
        if (f.open(QIODevice::ReadOnly))
            seen.fileBytes = f.readAll();
        return answer;
    };
}

// On macOS the fixed paths are the machine's own: the tests that write the
// script file or empty the work folder do not run there.
#define SKIP_ON_MAC()                                                        \
    do {                                                                     \
        if (Platform::isMac())                                               \
            GTEST_SKIP() << "writes the machine's own script and work folders"; \
    } while (0)

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(ScriptBridge, AppleScriptTextForVolumeAndInDesignNames)
{
    struct Case {
        const char *volume;
        const char *inDesign;
        const char *expected;
    };
    const Case cases[] = {
        {"Macintosh HD", "Adobe InDesign CC",
         "tell application \"Adobe InDesign CC\"\n"
         "do script alias \"Macintosh HD:private:var:root:Documents:Adobe Scripts:tmp.jsx\" language javascript\n"
         "end tell\n"},
        {"Startup", "Adobe InDesign CS6.0",
         "tell application \"Adobe InDesign CS6.0\"\n"
         "do script alias \"Startup:private:var:root:Documents:Adobe Scripts:tmp.jsx\" language javascript\n"
         "end tell\n"},
        // A quote in the volume name would end the literal and let the rest
        // of the name become AppleScript.
        {"My \"Disk\" & do shell script \"x", "Adobe InDesign CS5.5",
         "tell application \"Adobe InDesign CS5.5\"\n"
         "do script alias \"My \\\"Disk\\\" & do shell script \\\"x:private:var:root:Documents:Adobe Scripts:tmp.jsx\" language javascript\n"
         "end tell\n"},
        {"Back\\slash", "Adobe \"InDesign\"",
         "tell application \"Adobe \\\"InDesign\\\"\"\n"
         "do script alias \"Back\\\\slash:private:var:root:Documents:Adobe Scripts:tmp.jsx\" language javascript\n"
         "end tell\n"},
    };
    SKIP_ON_MAC();
    TempRoot root;
    for (const Case &c : cases) {
        const QString expected = QString::fromUtf8(c.expected);
        EXPECT_EQ(ScriptBridge::doScriptText(QString::fromUtf8(c.inDesign),
                                             ScriptBridge::hfsPath(QString::fromUtf8(c.volume),
                                                                   ScriptBridge::scriptMacPath())),
                  expected)
            << c.volume;

        // The same text is what the seam receives from a whole run.
        Seen seen;
        ScriptBridge::runScript("x", QString::fromUtf8(c.volume), QString::fromUtf8(c.inDesign), watcher(seen));
        EXPECT_EQ(seen.text, expected) << c.volume;
        EXPECT_EQ(seen.timeoutMs, 30000);
    }
}

TEST(ScriptBridge, HfsPathUsesTheMacPathNotTheLocalOne)
{
    SKIP_ON_MAC();
    TempRoot root;
    EXPECT_EQ(ScriptBridge::scriptMacPath(), "/private/var/root/Documents/Adobe Scripts/tmp.jsx");
    EXPECT_EQ(ScriptBridge::hfsPath("Macintosh HD", "/Applications/Inddtmp/x.indd"),
              "Macintosh HD:Applications:Inddtmp:x.indd");
}

TEST(ScriptBridge, EmptyScriptStillMakesAFileOfItsMarkARunAndTheDeletion)
{
    SKIP_ON_MAC();
    TempRoot root;
    Seen seen;
    EXPECT_TRUE(ScriptBridge::runScript(QString(), "Macintosh HD", "Adobe InDesign CC", watcher(seen)));
    EXPECT_EQ(seen.runs, 1);
    EXPECT_TRUE(seen.fileExisted);
    EXPECT_EQ(seen.fileBytes, QByteArray("\xFF\xFE"));
    EXPECT_FALSE(QFile::exists(Platform::scriptFile()));
}

// ExtendScript reads a file without a byte-order mark as UTF-8 or Mac Roman:
// the mark comes first, then every UTF-16 unit of the script as it is.
TEST(ScriptBridge, ScriptFileIsItsByteOrderMarkThenUtf16LittleEndian)
{
    SKIP_ON_MAC();
    TempRoot root;
    // An accented name, a character beyond Latin-1, CJK, and two outside the
    // basic plane (surrogate pairs: a musical symbol and an emoji).
    const QString script = QString::fromUtf8("#target indesign\nvar n = \"Caf\xC3\xA9 \xE2\x9C\x93 \xE4\xB8\xAD\xE6\x96\x87 "
                                             "\xF0\x9D\x84\x9E\xF0\x9F\x98\x80\";");
    Seen seen;
    EXPECT_TRUE(ScriptBridge::runScript(script, "Macintosh HD", "Adobe InDesign CC", watcher(seen)));
    ASSERT_TRUE(seen.fileExisted);

    QByteArray expected("\xFF\xFE", 2);
    for (const char c : QByteArray("#target indesign\nvar n = \"Caf")) {
        expected.append(c);
        expected.append('\0');
    }
    expected.append("\xE9\x00", 2);           // é
    expected.append(" \x00", 2);
    expected.append("\x13\x27", 2);           // U+2713
    expected.append(" \x00", 2);
    expected.append("\x2D\x4E\x87\x65", 4);   // U+4E2D U+6587
    expected.append(" \x00", 2);
    expected.append("\x34\xD8\x1E\xDD", 4);   // U+1D11E as D834 DD1E
    expected.append("\x3D\xD8\x00\xDE", 4);   // U+1F600 as D83D DE00
    expected.append("\"\x00;\x00", 4);
    EXPECT_EQ(seen.fileBytes.toHex(), expected.toHex());
    EXPECT_EQ(seen.fileBytes.left(6), QByteArray("\xFF\xFE#\0t\0", 6));
    EXPECT_FALSE(QFile::exists(Platform::scriptFile()));
}

TEST(ScriptBridge, AnEarlierFileOrAPlantedLinkIsReplacedNotWrittenThrough)
{
    SKIP_ON_MAC();
    TempRoot root;
    QDir().mkpath(Platform::scriptFolder());
    {
        QFile old(Platform::scriptFile());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(1000, 'z'));
    }
    Seen seen;
    ScriptBridge::runScript("ab", "HD", "Adobe InDesign CC", watcher(seen));
    EXPECT_EQ(seen.fileBytes, QByteArray("\xFF\xFE" "a\0b\0", 6));

    // A link at the script file's name must not redirect the write.
    const QString victim = root.path() + "/victim.txt";
    {
        QFile v(victim);
        ASSERT_TRUE(v.open(QIODevice::WriteOnly));
        v.write("keep me");
    }
    ASSERT_TRUE(QFile::link(victim, Platform::scriptFile()));
    ScriptBridge::runScript("ab", "HD", "Adobe InDesign CC", watcher(seen));
    EXPECT_EQ(seen.fileBytes, QByteArray("\xFF\xFE" "a\0b\0", 6));
    EXPECT_EQ(readAll(victim), QByteArray("keep me"));
    EXPECT_FALSE(QFileInfo(Platform::scriptFile()).isSymLink());
}

TEST(ScriptBridge, MissingScriptFolderIsMade)
{
    SKIP_ON_MAC();
    TempRoot root;
    ASSERT_FALSE(QDir(Platform::scriptFolder()).exists());
    Seen seen;
    EXPECT_TRUE(ScriptBridge::runScript("x", "HD", "Adobe InDesign CC", watcher(seen)));
    EXPECT_TRUE(seen.fileExisted);
}

TEST(ScriptBridge, AFailedRunIsNotReportedAsSuccess)
{
    struct Case {
        const char *what;
        bool started;
        bool timedOut;
        int exitCode;
        bool ok;
    };
    const Case cases[] = {
        {"clean run", true, false, 0, true},
        {"script error", true, false, 1, false},
        {"timeout", true, true, -1, false},
        {"osascript missing", false, false, -1, false},
    };
    SKIP_ON_MAC();
    TempRoot root;
    for (const Case &c : cases) {
        Platform::ProgramResult answer;
        answer.started = c.started;
        answer.timedOut = c.timedOut;
        answer.exitCode = c.exitCode;
        Seen seen;
        auto run = [&](const QString &text, int ms) { ++seen.runs; (void)text; (void)ms; return answer; };
        EXPECT_EQ(ScriptBridge::runScript("x", "HD", "Adobe InDesign CC", run), c.ok) << c.what;
        EXPECT_EQ(seen.runs, 1) << c.what;
        EXPECT_FALSE(QFile::exists(Platform::scriptFile())) << c.what;
        EXPECT_EQ(ScriptBridge::runAppleScriptText("tell app \"Finder\" to beep", run), c.ok) << c.what;
    }
}

TEST(ScriptBridge, AStepWhoseScriptFileCannotBeWrittenIsNotRun)
{
    SKIP_ON_MAC();
    struct Case {
        const char *what;
        void (*block)();
    };
    const Case cases[] = {
        // A plain file where the script folder should be: nothing can be written.
        {"no script folder", [] {
             QDir().mkpath(QFileInfo(Platform::scriptFolder()).absolutePath());
             QFile blocker(Platform::scriptFolder());
             ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
         }},
        // What stands at the file's name cannot be removed: run, it would be
        // that, not this step's script.
        {"earlier file left in place", [] {
             ASSERT_TRUE(QDir().mkpath(Platform::scriptFile() + "/held"));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempRoot root;
        c.block();
        ScriptBridge::resetTally();
        Seen seen;
        EXPECT_FALSE(ScriptBridge::runScript("var x = 1;", "HD", "Adobe InDesign CC", watcher(seen)));
        EXPECT_EQ(seen.runs, 0);
        const ScriptBridge::Tally t = ScriptBridge::tally();
        EXPECT_EQ(t.steps, 1);
        EXPECT_EQ(t.refused, 1);
        ASSERT_EQ(t.kept.size(), 1);
        EXPECT_TRUE(t.kept.first().message.startsWith("not run")) << t.kept.first().message.toStdString();
    }
    ScriptBridge::resetTally();
}
