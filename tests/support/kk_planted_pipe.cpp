#include "kk_planted_pipe.h"

#include <QFile>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const auto patience = std::chrono::seconds(5);

}  // namespace

kk_planted_pipe::kk_planted_pipe(QString pipe_path) : path(pipe_path) {
    // A writer that was let through writes into a pipe whose far end is gone again: a
    // failed write, not the end of the test program.
    std::signal(SIGPIPE, SIG_IGN);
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
