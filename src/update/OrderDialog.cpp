#include "OrderDialog.h"

#include "ProductLinks.h"
#include "UpdateResources.h"
#include "platform/LinkPlist.h"
#include "records/RunState.h"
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
    ui->label_EmailInfo->setText(ProductLinks::linkText(QStringLiteral("mailto:") + email, email, true));
    for (QLabel *l : {ui->label_Buy, ui->label_EmailInfo})
        ProductLinks::wireLink(l, this, SLOT(BrowseForAbout(QString)));
}

void OrderDialog::on_OkButton_clicked() { accept(); }

void OrderDialog::BrowseForAbout(QString strLink) { ProductLinks::open(strLink); }
