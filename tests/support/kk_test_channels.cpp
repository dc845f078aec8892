#include "kk_test_channels.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

int kk_test_channels::fd = -1;
int kk_test_channels::holds = 0;

kk_test_channels::kk_test_channels() {
    // A second lock of the same file in the process would wait for the first for ever.
    if (holds++ > 0)
        return;
    const char* const path = "/tmp/kk-test-channels.lock";
    fd = ::open(path, O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)  // made by another user in a folder that refuses its O_CREAT
        fd = ::open(path, O_RDONLY | O_CLOEXEC);
    while (fd >= 0 && ::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
}

kk_test_channels::~kk_test_channels() {
    if (--holds > 0 || fd < 0)
        return;
    ::close(fd);
    fd = -1;
}
