#include "OrderDialog.h"

#include "DialogLayout.h"

#include "ProductLinks.h"
#include "UpdateResources.h"
#include "platform/LinkPlist.h"
#include "update/UpdateState.h"
#include "widgets/WindowFit.h"
#include "ui_OrderDialog.h"

OrderDialog::OrderDialog(QWidget *parent)
    : QDialog(parent), ui(new Ui_OrderDialog)
{
    initUpdateResources();
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    ui->setupUi(this);
    Init();
    setFixedSize(412, 486);
    setWindowTitle(QStringLiteral("Velmora Kestrin InDesign Repair"));
    arrange();
    WindowFit::fitDialog(this);
}

void OrderDialog::arrange()
{
    using L = DialogLayout::Line;
    DialogLayout::arrange(this,
                          {L{"label", nullptr, true}, L{"label_Buy", nullptr, true}, L{"label_5"},
                           L{"label_USAPRE", "label_USAPREInfo"}, L{"label_USPOST", "label_USAPOSTInfo"},
                           L{"label_UK", "label_UKInfo"}, L{"label_NETHER", "label_NETHERInfo"},
                           L{"label_WORLD", "label_WORLDInfo"}, L{"label_AUS", "label_AUSInfo"},
                           L{"label_SkypeID", "label_SKYPEINfo"}, L{"label_Email", "label_EmailInfo"}},
                          {}, "OkButton", QSize(412, 486));
}

OrderDialog::~OrderDialog() { delete ui; }

void OrderDialog::Init()
{
    ProductLinks::fillContactRows(this);
    ConnectLink();
}

void OrderDialog::ConnectLink()
{
    auto value = [](const char *key) { return LinkPlist::value(strPlistPath, QString::fromLatin1(key)); };
    ui->label_Buy->setText(ProductLinks::linkText(value("BuyOnlineLink"), value("BuyOnlineName")));
    const QString email = value("EmailSalesLink");
    ui->label_EmailInfo->setText(ProductLinks::linkText(ProductLinks::contactAddress(email), email, true));
    for (QLabel *l : {ui->label_Buy, ui->label_EmailInfo})
        ProductLinks::wireLink(l, this, SLOT(BrowseForAbout(QString)));
}

void OrderDialog::on_OkButton_clicked() { accept(); }

void OrderDialog::BrowseForAbout(QString strLink)
{
    // Which link it was, for the failure: the label that sent it.
    const QObject *label = sender();
    ProductLinks::openOrTell(this, ProductLinks::linkName(label ? label->objectName() : QString()), strLink);
}
