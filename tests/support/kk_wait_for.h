#ifndef KK_WAIT_FOR_H
#define KK_WAIT_FOR_H

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <functional>

// The bound of a wait that its case gives none: far past what an event takes on a busy
// machine, so that only a condition that never comes to hold waits it out.
constexpr int kk_wait_bound_ms = 30000;

// Runs the thread's events until the condition holds or the bound passes; the
// condition's last answer. The thread sleeps until an event comes and looks at the
// condition once the events that came are run, as a window waits; the tick wakes it
// every few milliseconds for what no event of this thread tells (another process, a
// file, a server's view, another thread's count).
inline bool kk_wait_for(const std::function<bool()>& condition, int bound_ms = kk_wait_bound_ms) {
    const QDeadlineTimer bound(bound_ms);
    QTimer tick;
    tick.start(10);
    while (!condition()) {
        if (bound.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

#endif
