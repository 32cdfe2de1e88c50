#include "Licence.h"

#include "ShellState.h"
#include "platform/Paths.h"
#include "widgets/FormScale.h"
#include "widgets/WindowFit.h"
#include "ui_Licence.h"

#include <QFile>

#include <QTextStream>

Licence::Licence(QWidget *parent)
    : QDialog(parent), ui(new Ui_Licence)
{
    ui->setupUi(this);
    setFixedSize(690, 480);
    FormScale::scale(this);
    connect(ui->Agree, SIGNAL(clicked()), this, SLOT(OnLicenceAgree()));
    connect(ui->DisAgree, SIGNAL(clicked()), this, SLOT(OnLicenceDisAgree()));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    // The picture lies over the left edge of the text; it lets the mouse
    // through so the text underneath can still be scrolled and selected.
    ui->label->setAttribute(Qt::WA_TransparentForMouseEvents);
    ui->label->show();
    GetLicenseEntry();
    // On a small screen Agree and Disagree stay in view; the text scrolls.
    WindowFit::fitDialog(this);
}

Licence::~Licence() { delete ui; }

void Licence::GetLicenseEntry()
{
    QFile file(Platform::resourcesFolder() + QStringLiteral("/Eula.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream in(&file);
    ui->LicencetextEdit->setPlainText(in.readAll());
}

void Licence::OnLicenceAgree()
{
    accept();
    LicenceOkBtn = true;
}

void Licence::OnLicenceDisAgree()
{
    reject();
    LicenceOkBtn = false;
}
