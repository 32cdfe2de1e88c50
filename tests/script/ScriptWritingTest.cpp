// The script-writing toolkit: number forms, statement groups that never let a
// non-finite value through, enumerations, headers, guarded lines, frame names
// and lookups.
#include "script/ScriptWriting.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <type_traits>

using namespace ScriptWriting;

namespace {
// Both overloads give std::string, which compares directly with a plain literal and which gtest
// prints readably on a mismatch.
std::string s(const QString &text) { return text.toStdString(); }
std::string s(const Raw &text) { return text.text.toStdString(); }

// Whether a piece of type T can be streamed into a Script.
template <typename T, typename = void>
struct Streams : std::false_type {};
// Chosen only if the << expression compiles; otherwise substitution fails without an error and the
// primary template answers false. This lets a forbidden type be asserted on without breaking the
// build.
template <typename T>
struct Streams<T, std::void_t<decltype(std::declval<Script &>() << std::declval<T>())>> : std::true_type {};
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
} // namespace

TEST(ScriptWriting, NumberFormsAreThoseOfQString)
{
    // g6 keeps six significant digits, so 1734.408 becomes 1734.41 and 1234567 goes to exponent
    // form. f6 writes six decimals; f0 rounds to none and keeps the sign, so -0.4 reads "-0".
    struct Row {
        Number n;
        const char *text;
    } rows[] = {
        {g6(1734.408), "1734.41"},   {g6(0.0), "0"},         {g6(-12.5), "-12.5"},
        {g6(1234567.0), "1.23457e+06"}, {f6(1666336578.0), "1666336578.000000"}, {f6(0.5), "0.500000"},
        {f0(44.6), "45"},            {f0(-0.4), "-0"},       {dec(-3), "-3"},
        {udec(4294967295u), "4294967295"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_TRUE(r.n.finite);
        EXPECT_EQ(s(r.n.text), r.text);
    }
    for (double bad : {kNaN, kInf, -kInf}) {
        EXPECT_FALSE(g6(bad).finite);
        EXPECT_FALSE(f6(bad).finite);
        EXPECT_FALSE(f0(bad).finite);
        // Besides the cleared flag the text is empty, so no "nan" or "inf" is ever spelled out.
        EXPECT_TRUE(g6(bad).text.isEmpty());
    }
}

TEST(ScriptWriting, SineTermsGiveTrueAngles)
{
    const struct {
        double sine, degrees;
    } rows[] = {{0, 0}, {0.5, 30}, {1, 90}, {-1, -90}, {-0.5, -30}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.sine);
        EXPECT_NEAR(sineToDegrees(r.sine), r.degrees, 1e-9);
    }
    // Beyond a sine's range a damaged term has no angle, and no script gets one.
    for (double bad : {1.0000001, -1.5, kInf, kNaN}) {
        // NaN is unequal even to itself, so only isnan can check it.
        EXPECT_TRUE(std::isnan(sineToDegrees(bad))) << bad;
        EXPECT_FALSE(g6(sineToDegrees(bad)).finite) << bad;
    }
}

// Streamed pieces collect in a pending group until endGroup(); one non-finite number discards that
// entire group, and text() joins the groups that remain in order.
TEST(ScriptWriting, GroupWithANonFiniteNumberIsLeftOutWhole)
{
    Script script(header(Binding::None));
    script << "var a = " << g6(1) << ";\n";
    script.endGroup();
    // The reframe line holds no bad number itself, but kept alone it would use myX1 without its
    // declaration.
    script << "var myX1 = " << g6(kNaN) << ";\n"
           << "page.reframe(myX1);\n";
    script.endGroup();
    script << "var b = " << g6(2) << ";\n";
    // The pending group counts without an explicit end.
    EXPECT_EQ(s(script.text()), "#target indesign\nvar a = 1;\nvar b = 2;\n");
    // The count goes by groups: two lines were lost here, yet it is 1.
    EXPECT_EQ(script.droppedGroups(), 1);

    // Without a header or another group, dropping the only one leaves an empty script.
    Script pendingBad;
    pendingBad << "x=" << f6(kInf) << ";\n";
    EXPECT_EQ(s(pendingBad.text()), "");
}

