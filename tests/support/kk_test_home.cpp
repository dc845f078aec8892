/*
 * Gives a test its own context with a temporary home root, and deletes the context before the
 * folder member is removed.
 */
#include "kk_test_home.h"

#include "kk_z_l.h"

#include <QFile>

kk_test_home::kk_test_home(QString name) {
    z = new kk_z_l(name);
    z->home_root = dir.path();
}

kk_test_home::~kk_test_home() { delete z; }

QString kk_file_text_s(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "(missing)";
    return QString::fromUtf8(file.readAll());
}
