#ifndef KK_EXAMPLE_FORM_H
#define KK_EXAMPLE_FORM_H

// An example of the reference that is seen only through its form: its program runs as a
// job in a real window (on the offscreen platform), what a person types goes to the
// window as key presses, and the field the form then waits at and the text its painted
// cells hold are what is checked. The window is made for the one example and closed after
// it: few examples need one.

#include <QRegularExpression>
#include <QTest>
#include <memory>

#include "../window/kk_menu_home.h"
#include "kk_paint_l.h"
#include "kk_paint_list_l.h"

struct kk_example_form {
    // The job's program lines; the window opens and runs its BEGIN.
    explicit kk_example_form(const QStringList& lines) : home(menu_code, lines) {
        window = home.open({"JA", "30/600", "TST.K", home.job_path, "REAL", "ZZZZZZ_ABORT=NO"});
    }
    // Why the form does not wait for input now (the window closed, or still at work when
    // the bound passed); empty when it waits.
    QString not_waiting_s() {
        if (window->closed_b() || !kk_wait_for([&] {
                return window->closed_b() || (window->z_mt_n->sw_keyboard == 1 && !window->busy_b());
            }))
            return "the form does not wait for input: " + home.abort_lines().join(" ") + " " + home.z->error_text;
        if (window->closed_b())
            return "the form closed: " + home.abort_lines().join(" ");
        return QString();
    }
    // Types the keys, each a key's name (Enter, Tab, Esc, Up, Down, Left, Right, PageUp,
    // PageDown, F1 .. F12) or text typed as it stands, waiting after each for the form to wait again.
    QString typed_s(const QString& keys) {
        static const struct {
            const char* name;
            Qt::Key key;
        } named[] = {{"Enter", Qt::Key_Return}, {"Tab", Qt::Key_Tab},         {"Esc", Qt::Key_Escape},
                     {"Up", Qt::Key_Up},        {"Down", Qt::Key_Down},       {"Left", Qt::Key_Left},
                     {"Right", Qt::Key_Right},  {"PageUp", Qt::Key_PageUp}, {"PageDown", Qt::Key_PageDown}};
        for (const QString& token : keys.split(QChar(' '), Qt::SkipEmptyParts)) {
            const QString fault = not_waiting_s();
            if (!fault.isEmpty())
                return fault + " (before " + token + ")";
            window->activateWindow();
            bool is_named = false;
            for (const auto& n : named)
                if (token == QLatin1String(n.name)) {
                    QTest::keyClick(window, n.key);
                    is_named = true;
                }
            static const QRegularExpression function_key("^F([1-9]|1[0-2])$");
            const auto m = function_key.match(token);
            if (m.hasMatch()) {
                QTest::keyClick(window, Qt::Key(Qt::Key_F1 + m.captured(1).toInt() - 1));
                is_named = true;
            }
            if (!is_named)
                QTest::keyClicks(window, token);
        }
        return not_waiting_s();
    }
    // The field the form waits at, waited for up to the bound: empty when it is there.
    QString not_at_s(const QString& name) {
        kk_wait_for([&] { return at_s() == name && window->z_mt_n->sw_keyboard == 1 && !window->busy_b(); });
        return at_s() == name ? QString() : "waits at " + at_s() + ", not " + name;
    }
    QString at_s() {
        if (window->closed_b() || !window->z_mt_n->program_list_n ||
            home.z->count_pr_i(window->z_mt_n->program_list_n->pr_list_n) == 0)
            return "(no form)";
        kk_data_l* item = home.top()->current_item_n;
        return item ? item->name_s : QString("(no field)");
    }
    // The painted lines of the form: each line's cells at their columns.
    QStringList screen_sx() {
        QStringList lines;
        if (window->closed_b())
            return lines;
        kk_paint_list_l* painted = home.top()->paint_list_n;
        for (int i = 0; i < painted->count_i(); ++i) {
            const kk_paint_l* cell = painted->at_n(i);
            while (lines.size() <= cell->row_i)
                lines << QString();
            QString& line = lines[cell->row_i];
            if (line.size() < cell->column_i)
                line += QString(cell->column_i - line.size(), QChar(' '));
            line.replace(cell->column_i, cell->text_s.size(), cell->text_s);
        }
        return lines;
    }

    const QString menu_code = "QDOC";
    kk_menu_home home;
    kxmenu_l* window = nullptr;
};

#endif
