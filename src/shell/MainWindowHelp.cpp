// The Help menu's links, the Help button and the agreement entry of Tools.
#include "MainWindow.h"

#include "platform/LinkPlist.h"
#include "ShellState.h"
#include "platform/Paths.h"
#include "platform/ProgramRunner.h"

#include <QUrl>

void MainWindow::openLink(const QString &link)
{
    // Browser and address travel as separate arguments: neither can change
    // what the command does, whatever characters they hold.
    if (!QString(strDefaultBrowser).isEmpty())
        Platform::runProgram(QStringLiteral("open"), {QStringLiteral("-a"), strDefaultBrowser, link}, 30000);
    else
        Platform::runProgram(QStringLiteral("open"), {link}, 30000);
}

void MainWindow::openLinkFromList(const QString &key, const QString &prefix)
{
    openLink(prefix + LinkPlist::value(strPlistPath, key));
}

void MainWindow::OnViewSupport() { openLinkFromList(QStringLiteral("ViewSupportLink")); }
void MainWindow::OnViewknowledgeBase() { openLinkFromList(QStringLiteral("KBLink")); }
void MainWindow::OnGenTicket() { openLinkFromList(QStringLiteral("SubmitEnquiryLink")); }
void MainWindow::OnEmail() { openLinkFromList(QStringLiteral("EmailToSupport"), QStringLiteral("mailto:")); }

void MainWindow::onHelpBtn()
{
    const QString page = Platform::resourcesFolder() + QStringLiteral("/WebHelp_InDesign Repair")
        + QStringLiteral("/Velmora_Kestrin_InDesign_Repair_csh.htm");
    openLink(QStringLiteral("file://") + page);
}

void MainWindow::OnLicenceAgreement()
{
    // The agreement document opens in the system's viewer, never a browser.
    Platform::runProgram(QStringLiteral("open"), {Platform::resourcesFolder() + QStringLiteral("/License.pdf")}, 30000);
}
