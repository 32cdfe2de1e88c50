// The Help menu's links, the Help button and the agreement entry of Tools.
#include "MainWindow.h"

#include "platform/LinkPlist.h"
#include "ShellState.h"
#include "WorkflowDialogs.h"
#include "platform/Paths.h"
#include "platform/ProgramRunner.h"

namespace {
bool opened(const QStringList &arguments)
{
    return Platform::runProgram(QStringLiteral("open"), arguments, 30000).succeeded();
}
} // namespace

void MainWindow::openLink(const QString &what, const QString &link, bool inBrowser)
{
    // Browser and address travel as separate arguments: neither can change
    // what the command does, whatever characters they hold. A browser that
    // cannot be started leaves the address to the system's own handler.
    const QString browser = strDefaultBrowser;
    if (inBrowser && !browser.isEmpty() && opened({QStringLiteral("-a"), browser, link}))
        return;
    if (opened({link}))
        return;
    // Nothing here opens it (no handler for the address, say): the user
    // learns so, and where to find it by hand.
    showError(this, QStringLiteral("%1 could not be opened.\nIts address:\n%2").arg(what, link));
}

void MainWindow::openLinkFromList(const QString &what, const QString &key, const QString &prefix)
{
    openLink(what, prefix + LinkPlist::value(strPlistPath, key));
}

void MainWindow::OnViewSupport()
{
    openLinkFromList(QStringLiteral("The support section"), QStringLiteral("ViewSupportLink"));
}

void MainWindow::OnViewknowledgeBase()
{
    openLinkFromList(QStringLiteral("The knowledge base"), QStringLiteral("KBLink"));
}

void MainWindow::OnGenTicket()
{
    openLinkFromList(QStringLiteral("The enquiry form"), QStringLiteral("SubmitEnquiryLink"));
}

void MainWindow::OnEmail()
{
    openLinkFromList(QStringLiteral("The e-mail to support"), QStringLiteral("EmailToSupport"), QStringLiteral("mailto:"));
}

void MainWindow::onHelpBtn()
{
    const QString page = Platform::resourcesFolder() + QStringLiteral("/WebHelp_InDesign Repair")
        + QStringLiteral("/Velmora_Kestrin_InDesign_Repair_csh.htm");
    openLink(QStringLiteral("The help page"), QStringLiteral("file://") + page);
}

void MainWindow::OnLicenceAgreement()
{
    // The agreement document opens in the system's viewer, never a browser.
    openLink(QStringLiteral("The licence agreement"), Platform::resourcesFolder() + QStringLiteral("/License.pdf"),
             false);
}
