#include "kk_z_l.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTextCodec>

#include <cstdio>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>
#endif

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

// What listxattr answered: a file system without extended attributes has none.
bool attributes_b(ssize_t listed) { return listed > 0 || (listed < 0 && errno != ENOTSUP); }

// A rename takes from a file what it is to others: its other names (hard links), whose
// readers would keep the old content, its owner and group, which become those of the one
// who wrote the new file, and its extended attributes (an access list among them), which
// stay with the old file while the new one brings its own.
bool renamable_b(const QByteArray& target_name, const struct stat& target, const struct stat& beside,
                 bool beside_attributes) {
    return target.st_nlink <= 1 && target.st_uid == beside.st_uid && target.st_gid == beside.st_gid &&
           !beside_attributes && !attributes_b(::llistxattr(target_name.constData(), nullptr, 0));
}

// Whether two names lie in one folder: a file staged there is seen by whoever sees the
// target's own name, so nothing is lost by giving it the target's rights.
bool one_folder_b(const QByteArray& first, const QByteArray& second) {
    const auto folder = [](const QByteArray& name) {
        const int slash = name.lastIndexOf('/');
        return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : name.left(slash);
    };
    struct stat one {};
    struct stat other {};
    return ::stat(folder(first).constData(), &one) == 0 && ::stat(folder(second).constData(), &other) == 0 &&
           one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// The staged file itself, opened without following a link, and only while it is still
// the file that was looked at: -1 where anything else stands at its name.
int staged_open_i(const QByteArray& name, const struct stat& file) {
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat opened {};
    if (fd >= 0 && ::fstat(fd, &opened) == 0 && opened.st_dev == file.st_dev && opened.st_ino == file.st_ino)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

bool rights_given_b(int fd, const struct stat& file, const struct stat& target) {
    return ((file.st_mode ^ target.st_mode) & 07777) == 0 || ::fchmod(fd, target.st_mode & 07777) == 0;
}

bool written_all_b(int fd, const char* data, qint64 size, off_t at) {
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size_t(size), at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
        at += n;
    }
    return true;
}

// The bytes [from, to) of in written at the same place in out.
bool copied_b(int in, int out, off_t from, off_t to) {
    QByteArray buffer(65536, Qt::Uninitialized);
    while (from < to) {
        const ssize_t n = ::pread(in, buffer.data(), size_t(qMin<off_t>(buffer.size(), to - from)), from);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || !written_all_b(out, buffer.constData(), n, from))
            return false;
        from += n;
    }
    return true;
}

// Whether the disk has the room for target to hold size bytes: reserved where the file
// system can reserve it; where it cannot, what it reports free must cover the growth and
// the holes of the old file, which a write inside it fills. False: not there.
bool room_b(int out, const struct stat& target, off_t size) {
    if (size == 0)
        return true;
#ifdef FALLOC_FL_KEEP_SIZE
    if (::fallocate(out, FALLOC_FL_KEEP_SIZE, 0, size) == 0)
        return true;
    if (errno == ENOSPC || errno == EDQUOT)
        return false;
#endif
    const off_t held = off_t(target.st_blocks) * 512;
    if (held >= size)
        return true;
    struct statvfs disk {};
    return ::fstatvfs(out, &disk) != 0 || off_t(disk.f_bavail) * off_t(disk.f_frsize) >= size - held;
}

