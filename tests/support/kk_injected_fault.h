#ifndef KK_INJECTED_FAULT_H
#define KK_INJECTED_FAULT_H

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/types.h>

// System calls of the calling thread made to fail for the life of the object, by strace
// attached to that thread with "-e inject=" (Debian's strace, in scripts/setup.sh), so
// that a test sees what a disk that refuses one write, or a refused change of rights,
// does in the middle of a statement. Only that thread is traced, and a call is counted
// from the attach on ("when=2": the second such call after it). The traced calls are
// logged, so that a test can check the fault met the call it was meant for. Where strace
// is not installed or may not attach, attached() is false and why says so, and the test
// skips (KK_REQUIRE_INJECTED_FAULT).
class kk_injected_fault {
public:
    // log: the file strace writes; calls: its "-e trace=" list; injects: its "-e inject="
    // rules, one for each call, such as "pwrite64:error=EIO:when=2".
    kk_injected_fault(const QString& log, const QString& calls, const QStringList& injects);
    // Detaches strace, when it is still attached.
    ~kk_injected_fault();
    kk_injected_fault(const kk_injected_fault&) = delete;
    kk_injected_fault& operator=(const kk_injected_fault&) = delete;

    bool attached() const { return sw_attached; }
    // Detaches strace, then gives the calls it logged, one a line.
    QByteArray log_yx();

    QString why;

private:
    void end_v();

    QString log_s;
    bool sw_attached = false;
    pid_t strace_i = -1;
    int stderr_i = -1;
};

#define KK_REQUIRE_INJECTED_FAULT(fault)                                        \
    do {                                                                        \
        if (!(fault).attached())                                                \
            GTEST_SKIP() << "no injected fault: " << (fault).why.toStdString(); \
    } while (0)

#endif
