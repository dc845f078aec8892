#ifndef KK_SMALL_DISK_H
#define KK_SMALL_DISK_H

#include <QString>

// A small disk of its own (a tmpfs) mounted on a folder for the life of the object, so
// that a test can fill it and see what a full disk does to the files written there.
// Mounting needs root: where it is refused, mounted() is false and why says so, and
// the test skips (KK_REQUIRE_SMALL_DISK). Declare it after the folder's owner, so that
// it is unmounted first.
class kk_small_disk {
public:
    explicit kk_small_disk(QString folder, int kilobytes = 256);
    ~kk_small_disk();
    kk_small_disk(const kk_small_disk&) = delete;
    kk_small_disk& operator=(const kk_small_disk&) = delete;

    bool mounted() const { return sw_mounted; }
    // Fills the disk with a file of its own, then leaves exactly that many pages
    // (4096 bytes each) free. False when it could not.
    bool fill_b(int free_pages);

    QString folder;
    QString why;

private:
    bool sw_mounted = false;
};

#define KK_REQUIRE_SMALL_DISK(disk)                                               \
    do {                                                                          \
        if (!(disk).mounted())                                                    \
            GTEST_SKIP() << "no small disk: " << (disk).why.toStdString();        \
    } while (0)

#endif