// The staged content (open on in) written over target's own, and target cut to its
// length, so that target stays the same file to everyone who knows it. Nothing of target
// changes before its room is known to be there; the part past its old end is written
// first, so that a disk that runs out all the same fails before an old byte has changed,
// and target is cut back to its old length.
bool copy_into_b(int in, const QByteArray& to) {
    const int out = ::open(to.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat source {};
    struct stat target {};
    bool done = out >= 0 && ::fstat(in, &source) == 0 && ::fstat(out, &target) == 0 && S_ISREG(target.st_mode) &&
                room_b(out, target, source.st_size);
    if (done && source.st_size > target.st_size) {
        done = copied_b(in, out, target.st_size, source.st_size);
        if (!done)
            ::ftruncate(out, target.st_size);
    }
    done = done && copied_b(in, out, 0, qMin(source.st_size, target.st_size)) &&
           ::ftruncate(out, source.st_size) == 0;
    if (out >= 0 && ::close(out) != 0)
        done = false;
    return done;
}

// The staged regular file from put in the place of the regular file to, by the rules
// that head replace_b.
bool replaced_b(const QByteArray& from, const QByteArray& to, const struct stat& there, const struct stat& mine) {
    const int fd = staged_open_i(from, mine);
    if (fd < 0)
        return false;
    bool in_place = !renamable_b(to, there, mine, attributes_b(::flistxattr(fd, nullptr, 0)));
    const bool near = one_folder_b(from, to);
    if (!in_place && near && !rights_given_b(fd, mine, there))
        in_place = true;
    bool done = false;
    if (!in_place) {
        if (std::rename(from.constData(), to.constData()) == 0) {
            // Given after the rename: the name in the shared folder was never open to others.
            if (!near)
                rights_given_b(fd, mine, there);
            done = true;
        } else {
            // A file mounted at the name, one the folder's file system cannot take over (a
            // file made elsewhere), or a folder the user may not add to.
            in_place = errno == EBUSY || errno == EXDEV || errno == EACCES || errno == EPERM;
        }
    }
    if (in_place && ::unlink(from.constData()) == 0)
        done = copy_into_b(fd, to);
    ::close(fd);
    return done;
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

void kk_z_l::beside_mode_v(int fd, const QString& target) {
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(target);
    struct stat there;
    struct stat mine;
    if (::lstat(name.constData(), &there) != 0 || !S_ISREG(there.st_mode) || ::fstat(fd, &mine) != 0)
        return;
    const bool renamable = renamable_b(name, there, mine, attributes_b(::flistxattr(fd, nullptr, 0)));
    ::fchmod(fd, renamable ? there.st_mode & 07777 : S_IRUSR | S_IWUSR);
#else
    Q_UNUSED(fd);
    Q_UNUSED(target);
#endif
}

// The road of a replaced file, one rule for each way it can take:
// - a file staged in the target's own folder takes the target's rights and is renamed
//   onto it: whoever may look into that folder sees the target as well;
// - a file staged elsewhere on the target's file system (the system's temporary folder)
//   is renamed onto it while it is still its owner's alone, and takes the target's rights
//   only then, on the descriptor held across the rename, so that in a shared folder no
//   one else can ever open it;
// - where a rename would change what the target is to others (other names, another
//   owner or group, extended attributes) or is refused (another file system, a folder
//   the user may not add to, a file mounted at the name), the staged file never takes the
//   target's rights: its name is removed before its content is written into the target
//   (copy_into_b), so that a kill during the copy leaves nothing of it behind;
// - a target written into changes only once the room for its new content is known to be
//   there: reserved where the file system can, else checked against what the disk reports
//   free, its growth written first (copy_into_b).
bool kk_z_l::replace_b(const QString& beside, const QString& target, const QString& shown) {
#ifdef Q_OS_UNIX
    const QByteArray from = QFile::encodeName(beside);
    const QByteArray to = QFile::encodeName(target);
    struct stat there;
    struct stat mine;
    // Nothing to replace (a new file, a folder unpacked where there was none): no one
    // knows the name yet.
    const bool fresh = ::lstat(to.constData(), &there) != 0 || !S_ISREG(there.st_mode) ||
                       ::lstat(from.constData(), &mine) != 0 || !S_ISREG(mine.st_mode);
    if (fresh ? std::rename(from.constData(), to.constData()) == 0 : replaced_b(from, to, there, mine))
        return true;
#else
    if ((!QFileInfo::exists(target) || QFile::remove(target)) && QFile::rename(beside, target))
        return true;
#endif
    error_text = "write error(" + shown + ")";
    return false;
}

namespace {

// Testing for the name and making the file or folder are one step (a new file only, a
// folder that was not there), so nothing planted at the name is ever taken, and a link
// there counts as held. A name neither made nor held means the folder refuses: no
// further name is tried. A file is made with the rights given and left open on fd.
QString claimed_s(const QString& stem, const QString& tail, bool folder, int rights, int* fd) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString name = stem + QString::number(QRandomGenerator::global()->generate(), 36) + tail;
        if (folder) {
            if (QDir().mkdir(name))
                return name;
        } else {
#ifdef Q_OS_UNIX
            *fd = ::open(QFile::encodeName(name).constData(),
                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, rights);
            if (*fd >= 0)
                return name;
#else
            Q_UNUSED(rights);
            QFile claim(name);
            if (claim.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                return name;
#endif
        }
        const QFileInfo taken(name);
        if (!taken.exists() && !taken.isSymLink())
            break;
    }
    return QString();
}

}  // namespace

// A file that is to replace another is made open to its owner alone and then given its
// rights on its descriptor (beside_mode_v), so that no one else can have opened it
// before.
QString kk_z_l::beside_name_s(const QString& target, const QString& head, const QString& tail, bool folder) {
    const bool replaces = !folder && QFileInfo(target).isFile();
    int fd = -1;
    const QString name = claimed_s(target.left(target.lastIndexOf('/') + 1) + "." + head, tail, folder,
                                   replaces ? 0600 : 0666, &fd);
#ifdef Q_OS_UNIX
    if (fd >= 0) {
        if (replaces)
            beside_mode_v(fd, target);
        ::close(fd);
    }
#endif
    return name;
}

// Where the target's folder takes no new name (no free inode, no room for the folder to
// grow, no right to add to it), the new content is made in the system's temporary folder
// instead. replace_b renames it from there where the rename changes nothing for others
// and is allowed, and writes it into the target where it is not (another file system, a
// folder the user may not add to).
QString kk_z_l::staged_name_s(const QString& target, const QString& head, const QString& tail) {
    const QString beside = beside_name_s(target, head, tail, false);
    if (!beside.isEmpty() || !QFileInfo(target).isFile())
        return beside;
    // Qt answers a temporary folder that is not there with an empty path, which would
    // be taken for the root folder.
    const QString folder = QDir::tempPath();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return QString();
    int fd = -1;
    const QString name = claimed_s(folder + "/." + head, tail, false, 0600, &fd);
#ifdef Q_OS_UNIX
    if (fd >= 0)
        ::close(fd);
#endif
    return name;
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
