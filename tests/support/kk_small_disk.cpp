#include "kk_small_disk.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const qint64 page = 4096;
// More inodes than a small disk of a test ever holds.
const int most_inodes = 100000;

QString filler_path(const QString& folder) { return folder + "/.filler"; }

QString error_s(int cause) { return QString::fromLocal8Bit(std::strerror(cause)); }

// What the helper does runs in the child of a process with threads: system calls only,
// on texts made before the fork.
bool written_b(const char* path, const char* text) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const ssize_t size = ssize_t(std::strlen(text));
    const bool done = ::write(fd, text, size_t(size)) == size;
    ::close(fd);
    return done;
}

struct helper_texts {
    QByteArray uid_map;
    QByteArray gid_map;
    QByteArray point;
    QByteArray options;
};

// Mounts the disk in a user and mount namespace of its own, tells the errno of the
// mount (0: mounted) on ready, and then holds the namespace, and with it the disk, until
// the write end of hold is closed: by the object, or by the end of the test program.
[[noreturn]] void helper_v(int ready, int hold, const helper_texts& texts) {
    // Copies of the test's descriptors (a server's socket, a pipe's end) would keep them
    // open after the test has closed its own.
    ::dup2(hold, STDIN_FILENO);
    ::dup2(ready, STDOUT_FILENO);
    ::close_range(3, ~0U, 0);
    int cause = 0;
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || !written_b("/proc/self/setgroups", "deny") ||
        !written_b("/proc/self/uid_map", texts.uid_map.constData()) ||
        !written_b("/proc/self/gid_map", texts.gid_map.constData()) ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", texts.point.constData(), "tmpfs", MS_NOSUID | MS_NODEV, texts.options.constData()) != 0)
        cause = errno != 0 ? errno : EPERM;
    if (::write(STDOUT_FILENO, &cause, sizeof cause) != ssize_t(sizeof cause))
        ::_exit(1);
    char byte;
    while (::read(STDIN_FILENO, &byte, 1) != 0 && errno == EINTR) {
    }
    ::_exit(0);
}

}  // namespace

kk_small_disk::kk_small_disk(QString folder_path, int kilobytes, int inodes, file_system kind)
    : folder(folder_path) {
    QDir().mkpath(folder);
    if (kind == file_system::ext2) {
        sw_mounted = image_mount_b(kilobytes, inodes);
        return;
    }
    QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0777";
    if (inodes > 0)
        options += ",nr_inodes=" + QByteArray::number(inodes);
    if (::geteuid() != 0) {
        sw_mounted = user_mount_b(options);
        return;
    }
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                options.constData()) != 0) {
        why = "mount -t tmpfs on " + folder + ": " + error_s(errno);
        return;
    }
    sw_mounted = true;
}

bool kk_small_disk::user_mount_b(const QByteArray& options) {
    QByteArray point = QFile::encodeName(QDir::tempPath() + "/kk-small-disk-XXXXXX");
    if (!::mkdtemp(point.data())) {
        why = "a mount point in " + QDir::tempPath() + ": " + error_s(errno);
        return false;
    }
    point_s = QFile::decodeName(point);
    const helper_texts texts = {QByteArray::number(::geteuid()) + " " + QByteArray::number(::geteuid()) + " 1\n",
                                QByteArray::number(::getegid()) + " " + QByteArray::number(::getegid()) + " 1\n",
                                point, options};
    int ready[2];
    int hold[2];
    int cause = 0;
    if (::pipe2(ready, O_CLOEXEC) != 0) {
        cause = errno;
    } else if (::pipe2(hold, O_CLOEXEC) != 0) {
        cause = errno;
        ::close(ready[0]);
        ::close(ready[1]);
    } else {
        helper_i = ::fork();
        if (helper_i == 0)
            helper_v(ready[1], hold[0], texts);
        cause = helper_i < 0 ? errno : 0;
        ::close(ready[1]);
        ::close(hold[0]);
        hold_i = hold[1];
        if (helper_i > 0 && ::read(ready[0], &cause, sizeof cause) != ssize_t(sizeof cause))
            cause = ECHILD;
        ::close(ready[0]);
    }
    if (cause != 0) {
        why = "mount -t tmpfs on " + point_s + " in a user namespace: " + error_s(cause);
        end_helper_v();
        return false;
    }
    // The test sees the disk at the folder it named.
    if (!QDir().rmdir(folder) || !QFile::link("/proc/" + QString::number(helper_i) + "/root" + point_s, folder)) {
        why = "a link to the disk at " + folder + " (an empty folder is needed)";
        QDir().mkdir(folder);
        end_helper_v();
        return false;
    }
    return true;
}

// 1 KiB blocks, so that a small disk still has a few hundred of them, and none kept for
// root, so that what is free is the same to every user.
bool kk_small_disk::image_mount_b(int kilobytes, int inodes) {
    if (::geteuid() != 0) {
        why = "an ext2 image is mounted by root alone";
        return false;
    }
    image_s = folder + ".img";
    QStringList options = {"-q", "-F", "-m", "0", "-b", "1024"};
    if (inodes > 0)
        options << "-N" << QString::number(inodes);
    const auto ran = [this](const QString& program, const QStringList& arguments) {
        // A PATH without the system folders (an ordinary user's) still finds them.
        QString found = QStandardPaths::findExecutable(program);
        if (found.isEmpty())
            found = QStandardPaths::findExecutable(program, {"/usr/sbin", "/sbin"});
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(found.isEmpty() ? program : found, arguments);
        if (process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
            process.exitCode() == 0)
            return true;
        why = program + " " + arguments.join(' ') + ": " +
              (process.error() == QProcess::FailedToStart ? process.errorString()
                                                          : QString::fromLocal8Bit(process.readAll()).trimmed());
        return false;
    };
    return ran("mkfs.ext2", options << image_s << QString::number(kilobytes) + "k") &&
           ran("mount", {"-t", "ext2", "-o", "loop", image_s, folder});
}

void kk_small_disk::end_helper_v() {
    if (hold_i >= 0)
        ::close(hold_i);
    hold_i = -1;
    while (helper_i > 0 && ::waitpid(helper_i, nullptr, 0) < 0 && errno == EINTR) {
    }
    helper_i = -1;
    QDir().rmdir(point_s);
}

kk_small_disk::~kk_small_disk() {
    if (!sw_mounted)
        return;
    if (point_s.isEmpty()) {
        // The loop device goes with the last unmount of its disk.
        ::umount2(QFile::encodeName(folder).constData(), MNT_DETACH);
        if (!image_s.isEmpty())
            QFile::remove(image_s);
        return;
    }
    // As after an unmount: the folder is there again, empty.
    if (QFile::remove(folder))
        QDir().mkdir(folder);
    end_helper_v();
}

bool kk_small_disk::fill_b(int free_pages) {
    QFile filler(filler_path(folder));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return false;
    const QByteArray block(int(page), 'f');
    while (filler.write(block) == page) {
    }
    // Only whole pages are handed back, so what is free afterwards is exact.
    const qint64 full = filler.size() / page * page;
    return filler.resize(full - free_pages * page) && filler.size() >= 0;
}

bool kk_small_disk::fill_inodes_b() {
    for (int n = 0; n < most_inodes; ++n) {
        const QByteArray name = QFile::encodeName(folder + "/.inode-" + QString::number(n));
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            return errno == ENOSPC;
        ::close(fd);
    }
    return false;
}

bool kk_small_disk::on_disk_b(const QByteArray& bytes) const {
    QFile image(image_s);
    return !image_s.isEmpty() && image.open(QIODevice::ReadOnly) && image.readAll().contains(bytes);
}
