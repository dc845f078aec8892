#ifndef KK_BIND_MOUNT_H
#define KK_BIND_MOUNT_H

#include <QString>

// A file mounted over another for the life of the object (a bind mount of source on
// target, both files that are there), so that a test can see what a rename onto such a
// name does. Mounting needs root: where it is refused, mounted() is false and why says
// so, and the test leaves the case out.
class kk_bind_mount {
public:
    kk_bind_mount(QString source, QString target);
    ~kk_bind_mount();
    kk_bind_mount(const kk_bind_mount&) = delete;
    kk_bind_mount& operator=(const kk_bind_mount&) = delete;

    bool mounted() const { return sw_mounted; }

    QString target;
    QString why;

private:
    bool sw_mounted = false;
};

#endif
