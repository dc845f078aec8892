#include "kk_receive_l.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QMetaObject>
#include <QNetworkDatagram>
#include <QUdpSocket>

#include "kk_password_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"

namespace {

const int check_width = 15;

}  // namespace

kk_receive_l::kk_receive_l(int port, kk_z_l* z, kk_z_mt_l* z_mt)
    : port_i(port), z_p(z), z_mt_p(z_mt), password_p(z->password), setup_s(z->setup_text),
      environment_s(z->system_environment) {}

kk_receive_l::~kk_receive_l() = default;

void kk_receive_l::close_v() {
    if (!socket_n)
        return;
    socket_n->close();
    delete socket_n;
    socket_n = nullptr;
}

void kk_receive_l::run() {
    socket_n = new QUdpSocket;
    // The socket lives on this thread, so its signals must reach the slots here and
    // not the GUI thread, where this object lives.
    connect(socket_n, &QAbstractSocket::errorOccurred, this, &kk_receive_l::udp_error_v,
            Qt::DirectConnection);
    connect(socket_n, &QIODevice::readyRead, this, &kk_receive_l::event_v, Qt::DirectConnection);
    if (!socket_n->bind(QHostAddress::Any, static_cast<quint16>(port_i),
                        QAbstractSocket::DefaultForPlatform)) {
        if (error_s.isEmpty())
            error_s = socket_n->errorString();
        sw_error = 1;
    }
    sw_started = 1;
    hand_start_v();
    // A cancel that comes before exec() makes exec() return at once.
    if (sw_error == 0 && sw_stop == 0)
        exec();
    close_v();
    if (sw_error != 0)
        hand_error_v(error_s);
}

void kk_receive_l::udp_error_v() {
    error_s = socket_n->errorString();
    sw_error = 1;
    sw_stop = 1;
    quit();
}

void kk_receive_l::event_v() {
    sw_data = 1;
    if (sw_accepted || sw_stop != 0)
        return;
    // Every datagram waiting now, joined in arrival order: two that wait together do
    // not pass the check and are dropped together.
    QString text;
    while (socket_n->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = socket_n->receiveDatagram();
        const QString piece = z_p->to_yx_s(datagram.data());
        if (piece.size() > longest_datagram)
            continue;
        text += piece;
    }
    sw_data = 0;
    ++read_rounds;
    const QString rest = text.mid(check_width);
    if (text.left(check_width) != password_p->pwd15_s(password_p->datagram_text_s, setup_s, rest))
        return;
    if (rest.mid(2, 4) != environment_s)
        return;
    const QVector<QString> fields = {
        z_p->substring3_s(rest, 0, 2),
        z_p->substring3_s(rest, 6, 8),
        z_p->substring3_s(rest, 14, 10),
        z_p->substring3_s(rest, 24, 8).trimmed(),
        z_p->substring3_s(rest, 32, 15).trimmed(),
        z_p->substring2_s(rest, 47),
        "1",
    };
    sw_accepted = true;
    hand_message_v(fields);
    quit();
}

// The hand-overs run on the GUI thread, where this object lives; freeing the worker
// there removes the ones still queued.
void kk_receive_l::hand_start_v() {
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (start_loop_n)
                start_loop_n->quit();
        },
        Qt::QueuedConnection);
}

void kk_receive_l::hand_message_v(QVector<QString> fields) {
    QMetaObject::invokeMethod(
        this,
        [this, fields] {
            for (int i = 0; i < fields.size(); ++i)
                z_p->receive_fields[i] = fields.at(i);
            if (z_p->timer_beep == 2)
                z_p->timer_beep = 0;
            z_mt_p->sw_udp = 1;
        },
        Qt::QueuedConnection);
}

void kk_receive_l::hand_error_v(QString text) {
    QMetaObject::invokeMethod(
        this,
        [this, text] {
            z_p->error_text = text;
            if (z_p->timer_beep == 2)
                z_p->timer_beep = 0;
            if (z_mt_p->sw_udp != 1)
                z_mt_p->sw_udp = -1;
        },
        Qt::QueuedConnection);
}
