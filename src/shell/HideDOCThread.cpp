/*
 * Loops on its own thread, sending one hide script per pass through runPass and sleeping on m_wake
 * in between. runEnded sets m_runEnded under m_lock and cuts that sleep short. The shared flags
 * bthreadStart and bProsStop are read only between passes.
 */
#include "HideDOCThread.h"

#include "script/ScriptWriting.h"
#include "platform/ProgramRunner.h"
#include "records/RunState.h"

#include <chrono>

namespace {
std::mutex g_runnerLock;
HideDOCThread::PassRunner g_runner;

void runPass(const QString &script)
{
    // Copied under the lock but called outside it, so a slow pass never blocks setPassRunner.
    HideDOCThread::PassRunner runner;
    {
        std::lock_guard<std::mutex> lock(g_runnerLock);
        runner = g_runner;
    }
    if (runner)
        runner(script);
    else
        Platform::runAppleScript(script, 30000);
}
} // namespace

void HideDOCThread::setPassRunner(PassRunner runner)
{
    std::lock_guard<std::mutex> lock(g_runnerLock);
    g_runner = std::move(runner);
}

HideDOCThread::HideDOCThread(QObject *parent, int pauseMs)
    : QThread(parent)
    , m_pauseMs(pauseMs)
{
}

HideDOCThread::~HideDOCThread()
{
    // Must precede wait(), which otherwise could block for as long as the run flags keep the loop
    // going.
    runEnded();
    wait();
}

void HideDOCThread::runEnded()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_runEnded = true;
    }
    m_wake.notify_all();
}

QString HideDOCThread::hideScript(const QString &applicationName)
{
    ScriptWriting::Script s;
    s << "tell application \"System Events\" to tell process \"" << ScriptWriting::appleScriptStr(applicationName)
      << "\" to set visible to false";
    return s.text();
}

bool HideDOCThread::waitBeforeNextPass()
{
    std::unique_lock<std::mutex> lock(m_lock);
    // The predicate ignores spurious wake-ups and skips the pause if runEnded came first.
    m_wake.wait_for(lock, std::chrono::milliseconds(m_pauseMs), [this] { return m_runEnded; });
    return !m_runEnded;
}

void HideDOCThread::run()
{
    const QString script = hideScript(InDesignVersionName);
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            if (m_runEnded)
                return;
        }
        if (!bthreadStart || bProsStop)
            return;
        runPass(script);
        if (!waitBeforeNextPass())
            return;
    }
}
