// The preview display: what ShowPreview makes of the work folder's page
// images and of the run flags, the hover of the thumbnail strip and the zoom
// of the large view.
#include "PreviewViews.h"
#include "WorkflowFixture.h"
#include "shell/ShellState.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QListWidget>
#include <QMouseEvent>
#include <QWheelEvent>
#include <cmath>

namespace {

class Preview : public WorkflowWindow {
protected:
    void SetUp() override
    {
        WorkflowWindow::SetUp();
        click("btn_Next");
        bthreadStart = true; // a run has just ended
    }

    void image(const QString &name, const QSize &size, const QColor &colour)
    {
        QImage img(size, QImage::Format_RGB32);
        img.fill(colour);
        ASSERT_TRUE(img.save(Platform::workFile(name), "JPG")) << name.toStdString();
    }

    QGraphicsPixmapItem *shownPage()
    {
        QGraphicsScene *scene = w<QGraphicsView>("graphicsView")->scene();
        if (!scene || scene->items().size() != 1)
            return nullptr;
        return qgraphicsitem_cast<QGraphicsPixmapItem *>(scene->items().first());
    }

    QColor shownColour()
    {
        QGraphicsPixmapItem *p = shownPage();
        return p ? p->pixmap().toImage().pixelColor(p->pixmap().width() / 2, p->pixmap().height() / 2) : QColor();
    }
};

bool near(const QColor &a, const QColor &b) // JPEG is lossy
{
    return qAbs(a.red() - b.red()) < 24 && qAbs(a.green() - b.green()) < 24 && qAbs(a.blue() - b.blue()) < 24;
}

} // namespace

TEST_F(Preview, EveryPageImageBecomesAThumbnailInPageOrder)
{
    // Twelve pages written in an order the folder listing does not keep:
    // the strip and the list hold them by number, 1 to 12 (not 1, 10, 11,
    // 12, 2, ... as a sort by name would), and any letter case counts.
    const int order[] = {10, 2, 12, 1, 7, 11, 3, 9, 4, 8, 5, 6};
    for (int n : order)
        image(QString::number(n) + (n == 11 ? ".JPG" : ".jpg"), n == 1 ? QSize(1200, 1600) : QSize(60, 80),
              QColor::fromHsv(n * 25, 255, 255));
    QFile(Platform::workFile("Repaired_x.indd")).open(QIODevice::WriteOnly);
    window->ShowPreview();

    QStringList expected;
    for (int n = 1; n <= 12; ++n)
        expected << Platform::workFolder() + "/" + QString::number(n) + (n == 11 ? ".JPG" : ".jpg");
    EXPECT_EQ(SpreadAsImgList, expected);

    auto *strip = w<QListWidget>("listWidget");
    ASSERT_EQ(strip->count(), 12);
    EXPECT_EQ(strip->width(), 125);
    EXPECT_EQ(strip->height(), 481);
    // A cell no wider than the strip shows, the page inside it.
    EXPECT_LE(strip->gridSize().width(), strip->viewport()->width());
    EXPECT_LT(strip->iconSize().width(), strip->gridSize().width());
    EXPECT_EQ(strip->gridSize().height(), 150);
    EXPECT_EQ(strip->flow(), QListView::TopToBottom);
    EXPECT_FALSE(strip->isWrapping());
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(strip->item(i)->flags(), Qt::ItemIsEnabled);
        const QImage thumb = strip->item(i)->icon().pixmap(QSize(150, 150)).toImage();
        ASSERT_FALSE(thumb.isNull());
        EXPECT_TRUE(near(thumb.pixelColor(thumb.width() / 2, thumb.height() / 2), QColor::fromHsv((i + 1) * 25, 255, 255)))
            << "thumbnail " << i;
    }

    // The large view opens on page 1.
    EXPECT_TRUE(near(shownColour(), QColor::fromHsv(25, 255, 255)));

    // The preview page, nothing else; the work folder untouched.
    EXPECT_TRUE(shown("graphicsView"));
    EXPECT_TRUE(shown("listWidget"));
    EXPECT_TRUE(shown("btn_Repaire"));
    EXPECT_TRUE(shown("btn_Return"));
    EXPECT_FALSE(shown("btn_StartScan"));
    EXPECT_FALSE(shown("groupBox"));
    EXPECT_FALSE(bthreadStart);
    EXPECT_TRUE(bBackbtnStagetwo);
    EXPECT_FALSE(bBackBtnStageOne);
    EXPECT_TRUE(QFile::exists(Platform::workFile("Repaired_x.indd")));
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(Preview, TheLargeViewShowsThePageImageItselfInItsProportions)
{
    // A portrait page larger than the view, a landscape one, and one
    // smaller than the view.
    struct Case {
        QSize size;
        bool scaledDown;
    };
    const Case cases[] = {{QSize(1224, 1584), true}, {QSize(1600, 400), true}, {QSize(120, 90), false}};
    for (const Case &c : cases) {
        QDir(Platform::workFolder()).removeRecursively();
        QDir().mkpath(Platform::workFolder());
        image("1.jpg", c.size, Qt::darkCyan);
        bthreadStart = true;
        window->ShowPreview();
        QGraphicsPixmapItem *page = shownPage();
        ASSERT_TRUE(page);
        // At its own resolution, not the thumbnail's.
        EXPECT_EQ(page->pixmap().size(), c.size);

        auto *view = w<QGraphicsView>("graphicsView");
        const QRectF covered = view->mapFromScene(page->sceneBoundingRect()).boundingRect();
        const QSize room = view->viewport()->size();
        // The page's proportions kept.
        // (within the pixel the view rounds each side to)
        EXPECT_NEAR(covered.width(), covered.height() * c.size.width() / c.size.height(),
                    2 + c.size.width() / double(c.size.height()) * 2)
            << c.size.width() << "x" << c.size.height() << ": " << covered.width() << "x" << covered.height();
        // Scaled down to fit the view when larger, its own size otherwise.
        EXPECT_LE(covered.width(), room.width() + 1);
        EXPECT_LE(covered.height(), room.height() + 1);
        if (c.scaledDown)
            EXPECT_TRUE(qAbs(covered.width() - room.width()) <= 6 || qAbs(covered.height() - room.height()) <= 6)
                << covered.width() << "x" << covered.height() << " in " << room.width() << "x" << room.height();
        else
            EXPECT_NEAR(covered.width(), c.size.width(), 1);
        // Centred.
        EXPECT_NEAR(covered.center().x(), room.width() / 2.0, 3);
        EXPECT_NEAR(covered.center().y(), room.height() / 2.0, 3);
    }
}

