// The device and network statements run in a section: their messages, the channel a
// message goes to, the serial lines of a level, the server statements' paths, the
// HTTP statements' operands and the nested XML and JSON readers.
#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QProcess>
#include <QSerialPort>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "kk_port_holder.h"
#include "kk_section_window.h"
#include "kk_socket_l.h"
#include "kk_test_channels.h"
#include "kk_test_pty.h"
#include "kk_test_script.h"
#include "kk_wait_for.h"

namespace {

// Ten seconds is a ceiling, not a delay: Qt's waitFor calls return as soon as their event comes,
// so only a failing test spends the whole time.
const int event_bound_ms = 10000;

std::string s(const QString& text) { return text.toStdString(); }

// A window in the run mode given, with short waits and a fixed machine name.
struct device_window : kk_section_window {
    explicit device_window(QChar mode = QChar('J')) {
        mt.run_mode = mode;
        z->udp_wait_ms = event_bound_ms;
        z->server_connect_ms = event_bound_ms;
        z->server_wait_ms = event_bound_ms;
        z->url_wait_ms = event_bound_ms;
        z->serial_wait_ms = event_bound_ms;
        // The process id keeps this text different between test programs running at the same time;
        // windows within one process share it.
        z->setup_text = "section devices " + QString::number(QCoreApplication::applicationPid());
        // The script stands in for the real host name program, so tests can expect a known name:
        // the send test looks for PC-ONE, in capitals, in the datagram.
        z->hostname_program = kk_test_script(home, "hostname.sh", "echo pc-one.example\n");
    }
    // Returns "(none)" for a file that cannot be opened, so a comparison can tell a missing file
    // from an empty one, which gives "".
    QString tmp_file(QString name) {
        QFile file(home.path("K/TMP") + "/" + name);
        if (!file.open(QIODevice::ReadOnly))
            return "(none)";
        return QString::fromUtf8(file.readAll());
    }
};

// A UDP socket that holds the port of a channel alone; the first channel free here,
// found and held while the test holds the channels.
struct channel_holder {
    // Declared before the socket, so it is constructed first and destroyed last: the port is
    // released while the channels are still held.
    kk_test_channels channels;
    channel_holder() {
        // The member initialisers below have already run when this body starts, so channel is 0
        // here. It stays 0 if no port can be bound, and the test must check for that before using
        // the socket, which is then null.
        for (int n = 1; n <= 99 && channel == 0; ++n) {
            auto candidate = std::make_unique<QUdpSocket>();
            // Channel n lives on port 65400 + n, so channel 1 is 65401 and channel 99 is 65499,
            // still within quint16. A candidate that fails to bind is dropped at the end of its
            // turn.
            if (candidate->bind(QHostAddress::LocalHost, static_cast<quint16>(65400 + n)))
                socket = std::move(candidate), channel = n;
        }
    }
    std::unique_ptr<QUdpSocket> socket;
    int channel = 0;
};

// An HTTP server that answers every request with the request itself.
struct echo_server {
    echo_server() {
        // With no port given, the system picks a free one; base() therefore makes sense only after
        // this call has succeeded.
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            QTcpSocket* peer = server.nextPendingConnection();
            // A request may arrive in several pieces, so each connection gathers its bytes in a
            // buffer of its own that outlives a single readyRead. The buffer is deleted when the
            // peer is destroyed.
            auto* got = new QByteArray;
            QObject::connect(peer, &QObject::destroyed, [got] { delete got; });
            QObject::connect(peer, &QTcpSocket::readyRead, [this, peer, got] {
                *got += peer->readAll();
                // The blank line ends the headers. Until it has arrived the length of the body is
                // unknown, so the handler leaves and waits for more bytes.
                const int end = got->indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                int length = 0;
                // Splitting at the line feed leaves a carriage return on each line, which
                // trimmed() removes; 15 is the length of "content-length:". Without that header
                // the length stays 0, so a GET is complete at its blank line.
                for (const QByteArray& line : got->left(end).split('\n'))
                    if (line.toLower().startsWith("content-length:"))
                        length = line.mid(15).trimmed().toInt();
                // The 4 is the blank line's own "\r\n\r\n". For the body "x=1&y=2" the length is
                // 7, so the request is complete at end + 11 bytes.
                if (got->size() < end + 4 + length)
                    return;
                requests << *got;
                peer->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(got->size()) +
                            "\r\nConnection: close\r\n\r\n" + *got);
                // disconnectFromHost lets the written answer go out before it closes, so the
                // client gets all of it.
                peer->disconnectFromHost();
                got->clear();
            });
            // Deleting the peer here also emits destroyed, which frees its buffer.
            QObject::connect(peer, &QTcpSocket::disconnected, peer, &QObject::deleteLater);
        });
    }
    QString base() { return "http://127.0.0.1:" + QString::number(server.serverPort()); }
    QTcpServer server;
    QList<QByteArray> requests;
};

