// A window in menu mode on the real PostgreSQL: its settings file, window slot and menu
// file at start-up, the menu reading its entries from the menu table, a job chosen there
// running (counted in the use table, its error logged in the error table) and giving the
// window back to its menu, a job that does not compile reported alike from the menu
// and started directly, the start-ups that fail, a TEST run, a window started on a
// job closing when the job ends, and the four programs its function keys and context
// menu start.
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include "kk_data_l.h"
#include "kk_form_window.h"
#include "kk_menu_home.h"
#include "kk_program_list_l.h"
#include "kk_test_connection.h"
#include "kk_test_db.h"
#include "kk_test_print.h"
#include "kk_test_recorder.h"

namespace {

std::string s(const QString& text) { return text.toStdString(); }

// A loaded settings row of the list, or "(none)".
std::string setting(kk_z_l* z, da_l* list, QString name) {
    for (int i = 0; i < z->count_da_i(list); ++i)
        if (z->at_da(list, i)->name_s == name)
            return s(z->at_da(list, i)->value_s);
    return "(none)";
}

}  // namespace

TEST(window_menu_mode, a_menu_window_opens_on_its_menu_and_a_chosen_job_gives_it_back) {
    KK_REQUIRE_TEST_DB(kk_test_db::postgresql);
    kk_menu_home h("QWMA");
    kxmenu_l* w = h.open({"JA", "30/600", "TST.K", h.menu_path, "REAL", "ZZZZZZ_ABORT=NO"});
    ASSERT_FALSE(w->closed_b()) << s(h.abort_lines().join("\n"));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->z_mt_n->run_mode, QChar('M'));
    EXPECT_EQ(s(h.z->job_code), s(h.menu_path + "00"));
    EXPECT_EQ(s(h.z->exe_option), "30/600 TST.K");
    EXPECT_EQ(w->action_index, 17);
    // The window holds a slot; the menu file is the first program and has read the
    // menu's entries from the menu table.
    ASSERT_FALSE(w->z_mt_n->lock_file_s.isEmpty());
    const QString lock = w->z_mt_n->lock_file_s;
    EXPECT_TRUE(QFile::exists(lock));
    EXPECT_EQ(s(h.z->at_s(h.z->program_files, 0)), s(h.z->get_bin_path_s() + h.z->version_name + "_MENU.TXT"));
    EXPECT_EQ(s(h.waiting()), "DATA=CHOICE");
    EXPECT_EQ(s(h.top()->get_data_s("ENTRY")), "Sales entry");
    // A menu loads the fixed settings rows only; a job loads the switch rows too.
    EXPECT_EQ(setting(h.z, h.z->fixed_settings, "TST_SYSTEM"), "Test system REAL");
    EXPECT_EQ(setting(h.z, h.z->switches, "TST_SWITCH_SIDE"), "(none)");

    // The job chosen in the menu: its lines come from the program table.
    h.top()->current_item_n->set_i(h.job_path);
    h.key(Qt::Key_Enter);
    ASSERT_FALSE(w->closed_b()) << s(h.abort_lines().join("\n"));
    EXPECT_EQ(w->z_mt_n->run_mode, QChar('J'));
    EXPECT_EQ(s(h.z->job_code), s(h.job_path));
    EXPECT_EQ(s(h.z->menu_name), "Sales entry");
    EXPECT_EQ(h.levels(), 1);
    EXPECT_EQ(s(h.waiting()), "DATA=D");
    EXPECT_EQ(setting(h.z, h.z->switches, "TST_SWITCH_SIDE"), "REAL");
    // A record done counts the job as used once it ends.
    h.top()->current_item_n->set_i("12");
    h.key(Qt::Key_Enter);
    EXPECT_EQ(s(h.waiting()), "DATA=D");

    // The job's last level ends: the menu that holds it comes back in the same window.
    h.key(Qt::Key_Escape);
    ASSERT_FALSE(w->closed_b()) << s(h.abort_lines().join("\n"));
    EXPECT_EQ(w->z_mt_n->run_mode, QChar('M'));
    EXPECT_EQ(s(h.z->job_code), s(h.menu_path + "00"));
    EXPECT_EQ(h.levels(), 1);
    EXPECT_EQ(s(h.waiting()), "DATA=CHOICE");
    EXPECT_EQ(s(h.top()->get_data_s("ENTRY")), "Sales entry");
    EXPECT_EQ(w->z_mt_n->status_code, 0);
    EXPECT_EQ(w->z_mt_n->lock_file_s, lock);
    EXPECT_EQ(h.table.uses(h.job_path), 1);

    // The menu's own end closes the window and frees its slot.
    h.top()->current_item_n->set_i("");
    h.key(Qt::Key_Enter);
    EXPECT_TRUE(w->closed_b()) << s(h.waiting());
    EXPECT_FALSE(QFile::exists(lock));
    EXPECT_TRUE(h.abort_lines().isEmpty()) << s(h.abort_lines().join("\n"));
    EXPECT_EQ(h.table.uses(h.job_path), 1);
}

