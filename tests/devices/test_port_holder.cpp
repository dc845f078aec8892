// The message of a test that cannot bind a port names who holds it: this test program, a
// program it started, or none by now (tests/support/kk_port_holder.h).
#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpServer>
#include <QUdpSocket>
#include <gtest/gtest.h>
#include <memory>

#include "kk_port_holder.h"
#include "kk_test_peer.h"

TEST(DevPortHolder, TheHolderOfAPortIsNamedWithItsPid) {
    // Another program that binds a UDP port of its own choice and says which.
    kk_test_peer other("python3", "python3",
                       [](int) {
                           return QStringList{"-c", "import socket,sys\n"
                                                    "s=socket.socket(socket.AF_INET,socket.SOCK_DGRAM)\n"
                                                    "s.bind(('127.0.0.1',0))\n"
                                                    "print('bound',s.getsockname()[1],flush=True)\n"
                                                    "sys.stdin.read()\n"};
                       },
                       QRegularExpression("bound (\\d+)"));
    KK_REQUIRE_PEER(other);
    const QString own_pid = QString::number(QCoreApplication::applicationPid());
    QUdpSocket udp;
    ASSERT_TRUE(udp.bind(QHostAddress(QHostAddress::LocalHost), 0));
    QTcpServer tcp;
    ASSERT_TRUE(tcp.listen(QHostAddress::LocalHost, 0));
    int free_port = 0;
    {
        QUdpSocket gone;
        ASSERT_TRUE(gone.bind(QHostAddress(QHostAddress::LocalHost), 0));
        free_port = gone.localPort();
    }
    const struct {
        const char* label;
        int port;
        kk_port_kind kind;
        QString holder;  // the end of the name
    } cases[] = {
        {"a UDP port of this program", udp.localPort(), kk_port_kind::udp, "(pid " + own_pid + ", this test program)"},
        {"a TCP port this program listens on", tcp.serverPort(), kk_port_kind::tcp,
         "(pid " + own_pid + ", this test program)"},
        {"a UDP port of a program it started", other.port, kk_port_kind::udp,
         "python3 (pid " + QString::number(other.process.processId()) + ")"},
        {"a UDP port that nothing holds", free_port, kk_port_kind::udp, "no program"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QString holder = kk_port_holder_s(c.port, c.kind);
        EXPECT_TRUE(holder.endsWith(c.holder)) << holder.toStdString();
    }
}
