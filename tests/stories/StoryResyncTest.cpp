// The parts of a story-text record found again after a stretch of it that
// could not be read: where they are believed, what of the part before them is
// kept, and where nothing is taken for text. Both byte orders.
#include "stories/StoryResync.h"

#include <QtEndian>
#include <gtest/gtest.h>

namespace {

QByteArray u32(quint32 v, bool big)
{
    QByteArray out(4, '\0');
    if (big)
        qToBigEndian(v, out.data());
    else
        qToLittleEndian(v, out.data());
    return out;
}

// 8-bit runs of at most 255 characters, the header's count first in a
// little-endian document.
QByteArray runs(const QByteArray &text, bool big)
{
    QByteArray out;
    for (int at = 0; at < text.size(); at += 255) {
        const QByteArray run = text.mid(at, 255);
        const char n = char(run.size()), type = char(0x40);
        out += big ? QByteArray(1, type) + QByteArray(1, n) : QByteArray(1, n) + QByteArray(1, type);
        out += run;
    }
    return out;
}

QByteArray part(const QByteArray &text, bool big)
{
    const QByteArray r = runs(text, big);
    return u32(quint32(r.size() + 4), big) + u32(quint32(text.size()), big) + r;
}

QByteArray words(quint32 characters, quint32 next, bool big)
{
    return u32(characters, big) + u32(0, big) + u32(next, big);
}

// An 8-bit run of `text` (up to 16383 characters) whose header's first byte
// was lost: what is left is its second byte, the type in a little-endian
// document (0x41 for 256 to 511 characters: an 'A'), the count in a
// big-endian one.
QByteArray runCutInItsHeader(const QByteArray &text, bool big)
{
    const int n = text.size();
    return QByteArray(1, big ? char(n & 0xFF) : char(0x40 + (n >> 8))) + text;
}

struct Case {
    const char *what;
    QByteArray bytes;   // from the first byte after what was lost
    bool found;
    QString text;       // what comes back
    int tailCharacters; // of it, the end of the part before
};

} // namespace

TEST(StoryResync, FindsThePartsAfterALostStretchAndKeepsWhatThePartBeforeThemShows)
{
    for (const bool big : {false, true}) {
        SCOPED_TRACE(big ? "big-endian" : "little-endian");
        const QByteArray two = part("second part", big), three = part("third", big);
        const QByteArray maritime = QByteArray("Maritime spatial planning. ").repeated(11).left(300);
        const Case cases[] = {
            {"the end of a run whose header was lost, then whole parts",
             QByteArray("of the first") + two + three + words(40, 7, big), true, "of the firstsecond partthird", 12},
            {"the end of a run, a whole run, then a part",
             QByteArray("end") + runs("whole run", big) + two + words(40, 7, big), true, "endwhole runsecond part", 12},
            {"lengths and counts of a lost part's header before the parts: nothing taken for text",
             u32(300, big) + u32(12, big) + two + words(20, 0, big), true, "second part", 0},
            {"parts with no words after them are not believed", QByteArray("xy") + two + three, false, QString(), 0},
            {"text alone", QByteArray("nothing but the text of a run"), false, QString(), 0},
            // What is left of a cut header is no character of the text.
            {"a run of 300 characters whose header was cut, then a part",
             runCutInItsHeader(maritime, big) + two + words(40, 7, big), true,
             QString::fromLatin1(maritime) + "second part", int(maritime.size())},
            {"a run of 8 characters whose header was cut, then a part",
             runCutInItsHeader("Maritime", big) + two + words(40, 7, big), true, "Maritimesecond part", 8},
            {"zeros", QByteArray(64, '\0'), false, QString(), 0},
            {"a part whose runs decode to fewer characters than it says",
             u32(15, big) + u32(40, big) + runs("eleven char", big) + words(20, 0, big), false, QString(), 0},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.what);
            const QByteArray lost(100, '\0');
            const QByteArray bytes = lost + c.bytes;
            const StoryResync::Found f = StoryResync::textAfter(bytes, lost.size(), bytes.size(), big, 100);
            EXPECT_EQ(f.found, c.found);
            EXPECT_EQ(f.text, c.text);
            EXPECT_EQ(f.tailCharacters, c.tailCharacters);
            if (f.found)
                EXPECT_EQ(f.wordsAt, bytes.size() - 12);
        }
    }
}

