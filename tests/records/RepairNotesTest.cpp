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

TEST(RepairNotes, EveryNoteButAnInformingOneReportsALoss)
{
    using K = RepairNote::Kind;
    const struct {
        QVector<RepairNote> notes;
        bool loss;
    } cases[] = {
        {{}, false},
        {{note(K::Informs, "Read from the previous save."), note(K::Informs, "Kept as stored.")}, false},
        {{note(K::Informs, "Read from the previous save."), note(K::Changed, "Layer \"\" is rebuilt as \"Layer\".")}, true},
        {{note(K::Lost, "A story was lost."), note(K::Informs, "Kept as stored.")}, true},
    };
    for (const auto &c : cases) {
        RepairNotes notes;
        for (const RepairNote &n : c.notes)
            notes.add(n);
        EXPECT_EQ(notes.reportsLoss(), c.loss) << qPrintable(notes.texts().join('|'));
    }
}
