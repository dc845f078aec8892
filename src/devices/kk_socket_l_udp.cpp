/*
 * Sends a text by UDP to a list of hosts in turn, and starts and stops the worker thread that
 * receives on a port. A send waits on sw_error and sw_event, through which its connect and
 * disconnect steps are followed. A receive outlasts its call: the worker stays in receive_n until
 * receive_cancel, which each new receive runs first. Both directions take their port from port_of.
 */
#include <QEventLoop>
#include <QTimer>
#include <QUdpSocket>

#include "kk_password_l.h"
#include "kk_receive_l.h"
#include "kk_socket_l.h"
#include "kk_window_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"

namespace {

const int message_cells = 128;
const int highest_port = 65535;

// The port of a channel's port text; 0 when "654" + text is no port number.
int port_of(kk_z_l* z, QString port_text) {
    // The prefix is joined as text, not added: "12" gives 65412 and "7" gives 6547, while "123"
    // gives 654123, which passes highest_port and so returns 0.
    const int port = z->to_int_check("654" + port_text, QChar('-'), 0, 0);
    if (!z->conversion_ok || port < 0 || port > highest_port)
        return 0;
    return port;
}

}  // namespace

QString kk_socket_l::datagram_s(QString machine, QString message) {
    // The first six fields take 2 + 4 + 8 + 10 + 8 + 15 = 47 cells and the message 128, so 175 in
    // all. The password text is computed from the finished payload and put before it, so a changed
    // width or order alters both.
    const QString payload = z_p->fix_form_length_s(z_p->language, 2) +
                            z_p->fix_form_length_s(z_p->system_environment, 4) +
                            z_p->fix_form_length_s(z_p->system_code, 8) +
                            z_p->fix_form_length_s(z_p->job_code, 10) +
                            z_p->fix_form_length_s(z_p->person, 8) +
                            z_p->fix_form_length_s(machine, 15) +
                            z_p->set_form_length_s(message, message_cells);
    return z_p->password->pwd15_setup_s(payload) + payload;
}

int kk_socket_l::send(QString port_text, QString hosts, QString message) {
    auto* socket = new QUdpSocket;
    udp_n = socket;
    connect(socket, &QAbstractSocket::errorOccurred, this, &kk_socket_l::udp_error_v);
    connect(socket, &QAbstractSocket::connected, this, &kk_socket_l::event_v);
    connect(socket, &QAbstractSocket::disconnected, this, &kk_socket_l::event_v);
    connect(socket, &QIODevice::readyRead, this, &kk_socket_l::event_v);
    sw_error = 0;
    int result = 0;
    const int port = port_of(z_p, port_text);
    for (QString host : z_p->split_sx(hosts, QChar(';'))) {
        host = z_p->trim_s(host);
        if (host.isEmpty())
            host = z_p->machine_name;
        // The error flag is cleared once per send: after the first failure no message
        // goes to the hosts after it.
        if (sw_error != 0) {
            result = 1;
            continue;
        }
        host_s = host;
        // Cleared before connectToHost, so that an event reported during the call still ends the
        // wait below.
        sw_event = 0;
        sw_connected = 0;
        socket->connectToHost(host, static_cast<quint16>(port), QIODevice::ReadWrite,
                              QAbstractSocket::AnyIPProtocol);
        if (!wait_b(z_p->udp_wait_ms, [this] { return sw_error != 0 || sw_event != 0; })) {
            socket->abort();
            z_p->error_text = "connect error (" + host + ")";
            sw_error = 1;
        }
        if (sw_error != 0) {
            result = 1;
            continue;
        }
        sw_connected = 1;
        const QByteArray bytes = datagram_s(z_p->upper_s(z_p->machine_name_s()), message).toUtf8();
        // The count is compared in UTF-8 bytes, which can exceed the cells. An error already
        // flagged keeps its own text.
        if (socket->write(bytes) != bytes.size() && sw_error == 0) {
            z_p->error_text = socket->errorString();
            sw_error = 1;
        }
        // Without this reset the event of the connect would end the wait for the disconnect at
        // once.
        sw_event = 0;
        socket->disconnectFromHost();
        if (!wait_b(z_p->udp_wait_ms, [this] { return sw_error != 0 || sw_event != 0; })) {
            z_p->error_text = socket->errorString();
            socket->abort();
            sw_error = 1;
        }
        if (sw_error != 0)
            result = 1;
    }
    // This cuts the signal connections, not the network one: closing and deleting the socket must
    // not call back into this object.
    socket->disconnect(this);
    socket->close();
    delete socket;
    udp_n = nullptr;
    return result;
}

int kk_socket_l::receive(QString port_text, kk_z_mt_l* z_mt) {
    receive_cancel();
    z_mt->sw_udp = 0;
    if (z_mt->window_n)
        z_mt->window_n->timer_udp_v();
    const int port = port_of(z_p, port_text);
    if (port == 0) {
        z_p->error_text = "receive no ?(" + port_text + ")";
        return 1;
    }
    receive_n = new kk_receive_l(port, z_p, z_mt);
    sw_receive = 1;
    receive_port_i = port;
    // Until the worker has tried its bind, which it says at once: a refused bind is
    // then always the receive's own failure, however slowly the thread starts.
    QEventLoop loop;
    QTimer bound;
    bound.setSingleShot(true);
    connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
    receive_n->start_loop_n = &loop;
    receive_n->start(QThread::InheritPriority);
    bound.start(z_p->udp_wait_ms);
    // A worker that has already reported needs no wait, so the loop is skipped.
    if (receive_n->sw_started == 0)
        loop.exec();
    receive_n->start_loop_n = nullptr;
    if (receive_n->sw_error == 0)
        return 0;
    // The thread has to end before its error text is read, and the text is copied because
    // receive_cancel deletes the worker that holds it.
    receive_n->wait();
    const QString text = receive_n->error_s;
    receive_cancel();
    z_p->error_text = text;
    z_mt->sw_udp = -1;
    return 1;
}

int kk_socket_l::receive_cancel() {
    if (sw_receive != 0) {
        if (receive_n) {
            // The order matters: ask the worker to stop, wait until its thread has ended, then
            // delete it, since destroying a running QThread aborts the program.
            receive_n->sw_stop = 1;
            receive_n->quit();
            receive_n->wait();
            delete receive_n;
            receive_n = nullptr;
        }
        sw_receive = 0;
        if (z_p->timer_beep == 2)
            z_p->timer_beep = 0;
    }
    receive_port_i = 0;
    return 0;
}
