#ifndef KK_FORM_WINDOW_H
#define KK_FORM_WINDOW_H

#include <QDir>
#include <QFile>
#include <QStringList>
#include <memory>

#include "kk_data_l.h"
#include "kk_program_l.h"
#include "kk_program_list_l.h"
#include "kk_test_home.h"
#include "kk_wait_for.h"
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
    // Where the window waits: the top level's kind and current item, "(none)" without a
    // level.
    QString waiting() {
        if (!window || window->closed_b() || !window->z_mt_n->program_list_n ||
            z->count_pr_i(window->z_mt_n->program_list_n->pr_list_n) == 0)
            return "(none)";
        kk_data_l* item = top()->current_item_n;
        return top()->kind_s + "=" + (item ? item->name_s : QString("?"));
    }
    bool wait_at(QString where) {
        return kk_wait_for([&] { return waiting() == where && !window->busy_b(); });
    }

    kk_test_home home;
    kk_z_l* z = home.z;
    // The window goes before the context it points into.
    std::unique_ptr<kxmenu_l> window;
    ~kk_form_home() { window.reset(); }
};

// The bin folder of a set-up home copied into another, whose fresh context then runs a
// window of the same system as a new process would.
inline void kk_copy_bin(kk_form_home& from, kk_form_home& to) {
    const QString bin = "K/BIN" + from.z->version_name;
    for (const QString& file : QDir(from.home.path(bin)).entryList(QDir::Files)) {
        QFile::remove(to.home.path(bin + "/" + file));
        QFile::copy(from.home.path(bin + "/" + file), to.home.path(bin + "/" + file));
    }
}

#endif
