// Glyphs a story holds apart from its text (U+FFFD, the run naming the
// glyph): each comes back as the character its glyph is a form of, where
// the glyph's name says; the notes count what came back so and what stays
// U+FFFD.
#include "formatting/AlternateGlyphs.h"
#include "reader/StoryText.h"
#include "support/CorpusTest.h"
#include "support/HeadlessRepair.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

Paragraphformating run(qint32 start, quint32 length, const char *glyph)
{
    Paragraphformating p;
    p.runStart = start;
    p.runLength = length;
    p.runEnd = length ? start + qint32(length) - 1 : start;
    p.alternateGlyph = QLatin1String(glyph);
    return p;
}

const QChar R(QChar::ReplacementCharacter);

} // namespace

TEST(AlternateGlyphs, AGlyphsNameGivesTheCharacterItIsAFormOf)
{
    const struct {
        const char *name;
        ushort character; // 0: none
    } cases[] = {
        {"A.001", 'A'}, {"a.sc", 'a'}, {"G.004", 'G'}, {"zero.onum", '0'}, {"Eacute.ss01", 0xC9},
        {"uni00E9.alt", 0xE9}, {"u00E9", 0xE9}, {"ampersand.swsh", '&'}, {"quoteright", 0x2019},
        {"f_f_i", 0xFB03}, {"fl.alt", 0xFB02},
        {"ornament.01", 0}, {"glyph123", 0}, {"", 0}, {".notdef", 0}, {"uni00e9", 0}, // hex digits are upper case
        {"u1F600", 0},   // beyond one UTF-16 unit: the stored positions would move
        {"uniD800", 0},  // a surrogate
        {"uniFFFD", 0},  // the replacement character itself
        {"T_h", 0},      // a ligature with no character of its own
    };
    for (const auto &c : cases)
        EXPECT_EQ(AlternateGlyphs::characterOf(QLatin1String(c.name)), QChar(c.character)) << c.name;
}

TEST(AlternateGlyphs, EachReplacementCharacterTakesItsRunsGlyph)
{
    const struct {
        const char *what;
        QString stored;
        QList<Paragraphformating> runs;
        qint64 length;
        QString text;
        int restored, left;
    } cases[] = {
        {"two glyphs in two runs", QString(R) + "B" + R, {run(0, 1, "A.001"), run(1, 1, ""), run(2, 1, "C.002")}, 3,
         "ABC", 2, 0},
        {"a run over several", QString("x") + R + R + "y", {run(0, 4, "N.alt")}, 4, "xNNy", 2, 0},
        {"a glyph of no known character", QString(R) + "b", {run(0, 2, "ornament.03")}, 2, QString(R) + "b", 0, 1},
        {"no run names it", QString("a") + R, {run(0, 2, "")}, 2, QString("a") + R, 0, 1},
        {"overlapping runs: the first gives it", QString(R), {run(0, 1, "A.001"), run(0, 1, "B.001")}, 1, "A", 1, 0},
        {"beyond the main text: a cell's, left alone", QString(R) + R, {run(0, 2, "A.001")}, 1, QString("A") + R, 1, 0},
        {"runs before and past the text", QString(R), {run(-5, 3, "A.001"), run(2, 0xFFFFFFFFu, "B.1")}, 1,
         QString(R), 0, 1},
        {"a run reaching in from before it", QString(R), {run(-5, 7, "A.001")}, 1, "A", 1, 0},
        {"a length beyond the text", QString(R), {run(0, 1, "A.001")}, 1000, "A", 1, 0},
    };
    for (const auto &c : cases) {
        QString stored = c.stored;
        const AlternateGlyphs::Restored r = AlternateGlyphs::restore(stored, c.runs, c.length);
        EXPECT_EQ(stored, c.text) << c.what;
        EXPECT_EQ(r.restored, c.restored) << c.what;
        EXPECT_EQ(r.left, c.left) << c.what;
        EXPECT_EQ(AlternateGlyphs::notes(r, stored).size(), (c.restored > 0) + (c.left > 0)) << c.what;
    }
}

// A glyph whose name gives a character past U+FFFF ("u1F600") comes back as
// that character: two UTF-16 units in the written text, while the stored text
// keeps one unit there, so that every stored position after it still lands on
// its own character in the written text.
TEST(AlternateGlyphs, AGlyphPastUFFFFComesBackAsItsCharacter)
{
    EXPECT_EQ(AlternateGlyphs::codeOf(QStringLiteral("u1F600")), 0x1F600u);
    EXPECT_EQ(AlternateGlyphs::codeOf(QStringLiteral("u1F600.alt")), 0x1F600u);
    EXPECT_EQ(AlternateGlyphs::codeOf(QStringLiteral("u10FFFF")), 0x10FFFFu);
    EXPECT_EQ(AlternateGlyphs::codeOf(QStringLiteral("u110000")), 0u); // past Unicode
    EXPECT_EQ(AlternateGlyphs::codeOf(QStringLiteral("A.001")), uint('A'));

    // "a", the smiling face, "b", the letter A in an alternate, "c".
    QString stored = QString("a") + R + "b" + R + "c";
    const AlternateGlyphs::Restored r =
        AlternateGlyphs::restore(stored, {run(0, 2, "u1F600"), run(3, 1, "A.001")}, stored.size());
    EXPECT_EQ(r.restored, 2);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(stored.size(), 5); // stored positions unmoved
    const StoryText::Written written(stored, r.wide);
    const QString face = QString::fromUcs4(U"\U0001F600");
    EXPECT_EQ(written.text(), "a" + face + "bAc");
    EXPECT_FALSE(written.text().contains(R));
    // Each stored position lands on its own character.
    const QList<QPair<qint64, QString>> at = {{0, "a"}, {1, face}, {2, "b"}, {3, "A"}, {4, "c"}};
    for (const auto &p : at)
        EXPECT_EQ(written.text().mid(int(written.at(p.first)), p.second.size()), p.second) << p.first;
    EXPECT_EQ(written.at(5), written.text().size());
}

// The type specimen sets its capitals in alternate glyphs of its font: the
// repaired stories read as the specimen does, and the log says which
// stories came back with their glyphs' plain characters.
TEST(AlternateGlyphsCorpus, TheSpecimensCapitalsComeBackAsLetters)
{
    SKIP_WITHOUT_CORPUS();
    const HeadlessRepair::Report r =
        HeadlessRepair::repair(RepairRun::Mode::Preview, QStringLiteral(VK_CORPUS_DIR "/wesadams-Ziroli/Specimen.indd"));
    const QString all = r.storyTexts.join(QLatin1Char('\n'));
    EXPECT_FALSE(all.contains(R));
    EXPECT_TRUE(all.contains(QStringLiteral("BENJAMIN ALTMAN\r"))) << all.left(400).toStdString();
    const QStringList notes = r.outcome.logTexts().filter(QStringLiteral("alternate glyphs of their font"));
    EXPECT_EQ(notes.size(), 8);
    EXPECT_TRUE(notes.contains(QStringLiteral(
        "50 characters of the story \"BENJAMIN ALTMAN 1840 \u2013 1913 THE SAGACITY OF A GREAT MERCHANT...\" came back "
        "as the plain characters of their glyphs: the document sets them in alternate glyphs of their font, which "
        "InDesign's scripting cannot choose.")))
        << notes.join(QLatin1Char('\n')).toStdString();
}
