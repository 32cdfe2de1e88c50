// The end of a repair run as the user sees it: the preview page with its
// thumbnail strip and large view, the end of a save run, the end of a raw
// recovery that salvaged nothing, and the proposal of raw recovery.
#include "MainWindow.h"

#include "ShellState.h"
#include "WorkflowDialogs.h"
#include "platform/Paths.h"
#include "reader/RawRecoveryNotes.h"
#include "widgets/FormScale.h"
#include "ui_MainWindow.h"

#include <QAction>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QIcon>
#include <QPixmap>

#include <algorithm>

namespace {

// The height of a thumbnail's cell in the strip, and what the item's frame
// (border and margin on each side, and a pixel to spare) takes of a cell.
const int ThumbnailHeight = 150;
const int ItemFrame = 8;

// The page images in page order: "1.jpg", "2.jpg", ..., "10.jpg" by their
// numbers (the folder's own order, or a sort by name, puts 10 before 2);
// names that are no number follow, by name.
QStringList inPageOrder(QStringList names)
{
    auto number = [](const QString &name, bool *ok) {
        return name.left(name.lastIndexOf(QLatin1Char('.'))).toULongLong(ok);
    };
    std::stable_sort(names.begin(), names.end(), [&number](const QString &a, const QString &b) {
        bool numberedA = false, numberedB = false;
        const qulonglong na = number(a, &numberedA), nb = number(b, &numberedB);
        if (numberedA != numberedB)
            return numberedA;
        if (numberedA && na != nb)
            return na < nb;
        return a < b;
    });
    return names;
}

} // namespace