// A thumbnail shows its whole page, as the large view does: a wide spread
// and a tall page each show both of their edges in the strip.
TEST_F(Preview, ThumbnailsKeepTheWholePage)
{
    auto page = [](const QString &name, const QSize &size) {
        // White, a red band down the left edge and a blue one down the right.
        QImage img(size, QImage::Format_RGB32);
        img.fill(Qt::white);
        const int band = size.width() / 12;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < band; ++x) {
                img.setPixelColor(x, y, Qt::red);
                img.setPixelColor(size.width() - 1 - x, y, Qt::blue);
            }
        ASSERT_TRUE(img.save(Platform::workFile(name), "JPG"));
    };
    page("1.jpg", QSize(1600, 560)); // a landscape spread
    page("2.jpg", QSize(600, 800));  // a portrait page
    window->ShowPreview();
    auto *strip = w<QListWidget>("listWidget");
    ASSERT_EQ(strip->count(), 2);
    QCoreApplication::processEvents();
    const QImage shown = strip->viewport()->grab().toImage();
    for (int i = 0; i < strip->count(); ++i) {
        const QRect cell = strip->visualItemRect(strip->item(i)) & shown.rect();
        ASSERT_FALSE(cell.isEmpty()) << "page " << i + 1;
        bool left = false, right = false;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x) {
                const QColor c = shown.pixelColor(x, y);
                left = left || near(c, Qt::red);
                right = right || near(c, Qt::blue);
            }
        EXPECT_TRUE(left && right) << "page " << i + 1 << ": left edge " << left << ", right edge " << right;
    }
}

