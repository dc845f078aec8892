/*
 * Writes an owner-executable shell script, replacing any file of that name.
 */
#include "kk_test_script.h"

#include <QFile>

QString kk_test_script(const kk_test_home& home, const QString& name, const QByteArray& lines) {
    const QString path = home.path(name);
    QFile script(path);
    script.open(QIODevice::WriteOnly);
    script.write("#!/bin/sh\n" + lines);
    // A script still open for writing may fail to start.
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}
