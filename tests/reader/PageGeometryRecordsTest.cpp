// Page geometry records: position, size, applied master, columns, margins and
// page colours into PageBlockCoord, and the page's hand-over at the end of its
// block; both byte orders.
#include "DispatcherTestFixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <limits>

namespace {

// The helpers pack values in points into record bytes, a walk reads them as one block, and the
// expected results are the same points times this factor, so 612 becomes 215.832. The records of a
// block gather in PageBlockCoord, which keeps its values from one walk to the next. A position
// record is what makes the block count as a page, and at the end of the block that page goes into
// spreadPageCoords and the lists for the left and top edges. Sp or Mp and the page counters must
// be set before the walk, because the page is stamped with them.
constexpr double kCoord = 1.058 / 3.0;

class PageGeometryRecords : public DispatcherFixture {
protected:
    // x lies 32 bytes into the payload and y 40 bytes in.
    QByteArray position(double x, double y) const { return rec(0x5CC, zeros(32) + f64(x) + f64(y)); }
    // The 16 zero bytes fill the place of x1 and y1, so this is pageBounds with a start of 0, 0.
    QByteArray pageSize(double x2, double y2) const { return rec(0x5DD, zeros(16) + f64(x2) + f64(y2)); }
    QByteArray pageBounds(double x1, double y1, double x2, double y2) const
    {
        return rec(0x5DD, f64(x1) + f64(y1) + f64(x2) + f64(y2));
    }
    // The gutter comes after n values of 8 bytes, at offset 4 + 8 * n, which is 44 for five
    // values. The 0x11 filler makes a gutter read from the wrong offset differ from the expected
    // one.
    QByteArray columns(quint32 n, double gutter) const
    {
        return rec(0x528, u32(n) + QByteArray(int(8 * n), '\x11') + f64(gutter));
    }
    // The stored order is top, bottom, left, right, four doubles in 32 bytes.
    QByteArray margins(double t, double b, double l, double r) const
    {
        return rec(0x51A, f64(t) + f64(b) + f64(l) + f64(r));
    }
};

} // namespace

TEST_P(PageGeometryRecords, PageWithMarginsAndColumnsIsHandedOverAtTheEndOfItsBlock)
{
    Sp = 3;
    // Starting at 1 shows both halves of the numbering: the page takes 1 and the counter moves on
    // to 2.
    SpreadPageIndex = 1;
    walk(position(-612, 0) + pageSize(612, 792) + columns(5, 12) + margins(36, 48, 54, 60));

    EXPECT_FALSE(bPageProBlock); // consumed by the end of the block
    ASSERT_EQ(reader->spreadPageCoords.size(), 1);
    ASSERT_EQ(reader->pageCoordsForLeft.size(), 1);
    ASSERT_EQ(reader->pageCoordsForTop.size(), 1);
    const pageproblockcord &p = reader->spreadPageCoords.first();
    EXPECT_TRUE(p.spreadPageFlag);
    EXPECT_FALSE(p.masterPageFlag);
    EXPECT_EQ(p.spreadIndex, 3);
    EXPECT_EQ(p.spreadPageIndex, 1);
    EXPECT_EQ(SpreadPageIndex, 2);
    EXPECT_DOUBLE_EQ(p.originX, -612 * kCoord);
    EXPECT_DOUBLE_EQ(p.originY, 0);
    EXPECT_DOUBLE_EQ(p.boundsX2, 612 * kCoord);
    EXPECT_DOUBLE_EQ(p.boundsY2, 792 * kCoord);
    EXPECT_EQ(p.columnCount, 2); // five stored values, half of them columns
    EXPECT_DOUBLE_EQ(p.columnGutter, 12 * kCoord);
    EXPECT_DOUBLE_EQ(p.top, 36 * kCoord);
    EXPECT_DOUBLE_EQ(p.bottom, 48 * kCoord);
    EXPECT_DOUBLE_EQ(p.left, 54 * kCoord);
    EXPECT_DOUBLE_EQ(p.right, 60 * kCoord);
    // The margins record is the last of the block, so this holds only if the page is handed over
    // after every record has been read, not at the position record.
    EXPECT_DOUBLE_EQ(reader->pageCoordsForTop.first().right, p.right);
}

