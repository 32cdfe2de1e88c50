/*
 * Checks two escapers against pairs of input and expected output. The one for script string
 * literals must also spell out control characters, the line separator U+2028 and unpaired
 * surrogates, while the one for AppleScript literals is tried on quotes and backslashes only.
 */
#include "script/ScriptText.h"
#include "script/AppleScriptText.h"

#include <gtest/gtest.h>

TEST(ScriptText, EscapesWhatWouldEndOrBreakALiteral)
{
    struct Case { QString in; QString out; };
    // Rows with a lone surrogate are built from QChar, since valid UTF-8 cannot encode one.
    const Case cases[] = {
        {"Bob's flyer.indd", "Bob\\'s flyer.indd"},
        {"say \"hi\"", "say \\\"hi\\\""},
        {"C:\\path", "C:\\\\path"},
        {"one\rtwo\nthree\tfour", "one\\rtwo\\nthree\\tfour"},
        {QString(QChar(0x01)) + QChar(0x2028), "\\u0001\\u2028"},
        {QString::fromUtf8("Café – 東京"), QString::fromUtf8("Café – 東京")},
        // A pair stays; a surrogate without its partner, wherever it stands,
        // is escaped.
        {QString::fromUtf8("\xF0\x9D\x84\x9E"), QString::fromUtf8("\xF0\x9D\x84\x9E")},
        {QString(QChar(0xD800)) + "a" + QChar(0xDC00), "\\ud800a\\udc00"},
        {QString(QChar(0xDD1E)) + QChar(0xD834), "\\udd1e\\ud834"},
        {QString("x") + QChar(0xD834), "x\\ud834"},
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
