#ifndef KK_EXAMPLE_FORM_H
#define KK_EXAMPLE_FORM_H

// An example of the reference that is seen only through its form: its program runs as a
// job in a real window (on the offscreen platform), what a person types goes to the
// window as key presses, and the field the form then waits at and the text its painted
// cells hold are what is checked. The window is made for the one example and closed after
// it: few examples need one.

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <memory>

#include "../window/kk_form_window.h"
#include "kk_paint_l.h"
#include "kk_paint_list_l.h"
#include "kk_test_connection.h"
#include "kk_test_db.h"

// A home with the settings file TST.K of the test system on one of the test servers and
// the menu file in its bin folder, and, in that server's menu table, one job of the home's
// menu code that needs no login: its menu row and program lines, written as the system's
// DBO through a connection of its own and removed before and after.
struct kk_example_home : kk_form_home {
    kk_example_home(kk_test_db::product p, const QString& code, const QStringList& job_lines)
        : menu_code(code), job_path(code + "010101"), connection("kk_example_home_" + code) {
        QDir().mkpath(z->get_bin_path_s());
        QFile::copy(fixture("menu_window.txt"), z->get_bin_path_s() + z->version_name + "_MENU.TXT");
        kk_test_db::settings_v(z);
        const QStringList fields = {"JA",          kk_test_db::host_s(), kk_test_db::system_code,
                                    kk_test_db::product_text_s(p), z->setup_text, "", "Test system",
                                    z->password_real, z->password_test, z->password_link, "-"};
        QFile settings(z->get_bin_path_s() + "TST.K");
        settings.open(QIODevice::WriteOnly);
        settings.write((fields.join('\t') + "\n").toUtf8());
        settings.close();
        db = kk_test_db::open(p, connection, kk_test_connection::login_s(p, "REAL", "DBO"),
                              kk_test_db::password_s("REAL"));
        remove_v();
        exec_v("INSERT INTO " + prefix +
               "_K_MENU_TABLE(SYSTEM_LANG,SYSTEM_MENU0,SYSTEM_MENU1,SYSTEM_MENU2,SYSTEM_MENU3,SYSTEM_MENU,"
               "SYSTEM_SECURITY,SYSTEM_PERMISSION,SYSTEM_PART,SYSTEM_PROGRAM_KIND) VALUES('JA','" +
               code + "','01','01','01','Example','X','ZZZZ','01','OUTPUT')");
        for (int i = 0; i < job_lines.size(); ++i)
            exec_v("INSERT INTO " + prefix + "_K_PROGRAM_TABLE(SYSTEM_JOB,SYSTEM_SEQ,SYSTEM_PROGRAM) VALUES('" +
                   job_path + "'," + QString::number(i + 1) + ",'" + QString(job_lines.at(i)).replace("'", "''") +
                   "')");
    }
    ~kk_example_home() {
        window.reset();
        remove_v();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connection);
    }
    void exec_v(const QString& statement) {
        QSqlQuery q(db);
        if (!q.exec(statement))
            faults << q.lastError().text() + "\n" + statement;
    }
    void remove_v() {
        for (const char* table : {"_K_PROGRAM_TABLE", "_K_ERROR_TABLE", "_K_USE_TABLE"})
            exec_v("DELETE FROM " + prefix + table + " WHERE SYSTEM_JOB LIKE '" + menu_code + "%'");
        exec_v("DELETE FROM " + prefix + "_K_MENU_TABLE WHERE SYSTEM_MENU0='" + menu_code + "'");
    }
    const QString menu_code;
    const QString job_path;
    const QString connection;
    const QString prefix = "k_tst_r_m_zzzz.ZZZZZZ";
    QSqlDatabase db;
    QStringList faults;  // the statements on the menu table that failed
};

