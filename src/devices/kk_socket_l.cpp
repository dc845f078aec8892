/*
 * Turns socket signals into flags and lets the other methods wait on them without blocking the
 * window. The slots set sw_error or sw_event and quit the loop in loop_n, whereupon wait_b tests
 * its condition again. Both flags stay set until a caller clears them, which has to happen before
 * the step being waited for.
 */
#include "kk_socket_l.h"

#include <QAbstractSocket>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "kk_z_l.h"

kk_socket_l::kk_socket_l(kk_z_l* z) : z_p(z) {}

kk_socket_l::~kk_socket_l() { receive_cancel(); }

// Before the connection the socket's own text would say little ("Host not found",
// "Connection refused" for any of several hosts); the host says which one failed.
void kk_socket_l::tcp_error_v() {
    auto* socket = qobject_cast<QAbstractSocket*>(sender());
    z_p->error_text = sw_connected == 0 || !socket ? "connect error (" + host_s + ")" : socket->errorString();
    sw_error = 1;
    if (loop_n)
        loop_n->quit();
}

void kk_socket_l::udp_error_v() {
    auto* socket = qobject_cast<QAbstractSocket*>(sender());
    z_p->error_text = sw_connected == 0 || !socket ? "connect error (" + host_s + ")" : socket->errorString();
    sw_error = 1;
    if (loop_n)
        loop_n->quit();
}

void kk_socket_l::event_v() {
    sw_event = 1;
    if (loop_n)
        loop_n->quit();
}

bool kk_socket_l::wait_b(int milliseconds, std::function<bool()> done) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        const qint64 left = milliseconds - clock.elapsed();
        if (left <= 0)
            return false;
        QEventLoop loop;
        QTimer bound;
        bound.setSingleShot(true);
        connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
        bound.start(static_cast<int>(left));
        // A handler run by this loop may wait too; putting the outer loop back keeps loop_n off a
        // destroyed one.
        QEventLoop* outer = loop_n;
        loop_n = &loop;
        loop.exec();
        loop_n = outer;
    }
    return true;
}
