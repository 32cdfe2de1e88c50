// The AppleScript texts the system sends, as the stand-in answers them.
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

QString finderQuery()
{
    QString text;
    const QStringList versions{QStringLiteral("InDesign CS5.5"), QStringLiteral("InDesign CS6.0"),
                               QStringLiteral("InDesign CC")};
    for (int i = 0; i < versions.size(); ++i) {
        if (i)
            text += QStringLiteral("on error\n");
        text += QStringLiteral("try\n") + QStringLiteral("tell application \"Finder\"\n") +
                QStringLiteral("set AppNAme to name of every item of folder \"Applications\" of startup disk whose name contains \"") +
                versions[i] + QStringLiteral("\"\n") +
                QStringLiteral("set Apname to open for access \"Applications:Inddtmp:tmpversion\" with write permission\n") +
                QStringLiteral("write AppNAme to Apname\n") + QStringLiteral("close access Apname\n") +
                QStringLiteral("end tell\n");
    }
    return text + QStringLiteral("end try\n").repeated(3);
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

TEST_F(AppleScriptShapes, DoScriptMapsTheHfsPathWhateverTheVolumeName)
{
    for (const QString volume : {QStringLiteral("Macintosh HD"), QStringLiteral("Data")}) {
        SCOPED_TRACE(volume.toStdString());
        StandIn::resetAll();
        const QString local = Platform::scriptFile();
        QDir().mkpath(QFileInfo(local).path());
        QFile f(local);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const QString script = QStringLiteral("#target indesign\nvar d = app.documents.add();\nd.name2 = '\u00e9';\n");
        f.write(reinterpret_cast<const char *>(script.utf16()), script.size() * 2); // little-endian here
        f.close();
        const StandIn::Reply r = StandIn::runAppleScript(doScriptText(QStringLiteral("Adobe InDesign CS6.0"), volume));
        EXPECT_FALSE(r.ok);
        const StandIn::JournalEntry e = lastEntry();
        EXPECT_EQ(e.kind, StandIn::JournalEntry::Script);
        EXPECT_EQ(e.script, script);
        EXPECT_TRUE(e.ran);
        EXPECT_EQ(e.line, 3);
        EXPECT_TRUE(e.error.contains(QLatin1String("name2")));
        EXPECT_EQ(StandIn::documentNames().size(), 1);
    }
}

TEST_F(AppleScriptShapes, DoScriptOfAMissingFileIsAnErrorThatRanNothing)
{
    const StandIn::Reply r = StandIn::runAppleScript(doScriptText(QStringLiteral("Adobe InDesign CC"),
                                                                  QStringLiteral("Macintosh HD")));
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.exitCode, 0);
    const StandIn::JournalEntry e = lastEntry();
    EXPECT_EQ(e.kind, StandIn::JournalEntry::Script);
    EXPECT_FALSE(e.ran);
    EXPECT_FALSE(e.ok);
    EXPECT_EQ(StandIn::scriptsRun(), 0);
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

TEST_F(AppleScriptShapes, FinderQueryWritesWhatTheApplicationsFolderHolds)
{
    const QString scratch = root(QStringLiteral("/Applications/Inddtmp/tmpversion"));
    struct Case {
        QStringList folders;
        QString word;
    } cases[] = {
        {{}, QString()},
        {{QStringLiteral("Adobe InDesign CS6.0"), QStringLiteral("Safari.app")}, QStringLiteral("CS6.0")},
        {{QStringLiteral("Adobe InDesign CC")}, QStringLiteral("CC")},
        {{QStringLiteral("Adobe InDesign CS5.5"), QStringLiteral("Adobe InDesign CC")}, QStringLiteral("CS5.5")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folders.join(QLatin1Char(',')).toStdString());
        TempRoot fresh;
        QDir().mkpath(fresh(QStringLiteral("/Applications/Inddtmp")));
        for (const QString &name : c.folders)
            QDir().mkpath(fresh(QStringLiteral("/Applications/") + name));
        QFile created(fresh(QStringLiteral("/Applications/Inddtmp/tmpversion")));
        ASSERT_TRUE(created.open(QIODevice::WriteOnly)); // the window creates it empty
        created.close();
        const StandIn::Reply r = StandIn::runAppleScript(finderQuery());
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(lastEntry().kind, StandIn::JournalEntry::FinderQuery);
        EXPECT_EQ(lastWord(fresh(QStringLiteral("/Applications/Inddtmp/tmpversion"))), c.word);
    }
    Q_UNUSED(scratch);
}

TEST_F(AppleScriptShapes, HideNeedsNothingAndUnknownTextsAreRefused)
{
    const StandIn::Reply hide = StandIn::runAppleScript(QStringLiteral(
        "tell application \"System Events\" to tell process \"Adobe InDesign CS6.0\" to set visible to false"));
    EXPECT_TRUE(hide.ok);
    EXPECT_TRUE(StandIn::journal().isEmpty()); // the hide loop would flood the journal

    const QString unknown[] = {
        QStringLiteral("tell application \"Finder\" to empty trash\n"),
        QStringLiteral("do shell script \"rm -rf /\"\n"),
        QStringLiteral("tell application \"Adobe InDesign CS6.0\"\ndo script \"Macintosh HD:tmp.jsx\"language applescript\nend tell\n"),
        finderQuery().replace(QStringLiteral("write AppNAme"), QStringLiteral("write something")),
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
