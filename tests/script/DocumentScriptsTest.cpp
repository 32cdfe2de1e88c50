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
