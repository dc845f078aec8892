#include "kk_injected_fault.h"

#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

kk_injected_fault::kk_injected_fault(const QString& log, const QString& calls, const QStringList& injects)
    : log_s(log) {
    const QString program = QStandardPaths::findExecutable("strace");
    if (program.isEmpty()) {
        why = "strace is not installed";
        return;
    }
    // Where the kernel lets a process be traced by its descendants alone (Yama), strace,
    // a child of this one, is let in; elsewhere the call is refused and changes nothing.
    ::prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
    // Made before the fork: the child of a process with threads makes system calls only.
    const QByteArray thread = QByteArray::number(qint64(::syscall(SYS_gettid)));
    std::vector<QByteArray> words = {QFile::encodeName(program), "-o", QFile::encodeName(log), "-e",
                                     "trace=" + calls.toUtf8()};
    for (const QString& inject : injects) {
        words.push_back("-e");
        words.push_back("inject=" + inject.toUtf8());
    }
    words.push_back("-p");
    words.push_back(thread);
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    int said[2];
    if (::pipe2(said, O_CLOEXEC) != 0) {
        why = "no pipe";
        return;
    }
    strace_i = ::fork();
    if (strace_i == 0) {
        ::dup2(said[1], STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(said[1]);
    stderr_i = said[0];
    if (strace_i < 0) {
        why = "no fork";
        return;
    }
    // strace tells the attach on its standard error ("Process N attached"), or why it
    // could not and ends.
    QByteArray told;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!told.contains("attached") && std::chrono::steady_clock::now() < deadline) {
        pollfd wait = {stderr_i, POLLIN, 0};
        if (::poll(&wait, 1, 1000) < 0 && errno != EINTR)
            break;
        if (!(wait.revents & (POLLIN | POLLHUP)))
            continue;
        char buffer[512];
        const ssize_t n = ::read(stderr_i, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        told.append(buffer, int(n));
    }
    sw_attached = told.contains("attached");
    if (!sw_attached) {
        why = "strace did not attach: " + QString::fromLocal8Bit(told.trimmed());
        end_v();
    }
}

kk_injected_fault::~kk_injected_fault() { end_v(); }

QByteArray kk_injected_fault::log_yx() {
    end_v();
    QFile file(log_s);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// strace detaches from the thread on SIGTERM and ends; its log is whole then.
void kk_injected_fault::end_v() {
    if (strace_i > 0) {
        ::kill(strace_i, SIGTERM);
        int status = 0;
        while (::waitpid(strace_i, &status, 0) < 0 && errno == EINTR) {
        }
        strace_i = -1;
    }
    if (stderr_i >= 0)
        ::close(stderr_i);
    stderr_i = -1;
}
