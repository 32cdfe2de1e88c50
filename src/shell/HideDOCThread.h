#pragma once
// Keeps InDesign's application process hidden while a repair run is active:
// one System Events AppleScript after the other, with a short pause between
// them, for as long as the run is busy (bthreadStart set, no stop requested)
// and its RecoveryThread has not ended.
#include <QThread>

#include <condition_variable>
#include <functional>
#include <mutex>

class HideDOCThread : public QThread
{
    Q_OBJECT
public:
    // Pause between two hide passes: InDesign stays hidden without an
    // osascript process being started back to back.
    static constexpr int PassPauseMs = 500;

    // pauseMs: the pause between passes (a test may lengthen it).
    explicit HideDOCThread(QObject *parent = nullptr, int pauseMs = PassPauseMs);
    ~HideDOCThread() override;

    // The run this thread hides InDesign for has ended: no further pass
    // starts (one already running finishes first). Safe from any thread.
    void runEnded();

    // The AppleScript of one pass for the given application name.
    static QString hideScript(const QString &applicationName);

    // Test seam: while set, each pass hands its AppleScript to this function
    // instead of running it (Platform::runAppleScript).
    using PassRunner = std::function<void(const QString &appleScript)>;
    static void setPassRunner(PassRunner runner);

protected:
    void run() override;

private:
    bool waitBeforeNextPass();

    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_runEnded = false;
    const int m_pauseMs;
};
