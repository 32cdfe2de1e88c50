// The selection page's workflow: choosing a volume and searching it for
// InDesign documents, the document list, the file dialog and the removal of
// listed documents.
#include "MainWindow.h"

#include "CSearchThread.h"
#include "DialogSeam.h"
#include "ShellState.h"
#include "WorkflowDialogs.h"
#include "platform/ProgramRunner.h"
#include "ui_MainWindow.h"

#include <QAction>
#include <QDateTime>
#include <QFileInfo>
#include <QHeaderView>
#include <QTimer>

namespace {
const char *const BusyText = "\nApplication running.\nPlease halt the current process.";
const char *const StopFirstText = "\nFirst stop currently running process.";
}

void MainWindow::onDriveSelect(QTreeWidgetItem *item, int)
{
    if (bsearchThredStart) {
        if (item)
            item->setSelected(false);
        return;
    }
    if (bthreadStart) {
        showMessage(this, QStringLiteral("First stop current running process."));
    } else if (item) {
        // The previous walk (or a stopped run) must have ended before the stop
        // request is cleared, or it would carry on beside the new search.
        waitForWorkers();
        bSearchFileFound = false;
        ui->btn_RemoveAllFile->hide();
        ui->btn_RemoveAllFile->setEnabled(false);
        bProsStop = false;
        bBackBtnStageOne = true;

        ui->treeWidget_2->clearSelection();
        ui->treeWidget_2->setEnabled(false);
        ui->treeWidget->setEnabled(false);
        ui->lbl_SelectFilePath->hide();
        ui->lineEdit->hide();
        ui->lbl_FileSearchMsg->show();
        ui->treeWidget_2->clear();
        ui->lineEdit->clear();

        // The name is one argument of the tool, whatever characters it holds.
        const QString name = item->text(0);
        searchRoot = name;
        Platform::runProgram(QStringLiteral("diskutil"), {QStringLiteral("mount"), name}, 30000);
        searchRoot = QStringLiteral("/Volumes/") + name;

        ui->btn_StartScan->hide();
        ui->btn_Stop->show();

        newProgressTimer();
        ui->progressBar->show();

        bsearchThredStart = true;
        discardThread(m_SearchThread);
        auto *search = new CSearchThread(this);
        search->window = this;
        m_SearchThread = search;
        connect(search, SIGNAL(FileSearchMsg()), this, SLOT(SearchFileMsg()));
        search->start(QThread::InheritPriority);

        ui->btn_SelectFile->setEnabled(false);
        ui->btn_ClearList->setEnabled(false);
        rawRecoveryAction->setEnabled(false);
        lockLists();
    }
    if (!bsearchThredStart)
        releaseLists();
}

void MainWindow::fitColumns(QTreeWidget *list, QTreeWidgetItem *row)
{
    // A date or path cut short ("Wed Dec 16...17:23 2026") tells the user
    // nothing: each column grows to the row's text and its header's. Only the
    // row's own cells are measured, so a search listing thousands of
    // documents measures each one once.
    const int at = list->indexOfTopLevelItem(row);
    for (int c = 0; c < list->columnCount(); ++c) {
        int need = list->header()->sectionSizeHint(c);
        if (at >= 0)
            need = qMax(need, list->sizeHintForIndex(list->model()->index(at, c)).width());
        if (list->columnWidth(c) < need)
            list->setColumnWidth(c, need);
    }
}

void MainWindow::AddInDesignFile(QString path)
{
    bSearchFileFound = true;
    const QFileInfo info(path);
    bool listed = false;
    for (int i = 0; i < ui->treeWidget_2->topLevelItemCount() && !listed; ++i)
        listed = ui->treeWidget_2->topLevelItem(i)->text(0) == path;
    if (!listed) {
        auto *row = new QTreeWidgetItem(ui->treeWidget_2);
        row->setText(0, path);
        row->setToolTip(0, path);
        row->setIcon(0, QIcon(QStringLiteral(":/Fileicon.png")));
        row->setText(1, QString::number((info.size() + 1023) / 1024));
        row->setText(2, info.lastModified().toString(Qt::TextDate));
        row->setText(3, info.lastRead().toString(Qt::TextDate));
        fitColumns(ui->treeWidget_2, row);
        ui->treeWidget_2->viewport()->update();
        if (bSelectFile) {
            bSelectFile = false;
            ui->treeWidget_2->setCurrentItem(row);
            row->setSelected(true);
        }
    }
    ui->btn_ClearList->setEnabled(true);
}

void MainWindow::SearchFileMsg()
{
    closeStopQuestion();
    ui->lbl_FileSearchMsg->hide();
    ui->progressBar->hide();
    ui->btn_Stop->hide();
    if (!bSearchFileFound) {
        showMessage(this, QStringLiteral("\n No File Found."));
        ui->btn_SelectFile->setEnabled(true);
        ui->treeWidget->clearSelection();
        releaseLists();
        ui->btn_StartScan->show();
        offerRepair();
        ui->treeWidget->viewport()->setCursor(Qt::PointingHandCursor);
        ui->treeWidget_2->viewport()->setCursor(Qt::PointingHandCursor);
        ui->groupBox->setCursor(Qt::PointingHandCursor);
        rawRecoveryAction->setEnabled(true);
    } else {
        showMessage(this, QStringLiteral("\nFile Search is completed."));
        rawRecoveryAction->setEnabled(true);
        ui->btn_SelectFile->setEnabled(true);
        ui->treeWidget->clearSelection();
        releaseLists();
    }
    bSearchFileFound = false;
    offerRemoveAll();
    selectFirstDocument();
}

