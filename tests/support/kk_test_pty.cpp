#include "kk_test_pty.h"

#include <QByteArray>

#include "kk_program_end.h"
#include "kk_wait_for.h"

namespace {

const int event_bound_ms = 10000;

}  // namespace

kk_test_pty_pair::kk_test_pty_pair(kk_test_home& home) : line(home.path("ttyA")), device(home.path("ttyB")) {
    socat.start("socat", {"-d", "-d", "pty,raw,echo=0,link=" + line, "pty,raw,echo=0,link=" + device});
    QByteArray log;
    // socat says when its two terminals stand, or ends at once when it cannot make them;
    // only one that hangs waits the whole bound.
    ready = kk_wait_for(
                [&] {
                    log += socat.readAllStandardError();
                    return log.contains("starting data transfer loop") || socat.state() == QProcess::NotRunning;
                },
                kk_program_end_bound_ms) &&
            socat.state() == QProcess::Running;
}

kk_test_pty_pair::~kk_test_pty_pair() {
    socat.terminate();
    socat.waitForFinished(event_bound_ms);
}
