#include "kk_planted_pipe.h"

#include <QFile>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace {

// How often the watchdog looks. A code that waits on the pipe waits until it is rescued,
// so a later look only shows the fault later: it never lets one pass, nor makes a right
// code fail however slow the machine is.
const auto look_every = std::chrono::milliseconds(100);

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

// The numbered entries of a folder of /proc: the processes, or a process's threads.
std::vector<pid_t> numbered(const std::string& folder) {
    std::vector<pid_t> ids;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return ids;
    while (const dirent* entry = ::readdir(dir)) {
        char* end = nullptr;
        const long id = std::strtol(entry->d_name, &end, 10);
        if (id > 0 && *end == '\0')
            ids.push_back(pid_t(id));
    }
    ::closedir(dir);
    return ids;
}

std::string text_of(const std::string& name) {
    std::string text;
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return text;
    char bytes[512];
    ssize_t n;
    while ((n = ::read(fd, bytes, sizeof bytes)) > 0)
        text.append(bytes, size_t(n));
    ::close(fd);
    return text;
}

// This process and every process it started, however deep. The parent comes after the
// state in the stat line, which follows the name in brackets (a name may hold one).
std::vector<pid_t> run_processes() {
    std::multimap<pid_t, pid_t> children;
    for (const pid_t pid : numbered("/proc")) {
        const std::string stat = text_of("/proc/" + std::to_string(pid) + "/stat");
        const size_t name_end = stat.rfind(')');
        char state;
        int parent;
        if (name_end != std::string::npos && std::sscanf(stat.c_str() + name_end + 1, " %c %d", &state, &parent) == 2)
            children.emplace(pid_t(parent), pid);
    }
    std::vector<pid_t> run{::getpid()};
    for (size_t i = 0; i < run.size(); ++i) {
        const auto range = children.equal_range(run[i]);
        for (auto c = range.first; c != range.second; ++c)
            run.push_back(c->second);
    }
    return run;
}

// The text at address in a thread's memory, up to its end: the name it gave an open.
std::string name_at(const std::string& thread, unsigned long address) {
    const int fd = ::open((thread + "/mem").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    std::string name;
    char bytes[256];
    while (name.size() < PATH_MAX) {
        // Never past a boundary of 256 bytes at once: a read that runs off the end of a
        // mapping gives nothing at all.
        const size_t n = sizeof bytes - address % sizeof bytes;
        const ssize_t got = ::pread(fd, bytes, n, off_t(address));
        if (got <= 0)
            break;
        const char* end = static_cast<const char*>(std::memchr(bytes, '\0', size_t(got)));
        name.append(bytes, end ? size_t(end - bytes) : size_t(got));
        if (end) {
            ::close(fd);
            return name;
        }
        address += (unsigned long)got;
    }
    ::close(fd);
    return {};
}

// What a thread is asleep in: the call's number and its first arguments, as
// /proc/.../syscall tells them ("running" for a thread that is not asleep in one).
struct asleep_in {
    long number = -1;
    unsigned long argument[3] = {};
    std::string line;
};

asleep_in asleep_in_s(const std::string& thread) {
    asleep_in call;
    call.line = text_of(thread + "/syscall");
    if (std::sscanf(call.line.c_str(), "%ld %lx %lx %lx", &call.number, &call.argument[0], &call.argument[1],
                    &call.argument[2]) != 4)
        call.number = -1;
    return call;
}

}  // namespace

kk_planted_pipe::kk_planted_pipe(QString pipe_path) : path(pipe_path) {
    // A writer that was let through writes into a pipe whose far end is gone again: a
    // failed write, not the end of the test program.
    ignore_sigpipe_v();
    const QByteArray name = QFile::encodeName(path);
    // Where /proc does not tell what a thread is asleep in, a code that waits would hang
    // the test program: no pipe is planted there.
    if (::access("/proc/self/syscall", R_OK) != 0 || ::mkfifo(name.constData(), 0666) != 0)
        return;
    // Held as a place only (O_PATH), which is neither end of the pipe.
    held_fd = ::open(name.constData(), O_PATH | O_CLOEXEC);
    struct stat info;
    if (held_fd < 0 || ::fstat(held_fd, &info) != 0 || !S_ISFIFO(info.st_mode))
        return;
    device = info.st_dev;
    inode = info.st_ino;
    sw_planted = true;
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
    if (held_fd >= 0)
        ::close(held_fd);
    restore_sigpipe_v();
}

void kk_planted_pipe::watch_v() {
    std::unique_lock<std::mutex> guard(lock);
    while (!done.wait_for(guard, look_every, [this] { return sw_done; })) {
        guard.unlock();
        const bool caught = caught_b();
        guard.lock();
        if (caught) {
            sw_rescued = true;
            rescue_v(guard);
        }
    }
}

bool kk_planted_pipe::is_pipe_b(const char* name) const {
    struct stat info;
    return ::stat(name, &info) == 0 && info.st_dev == device && info.st_ino == inode;
}

// A thread of the run asleep in an open of the pipe's name that waits for the far end
// (one without O_NONBLOCK), or in a read or write of a descriptor on the pipe. The C
// library's opens come as open or openat. The call is looked at again after its name or
// descriptor, so that a thread that went on meanwhile is not judged by a stale name.
bool kk_planted_pipe::caught_b() const {
    for (const pid_t pid : run_processes()) {
        const std::string process = "/proc/" + std::to_string(pid);
        for (const pid_t tid : numbered(process + "/task")) {
            const std::string thread = process + "/task/" + std::to_string(tid);
            const asleep_in call = asleep_in_s(thread);
            int folder_fd = AT_FDCWD;
            unsigned long name = 0, flags = 0;
            if (call.number == SYS_openat) {
                folder_fd = int(call.argument[0]);
                name = call.argument[1];
                flags = call.argument[2];
#ifdef SYS_open
            } else if (call.number == SYS_open) {
                name = call.argument[0];
                flags = call.argument[1];
#endif
            }
            std::string target;
            if (name != 0 && !(flags & (O_NONBLOCK | O_PATH))) {
                target = name_at(thread, name);
                if (!target.empty() && target[0] != '/') {
                    const std::string folder =
                        folder_fd == AT_FDCWD ? "/cwd/" : "/fd/" + std::to_string(folder_fd) + "/";
                    target = thread + folder + target;
                }
            } else if (call.number == SYS_read || call.number == SYS_write || call.number == SYS_readv ||
                       call.number == SYS_writev) {
                target = thread + "/fd/" + std::to_string(int(call.argument[0]));
            }
            if (!target.empty() && is_pipe_b(target.c_str()) && asleep_in_s(thread).line == call.line)
                return true;
        }
    }
    return false;
}

// Both ends opened at once (this open never waits) let a waiting open of either kind go
// on; what was written is drained, and the far end is closed again after a moment, so
// that a reader sees the end of the pipe. Opened through the held place, so that only
// the pipe is ever opened, whatever took its name since.
void kk_planted_pipe::rescue_v(std::unique_lock<std::mutex>& guard) {
    const int fd = ::open(("/proc/self/fd/" + std::to_string(held_fd)).c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    char bytes[4096];
    for (int i = 0; i < 10 && !done.wait_for(guard, std::chrono::milliseconds(20), [this] { return sw_done; }); ++i)
        while (::read(fd, bytes, sizeof bytes) > 0) {
        }
    ::close(fd);
}
