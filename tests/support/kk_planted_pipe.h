#ifndef KK_PLANTED_PIPE_H
#define KK_PLANTED_PIPE_H

#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <sys/types.h>
#include <thread>

// A named pipe planted at a path for the life of the object. Opening such a name the
// plain way waits until some other process opens the far end. A right code never waits
// on it, however long a busy machine makes its run: it looks at the type first, or opens
// without waiting and looks through the descriptor. So a watchdog looks, a few times a
// second, at what the threads of this test program and of every program it started are
// asleep in: one opening the pipe's name without O_NONBLOCK, or reading or writing a
// descriptor on the pipe, is caught, and rescued() tells so. The watchdog then opens the
// far end itself, so that the code under test fails rather than hangs, and goes on doing
// so until the object goes.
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
    bool caught_b() const;
    bool is_pipe_b(const char* name) const;
    void rescue_v(std::unique_lock<std::mutex>& guard);

    bool sw_planted = false;
    std::atomic<bool> sw_rescued{false};
    bool sw_done = false;
    // The pipe itself, known however its name changes: the file it is, and a descriptor
    // that holds it without being either end.
    dev_t device = 0;
    ino_t inode = 0;
    int held_fd = -1;
    std::mutex lock;
    std::condition_variable done;
    std::thread watchdog;
};

#endif
