/*
 * Fills and runs the about window: the constructor builds the widgets, then Init() writes the
 * system details, ConnectLink() the link labels, and arrange() hands the rows to the shared
 * layout. System details come from running command line tools and picking lines out of their
 * output, while link addresses and names come from the property list at strPlistPath. A click on a
 * link comes back through BrowseForAbout(), which opens it or reports the failure.
 */
#include "AboutDialog.h"

#include "DialogLayout.h"

#include "ProductLinks.h"
#include "UpdateResources.h"
#include "platform/LinkPlist.h"
#include "platform/ProgramRunner.h"
#include "update/UpdateState.h"
#include "widgets/WindowFit.h"
#include "ui_AboutDialog.h"

#include <QStringList>

namespace {

// A system probe: the tool's own output, read through the program runner
// (no scratch file).
QString probe(const char *tool)
{
    // A tool that did not start gives an empty string, so its label shows just the leading colon.
    const Platform::ProgramResult r = Platform::runProgram(QString::fromLatin1(tool), {}, 10000);
    return r.started ? QString::fromLocal8Bit(r.out) : QString();
}

QString firstLine(const QString &text)
{
    return text.section(QLatin1Char('\n'), 0, 0).remove(QLatin1Char('\r'));
}

} // namespace

AboutDialog::AboutDialog(QWidget *parent)
    : QDialog(parent), ui(new Ui_AboutDialog)
{
    initUpdateResources();
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    // Creates the labels that Init() and ConnectLink() write to through ui, so it has to run
    // before them.
    ui->setupUi(this);
    setFixedSize(473, 519);
    setWindowTitle(QStringLiteral("Velmora Kestrin InDesign Repair"));
    Init();
    ConnectLink();
    arrange();
    WindowFit::fitDialog(this);
}

void AboutDialog::arrange()
{
    using L = DialogLayout::Line;
    DialogLayout::arrange(this,
                          {L{"label_36", nullptr, true}, L{"label", nullptr, true}, L{"ProductInformation"},
                           L{"label_ProductName", "label_6"}, L{"label_ProductVersion", "label_7"},
                           L{"label_ProductLicensed", "label_User"}, L{"SystemInformation"},
                           L{"label_OS", "label_OSInfo"}, L{"label_Version", "label_VersionInfo"},
                           L{"label_Machine", "label_MachineInfo"}, L{"label_ReachUs"},
                           L{"label_USAPRE", "label_USAPREInfo"}, L{"label_USPOST", "label_USAPOSTInfo"},
                           L{"label_UK", "label_UKInfo"}, L{"label_NETHER", "label_NETHERInfo"},
                           L{"label_WORLD", "label_WORLDInfo"}, L{"label_AUS", "label_AUSInfo"},
                           L{"label_SkypeID", "label_SKYPEINfo"}, L{"label_COPYRIGHT"}},
                          {QStringLiteral("label_CONTACTUS"), QStringLiteral("label_VISIT"),
                           QStringLiteral("label_ENQUIRY"), QStringLiteral("label_KNOWLEDGE")},
                          "OKButton", QSize(473, 519));
}

AboutDialog::~AboutDialog() { delete ui; }

// Takes the first line that contains the key anywhere, so a longer key that includes this one
// would match too if it came earlier. With the key ProductVersion, the line "ProductVersion: 12.6"
// gives "12.6"; no matching line gives a null string.
QString AboutDialog::swVersValue(const QString &output, const QString &key)
{
    const QStringList lines = output.split(QLatin1Char('\n'));
    for (QString line : lines) {
        line.remove(QLatin1Char('\r'));
        if (!line.contains(key))
            continue;
        const int colon = line.indexOf(QLatin1Char(':'));
        // With no colon, or nothing after it, the whole line is returned rather than an empty
        // value.
        if (colon < 0 || colon == line.size() - 1)
            return line;
        return line.mid(colon + 1).trimmed();
    }
    return QString();
}

void AboutDialog::Init()
{
    const QString swVers = probe("sw_vers");
    ui->label_OSInfo->setText(QStringLiteral(": ") + swVersValue(swVers, QStringLiteral("ProductName")));
    ui->label_VersionInfo->setText(QStringLiteral(": ") + swVersValue(swVers, QStringLiteral("ProductVersion")));
    ui->label_User->setText(QStringLiteral(": ") + firstLine(probe("users")).trimmed());
    // Tool output is shown literally; left to detect the format itself, a label could render
    // markup-like text as rich text.
    for (QLabel *l : {ui->label_OSInfo, ui->label_VersionInfo, ui->label_User})
        l->setTextFormat(Qt::PlainText);
    ProductLinks::fillContactRows(this);
}

void AboutDialog::ConnectLink()
{
    auto value = [](const char *key) { return LinkPlist::value(strPlistPath, QString::fromLatin1(key)); };
    ui->label_KNOWLEDGE->setText(ProductLinks::linkText(value("KBLink"), value("KBName")));
    ui->label_CONTACTUS->setText(
        ProductLinks::linkText(ProductLinks::contactAddress(value("ContactSalesLink")), value("ContactSalesName"), true));
    ui->label_VISIT->setText(ProductLinks::linkText(value("WebsiteLink"), value("WebsiteName")));
    ui->label_ENQUIRY->setText(ProductLinks::linkText(value("SubmitEnquiryLink"), value("SubmitEnquiryName")));
    // The slot is named as a string, so a changed name or signature of BrowseForAbout() shows up
    // at run time and not when compiling.
    for (QLabel *l : {ui->label_KNOWLEDGE, ui->label_CONTACTUS, ui->label_VISIT, ui->label_ENQUIRY})
        ProductLinks::wireLink(l, this, SLOT(BrowseForAbout(QString)));
}

// Connected by its name during setupUi(), so renaming this slot or the button breaks the link
// between them.
void AboutDialog::on_OKButton_clicked() { accept(); }

void AboutDialog::BrowseForAbout(QString link)
{
    // Which link it was, for the failure: the label that sent it.
    const QObject *label = sender();
    // sender() is null when the slot is called directly and not by a signal; the name is then
    // looked up from an empty string.
    ProductLinks::openOrTell(this, ProductLinks::linkName(label ? label->objectName() : QString()), link);
}