TEST_P(PageGeometryRecords, PageBoundsThatDoNotStartAtZeroGiveWidthHeightAndEdges)
{
    // A page's own bounds may start away from 0 (a business card cut from a
    // wider sheet: 7.2, 0, 244.8, 144). Its size is x2 - x1 by y2 - y1 and its
    // left and top edges lie at its translation plus x1 and y1, whichever of
    // the two records comes first.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        const char *what;
        double tx, ty, x1, y1, x2, y2;
        bool sizeFirst;
        double width, height, left, top; // points
    };
    // For the card, left is -122.4 + 7.2 = -115.2 and width 244.8 - 7.2 = 237.6. With both starts
    // set, width is 95 - (-5) = 100 and top is 20 + 30 = 50. A start that is not a number counts
    // as 0, so the last row keeps 300 by 400 at 10, 20.
    const Row rows[] = {
        {"at 0", -612, 0, 0, 0, 612, 792, false, 612, 792, -612, 0},
        {"card", -122.4, -72, 7.2, 0, 244.8, 144, false, 237.6, 144, -115.2, -72},
        {"card, size first", -122.4, -72, 7.2, 0, 244.8, 144, true, 237.6, 144, -115.2, -72},
        {"both starts", 10, 20, -5, 30, 95, 130, false, 100, 100, 5, 50},
        {"start not a number", 10, 20, nan, nan, 300, 400, false, 300, 400, 10, 20},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        // All rows share one reader, and the size checks below expect exactly one page for each
        // row.
        reader->spreadPageCoords.clear();
        reader->pageCoordsForLeft.clear();
        reader->pageCoordsForTop.clear();
        // Without the reset, bounds or a position left by the row before could hide a mistake in
        // how the two records are combined.
        PageBlockCoord = pageproblockcord();
        // The local variable hides the helper of the same name, hence the explicit this.
        const QByteArray position = this->position(r.tx, r.ty);
        const QByteArray bounds = pageBounds(r.x1, r.y1, r.x2, r.y2);
        walk(r.sizeFirst ? bounds + position : position + bounds);
        ASSERT_EQ(reader->spreadPageCoords.size(), 1);
        ASSERT_EQ(reader->pageCoordsForLeft.size(), 1);
        const pageproblockcord &p = reader->spreadPageCoords.first();
        EXPECT_NEAR(p.boundsX2, r.width * kCoord, 1e-9);
        EXPECT_NEAR(p.boundsY2, r.height * kCoord, 1e-9);
        EXPECT_NEAR(p.originX, r.left * kCoord, 1e-9);
        EXPECT_NEAR(p.originY, r.top * kCoord, 1e-9);
        // The edge lists must hold the shifted edges too, not the bare translation.
        EXPECT_NEAR(reader->pageCoordsForLeft.first().originX, r.left * kCoord, 1e-9);
        EXPECT_NEAR(reader->pageCoordsForTop.first().originY, r.top * kCoord, 1e-9);
    }
}

TEST_P(PageGeometryRecords, PageSizeThatIsNotANumberStaysSo)
{
    // The framing leaves such a page's frame alone; it is never read as 0.
    walk(position(0, 0) + pageBounds(0, 0, std::numeric_limits<double>::infinity(),
                                     std::numeric_limits<double>::quiet_NaN()));
    ASSERT_EQ(reader->spreadPageCoords.size(), 1);
    // This accepts infinity as well as not-a-number. Unlike a start that is not a number, such an
    // end is not replaced by 0.
    EXPECT_FALSE(std::isfinite(reader->spreadPageCoords.first().boundsX2));
    EXPECT_FALSE(std::isfinite(reader->spreadPageCoords.first().boundsY2));
}

TEST_P(PageGeometryRecords, MasterPagesAreNumberedWithinTheirSpread)
{
    bMasterPage = true;
    Mp = 2;
    walk(position(0, 0) + pageSize(1, 1));
    // A second block of the same master spread, with a position alone, is enough for a hand-over
    // and takes the next page number.
    walk(position(612, 0));
    ASSERT_EQ(reader->spreadPageCoords.size(), 2);
    EXPECT_EQ(reader->spreadPageCoords.at(0).spreadPageIndex, 0);
    EXPECT_EQ(reader->spreadPageCoords.at(1).spreadPageIndex, 1);
    // On a master page the spread index comes from Mp.
    EXPECT_EQ(reader->spreadPageCoords.at(1).spreadIndex, 2);
    EXPECT_FALSE(reader->spreadPageCoords.at(1).spreadPageFlag);
    EXPECT_TRUE(reader->spreadPageCoords.at(0).masterPageFlag);
}

TEST_P(PageGeometryRecords, BlockWithoutPositionIsNotHandedOver)
{
    walk(pageSize(612, 792) + margins(1, 2, 3, 4));
    EXPECT_TRUE(reader->spreadPageCoords.isEmpty());
    // The margins are still stored although no page is handed over, so they remain in
    // PageBlockCoord after the walk.
    EXPECT_DOUBLE_EQ(PageBlockCoord.top, 1 * kCoord);
}

