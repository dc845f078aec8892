/*
 * Runs other programs as child processes of a test. A long-lived peer is started, watched until
 * its output shows that it is ready, and stopped with its object; a one-shot program gets a new
 * process for each run. Both keep the reason for a failure in why, where empty means usable.
 */
#include "kk_test_peer.h"

#include <QDeadlineTimer>
#include <QStandardPaths>
#include <QTcpServer>

#include "kk_program_end.h"

namespace {

// Starting a program and reading its first lines takes milliseconds; a loaded machine
// under the sanitizers takes far longer. A peer that ends instead of coming up is seen at
// once; only one that hangs waits this.
const int start_bound_ms = kk_program_end_bound_ms;
const int tries = 3;

// Port 0 lets the system choose. The probe closes on return, which frees the port for the peer but
// also for others, hence the repeated tries.
int free_port() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

}  // namespace

QString kk_test_peer::path_s(const QString& program) {
    const QString found = QStandardPaths::findExecutable(program);
    return found.isEmpty() ? QStandardPaths::findExecutable(program, {"/usr/sbin", "/usr/bin"}) : found;
}

kk_test_peer::kk_test_peer(const QString& program, const QString& package,
                           std::function<QStringList(int port)> arguments_of, const QRegularExpression& ready) {
    const QString path = path_s(program);
    if (path.isEmpty()) {
        missing = true;
        why = program + " is not installed: scripts/setup.sh installs Debian's " + package;
        return;
    }
    // A group in the pattern means that the peer names its port itself, so port stays 0 until
    // start_b reads it from the output.
    const bool own_port = ready.captureCount() > 0;
    process.setProcessChannelMode(QProcess::MergedChannels);
    for (int i = 0; i < tries; ++i) {
        port = own_port ? 0 : free_port();
        if (start_b(path, arguments_of(port), ready))
            return;
    }
}

bool kk_test_peer::start_b(const QString& path, const QStringList& arguments, const QRegularExpression& ready) {
    process.start(path, arguments);
    if (!process.waitForStarted(start_bound_ms)) {
        why = path + " did not start: " + process.errorString();
        return false;
    }
    // Output is gathered across reads, since the ready text may arrive in pieces; all waits share
    // one deadline.
    QByteArray output;
    const QDeadlineTimer bound(start_bound_ms);
    for (;;) {
        output += process.readAll();
        const QRegularExpressionMatch match = ready.match(QString::fromUtf8(output));
        if (match.hasMatch()) {
            if (ready.captureCount() > 0)
                port = match.captured(1).toInt();
            // An earlier try may have left its reason here, and started() goes by this text alone.
            why.clear();
            return true;
        }
        if (process.state() != QProcess::Running || !process.waitForReadyRead(int(bound.remainingTime()))) {
            why = path + " " + process.arguments().join(' ') + " did not come up: " + QString::fromUtf8(output) +
                  process.readAll();
            // The process must have ended before the next try can start it again.
            process.kill();
            process.waitForFinished(start_bound_ms);
            return false;
        }
    }
}

void kk_test_peer::stop_v() {
    if (process.state() == QProcess::NotRunning)
        return;
    // A polite request first, so that the peer can finish its writing; it is killed only if it
    // does not end in time.
    process.terminate();
    if (!process.waitForFinished(start_bound_ms)) {
        process.kill();
        process.waitForFinished(start_bound_ms);
    }
}

kk_peer_program::kk_peer_program(const QString& program) : path(kk_test_peer::path_s(program)) {
    missing = path.isEmpty();
    if (missing)
        why = program + " is not installed: scripts/setup.sh installs it";
}

kk_peer_program::result kk_peer_program::run(const QStringList& arguments, const QByteArray& input) const {
    result r;
    QProcess process;
    process.start(path, arguments);
    if (!process.waitForStarted()) {
        r.err = process.errorString().toUtf8();
        return r;
    }
    process.write(input);
    // Closing the input gives the program its end of file; one that reads to the end would
    // otherwise wait on.
    process.closeWriteChannel();
    r.ended = kk_program_ended_b(&process);
    // Qt's exit code is valid only after a normal exit, so a crashed or killed program gives -1.
    r.exit_code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    r.out = process.readAllStandardOutput();
    r.err = process.readAllStandardError();
    return r;
}