// A server program that acknowledges every request and block with "0".
struct yes_server {
    yes_server() {
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            QTcpSocket* peer = server.nextPendingConnection();
            // One "0" goes back for each readyRead, whatever bytes came and however many, so the
            // contents are never examined.
            QObject::connect(peer, &QTcpSocket::readyRead, [peer] {
                peer->readAll();
                peer->write("0");
            });
            QObject::connect(peer, &QTcpSocket::disconnected, peer, &QObject::deleteLater);
        });
    }
    QTcpServer server;
};

// One statement text, the run mode it runs in, the value run() must return and the exact error
// text left behind; an empty error means that none was left.
struct message_case {
    const char* text;
    QChar mode;
    int result;
    const char* error;
};

}  // namespace

// Messages are compared letter for letter, spelling included, so a change to a message in the
// program has to be repeated in this table.
TEST(section_devices, refusals_and_messages_in_the_table) {
    // Operand order depends on the form: SERVER_GET{a b}{x} and SERVER_GET{x,a b} give the same
    // message, because the server path comes first in separate braces but second after a comma.
    // The IF_ERROR rows show which failures the statement catches: result 0 means caught, 1 means
    // the run still fails.
    const message_case cases[] = {
        {"SEND{0}{}{x}", 'J', 1, "SEND{0} number error"},
        {"SEND{100}{}{x}", 'J', 1, "SEND{100} number error"},
        {"SEND{ab}{}{x}", 'J', 1, "SEND{ab} not numeic"},
        {"RECEIVE{ab}", 'J', 1, "not numeric (RECEIVE{ab})"},
        {"RECEIVE{0}", 'J', 1, "bad recive number \"0\""},
        {"RECEIVE_BEEP{100}", 'J', 1, "bad recive number \"100\""},
        {"URL{A.TXT,http://127.0.0.1:1/}", 'J', 1, "not e (parameter count)<3"},
        {"URL_POST{A.TXT,http://127.0.0.1:1/,x}", 'J', 1, "not e (parameter count)<4"},
        {"SERIALPORT1_OPEN{x}", 'J', 1, "under (parameter count/operand1)<2"},
        {"SERIALPORT2_READ{A}", 'J', 1, "under (parameter count/operand1)<2"},
        {"SERIALPORT1_READ{A,3}", 'J', 1, "not open serialport"},
        {"IF_ERROR_SERIALPORT1_READ{A,3}EXIT{_END};", 'J', 0, ""},  // a run-time failure
        {"IF_ERROR_SERIALPORT1_READ{A}{3}EXIT{_END};", 'J', 1, "not open serialport"},  // syntax
        {"IF_ERROR_SERIALPORT2_WRITE{A}EXIT{_END};", 'J', 1, "not open serialport"},
        {"SERIALPORT1_READ{ZZ,3}", 'J', 1, "not found (data name) \"ZZ\""},
        {"SERIALPORT1_CLOSE{}", 'J', 0, ""},
        {"XML{}", 'J', 1, "XML_BEGIN not found"},
        {"JSON_CONTINUE{A}", 'J', 1, "XML_BEGIN not found"},
        {"XML_END{}JSON_END{}", 'J', 0, ""},
        {"XML_BEGIN{A}", 'J', 1, "under (parameter count/operand1)<2"},
        {"XML_BEGIN{A,B,}", 'J', 1, "data name is null"},
        {"JSON_BEGIN{ZZ,B}", 'J', 1, "not found (data name) (ZZ) "},
        // Server paths: a blank in the server path, a way out of the temporary folder.
        {"SERVER_GET{a b}{x}", 'J', 1, "find ' ' (path name) SERVER_GET{a b}"},
        {"SERVER_GET{x,a b}", 'J', 1, "find ' ' (path name) SERVER_GET{a b}"},
        {"SERVER_GET{../a}{x}", 'J', 1, "bad QChar (..\\ or ../)"},
        {"SERVER_GET{x,..\\a}", 'J', 1, "bad QChar (..\\ or ../)"},
        {"SERVER_PUT{../x}", 'J', 1, "bad QChar (..\\ or ../)"},
        {"SERVER_BAT{B}{x ../y}", 'J', 1, "bad QChar (..\\ or ../)"},
        {"SERVER_BAT{B C,x}", 'J', 1, "find ' ' (path name) SERVER_BAT{B C}"},
        // Run modes.
        {"SEND{1}{}{x}", 'F', 1, "file-job command (SEND) error"},
        {"SEND{0}{}{x}", 'M', 1, "SEND{0} number error"},
        {"SERVER_PUT{x}", 'M', 1, "menu not use(SERVER_PUT{})"},
        {"SERVER_PUT{../x}", 'F', 1, "bad QChar (..\\ or ../)"},
        {"SERVER_GET{a}{b}", 'M', 1, "menu not use(SERVER_GET{})"},
        {"SERVER_GET{a,b}", 'F', 1, "file-job command (SERVER_GET) error"},
        {"SERVER_BAT{a,b}", 'M', 1, "menu not use(SERVER_BAT{})"},
        {"SERVER_BAT{a}{b}", 'F', 1, "file-job command (SERVER_BAT) error"},
        {"BAT_SERVER{a}{b}", 'J', 1, "file-job command (BAT_SERVER) error"},
        {"BAT_SERVER{a,b}", 'M', 1, "menu-job command (BAT_SERVER) error"},
        // A skipped statement does nothing, but BAT_SERVER is refused wherever it stands.
        {"IF{A=1}SERIALPORT1_READ{A}{3}SERVER_PUT{../x};EXIT{_END}", 'J', 0, ""},
        {"IF{A=1}BAT_SERVER{a}{b};EXIT{_END}", 'J', 1, "file-job command (BAT_SERVER) error"},
    };
    for (const message_case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in run mode " + s(QString(c.mode)));
        // A new window for each case keeps open readers, serial slots and errors of one row from
        // reaching the next.
        device_window w(c.mode);
        // A exists with the value "0", so IF{A=1} is false and its statements are skipped, while
        // ZZ is never set and gives the "not found" messages.
        w.set("A", "0");
        w.z->error_text = "";
        EXPECT_EQ(w.run(c.text), c.result);
        EXPECT_EQ(s(w.z->error_text), c.error);
    }
    // The return value is not checked here; what counts is that timer_beep is 2 after the
    // statement has run with channel number 0.
    device_window w;
    w.run("RECEIVE_BEEP{0}");
    EXPECT_EQ(w.z->timer_beep, 2);
}

