#ifndef KK_COMPILE_WINDOW_H
#define KK_COMPILE_WINDOW_H

#include <QFile>
#include <QStringList>
#include <QTextStream>

#include "kk_paint_l.h"
#include "kk_paint_list_l.h"
#include "kk_program_window.h"
#include "kk_read_l.h"

// Texts in failure messages.
inline std::string kk_q(const QString& text) { return text.toStdString(); }

// A window that compiles program texts: files of tests/fixtures/programs or lines
// written to a file of the test home, each read into the source list by the loader,
// as the window reads the program files of its command line. Run mode F (a program
// file) unless given, on Linux, in Japanese, on the product kind P.
struct kk_compile_window : kk_program_window {
    explicit kk_compile_window(QChar mode = QChar('F'), int levels = 1) : kk_program_window(levels) {
        mt.run_mode = mode;
        z->platform_letter = QChar('U');
        z->language = "JA";
        z->program_name = "MENU";
        mt.set_db_soft_v("P15");
    }

    static QString fixture_s(QString name) { return QString(KK_FIXTURES_DIR) + "/programs/" + name; }

    bool load(QString fixture) { return load_path(fixture_s(fixture)); }
    bool load_path(QString path) {
        kk_read_l reader(z);
        return mt.program_file_b(path, &reader);
    }
    // The lines as a file of the test home, loaded like a fixture; its path.
    QString load_lines(QStringList lines, QString name = "PROGRAM.TXT") {
        const QString path = home.path(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QString();
        QTextStream out(&file);
        out.setCodec("UTF-8");
        for (const QString& line : lines)
            out << line << "\n";
        out.flush();
        file.close();
        load_path(path);
        return path;
    }
    // Compiles the top level with an empty error text first.
    bool fetch() {
        z->error_text.clear();
        z->error_location.clear();
        return top()->fetch_b();
    }
    // Pushes a level over the top and compiles it.
    bool fetch_next() {
        stack.add_last_v();
        return fetch();
    }

    kk_data_l* data(int i) { return z->at_da(top()->da_data_n, i); }
    kk_data_l* set(int i) { return z->at_da(top()->da_set_n, i); }
    kk_data_l* section(int i) { return z->at_da(top()->da_section_n, i); }
    QString text_of(kk_data_l* item) { return item ? item->section2_s : QString("(none)"); }
    // The painted cell at exactly (row, column): its text, or "(none)".
    QString cell(int row, int column) {
        kk_paint_l* item = top()->paint_list_n->find_n(row, column);
        return item ? item->text_s : QString("(none)");
    }
    int cell_width(int row, int column) {
        kk_paint_l* item = top()->paint_list_n->find_n(row, column);
        return item ? item->width_i : -1;
    }
};

#endif
