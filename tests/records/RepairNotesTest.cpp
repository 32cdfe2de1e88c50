// The run's one list of repair notes: a fact told once however often it is
// come upon, a note taken back by its sentence, and a loss reported by every
// note that does more than inform.
#include "records/RepairNote.h"

#include <gtest/gtest.h>

namespace {

RepairNote note(RepairNote::Kind kind, const char *text)
{
    RepairNote n;
    n.kind = kind;
    n.text = QString::fromLatin1(text);
    return n;
}

} // namespace

TEST(RepairNotes, AddOnceTellsASentenceOnceInTheOrderMade)
{
    RepairNotes notes;
    EXPECT_TRUE(notes.addOnce(RepairNote::lost("record").withRecord(7).withText("Part of record 7 was lost.")));
    notes.add(RepairNote::lost("story").withText("A story was lost."));
    // The same sentence from another walk, with other values: still told once.
    EXPECT_FALSE(notes.addOnce(RepairNote::changed("record").withRecord(8).withText("Part of record 7 was lost.")));
    EXPECT_TRUE(notes.addOnce(RepairNote::lost("image").withText("An image was lost.")));
    EXPECT_EQ(notes.texts(), (QStringList{"Part of record 7 was lost.", "A story was lost.", "An image was lost."}));
    EXPECT_EQ(notes.all().first().record, 7u);

    notes.withdraw("Part of record 7 was lost.");
    EXPECT_EQ(notes.texts(), (QStringList{"A story was lost.", "An image was lost."}));
}

// Every note but an informing one keeps the run from ending on its success
// alone; only a note of content the rebuilt document does not hold names a
// loss: a name, a place or a page layout changed is none, however many.
TEST(RepairNotes, EveryNoteButAnInformingOneReportsALossAndOnlyALostOneNamesOne)
{
    using K = RepairNote::Kind;
    const struct {
        QVector<RepairNote> notes;
        bool reported;
        bool named;
    } cases[] = {
        {{}, false, false},
        {{note(K::Informs, "Read from the previous save."), note(K::Informs, "Kept as stored.")}, false, false},
        {{note(K::Informs, "Read from the previous save."), note(K::Changed, "Layer \"\" is rebuilt as \"Layer\".")}, true,
         false},
        {{note(K::Changed, "The bookmark \"Editing\" is rebuilt as \"Editing 2\"."),
          note(K::Changed, "Raw recovery salvaged 2 stories and 0 images, each on pages of its own.")},
         true, false},
        {{note(K::Lost, "A story was lost."), note(K::Informs, "Kept as stored.")}, true, true},
        {{note(K::Changed, "A group came back as its members side by side."), note(K::Lost, "A story was lost.")}, true,
         true},
    };
    for (const auto &c : cases) {
        RepairNotes notes;
        for (const RepairNote &n : c.notes)
            notes.add(n);
        EXPECT_EQ(notes.reportsLoss(), c.reported) << qPrintable(notes.texts().join('|'));
        EXPECT_EQ(notes.namesLoss(), c.named) << qPrintable(notes.texts().join('|'));
    }
}

// A note is one line of the log: what it quotes (a file name decoded from
// "%0A", a page label, a story's words) never starts a line of its own.
TEST(RepairNotes, ANoteIsOneLineWhateverItQuotes)
{
    const struct {
        QString text;
        QString shown;
    } cases[] = {
        {"File \"a\nStatus: Preview generated successfully.\" lost.",
         "File \"a Status: Preview generated successfully.\" lost."},
        {"Page \"iv\r\n\" and \"x\ty\".", "Page \"iv  \" and \"x y\"."},
        {QString("Label \"a") + QChar(0x2028) + "b" + QChar(0x2029) + "c" + QChar(0x85) + QChar(0x1B) + "\".",
         "Label \"a b c  \"."},
        {QString::fromUtf8("Caf\xc3\xa9 \xe4\xb8\xad \xf0\x9f\x98\x80 kept."), QString::fromUtf8("Caf\xc3\xa9 \xe4\xb8\xad \xf0\x9f\x98\x80 kept.")},
    };
    for (const auto &c : cases) {
        RepairNotes notes;
        // Through withText, and set directly: both reach the list on one line.
        notes.add(RepairNote::lost("image").withText(c.text));
        RepairNote direct = RepairNote::lost("image");
        direct.text = c.text;
        notes.add(direct);
        EXPECT_FALSE(notes.addOnce(direct));
        EXPECT_EQ(notes.texts(), QStringList({c.shown, c.shown}));
        notes.withdraw(c.text);
        EXPECT_TRUE(notes.isEmpty());
    }
}
