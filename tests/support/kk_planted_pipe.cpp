#include "kk_planted_pipe.h"

#include <QFile>

#include <chrono>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const auto patience = std::chrono::seconds(5);

// SIGPIPE is ignored while any planted pipe lives and given back as it was when the
// last one goes, so that the rest of the test program keeps its own disposition.
std::mutex sigpipe_lock;
int sigpipe_users = 0;
struct sigaction sigpipe_before;

void ignore_sigpipe_v() {
    std::lock_guard<std::mutex> guard(sigpipe_lock);
    if (sigpipe_users++ == 0) {
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGPIPE, &ignore, &sigpipe_before);
    }
}

void restore_sigpipe_v() {
    std::lock_guard<std::mutex> guard(sigpipe_lock);
    if (--sigpipe_users == 0)
        ::sigaction(SIGPIPE, &sigpipe_before, nullptr);
}

}  // namespace

kk_planted_pipe::kk_planted_pipe(QString pipe_path) : path(pipe_path) {
    // A writer that was let through writes into a pipe whose far end is gone again: a
    // failed write, not the end of the test program.
    ignore_sigpipe_v();
    sw_planted = ::mkfifo(QFile::encodeName(path).constData(), 0666) == 0;
    if (sw_planted)
        watchdog = std::thread([this] { watch_v(); });
}

kk_planted_pipe::~kk_planted_pipe() {
    {
        std::lock_guard<std::mutex> guard(lock);
        sw_done = true;
    }
    done.notify_all();
    if (watchdog.joinable())
        watchdog.join();
    restore_sigpipe_v();
}

// Until the test is done: both ends opened at once (this open never waits) let a
// waiting open of either kind go on; what was written is drained, and the far end is
// closed again after a moment, so that a reader sees the end of the pipe.
void kk_planted_pipe::watch_v() {
    std::unique_lock<std::mutex> guard(lock);
    std::chrono::milliseconds wait = patience;
    while (!done.wait_for(guard, wait, [this] { return sw_done; })) {
        sw_rescued = true;
        wait = std::chrono::milliseconds(100);
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK);
        if (fd < 0)
            continue;
        char bytes[4096];
        for (int i = 0; i < 10 && !done.wait_for(guard, std::chrono::milliseconds(20), [this] { return sw_done; });
             ++i)
            while (::read(fd, bytes, sizeof bytes) > 0) {
            }
        ::close(fd);
    }
}
