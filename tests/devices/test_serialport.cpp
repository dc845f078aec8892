/*
 * Runs kk_serialport_l against one end of a pseudo-terminal pair while a plain QSerialPort plays
 * the device on the other end. serial_side builds both, and a test first asserts device_ready,
 * then opens its line on ptys.line and exchanges bytes with device_port. Failures are read from
 * the return value and from error_text in the shared kk_z_l, which also holds serial_wait_ms, the
 * bound on a read. Both ends live in one thread, so bytes meant to arrive during a read are queued
 * on a timer beforehand.
 */
#include <QProcess>
#include <QSerialPort>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

#include "kk_serialport_l.h"
#include "kk_test_home.h"
#include "kk_test_print.h"
#include "kk_test_pty.h"
#include "kk_wait_for.h"
#include "kk_z_l.h"

namespace {

// An upper bound, not a delay: a wait that gets its data ends earlier. Tests that expect silence
// lower serial_wait_ms themselves.
const int event_bound_ms = 10000;

// Member order matters: z and ptys are initialised from home, so home is declared first.
// Destruction runs backwards, so device_port closes before the pair and the home go away.
struct serial_side {
    serial_side() {
        z->serial_wait_ms = event_bound_ms;
        device_port.setPortName(ptys.device);
        device_port.setBaudRate(9600);
        // The result is kept in a flag because a gtest ASSERT cannot be used in a constructor;
        // without a ready pair the open is not even tried.
        device_ready = ptys.ready && device_port.open(QIODevice::ReadWrite);
    }
    // Bytes from the device, written while the line waits for them.
    void send_soon(QByteArray bytes) {
        // The bytes are captured by value because send_soon returns before the timer fires. With
        // device_port as context, the shot is dropped if the port is destroyed first.
        QTimer::singleShot(0, &device_port, [this, bytes] {
            device_port.write(bytes);
            device_port.flush();
        });
    }
    kk_test_home home;
    kk_z_l* z = home.z;
    kk_test_pty_pair ptys{home};
    QSerialPort device_port;
    bool device_ready = false;
};

}  // namespace

TEST(DevSerial, SettingsTextGivesThePortItsSettings) {
    struct Case {
        const char* settings;  // after the port name
        bool opened;
        const char* error;     // "" when opened
        bool has_port;
        int speed;
        QSerialPort::Parity parity;
        QSerialPort::DataBits data_bits;
        QSerialPort::StopBits stop_bits;
    };
    // The fields are speed, parity, data bits and stop bits. A missing parity field means none,
    // but an empty one is an error; empty data bits and "9" both give 8, and a sixth field is
    // ignored. An empty speed becomes 0 and fails only at the open, while "fast" fails before a
    // port object exists. The settings columns of the other refused rows are not compared.
    const Case cases[] = {
        {"", true, "", true, 9600, QSerialPort::NoParity, QSerialPort::Data8, QSerialPort::OneStop},
        {",19200,even,7,two", true, "", true, 19200, QSerialPort::EvenParity, QSerialPort::Data7,
         QSerialPort::TwoStop},
        {",4800,Mark,9,OnePointFive", true, "", true, 4800, QSerialPort::MarkParity, QSerialPort::Data8,
         QSerialPort::OneAndHalfStop},
        {",9600,space,5,none", true, "", true, 9600, QSerialPort::SpaceParity, QSerialPort::Data5,
         QSerialPort::UnknownStopBits},
        {",9600,ODD,,ONE,ignored", true, "", true, 9600, QSerialPort::OddParity, QSerialPort::Data8,
         QSerialPort::OneStop},
        {",,NONE", false, "Open error", true, 0, QSerialPort::NoParity, QSerialPort::Data8,
         QSerialPort::OneStop},
        {",9600,", false, "(Parity=)(EVEN,MARK,NONE,ODD,SPACE) error", true, 0, QSerialPort::NoParity,
         QSerialPort::Data8, QSerialPort::OneStop},
        {",9600,NONE,8,THREE", false, "(StopBits=THREE)(NONE,ONE,ONEPOINTFIVE,TWO) Error", true, 0,
         QSerialPort::NoParity, QSerialPort::Data8, QSerialPort::OneStop},
        {",9600,NONE,x", false, "not numeric \"x\"", true, 0, QSerialPort::NoParity, QSerialPort::Data8,
         QSerialPort::OneStop},
        {",fast", false, "not numeric \"fast\"", false, 0, QSerialPort::NoParity, QSerialPort::Data8,
         QSerialPort::OneStop},
    };
    serial_side s;
    ASSERT_TRUE(s.device_ready);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        // Each turn's line is destroyed at the end of the turn, which frees the port for the next
        // open on the same pair.
        kk_serialport_l line(s.z);
        s.z->error_text = "";
        EXPECT_EQ(line.open_b(s.ptys.line + c.settings, "unused"), c.opened);
        EXPECT_EQ(line.sw_open, c.opened ? 1 : 0);
        // Only "Open error" is followed by the port name, so it is appended for that row alone.
        EXPECT_EQ(s.z->error_text, QString(c.error) + (QString(c.error) == "Open error" ? s.ptys.line : ""));
        // This has to stop the test on a mismatch, because the checks below dereference port_n.
        ASSERT_EQ(line.port_n != nullptr, c.has_port);
        // Only an open that got as far as the library has every setting in place.
        if (!c.opened && QString(c.error) != "Open error")
            continue;
        EXPECT_EQ(line.port_n->baudRate(QSerialPort::Input), c.speed);
        EXPECT_EQ(line.port_n->baudRate(QSerialPort::Output), c.speed);
        EXPECT_EQ(line.port_n->parity(), c.parity);
        EXPECT_EQ(line.port_n->dataBits(), c.data_bits);
        EXPECT_EQ(line.port_n->stopBits(), c.stop_bits);
        EXPECT_EQ(line.port_n->flowControl(), QSerialPort::NoFlowControl);
    }
}

