// A message that RECEIVE listens for gives the waiting form its Enter, whether it came
// before the form waits or while it waits, in a window that does not have the keyboard:
// a window behind another, or on a display without a window manager, never hears of a
// focus, and its form must get the Enter all the same.
#include <QApplication>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>
#include <gtest/gtest.h>

#include "../program/kk_program_window.h"
#include "kk_menu_home.h"
#include "kk_port_holder.h"
#include "kk_socket_l.h"
#include "kk_test_channels.h"

namespace {

const QString message = "stock changed";

// A channel whose port nothing else on this machine holds now, which stays free for the
// form while the test holds the channels (kk_test_channels).
QString free_channel() {
    const int first = static_cast<int>(QRandomGenerator::global()->bounded(99));
    for (int i = 0; i < 99; ++i) {
        const QString channel = QString::number(1 + (first + i) % 99).rightJustified(2, '0');
        QUdpSocket probe;
        if (probe.bind(QHostAddress::Any, static_cast<quint16>(("654" + channel).toInt()),
                       QAbstractSocket::DontShareAddress))
            return channel;
    }
    return QString();
}

// The keyboard is somewhere else: another window is active, and the form's window is
// never told of a focus or an activation, as on a display without a window manager.
struct keyboard_elsewhere : QObject {
    keyboard_elsewhere() { qApp->installEventFilter(this); }
    ~keyboard_elsewhere() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* object, QEvent* event) override {
        return qobject_cast<kxmenu_l*>(object) &&
               (event->type() == QEvent::FocusIn || event->type() == QEvent::WindowActivate);
    }
    // After the form's window is shown: the other window takes the keyboard.
    bool take_v() {
        other.show();
        other.activateWindow();
        return QTest::qWaitForWindowActive(&other);
    }
    QWidget other;
};

}  // namespace

TEST(window_receive, a_message_gives_the_waiting_form_its_enter_without_the_keyboard) {
    const struct {
        const char* label;
        bool sent_in_begin;  // else it comes while the form waits
    } cases[] = {{"the message came before the form waits", true}, {"the message comes while the form waits", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const kk_test_channels channels;
        const QString channel = free_channel();
        ASSERT_FALSE(channel.isEmpty());
        QStringList lines = {
            "PROGRAM=NOT",          "WORK=SEEN{20}", "DATA=ITEM{4}{{SET{SEEN=_RECEIVE};}}", "DATA=NOTE{10}",
            "FORM=@@@@ @@@@@@@@@@", "BEGIN",         "=RECEIVE{" + channel + "};"};
        if (c.sent_in_begin)
            lines << "=SEND{" + channel + "}{}{" + message + "};";
        keyboard_elsewhere keyboard;
        kk_menu_home h("QRCV", lines);
        kxmenu_l* w = h.open({"JA", "30/600", "TST.K", h.job_path, "REAL", "ZZZZZZ_ABORT=NO"});
        ASSERT_FALSE(w->closed_b()) << h.abort_lines().join(" ").toStdString() << "\n"
                                    << kk_channel_holder_s(channel.toInt()).toStdString();
        ASSERT_TRUE(keyboard.take_v());
        EXPECT_FALSE(w->isActiveWindow());
        EXPECT_NE(QApplication::focusWidget(), w);
        if (!c.sent_in_begin) {
            ASSERT_TRUE(h.wait_at("DATA=ITEM")) << h.waiting().toStdString();
            // No message yet: the timer ticks and the form stays.
            QSignalSpy ticks(w->udp_timer, &QTimer::timeout);
            ASSERT_TRUE(ticks.wait(5000));
            ASSERT_TRUE(ticks.wait(5000));
            EXPECT_EQ(h.waiting(), "DATA=ITEM");
            QUdpSocket sender;
            const QByteArray datagram = w->z_mt_n->socket_n->datagram_s("PC", message).toUtf8();
            ASSERT_EQ(sender.writeDatagram(datagram, QHostAddress::LocalHost,
                                           static_cast<quint16>(("654" + channel).toInt())),
                      datagram.size());
        }
        // The Enter accepts the field: its section runs and the form goes on.
        EXPECT_TRUE(h.wait_at("DATA=NOTE")) << h.waiting().toStdString();
        EXPECT_EQ(kk_evaluate(h.top(), "SEEN").value.toStdString(), message.toStdString());
        EXPECT_FALSE(w->udp_timer->isActive());
    }
}
