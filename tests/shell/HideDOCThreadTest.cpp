#include "HideDOCThread.h"
#include "records/RunState.h"

#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>

namespace {

struct CountPasses {
    std::atomic<int> passes{0};
    QString lastScript;
    CountPasses()
    {
        HideDOCThread::setPassRunner([this](const QString &s) {
            lastScript = s;
            ++passes;
        });
    }
    ~CountPasses()
    {
        HideDOCThread::setPassRunner(nullptr);
        bthreadStart = false;
        bProsStop = false;
    }
};

} // namespace

TEST(HideDOCThread, NeverRunsWhenNoRunIsActive)
{
    CountPasses count;
    bthreadStart = false;
    HideDOCThread thread;
    thread.start();
    ASSERT_TRUE(thread.wait(5000));
    EXPECT_EQ(count.passes, 0);
}

TEST(HideDOCThread, PausesBetweenPassesAndEndsWithTheRun)
{
    CountPasses count;
    InDesignVersionName = QStringLiteral("Adobe InDesign CS6.0");
    bthreadStart = true;
    bProsStop = false;
    HideDOCThread thread;
    thread.start();
    QThread::msleep(3 * HideDOCThread::PassPauseMs / 2);
    // Not spinning: at most one pass per pause.
    EXPECT_GE(count.passes, 1);
    EXPECT_LE(count.passes, 3);
    EXPECT_EQ(count.lastScript,
              QStringLiteral("tell application \"System Events\" to tell process \"Adobe InDesign CS6.0\" to set visible to false"));

    // The run ends while the window still counts it as busy: the thread ends.
    QElapsedTimer clock;
    clock.start();
    thread.runEnded();
    ASSERT_TRUE(thread.wait(5000));
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_TRUE(bthreadStart);
}

TEST(HideDOCThread, EndsOnStopOrWhenTheWindowClearsTheBusyFlag)
{
    for (const bool stop : {true, false}) {
        CountPasses count;
        bthreadStart = true;
        bProsStop = false;
        HideDOCThread thread;
        thread.start();
        QThread::msleep(50);
        if (stop)
            bProsStop = true;
        else
            bthreadStart = false;
        ASSERT_TRUE(thread.wait(3 * HideDOCThread::PassPauseMs)) << stop;
    }
}

TEST(HideDOCThread, ApplicationNameCannotEndTheLiteral)
{
    EXPECT_EQ(HideDOCThread::hideScript(QStringLiteral("In\"Design")),
              QStringLiteral("tell application \"System Events\" to tell process \"In\\\"Design\" to set visible to false"));
}

TEST(HideDOCThread, PassesGoThroughTheAppleScriptSeam)
{
    HideDOCThread::setPassRunner(nullptr);
    InDesignVersionName = QStringLiteral("Adobe InDesign CS6.0");
    bthreadStart = true;
    bProsStop = false;
    HideDOCThread thread;
    thread.start();
    QThread::msleep(HideDOCThread::PassPauseMs + 100);
    thread.runEnded();
    EXPECT_TRUE(thread.wait(35000));
    bthreadStart = false;
}