TEST(DevSerial, ReadKeepsWhatArrivedUpToTheCountAndTheFirstNul) {
    struct Case {
        const char* name;
        QByteArray sent;
        int count;
        QString read;
    };
    // The NUL row gives its length of 5 explicitly, as a plain literal would end at the NUL and
    // the bytes behind it would never be sent.
    const Case cases[] = {
        {"4 bytes for a read of 10", "abcd", 10, "abcd"},
        {"bytes after a NUL", QByteArray("ab\0cd", 5), 10, "ab"},
        {"each byte one Latin-1 character", "\xE9\xFF", 10, QString::fromLatin1("\xE9\xFF")},
        {"more than the count", "abcdef", 3, "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new pair for each case keeps leftovers, such as the "def" behind a read of 3, out of
        // the next one.
        serial_side s;
        ASSERT_TRUE(s.device_ready);
        kk_serialport_l line(s.z);
        ASSERT_TRUE(line.open_b(s.ptys.line, "")) << s.z->error_text.toStdString();
        // Must come before read, which blocks this thread until data arrives or the bound passes.
        s.send_soon(c.sent);
        EXPECT_EQ(line.read(c.count), 0) << s.z->error_text.toStdString();
        EXPECT_EQ(line.read_s, c.read);
    }
}

TEST(DevSerial, BytesAlreadyWaitingEndTheReadAtOnce) {
    serial_side s;
    ASSERT_TRUE(s.device_ready);
    kk_serialport_l line(s.z);
    ASSERT_TRUE(line.open_b(s.ptys.line, ""));
    s.device_port.write("abcdef");
    ASSERT_TRUE(s.device_port.waitForBytesWritten(event_bound_ms));
    // Bytes written by the device count only once port_n has taken them in, so the test waits
    // until all 6 are there.
    ASSERT_TRUE(kk_wait_for([&] { return line.port_n->bytesAvailable() >= 6; }, event_bound_ms));
    // Nothing more comes: a read that waited for new data would end by the bound.
    s.z->serial_wait_ms = 100;
    EXPECT_EQ(line.read(4), 0) << s.z->error_text.toStdString();
    EXPECT_EQ(line.read_s, QString("abcd"));
    // The first read took 4 of the 6 bytes; the remaining 2 must satisfy a read of 10 without
    // waiting for more.
    EXPECT_EQ(line.read(10), 0) << s.z->error_text.toStdString();
    EXPECT_EQ(line.read_s, QString("ef"));
}

TEST(DevSerial, ReadWithoutDataEndsAtTheBound) {
    serial_side s;
    ASSERT_TRUE(s.device_ready);
    kk_serialport_l line(s.z);
    ASSERT_TRUE(line.open_b(s.ptys.line, ""));
    // A marker that shows a timed-out read leaves the previous text untouched.
    line.read_s = "before";
    s.z->serial_wait_ms = 200;
    // A closed line returns 5 as well, so only error_text tells the two failures apart.
    EXPECT_EQ(line.read(10), 5);
    EXPECT_EQ(s.z->error_text, QString("time out serialport"));
    EXPECT_EQ(line.read_s, QString("before"));
}

TEST(DevSerial, WriteSendsUtf8) {
    serial_side s;
    ASSERT_TRUE(s.device_ready);
    kk_serialport_l line(s.z);
    ASSERT_TRUE(line.open_b(s.ptys.line, ""));
    EXPECT_TRUE(line.write_b(QString::fromUtf8("a\xC3\xA9\n")));
    QByteArray heard;
    ASSERT_TRUE(kk_wait_for(
        [&] {
            heard += s.device_port.readAll();
            // Three characters go out as four bytes, since the accented one takes two in UTF-8.
            // They may arrive in pieces, hence the collecting. Reading is not the mirror of this:
            // there each byte becomes one character.
            return heard.size() >= 4;
        },
        event_bound_ms));
    EXPECT_EQ(heard, QByteArray("a\xC3\xA9\n"));
}

TEST(DevSerial, ClosedLineRefusesReadAndWrite) {
    kk_test_home home;
    kk_serialport_l line(home.z);
    EXPECT_EQ(line.read(4), 5);
    EXPECT_EQ(home.z->error_text, QString("not open serialport"));
    // Cleared so that the same message below can only come from write_b.
    home.z->error_text = "";
    EXPECT_FALSE(line.write_b("x"));
    EXPECT_EQ(home.z->error_text, QString("not open serialport"));
    line.close_v();
    EXPECT_EQ(line.sw_open, 0);
}

TEST(DevSerial, OpenTwiceIsRefusedAndTheLineStaysOpen) {
    serial_side s;
    ASSERT_TRUE(s.device_ready);
    kk_serialport_l line(s.z);
    ASSERT_TRUE(line.open_b(s.ptys.line, ""));
    // The refused call asks for 4800, so the 9600 found afterwards proves that the open port's
    // settings were not touched.
    EXPECT_FALSE(line.open_b(s.ptys.line + ",4800", ""));
    EXPECT_EQ(s.z->error_text, QString("alread open serialport"));
    EXPECT_EQ(line.sw_open, 1);
    EXPECT_EQ(line.port_n->baudRate(), 9600);
    EXPECT_TRUE(line.write_b("still open"));
    // Closed, the same line opens again on its kept port object.
    line.close_v();
    EXPECT_EQ(line.sw_open, 0);
    EXPECT_TRUE(line.open_b(s.ptys.line + ",4800", "")) << s.z->error_text.toStdString();
}

TEST(DevSerial, FreeingALineClosesItsPort) {
    serial_side s;
    ASSERT_TRUE(s.device_ready);
    // Held by pointer so the line can be destroyed in mid-test while the pseudo-terminal pair
    // stays alive for the second open.
    auto line = std::make_unique<kk_serialport_l>(s.z);
    ASSERT_TRUE(line->open_b(s.ptys.line, ""));
    // The library locks a port it holds open.
    QSerialPort other(s.ptys.line);
    EXPECT_FALSE(other.open(QIODevice::ReadWrite));
    line.reset();
    EXPECT_TRUE(other.open(QIODevice::ReadWrite)) << other.errorString().toStdString();
}
