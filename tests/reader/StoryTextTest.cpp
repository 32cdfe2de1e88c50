// The rebuilt text of a story or a cell and where stored positions land in
// it: a table keeps one placeholder, its continuation characters and the
// characters that carry no text are left out; a line feed stays, after a
// return too.
#include "reader/StoryText.h"

#include "reader/TextRuns.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <gtest/gtest.h>

namespace {
QString stored(const char *latin1)
{
    QString s = QString::fromLatin1(latin1);
    s.replace(QLatin1Char('T'), QChar(0x16));  // the table character
    s.replace(QLatin1Char('+'), QChar(0x17));  // a table continuation
    s.replace(QLatin1Char('~'), QChar(TextRuns::NoText));
    s.replace(QLatin1Char('#'), QChar(StoryText::Unread));
    return s;
}
} // namespace

TEST(StoryText, TablesKeepOnePlaceholderAndPositionsFollow)
{
    struct Case {
        const char *stored;
        const char *text;
        QList<QPair<qint64, qint64>> positions; // stored -> written
    };
    const Case cases[] = {
        {"abcd\r", "abcd\r", {{0, 0}, {3, 3}, {5, 5}}},
        // a table of three body rows at 2: "ab", its placeholder, "cd"
        {"abT++cd\r", "ab cd\r", {{2, 2}, {3, 3}, {4, 3}, {5, 3}, {6, 4}, {8, 6}, {9, 7}}},
        {"T+\rT\r", " \r \r", {{0, 0}, {2, 1}, {3, 2}, {5, 4}}},
        {"a~~b", "ab", {{1, 1}, {3, 1}, {4, 2}}},
        // a line break after a return ("\r\n") is a character of the text,
        // as one of its own is: the positions after it stay on their characters
        {"Head\r\nBody\r", "Head\r\nBody\r", {{4, 4}, {5, 5}, {6, 6}, {10, 10}, {11, 11}}},
        {"a\nb\r\n\r\n", "a\nb\r\n\r\n", {{2, 2}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}}},
        {"T+\r\nx", " \r\nx", {{2, 1}, {3, 2}, {4, 3}}},
        {"", "", {{0, 0}, {3, 3}}},
    };
    for (const Case &c : cases) {
        const StoryText::Written w(stored(c.stored));
        EXPECT_EQ(w.text(), QString::fromLatin1(c.text)) << c.stored;
        EXPECT_EQ(w.storedLength(), qint64(qstrlen(c.stored))) << c.stored;
        for (const auto &p : c.positions)
            EXPECT_EQ(w.at(p.first), p.second) << c.stored << " at " << p.first;
    }
}

// Texts inserted (texts read whose place could not be told, kept in the
// story) stand before the stored character at their key, whole, and every
// stored position from there on moves past them; one keyed at the end or
// past it follows the text. A stored stretch that could not be read after
// an inserted text is judged on its own.
TEST(StoryText, InsertedTextsComeBeforeTheirCharacterAndPositionsFollow)
{
    struct Case {
        const char *stored;
        QMap<qint64, QString> inserted;
        const char *text;
        QList<QPair<qint64, qint64>> positions; // stored -> written
    };
    const Case cases[] = {
        {"abT++\rcd\r", {{6, QStringLiteral("x1\rx2\r")}}, "ab \rx1\rx2\rcd\r",
         {{2, 2}, {5, 3}, {6, 10}, {7, 11}, {9, 13}}},
        {"ab\r", {{3, QStringLiteral("x\r")}}, "ab\rx\r", {{2, 2}, {3, 5}}},
        {"ab\r", {{9, QStringLiteral("x\r")}}, "ab\rx\r", {{3, 3}}},
        {"a\rb\rc", {{2, QStringLiteral("x\r")}, {4, QStringLiteral("y\r")}}, "a\rx\rb\ry\rc",
         {{1, 1}, {2, 4}, {3, 5}, {4, 8}, {5, 9}}},
        {"a\r#b", {{2, QStringLiteral("x\r")}}, "a\rx\rb", {{2, 4}, {3, 4}}},
    };
    for (const Case &c : cases) {
        const StoryText::Written w(stored(c.stored), {}, c.inserted);
        EXPECT_EQ(w.text().toStdString(), QString::fromLatin1(c.text).toStdString()) << c.stored;
        EXPECT_EQ(w.storedLength(), qint64(qstrlen(c.stored))) << c.stored;
        for (const auto &p : c.positions)
            EXPECT_EQ(w.at(p.first), p.second) << c.stored << " at " << p.first;
    }
}

