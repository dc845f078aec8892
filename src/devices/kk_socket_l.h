#ifndef KK_SOCKET_L_H
#define KK_SOCKET_L_H

#include <QObject>
#include <QString>

class kk_z_l;

// The UDP and TCP object of a window context: datagram send and receive, and the
// client of the server program. Making it opens no socket.
class kk_socket_l : public QObject {
    Q_OBJECT

public:
    explicit kk_socket_l(kk_z_l* z);
    ~kk_socket_l() override;

    // Stops a running datagram receive; with none running it does nothing. Always 0.
    int receive_cancel();

    kk_z_l* z_p = nullptr;
    QString error_s = "The remote host closed the connection";
    QString host_s;
    int sw_error = 0;
    int sw_event = 0;
    int sw_connected = 0;
    // Receive state: 1 while a receive has been started and not cancelled.
    int sw_receive = 0;
    int receive_port_i = 0;
};

#endif
