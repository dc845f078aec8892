#ifndef KK_URL_L_H
#define KK_URL_L_H

#include <QNetworkProxy>
#include <QObject>
#include <QString>

class kk_z_l;
class kk_z_mt_l;

// The HTTP download object of a window context: one transfer at a time, on the GUI
// thread, into a file of the temporary folder. The wait is a nested event loop, so
// the window stays live; a transfer that makes no progress for the context's
// url_wait_ms is given up with "time out (URL)".
class kk_url_l : public QObject {
public:
    kk_url_l(kk_z_l* z, kk_z_mt_l* z_mt);

    // One GET, or POST ("POST") of the data as the form-encoded body, of the URL text
    // into the temporary folder + file (an empty file takes its name from the URL).
    // 0 stored; 1 failed, with the reason in the context's error text, leaving an
    // existing file as it was and making none; 5 a file name that would leave the
    // temporary folder ("bad file QChar "), nothing sent. HTTPS verifies the server.
    int url(QString file, QString proxy, QString url, QString data, QString method);
    // The file name of a URL text: the part after its last '/', or "INDEX.HTML" when
    // that is empty or holds a '?'.
    QString file_name_s(QString url);
    // The HTTP proxy of a proxy text "host:port"; a text without exactly one colon is
    // all host, port 0.
    QNetworkProxy proxy_n(QString proxy);

    int result_i = 0;  // the last transfer: 0 good, else failed
    // The file name of the last transfer, chosen before it started (the program's _URL).
    QString url_file_s;
    kk_z_l* z_p = nullptr;
    kk_z_mt_l* z_mt_p = nullptr;

private:
    // False, with the message, for a name that is no plain file name.
    bool file_name_b(QString name);
};

#endif
