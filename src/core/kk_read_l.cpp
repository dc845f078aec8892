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
    // Opened as bytes: text mode drops every CR, and a lone CR ends a line here as LF
    // and CR LF do (see line_ends_l).
    const int opened = z_p->open_read_i(file_n, false);
    if (opened != 0) {
        if (opened == 2)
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

namespace {

// Characters decoded at a time. The stream decodes (code page, byte-order mark) and the
// lines are cut here: the stream's own line read copies a long line between its buffers
// several times over. One piece is at most what the stream decodes from one fill of its
// buffer (16,384 bytes): a larger read makes it gather several fills in a growing text
// first, blocks large enough to be given back to the system and touched afresh on every
// piece.
const int chunk_chars = 16 * 1024;

}  // namespace

int kk_read_l::read() {
    if (!stream_n) {
        z_p->error_text = "not open read";
        return 5;
    }
    // Every character of a load passes here: the line end is searched by the string's
    // own search, once a character.
    int end = pending_s.indexOf(QChar('\n'), scanned_i);
    while (end < 0) {
        scanned_i = pending_s.size();
        if (stream_n->atEnd()) {
            // CRs held back at the end of the file end their lines now.
            ends.append_v(&pending_s, QStringView(), true);
            end = pending_s.indexOf(QChar('\n'), scanned_i);
            break;
        }
        // What was handed out goes once a chunk, not once a line.
        if (taken_i > 0) {
            pending_s.remove(0, taken_i);
            scanned_i -= taken_i;
            if (bad_i >= 0)
                bad_i -= taken_i;
            taken_i = 0;
        }
        const int piece_at = pending_s.size();
        const QString piece = stream_n->read(chunk_chars);
        ends.append_v(&pending_s, piece, stream_n->atEnd());
        if (bad_i < 0)
            bad_i = pending_s.indexOf(QChar(QChar::ReplacementCharacter), piece_at);
        // A file that breaks off is not read on as if its text were whole.
        if (stream_n->status() != QTextStream::Ok || file_n->error() != QFileDevice::NoError)
            return read_error_i();
        end = pending_s.indexOf(QChar('\n'), scanned_i);
    }
    if (end < 0 && taken_i >= pending_s.size()) {
        pending_s.clear();
        taken_i = scanned_i = 0;
        bad_i = -1;
        line_s = "";
        return 1;
    }
    const int line_end = end < 0 ? pending_s.size() : end;
    const int after = end < 0 ? line_end : line_end + 1;
    // Bytes that are no character of the code page (the decoder puts the replacement
    // character in their place) are not read on as if the text were whole either. The
    // line is passed; the search goes on after it.
    if (bad_i >= 0 && bad_i < line_end) {
        taken_i = scanned_i = after;
        bad_i = pending_s.indexOf(QChar(QChar::ReplacementCharacter), taken_i);
        return read_error_i();
    }
    const int length = line_end - taken_i;
    if (taken_i == 0 && after >= pending_s.size()) {
        // The line is all there is: handed over, not copied.
        pending_s.truncate(length);
        line_s = std::move(pending_s);
        pending_s = QString();
        taken_i = scanned_i = 0;
        bad_i = -1;
    } else {
        line_s = pending_s.mid(taken_i, length);
        taken_i = scanned_i = after;
    }
    return 0;
}

int kk_read_l::read_error_i() {
    z_p->error_text = "read error(" + path_s + ")";
    line_s = "";
    return 5;
}

void kk_read_l::read_close_v() {
    ends = line_ends_l();
    pending_s = QString();
    taken_i = scanned_i = 0;
    bad_i = -1;
    delete stream_n;
    stream_n = nullptr;
    if (file_n)
        file_n->close();
    delete file_n;
    file_n = nullptr;
}
