#ifndef KK_PLANTED_PIPE_H
#define KK_PLANTED_PIPE_H

#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

// A named pipe planted at a path for the life of the object. Opening such a name the
// plain way waits until some other process opens the far end; so that a test of that
// fault fails rather than hangs, a watchdog opens the far end itself when the pipe is
// still there after a few seconds, and rescued() then tells that the code under test
// was caught waiting. It goes on doing so until the object goes.
class kk_planted_pipe {
public:
    explicit kk_planted_pipe(QString path);
    ~kk_planted_pipe();
    kk_planted_pipe(const kk_planted_pipe&) = delete;
    kk_planted_pipe& operator=(const kk_planted_pipe&) = delete;

    bool planted() const { return sw_planted; }
    bool rescued() const { return sw_rescued; }

    QString path;

private:
    void watch_v();

    bool sw_planted = false;
    std::atomic<bool> sw_rescued{false};
    bool sw_done = false;
    std::mutex lock;
    std::condition_variable done;
    std::thread watchdog;
};

#endif
