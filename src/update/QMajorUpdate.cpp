#include "QMajorUpdate.h"

#include "ProductLinks.h"
#include "QShowUpdate.h"
#include "UpdateResources.h"
#include "UpdateSession.h"
#include "platform/LinkPlist.h"
#include "update/UpdateState.h"
#include "widgets/FormScale.h"
#include "widgets/WindowFit.h"

QMajorUpdate::QMajorUpdate(QWidget *parent)
    : QDialog(parent)
{
    prepareUpdateDialog(this, true);
    ui.setupUi(this);
    ConnectSignals();
    SetStyleSheet();
    setFixedSize(491, 366);
    FormScale::scale(this);
    // The upgrade page is the shop's page: the update server's address is
    // never shown or handed to a browser.
    ui.Upgrade_Link->setText(ProductLinks::linkText(LinkPlist::value(strPlistPath, QStringLiteral("BuyOnlineLink")),
                                                    QStringLiteral("Visit upgrade page")));
    ProductLinks::wireLink(ui.Upgrade_Link, this, SLOT(OpenUpgradePage(QString)));
    showVersionDetails(ui.textEdit, UpdateSession::pendingLine());
    WindowFit::fitDialog(this);
}

QMajorUpdate::~QMajorUpdate() = default;

void QMajorUpdate::ConnectSignals() { connect(ui.CancelButton, SIGNAL(clicked()), this, SLOT(CancelDownload())); }

void QMajorUpdate::SetStyleSheet() { ui.CancelButton->setStyleSheet(QString::fromLatin1(UpdateButtonStyleSheet)); }

void QMajorUpdate::CancelDownload() { close(); }

void QMajorUpdate::OpenUpgradePage(QString link) { ProductLinks::open(link); }
