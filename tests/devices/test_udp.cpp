#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QSignalSpy>
#include <QUdpSocket>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "kk_password_l.h"
#include "kk_port_holder.h"
#include "kk_receive_l.h"
#include "kk_socket_l.h"
#include "kk_test_channels.h"
#include "kk_test_home.h"
#include "kk_test_print.h"
#include "kk_test_script.h"
#include "kk_wait_for.h"
#include "kk_window_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"

namespace {

const int event_bound_ms = 10000;

struct timer_window : kk_window_l {
    void timer_udp_v() override { ++timer_starts; }
    int timer_starts = 0;
};

// One runtime: a context with its own home and a window context on it.
struct runtime {
    runtime() {
        z->system_code = "TST";
        z->job_code = "TSTA010100";
        z->person = "P0001";
        z->machine_name = "127.0.0.1";
        // Datagrams of test programs running beside this one fail the check here.
        z->setup_text = "udp test " + QString::number(QCoreApplication::applicationPid());
        // The machine name of the datagrams: a fixed answer instead of the host's.
        z->hostname_program = kk_test_script(home, "hostname.sh", "echo pc-one.example\n");
    }
    kk_test_home home;
    kk_z_l* z = home.z;
    timer_window window;
    kk_z_mt_l mt{&window, &window, home.z};
    kk_socket_l* socket = mt.socket_n;
};

int port_of(const QString& channel) { return ("654" + channel).toInt(); }

QString channel_text(int n) { return QString::number(n).rightJustified(2, '0'); }

// The channels in an order of this process's own, so that test programs running side
// by side seldom try the same one first.
QVector<QString> channels() {
    QVector<QString> all;
    const int first = static_cast<int>(QRandomGenerator::global()->bounded(99));
    for (int i = 0; i < 99; ++i)
        all << channel_text(1 + (first + i) % 99);
    return all;
}

// A receive on the first channel whose port this process gets: a port is held by one
// socket only, so no other test program can listen on it or take its datagrams.
QString claim_receive(kk_socket_l* socket, kk_z_mt_l* mt) {
    for (const QString& channel : channels())
        if (socket->receive(channel, mt) == 0)
            return channel;
    return QString();
}

// Sockets of the test on the same channel, one for each address, held alone.
QString claim_sockets(std::vector<std::unique_ptr<QUdpSocket>>& sockets, QVector<QHostAddress> addresses) {
    for (const QString& channel : channels()) {
        sockets.clear();
        for (const QHostAddress& address : addresses) {
            sockets.push_back(std::make_unique<QUdpSocket>());
            if (!sockets.back()->bind(address, static_cast<quint16>(port_of(channel)),
                                      QAbstractSocket::DontShareAddress))
                break;
        }
        if (sockets.size() == static_cast<size_t>(addresses.size()) &&
            sockets.back()->state() == QAbstractSocket::BoundState)
            return channel;
    }
    sockets.clear();
    return QString();
}

// Datagrams written straight to the port, as they are; loopback has them waiting
// at the receiving socket when the call returns.
void send_raw(const QString& channel, const std::vector<QByteArray>& datagrams) {
    QUdpSocket socket;
    for (const QByteArray& datagram : datagrams)
        EXPECT_EQ(socket.writeDatagram(datagram, QHostAddress::LocalHost, static_cast<quint16>(port_of(channel))),
                  datagram.size());
}

// Holds the worker's thread in a call of its event loop until released, so that
// datagrams sent meanwhile are all waiting when it looks.
struct worker_pause {
    explicit worker_pause(QThread* worker) {
        holder->moveToThread(worker);
        QMetaObject::invokeMethod(
            holder.get(),
            [this] {
                held.release();
                go.acquire();
            },
            Qt::QueuedConnection);
        holding = held.tryAcquire(1, event_bound_ms);
    }
    ~worker_pause() { release(); }
    void release() {
        if (holding)
            go.release();
        holding = false;
    }
    // Freed after the worker's thread has ended.
    std::unique_ptr<QObject> holder = std::make_unique<QObject>();
    QSemaphore held;
    QSemaphore go;
    bool holding = false;
};

QVector<QString> fields_of(kk_z_l* z) {
    return QVector<QString>(std::begin(z->receive_fields), std::end(z->receive_fields));
}

// Every case binds or sends to a channel's port while it holds the channels.
class DevUdp : public ::testing::Test {
    kk_test_channels channels;
};

}  // namespace

