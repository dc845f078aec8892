// The road of a replaced file, one rule for each way it can take:
// - the staged content is brought to the disk (fdatasync) before it is renamed onto the
//   target or written into it, so that a power cut after the rename leaves the old
//   content or the new, never an empty or short file;
// - a file staged where no one else can reach it (in the target's own folder, whose
//   readers see the target as well, or below a folder shut to everyone but its owner, as
//   an archive is unpacked into) takes the target's rights on its descriptor and is then
//   renamed onto it, so that the target never has the new content without its rights; a
//   file that cannot take them is written into the target instead;
// - a file staged elsewhere on the target's file system (a shared temporary folder) is
//   renamed onto it while it is still its owner's alone, and takes the target's rights
//   only then, on the descriptor held across the rename, so that no one else can ever
//   open it; where they cannot be given then, the commit fails, the new content in place
//   and its owner's alone;
// - where a rename would change what the target is to others (other names, another
//   owner or group, extended attributes) or is refused (another file system, a folder
//   the user may not add to, a file mounted at the name), the staged file never takes the
//   target's rights: its name is removed before its content is written into the target,
//   so that a kill during the copy leaves nothing of it behind, and from then on that
//   name is no longer its own to remove;
// - a target written into changes only once the room for its new content is known to be
//   there: reserved where the file system can, else checked against what the disk reports
//   free, its growth written first and cut off again, with the room reserved past its
//   end, where the copy fails before its first byte inside the old length is written,
//   so that the old content stays byte for byte and no block stays held for nothing; it
//   is brought to the disk before the commit is done;
// - where no file stands at the target, the staged file is renamed to it as it is.
#include "kk_staged_file_l.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "kk_z_l.h"

