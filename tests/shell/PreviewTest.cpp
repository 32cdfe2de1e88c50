// The preview display: what ShowPreview makes of the work folder's page
// images and of the run flags, the hover of the thumbnail strip and the zoom
// of the large view.
#include "PreviewViews.h"
#include "WorkflowFixture.h"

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

TEST_F(Preview, EveryPageImageBecomesAThumbnailInTheFoldersOrder)
{
    image("1.jpg", QSize(1200, 1600), Qt::red);
    image("2.jpg", QSize(300, 200), Qt::green);
    image("10.JPG", QSize(100, 100), Qt::blue); // any letter case
    QFile(Platform::workFile("Repaired_x.indd")).open(QIODevice::WriteOnly);
    window->ShowPreview();

    const QStringList order =
        QDir(Platform::workFolder()).entryList({"*.jpg"}, QDir::Files | QDir::Hidden, QDir::Unsorted);
    ASSERT_EQ(order.size(), 3);
    QStringList expected;
    for (const QString &n : order)
        expected << Platform::workFolder() + "/" + n;
    EXPECT_EQ(SpreadAsImgList, expected);

    auto *strip = w<QListWidget>("listWidget");
    ASSERT_EQ(strip->count(), 3);
    EXPECT_EQ(strip->width(), 125);
    EXPECT_EQ(strip->height(), 481);
    EXPECT_EQ(strip->gridSize(), QSize(150, 150));
    EXPECT_EQ(strip->iconSize(), QSize(150, 150));
    EXPECT_EQ(strip->flow(), QListView::TopToBottom);
    EXPECT_FALSE(strip->isWrapping());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(strip->item(i)->flags(), Qt::ItemIsEnabled);
        EXPECT_FALSE(strip->item(i)->icon().isNull());
    }

    // The first page in the large view, taken at most 713 x 481 with its
    // proportions kept.
    QGraphicsPixmapItem *page = shownPage();
    ASSERT_TRUE(page);
    const QSize first = QImage(SpreadAsImgList.first()).size();
    const QSize taken = page->pixmap().size();
    EXPECT_LE(taken.width(), 713);
    EXPECT_LE(taken.height(), 481);
    if (first.width() <= 713 && first.height() <= 481)
        EXPECT_EQ(taken, first);
    else
        EXPECT_NEAR(double(taken.width()) / taken.height(), double(first.width()) / first.height(), 0.02);

    // Stretched over the whole large view.
    auto *view = w<QGraphicsView>("graphicsView");
    const QRect covered = view->mapFromScene(page->sceneBoundingRect()).boundingRect();
    const QRect viewport = view->viewport()->rect();
    EXPECT_LE(qAbs(covered.width() - viewport.width()), 3) << covered.width() << " " << viewport.width();
    EXPECT_LE(qAbs(covered.height() - viewport.height()), 3) << covered.height() << " " << viewport.height();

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
        if (!c.messages.isEmpty())
            EXPECT_FALSE(shown("btn_Stop")) << c.what;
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