TEST_F(DevUdp, FieldsArriveCutAndPaddedToTheirWidths) {
    struct Case {
        const char* name;
        QString system;
        QString person;
        QString text;
        QVector<QString> expected;  // LANG, SYSTEM, JOB, PERSON, COMPUTER_NAME, RECEIVE, SW
    };
    const QString long_text = QString(150, 'a') + QString(50, 'b');
    const QString wide_text = QString(100, QChar(0x3042));
    const Case cases[] = {
        {"short system and person", "ABC", "XYZ", "hello",
         {"JA", "ABC     ", "TSTA010100", "XYZ", "PC-ONE", "hello", "1"}},
        {"200 characters", "TST", "P0001", long_text,
         {"JA", "TST     ", "TSTA010100", "P0001", "PC-ONE", QString(128, 'a').left(128), "1"}},
        {"full-width text", "TST", "P0001", wide_text,
         {"JA", "TST     ", "TSTA010100", "P0001", "PC-ONE", QString(64, QChar(0x3042)), "1"}},
        {"full-width system code", QString(5, QChar(0x3044)), "P0001", " padded ",
         {"JA", QString(4, QChar(0x3044)) + "    ", "TSTA010100", "P0001", "PC-ONE", " padded ", "1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runtime sender;
        runtime receiver;
        sender.z->system_code = c.system;
        sender.z->person = c.person;
        receiver.z->timer_beep = 2;
        const QString channel = claim_receive(receiver.socket, &receiver.mt);
        ASSERT_FALSE(channel.isEmpty()) << receiver.z->error_text.toStdString();
        EXPECT_GE(receiver.window.timer_starts, 1);
        EXPECT_EQ(receiver.mt.sw_udp, 0);

        EXPECT_EQ(sender.socket->send(channel, "127.0.0.1", c.text), 0) << sender.z->error_text.toStdString();
        ASSERT_TRUE(kk_wait_for([&] { return receiver.mt.sw_udp != 0; }, event_bound_ms));
        EXPECT_EQ(receiver.mt.sw_udp, 1);
        EXPECT_EQ(fields_of(receiver.z), c.expected);
        EXPECT_EQ(receiver.z->timer_beep, 0);
        receiver.socket->receive_cancel();
    }
}

TEST_F(DevUdp, HostListSendsInOrderWithTheOwnMachineForAnEmptyEntry) {
    runtime sender;
    // Each lookup of the machine name answers the next number.
    const QString counter = sender.home.path("count");
    sender.z->hostname_program = kk_test_script(
        sender.home, "numbered.sh",
        QString("n=$(cat '%1' 2>/dev/null || echo 0)\nn=$((n+1))\necho $n > '%1'\necho pc$n\n").arg(counter).toUtf8());
    sender.z->machine_name = "127.0.0.2";

    std::vector<std::unique_ptr<QUdpSocket>> hosts;
    const QString channel =
        claim_sockets(hosts, {QHostAddress("127.0.0.1"), QHostAddress("127.0.0.2"), QHostAddress("127.0.0.3")});
    ASSERT_FALSE(channel.isEmpty());
    EXPECT_EQ(sender.socket->send(channel, "127.0.0.1;;127.0.0.3", "to all"), 0)
        << sender.z->error_text.toStdString();
    for (size_t i = 0; i < hosts.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(kk_wait_for([&] { return hosts[i]->hasPendingDatagrams(); }, event_bound_ms));
        const QString text = QString::fromUtf8(hosts[i]->receiveDatagram().data());
        EXPECT_EQ(text.mid(15 + 32, 15), QString("PC%1").arg(i + 1).leftJustified(15, ' '));
        EXPECT_EQ(text.mid(15 + 47), QString("to all"));
        EXPECT_FALSE(hosts[i]->hasPendingDatagrams());
    }
}

TEST_F(DevUdp, UnknownFirstHostSendsNothingToTheHostsAfterIt) {
    runtime sender;
    std::vector<std::unique_ptr<QUdpSocket>> hosts;
    const QString channel = claim_sockets(hosts, {QHostAddress::LocalHost});
    ASSERT_FALSE(channel.isEmpty());
    EXPECT_EQ(sender.socket->send(channel, "no-such-host.invalid;127.0.0.1", "lost"), 1);
    EXPECT_EQ(sender.z->error_text, QString("connect error (no-such-host.invalid)"));
    // Loopback delivers while the send runs: whatever was sent is waiting by now.
    EXPECT_FALSE(hosts[0]->hasPendingDatagrams());
}

TEST_F(DevUdp, DroppedDatagramsLeaveTheWorkerWaiting) {
    struct Case {
        const char* name;
        std::function<std::vector<QByteArray>(runtime&)> datagrams;
    };
    const Case cases[] = {
        {"sender started in TEST",
         [](runtime& s) {
             s.z->system_environment = "TEST";
             return std::vector<QByteArray>{s.socket->datagram_s("PC", "from test").toUtf8()};
         }},
        {"other set-up text",
         [](runtime& s) {
             s.z->setup_text = "another installation";
             return std::vector<QByteArray>{s.socket->datagram_s("PC", "foreign").toUtf8()};
         }},
        {"longer than any sender makes",
         [](runtime& s) {
             const QString payload = s.socket->datagram_s("PC", QString(128, 'm')).mid(15) + "m";
             return std::vector<QByteArray>{(s.z->password->pwd15_setup_s(payload) + payload).toUtf8()};
         }},
        {"two waiting together",
         [](runtime& s) {
             return std::vector<QByteArray>{s.socket->datagram_s("PC", "one").toUtf8(),
                                            s.socket->datagram_s("PC", "two").toUtf8()};
         }},
        {"not even a check code", [](runtime&) { return std::vector<QByteArray>{QByteArray("short")}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runtime sender;
        runtime receiver;
        const QString channel = claim_receive(receiver.socket, &receiver.mt);
        ASSERT_FALSE(channel.isEmpty());
        kk_receive_l* worker = receiver.socket->receive_n;
        auto pause = std::make_unique<worker_pause>(worker);
        ASSERT_TRUE(pause->holding);
        send_raw(channel, c.datagrams(sender));
        pause->release();
        ASSERT_TRUE(kk_wait_for([&] { return worker->read_rounds >= 1; }, event_bound_ms));
        QCoreApplication::processEvents();
        EXPECT_EQ(receiver.mt.sw_udp, 0);
        EXPECT_EQ(receiver.z->receive_fields[6], QString("0"));

        runtime good;
        send_raw(channel, {good.socket->datagram_s("PC", "after").toUtf8()});
        ASSERT_TRUE(kk_wait_for([&] { return receiver.mt.sw_udp != 0; }, event_bound_ms));
        EXPECT_EQ(receiver.mt.sw_udp, 1);
        EXPECT_EQ(receiver.z->receive_fields[5], QString("after"));
        receiver.socket->receive_cancel();
        pause.reset();
    }
}

TEST_F(DevUdp, ReceiveRefusesAPortThatIsTakenOrNoNumber) {
    runtime receiver;
    std::vector<std::unique_ptr<QUdpSocket>> holder;
    const QString channel = claim_sockets(holder, {QHostAddress::Any});
    ASSERT_FALSE(channel.isEmpty());
    EXPECT_EQ(receiver.socket->receive(channel, &receiver.mt), 1);
    EXPECT_EQ(receiver.z->error_text, QString("The bound address is already in use"));
    EXPECT_EQ(receiver.mt.sw_udp, -1);
    EXPECT_EQ(receiver.socket->sw_receive, 0);
    EXPECT_EQ(receiver.socket->receive_n, nullptr);

    EXPECT_EQ(receiver.socket->receive("x", &receiver.mt), 1);
    EXPECT_EQ(receiver.z->error_text, QString("receive no ?(x)"));
    EXPECT_EQ(receiver.mt.sw_udp, 0);
    EXPECT_EQ(receiver.socket->receive_n, nullptr);
}

TEST_F(DevUdp, ReceiveTwiceJoinsTheFirstWorkerBeforeTheSecondStarts) {
    runtime sender;
    runtime receiver;
    const QString channel = claim_receive(receiver.socket, &receiver.mt);
    ASSERT_FALSE(channel.isEmpty());
    QSignalSpy first_ended(receiver.socket->receive_n, &QThread::finished);
    receiver.window.timer_starts = 0;
    // The second worker binds the same port, which only works once the first let go.
    ASSERT_EQ(receiver.socket->receive(channel, &receiver.mt), 0)
        << receiver.z->error_text.toStdString() << "\n" << kk_channel_holder_s(channel.toInt()).toStdString();
    EXPECT_EQ(first_ended.count(), 1);
    ASSERT_NE(receiver.socket->receive_n, nullptr);
    EXPECT_TRUE(receiver.socket->receive_n->isRunning());
    EXPECT_EQ(receiver.window.timer_starts, 1);

    EXPECT_EQ(sender.socket->send(channel, "", "second"), 0);
    ASSERT_TRUE(kk_wait_for([&] { return receiver.mt.sw_udp != 0; }, event_bound_ms));
    EXPECT_EQ(receiver.z->receive_fields[5], QString("second"));
    ASSERT_TRUE(receiver.socket->receive_n->wait(event_bound_ms));
}

TEST_F(DevUdp, WindowEndStopsAndJoinsTheWorker) {
    runtime sender;
    runtime receiver;
    receiver.z->timer_beep = 2;
    const QString channel = claim_receive(receiver.socket, &receiver.mt);
    ASSERT_FALSE(channel.isEmpty());
    QSignalSpy ended(receiver.socket->receive_n, &QThread::finished);
    receiver.mt.window_end_v();
    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(receiver.socket->receive_n, nullptr);
    EXPECT_EQ(receiver.socket->sw_receive, 0);
    EXPECT_EQ(receiver.z->timer_beep, 0);

    // Nothing listens any more: the message is lost and the form gets no Enter.
    EXPECT_EQ(sender.socket->send(channel, "127.0.0.1", "too late"), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(receiver.mt.sw_udp, 0);
    EXPECT_EQ(receiver.z->receive_fields[6], QString("0"));
}

TEST_F(DevUdp, CancelDropsAHandOverNotYetProcessed) {
    runtime sender;
    runtime receiver;
    const QString channel = claim_receive(receiver.socket, &receiver.mt);
    ASSERT_FALSE(channel.isEmpty());
    send_raw(channel, {sender.socket->datagram_s("PC", "unseen").toUtf8()});
    // The worker accepts and ends; its hand-over waits for the GUI thread, which has
    // run no event since.
    ASSERT_TRUE(receiver.socket->receive_n->wait(event_bound_ms));
    receiver.socket->receive_cancel();
    QCoreApplication::processEvents();
    EXPECT_EQ(receiver.mt.sw_udp, 0);
    EXPECT_EQ(fields_of(receiver.z), QVector<QString>({"", "", "", "", "", "", "0"}));
}
