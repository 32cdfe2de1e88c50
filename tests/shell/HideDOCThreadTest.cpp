#include "HideDOCThread.h"
#include "records/RunState.h"

#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <mutex>
#include <gtest/gtest.h>

namespace {

// Counts the passes the thread makes; the script of the last one is kept
// under a lock, as the thread writes it while the test reads it.
struct CountPasses {
    std::atomic<int> passes{0};
    CountPasses()
    {
        HideDOCThread::setPassRunner([this](const QString &s) {
            {
                std::lock_guard<std::mutex> lock(m_lock);
                m_lastScript = s;
            }
            ++passes;
        });
    }
    QString lastScript()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_lastScript;
    }
    // Waits for the given number of passes, however slow the machine; false
    // when they never come.
    bool waitFor(int n)
    {
        QElapsedTimer clock;
        clock.start();
        while (passes < n) {
            if (clock.hasExpired(60000))
                return false;
            QThread::msleep(5);
        }
        return true;
    }
    ~CountPasses()
    {
        HideDOCThread::setPassRunner(nullptr);
        bthreadStart = false;
        bProsStop = false;
    }

private:
    std::mutex m_lock;
    QString m_lastScript;
};

} // namespace

TEST(HideDOCThread, NeverRunsWhenNoRunIsActive)
{
    CountPasses count;
    bthreadStart = false;
    HideDOCThread thread;
    thread.start();
    ASSERT_TRUE(thread.wait(60000));
    EXPECT_EQ(count.passes, 0);
}

TEST(HideDOCThread, PausesBetweenPassesAndEndsWithTheRun)
{
    CountPasses count;
    InDesignVersionName = QStringLiteral("Adobe InDesign CS6.0");
    bthreadStart = true;
    bProsStop = false;
    HideDOCThread thread;
    QElapsedTimer clock;
    clock.start();
    thread.start();
    ASSERT_TRUE(count.waitFor(2));
    // Not spinning: one pass when it starts, then at most one per pause
    // that has gone by (a slow machine makes fewer, never more).
    QThread::msleep(2 * HideDOCThread::PassPauseMs);
    const int passes = count.passes;
    EXPECT_LE(passes, 2 + int(clock.elapsed() / HideDOCThread::PassPauseMs));
    EXPECT_EQ(count.lastScript(),
              QStringLiteral("tell application \"System Events\" to tell process \"Adobe InDesign CS6.0\" to set visible to false"));
    thread.runEnded();
    ASSERT_TRUE(thread.wait(60000));
    EXPECT_TRUE(bthreadStart);
}

// The end of the run wakes the thread from its pause: with a pause far
// longer than any machine takes to end a thread, it still ends at once.
TEST(HideDOCThread, TheRunsEndCutsThePauseShort)
{
    CountPasses count;
    bthreadStart = true;
    bProsStop = false;
    const int hour = 3600 * 1000;
    HideDOCThread thread(nullptr, hour);
    thread.start();
    ASSERT_TRUE(count.waitFor(1));
    thread.runEnded();
    ASSERT_TRUE(thread.wait(120000));
    EXPECT_EQ(count.passes, 1);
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
        // It ends after the pause it is in, however long the machine takes.
        ASSERT_TRUE(thread.wait(60000)) << stop;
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
