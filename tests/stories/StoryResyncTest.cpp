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
        const Case cases[] = {
            {"the end of a run whose header was lost, then whole parts",
             QByteArray("of the first") + two + three + words(40, 7, big), true, "of the firstsecond partthird", 12},
            {"the end of a run, a whole run, then a part",
             QByteArray("end") + runs("whole run", big) + two + words(40, 7, big), true, "endwhole runsecond part", 12},
            {"lengths and counts of a lost part's header before the parts: nothing taken for text",
             u32(300, big) + u32(12, big) + two + words(20, 0, big), true, "second part", 0},
            {"parts with no words after them are not believed", QByteArray("xy") + two + three, false, QString(), 0},
            {"text alone", QByteArray("nothing but the text of a run"), false, QString(), 0},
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