void MainWindow::offerRemoveAll()
{
    if (ui->treeWidget_2->topLevelItemCount() > 0) {
        ui->btn_RemoveAllFile->show();
        ui->btn_RemoveAllFile->setEnabled(true);
    }
}

void MainWindow::showDocumentPath(const QString &path)
{
    ui->lineEdit->setText(path);
    ui->lineEdit->show();
    ui->lbl_SelectFilePath->show();
    ui->btn_StartScan->show();
}

void MainWindow::selectFirstDocument()
{
    QTreeWidgetItem *first = ui->treeWidget_2->topLevelItem(0);
    if (!first)
        return;
    ui->treeWidget_2->setCurrentItem(first);
    first->setSelected(true);
    showDocumentPath(first->text(0));
}

void MainWindow::onTreeItemSelect()
{
    if (bsearchThredStart)
        return;
    offerRemoveAll();
    const QList<QTreeWidgetItem *> selected = ui->treeWidget_2->selectedItems();
    if (selected.isEmpty())
        return;
    showDocumentPath(selected.first()->text(0));
    if (!ui->lineEdit->text().isEmpty())
        rawRecoveryAction->setEnabled(true);
    offerRepair();
    if (!bInDesignPresent)
        showMessage(this, QStringLiteral("Install Adobe InDesign CS5.5\n or later version"));
}

void MainWindow::onCurrentDocument(QTreeWidgetItem *current)
{
    // A row reached with the arrows, Home, End or by typing its first
    // letters is chosen as a click chooses it (without the click's message
    // when no InDesign is installed: Repair stays disabled then). Rows the
    // search adds are chosen when it ends.
    if (!current || bsearchThredStart || bthreadStart)
        return;
    showDocumentPath(current->text(0));
    rawRecoveryAction->setEnabled(true);
    offerRepair();
}

void MainWindow::onSelectFile()
{
    if (bthreadStart || bsearchThredStart) {
        showMessage(this, QString::fromLatin1(BusyText));
        return;
    }
    ui->treeWidget->clearSelection();
    selectedFileName.clear();
    selectedFileName = DialogSeam::openFileName(this, tr("Open InDesign File"), QStringLiteral("/home"),
                                                tr("InDesign Files (*.indd)"));
    if (QString(selectedFileName).isEmpty())
        return;

    ui->treeWidget_2->clear();
    ui->lineEdit->clear();
    ui->btn_ClearList->setEnabled(true);
    ui->lbl_SelectFilePath->show();
    ui->lineEdit->show();
    ui->lineEdit->setText(selectedFileName);
    ui->lineEdit->setEnabled(true);
    ui->treeWidget_2->clearSelection();
    ui->treeWidget_2->viewport()->update();

    bSelectFile = true;
    AddInDesignFile(selectedFileName);
    bSelectFile = false;

    ui->btn_StartScan->show();
    offerRepair();
    ui->btn_RemoveAllFile->show();
    ui->btn_RemoveAllFile->setEnabled(true);
}

void MainWindow::onClearList()
{
    if (bthreadStart || bsearchThredStart) {
        showMessage(this, QString::fromLatin1(StopFirstText));
        return;
    }
    if (ui->treeWidget_2->topLevelItemCount() == 0)
        return;
    const QList<QTreeWidgetItem *> selected = ui->treeWidget_2->selectedItems();
    if (selected.isEmpty()) {
        showMessage(this, QStringLiteral("Select file to remove."));
        return;
    }
    if (!askYesNo(this, QStringLiteral("Do you want to remove selected file from list?")))
        return;

    delete selected.first();
    ui->treeWidget_2->viewport()->update();
    ui->lineEdit->clear();

    const bool rows = ui->treeWidget_2->topLevelItemCount() > 0;
    if (rows) {
        offerRepair();
    } else {
        ui->lbl_SelectFilePath->hide();
        ui->lineEdit->hide();
    }
    ui->btn_SelectFile->setEnabled(true);
    ui->treeWidget_2->clearSelection();

    if (rows) {
        ui->btn_ClearList->setEnabled(true);
        selectFirstDocument();
        ui->btn_RemoveAllFile->hide();
    } else {
        ui->btn_ClearList->setEnabled(false);
    }
}

void MainWindow::onRemoveAllFile()
{
    if (bthreadStart || bsearchThredStart) {
        showMessage(this, QString::fromLatin1(StopFirstText));
        return;
    }
    if (!askYesNo(this, QStringLiteral("Do you want to remove all files?")))
        return;
    ui->treeWidget_2->clear();
    ui->btn_RemoveAllFile->hide();
    ui->lineEdit->clear();
    ui->lineEdit->hide();
    ui->lbl_SelectFilePath->hide();
    ui->btn_ClearList->setEnabled(false);
    releaseLists();
}
