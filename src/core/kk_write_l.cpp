#include "kk_write_l.h"

#include <QFile>
#include <QStringList>
#include <QTextCodec>

#include "kk_z_l.h"

namespace {

// Lines are handed to the file in pieces of about this size.
const int buffer_size = 16384;

}  // namespace

kk_write_l::kk_write_l(kk_z_l* z) : z_p(z) {}

// The buffer holds lines that were reported as written; a writer freed without a close
// would lose them, so it closes (and flushes) here.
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
    sw_failed = false;
    buffer_yx.clear();

    file_n = new QFile(file);
    const int opened = z_p->open_write_i(file_n, mode == "ADD", false);
    if (opened != 0) {
        if (opened == 2)
            z_p->error_text = "Open Write error";
        write_close_v();
        return false;
    }
    QTextCodec* codec = QTextCodec::codecForName(z_p->encode_s(code_page).toLatin1());
    if (!codec)
        codec = QTextCodec::codecForLocale();
    encoder_n = codec->makeEncoder(QTextCodec::IgnoreHeader);
    return true;
}

bool kk_write_l::write_b(QString line) {
    if (!file_n) {
        z_p->error_text = "not open write";
        return false;
    }
    if (sw_failed)
        return failed_b();
    buffer_yx += encoder_n->fromUnicode(line + line_end_s);
    return buffer_yx.size() < buffer_size || flush_b();
}

// The buffer holds whole lines only: where it began in the file is the end of the
// last whole line, and a buffer the file took in part is cut back to there.
bool kk_write_l::flush_b() {
    if (sw_failed)
        return failed_b();
    if (buffer_yx.isEmpty())
        return true;
    const qint64 before = file_n->size();
    const qint64 written = file_n->write(buffer_yx);
    const bool whole = written == buffer_yx.size();
    buffer_yx.clear();
    if (whole)
        return true;
    file_n->resize(before);
    sw_failed = true;
    return failed_b();
}

bool kk_write_l::failed_b() {
    z_p->error_text = "write error(" + file_name_s + ")";
    return false;
}

bool kk_write_l::write_close_b() {
    if (!file_n)
        return true;
    bool flushed = flush_b();
    delete encoder_n;
    encoder_n = nullptr;
    // Some file systems (network ones, those over quota) refuse the data only when the
    // file is closed; the line is then as lost as one a write refused.
    file_n->unsetError();
    file_n->close();
    if (flushed && file_n->error() != QFileDevice::NoError)
        flushed = failed_b();
    delete file_n;
    file_n = nullptr;
    buffer_yx.clear();
    return flushed;
}

void kk_write_l::write_close_v() { write_close_b(); }
