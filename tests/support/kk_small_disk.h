#ifndef KK_SMALL_DISK_H
#define KK_SMALL_DISK_H

#include <QString>

#include <sys/types.h>

// A small disk of its own (a tmpfs) mounted on a folder for the life of the object, so
// that a test can fill it and see what a full disk, or one without a free inode, does to
// the files written there. Root mounts it on the folder. An ordinary user mounts it in a
// user and mount namespace of a helper process of its own and the folder becomes a
// symbolic link to it (through the helper's /proc/PID/root), so that the test itself
// keeps the user's rights; the disk goes with the helper. Where the mount is refused,
// mounted() is false and why says so, and the test skips (KK_REQUIRE_SMALL_DISK).
// An ext2 disk is an image file beside the folder, mounted through a loop device by root
// alone: a file system that cannot reserve room for a file (fallocate), as ext2 and
// ext3 cannot, and several network file systems.
// Declare it after the folder's owner, so that it is unmounted first.
class kk_small_disk {
public:
    enum class file_system { tmpfs, ext2 };
    // inodes: how many files and folders the disk holds, its root included; 0 for the
    // default of the size.
    explicit kk_small_disk(QString folder, int kilobytes = 256, int inodes = 0,
                           file_system kind = file_system::tmpfs);
    ~kk_small_disk();
    kk_small_disk(const kk_small_disk&) = delete;
    kk_small_disk& operator=(const kk_small_disk&) = delete;

    bool mounted() const { return sw_mounted; }
    // Fills the disk with a file of its own, then leaves exactly that many pages
    // (4096 bytes each) free. False when it could not.
    bool fill_b(int free_pages);
    // Takes every inode that is left with empty files of its own (".inode-N"), so
    // that no new name can be made on the disk. False when it could not.
    bool fill_inodes_b();
    // Whether the ext2 disk's image holds bytes: what has reached the device under the
    // file system, not only its cache, and so survives a power cut. False on a tmpfs.
    bool on_disk_b(const QByteArray& bytes) const;

    QString folder;
    QString why;

private:
    bool user_mount_b(const QByteArray& options);
    bool image_mount_b(int kilobytes, int inodes);
    void end_helper_v();

    bool sw_mounted = false;
    // The user's mount: the helper, the write end that keeps it waiting, its mount point.
    pid_t helper_i = -1;
    int hold_i = -1;
    QString point_s;
    // The ext2 disk's image.
    QString image_s;
};

#define KK_REQUIRE_SMALL_DISK(disk)                                               \
    do {                                                                          \
        if (!(disk).mounted())                                                    \
            GTEST_SKIP() << "no small disk: " << (disk).why.toStdString();        \
    } while (0)

#endif