TEST(section_devices, send_goes_to_the_port_of_its_channel) {
    channel_holder holder;
    ASSERT_NE(holder.channel, 0);
    device_window w;
    const QString channel = QString::number(holder.channel);
    ASSERT_EQ(w.run("SEND{" + channel + "}{127.0.0.1}{hello there}"), 0) << s(w.z->error_text);
    // The datagram may already have arrived while run() was working, and waitForReadyRead waits
    // for a new arrival, so pending data is asked for first.
    ASSERT_TRUE(holder.socket->hasPendingDatagrams() || holder.socket->waitForReadyRead(event_bound_ms));
    const QString datagram = QString::fromUtf8(holder.socket->receiveDatagram().data());
    // The program puts text of its own before the message, so only the end, with its separating
    // blank, is compared exactly.
    EXPECT_TRUE(datagram.endsWith(" hello there")) << s(datagram);
    EXPECT_TRUE(datagram.contains("PC-ONE")) << s(datagram);
}

TEST(section_devices, a_second_receive_stops_the_first) {
    const kk_test_channels channels;
    device_window w;
    std::vector<int> started;
    // Channels whose receive does not start are passed over. Both receives run in the same window,
    // which is what makes the second replace the first. If channels 3 and 5 start, port 65403 must
    // be free afterwards and 65405 taken.
    for (int n = 1; n <= 99 && started.size() < 2; ++n) {
        if (w.run("RECEIVE{" + QString::number(n) + "}") == 0)
            started.push_back(n);
    }
    ASSERT_EQ(started.size(), 2u);
    // The first channel's port is free again; the second's is held by the running receive.
    QUdpSocket first;
    QUdpSocket second;
    EXPECT_TRUE(first.bind(QHostAddress::AnyIPv4, static_cast<quint16>(65400 + started[0])))
        << kk_channel_holder_s(started[0]).toStdString();
    EXPECT_FALSE(second.bind(QHostAddress::AnyIPv4, static_cast<quint16>(65400 + started[1])));
    // The second receive is still running, so it is ended before the window and the channels are
    // destroyed.
    w.mt.socket_n->receive_cancel();
}