TEST_P(PageGeometryRecords, ShortMarginsRecordChangesNothing)
{
    // The value 5 is a marker: the record holds 24 bytes instead of 32, and reading even its first
    // double would overwrite the marker with 1 * kCoord.
    PageBlockCoord.top = 5;
    walk(rec(0x51A, f64(1) + f64(2) + f64(3)) + position(0, 0));
    EXPECT_DOUBLE_EQ(PageBlockCoord.top, 5);
    EXPECT_EQ(reader->spreadPageCoords.size(), 1); // the record after it is still read
}

TEST_P(PageGeometryRecords, AppliedMasterIsNamedFromTheMasterList)
{
    master a;
    a.recordId = 40;
    a.namePrefix = QStringLiteral("A");
    a.baseName = QStringLiteral("Master");
    master unnamed;
    unnamed.recordId = 41;
    unnamed.namePrefix = QStringLiteral("B");
    reader->masterSpreads = {a, unnamed};

    struct Row {
        quint32 id;
        QString before, after;
    };
    const Row rows[] = {
        {40, "", "A-Master"},
        {41, "A-Master", ""},        // listed without a base name: no name
        {99, "Kept", "Kept"},        // not listed: the name stays
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.id);
        // Each row starts from a known name, which tells a name that was cleared from one that was
        // left alone. The id is stored in all three cases, even when no master has it.
        PageBlockCoord.appliedMaster = r.before;
        walk(rec(0x140F, u32(r.id)));
        EXPECT_EQ(PageBlockCoord.masterId, r.id);
        EXPECT_EQ(PageBlockCoord.appliedMaster, r.after);
    }
}

TEST_P(PageGeometryRecords, ColourReferenceThatCannotBeReadAddsNoColourAndKeepsThePlace)
{
    // The list is filled beforehand, so taking its first entry after a failed read would show up
    // as "Stale". The position record at the end proves that the walk found its way back into the
    // block.
    RgbColor stale;
    stale.name = QStringLiteral("Stale");
    reader->colorList = {stale};
    walk(rec(0x5FF, u32(12) + zeros(8)) + rec(0x117, u32(0)) + position(1, 2));
    EXPECT_TRUE(PageBlockCoord.colorEntries.isEmpty());
    EXPECT_TRUE(PageBlockCoord.currentColor.name.isEmpty());
    ASSERT_EQ(reader->spreadPageCoords.size(), 1);
    EXPECT_DOUBLE_EQ(reader->spreadPageCoords.first().originY, 2 * kCoord);
}

TEST_P(PageGeometryRecords, ColourReadWhileATempFileIsTheInputComesBackToTheTempFile)
{
    // The page block was joined into a temp file; its colour record leads
    // into the document and the walk must go on in the temp file.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString documentPath = dir.filePath("document.indd");
    const QString tempPath = dir.filePath("idtemp");
    {
        QFile doc(documentPath);
        ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
        doc.write(QByteArray(8192, '\0'));
    }
    // The position follows the colour record, so its x of 3 can only be read if the walk returns
    // to the right offset in the temp file.
    const QByteArray content = rec(0x5FF, u32(12)) + position(3, 6);
    {
        // The inner scope closes the file and writes out its buffer before the reader opens it.
        QFile temp(tempPath);
        ASSERT_TRUE(temp.open(QIODevice::WriteOnly));
        temp.write(content);
    }
    auto *temp = new QFile(tempPath);
    ASSERT_TRUE(temp->open(QIODevice::ReadOnly));
    // The pointer is about to be overwritten, so the old device is deleted first.
    delete reader->device;
    reader->device = temp;
    fileName = documentPath;
    btempFileOpen = true;
    // This test calls ReadBlocks directly rather than through walk, so it sets the byte order and
    // file size itself.
    bBigEndian = bigEndian();
    FileSize = 8192;
    reader->ReadBlocks(quint32(content.size()));

    // The device is fetched anew because the colour read may have replaced it, which would leave
    // temp pointing at a deleted object.
    auto *after = qobject_cast<QFile *>(reader->device);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->fileName(), tempPath);
    EXPECT_TRUE(btempFileOpen);
    ASSERT_EQ(reader->spreadPageCoords.size(), 1);
    EXPECT_DOUBLE_EQ(reader->spreadPageCoords.first().originX, 3 * kCoord);
    // The directory disappears with the test, so its path must not stay behind as the current
    // document.
    fileName.clear();
}

VK_BOTH_BYTE_ORDERS(PageGeometryRecords);
