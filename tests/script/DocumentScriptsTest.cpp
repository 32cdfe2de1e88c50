// The whole-document scripts: raw recovery's salvage pages, the close of the
// target, and the path form every placing script uses.
#include "script/DocumentScripts.h"
#include "script/ScriptWriting.h"

#include <gtest/gtest.h>

TEST(DocumentScripts, StoryScriptKeepsLineBreaksAndEscapesQuotes)
{
    const QString script = DocumentScripts::storyPageScript(QStringLiteral("First \"line\"\rSecond\nThird\\"));
    EXPECT_TRUE(script.startsWith(QStringLiteral("#target indesign\nvar myDocument=app.activeDocument;\n")));
    EXPECT_NE(script.indexOf(QStringLiteral("var myTextFrame = myPage.textFrames.add();\n")), -1);
    // The breaks stay breaks (escaped, not line continuations), the quotes
    // and the backslash cannot end the literal.
    EXPECT_NE(script.indexOf(QStringLiteral("myTextFrame.contents = \"First \\\"line\\\"\\rSecond\\nThird\\\\\";\n")), -1);
    EXPECT_NE(script.indexOf(QStringLiteral("myTextObject.pointSize = 30;\n")), -1);
    // Clean text is written as it stands.
    EXPECT_NE(DocumentScripts::storyPageScript(QStringLiteral("Plain text")).indexOf(QStringLiteral("contents = \"Plain text\";\n")), -1);
}

TEST(DocumentScripts, ImageScriptAndPaths)
{
    EXPECT_EQ(ScriptWriting::scriptPathForm(QStringLiteral("/Applications/Inddtmp/temp.jpg")), QStringLiteral("Applications/Inddtmp/temp.jpg"));
    EXPECT_EQ(ScriptWriting::scriptPathForm(QStringLiteral("C:\\x:y\\temp.jpg")), QStringLiteral("C/xy/temp.jpg"));
    const QString script = DocumentScripts::imagePageScript(QStringLiteral("tmp/Bob's/temp.jpg"));
    EXPECT_NE(script.indexOf(QStringLiteral("myFrame.place(File(\"/tmp/Bob\\'s/temp.jpg\"));\n")), -1);
}

TEST(DocumentScripts, CloseAddressesTheTargetByName)
{
    const QString script = DocumentScripts::closeTargetWithoutSavingScript(QStringLiteral("Repaired_Bob's flyer.indd"));
    EXPECT_EQ(script.indexOf(QStringLiteral("activeDocument")), -1);
    EXPECT_NE(script.indexOf(QStringLiteral("app.documents.item('Repaired_Bob\\'s flyer.indd').close(SaveOptions.no);")), -1);
}

// A harness keeps the rebuilt document as it stood before the run closed it:
// it must know the run's closing scripts from every other script that
// closes something, or it writes the whole model out at each of those.
TEST(DocumentScripts, ClosingScriptsAreToldFromOtherCloses)
{
    using namespace DocumentScripts;
    const QString name = QStringLiteral("Repaired_Bob's flyer.indd");
    const QString other = QStringLiteral("Repaired_other.indd");
    const QString saveAt = destinationSaveScript(name, QStringLiteral("/Users/bob/Desktop/Repaired_Bob's flyer.indd"));
    const QString bare = destinationSaveScript(name, QString());
    const int pathAt = bare.indexOf(QStringLiteral("File(\"")) + 6;
    const struct {
        const char *what;
        QString script;
        bool closes;
    } cases[] = {
        {"close without saving", closeTargetWithoutSavingScript(name), true},
        {"after a stop", stopSaveAndCloseScript(name), true},
        {"raw proposal", rawProposalSaveScript(name, QStringLiteral("/Users/bob/Desktop")), true},
        {"preview", previewSaveAndCloseScript(name), true},
        {"preview's last", previewFinalSaveScript(name), true},
        {"destination", saveAt, true},
        {"destination with quotes and a break in its path",
         destinationSaveScript(name, QStringLiteral("/Users/bob/\"x\"\\y\nz.indd")), true},
        {"destination with no path", bare, true},
        {"another document's close", closeTargetWithoutSavingScript(other), false},
        {"another document's destination", destinationSaveScript(other, QStringLiteral("/x.indd")), false},
        {"an answer file's close",
         QStringLiteral("#target indesign\nvar myAnswer=File(\"/a.txt\");\nmyAnswer.open(\"w\");\nmyAnswer.close();\n"), false},
        {"a close with more after it", previewSaveAndCloseScript(name) + QStringLiteral(";\nalert(1)"), false},
        {"a path that ends the literal",
         bare.left(pathAt) + QStringLiteral("x\"));app.documents.item('") + other + QStringLiteral("').close();//")
             + bare.mid(pathAt),
         false},
        {"a path whose last backslash escapes the quote", bare.left(pathAt) + QStringLiteral("x\\") + bare.mid(pathAt),
         false},
        {"nothing", QString(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(closesDocument(c.script, name), c.closes) << c.what;
}
