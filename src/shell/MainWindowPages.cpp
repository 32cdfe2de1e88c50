// Page switching of the main window (start, selection, preview), the log
// relay, the reader's messages and the progress bar.
#include "MainWindow.h"

#include "ShellState.h"
#include "SystemProbes.h"
#include "WorkflowDialogs.h"
#include "platform/ProgramRunner.h"
#include "widgets/FormScale.h"
#include "ui_MainWindow.h"

#include <QAction>
#include <QDateTime>
#include <QImage>
#include <QPixmap>

namespace {
const char *const BusyText = "\nApplication running.\nPlease halt the current process.";
}

void MainWindow::showStartPage()
{
    for (QWidget *w : {static_cast<QWidget *>(ui->btn_Return), static_cast<QWidget *>(ui->btn_Stop),
                       static_cast<QWidget *>(ui->graphicsView), static_cast<QWidget *>(ui->progressBar),
                       static_cast<QWidget *>(ui->listWidget), static_cast<QWidget *>(ui->lbl_SelectFilePath),
                       static_cast<QWidget *>(ui->lineEdit), static_cast<QWidget *>(ui->btn_StartScan),
                       static_cast<QWidget *>(ui->btn_Back), static_cast<QWidget *>(ui->groupBox),
                       static_cast<QWidget *>(ui->btn_Repaire)})
        w->hide();
    ui->lbl_Image->show();
    rawRecoveryAction->setEnabled(false);
    ui->lbl_StartImg->setPixmap(FormScale::picture(this, QPixmap::fromImage(QImage(QStringLiteral(":/ZKV.png")))));
    ui->lbl_StartImg->show();
    ui->btn_Next->show();
    ui->TxtgroupBox->show();
}

// From the preview page back to the selection page: the preview strip is
// emptied and the lists take input again.
void MainWindow::returnToSelectionPage()
{
    bBackBtnStageOne = true;
    bBackbtnStagetwo = false;
    offerRemoveAll();
    ui->treeWidget->setEnabled(true);
    ui->treeWidget_2->setEnabled(true);
    ui->listWidget->clear();
    ui->graphicsView->hide();
    ui->listWidget->hide();
    ui->btn_Repaire->hide();
    ui->progressBar->hide();
    ui->lbl_SelectFilePath->show();
    ui->lineEdit->show();
    ui->btn_Stop->hide();
    ui->btn_Back->show();
    ui->groupBox->show();
    ui->btn_SelectFile->setEnabled(true);
    ui->btn_ClearList->setEnabled(true);
    ui->lineEdit->setEnabled(true);
    ui->btn_StartScan->setVisible(!ui->lineEdit->text().isEmpty());
    offerRepair();
}

// Where a stop on the preview page or the end of a save run leaves the window:
// the selection page with Start offered again and the preview strip emptied.
// (Unlike Return, Back and Clear List are left as they are.)
void MainWindow::showSelectionPageAgain()
{
    ui->graphicsView->hide();
    ui->listWidget->clear();
    ui->listWidget->hide();
    ui->btn_Repaire->hide();
    ui->progressBar->hide();
    ui->btn_StartScan->show();
    offerRepair();
    ui->btn_SelectFile->setEnabled(true);
    ui->groupBox->show();
    ui->treeWidget->show();
    ui->treeWidget_2->show();
    ui->btn_Stop->hide();
    ui->lbl_SelectFilePath->show();
    ui->lineEdit->show();
    ui->lineEdit->setEnabled(true);
}

void MainWindow::showPreviewPage()
{
    ui->btn_StartScan->hide();
    ui->btn_Repaire->show();
    ui->btn_Return->show();
    bBackbtnStagetwo = true;
    bBackBtnStageOne = false;
    ui->progressBar->hide();
    ui->btn_Stop->hide();
    ui->lbl_StartImg->clear();
    ui->groupBox->hide();
    ui->lineEdit->hide();
    ui->lbl_SelectFilePath->hide();
    ui->graphicsView->show();
    ui->listWidget->show();
}

void MainWindow::onNext()
{
    rawRecoveryAction->setEnabled(true);
    ui->groupBox->setEnabled(true);
    offerRemoveAll();
    bBackBtnStageOne = true;
    ui->treeWidget->clear();

    // The volumes and the start-up volume's name, read from the tools' own
    // output rather than from scratch files.
    const Platform::ProgramResult list = Platform::runProgram(QStringLiteral("diskutil"), {QStringLiteral("list")}, 30000);
    const QList<SystemProbes::VolumeRow> rows =
        SystemProbes::volumeRows(list.started ? QString::fromUtf8(list.out) : QString());
    VolumeName = startupVolumeName();

    for (const SystemProbes::VolumeRow &row : rows) {
        auto *item = new QTreeWidgetItem(ui->treeWidget);
        item->setText(0, row.name);
        item->setToolTip(0, row.name);
        item->setIcon(0, QIcon(QStringLiteral(":/Drive.png")));
        item->setText(1, row.size);
        fitColumns(ui->treeWidget, item);
    }

    ui->lbl_Image->hide();
    ui->btn_Next->hide();
    ui->TxtgroupBox->hide();
    ui->lbl_StartImg->hide();
    ui->btn_Back->show();
    ui->groupBox->show();
    ui->btn_Return->show();
    if (!ui->lineEdit->text().isEmpty()) {
        ui->lbl_SelectFilePath->show();
        ui->lineEdit->show();
        ui->lineEdit->setEnabled(true);
        ui->btn_SelectFile->setEnabled(true);
        ui->btn_ClearList->setEnabled(true);
    }
    ui->btn_StartScan->show();
    // Repair is offered as the page offers it everywhere: off without InDesign.
    offerRepair();
    if (ui->treeWidget_2->topLevelItemCount() == 0)
        ui->btn_ClearList->setEnabled(false);
}

void MainWindow::onBack()
{
    ui->btn_RemoveAllFile->hide();
    if (isBusy()) {
        showMessage(this, QString::fromLatin1(BusyText));
        return;
    }
    if (bBackbtnStagetwo) {
        if (ui->treeWidget_2->topLevelItemCount() > 0)
            ui->btn_RemoveAllFile->setEnabled(true);
        emptyWorkFolder();
        ui->treeWidget->setEnabled(true);
        ui->treeWidget_2->setEnabled(true);
    }
    bBackBtnStageOne = false;
    bBackbtnStagetwo = false;
    showStartPage();
}

void MainWindow::onReturnBack()
{
    ui->btn_RemoveAllFile->hide();
    if (isBusy()) {
        showMessage(this, QString::fromLatin1(BusyText));
        return;
    }
    if (bBackBtnStageOne) {
        showStartPage();
    } else if (bBackbtnStagetwo) {
        emptyWorkFolder();
        rawRecoveryAction->setEnabled(true);
        returnToSelectionPage();
    }
}

void MainWindow::OnUpdateLog(quint16 kind, QString text)
{
    if (kind == 1)
        text += QDateTime::currentDateTime().toString(Qt::TextDate);
    else if (kind != 4)
        return;
    logWindow->UpdatelogFile(text);
}

// The reader's messages: a document it refuses (its version, its format).
void MainWindow::MessageDlgCall(QString text)
{
    // The run ends on it: a Stop question still open has nothing left to stop.
    closeStopQuestion();
    showError(this, text);
}

void MainWindow::showProgressBar()
{
    if (progressValue > 99)
        progressValue = 0;
    else
        ++progressValue;
    ui->progressBar->setValue(progressValue);
}
