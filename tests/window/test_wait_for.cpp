// How the tests wait for a window, a peer or a server: asleep between events, looking at
// the condition after an event and at the tick for what no event tells, never spinning.
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>
#include <ctime>

#include "kk_wait_for.h"

namespace {

// The processor time of this thread so far, in milliseconds.
double thread_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

}  // namespace

TEST(wait_for, a_wait_sleeps_until_its_condition_holds_or_its_bound_passes) {
    const struct {
        const char* what;
        int event_ms;  // a timer of the thread makes it hold then (-1 none)
        int clock_ms;  // it holds once this time has passed, which no event tells (-1 never)
        int bound_ms;
        bool held;
    } cases[] = {
        {"an event of the thread", 150, -1, 30000, true},
        {"the clock alone", -1, 150, 30000, true},
        {"nothing", -1, -1, 300, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool flag = false;
        QTimer event;
        event.setSingleShot(true);
        QObject::connect(&event, &QTimer::timeout, [&] { flag = true; });
        if (c.event_ms >= 0)
            event.start(c.event_ms);
        const QDeadlineTimer clock(c.clock_ms);
        QElapsedTimer wall;
        wall.start();
        const double before = thread_ms();
        EXPECT_EQ(kk_wait_for([&] { return flag || (c.clock_ms >= 0 && clock.hasExpired()); }, c.bound_ms), c.held);
        const double spent = thread_ms() - before;
        const qint64 waited = wall.elapsed();
        if (!c.held) {
            EXPECT_GE(waited, c.bound_ms);
        }
        // A wait that looks again and again without sleeping spends nearly all of it.
        EXPECT_LT(spent, waited / 4.0) << spent << " ms of " << waited << " ms on the processor";
    }
}