TEST(window_menu_mode, three_arguments_open_the_menu_of_no_path) {
    KK_REQUIRE_TEST_DB(kk_test_db::postgresql);
    kk_menu_home h("QWMG");
    h.z->dialog_answers = {true};
    kxmenu_l* w = h.open({"JA", "30/600", "TST.K"});
    ASSERT_FALSE(w->closed_b()) << s(h.z->error_text);
    EXPECT_EQ(h.z->dialog_answers.size(), 1);
    EXPECT_EQ(w->z_mt_n->run_mode, QChar('M'));
    EXPECT_EQ(s(h.z->job_code), "ZZZZ000000");
    EXPECT_EQ(s(h.waiting()), "DATA=CHOICE");
}

TEST(window_menu_mode, a_test_run_takes_its_settings_rows_from_the_test_side) {
    KK_REQUIRE_TEST_DB(kk_test_db::postgresql);
    kk_menu_home h("QWMF");
    kxmenu_l* w = h.open({"JA", "30/600", "TST.K", h.menu_path, "TESTTRACE", "ZZZZZZ_ABORT=NO"});
    ASSERT_FALSE(w->closed_b()) << s(h.abort_lines().join("\n"));
    EXPECT_EQ(s(h.z->system_environment), "TEST");
    EXPECT_EQ(setting(h.z, h.z->fixed_settings, "TST_SYSTEM"), "Test system TEST");
    EXPECT_EQ(s(h.top()->get_data_s("ENTRY")), "Sales entry");
    h.top()->current_item_n->set_i(h.job_path);
    h.key(Qt::Key_Enter);
    EXPECT_EQ(s(h.waiting()), "DATA=D");
    EXPECT_EQ(setting(h.z, h.z->switches, "TST_SWITCH_SIDE"), "TEST");
    // The trace word took effect too: the start-up's own lines are in the trace file.
    QFile trace(h.home.path("K/TMP/") + h.z->trace_file);
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly)) << s(trace.fileName());
    const QString traced = QString::fromUtf8(trace.readAll());
    EXPECT_TRUE(traced.contains("E/KXMENU") && traced.contains("F/KXMENU"));
}

TEST(window_menu_mode, an_error_in_a_job_chosen_from_the_menu_is_logged_and_the_menu_comes_back) {
    KK_REQUIRE_TEST_DB(kk_test_db::postgresql);
    kk_menu_home h("QWMD", {"PROGRAM=NOT", "DATA=D{2}{{NO_SUCH_COMMAND{1};}}", "FORM=@@"});
    // The error box says No once, then Yes; a box during the start-up would take them.
    h.z->dialog_answers = {false, true};
    kxmenu_l* w = h.open({"JA", "30/600", "TST.K", h.menu_path});
    ASSERT_FALSE(w->closed_b()) << s(h.z->error_text);
    ASSERT_EQ(h.z->dialog_answers.size(), 2);
    h.top()->current_item_n->set_i(h.job_path);
    h.key(Qt::Key_Enter);
    ASSERT_EQ(s(h.waiting()), "DATA=D");

    h.top()->current_item_n->set_i("1");
    h.key(Qt::Key_Enter);
    EXPECT_TRUE(h.z->dialog_answers.isEmpty());
    // The failed run's row names the job; then the job's levels end and its menu is back.
    const QStringList errors = h.table.errors(h.job_path);
    ASSERT_EQ(errors.size(), 1) << s(errors.join("\n"));
    EXPECT_TRUE(errors.at(0).contains("NO_SUCH_COMMAND")) << s(errors.at(0));
    ASSERT_FALSE(w->closed_b());
    EXPECT_EQ(w->z_mt_n->run_mode, QChar('M'));
    EXPECT_EQ(s(h.z->job_code), s(h.menu_path + "00"));
    EXPECT_EQ(h.levels(), 1);
    EXPECT_EQ(s(h.waiting()), "DATA=CHOICE");
    EXPECT_EQ(w->z_mt_n->status_code, 0);
    EXPECT_EQ(s(h.z->error_text), "");
}

