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

void kk_planted_pipe::watch_v() {
    std::unique_lock<std::mutex> guard(lock);
    if (done.wait_for(guard, patience, [this] { return sw_done; }))
        return;
    // Both ends at once: this open never waits, and it lets a waiting open of either
    // kind go on. The far end stays open a moment, then a reader sees the end.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK);
    sw_rescued = true;
    done.wait_for(guard, std::chrono::milliseconds(200), [this] { return sw_done; });
    if (fd >= 0)
        ::close(fd);
}
