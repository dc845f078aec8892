/*
 * Bind-mounts a path over another for the object's lifetime; a failed mount only leaves its reason
 * in why.
 */
#include "kk_bind_mount.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

kk_bind_mount::kk_bind_mount(QString source, QString target_path) : target(target_path) {
    if (::mount(QFile::encodeName(source).constData(), QFile::encodeName(target).constData(), nullptr, MS_BIND,
                nullptr) != 0) {
        why = "mount --bind " + source + " " + target + ": " + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    sw_mounted = true;
}

kk_bind_mount::~kk_bind_mount() {
    // MNT_DETACH takes the mount out of the tree even while files under it are open.
    if (sw_mounted)
        ::umount2(QFile::encodeName(target).constData(), MNT_DETACH);
}
