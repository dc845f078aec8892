#ifndef KK_SOCKET_L_H
#define KK_SOCKET_L_H

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

class QEventLoop;
class QTcpSocket;
class QUdpSocket;
class kk_receive_l;
class kk_z_l;
class kk_z_mt_l;

// The UDP and TCP object of a window context: datagram send, the start and cancel of
// a datagram receive, and the client of the server program. Making it opens no
// socket; each send and each conversation owns its socket from start to end. Only
// the GUI thread comes here: every wait is a nested event loop, so the window stays
// live, and every wait ends at its event or at its bound from the context.
class kk_socket_l : public QObject {
    Q_OBJECT

public:
    explicit kk_socket_l(kk_z_l* z);
    ~kk_socket_l() override;

    // ---- UDP messages ----
    // One message to every host of the ';'-separated list (an empty entry is the own
    // machine) on port "654" + port text. 0 when every host was sent to; 1 otherwise
    // with the reason in the context's error text. After the first failure nothing
    // goes to the hosts after it.
    int send(QString port_text, QString hosts, QString message);
    // Cancels this object's receive, clears the window's received flag, starts the
    // window's datagram timer and a receive worker on port "654" + port text, and
    // waits until the worker has tried its bind. 0 while the worker listens; 1 for a
    // port text that is no port, or a worker that could not bind (its socket's text
    // in the context's error text, received flag -1).
    int receive(QString port_text, kk_z_mt_l* z_mt);
    // Stops and joins the receive worker, if one was started, and drops what it
    // handed over and the GUI thread has not processed yet. Always 0.
    int receive_cancel();
    // The datagram text of a message: the check code, the six sender fields at their
    // fixed widths (with this machine name) and the message cut to 128 cells.
    QString datagram_s(QString machine, QString message);
    // ---- end of UDP messages ----

    // ---- TCP client of the server program ----
    // One conversation for "SERVER_GET", "SERVER_PUT" or "SERVER_BAT" with the server
    // program at the context's server name and port: 0 done; 1 failed (connection,
    // socket, time-out, the server's error text, a bad block, an unreadable server
    // clock, a path that leaves the temporary folder); -1 the local file could not be
    // opened (the server was told). The local file is the temporary folder + path2.
    int client(QString word, QString path1, QString path2, kk_z_mt_l* z_mt);
    // The upload of a local file in blocks, and the download into one; 0, 1 or -1 as
    // client. A download whose short block is followed by more than the end block, or
    // the end block after it by anything, fails with "bad block (SERVER_GET)": the
    // network split a block there. An end block after a full block, or as the first, ends
    // the download when the server closes, or after the silence of end_watch_ms from a
    // server that stays connected: what comes before is the rest of its block. A download
    // takes the local file's place only when it was received and closed whole ("write
    // error(" + path + ")" where it cannot, result 1): a failed one leaves a file that was
    // there byte for byte as it was, and none where there was none. A file the user may
    // not write, or one whose download can be made nowhere but in the file itself, is
    // refused at the first block as a file that cannot be opened.
    int read(QTcpSocket* socket, QString path);
    int write(QTcpSocket* socket, QString path);
    // How long an end block after a full block, or as the first, is watched for the rest
    // of its block while the server stays connected and silent. A data segment lost where
    // a link drops out for a few seconds (Wi-Fi, a mobile link, a VPN that re-keys) is
    // sent again after 0.2, 0.6, 1.4, 3.0 and 6.2 s, so a status byte written apart from
    // its data may come that long before the rest of its block. A server that closes after
    // its end block never waits this out; one that stays waits it out once, after a file
    // of whole blocks or an empty one.
    static constexpr int end_watch_ms = 10000;
    // ---- end of TCP client of the server program ----

    kk_z_l* z_p = nullptr;
    QString error_s = "The remote host closed the connection";
    // The host of the send or conversation in progress, named by a connect error.
    QString host_s;
    // The statement word of the conversation in progress, named by a time-out.
    QString word_s;
    int sw_error = 0;
    int sw_event = 0;
    int sw_connected = 0;
    // The sockets of the send and the conversation in progress.
    QUdpSocket* udp_n = nullptr;
    QTcpSocket* tcp_n = nullptr;
    // Receive state: 1 while a receive has been started and not cancelled.
    int sw_receive = 0;
    kk_receive_l* receive_n = nullptr;
    int receive_port_i = 0;

private slots:
    void tcp_error_v();
    void udp_error_v();
    void event_v();

private:
    // Runs nested event loops until done holds or the milliseconds have passed; false
    // on the bound. The slots end the loop at once, so done is looked at on every
    // event of the socket.
    bool wait_b(int milliseconds, std::function<bool()> done);
    // One block or answer of the server: 0 with the bytes, 1 failed (error text set).
    int block_i(QTcpSocket* socket, QByteArray* block);
    // Appends what has come of a block, and what more comes while it is short, more than
    // the good status byte alone, and the stream is not quiet for a poll: 0, or 1 more
    // than a block (error text set).
    int gather_i(QTcpSocket* socket, QByteArray* block);
    // The server's error text of a refused answer or block; "bad block (" + word + ")"
    // where its bytes are no UTF-8 text.
    QString server_text_s(QByteArray answer);
    // The end block "0" of a download is the end only when nothing follows it, watched for
    // a poll after a short block and otherwise until the close, more bytes, or the
    // silence of end_watch_ms: 0 the end, 1 failed, 2 it was the status byte of the block
    // now gathered whole in block.
    int end_i(QTcpSocket* socket, QByteArray* block, bool after_short);
    // The rest of a conversation once the request line is written.
    int conversation_i(QTcpSocket* socket, QString word, QString path2);
    QEventLoop* loop_n = nullptr;
};

#endif