// A text kept once the story is written goes in among the texts inserted
// at its key (where the writer says, never outside them): the positions
// before the key stay, those from it on move by its units, and where the
// inserted texts begin follows.
TEST(StoryText, TextsKeptOnceWrittenMoveThePositionsFromTheirKeyOn)
{
    struct Case {
        const char *what;
        QMap<qint64, QString> inserted; // when the text was made
        qint64 key, unit;               // the text kept once written
        const char *text;
        QList<QPair<qint64, qint64>> positions; // stored -> written
        qint64 insertedAtKey;
    };
    const Case cases[] = {
        {"a key of its own", {}, 3, 3, "ab\rk\rcd\r", {{2, 2}, {3, 5}, {5, 7}}, 3},
        {"before the texts kept at its key", {{3, QStringLiteral("x\r")}}, 3, 3, "ab\rk\rx\rcd\r",
         {{2, 2}, {3, 7}, {4, 8}}, 3},
        {"after them", {{3, QStringLiteral("x\r")}}, 3, 5, "ab\rx\rk\rcd\r", {{2, 2}, {3, 7}}, 3},
        {"a unit outside them taken to their end", {{3, QStringLiteral("x\r")}}, 3, 40, "ab\rx\rk\rcd\r",
         {{3, 7}}, 3},
        {"before a later key", {{6, QStringLiteral("y\r")}}, 3, 3, "ab\rk\rcd\ry\r", {{3, 5}, {6, 10}}, 3},
        {"at the end", {}, 6, 6, "ab\rcd\rk\r", {{5, 5}, {6, 8}}, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        StoryText::Written w(stored("ab\rcd\r"), {}, c.inserted);
        w.insert(c.key, c.unit, QStringLiteral("k\r"));
        EXPECT_EQ(w.text().toStdString(), std::string(c.text));
        EXPECT_EQ(w.storedLength(), 6);
        for (const auto &p : c.positions)
            EXPECT_EQ(w.at(p.first), p.second) << " at " << p.first;
        EXPECT_EQ(w.insertedAt(c.key), c.insertedAtKey);
    }
}

// Characters that could not be read: a stretch of them between two words'
// characters is one space, so the sides never make one word; beside a space,
// a return, a table or at either end of the text it is nothing.
TEST(StoryText, UnreadCharactersKeepTheWordsOnEitherSideApart)
{
    struct Case {
        const char *stored;
        const char *text;
        QList<QPair<qint64, qint64>> positions; // stored -> written
    };
    const Case cases[] = {
        {"ab##cd", "ab cd", {{2, 2}, {3, 3}, {4, 3}, {6, 5}}},
        {"a#b#c", "a b c", {{1, 1}, {2, 2}, {4, 4}}},
        {"ab#~#cd", "ab cd", {{3, 3}, {5, 3}, {7, 5}}},
        {"ab ##cd", "ab cd", {{3, 3}, {5, 3}}},
        {"ab##\rcd", "ab\rcd", {{4, 2}}},
        {"abT#cd", "ab cd", {{4, 3}}},
        {"##cd", "cd", {{2, 0}}},
        {"ab##", "ab", {{4, 2}}},
        {"~#~", "", {{3, 0}}},
    };
    for (const Case &c : cases) {
        const StoryText::Written w(stored(c.stored));
        EXPECT_EQ(w.text(), QString::fromLatin1(c.text)) << c.stored;
        for (const auto &p : c.positions)
            EXPECT_EQ(w.at(p.first), p.second) << c.stored << " at " << p.first;
    }
}

// Which stored characters could not be read, and which table a table or
// continuation character belongs to: the writer places an anchor by them.
TEST(StoryText, ItKnowsUnreadCharactersAndTheTableOfEachContinuation)
{
    const StoryText::Written w(stored("ab##T++c+T#+"));
    const bool unread[] = {false, false, true, true, false, false, false, false, false, false, true, false};
    const qint64 table[] = {-1, -1, -1, -1, 4, 4, 4, -1, -1, 9, -1, -1};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(w.unread(i), unread[i]) << i;
        EXPECT_EQ(w.tableOf(i), table[i]) << i;
    }
    EXPECT_FALSE(w.unread(12));
    EXPECT_EQ(w.tableOf(-1), -1);
    EXPECT_EQ(w.tableOf(12), -1);
}

// A stored cell text ends with the paragraph end that closes the cell; the
// cell's own returns stay.
TEST(StoryText, CellTextsLoseTheirClosingReturnOnly)
{
    EXPECT_EQ(StoryText::cellText(stored("x\r")), QStringLiteral("x"));
    EXPECT_EQ(StoryText::cellText(stored("x\ry\r\r")), QStringLiteral("x\ry\r"));
    EXPECT_EQ(StoryText::cellText(stored("T\r")), QStringLiteral(" "));
    EXPECT_EQ(StoryText::cellText(stored("\r")), QString());
    EXPECT_EQ(StoryText::cellText(stored("no end")), QStringLiteral("no end"));
}
