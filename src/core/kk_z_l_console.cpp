#include "kk_z_l.h"

#include <QProcess>

// The machine name: first line of the host-name program, cut at the first '.'.
// The wait is bounded; a program still running after it is killed.
QString kk_z_l::machine_name_s() {
    QProcess process;
    process.start(hostname_program, QStringList());
    if (!process.waitForStarted(30000))
        return QString();
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished(1000);
    }
    QString line = QString::fromLocal8Bit(process.readAllStandardOutput());
    const int end_of_line = line.indexOf('\n');
    if (end_of_line >= 0)
        line.truncate(end_of_line);
    int length = line.size();
    while (length > 0 && line.at(length - 1).unicode() <= 32)
        --length;
    line.truncate(length);
    const int dot = line.indexOf('.');
    return dot >= 0 ? line.left(dot) : line;
}