namespace {

// What listxattr answered: a file system without extended attributes has none.
bool attributes_b(ssize_t listed) {
    return listed > 0 || (listed < 0 && errno != ENOTSUP);
}

// A rename takes from a file what it is to others: its other names (hard links), whose
// readers would keep the old content, its owner and group, which become those of the one
// who wrote the new file, and its extended attributes (an access list among them), which
// stay with the old file while the new one brings its own.
bool renamable_b(const QByteArray& target_name, const struct stat& target, const struct stat& staged,
                 bool staged_attributes) {
    return target.st_nlink <= 1 && target.st_uid == staged.st_uid && target.st_gid == staged.st_gid &&
           !staged_attributes && !attributes_b(::llistxattr(target_name.constData(), nullptr, 0));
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

// Whether no one but its owner (and root) can reach the name: a folder on its real way
// there is the owner's and shut to everyone else, an access list's named entries too,
// since they are bounded by its mask, which the group's bits show.
bool closed_b(const QByteArray& name) {
    const int slash = name.lastIndexOf('/');
    char* real = ::realpath(slash < 0 ? "." : slash == 0 ? "/" : name.left(slash).constData(), nullptr);
    if (!real)
        return false;
    QByteArray folder(real);
    ::free(real);
    for (;;) {
        struct stat info {};
        if (::stat(folder.constData(), &info) != 0)
            return false;
        if (info.st_uid == ::geteuid() && (info.st_mode & 011) == 0)
            return true;
        const int up = folder.lastIndexOf('/');
        if (folder == "/" || up < 0)
            return false;
        folder = up == 0 ? QByteArray("/") : folder.left(up);
    }
}

bool rights_given_b(int fd, const struct stat& file, const struct stat& target) {
    return ((file.st_mode ^ target.st_mode) & 07777) == 0 || ::fchmod(fd, target.st_mode & 07777) == 0;
}

// at: advanced past what was written, also where the disk refused the rest.
bool written_all_b(int fd, const char* data, qint64 size, off_t& at) {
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

// The bytes [from, to) of in written at the same place in out; from: advanced past what
// was written.
bool copied_b(int in, int out, off_t& from, off_t to) {
    QByteArray buffer(65536, Qt::Uninitialized);
    while (from < to) {
        const ssize_t n = ::pread(in, buffer.data(), size_t(qMin<off_t>(buffer.size(), to - from)), from);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || !written_all_b(out, buffer.constData(), n, from))
            return false;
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
// length, so that target stays the same file to everyone who knows it. Where the copy
// fails before a byte inside the old length is written, target is cut back to that
// length, its old content whole, and what the growth or the room reserved past its end
// held is given back to the disk (a cut to the same length gives back the blocks a
// reservation holds past the end); a failure later leaves what docs/testing.md tells.
bool copy_into_b(int in, const QByteArray& to) {
    const int out = ::open(to.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat source {};
    struct stat target {};
    const bool measured =
        out >= 0 && ::fstat(in, &source) == 0 && ::fstat(out, &target) == 0 && S_ISREG(target.st_mode);
    bool done = measured && room_b(out, target, source.st_size);
    off_t grown = target.st_size;
    off_t inside = 0;
    if (done && source.st_size > target.st_size)
        done = copied_b(in, out, grown, source.st_size);
    done = done && copied_b(in, out, inside, qMin(source.st_size, target.st_size));
    if (!done && measured && inside == 0)
        ::ftruncate(out, target.st_size);
    done = done && ::ftruncate(out, source.st_size) == 0 && ::fdatasync(out) == 0;
    if (out >= 0 && ::close(out) != 0)
        done = false;
    return done;
}

// The staged regular file (open on fd, named from) put in the place of the regular file
// to; gone: the name from no longer stands for it, renamed or removed.
bool replaced_b(int fd, const QByteArray& from, const QByteArray& to, const struct stat& there, bool* gone) {
    struct stat mine {};
    if (::fstat(fd, &mine) != 0)
        return false;
    bool in_place = !renamable_b(to, there, mine, attributes_b(::flistxattr(fd, nullptr, 0)));
    // Staged where no one but those who see the target can reach it: the rights go on
    // before the rename.
    const bool hidden = one_folder_b(from, to) || closed_b(from);
    if (!in_place && hidden && !rights_given_b(fd, mine, there))
        in_place = true;
    if (!in_place) {
        if (std::rename(from.constData(), to.constData()) == 0) {
            *gone = true;
            // Else given only now: the name in the shared folder was never open to others.
            return hidden || rights_given_b(fd, mine, there);
        }
        // A file mounted at the name, one the folder's file system cannot take over (a
        // file made elsewhere), or a folder the user may not add to.
        if (errno != EBUSY && errno != EXDEV && errno != EACCES && errno != EPERM)
            return false;
    }
    if (::unlink(from.constData()) != 0)
        return false;
    *gone = true;
    return copy_into_b(fd, to);
}

}  // namespace

QString kk_staged_file_l::claimed_s(const QString& stem, const QString& tail,
                                    const std::function<bool(const QString&)>& make) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString name = stem + QString::number(QRandomGenerator::global()->generate(), 36) + tail;
        if (make(name))
            return name;
        const QFileInfo taken(name);
        if (!taken.exists() && !taken.isSymLink())
            break;
    }
    return QString();
}

kk_staged_file_l::kk_staged_file_l(kk_z_l* z, const QString& target, const QString& head, const QString& tail)
    : target_s(target), z_p(z), sw_replaces(QFileInfo(target).isFile()) {
    const auto make = [this](const QString& name) { return open_b(name); };
    name_s = claimed_s(target.left(target.lastIndexOf('/') + 1) + "." + head, tail, make);
    if (!name_s.isEmpty() || !sw_replaces)
        return;
    // Qt answers a temporary folder that is not there with an empty path, which would
    // be taken for the root folder.
    const QString folder = QDir::tempPath();
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        name_s = claimed_s(folder + "/." + head, tail, make);
}

kk_staged_file_l::kk_staged_file_l(kk_z_l* z, const QString& target, const QString& name)
    : target_s(target), z_p(z), sw_replaces(QFileInfo(target).isFile()) {
    if (open_b(name))
        name_s = name;
}

kk_staged_file_l::~kk_staged_file_l() {
    if (made_b() && !sw_done && own_b())
        ::unlink(QFile::encodeName(name_s).constData());
    if (fd_i >= 0)
        ::close(fd_i);
}

// Open to its owner alone where it is to replace a file; made with the name, so that no
// one else can have opened it before, and open for reading too, which its rights need not
// allow.
bool kk_staged_file_l::open_b(const QString& name) {
    fd_i = ::open(QFile::encodeName(name).constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                  sw_replaces ? 0600 : 0666);
    struct stat made {};
    if (fd_i < 0 || ::fstat(fd_i, &made) != 0) {
        if (fd_i >= 0) {
            ::close(fd_i);
            ::unlink(QFile::encodeName(name).constData());
        }
        fd_i = -1;
        return false;
    }
    device_i = made.st_dev;
    inode_i = made.st_ino;
    return true;
}

// Whether the name still stands for the file made, a link there not followed.
bool kk_staged_file_l::own_b() const {
    struct stat there {};
    return ::lstat(QFile::encodeName(name_s).constData(), &there) == 0 && there.st_dev == device_i &&
           there.st_ino == inode_i;
}

bool kk_staged_file_l::writer_b(QFile* file) const {
    return fd_i >= 0 && file->open(fd_i, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle);
}

bool kk_staged_file_l::written_b() {
    if (fd_i < 0)
        return false;
    const bool synced = ::fdatasync(fd_i) == 0;
    const bool closed = ::close(fd_i) == 0;
    fd_i = -1;
    return synced && closed;
}

bool kk_staged_file_l::commit_b(const QString& shown) {
    const QByteArray from = QFile::encodeName(name_s);
    const QByteArray to = QFile::encodeName(target_s);
    bool done = false;
    bool gone = false;
    if (made_b() && !sw_done && (fd_i < 0 || ::fdatasync(fd_i) == 0) && own_b()) {
        struct stat there {};
        if (::lstat(to.constData(), &there) != 0 || !S_ISREG(there.st_mode)) {
            done = std::rename(from.constData(), to.constData()) == 0;
            gone = done;
        } else {
            // Closed once written: opened again, and only while the name is still this file.
            if (fd_i < 0) {
                fd_i = ::open(from.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
                struct stat opened {};
                if (fd_i >= 0 &&
                    (::fstat(fd_i, &opened) != 0 || opened.st_dev != device_i || opened.st_ino != inode_i)) {
                    ::close(fd_i);
                    fd_i = -1;
                }
            }
            done = fd_i >= 0 && replaced_b(fd_i, from, to, there, &gone);
        }
    }
    // Brought to the disk already: the close has nothing of the content left to report.
    if (fd_i >= 0)
        ::close(fd_i);
    fd_i = -1;
    // Once the name is gone, a file made there later is someone else's, whatever inode
    // it gets: the one freed with this file's descriptor among them.
    if (gone)
        sw_done = true;
    if (!done)
        z_p->error_text = "write error(" + shown + ")";
    return done;
}

void kk_staged_file_l::taken_v() {
    sw_done = true;
}
