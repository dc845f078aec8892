#ifndef KK_WRITE_L_H
#define KK_WRITE_L_H

#include <QByteArray>
#include <QString>

class QFile;
class QTextEncoder;
class kk_z_l;

// Text writer with the write modes "OT" (overwrite) and "ADD" (append). The options
// are a code page, optionally followed by a comma and a line-end letter.
//
// Lines are kept whole in a buffer of the writer's own and handed to the file a buffer
// at a time. A buffer the disk does not take is cut off again, so the file ends with
// the last line that reached it; that write, every later one and the close then fail.
class kk_write_l {
public:
    explicit kk_write_l(kk_z_l* z);
    ~kk_write_l();
    kk_write_l(const kk_write_l&) = delete;
    kk_write_l& operator=(const kk_write_l&) = delete;

    bool open_b(QString file, QString mode, QString options);
    // True when the line was taken; a line may still be lost later, which the next
    // write or the close reports.
    bool write_b(QString line);
    void write_close_v();
    // The close that tells whether every line written since the open reached the file
    // (false: "write error(" + file + ")" in the error text). True when nothing is open.
    bool write_close_b();

    QString line_end_s;
    const QString lf_s = "\n";
    const QString crlf_s = "\r\n";
    kk_z_l* z_p = nullptr;
    QString file_name_s;
    QString spare_s;  // the name a WRITE_OPEN statement gives the writer
    QFile* file_n = nullptr;
    QTextEncoder* encoder_n = nullptr;

private:
    bool flush_b();
    bool failed_b();
    QByteArray buffer_yx;
    bool sw_failed = false;
};

#endif
