/*
 * Asks a script for the holder of a port and puts its answer into words for a test's message. A
 * script that fails or hangs gives a text too, so the caller can print the result unchecked.
 */
#include "kk_port_holder.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>

#include "kk_program_end.h"

QString kk_port_holder_s(int port, kk_port_kind kind) {
    QProcess script;
    QStringList arguments;
    if (kind == kk_port_kind::udp)
        arguments << "--udp";
    arguments << QString::number(port);
    script.start(QString(KK_FIXTURES_DIR) + "/../../scripts/port-holder.sh", arguments);
    if (!kk_program_ended_b(&script) || script.exitCode() != 0)
        return "a program that scripts/port-holder.sh could not name (" + script.errorString() + ")";
    QString holder = QString::fromUtf8(script.readAllStandardOutput()).trimmed();
    static const QRegularExpression pid("\\(pid (\\d+)");
    const QRegularExpressionMatch m = pid.match(holder);
    // The addition goes in right after the digits: "(pid 1234)" becomes "(pid 1234, this test
    // program)".
    if (m.hasMatch() && m.captured(1).toLongLong() == QCoreApplication::applicationPid())
        holder.insert(m.capturedEnd(), ", this test program");
    return holder;
}

QString kk_channel_holder_s(int channel) {
    // The padding keeps the port at five digits: channel 5 gives "654" and "05", so 65405, where a
    // bare 5 would give 6545.
    const int port = ("654" + QString::number(channel).rightJustified(2, QChar('0'))).toInt();
    return QString("UDP port %1 of channel %2 is held by %3")
        .arg(port)
        .arg(channel)
        .arg(kk_port_holder_s(port, kk_port_kind::udp));
}