TEST(section_devices, server_failures_of_the_client_are_run_time_failures) {
    yes_server server;
    ASSERT_TRUE(server.server.isListening());
    // A local file that cannot be opened (the server told) and a server that is not there.
    struct client_case {
        int port;
        const char* error_start;
    };
    // Listening and closing again yields a port number that nothing listens on, so connecting to
    // it is refused.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const int free_port = closed.serverPort();
    closed.close();
    // For the closed port the wording is left open: every text starts with "", so the check that
    // the error is not empty is the one that counts in that case.
    const client_case cases[] = {{server.server.serverPort(), "open read error("}, {free_port, ""}};
    for (const client_case& c : cases) {
        device_window w;
        w.z->server_name = "127.0.0.1";
        w.z->server_port = c.port;
        SCOPED_TRACE(c.port);
        // The same failure is run twice: under IF_ERROR it is caught and the run returns 0, while
        // the bare statement returns 1 and leaves the message that is checked.
        EXPECT_EQ(w.run("IF_ERROR_SERVER_PUT{MISSING.TXT}EXIT{_END};"), 0);
        EXPECT_EQ(w.run("SERVER_PUT{MISSING.TXT}"), 1);
        EXPECT_TRUE(w.z->error_text.startsWith(c.error_start)) << s(w.z->error_text);
        EXPECT_FALSE(w.z->error_text.isEmpty());
    }
}

