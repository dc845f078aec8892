#include "kk_small_disk.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

namespace {

const qint64 page = 4096;

QString filler_path(const QString& folder) { return folder + "/.filler"; }

}  // namespace

kk_small_disk::kk_small_disk(QString folder_path, int kilobytes) : folder(folder_path) {
    QDir().mkpath(folder);
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0777";
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                options.constData()) != 0) {
        why = "mount -t tmpfs on " + folder + ": " + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    sw_mounted = true;
}

kk_small_disk::~kk_small_disk() {
    if (sw_mounted)
        ::umount2(QFile::encodeName(folder).constData(), MNT_DETACH);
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
