// The one rule for rebuilt names, kind by kind: control characters left out,
// empty names given a stand-in or left to InDesign, names made unique where
// InDesign wants them unique, a record asking again given the same name, and
// every change noted once.
#include "records/RebuiltNames.h"

#include <gtest/gtest.h>

namespace {

struct Ask {
    RebuiltNames::Kind kind;
    quint32 record;
    QString read;
    QString standIn;
    QString given;
    bool noted;
    quint32 scope = 0;
};

QString withNul(const char *before, const char *after)
{
    return QString::fromLatin1(before) + QChar(0) + QString::fromLatin1(after);
}

} // namespace

TEST(RebuiltNames, OneRuleForEveryKind)
{
    using K = RebuiltNames;
    const QList<Ask> asks = {
        // Hyperlinks: a zero inside no longer cuts the name; a repeat is made unique.
        {K::Hyperlink, 20, withNul("Harbour", "North"), QString(), "HarbourNorth", true},
        {K::Hyperlink, 22, withNul("Harbour", "South"), QString(), "HarbourSouth", true},
        {K::Hyperlink, 24, "HarbourNorth", QString(), "HarbourNorth 2", true},
        {K::Hyperlink, 26, "HarbourNorth", QString(), "HarbourNorth 3", true},
        // The same record asking again keeps its name and is not noted again.
        {K::Hyperlink, 24, "HarbourNorth", QString(), "HarbourNorth 2", false},
        // An empty name without a stand-in stays empty (InDesign names the
        // object), and never takes part in the uniqueness.
        {K::Bookmark, 30, withNul("", ""), QString(), "", true},
        {K::Bookmark, 31, "", QString(), "", false},
        {K::Bookmark, 32, "Intro", QString(), "Intro", false},
        // A bookmark keeps its tabs (a table of contents names its bookmarks
        // after its entries); its name is unique among the bookmarks nested
        // in one bookmark only.
        {K::Bookmark, 33, "1.\tIntro\r", QString(), "1.\tIntro", true},
        {K::Bookmark, 34, "Intro", QString(), "Intro", false, 33},
        {K::Bookmark, 35, "Intro", QString(), "Intro 2", true, 33},
        {K::Bookmark, 36, "Intro", QString(), "Intro 2", true},
        {K::Bookmark, 37, "", "Bookmark", "Bookmark", true, 33},
        {K::Hyperlink, 38, "1.\tIntro", QString(), "1.Intro", true},
        // A stand-in for an empty style name, unique as any other name.
        {K::ParagraphStyle, 40, "", "DefaultStyle", "DefaultStyle", true},
        {K::ParagraphStyle, 41, "\x01\x02", "DefaultStyle", "DefaultStyle 2", true},
        // Kinds keep their names apart: a character style may share a
        // paragraph style's name.
        {K::CharacterStyle, 40, "DefaultStyle", "DefaultStyle", "DefaultStyle", false},
        // Swatches are cleaned, never renumbered (the swatch script tells
        // colours of one name apart by their values).
        {K::Swatch, 50, withNul("Blue", ""), QString(), "Blue", true},
        {K::Swatch, 51, "Blue", QString(), "Blue", false},
        // A record read again under another name settles that name, and the
        // name it gave up is free again.
        {K::Layer, 60, withNul("Back", ""), "Layer", "Back", true},
        {K::Layer, 60, "Back", "Layer", "Back", false},
        {K::Layer, 61, "Back", "Layer", "Back 2", true},
        // Namesakes take the lowest free number: one a record read as such
        // holds is passed over, one given up is taken again, and the ones
        // after go on from where they stopped.
        {K::Hyperlink, 70, "Mark", QString(), "Mark", false},
        {K::Hyperlink, 71, "Mark 3", QString(), "Mark 3", false},
        {K::Hyperlink, 72, "Mark", QString(), "Mark 2", true},
        {K::Hyperlink, 73, "Mark", QString(), "Mark 4", true},
        {K::Hyperlink, 72, "Elsewhere", QString(), "Elsewhere", false},
        {K::Hyperlink, 74, "Mark", QString(), "Mark 2", true},
        {K::Hyperlink, 75, "Mark", QString(), "Mark 5", true},
    };
    RebuiltNames names;
    for (const Ask &a : asks) {
        RepairNotes notes;
        EXPECT_EQ(names.settle(a.kind, a.record, a.read, a.standIn, &notes, a.scope), a.given)
            << a.kind << " " << a.record << " " << qPrintable(shownName(a.read));
        EXPECT_EQ(notes.size(), a.noted ? 1 : 0) << a.record << " " << qPrintable(notes.texts().join('|'));
        EXPECT_EQ(names.given(a.kind, a.record), a.given);
    }
    EXPECT_TRUE(names.given(K::Hyperlink, 99).isNull());
}

TEST(RebuiltNames, NotesShowTheNameAsReadAndWhy)
{
    RebuiltNames names;
    RepairNotes notes;
    names.settle(RebuiltNames::Hyperlink, 7, "Site", QString(), &notes);
    names.settle(RebuiltNames::Hyperlink, 8, withNul("Si", "te"), QString(), &notes);
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes.all().first().kind, RepairNote::Kind::Changed);
    EXPECT_EQ(notes.all().first().record, 8u);
    EXPECT_EQ(notes.texts().first(), QStringLiteral("Hyperlink (record 8) \"Si\\u0000te\" is rebuilt as \"Site 2\": its control "
                                            "characters are left out, another has its name."));
}
