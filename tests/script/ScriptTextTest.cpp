#include "script/ScriptText.h"
#include "script/AppleScriptText.h"

#include <gtest/gtest.h>

TEST(ScriptText, EscapesWhatWouldEndOrBreakALiteral)
{
    struct Case { QString in; QString out; };
    const Case cases[] = {
        {"Bob's flyer.indd", "Bob\\'s flyer.indd"},
        {"say \"hi\"", "say \\\"hi\\\""},
        {"C:\\path", "C:\\\\path"},
        {"one\rtwo\nthree\tfour", "one\\rtwo\\nthree\\tfour"},
        {QString(QChar(0x01)) + QChar(0x2028), "\\u0001\\u2028"},
        {QString::fromUtf8("Café – 東京"), QString::fromUtf8("Café – 東京")},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(escapeScriptString(c.in), c.out) << c.in.toStdString();
}

TEST(ScriptText, AppleScriptLiteral)
{
    EXPECT_EQ(escapeAppleScriptString("Macintosh HD"), "Macintosh HD");
    EXPECT_EQ(escapeAppleScriptString("My \"Disk\"\\x"), "My \\\"Disk\\\"\\\\x");
}
