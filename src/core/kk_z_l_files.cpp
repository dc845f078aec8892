#include "kk_z_l.h"

#include <QTextCodec>
#include <QTextStream>

#include "kk_zz_l.h"
#ifndef KK_ROOT_BUILD
#include "kk_read_l.h"
#include "kk_write_l.h"
#endif

namespace {

// The spellings of the three code pages the system names itself; any other name goes
// to the codec lookup upper-cased as it is.
struct code_page_name {
    const char* given;
    const char* used;
};
const code_page_name code_page_names[] = {
    {"/", "UTF-8"},         {"", "UTF-8"},          {"UTF8", "UTF-8"},
    {"UTF-8", "UTF-8"},     {"UTF_8", "UTF-8"},     {"EUCJP", "EUC-JP"},
    {"EUC-JP", "EUC-JP"},   {"EUC_JP", "EUC-JP"},   {"SJIS", "Shift-JIS"},
    {"SHIFT-JIS", "Shift-JIS"}, {"SHIFT_JIS", "Shift-JIS"},
};

}  // namespace

#ifndef KK_ROOT_BUILD
int kk_z_l::read(QString file, QString code_page, kk_zz_l* cursor) {
    cursor->word_s = "";
    kk_read_l reader(this);
    if (!reader.open_b(file, code_page))
        return 5;
    const int result = reader.read();
    if (result == 0)
        cursor->word_s = reader.line_s;
    reader.read_close_v();
    return result;
}

bool kk_z_l::write_b(QString file, QString mode, QString options, QString line) {
    kk_write_l writer(this);
    if (!writer.open_b(file, mode, options))
        return false;
    bool written = writer.write_b(line);
    // One short line stays in the stream's buffer until the close; it is handed to the
    // file first, so that a write the disk refuses is not reported as done.
    if (written) {
        writer.stream_n->flush();
        if (writer.stream_n->status() != QTextStream::Ok) {
            error_text = "write error(" + file + ")";
            written = false;
        }
    }
    writer.write_close_v();
    return written;
}
#endif

QString kk_z_l::encode_s(QString name) {
    const QString upper = name.toUpper();
    for (const code_page_name& entry : code_page_names)
        if (upper == QLatin1String(entry.given))
            return QString::fromLatin1(entry.used);
    return upper;
}

QByteArray kk_z_l::to_utf8_yx(QString text) { return text.toUtf8(); }

// Also called by the datagram receive thread: it reads no member.
QString kk_z_l::to_yx_s(QByteArray bytes) {
    if (bytes.isNull())
        return QString();
    const int end = bytes.indexOf('\0');
    return QString::fromUtf8(end >= 0 ? bytes.left(end) : bytes);
}

QString kk_z_l::to_utf8_s(QByteArray bytes, int start, int length) {
    return substring3_s(to_yx_s(bytes), start, length);
}

// A name no codec answers to gives the bytes of the locale's code page, as a stream
// on such a name would write them.
QByteArray kk_z_l::to_encode_yx(QString text, QString code_page) {
    QTextCodec* codec = QTextCodec::codecForName(encode_s(code_page).toLatin1());
    if (!codec)
        codec = QTextCodec::codecForLocale();
    return codec->fromUnicode(text);
}
