#ifndef KK_READ_L_H
#define KK_READ_L_H

#include <QString>

class QFile;
class QTextStream;
class kk_z_l;

// Line reader of a text file in its code page. A byte-order mark at the start of the
// file wins over the code page given. A line ends at LF, CR LF or a lone CR.
class kk_read_l {
public:
    explicit kk_read_l(kk_z_l* z);
    ~kk_read_l();
    kk_read_l(const kk_read_l&) = delete;
    kk_read_l& operator=(const kk_read_l&) = delete;

    bool open_b(QString path, QString code_page);
    // 0 a line is in line_s, 1 end of the file (line_s empty), 5 nothing is open.
    int read();
    void read_close_v();

    kk_z_l* z_p = nullptr;
    QFile* file_n = nullptr;
    QTextStream* stream_n = nullptr;
    QString path_s;
    QString line_s;
    QString spare_s;  // the name a READ_OPEN statement gives the reader

private:
    int read_error_i();

    QString pending_s;   // decoded text not yet handed out as lines, from taken_i
    int taken_i = 0;
    int scanned_i = 0;   // pending_s holds no line feed between taken_i and here
    int bad_i = -1;      // the first replacement character in pending_s from taken_i
};

#endif