TEST_F(Preview, HoveringAThumbnailShowsItsPageAndTheWheelZooms)
{
    image("1.jpg", QSize(200, 300), Qt::red);
    image("2.jpg", QSize(200, 300), Qt::blue);
    window->ShowPreview();
    auto *strip = w<QListWidget>("listWidget");
    ASSERT_EQ(strip->count(), 2);
    auto colourOf = [](const QString &path) { return path.endsWith("1.jpg") ? QColor(Qt::red) : QColor(Qt::blue); };
    const QColor firstShown = shownColour();
    EXPECT_TRUE(near(firstShown, colourOf(SpreadAsImgList[0])));
    const int other = 1;
    const QColor otherColour = colourOf(SpreadAsImgList[1]);

    auto move = [strip](const QPoint &at) {
        QMouseEvent e(QEvent::MouseMove, at, strip->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(strip->viewport(), &e);
    };
    // Over a gap: nothing changes.
    move(QPoint(strip->viewport()->width() - 2, strip->viewport()->height() - 2));
    EXPECT_TRUE(near(shownColour(), firstShown));
    // Over the other thumbnail: its page at once.
    move(strip->visualItemRect(strip->item(other)).center());
    EXPECT_TRUE(near(shownColour(), otherColour));
    // Each page shown replaces the scene before it.
    EXPECT_EQ(w<QGraphicsView>("graphicsView")->findChildren<QGraphicsScene *>().size(), 1);

    // The wheel: 1.2 per 240, both ways.
    auto *view = qobject_cast<IndesignPreviewClass *>(w<QGraphicsView>("graphicsView"));
    ASSERT_TRUE(view);
    const double fitted = view->transform().m11();
    auto wheel = [view](int delta) {
        QWheelEvent e(QPointF(10, 10), view->mapToGlobal(QPoint(10, 10)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &e);
    };
    wheel(240);
    EXPECT_NEAR(view->transform().m11() / fitted, 1.2, 1e-9);
    wheel(-240);
    EXPECT_NEAR(view->transform().m11() / fitted, 1.0, 1e-9);
    wheel(120);
    EXPECT_NEAR(view->transform().m11() / fitted, std::sqrt(1.2), 1e-9);
}

TEST_F(Preview, TheEndsOfSaveAndRawRecoveryRuns)
{
    struct Case {
        const char *what;
        bool images, repair, repaired, raw, rawNothing, tryRaw;
        QStringList messages;
        bool emptied;      // the work folder is emptied of files
        bool previewPage;  // bBackbtnStagetwo afterwards
        bool busy;         // bthreadStart afterwards
    };
    const Case cases[] = {
        {"A1 save with images", true, true, false, false, false, false, {"File saved sucessfully."}, true, false, false},
        {"B save without images", false, true, true, false, false, false, {"File saved sucessfully."}, true, true, false},
        {"C raw found nothing", false, false, false, true, true, false, {"No data found."}, false, false, false},
        {"C raw, images gone", false, false, false, true, false, false, {}, false, false, true},
        {"D raw proposed", false, false, false, false, false, true, {}, false, false, true},
        {"E no image", false, false, false, false, false, false,
         {"Try Raw Recovery option under Tools menu\nif you are not satisfied with the output."}, false, false, false},
    };
    for (const Case &c : cases) {
        QDir(Platform::workFolder()).removeRecursively();
        QDir().mkpath(Platform::workFolder() + "/keep");
        if (c.images)
            image("1.jpg", QSize(50, 50), Qt::gray);
        QFile(Platform::workFile("Repaired_x.indd")).open(QIODevice::WriteOnly);
        bthreadStart = true;
        bBackbtnStagetwo = false;
        bBackBtnStageOne = true;
        bRepair = c.repair;
        bRepairSucessfully = c.repaired;
        bRawRecovery = c.raw;
        bRawDataNotFound = c.rawNothing;
        bTryRawRecovery = c.tryRaw;
        dialogs.shown.clear();
        window->ShowPreview();
        EXPECT_EQ(messages(), c.messages) << c.what;
        EXPECT_EQ(QFile::exists(Platform::workFile("Repaired_x.indd")), !c.emptied) << c.what;
        EXPECT_TRUE(QDir(Platform::workFolder() + "/keep").exists()) << c.what;
        EXPECT_EQ(bool(bBackbtnStagetwo), c.previewPage) << c.what;
        EXPECT_EQ(bool(bthreadStart), c.busy) << c.what;
        EXPECT_FALSE(bRepair) << c.what;
        EXPECT_FALSE(bRawRecovery) << c.what;
        EXPECT_FALSE(bRawDataNotFound && c.rawNothing) << c.what;
        if (c.images) {
            // A1: back on the selection page.
            EXPECT_TRUE(shown("groupBox")) << c.what;
            EXPECT_FALSE(shown("graphicsView")) << c.what;
            EXPECT_EQ(w<QListWidget>("listWidget")->count(), 0) << c.what;
            EXPECT_TRUE(shown("btn_StartScan")) << c.what;
            EXPECT_FALSE(shown("btn_Repaire")) << c.what;
        }
        if (!c.messages.isEmpty()) {
            EXPECT_FALSE(shown("btn_Stop")) << c.what;
        }
    }
    bTryRawRecovery = false;
}

TEST_F(Preview, AStopRequestBeforeTheDisplayShowsNoPreview)
{
    image("1.jpg", QSize(50, 50), Qt::gray);
    bProsStop = true;
    window->ShowPreview();
    EXPECT_EQ(w<QListWidget>("listWidget")->count(), 0);
    EXPECT_TRUE(messages().isEmpty());
    bProsStop = false;
}
