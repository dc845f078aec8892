#ifndef KK_SERIALPORT_L_H
#define KK_SERIALPORT_L_H

#include <QObject>
#include <QString>

class QSerialPort;
class kk_z_l;

// One serial line of a program level: the owner of one serial port, its settings
// text, its open state and the text last read. GUI thread only; the wait of a read
// is a nested event loop bounded by the context's serial_wait_ms. Freeing a line
// closes it, so a program level that ends leaves no port open.
class kk_serialport_l : public QObject {
    Q_OBJECT

public:
    explicit kk_serialport_l(kk_z_l* z);
    ~kk_serialport_l() override;

    // Opens the port of a settings text "port,speed,parity,data bits,stop bits"
    // (fields may be left off from the end). False with the reason in the context's
    // error text; an open line is refused and stays open. The second text is unused.
    bool open_b(QString settings, QString second);
    // The text as UTF-8 bytes; false with the library's text when they are not all
    // queued, and with "not open serialport" on a closed line.
    bool write_b(QString text);
    // Closes the port; the port object is kept for a later open.
    void close_v();
    // Waits until bytes are there (at once when some are waiting) and keeps at most
    // count of those waiting, up to the first NUL, as Latin-1 in read_s. 0, or 5 on
    // a closed line ("not open serialport"), after the wait's bound ("time out
    // serialport") or a port error (the library's text).
    int read(int count);

    kk_z_l* z_p = nullptr;
    int sw_open = 0;
    QSerialPort* port_n = nullptr;
    QString port_name_s;
    QString read_s;
};

#endif
