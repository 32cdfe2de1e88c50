// The AppleScript texts the system sends, as the stand-in answers them: the
// way a Mac resolves their HFS paths and InDesign takes "do script", and the
// way ExtendScript decodes a script file.
#include "MainWindow.h"
#include "StandInTestSupport.h"
#include "support/TempRoot.h"

#include <gtest/gtest.h>

using namespace StandInTest;

namespace {

class AppleScriptShapes : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(root(QStringLiteral("/Applications/Inddtmp")));
        StandIn::resetAll();
    }
    TempRoot root;
};

const QString kApplication = QStringLiteral("Adobe InDesign CS6.0");

// "do script <operand> language javascript" addressed to InDesign.
QString doScriptWith(const QString &operand, const QString &beforeLanguage = QStringLiteral(" "))
{
    return QStringLiteral("tell application \"") + kApplication + QStringLiteral("\"\ndo script ") + operand
        + beforeLanguage + QStringLiteral("language javascript\nend tell\n");
}

QString scriptHfs()
{
    return ScriptBridge::hfsPath(StandIn::startupDiskName(), ScriptBridge::scriptMacPath());
}

void writeFile(const QString &local, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(local).path());
    QFile f(local);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray utf16(const QString &text, bool bigEndian)
{
    QByteArray out;
    for (const QChar c : text) {
        const char lo = char(c.unicode() & 0xFF);
        const char hi = char(c.unicode() >> 8);
        out.append(bigEndian ? hi : lo);
        out.append(bigEndian ? lo : hi);
    }
    return out;
}

// The reading rule: the last blank-separated word of the last line.
QString lastWord(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<no file>");
    QString word;
    while (!f.atEnd()) {
        const QStringList parts = QString::fromUtf8(f.readLine()).trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        word = parts.isEmpty() ? QString() : parts.last();
    }
    return word;
}

// InDesign runs a string operand as the script's own source; only a file
// reference ("alias" or "file") runs the script file. An HFS path names a
// file only when it begins with a disk.
TEST_F(AppleScriptShapes, DoScriptRunsAStringAsSourceAndAFileReferenceAsItsFile)
{
    const QString fileScript = QStringLiteral("#target indesign\nvar d = app.documents.add();\n");
    QDir().mkpath(root(QStringLiteral("/Volumes/Work/scripts")));
    writeFile(root(QStringLiteral("/Volumes/Work/scripts/w.jsx")), QByteArray("\xEF\xBB\xBF") + fileScript.toUtf8());
    const QString hfs = scriptHfs();
    struct Case {
        QString what;
        QString text;
        bool ok;
        bool ran;
        QString script; // what ran
    } cases[] = {
        {"alias", doScriptWith("alias \"" + hfs + "\""), true, true, fileScript},
        {"alias, no blank before language", doScriptWith("alias \"" + hfs + "\"", ""), true, true, fileScript},
        {"file", doScriptWith("file \"" + hfs + "\""), true, true, fileScript},
        {"file in parentheses", doScriptWith("(file \"" + hfs + "\")"), true, true, fileScript},
        {"alias on a mounted volume", doScriptWith("alias \"Work:scripts:w.jsx\""), true, true, fileScript},
        // The path itself is run as JavaScript: a syntax error.
        {"the path as a string", doScriptWith("\"" + hfs + "\"", ""), false, true, hfs},
        {"source as a string", doScriptWith("\"var d = app.documents.add();\\nd.name;\""), true, true,
         "var d = app.documents.add();\nd.name;"},
        {"alias without a disk", doScriptWith("alias \"private:var:root:Documents:Adobe Scripts:tmp.jsx\""), false,
         false, ""},
        {"alias on no disk of this machine", doScriptWith("alias \"Elsewhere:private:var:root:Documents:Adobe Scripts:tmp.jsx\""),
         false, false, ""},
        {"alias climbing with ::", doScriptWith("alias \"" + StandIn::startupDiskName() + ":private::private:var:root:Documents:Adobe Scripts:tmp.jsx\""),
         false, false, ""},
        {"alias of a missing file", doScriptWith("alias \"" + hfs + "x\""), false, false, ""},
        {"file of a missing file", doScriptWith("file \"" + hfs + "x\""), false, false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what.toStdString());
        StandIn::resetAll();
        ScriptBridge::writeScriptFile(Platform::scriptFile(), fileScript);
        const StandIn::Reply r = StandIn::runAppleScript(c.text);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.exitCode == 0, c.ok);
        const StandIn::JournalEntry e = lastEntry();
        EXPECT_EQ(e.kind, StandIn::JournalEntry::Script);
        EXPECT_EQ(e.appleScript, c.text);
        EXPECT_EQ(e.ran, c.ran);
        EXPECT_EQ(e.ok, c.ok) << e.error.toStdString();
        EXPECT_EQ(e.script, c.script);
        EXPECT_EQ(StandIn::scriptsRun(), c.ran ? 1 : 0);
        EXPECT_EQ(StandIn::documentNames().size(), c.ok ? 1 : 0);
        if (!c.ran) {
            EXPECT_TRUE(e.error.contains(QLatin1String("not found")) || e.error.contains(QLatin1String("wasn't found")))
                << e.error.toStdString();
        }
    }
    // The path run as a string fails on its first line, as a syntax error.
    StandIn::resetAll();
    StandIn::runAppleScript(doScriptWith("\"" + hfs + "\"", ""));
    EXPECT_EQ(lastEntry().line, 1);
}