struct kk_example_form {
    // The option set of the command line a job of the suite is started with.
    static constexpr const char* job_options = "30/600";
    // The job's program lines; the window opens on the product's server, with the option set
    // of its command line, and runs its BEGIN.
    kk_example_form(kk_test_db::product p, const QStringList& lines, const QString& options = job_options)
        : home(p, "QDOC", lines), home_root_before(qgetenv("KK_HOME_ROOT")) {
        // A window the example starts (EXE_K) is the built kxmenu, in the example's home.
        home.z->exe_name = QString(KK_BINARY_DIR) + "/kxmenu";
        qputenv("KK_HOME_ROOT", home.home.root().toLocal8Bit());
        window = home.open({"JA", options, "TST.K", home.job_path, "REAL", "ZZZZZZ_ABORT=NO"});
    }
    ~kk_example_form() {
        if (home_root_before.isNull())
            qunsetenv("KK_HOME_ROOT");
        else
            qputenv("KK_HOME_ROOT", home_root_before);
    }
    // Why the form does not wait for input now (the window closed, or still at work when
    // the bound passed); empty when it waits.
    QString not_waiting_s() {
        if (!home.faults.isEmpty())
            return "the job's rows are not written: " + home.faults.join(" ");
        if (window->closed_b() || !kk_wait_for([&] {
                return window->closed_b() || (window->z_mt_n->sw_keyboard == 1 && !window->busy_b());
            }))
            return "the form does not wait for input: " + home.abort_lines().join(" ") + " " + home.z->error_text;
        if (window->closed_b())
            return "the form closed: " + home.abort_lines().join(" ");
        return QString();
    }
    // The form waits for a person: for input, no section at work, and no timer of its
    // window running that would give it an Enter (TIMER's, RECEIVE's). Only a key moves
    // it on from here, so a window that waits so does not end by itself.
    bool waits_for_a_person_b() const {
        return !window->closed_b() && window->z_mt_n->sw_keyboard == 1 && !window->busy_b() &&
               !window->input_timer->isActive() && !window->udp_timer->isActive();
    }
    // Why the window has not ended with the text in its abort line (waited for until it
    // ends, or waits for a person, up to the bound); empty when it has.
    QString not_ended_s(const QString& text) {
        if (!kk_wait_for([&] { return window->closed_b() || waits_for_a_person_b(); }) || !window->closed_b())
            return "the window does not end, but waits at " + home.waiting();
        const QString line = home.abort_lines().join(QChar(' '));
        return line.contains(text) ? QString() : "the window ends with `" + line.simplified() + "`, not `" + text + "`";
    }
    // Types the keys, each a key's name (Enter, Tab, Esc, Up, Down, Left, Right, Home, End,
    // PageUp, PageDown, F1 .. F12), such a name after Shift+ (Shift+Right), a capital letter
    // after Ctrl+ (Ctrl+C), or text typed as it stands, waiting after each for the form to
    // wait again.
    QString typed_s(const QString& keys) {
        static const struct {
            const char* name;
            Qt::Key key;
        } named[] = {{"Enter", Qt::Key_Return}, {"Tab", Qt::Key_Tab},         {"Esc", Qt::Key_Escape},
                     {"Up", Qt::Key_Up},        {"Down", Qt::Key_Down},       {"Left", Qt::Key_Left},
                     {"Right", Qt::Key_Right},  {"Home", Qt::Key_Home},       {"End", Qt::Key_End},
                     {"PageUp", Qt::Key_PageUp}, {"PageDown", Qt::Key_PageDown}};
        static const QRegularExpression function_key("^F([1-9]|1[0-2])$");
        static const QRegularExpression control_key("^Ctrl\\+([A-Z])$");
        for (const QString& token : keys.split(QChar(' '), Qt::SkipEmptyParts)) {
            const QString fault = not_waiting_s();
            if (!fault.isEmpty())
                return fault + " (before " + token + ")";
            window->activateWindow();
            const bool shift = token.startsWith(QLatin1String("Shift+"));
            const QString name = shift ? token.mid(6) : token;
            const Qt::KeyboardModifiers modifiers = shift ? Qt::ShiftModifier : Qt::NoModifier;
            bool is_named = false;
            for (const auto& n : named)
                if (name == QLatin1String(n.name)) {
                    QTest::keyClick(window, n.key, modifiers);
                    is_named = true;
                }
            const auto m = function_key.match(name);
            if (m.hasMatch()) {
                QTest::keyClick(window, Qt::Key(Qt::Key_F1 + m.captured(1).toInt() - 1), modifiers);
                is_named = true;
            }
            const auto c = control_key.match(token);
            if (c.hasMatch()) {
                QTest::keyClick(window, Qt::Key(Qt::Key_A + (c.captured(1).at(0).unicode() - 'A')), Qt::ControlModifier);
                is_named = true;
            }
            if (!is_named)
                QTest::keyClicks(window, token);
        }
        return not_waiting_s();
    }
    // The field the form waits at for input, waited for up to the bound: empty when it is
    // there.
    QString not_at_s(const QString& name) {
        if (kk_wait_for([&] { return at_s() == name && window->z_mt_n->sw_keyboard == 1 && !window->busy_b(); }))
            return QString();
        return at_s() == name ? "stands at " + name + " without waiting for input" : "waits at " + at_s() + ", not " + name;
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

    kk_example_home home;
    const QByteArray home_root_before;
    kxmenu_l* window = nullptr;
};

#endif
