#ifndef KK_TEST_HOME_H
#define KK_TEST_HOME_H

#include <QString>
#include <QTemporaryDir>

class kk_z_l;

// A context whose product home lies in a temporary folder of its own, so that no test
// touches the real home or the user's files. The context and the folder go with the
// object.
class kk_test_home {
public:
    explicit kk_test_home(QString name = "MENU");
    ~kk_test_home();
    kk_test_home(const kk_test_home&) = delete;
    kk_test_home& operator=(const kk_test_home&) = delete;

    // The temporary home root (what the context's home_root holds).
    QString root() const { return dir.path(); }
    // A path under the home root, parts joined with '/'.
    QString path(QString relative) const { return dir.path() + "/" + relative; }

    QTemporaryDir dir;
    kk_z_l* z = nullptr;
};

// The whole text of a file, as UTF-8, or "(missing)" where it cannot be read.
QString kk_file_text_s(const QString& path);

#endif
