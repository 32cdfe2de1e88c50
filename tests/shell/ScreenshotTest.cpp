// Pictures of the window and its dialogs for a person to look at: written
// only when VK_SCREENSHOT_DIR names a folder (run under xvfb-run with
// QT_QPA_PLATFORM=xcb to see them as a desktop draws them).
#include "AppStartup.h"
#include "Licence.h"
#include "MainWindow.h"
#include "ShellTestSupport.h"
#include "WorkflowDialogs.h"
#include "records/RunState.h"
#include "update/AboutDialog.h"
#include "update/OrderDialog.h"
#include "update/QDownloadApp.h"
#include "update/QMajorUpdate.h"
#include "update/QShowUpdate.h"
#include "update/UpdateSession.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QSettings>

namespace {

class Screenshots : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        dir = qEnvironmentVariable("VK_SCREENSHOT_DIR");
        if (dir.isEmpty())
            GTEST_SKIP() << "set VK_SCREENSHOT_DIR to write the pictures";
        QDir().mkpath(dir);
        applyDesktopLook();
    }
    // Shows the widget, lets it settle (unless told not to) and saves it.
    void shoot(QWidget *w, const QString &name, bool settle = true)
    {
        w->show();
        for (int i = 0; settle && i < 5; ++i)
            QApplication::processEvents();
        EXPECT_TRUE(w->grab().save(dir + "/" + name + ".png"));
    }
    QString dir;
};

TEST_F(Screenshots, WindowPagesAndDialogs)
{
    MainWindow window(nullptr);
    window.setFixedSize(871, 609);
    window.setWindowState(Qt::WindowNoState);
    shoot(&window, "1-start");

    window.findChild<QPushButton *>("btn_Next")->click();
    shoot(&window, "2-selection");
    // Hover look of the Repair button.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(window.findChild<QPushButton *>("btn_StartScan"), &enter);
    shoot(&window, "3-selection-hover");
    window.showPreviewPage();
    shoot(&window, "3b-preview");
    window.logWindow->UpdatelogFile("Status: Process aborted, user intervention.");
    shoot(window.logWindow, "4-log");
    MessagDialog message(&window, "\nApplication running.\nPlease halt the current process.");
    message.setWindowTitle(QString::fromLatin1(ProductTitle));
    shoot(&message, "5-message");
    StopMsgDialog question(&window, "\nDo you want to stop the process ?");
    shoot(&question, "6-question");
    SaveDialog save(&window);
    shoot(&save, "7-destination");
    Licence licence(nullptr);
    shoot(&licence, "8-licence");
    window.logWindow->hide();
}

TEST_F(Screenshots, ProductDialogs)
{
    MainWindow window(nullptr);
    AboutDialog about(nullptr);
    shoot(&about, "9-about");
    OrderDialog order(nullptr);
    shoot(&order, "10-order");
    UpdateSession::setPendingLine("1.0.1.0");
    QShowUpdate minor(&window);
    minor.setAttribute(Qt::WA_DeleteOnClose, false);
    shoot(&minor, "11-update-offer");
    QMajorUpdate major(&window);
    major.setAttribute(Qt::WA_DeleteOnClose, false);
    shoot(&major, "12-major-release");
    // Nothing listens there; the picture is taken before the transfer is
    // even tried.
    QSettings(QSettings::NativeFormat, QSettings::UserScope, "Velmora", "KestrinInDesignRepair.update")
        .setValue("address", "https://127.0.0.1:1/");
    QDownloadApp download(&window);
    download.setAttribute(Qt::WA_DeleteOnClose, false);
    download.updateDataReadProgress(5242880, 10485760);
    shoot(&download, "13-download", false);
    UpdateSession::reset();
}

} // namespace
