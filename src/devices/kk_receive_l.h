#ifndef KK_RECEIVE_L_H
#define KK_RECEIVE_L_H

#include <QString>
#include <QThread>
#include <QVector>
#include <atomic>

class QEventLoop;
class QUdpSocket;
class kk_password_l;
class kk_z_l;
class kk_z_mt_l;

// The receive worker of one UDP receive: a thread that owns its socket, waits for
// one message with the right check code and environment, and ends. It never writes
// the context or the window context: an accepted message (seven texts) or a socket
// error text goes to the GUI thread as a queued call, which stores the context's
// fields first and the window's received flag last. Freeing the worker drops a
// hand-over that has not run yet, so a cancelled receive reports nothing.
class kk_receive_l : public QThread {
    Q_OBJECT

public:
    // Made on the GUI thread; the check inputs are copied here, so the worker thread
    // reads nothing of the context while it runs.
    kk_receive_l(int port, kk_z_l* z, kk_z_mt_l* z_mt);
    ~kk_receive_l() override;

    // Closes and frees the worker's socket, if it still has one; worker thread only.
    void close_v();

    int port_i = 0;
    // 1 when the worker ended by a socket error (the bind, or later).
    std::atomic<int> sw_error{0};
    // Set by a socket error or by the GUI thread's cancel.
    std::atomic<int> sw_stop{0};
    // Set when the socket has datagrams.
    std::atomic<int> sw_data{0};
    // Set once the bind has been tried, whatever its outcome.
    std::atomic<int> sw_started{0};
    // The rounds of reading done so far (each reads every datagram waiting then).
    std::atomic<int> read_rounds{0};
    // The socket's error text, kept for the hand-over; the GUI thread reads it only
    // after the thread has ended.
    QString error_s;
    // The nested loop in which receive waits for the bind; GUI thread only.
    QEventLoop* start_loop_n = nullptr;

    // The longest text a sender makes: the 15-character check code, 47 characters of
    // sender fields and at most 128 characters of message.
    static const int longest_datagram = 190;

protected:
    void run() override;

private slots:
    void udp_error_v();
    void event_v();

private:
    // Queued to the GUI thread.
    void hand_start_v();
    void hand_message_v(QVector<QString> fields);
    void hand_error_v(QString text);

    kk_z_l* z_p = nullptr;
    kk_z_mt_l* z_mt_p = nullptr;
    kk_password_l* password_p = nullptr;
    QString setup_s;
    QString environment_s;
    QUdpSocket* socket_n = nullptr;
    bool sw_accepted = false;
};

#endif