void MainWindow::ShowPreview()
{
    ResultScope scope(this);
    ui->treeWidget->setEnabled(false);
    ui->treeWidget_2->setEnabled(false);
    ui->lineEdit->setEnabled(false);
    SpreadAsImgList.clear();

    QString folder = TempFilePath;
    folder.replace(QLatin1Char(':'), QLatin1Char('/'));
    // The folder as this machine has it (the same path on the Mac).
    currentDir = QDir(Platform::localFolder(folder));
    const QStringList images =
        inPageOrder(currentDir.entryList({QStringLiteral("*.jpg")}, QDir::Files | QDir::Hidden, QDir::Unsorted));

    if (!images.isEmpty() && !bProsStop) {
        ui->btn_StartScan->hide();
        ui->btn_Repaire->show();
        ui->btn_Return->show();
        if (bRepair) {
            // A1: the save run's end; back to the selection page.
            bRepair = false;
            bthreadStart = false;
            bRawRecovery = false;
            bBackBtnStageOne = true;
            bBackbtnStagetwo = false;
            ui->progressBar->hide();
            if (showMessage(this, QStringLiteral("File saved sucessfully.")) == QDialog::Accepted) {
                rawRecoveryAction->setEnabled(true);
                reopenSelection();
            }
            ui->groupBox->setEnabled(true);
            ui->btn_RemoveAllFile->show();
            ui->btn_RemoveAllFile->setEnabled(true);
            showSelectionPageAgain();
            ui->treeWidget_2->clearSelection();
            emptyWorkFolder();
            return;
        }

        // A2: the preview page.
        showPreviewPage();

        const QString base = currentDir.path();
        for (const QString &name : images) {
            if (bProsStop)
                break;
            SpreadAsImgList.append(base.endsWith(QLatin1Char('/')) ? base + name : base + QLatin1Char('/') + name);
        }

        QListWidget *strip = ui->listWidget;
        strip->clear();
        strip->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
        strip->setFixedWidth(FormScale::length(this, 125));
        strip->setFixedHeight(FormScale::length(this, 481));
        // Each thumbnail holds its whole page, as the large view does: a
        // cell as wide as the strip shows beside its scroll bar, the page
        // scaled into it inside the item's frame (the style sheet's border
        // and margin). A wider cell would crop a landscape page at both
        // sides. (The strip's vertical scroll bar is always on; the largest
        // viewport already leaves it out.)
        const int room = strip->maximumViewportSize().width();
        const int cell = FormScale::length(this, ThumbnailHeight);
        const int frame = FormScale::length(this, ItemFrame);
        strip->setGridSize(QSize(room, cell));
        strip->setIconSize(QSize(room - frame, cell - frame));
        strip->setFlow(QListView::TopToBottom);
        strip->setViewMode(QListView::IconMode);
        // A dark ground, as in the large view: a page is mostly white, and
        // on the list's white ground its thumbnail could not be told apart.
        // (The strip's style sheet decides its colours, so the ground is
        // added there.)
        static const QString Ground = QStringLiteral("QListWidget{background-color:#3a3f45;}");
        if (!strip->styleSheet().contains(Ground))
            strip->setStyleSheet(strip->styleSheet() + Ground);
        for (const QString &path : qAsConst(SpreadAsImgList)) {
            auto *item = new QListWidgetItem;
            item->setFlags(Qt::ItemIsEnabled);
            QFont font = item->font();
            font.setPointSize(1);
            item->setFont(font);
            item->setIcon(QIcon(QPixmap(path)));
            // The large view shows the page from its file, at its own size.
            item->setData(Qt::UserRole, path);
            strip->addItem(item);
            strip->setWrapping(false);
        }
        if (strip->count() > 0)
            showImage(strip->item(0));

        bthreadStart = false;
        // Raw recovery stays at hand for a preview that does not satisfy
        // (it starts from the preview page by returning to the selection).
        rawRecoveryAction->setEnabled(true);
        return;
    }

    if (bRepair && bRepairSucessfully) {
        // B: the save run's end without page images; the preview page stays.
        bRepair = false;
        bthreadStart = false;
        bRawRecovery = false;
        bRepairSucessfully = false;
        ui->progressBar->hide();
        ui->btn_Stop->hide();
        if (showMessage(this, QStringLiteral("File saved sucessfully.")) == QDialog::Accepted) {
            rawRecoveryAction->setEnabled(true);
            ui->btn_Repaire->show();
        }
        ui->progressBar->hide();
        bBackBtnStageOne = false;
        bBackbtnStagetwo = true;
        emptyWorkFolder();
        return;
    }

    if (bRawRecovery) {
        // C: raw recovery that salvaged nothing.
        bRawRecovery = false;
        if (bRawDataNotFound) {
            bRawDataNotFound = false;
            const QString message = noDataMessage();
            bRawTextUnread = false;
            bRawFileCut = false;
            if (showError(this, message) == QDialog::Accepted) {
                ui->progressBar->hide();
                restoreIdleControls();
            }
            releaseLists();
            rawRecoveryAction->setEnabled(true);
        }
        return;
    }

    if (bProsStop || bRepair || bTryRawRecovery)
        return; // D

    // E: a preview run that produced no page image.
    showMessage(this, QStringLiteral("Try Raw Recovery option under Tools menu\nif you are not satisfied with the output."));
    rawRecoveryAction->setEnabled(true);
    ui->progressBar->hide();
    ui->btn_Stop->hide();
    ui->btn_StartScan->show();
    ui->btn_SelectFile->setEnabled(true);
    ui->btn_ClearList->setEnabled(true);
    bsearchThredStart = false;
    bthreadStart = false;
}

void MainWindow::onItemSelect(QListWidgetItem *item)
{
    if (!item)
        return;
    showImage(item);
}

void MainWindow::showImage(QListWidgetItem *item)
{
    // The page image itself, not its thumbnail: the large view scales it
    // down to fit, keeping the page's proportions.
    const QString path = item->data(Qt::UserRole).toString();
    QPixmap pixmap(path);
    if (pixmap.isNull())
        pixmap = item->icon().pixmap(FormScale::size(this, QSize(713, 481)));
    // Only the scene of the page shown last is kept: the mouse passes over
    // the strip often, and each pass would otherwise leave a scene behind.
    QGraphicsView *view = ui->graphicsView;
    QGraphicsScene *previous = view->scene();
    auto *scene = new QGraphicsScene(view);
    QGraphicsPixmapItem *shown = scene->addPixmap(pixmap);
    shown->setTransformationMode(Qt::SmoothTransformation);
    scene->setSceneRect(shown->boundingRect());
    view->setScene(scene);
    if (previous && previous->parent() == view)
        delete previous;
    // Shown before it is fitted: a view that has never been shown has no
    // final viewport size yet, and the page would be fitted to a wrong one.
    view->show();
    view->resetTransform();
    const QSizeF room = view->viewport()->size();
    const QSizeF size = shown->boundingRect().size();
    if (size.width() > room.width() || size.height() > room.height())
        view->fitInView(shown, Qt::KeepAspectRatio);
    view->centerOn(shown);
}