// One context serves window after window (as here): a window started on a job must not
// leave the next one, started on the menu, closing as if it had been.
TEST(window_menu_mode, a_job_that_does_not_compile_is_reported_alike_started_or_chosen_from_the_menu) {
    KK_REQUIRE_TEST_DB(kk_test_db::postgresql);
    kk_menu_home h("QWMH", {"PROGRAM=NOT", "DATA=D{2", "FORM=@@"});
    const struct {
        const char* label;
        bool from_menu;
        bool abort_file;  // ZZZZZZ_ABORT=NO, else the error box
    } cases[] = {
        {"started, abort file", false, true},
        {"chosen, abort file", true, true},
        {"started, box", false, false},
        {"chosen, box", true, false},
    };
    const QString place = h.job_path + " [000002] DATA=D{2";
    const QString trace_path = h.home.path("K/TMP/") + h.z->trace_file;
    const auto traced = [&] {
        QFile trace(trace_path);
        if (!trace.open(QIODevice::ReadOnly))
            return 0;
        return int(QString::fromUtf8(trace.readAll()).count("*?(ERROR)?*;not found ('}') " + place));
    };
    QString reported;  // the abort line of the job started directly
    int rows = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QFile::remove(h.home.path("K/TMP/ZZZZZZ_ABORT.TXT"));
        const int traced_before = traced();
        QStringList arguments = {"JA", "30/600", "TST.K", c.from_menu ? h.menu_path : h.job_path, "REALTRACE"};
        if (c.abort_file)
            arguments << "ZZZZZZ_ABORT=NO";
        else
            h.z->dialog_answers = {false, true};
        kxmenu_l* w = h.open(arguments);
        if (c.from_menu) {
            ASSERT_EQ(s(h.waiting()), "DATA=CHOICE") << s(h.abort_lines().join("\n"));
            h.top()->current_item_n->set_i(h.job_path);
            h.key(Qt::Key_Enter);
        }
        const QStringList lines = h.abort_lines();
        if (c.abort_file) {
            ASSERT_FALSE(lines.isEmpty());
            EXPECT_TRUE(lines.at(0).startsWith("not found ('}') " + place)) << s(lines.at(0));
            if (reported.isEmpty())
                reported = lines.at(0);
            EXPECT_EQ(s(lines.at(0)), s(reported));
            if (!c.from_menu) {
                EXPECT_TRUE(w->closed_b());
            }
        } else {
            EXPECT_TRUE(lines.isEmpty()) << s(lines.join("\n"));
            EXPECT_TRUE(h.z->dialog_answers.isEmpty());
            // Yes on the box: a menu window has its menu back, a job window has ended.
            EXPECT_EQ(w->closed_b(), !c.from_menu);
            if (c.from_menu) {
                EXPECT_EQ(s(h.waiting()), "DATA=CHOICE");
            }
        }
        EXPECT_EQ(traced(), traced_before + 1);
        const QStringList errors = h.table.errors(h.job_path);
        ASSERT_EQ(errors.size(), ++rows) << s(errors.join("\n"));
        EXPECT_TRUE(errors.last().startsWith("not found ('}') " + place)) << s(errors.last());
        h.window.reset();
    }
}

