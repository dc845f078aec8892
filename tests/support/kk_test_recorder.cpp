/*
 * Records a started script's arguments through a named pipe. The constructor opens the read end
 * without blocking, before any writer exists; arguments() drains it until the writer closes, and
 * ran() only peeks. Both use one descriptor, so lines once read are gone.
 */
#include "kk_test_recorder.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

kk_test_recorder::kk_test_recorder(const QString& folder)
    : script(folder + "/record.sh"), pipe(folder + "/record.fifo") {
    // An existing path makes mkfifo fail, leaving fd_ at -1.
    created = mkfifo(pipe.toLocal8Bit().constData(), 0600) == 0;
    if (created)
        fd_ = ::open(pipe.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK);
    created = created && fd_ >= 0;
    QFile file(script);
    created = created && file.open(QIODevice::WriteOnly) &&
              file.write("#!/bin/sh\nexec > '" + pipe.toUtf8() +
                         "'\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done\n") > 0;
    file.close();
    created = created &&
              QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

kk_test_recorder::~kk_test_recorder() {
    if (fd_ >= 0)
        ::close(fd_);
}

// Until a writer has opened the pipe, poll reports nothing on the open read end; once
// the last writer has closed it, the pipe reads to its end.
QStringList kk_test_recorder::arguments() const {
    if (fd_ < 0)
        return {"<no pipe>"};
    QByteArray bytes;
    bool ended = false;
    while (!ended) {
        pollfd p{fd_, POLLIN, 0};
        // The bound applies to each wait, not to the whole read.
        if (::poll(&p, 1, 30000) <= 0)
            break;
        char buffer[4096];
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n > 0)
            bytes.append(buffer, static_cast<int>(n));
        else if (n == 0)
            ended = true;
        else if (errno != EAGAIN && errno != EINTR)
            break;
    }
    if (!ended)
        return {"<no output>"};
    // "a\nb\n" splits into "a", "b" and "", so one empty piece goes; an empty last argument stays.
    QStringList lines = QString::fromUtf8(bytes).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool kk_test_recorder::ran() const {
    // A hang-up counts too, so a script given no arguments still reads as run.
    pollfd p{fd_, POLLIN, 0};
    return fd_ >= 0 && ::poll(&p, 1, 0) > 0;
}