// ExtendScript decodes a script file by its byte-order mark; without one as
// UTF-8 when its first 2 KB are valid UTF-8, otherwise as Mac Roman.
TEST_F(AppleScriptShapes, ScriptFilesAreDecodedAsExtendScriptDecodesThem)
{
    const QString text = QString::fromUtf8("#target indesign\nvar d = app.documents.add();\n"
                                           "d.label = \"Caf\xC3\xA9 \xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80\";\n");
    const QString plain = QStringLiteral("#target indesign\nvar d = app.documents.add();\n");
    // 2047 bytes up to the "é", whose two bytes straddle the 2 KB mark.
    QString straddling = QStringLiteral("#target indesign\n//");
    straddling += QString(2047 - straddling.size(), QLatin1Char('x'));
    straddling += QString::fromUtf8("\xC3\xA9\nvar d = app.documents.add();\n");
    struct Case {
        const char *what;
        QByteArray bytes;
        bool ok;
        QString decoded;
    } cases[] = {
        {"UTF-16LE with its mark", QByteArray("\xFF\xFE") + utf16(text, false), true, text},
        {"UTF-16BE with its mark", QByteArray("\xFE\xFF") + utf16(text, true), true, text},
        {"UTF-8 with its mark", QByteArray("\xEF\xBB\xBF") + text.toUtf8(), true, text},
        {"UTF-8 without a mark", text.toUtf8(), true, text},
        {"UTF-8 cut by the 2 KB mark", straddling.toUtf8(), true, straddling},
        // 0x8E is "é" in Mac Roman and no UTF-8.
        {"Mac Roman", QByteArray("#target indesign\nvar d = app.documents.add();\nd.label = \"Caf\x8E\";\n"), true,
         QString::fromUtf8("#target indesign\nvar d = app.documents.add();\nd.label = \"Caf\xC3\xA9\";\n")},
        // Plain text in UTF-16 is valid UTF-8 (a NUL is a character), so it
        // is read with a NUL after each character.
        {"UTF-16LE without a mark", utf16(plain, false), false, QString::fromUtf8(utf16(plain, false))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        StandIn::resetAll();
        writeFile(Platform::scriptFile(), c.bytes);
        const StandIn::Reply r = StandIn::runAppleScript(doScriptText(kApplication));
        const StandIn::JournalEntry e = lastEntry();
        EXPECT_TRUE(e.ran);
        EXPECT_EQ(r.ok, c.ok) << e.error.toStdString();
        EXPECT_EQ(e.script, c.decoded);
    }
}

TEST_F(AppleScriptShapes, MakeDocumentStartsANewDocument)
{
    const QString start = QStringLiteral("tell application \"Adobe InDesign CS6.0\"\nset myDocument to make document\nend tell\n");
    EXPECT_TRUE(StandIn::runAppleScript(start).ok);
    EXPECT_TRUE(StandIn::runAppleScript(start).ok);
    EXPECT_EQ(StandIn::documentNames(), (QStringList{QStringLiteral("Untitled-2"), QStringLiteral("Untitled-1")}));
    EXPECT_EQ(lastEntry().kind, StandIn::JournalEntry::MakeDocument);
    EXPECT_TRUE(lastEntry().ok);
    // An application that is not InDesign (the name found was empty).
    EXPECT_FALSE(StandIn::runAppleScript(QStringLiteral("tell application \"\"\nset myDocument to make document\nend tell\n")).ok);
    EXPECT_EQ(StandIn::documentNames().size(), 2);
}

// The Finder's query as the window sends it: each version's block hands on
// to the next only by an error, and its scratch file is an HFS path of the
// start-up disk.
TEST_F(AppleScriptShapes, FinderQueryWritesWhatTheApplicationsFolderHolds)
{
    const QString query = MainWindow::versionQueryScript(StandIn::startupDiskName());
    const QString emptyCheck = QStringLiteral("if AppNAme is {} then error number -1728\n");
    QString noCheck = query;
    noCheck.remove(emptyCheck);
    QString noDisk = query;
    noDisk.replace("\"" + StandIn::startupDiskName() + ":Applications:Inddtmp:tmpversion\"",
                   "\"Applications:Inddtmp:tmpversion\"");
    ASSERT_NE(noDisk, query);
    const QStringList cs6{QStringLiteral("Adobe InDesign CS6.0"), QStringLiteral("Safari.app")};
    struct Case {
        const char *what;
        QString text;
        QStringList folders;
        QString word;
    } cases[] = {
        {"nothing installed", query, {}, QString()},
        {"CS6 only: the CS5.5 block hands on", query, cs6, QStringLiteral("CS6.0")},
        {"CC only", query, {QStringLiteral("Adobe InDesign CC")}, QStringLiteral("CC")},
        {"CS5.5 first", query, {QStringLiteral("Adobe InDesign CS5.5"), QStringLiteral("Adobe InDesign CC")},
         QStringLiteral("CS5.5")},
        // Without the check the CS5.5 block writes its empty list and ends
        // the query: the later versions are never looked for.
        {"no empty check", noCheck, cs6, QString()},
        // "Applications" is taken for a disk: every block fails to open it.
        {"scratch path without its disk", noDisk, cs6, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempRoot fresh;
        QDir().mkpath(fresh(QStringLiteral("/Applications/Inddtmp")));
        for (const QString &name : c.folders)
            QDir().mkpath(fresh(QStringLiteral("/Applications/") + name));
        QFile created(fresh(QStringLiteral("/Applications/Inddtmp/tmpversion")));
        ASSERT_TRUE(created.open(QIODevice::WriteOnly)); // the window creates it empty
        created.close();
        StandIn::resetAll();
        const StandIn::Reply r = StandIn::runAppleScript(c.text);
        EXPECT_TRUE(r.ok); // the outer "try" swallows every error
        EXPECT_EQ(lastEntry().kind, StandIn::JournalEntry::FinderQuery);
        EXPECT_EQ(lastWord(fresh(QStringLiteral("/Applications/Inddtmp/tmpversion"))), c.word);
    }
}

TEST_F(AppleScriptShapes, HideNeedsNothingAndUnknownTextsAreRefused)
{
    const StandIn::Reply hide = StandIn::runAppleScript(QStringLiteral(
        "tell application \"System Events\" to tell process \"Adobe InDesign CS6.0\" to set visible to false"));
    EXPECT_TRUE(hide.ok);
    EXPECT_TRUE(StandIn::journal().isEmpty()); // the hide loop would flood the journal
    // System Events has no process without a name.
    EXPECT_FALSE(StandIn::runAppleScript(QStringLiteral(
        "tell application \"System Events\" to tell process \"\" to set visible to false")).ok);
    EXPECT_TRUE(StandIn::journal().isEmpty());

    const QString unknown[] = {
        QStringLiteral("tell application \"Finder\" to empty trash\n"),
        QStringLiteral("do shell script \"rm -rf /\"\n"),
        QStringLiteral("tell application \"Adobe InDesign CS6.0\"\ndo script alias \"Macintosh HD:tmp.jsx\" language applescript\nend tell\n"),
        QStringLiteral("tell application \"Adobe InDesign CS6.0\"\ndo script (alias \"Macintosh HD:tmp.jsx\" language javascript\nend tell\n"),
        MainWindow::versionQueryScript(QStringLiteral("Macintosh HD")).replace(QStringLiteral("write AppNAme"), QStringLiteral("write something")),
        QString(),
    };
    int n = 0;
    for (const QString &text : unknown) {
        SCOPED_TRACE(text.toStdString());
        const StandIn::Reply r = StandIn::runAppleScript(text);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.exitCode, 0);
        EXPECT_FALSE(r.err.isEmpty());
        ++n;
        ASSERT_EQ(StandIn::journal().size(), n);
        EXPECT_EQ(lastEntry().kind, StandIn::JournalEntry::Refused);
        EXPECT_EQ(lastEntry().appleScript, text);
        EXPECT_FALSE(lastEntry().error.isEmpty());
    }
    EXPECT_EQ(StandIn::scriptsRun(), 0);
}

} // namespace
