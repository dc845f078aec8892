#ifndef KK_WRITE_L_H
#define KK_WRITE_L_H

#include <QString>

class QFile;
class QTextStream;
class kk_z_l;

// Text writer with the write modes "OT" (overwrite) and "ADD" (append). The options
// are a code page, optionally followed by a comma and a line-end letter.
class kk_write_l {
public:
    explicit kk_write_l(kk_z_l* z);
    ~kk_write_l();
    kk_write_l(const kk_write_l&) = delete;
    kk_write_l& operator=(const kk_write_l&) = delete;

    bool open_b(QString file, QString mode, QString options);
    bool write_b(QString line);
    void write_close_v();

    QString line_end_s;
    const QString lf_s = "\n";
    const QString crlf_s = "\r\n";
    kk_z_l* z_p = nullptr;
    QString file_name_s;
    QString spare_s;  // the name a WRITE_OPEN statement gives the writer
    QFile* file_n = nullptr;
    QTextStream* stream_n = nullptr;
};

#endif
