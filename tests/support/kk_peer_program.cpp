/*
 * The program is looked up once, at construction; each run then starts a new process from the path
 * found.
 */
#include "kk_peer_program.h"

#include <QProcess>
#include <QStandardPaths>

kk_peer_program::kk_peer_program(QString name) : name_s(name), path_s(QStandardPaths::findExecutable(name)) {}

QString kk_peer_program::unavailable_s() const {
    if (!path_s.isEmpty())
        return QString();
    return name_s + " is not on PATH: scripts/setup.sh installs it";
}

kk_peer_program::result kk_peer_program::run(const QStringList& arguments, const QByteArray& input) const {
    result r;
    QProcess process;
    process.start(path_s, arguments);
    if (!process.waitForStarted()) {
        r.err = process.errorString().toUtf8();
        return r;
    }
    process.write(input);
    // Gives the peer the end of its input; one that reads to the end would otherwise wait until it
    // is killed.
    process.closeWriteChannel();
    r.ended = process.waitForFinished(60000);
    if (!r.ended) {
        process.kill();
        process.waitForFinished();
    }
    // A peer that crashed or was killed gives -1, since an exit code counts only after a normal
    // exit.
    r.exit_code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    r.out = process.readAllStandardOutput();
    r.err = process.readAllStandardError();
    return r;
}
