// The words a cell's gap note takes once the rebuilt document says where its
// rows stand: rows of one table are counted together, rows of two tables
// each in its own.
#include "stories/GapPlaces.h"

#include <gtest/gtest.h>

namespace {

TEST(GapPlaces, RowsPlacedNameTheirTableWhereAGapRunsOverTwo)
{
    struct Case {
        int rows[2];
        bool oneTable;
        const char *want;
    };
    const Case cases[] = {
        {{2, 2}, true, "the text (row 2, in frame F on page 4 of the rebuilt document)"},
        {{2, 6}, true, "the text (rows 2 to 6, in frame F on page 4 of the rebuilt document)"},
        {{6, 2}, false,
         "the text (from row 6 of its table to row 2 of a table after it, in frame F on page 4 of the rebuilt "
         "document)"},
    };
    const int pages[2] = {4, 4};
    for (const Case &c : cases)
        EXPECT_EQ(GapPlaces::rowsPlaced(QStringLiteral("the text"), QString(), QStringLiteral("F"), pages, c.rows,
                                        c.oneTable)
                      .toStdString(),
                  c.want);
    // Where the note names tables and no cell, the tables stand in the rows'
    // place, one table or two.
    const int rows[2] = {6, 2};
    EXPECT_EQ(GapPlaces::rowsPlaced(QStringLiteral("the text"), QStringLiteral("its tables at characters 3 and 9"),
                                    QStringLiteral("F"), pages, rows, false)
                  .toStdString(),
              "the text (its tables at characters 3 and 9, in frame F on page 4 of the rebuilt document)");
}

} // namespace