TEST(section_devices, url_operands_by_form) {
    echo_server server;
    ASSERT_TRUE(server.server.isListening());
    const QString base = server.base();
    struct url_case {
        QString text;
        const char* file;          // where the answer is stored, and _URL afterwards
        const char* request_line;  // the request the server saw
        const char* body;          // the request's body
    };
    // The trailing comma supplies an empty proxy operand; without it the count is too small, as
    // the refusal table shows. In the two-brace form the proxy comes first and the file name is
    // taken from the end of the URL, so /b.txt is stored as b.txt. Through a proxy the request
    // line carries the full URL, which shows that the proxy was used.
    const url_case cases[] = {
        {"URL{GOT.TXT," + base + "/a.txt,}", "GOT.TXT", "GET /a.txt HTTP/1.1", ""},
        {"URL{}{" + base + "/b.txt}", "b.txt", "GET /b.txt HTTP/1.1", ""},
        {"URL_POST{POST.TXT," + base + "/form,x=1&y=2,}", "POST.TXT", "POST /form HTTP/1.1", "x=1&y=2"},
        // The proxy is the rest after the file and URL (and data): the server stands in.
        {"URL{PROXY.TXT,http://far.example/c.txt,127.0.0.1:" + QString::number(server.server.serverPort()) + "}",
         "PROXY.TXT", "GET http://far.example/c.txt HTTP/1.1", ""},
        {"URL{127.0.0.1:" + QString::number(server.server.serverPort()) + "}{http://far.example/d}", "d",
         "GET http://far.example/d HTTP/1.1", ""},
    };
    for (const url_case& c : cases) {
        SCOPED_TRACE(s(c.text));
        device_window w;
        // The server is shared by all cases, so its list is emptied to make the count of 1 belong
        // to this case.
        server.requests.clear();
        ASSERT_EQ(w.run(c.text), 0) << s(w.z->error_text);
        ASSERT_EQ(server.requests.size(), 1);
        const QString request = QString::fromUtf8(server.requests.at(0));
        EXPECT_EQ(s(request.section("\r\n", 0, 0)), c.request_line);
        // Everything after the first blank line is the body; for a GET this is empty.
        EXPECT_EQ(s(request.section("\r\n\r\n", 1)), c.body);
        // The server answers with the request itself, so equality here shows that the answer's
        // body was stored unchanged.
        EXPECT_EQ(s(w.tmp_file(c.file)), s(request));
        EXPECT_EQ(s(w.value("_URL")), c.file);
    }
    // A refused name downloads nothing, and _URL still names it.
    device_window w;
    server.requests.clear();
    // The slash in the file name is what gets refused, and the empty request list below shows that
    // this happens before any connection is used.
    EXPECT_EQ(w.run("URL{a/b," + base + "/a.txt,}"), 1);
    EXPECT_EQ(s(w.z->error_text), "bad file QChar \"/\"");
    EXPECT_EQ(s(w.value("_URL")), "a/b");
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST(section_devices, nested_readers_answer_from_the_last) {
    struct reader_case {
        const char* begin;
        const char* run;
        const char* end;
        const char* outer;
        const char* inner;
    };
    const reader_case cases[] = {
        {"XML_BEGIN", "XML", "XML_END", "<R><N>outer</N></R>", "<R><N>inner</N></R>"},
        {"JSON_BEGIN", "JSON", "JSON_END", "{\"N\":\"outer\"}", "{\"N\":\"inner\"}"},
    };
    for (const reader_case& c : cases) {
        SCOPED_TRACE(c.begin);
        device_window w;
        w.set("A", c.outer);
        w.set("B", c.inner);
        // N must exist beforehand, since a reader refuses unknown data names; it also receives the
        // value of the element or key N.
        w.set("N", "");
        const QString b = c.begin, r = c.run, e = c.end;
        // Both readers are begun before anything is read, so the value shows which of them
        // answers: the one begun last.
        ASSERT_EQ(w.run(b + "{A,N}" + b + "{B,N}" + r + "{}"), 0) << s(w.z->error_text);
        EXPECT_EQ(s(w.value("N")), "inner");
        // Ending the inner reader brings back the outer one, which has not been read yet and still
        // delivers its own value.
        ASSERT_EQ(w.run(e + "{}" + r + "{}"), 0) << s(w.z->error_text);
        EXPECT_EQ(s(w.value("N")), "outer");
        // The first end closes the outer reader and the second finds none open, which is not an
        // error.
        ASSERT_EQ(w.run(e + "{}" + e + "{}"), 0);
        // With no reader left, reading fails, and the JSON statements report the same XML_BEGIN
        // text as the XML ones.
        EXPECT_EQ(w.run(r + "{}"), 1);
        EXPECT_EQ(s(w.z->error_text), "XML_BEGIN not found");
    }
    // A document that arrives in two pieces.
    device_window w;
    w.set("A", "<R><N>fir");
    w.set("B", "st</N></R>");
    w.set("N", "");
    // The piece stops inside the text of N. The read succeeds but leaves N empty instead of
    // storing "fir"; the value appears only once the second piece completes the element.
    ASSERT_EQ(w.run("XML_BEGIN{A,N}XML{}"), 0) << s(w.z->error_text);
    EXPECT_EQ(s(w.value("N")), "");
    ASSERT_EQ(w.run("XML_CONTINUE{B}XML{}"), 0) << s(w.z->error_text);
    EXPECT_EQ(s(w.value("N")), "first");
}

TEST(section_devices, serial_lines_of_a_level) {
    kk_test_home pty_home;
    // The pair gives two connected ends: the test plays the device on one, and the window opens
    // the other as its serial line.
    kk_test_pty_pair ptys(pty_home);
    ASSERT_TRUE(ptys.ready);
    QSerialPort device;
    device.setPortName(ptys.device);
    ASSERT_TRUE(device.open(QIODevice::ReadWrite));
    {
        // The window lives in an inner block so that its level ends before the last check, which
        // needs the port to be free.
        device_window w;
        const QString line = ptys.line;
        // In the comma form the line is the second operand; in the two-brace form used for the
        // reopening below it comes first, followed by the speed.
        ASSERT_EQ(w.run("SERIALPORT1_OPEN{x," + line + "}"), 0) << s(w.z->error_text);
        EXPECT_EQ(w.run("SERIALPORT1_OPEN{x," + line + "}"), 1);
        EXPECT_EQ(s(w.z->error_text), "alreay open serialport");

        // Bytes already waiting end the read at once; no more than are there are taken.
        device.write("abcd");
        // The bytes must have left the device end before the read starts. The read then asks for
        // 10, finds 4 and returns "abcd".
        ASSERT_TRUE(device.waitForBytesWritten(event_bound_ms));
        w.set("B", "");
        ASSERT_EQ(w.run("SERIALPORT1_READ{B,10}"), 0) << s(w.z->error_text);
        EXPECT_EQ(s(w.value("B")), "abcd");

        w.set("A", "hi");
        ASSERT_EQ(w.run("SERIALPORT1_WRITE{A}"), 0) << s(w.z->error_text);
        QByteArray got;
        // The two bytes may arrive separately, so they are collected over repeated reads until
        // both are there.
        EXPECT_TRUE(kk_wait_for(
            [&] {
                got += device.readAll();
                return got.size() >= 2;
            },
            event_bound_ms));
        EXPECT_EQ(got.toStdString(), "hi");

        // A close frees the slot; the operand form opens again.
        ASSERT_EQ(w.run("SERIALPORT1_CLOSE{}SERIALPORT1_OPEN{" + line + ",9600}{x}"), 0) << s(w.z->error_text);

        // A line that did not open keeps its slot until it is closed.
        EXPECT_EQ(w.run("SERIALPORT2_OPEN{x," + pty_home.path("none") + "}"), 1);
        // The line is a real one this time, yet the message is about the slot: the failed open
        // above still occupies slot 2.
        EXPECT_EQ(w.run("SERIALPORT2_OPEN{x," + line + "}"), 1);
        EXPECT_EQ(s(w.z->error_text), "alreay open serialport");
        EXPECT_EQ(w.run("SERIALPORT2_CLOSE{}"), 0);
        // QSerialPort opens a port exclusively, so a failed open here shows that closing slot 2
        // left slot 1's hold on the line untouched.
        QSerialPort taken;
        taken.setPortName(line);
        EXPECT_FALSE(taken.open(QIODevice::ReadWrite));  // still held by slot 1
    }
    // The level that opened the line has ended: the port is free.
    QSerialPort after;
    after.setPortName(ptys.line);
    // No SERIALPORT1_CLOSE was run after the reopening, so success here shows that the end of the
    // window released the line.
    EXPECT_TRUE(after.open(QIODevice::ReadWrite)) << s(after.errorString());
}
