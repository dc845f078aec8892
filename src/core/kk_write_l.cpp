#include "kk_write_l.h"

#include <QFile>
#include <QStringList>
#include <QTextCodec>
#include <QTextStream>

#include "kk_z_l.h"

kk_write_l::kk_write_l(kk_z_l* z) : z_p(z) {}

// The stream buffers what was written; a writer freed without a close would lose
// those lines, so it closes (and flushes) here.
kk_write_l::~kk_write_l() { write_close_v(); }

bool kk_write_l::open_b(QString file, QString mode, QString options) {
    QString code_page = options;
    QString letter;
    const QStringList parts = options.split(',');
    if (parts.size() >= 2) {
        code_page = parts.at(0).trimmed();
        letter = parts.at(1).trimmed().toUpper();
    }
    if (file_n) {
        z_p->error_text = "already open write";
        return false;
    }
    if (letter.isEmpty())
        line_end_s = z_p->platform_letter == QChar('W') ? crlf_s : lf_s;
    else
        line_end_s = letter == "U" ? lf_s : crlf_s;
    file_name_s = file;

    // Not in text mode: the line end is written as chosen, on every platform.
    QIODevice::OpenMode open_mode = QIODevice::WriteOnly;
    if (mode == "OT")
        open_mode |= QIODevice::Truncate;
    else if (mode == "ADD")
        open_mode |= QIODevice::Append;
    file_n = new QFile(file);
    if (!file_n->open(open_mode)) {
        z_p->error_text = "Open Write error";
        write_close_v();
        return false;
    }
    stream_n = new QTextStream(file_n);
    if (QTextCodec* codec = QTextCodec::codecForName(z_p->encode_s(code_page).toLatin1()))
        stream_n->setCodec(codec);
    return true;
}

bool kk_write_l::write_b(QString line) {
    if (!stream_n) {
        z_p->error_text = "not open write";
        return false;
    }
    *stream_n << line << line_end_s;
    // The stream hands its buffer to the file whenever it fills: a full disk shows up
    // here, and every line after it would be lost without a word.
    if (stream_n->status() != QTextStream::Ok) {
        z_p->error_text = "write error(" + file_name_s + ")";
        return false;
    }
    return true;
}

void kk_write_l::write_close_v() {
    if (stream_n)
        stream_n->flush();
    delete stream_n;
    stream_n = nullptr;
    if (file_n)
        file_n->close();
    delete file_n;
    file_n = nullptr;
}
