/*
 * Presents the offer of a pending update and hands over to the download when the user accepts. The
 * constructor builds the form, fills its text box with the version line kept in UpdateSession,
 * then styles and fits the window, so that line has to be stored before the dialog is created.
 * Both buttons close the offer; Update first finds or creates the download dialog.
 */
#include "QShowUpdate.h"

#include "QDownloadApp.h"
#include "UpdateResources.h"
#include "UpdateSession.h"
#include "update/UpdateState.h"
#include "widgets/FormScale.h"
#include "widgets/WindowFit.h"

#include <QTextCursor>
#include <QTextEdit>

// The 2 and 8 pixel slices keep a picture's edges unstretched while its middle follows the
// button's width. A rule with more states is more specific, so a focused button under the mouse
// takes the :focus:hover picture rather than the :focus one.
const char *const UpdateButtonStyleSheet =
    "QPushButton { border-image: url(:/images/normalButton.png) 2 8 2 8 stretch; border-width: 2px 8px 2px 8px; "
    "min-height: 22px; color: black; }\n"
    "QPushButton:hover { border-image: url(:/images/normalButton_hover.png) 2 8 2 8 stretch; border-width: 2px 8px 2px 8px; }\n"
    "QPushButton:pressed { border-image: url(:/images/normalButton_pressed.png) 2 8 2 8 stretch; border-width: 2px 8px 2px 8px; }\n"
    "QPushButton:focus { border-image: url(:/images/normalButton_focus.png) 2 8 2 8 stretch; border-width: 2px 8px 2px 8px; "
    "padding-top: 1px; padding-bottom: 1px; padding-left: -5px; padding-right: -5px; }\n"
    "QPushButton:focus:hover { border-image: url(:/images/normalButton_hover.png) 2 8 2 8 stretch; border-width: 2px 8px 2px 8px; }\n"
    "QPushButton:focus:pressed { border-image: url(:/images/normalButton_pressed.png) 2 8 2 8 stretch; border-width: 2px 8px 2px 8px; }\n"
    "QPushButton:disabled { border-image: url(:/images/normalButton_disabled.png) 2 8 2 8 stretch; border-width: 2px 8px 2px 8px; }\n"
    "QPushButton:default { border-image: url(:/images/normalButton_default.png) 2 8 2 8 stretch; border-width: 2px 8px 2px 8px; }\n";

void showVersionDetails(QTextEdit *box, const QString &versionLine)
{
    // The server's text is never read as rich text.
    QTextCursor end(box->document());
    // A new cursor starts at the beginning of the document; moving it to the end makes a repeated
    // call append.
    end.movePosition(QTextCursor::End);
    end.insertText(QStringLiteral("New version details: \n") + QStringLiteral("Update: VelmoraKestrinInDesignRepair ")
                   + versionLine + QStringLiteral("\n"));
}

QShowUpdate::QShowUpdate(QWidget *parent)
    : QDialog(parent)
{
    // Because closing deletes the dialog, it must be created with new, not on the stack.
    prepareUpdateDialog(this, true);
    ui.setupUi(this);
    connect(ui.UpdateButton, SIGNAL(clicked()), this, SLOT(DownloadApp()));
    connect(ui.CancelButton, SIGNAL(clicked()), this, SLOT(CancelDownload()));
    setFixedSize(491, 366);
    FormScale::scale(this);
    ShowNewVersionDetails();
    SetStyleSheet();
    WindowFit::fitDialog(this);
}

QShowUpdate::~QShowUpdate() = default;

QString QShowUpdate::GetVersion() { return UpdateSession::pendingLine(); }

void QShowUpdate::ShowNewVersionDetails() { showVersionDetails(ui.textEdit, GetVersion()); }

void QShowUpdate::SetStyleSheet()
{
    ui.UpdateButton->setStyleSheet(QString::fromLatin1(UpdateButtonStyleSheet));
    ui.CancelButton->setStyleSheet(QString::fromLatin1(UpdateButtonStyleSheet));
}

void QShowUpdate::DownloadApp()
{
    // One download at a time: a second Update brings the running one
    // forward.
    QDialog *running = UpdateSession::downloading() ? UpdateSession::download() : nullptr;
    // The main window is the parent, not this offer, which is about to be deleted and would take a
    // child dialog with it.
    if (!running)
        running = new QDownloadApp(pMainWnd);
    // The deletion on close is deferred to the event loop, so the slot may go on; what follows
    // uses only the local pointer.
    close();
    running->show();
    running->raise();
}

void QShowUpdate::CancelDownload() { close(); }
