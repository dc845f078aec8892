#include "kk_z_l.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextCodec>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "kk_staged_file_l.h"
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
    // The one line reaches the file only at the close: a write the disk refuses shows
    // there.
    const bool written = writer.write_b(line);
    return writer.write_close_b() && written;
}
#endif

#ifdef Q_OS_UNIX
namespace {

// Anyone may plant a pipe or a device at a name in a shared folder: opened the plain
// way it holds the caller until some other process opens its far end. Opened without
// waiting and looked at through the open descriptor (no name is looked up twice),
// only a regular file is kept, and it is then read and written as usual.
// -1 not opened (errno tells why), -2 not a regular file, else the descriptor.
int open_regular_i(const QString& name, int flags) {
    const int fd = ::open(QFile::encodeName(name).constData(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0)
        // A pipe nobody reads, or a device without its hardware, refuses a write open;
        // a folder refuses any open for writing.
        return errno == ENXIO || errno == EISDIR ? -2 : -1;
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        const int cause = errno;
        ::close(fd);
        errno = cause;
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return -2;
    }
    // Left without waiting, a read or write of a file on a slow file system could come
    // back short with EAGAIN and pass for its end or a full disk.
    const int status = ::fcntl(fd, F_GETFL);
    if (status == -1 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == -1) {
        const int cause = errno;
        ::close(fd);
        errno = cause;
        return -1;
    }
    return fd;
}

// The end both opens share: the descriptor handed to the file, or the refusal it stands
// for (errno tells a plain failure from a link).
int opened_i(kk_z_l* z, QFile* file, int fd, QIODevice::OpenMode mode, bool refuse_link) {
    const QString name = file->fileName();
    if (fd == -2) {
        z->error_text = "not regular file(" + name + ")";
        return 1;
    }
    if (fd < 0) {
        if (!refuse_link || errno != ELOOP)
            return 2;
        z->error_text = "symbolic link refused(" + name + ")";
        return 1;
    }
    if (!file->open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return 2;
    }
    return 0;
}

}  // namespace
#endif

// A name in a shared folder may have been planted as a link to a file of the user who
// writes it. Unbuffered, so that what the file takes is known at each write; not in
// text mode, so that line ends are written as given.
int kk_z_l::open_write_i(QFile* file, bool append, bool refuse_link) {
    const QString name = file->fileName();
    refuse_link = refuse_link || in_tmp_folder_b(name);
    QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Unbuffered;
    mode |= append ? QIODevice::Append : QIODevice::Truncate;
#ifdef Q_OS_UNIX
    const int flags = O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC);
    const int fd = refuse_link ? open_regular_i(name, flags | O_NOFOLLOW)
                               : ::open(QFile::encodeName(name).constData(), flags | O_CLOEXEC, 0666);
    return opened_i(this, file, fd, mode, refuse_link);
#else
    if (refuse_link && QFileInfo(name).isSymLink()) {
        error_text = "symbolic link refused(" + name + ")";
        return 1;
    }
    if (!file->open(mode))
        return 2;
    return 0;
#endif
}

// A file the user sends away from a shared folder may have been planted as a link to
// one of the user's own, which would then leave with it.
int kk_z_l::open_read_i(QFile* file, bool text, bool refuse_link) {
    QIODevice::OpenMode mode = QIODevice::ReadOnly;
    if (text)
        mode |= QIODevice::Text;
    const QString name = file->fileName();
#ifdef Q_OS_UNIX
    if (refuse_link || in_tmp_folder_b(name))
        return opened_i(this, file, open_regular_i(name, O_RDONLY | (refuse_link ? O_NOFOLLOW : 0)), mode, refuse_link);
#else
    if (refuse_link && QFileInfo(name).isSymLink()) {
        error_text = "symbolic link refused(" + name + ")";
        return 1;
    }
#endif
    return file->open(mode) ? 0 : 2;
}

bool kk_z_l::planted_b(const QString& name) {
    const QFileInfo info(name);
    if (info.isSymLink()) {
        error_text = "symbolic link refused(" + name + ")";
        return true;
    }
    if (info.exists() && !info.isFile()) {
        error_text = "not regular file(" + name + ")";
        return true;
    }
    return false;
}

bool kk_z_l::may_write_b(const QString& path, bool folder) {
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    struct stat info;
    if (::lstat(name.constData(), &info) != 0)
        return errno == ENOENT;
    // Asked of the user the process acts for, as an open would ask.
    return ::faccessat(AT_FDCWD, name.constData(), folder ? W_OK | X_OK : W_OK, AT_EACCESS) == 0;
#else
    const QFileInfo info(path);
    return !info.exists() || info.isWritable();
#endif
}

// A folder of its own beside target, made as the name is tested, so that nothing planted
// at the name is ever taken.
QString kk_z_l::beside_folder_s(const QString& target, const QString& head) {
    return kk_staged_file_l::claimed_s(target.left(target.lastIndexOf('/') + 1) + "." + head, "",
                                       [](const QString& name) { return QDir().mkdir(name); });
}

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