TEST(ScriptWriting, DocumentTextIsEscapedScriptTextIsNot)
{
    // Text in a QString enters a script only through str() or, spelled out,
    // raw(): never as it is.
    static_assert(!Streams<QString>::value, "a QString does not stream into a script");
    static_assert(!Streams<const QString &>::value, "a QString does not stream into a script");
    static_assert(Streams<Escaped>::value && Streams<Raw>::value && Streams<Number>::value
                      && Streams<const char *>::value,
                  "escaped text, trusted text, numbers and literals do");
    // is_constructible also sees explicit constructors, so adding even an explicit one from
    // QString would stop the build here.
    static_assert(!std::is_constructible<Script, QString>::value, "nor does it start one");

    Script script;
    script << "name=\"" << str(QStringLiteral("a\"b\\c\nd")) << "\";\n";
    EXPECT_EQ(s(script.text()), "name=\"a\\\"b\\\\c\\nd\";\n");
    Script apple;
    // raw() puts a real line break into the script, whereas str() above turned the one in its text
    // into a backslash and an n.
    apple << "tell application \"" << appleScriptStr(QStringLiteral("My \"Disk\"\\x")) << "\"" << raw(QStringLiteral("\n"));
    EXPECT_EQ(s(apple.text()), "tell application \"My \\\"Disk\\\"\\\\x\"\n");
    Script clean;
    clean << "name=\"" << str(QStringLiteral("A-Master")) << "\";";
    EXPECT_EQ(s(clean.text()), "name=\"A-Master\";");
}

TEST(ScriptWriting, FourCharacterEnumerations)
{
    // The bytes of "cent" are 63 65 6E 74 in hex, and 0x63656E74 is 1667591796. Being in a
    // static_assert, the call must also work at compile time.
    static_assert(fourCharCode("cent") == 1667591796u, "first character in the high byte");
    EXPECT_EQ(s(fourCharEnum("cent").text), "1667591796");
    EXPECT_EQ(s(fourCharEnum("nada").text), "1851876449");
    EXPECT_EQ(fourCharCode("\xff\xff\xff\xff"), 0xffffffffu); // bytes, not signed chars
}

TEST(ScriptWriting, HeadersGuardsNamesAndLookups)
{
    // The bindings other than None differ only in the blanks around the equals sign, and the
    // comparison is exact to the character.
    EXPECT_EQ(s(header(Binding::None)), "#target indesign\n");
    EXPECT_EQ(s(header(Binding::Tight)), "#target indesign\nvar myDocument=app.activeDocument;\n");
    EXPECT_EQ(s(header(Binding::SpaceBefore)), "#target indesign\nvar myDocument =app.activeDocument;\n");
    EXPECT_EQ(s(header(Binding::Spaced)), "#target indesign\nvar myDocument = app.activeDocument;\n");

    // The guarded text brings its own final newline; the closing brace follows directly after it.
    EXPECT_EQ(s(guarded(raw(QStringLiteral("x=1;\n")))), "try{\nx=1;\n}\n catch(myError)\n {\n }\n");
    EXPECT_EQ(s(guarded(raw(QStringLiteral("x=1;\n")), Catch::E)), "try{\nx=1;\n}\ncatch(e)\n{\n}\n");
    EXPECT_EQ(s(guarded(Raw(), Catch::MyErrorTight)), "try{\n}\ncatch (myError){\n}\n");

    EXPECT_EQ(s(spreadItem(false, 3)), "myDocument.spreads.item(3)");
    EXPECT_EQ(s(spreadItem(true, 0)), "myDocument.masterSpreads.item(0)");
    EXPECT_EQ(s(frameName(2, 14)), "Spread2TxtFrame14");

    // The two indexes differ so that a mix-up shows: for an ordinary spread the second one, 4, is
    // used, and for a master spread the first one, 1.
    EXPECT_EQ(s(frameLookup(false, 1, 4, QStringLiteral("Spread4TxtFrame0"))),
              "var myTextFrame=myDocument.spreads.item(4).textFrames.item(\"Spread4TxtFrame0\");\n");
    EXPECT_EQ(s(frameLookup(true, 1, 4, QStringLiteral("F"))),
              "var masterSpread=myDocument.masterSpreads.item(1);\nvar myTextFrame=masterSpread.textFrames.item(\"F\");\n");
    // MasterBinding alters only the white space of the second statement, not what it looks up.
    EXPECT_EQ(s(frameLookup(true, 0, 0, QStringLiteral("F"), MasterBinding::LeadingBlank)),
              "var masterSpread=myDocument.masterSpreads.item(0);\n var myTextFrame=masterSpread.textFrames.item(\"F\");\n");
    EXPECT_EQ(s(frameLookup(true, 0, 0, QStringLiteral("F"), MasterBinding::Spaced)),
              "var masterSpread=myDocument.masterSpreads.item(0);\nvar myTextFrame = masterSpread.textFrames.item(\"F\");\n");
    // The lookup escapes the frame name itself, so callers pass it plain; a name escaped
    // beforehand would have its backslashes doubled.
    EXPECT_EQ(s(frameLookup(false, 0, 0, QStringLiteral("a\"b"))),
              "var myTextFrame=myDocument.spreads.item(0).textFrames.item(\"a\\\"b\");\n");
}