// A part whose runs were written over in the middle: the runs that hold text
// before the damage and the runs after it that fill the rest of the part with
// text, no more characters together than the part says it holds (a start
// that holds more is a stretch of the damage read as text); a part that
// holds bytes no text is made of is never whole, whatever it decodes to.
TEST(StoryResync, DamageInAPartEndsWhereTextFillsTheRestWithinThePartsCount)
{
    for (const bool big : {false, true}) {
        SCOPED_TRACE(big ? "big-endian" : "little-endian");
        const QByteArray before = runs("abc ", big);
        const QByteArray damage = runs("\x01", big);
        const QByteArray xy = runs("xy", big), hello = runs("hello", big);
        const QByteArray bytes = before + damage + xy + hello;
        const qint64 damagedFrom = before.size();
        const struct {
            qint64 characters;
            QString after;
            qint64 damagedTo;
        } cases[] = {
            {11, "xyhello", damagedFrom + damage.size()},
            {9, "hello", damagedFrom + damage.size() + xy.size()},
            {-1, "xyhello", damagedFrom + damage.size()},
            {5, QString(), bytes.size()},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.characters);
            const StoryResync::DamagedRuns d = StoryResync::damagedRuns(bytes, 0, bytes.size(), big, c.characters);
            EXPECT_EQ(d.before, QStringLiteral("abc "));
            EXPECT_EQ(d.damagedFrom, damagedFrom);
            EXPECT_EQ(d.after, c.after);
            EXPECT_EQ(d.damagedTo, c.damagedTo);
        }

        // Whole parts: runs that decode to the count and hold text.
        const QByteArray whole = part("whole", big);
        EXPECT_TRUE(StoryResync::wholePartAt(whole, 0, whole.size(), big));
        QByteArray control = part("who\x01" "e", big);
        EXPECT_FALSE(StoryResync::wholePartAt(control, 0, control.size(), big));
        const QByteArray c1 = part("wh\x85le", big);
        EXPECT_FALSE(StoryResync::wholePartAt(c1, 0, c1.size(), big));
        // ... nor found again after a stretch that was lost.
        const QByteArray lost(40, '\0');
        const QByteArray afterLost = lost + c1 + words(5, 0, big);
        EXPECT_FALSE(StoryResync::textAfter(afterLost, lost.size(), afterLost.size(), big, 4).found);
    }
}

// Bytes written over the middle of a run read as text often enough: where
// they begin is found going back from the first byte that is no text while
// the bytes still show what text seldom holds, and what is kept ends at the
// last space before them (what is left of a cut word is none). Junk that
// reads as a run of its own (a control code text never ends a word with, a
// sign of the upper half) is no text either; zeros from a run's header on
// are a stretch cleared, and everything before them is kept (zeros inside a
// run cut its word); a tab right before them cuts no word into the text.
TEST(StoryResync, TextBeforeBytesWrittenOverEndsWhereTheyBegin)
{
    const struct {
        const char *what;
        QByteArray before; // the runs, up to the damage
        QByteArray damage; // what follows them
        QString kept;
    } cases[] = {
        {"written over inside a run", "the quick brown fox jumpsQz\xA7k\xC3\xA9", "\x85\x91", "the quick brown fox "},
        {"written over from the middle of a word, plausible bytes first", "coastal waters, there aQ", "\x01\x9E",
         "coastal waters, there "},
        {"a control code and signs of the upper half as text", "It said so. \x03\xB1" "Ab", "\x8F", "It said so. "},
        {"zeros after its run", "the quick brown fo", QByteArray(4, '\0'), "the quick brown fo"},
        {"zeros inside its run", "the quick brown fo", QByteArray("\0\0\0\x01", 4), "the quick brown "},
        {"a clean run, then a header that does not read", "the end.\r", "\x22\x11", "the end.\r"},
        // A tab right before them may be their own first byte, written over
        // a letter: the word before it is kept only where the text holds it
        // elsewhere as a whole word. A space there is the text's own.
        {"a tab after a cut word", "the quick brown fo\t", "\x85\x91", "the quick brown "},
        {"a tab after a word the text holds elsewhere", "The fox saw the\t", "\x85\x91", "The fox saw the\t"},
        {"a space after a word", "the quick brown fox ", "\x85\x91", "the quick brown fox "},
    };
    for (const bool big : {false, true}) {
        SCOPED_TRACE(big ? "big-endian" : "little-endian");
        for (const auto &c : cases) {
            SCOPED_TRACE(c.what);
            // The text as one run whose header claims the damage too: the
            // damage lies inside it, or (zeros, a header) right after it.
            const bool inside = c.damage != QByteArray(4, '\0') && c.damage != QByteArray("\x22\x11");
            QByteArray bytes;
            if (inside) {
                const QByteArray r = runs(c.before + c.damage, big);
                bytes = r;
            } else {
                bytes = runs(c.before, big) + c.damage;
            }
            const qint64 damageAt = 2 + c.before.size();
            const qint64 kept = StoryResync::keptBefore(bytes, 0, damageAt, big);
            QString text;
            for (qint64 i = 2; i < kept; ++i)
                text += QChar(uchar(bytes.at(int(i))));
            EXPECT_EQ(text.toStdString(), c.kept.toStdString());
        }
    }
}
