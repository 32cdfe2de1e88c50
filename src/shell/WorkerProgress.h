#pragma once
// The progress timer as a worker thread drives it. The timer belongs to the
// GUI thread: the worker only asks for it to be started and stopped there
// (through the worker object, which lives on the window's thread). The stop
// discards only the timer that this worker started, never a newer one.
#include <QPointer>

class QObject;
class QTimer;

class WorkerProgress {
public:
    // owner: the worker's thread object; the requests are queued to its thread
    // and dropped if it is gone. It holds this object.
    void start(QObject *owner);
    void stop(QObject *owner);

private:
    QPointer<QTimer> m_started; // the timer this worker started (GUI thread only)
};
