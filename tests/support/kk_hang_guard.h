#ifndef KK_HANG_GUARD_H
#define KK_HANG_GUARD_H

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

// Ends the run, rather than letting it hang, when the guarded code does not return in
// time: a watchdog for the tests whose fault is a hang. Declare it before what the
// guarded code makes, so that their ends are guarded too.
class kk_hang_guard {
public:
    explicit kk_hang_guard(int seconds)
        : watcher_([this, seconds] {
              std::unique_lock<std::mutex> lock(mutex_);
              if (!returned_.wait_for(lock, std::chrono::seconds(seconds), [this] { return done_; })) {
                  std::fprintf(stderr, "the statement did not return within %d s\n", seconds);
                  std::_Exit(1);
              }
          }) {}
    ~kk_hang_guard() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        returned_.notify_one();
        watcher_.join();
    }
    kk_hang_guard(const kk_hang_guard&) = delete;
    kk_hang_guard& operator=(const kk_hang_guard&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable returned_;
    bool done_ = false;
    std::thread watcher_;
};

#endif
