#ifndef KK_TEST_PTY_H
#define KK_TEST_PTY_H

#include <QProcess>
#include <QString>

#include "kk_test_home.h"

// Two pseudo terminals in the test's home joined by socat: the code under test opens
// `line`, the test's own device `device`. `ready` once socat carries data between them.
struct kk_test_pty_pair {
    explicit kk_test_pty_pair(kk_test_home& home);
    ~kk_test_pty_pair();
    kk_test_pty_pair(const kk_test_pty_pair&) = delete;
    kk_test_pty_pair& operator=(const kk_test_pty_pair&) = delete;

    QString line;
    QString device;
    QProcess socat;
    bool ready = false;
};

#endif
