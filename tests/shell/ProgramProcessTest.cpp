// The built program itself, started twice as a user would: the second start
// ends at once with 0 while the first keeps running.
#include "AppStartup.h"
#include "support/BuiltProgram.h"
#include "support/TempRoot.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QSharedMemory>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// The program's single-instance segment is keyed by a file in the temporary
// folder: the copies this test starts get a temporary folder of their own, so
// whatever else runs on the machine, a copy of the program included, neither
// sees theirs nor is seen by them. The probe looks through the same folder.
class PrivateTempFolder {
public:
    explicit PrivateTempFolder(const QString &path) : m_saved(qgetenv("TMPDIR")), m_had(qEnvironmentVariableIsSet("TMPDIR"))
    {
        qputenv("TMPDIR", QFile::encodeName(path));
    }
    ~PrivateTempFolder()
    {
        if (m_had)
            qputenv("TMPDIR", m_saved);
        else
            qunsetenv("TMPDIR");
    }

private:
    QByteArray m_saved;
    bool m_had;
};

// Whether a live process holds the program's segment, as seen through the
// temporary folder tmp. Detaching the last attachment removes a segment, so
// one left by a killed process is gone after the first probe and cannot be
// attached a second time.
bool instanceRunning(const QString &tmp)
{
    const PrivateTempFolder through(tmp);
    QSharedMemory probe(QString::fromLatin1(SingleInstanceKey));
    if (!probe.attach(QSharedMemory::ReadOnly))
        return false;
    probe.detach();
    if (!probe.attach(QSharedMemory::ReadOnly))
        return false;
    probe.detach();
    return true;
}

TEST(ProgramProcess, SecondStartEndsWithZeroWhileTheFirstRuns)
{
    const QString exe = QStringLiteral(VK_BINARY_DIR "/src/VelmoraKestrinInDesignRepair");
    SKIP_WITHOUT_PROGRAM(exe);
    QTemporaryDir home;
    const QString tmp = home.path() + "/tmp";
    ASSERT_TRUE(QDir().mkpath(tmp));
    ASSERT_FALSE(instanceRunning(tmp));

    // Its own settings and Mac tree, with the agreement already accepted.
    const QString root = home.path() + "/root";
    QDir().mkpath(home.path() + "/config/Velmora");
    {
        QSettings s(home.path() + "/config/Velmora/KestrinInDesignRepair.platform.conf", QSettings::IniFormat);
        s.setValue("root", root);
    }
    QDir().mkpath(root + "/var/tmp/.VelmoraTemp/.VelmoraKestrinInDesign");
    {
        QFile marker(root + "/var/tmp/.VelmoraTemp/.VelmoraKestrinInDesign/.AgreementFile");
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
        marker.write("Agree\r\n");
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", home.path() + "/config");
    env.insert("XDG_DATA_HOME", home.path() + "/data");
    env.insert("TMPDIR", tmp);

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(exe, QStringList());
    ASSERT_TRUE(first.waitForStarted(10000));
    QElapsedTimer clock;
    clock.start();
    while (!instanceRunning(tmp) && clock.elapsed() < 60000 && first.state() == QProcess::Running)
        QThread::msleep(50);
    ASSERT_EQ(first.state(), QProcess::Running) << first.readAllStandardError().constData();
    ASSERT_TRUE(instanceRunning(tmp));
    // The window made its work folder beneath the tree it was given.
    clock.restart();
    while (!QDir(root + "/Applications/Inddtmp").exists() && clock.elapsed() < 60000)
        QThread::msleep(50);
    EXPECT_TRUE(QDir(root + "/Applications/Inddtmp").exists());

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(exe, QStringList());
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);

    first.kill();
    first.waitForFinished(10000);
    // The killed one's segment is cleared by the next look at it.
    clock.restart();
    bool running = true;
    while ((running = instanceRunning(tmp)) && clock.elapsed() < 60000)
        QThread::msleep(50);
    EXPECT_FALSE(running);
}

} // namespace