TEST(window_menu_mode, a_start_up_that_fails_ends_with_one_abort_line_no_window_and_no_slot) {
    KK_REQUIRE_TEST_DB(kk_test_db::postgresql);
    const struct {
        const char* label;
        const char* settings;
        const char* path_tail;  // after the menu code
        bool slots_full;
        bool menu_file;
        const char* message;  // the abort line starts with it
    } cases[] = {
        {"no settings file", "NONE.K", "0101", false, true, "open read error("},
        {"no free window slot", "TST.K", "0101", true, true, "over (99) window"},
        {"no menu file", "TST.K", "0101", false, false, "open read error("},
        {"a job without a menu row", "TST.K", "010201", false, true, "not found menu (QWME010201)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        kk_menu_home h("QWME");
        const QString slot_folder = h.z->get_tmp_path_s(h.z->path_separator);
        if (c.slots_full)
            for (int n = 0; n < 100; ++n)
                QFile(slot_folder + "$WINDOW" + QString::number(n).rightJustified(2, QChar('0')) + "$.$$$")
                    .open(QIODevice::WriteOnly);
        if (!c.menu_file)
            QFile::remove(h.z->get_bin_path_s() + h.z->version_name + "_MENU.TXT");
        kxmenu_l* w = h.open({"JA", "30/600", c.settings, QString("QWME") + c.path_tail, "REAL", "ZZZZZZ_ABORT=NO"});
        EXPECT_TRUE(w->closed_b());
        EXPECT_FALSE(w->isVisible());
        const QStringList lines = h.abort_lines();
        ASSERT_EQ(lines.size(), 1) << s(lines.join("\n"));
        EXPECT_TRUE(lines.at(0).startsWith(c.message)) << s(lines.at(0));
        // A slot the start-up claimed is free again.
        EXPECT_EQ(QDir(slot_folder).entryList({"$WINDOW*"}, QDir::Files).size(), c.slots_full ? 100 : 0);
    }
}

TEST(window_menu_mode, a_window_started_on_a_job_closes_when_the_job_ends) {
    KK_REQUIRE_TEST_DB(kk_test_db::postgresql);
    kk_menu_home h("QWMB");
    kxmenu_l* w = h.open({"JA", "30/600", "TST.K", h.job_path, "REAL", "ZZZZZZ_ABORT=NO"});
    ASSERT_FALSE(w->closed_b()) << s(h.abort_lines().join("\n"));
    EXPECT_EQ(w->z_mt_n->run_mode, QChar('J'));
    EXPECT_EQ(h.z->job_mode, 9);
    EXPECT_EQ(s(h.waiting()), "DATA=D");
    EXPECT_EQ(setting(h.z, h.z->fixed_settings, "TST_SYSTEM"), "Test system REAL");
    EXPECT_EQ(setting(h.z, h.z->switches, "TST_SWITCH_SIDE"), "REAL");
    const QString lock = w->z_mt_n->lock_file_s;
    EXPECT_TRUE(QFile::exists(lock)) << s(lock);

    h.key(Qt::Key_Escape);
    EXPECT_TRUE(w->closed_b());
    // No menu was loaded.
    EXPECT_EQ(s(h.z->job_code), s(h.job_path));
    EXPECT_EQ(w->z_mt_n->run_mode, QChar('J'));
    EXPECT_EQ(h.levels(), 0);
    EXPECT_FALSE(QFile::exists(lock));
}

TEST(window_menu_mode, function_keys_and_menu_entries_start_the_four_programs_as_children) {
    KK_REQUIRE_TEST_DB(kk_test_db::postgresql);
    kk_menu_home h("QWMC");
    kxmenu_l* w = h.open({"JA", "30/600", "TST.K", h.menu_path, "REAL", "ZZZZZZ_ABORT=NO"});
    ASSERT_FALSE(w->closed_b()) << s(h.abort_lines().join("\n"));
    const QStringList with_job = {"ZZZZZZ_ARG_BEGIN_ENTER=BEGIN_ENTER", "ZZZZZZ_ARG_JOB=" + h.menu_path + "00"};
    const struct {
        int key;       // the function key, or 0 for the context-menu entry
        int entry;     // the entry's index in the context menu
        QString path;
        QStringList extra;
    } cases[] = {
        {Qt::Key_F1, 0, "ZZZZ010101", with_job}, {Qt::Key_F2, 1, h.menu_path, {}},
        {Qt::Key_F3, 2, "ZZZZ010201", with_job}, {Qt::Key_F4, 3, "ZZZZ010111", {}},
        {0, 0, "ZZZZ010101", with_job},          {0, 1, h.menu_path, {}},
        {0, 2, "ZZZZ010201", with_job},          {0, 3, "ZZZZ010111", {}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(s(c.path) + (c.key ? " key" : " entry"));
        const QString folder = h.home.path("child" + QString::number(n++));
        QDir().mkpath(folder);
        kk_test_recorder record(folder);
        h.z->exe_name = record.script;
        if (c.key != 0) {
            w->z_mt_n->sw_keyboard = 1;
            QKeyEvent event(QEvent::KeyPress, c.key, Qt::NoModifier);
            QApplication::sendEvent(w, &event);
        } else {
            w->menu_actions[c.entry]->trigger();
        }
        // The window's start arguments, the child's path, and always the REAL side.
        EXPECT_EQ(record.arguments(), QStringList({"JA", "30/600", "TST.K", c.path, "REAL"}) + c.extra);
    }
    // The window itself goes on waiting at its menu.
    EXPECT_FALSE(w->closed_b());
    EXPECT_EQ(s(h.waiting()), "DATA=CHOICE");
}

