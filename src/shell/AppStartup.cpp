#include "AppStartup.h"

#include "DialogSeam.h"
#include "Licence.h"
#include "MainWindow.h"
#include "ProductDialogs.h"
#include "ShellState.h"
#include "platform/Paths.h"
#include "platform/ProgramRunner.h"
#include "platform/WorkFolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSharedMemory>
#include <QTextStream>
#include <memory>

#ifndef Q_OS_MACOS
#include "InDesignStandIn.h"
#include "StandIn.h"
#include "programs/Programs.h"
#endif

const char *const SingleInstanceKey = "6f3c2a9e-4b7d-4e15-9a8c-2d5e7f1b0c34";

bool agreementAccepted()
{
    // The marker lies in /var/tmp, where every user can write: a link
    // planted at its path is not followed.
    QFile marker(Platform::agreementFile());
    if (!Platform::openWithoutFollowingLinks(marker, QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&marker);
    return in.readLine() == QLatin1String("Agree");
}

bool writeAgreementMarker()
{
    const QString path = Platform::agreementFile();
    QDir().mkpath(QFileInfo(path).path());
    QFile marker(path);
    if (!Platform::openWithoutFollowingLinks(marker, QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray line("Agree\r\n");
    const bool ok = marker.write(line) == line.size();
    marker.close();
    return ok && marker.error() == QFileDevice::NoError;
}

void installProgramHost()
{
#ifdef Q_OS_MACOS
    Platform::setProgramHost(Platform::processHost());
#else
    Platform::setProgramHost(StandIn::programHost());
#endif
}

void applyDesktopLook()
{
    if (Platform::isMac())
        return;
    const QStringList nearLucida = {QStringLiteral("Lucida Grande"), QStringLiteral("Helvetica Neue"),
                                    QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                    QStringLiteral("Arial"), QStringLiteral("DejaVu Sans Condensed")};
    QFont::insertSubstitutions(QStringLiteral("Lucida Grande"), nearLucida);
    QFont::insertSubstitutions(QStringLiteral("MS Shell Dlg 2"), nearLucida);
    QFont font = QApplication::font();
    font.setPointSize(13);
    QApplication::setFont(font);
}

namespace {

// Claims the instance segment; false when another instance holds it.
bool claimSingleInstance(QSharedMemory &segment, const QString &key)
{
    segment.setKey(key);
    if (segment.attach(QSharedMemory::ReadWrite)) {
        // Either another instance holds it, or it outlived a crashed one. On
        // Unix, detaching the last attachment removes the segment, so a
        // leftover vanishes here while a live instance's stays.
        segment.detach();
        if (segment.create(1, QSharedMemory::ReadWrite))
            return true;
        return false;
    }
    return segment.create(1, QSharedMemory::ReadWrite);
}

} // namespace

int runApplication(int &argc, char **argv, const StartupSeams &seams)
{
    installProgramHost();
    std::unique_ptr<QApplication> ownApp;
    if (!QCoreApplication::instance()) {
        bool forcedDpi = false;
        if (!Platform::isMac() && !qEnvironmentVariableIsSet("QT_FONT_DPI")) {
            // The form's point sizes were laid out for the Mac, where a
            // point is a pixel.
            qputenv("QT_FONT_DPI", "72");
            forcedDpi = true;
        }
        ownApp.reset(new QApplication(argc, argv));
        // Read while the screens were set up; programs started later (a
        // browser for the help page) must not inherit it.
        if (forcedDpi)
            qunsetenv("QT_FONT_DPI");
        applyDesktopLook();
    }
#ifndef Q_OS_MACOS
    StandIn::setDesktopLaunch(seams.desktopLaunch);
#endif

    QSharedMemory segment;
    if (!claimSingleInstance(segment, seams.instanceKey))
        return 0;

    if (!agreementAccepted()) {
        Licence licence(nullptr);
        licence.setModal(true);
        const int result = DialogSeam::runModal(&licence);
        if (result != QDialog::Accepted)
            return 0;
        if (!LicenceOkBtn)
            return 0;
        writeAgreementMarker();
    }

    ProductDialogs::useProductDialogs();
#ifndef Q_OS_MACOS
    // Off the Mac the stand-in is the InDesign this program drives: it is
    // installed before the window looks for it. The root it lies beneath
    // is written into the platform's settings file on a first start, beside
    // the InDesign it plays, for the user to change.
    Platform::keepSetting(QStringLiteral("root"), Platform::root());
    StandIn::installInDesign();
#endif
    // The window shows itself at its size, centred and titled, as it is made.
    MainWindow window(nullptr);

    if (seams.eventLoop)
        return seams.eventLoop(window);
    return QApplication::exec();
}
