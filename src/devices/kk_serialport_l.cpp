/*
 * Opens, writes, reads and closes one serial port for the context in z_p, where each refusal
 * leaves its reason as error_text. Opening splits the settings text, checks its words against two
 * tables, sets up a fresh port object and raises sw_open only once the port has opened. Writing
 * and reading both refuse while sw_open is 0, so an open has to come first. A read that finds
 * nothing waiting runs a nested event loop until bytes, a port error or the time bound end it.
 */
#include "kk_serialport_l.h"

#include <QEventLoop>
#include <QException>
#include <QSerialPort>
#include <QTimer>

#include "kk_z_l.h"

namespace {

struct parity_word {
    const char* word;
    QSerialPort::Parity parity;
};
// "NONE" is no parity. The library's unknown parity would switch parity checking on
// and, on Linux, mark every 0xFF byte read with a second one.
const parity_word parity_words[] = {
    {"EVEN", QSerialPort::EvenParity}, {"MARK", QSerialPort::MarkParity},
    {"NONE", QSerialPort::NoParity}, {"ODD", QSerialPort::OddParity},
    {"SPACE", QSerialPort::SpaceParity},
};

struct stop_word {
    const char* word;
    QSerialPort::StopBits stop_bits;
};
const stop_word stop_words[] = {
    {"NONE", QSerialPort::UnknownStopBits}, {"ONE", QSerialPort::OneStop},
    {"ONEPOINTFIVE", QSerialPort::OneAndHalfStop}, {"TWO", QSerialPort::TwoStop},
};

const int default_speed = 9600;

// Any number but 5, 6 or 7 gives eight data bits, so 9 opens the port with 8 and is not refused
// here.
QSerialPort::DataBits data_bits_of(int bits) {
    switch (bits) {
    case 5:
        return QSerialPort::Data5;
    case 6:
        return QSerialPort::Data6;
    case 7:
        return QSerialPort::Data7;
    default:
        return QSerialPort::Data8;
    }
}

}  // namespace

kk_serialport_l::kk_serialport_l(kk_z_l* z) : z_p(z) {}

kk_serialport_l::~kk_serialport_l() { close_v(); }

bool kk_serialport_l::open_b(QString settings, QString) {
    if (sw_open != 0) {
        z_p->error_text = "alread open serialport";
        return false;
    }
    const QVector<QString> fields = z_p->split_sx(settings, QChar(','));
    port_name_s = fields.value(0);
    int speed = default_speed;
    if (fields.size() >= 2) {
        speed = z_p->to_int_check(fields.at(1), QChar('-'), 0, 1);
        if (!z_p->conversion_ok)
            return false;
    }
    // The port object outlives a close and a failed open, so each new open replaces it and
    // inherits no earlier setting or error.
    delete port_n;
    port_n = new QSerialPort(this);

    // Defaults stand in only for fields left off the end: "COM3,19200" has two fields and so gets
    // no parity, 8 data bits and one stop bit.
    const QString parity = fields.size() >= 3 ? z_p->upper_s(fields.at(2)) : QString("NONE");
    bool known = false;
    for (const parity_word& p : parity_words) {
        if (parity == p.word) {
            port_n->setParity(p.parity);
            known = true;
        }
    }
    if (!known) {
        z_p->error_text = "(Parity=" + fields.value(2) + ")(EVEN,MARK,NONE,ODD,SPACE) error";
        return false;
    }

    int bits = 8;
    if (fields.size() >= 4) {
        bits = z_p->to_int_check(fields.at(3), QChar('-'), 0, 1);
        if (!z_p->conversion_ok)
            return false;
    }

    const QString stop = fields.size() >= 5 ? z_p->upper_s(fields.at(4)) : QString("ONE");
    known = false;
    for (const stop_word& s : stop_words) {
        if (stop == s.word) {
            port_n->setStopBits(s.stop_bits);
            known = true;
        }
    }
    if (!known) {
        z_p->error_text = "(StopBits=" + fields.value(4) + ")(NONE,ONE,ONEPOINTFIVE,TWO) Error";
        return false;
    }

    port_n->setBaudRate(speed, QSerialPort::AllDirections);
    port_n->setDataBits(data_bits_of(bits));
    port_n->setPortName(port_name_s);
    if (!port_n->open(QIODevice::ReadWrite)) {
        z_p->error_text = "Open error" + port_name_s;
        return false;
    }
    // Every refusal above returns before this, so a failed open leaves the line closed and open_b
    // may be called again.
    sw_open = 1;
    return true;
}

bool kk_serialport_l::write_b(QString text) {
    if (sw_open == 0) {
        z_p->error_text = "not open serialport";
        return false;
    }
    // The queued count is in bytes, so it is compared with the UTF-8 size: "é" is one character
    // but two bytes.
    const QByteArray bytes = text.toUtf8();
    if (port_n->write(bytes) != bytes.size()) {
        z_p->error_text = port_n->errorString();
        return false;
    }
    // Out of the buffer now, so that a close right after the write loses nothing.
    port_n->flush();
    return true;
}

void kk_serialport_l::close_v() {
    if (port_n) {
        try {
            // After a failed open the object exists but is not open, so the pointer alone does not
            // tell.
            if (port_n->isOpen()) {
                port_n->flush();
                port_n->close();
            }
        } catch (const QException&) {
        }
    }
    sw_open = 0;
}

int kk_serialport_l::read(int count) {
    if (sw_open == 0) {
        z_p->error_text = "not open serialport";
        return 5;
    }
    // Bytes that are already there, in the buffer or still in the system, end the
    // wait at once.
    if (port_n->bytesAvailable() == 0) {
        port_n->waitForReadyRead(0);
        // A poll of 0 ms that finds nothing leaves a timeout error on the port; kept, it would
        // replace the "time out serialport" text below.
        port_n->clearError();
    }
    if (port_n->bytesAvailable() == 0) {
        QEventLoop loop;
        QTimer bound;
        bound.setSingleShot(true);
        connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
        connect(port_n, &QIODevice::readyRead, &loop, &QEventLoop::quit);
        connect(port_n, &QSerialPort::errorOccurred, &loop, [&loop](QSerialPort::SerialPortError error) {
            // The signal can also carry NoError, which must not end the wait.
            if (error != QSerialPort::NoError)
                loop.quit();
        });
        bound.start(z_p->serial_wait_ms);
        loop.exec();
    }
    if (port_n->bytesAvailable() == 0) {
        z_p->error_text = port_n->error() != QSerialPort::NoError
                              ? port_n->errorString()
                              : QString("time out serialport");
        return 5;
    }
    // With 12 bytes waiting and a count of 5, five are taken and seven stay for the next read; a
    // negative count takes none.
    const QByteArray bytes = port_n->read(qMin<qint64>(qMax(count, 0), port_n->bytesAvailable()));
    const int end = bytes.indexOf('\0');
    read_s = QString::fromLatin1(end >= 0 ? bytes.left(end) : bytes);
    return 0;
}
