#ifndef KK_FORM_WINDOW_H
#define KK_FORM_WINDOW_H

#include <QDir>
#include <QFile>
#include <QStringList>
#include <memory>

#include "kk_program_l.h"
#include "kk_test_home.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kxmenu_l.h"

// A home of its own with the English language file in its bin folder (as the Japanese
// one, the default language) and a temporary folder, for the real form window made in
// the test's process or started as the built kxmenu.
struct kk_form_home {
    kk_form_home() {
        z->platform_letter = QChar('U');
        QDir().mkpath(home.path("K/TMP"));
        QDir().mkpath(home.path("K/BIN") + z->version_name);
        for (const char* language : {"JA", "EN"})
            QFile::copy(QString(KK_FIXTURES_DIR) + "/K32LANGENU.TXT",
                        home.path("K/BIN") + z->version_name + "/" + z->version_name + "LANG" + language + "U.TXT");
    }
    // A program file of the home from its lines; its path.
    QString program(QString name, QStringList lines) {
        const QString path = home.path(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write((lines.join("\n") + "\n").toUtf8());
        return path;
    }
    QString fixture(QString name) { return QString(KK_FIXTURES_DIR) + "/programs/" + name; }
    // The abort file's lines.
    QStringList abort_lines() {
        QFile file(home.path("K/TMP/ZZZZZZ_ABORT.TXT"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split("\n", Qt::SkipEmptyParts);
    }
    // The window made with these arguments (its constructor does the whole start-up).
    kxmenu_l* open(QStringList arguments) {
        z->clear_s_v(z->arguments);
        for (const QString& argument : arguments)
            z->add_s(z->arguments, argument);
        window.reset(new kxmenu_l(z));
        return window.get();
    }
    kk_program_l* top() { return window->z_mt_n->kk_program_n; }

    kk_test_home home;
    kk_z_l* z = home.z;
    // The window goes before the context it points into.
    std::unique_ptr<kxmenu_l> window;
    ~kk_form_home() { window.reset(); }
};

#endif
