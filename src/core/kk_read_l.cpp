#include "kk_read_l.h"

#include <QFile>
#include <QTextCodec>
#include <QTextStream>

#include "kk_z_l.h"

kk_read_l::kk_read_l(kk_z_l* z) : z_p(z) {}

// Owners normally close first; closing here as well keeps a forgotten reader from
// holding its file open for the rest of the run.
kk_read_l::~kk_read_l() { read_close_v(); }

bool kk_read_l::open_b(QString path, QString code_page) {
    if (file_n) {
        z_p->error_text = "already open read";
        return false;
    }
    path_s = path;
    file_n = new QFile(path);
    if (!file_n->open(QIODevice::ReadOnly | QIODevice::Text)) {
        z_p->error_text = "open read error(" + path + ")";
        read_close_v();
        return false;
    }
    stream_n = new QTextStream(file_n);
    // An unknown name leaves the stream on the locale's code page.
    if (QTextCodec* codec = QTextCodec::codecForName(z_p->encode_s(code_page).toLatin1()))
        stream_n->setCodec(codec);
    return true;
}

int kk_read_l::read() {
    if (!stream_n) {
        z_p->error_text = "not open read";
        return 5;
    }
    if (stream_n->atEnd()) {
        line_s = "";
        return 1;
    }
    line_s = stream_n->readLine();
    // A file that breaks off, or holds bytes that are no character of its code page (the
    // decoder puts the replacement character in their place), is not read on as if
    // its text were whole.
    if (stream_n->status() != QTextStream::Ok || file_n->error() != QFileDevice::NoError ||
        line_s.contains(QChar(QChar::ReplacementCharacter))) {
        z_p->error_text = "read error(" + path_s + ")";
        line_s = "";
        return 5;
    }
    return 0;
}

void kk_read_l::read_close_v() {
    delete stream_n;
    stream_n = nullptr;
    if (file_n)
        file_n->close();
    delete file_n;
    file_n = nullptr;
}
