// A normal start says nothing on the console: no warning from the forms'
// connections by name or anything else while the window and its log
// window are made.
#include "MainWindow.h"
#include "ShellTestSupport.h"

#include <QStringList>
#include <memory>

namespace {

QStringList *g_messages = nullptr;

void keep(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    // The machine's own complaints (a missing runtime folder for
    // QStandardPaths) are the environment's, not the program's.
    if (g_messages && type != QtDebugMsg && type != QtInfoMsg && !text.startsWith(QLatin1String("QStandardPaths:")))
        g_messages->append(text);
}

class QuietStart : public ShellTest {};

} // namespace

TEST_F(QuietStart, MakingTheWindowWritesNoWarning)
{
    QStringList messages;
    g_messages = &messages;
    const QtMessageHandler previous = qInstallMessageHandler(keep);
    {
        std::unique_ptr<MainWindow> window(new MainWindow(nullptr));
    }
    qInstallMessageHandler(previous);
    g_messages = nullptr;
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}
