/*
 * Each request is a lambda queued to the owner's thread, where the shared timer and m_started are
 * read and changed without a lock.
 */
#include "WorkerProgress.h"

#include "ShellState.h"

#include <QMetaObject>
#include <QTimer>

void WorkerProgress::start(QObject *owner)
{
    QMetaObject::invokeMethod(owner, [this] {
        if (!timer)
            return;
        m_started = timer;
        timer->start(20);
    }, Qt::QueuedConnection);
}

void WorkerProgress::stop(QObject *owner)
{
    QMetaObject::invokeMethod(owner, [this] {
        // A timer deleted elsewhere leaves m_started null.
        if (!m_started || m_started.data() != timer)
            return;
        timer->stop();
        delete timer;
        timer = nullptr;
    }, Qt::QueuedConnection);
}
