// The last steps of a compile: the first page painted empty, the banner line, and the
// gate that starts the login form or the program's BEGIN step.
#include <gtest/gtest.h>

#include <QDate>

#include "kk_compile_window.h"
#include "kk_recording_driver.h"
#include "kk_sql_l.h"

namespace {

// A menu text has no PROGRAM= line: its fields are the menu's.
const QStringList menu_lines = {"DATA=A{4}", "FORM=@@@@"};

struct start_window : kk_compile_window {
    explicit start_window(QChar mode) : kk_compile_window(mode) {
        z->clear_s_v(z->lang_values);
        // As the language file writes them: the labels carry no code character.
        z->add_s(z->lang_values, "Person");
        z->add_s(z->lang_values, "Password");
        mt.person_index = 0;
        mt.password_index = 1;
        mt.person_width = 8;
        mt.password_width = 6;
        while (z->count_da_i(z->login_items) < 2)
            add(z->login_items, "LOGIN", "", "X");
    }
    kk_data_l* login(int i) { return z->at_da(z->login_items, i); }
    bool load_for_mode() {
        if (mt.run_mode == QChar('M'))
            return !load_lines(menu_lines).isEmpty();
        return load("run_not.txt");
    }
};

// The run's clock, held at the last moment of a day: a login of "today" must still be
// today's when the form is started, wherever midnight falls in a real run.
const QDateTime last_moment(QDate(2026, 12, 17), QTime(23, 59, 59, 999));
QString today_s() { return last_moment.date().toString("yyyyMMdd"); }

}  // namespace

TEST(compile_start, an_input_form_shows_its_first_page_empty) {
    start_window w(QChar('F'));
    ASSERT_TRUE(w.load("form_list.txt"));
    ASSERT_TRUE(w.fetch()) << kk_q(w.z->error_text);
    // Five records of two lines from screen line 8: the operation code cell, the
    // empty state cell and an empty box for every field.
    for (int line : {8, 10, 12, 14, 16}) {
        EXPECT_EQ(kk_q(w.cell(line, 12)), " ") << line;
        EXPECT_EQ(kk_q(w.cell(line, 1)), "") << line;
        EXPECT_EQ(w.cell_width(line, 14), 5) << line;
        EXPECT_EQ(w.cell_width(line + 1, 8), 20) << line;
    }
    EXPECT_EQ(w.cell_width(18, 14), -1);
}

TEST(compile_start, the_banner_names_the_person_or_the_test_system_and_the_menu) {
    const struct {
        const char* environment;
        char mode;
        const char* menu;
        const char* left;
        char colour;
        const char* right;
    } cases[] = {
        {"REAL", 'F', "STOCK", "Hanako", 'N', "(STOCK)"},
        {"TEST", 'F', "STOCK", "****[ TEST ]****", 'R', "(STOCK)"},
        {"REAL", 'M', "STOCK", "Hanako", 'N', "[extra]"},
        {"TEST", 'M', "STOCK", "****[ TEST ]****", 'R', "[extra]"},
        // A title longer than its 32 cells is cut there, before the clock at column
        // 62; a wide character that would pass the last cell goes whole.
        {"REAL", 'F', "Items: query, add, change, cancel", "Hanako", 'N', "(Items: query, add, change, canc"},
        {"REAL", 'F', "在庫在庫在庫在庫在庫在庫在庫在庫在庫", "Hanako", 'N', "(在庫在庫在庫在庫在庫在庫在庫在"},
    };
    for (const auto& c : cases) {
        start_window w{QChar(c.mode)};
        w.z->system_environment = c.environment;
        w.z->person_name = "Hanako";
        w.z->menu_name = QString::fromUtf8(c.menu);
        w.z->title_extra = "extra";
        ASSERT_TRUE(w.load_for_mode());
        ASSERT_TRUE(w.fetch()) << kk_q(w.z->error_text);
        EXPECT_EQ(kk_q(w.cell(1, 1)), c.left) << c.environment << c.mode;
        EXPECT_EQ(w.cell_width(1, 1), 16);
        EXPECT_EQ(kk_q(w.cell(1, 28)), c.right) << c.environment << c.mode << c.menu;
        EXPECT_EQ(w.cell_width(1, 28), 32);
        EXPECT_EQ(w.z->program_state_letter, QChar(c.colour));
    }
}

TEST(compile_start, the_login_form_starts_unless_a_login_of_today_still_holds) {
    const struct {
        const char* menu_security;
        char mode;
        const char* security;
        const char* pass_day;  // "today" for the date of the run
        bool login;
        const char* security_after;
    } cases[] = {
        {"A", 'J', "ADMIN", "today", true, "ADMIN"},   // always
        {"X", 'J', "", "", false, ""},                 // never
        {"P", 'J', "ADMIN", "today", false, "ADMIN"},  // the rights check passes
        {"P", 'J', "ADMIN", "20000101", true, ""},     // a login of an earlier day
        {"P", 'J', "ADMIN", "", true, ""},             // no login in this window
        {"P", 'J', "", "today", true, ""},
        {"A", 'F', "", "", false, ""},  // a program file runs without a login
        {"A", 'M', "", "", false, ""},
    };
    for (const auto& c : cases) {
        start_window w{QChar(c.mode)};
        kk_recording_driver driver(w.z);
        w.z->clock_override = last_moment;
        w.z->menu_security = c.menu_security;
        w.z->security = c.security;
        w.z->person = "TARO";
        w.mt.pass_day_s = QString(c.pass_day) == "today" ? today_s() : QString(c.pass_day);
        w.login(1)->value_s = "secret";
        const std::string label = std::string(c.menu_security) + c.mode + c.security + c.pass_day;
        ASSERT_TRUE(w.load_for_mode());
        ASSERT_TRUE(w.fetch()) << kk_q(w.z->error_text) << label;
        EXPECT_EQ(kk_q(w.z->security), c.security_after) << label;
        if (c.login) {
            EXPECT_EQ(kk_q(w.top()->kind_s), "PASSWORD") << label;
            EXPECT_EQ(w.top()->current_item_n, w.login(0)) << label;
            EXPECT_EQ(kk_q(w.login(0)->value_s), "TARO") << label;
            EXPECT_EQ(kk_q(w.login(1)->value_s), "") << label;
            EXPECT_EQ(kk_q(w.cell(2, 4)), "Person") << label;
            EXPECT_EQ(kk_q(w.cell(2, 22)), "Password") << label;
        } else {
            // The BEGIN step ran: the form waits at its first field.
            EXPECT_EQ(kk_q(w.top()->kind_s), "DATA") << label;
            ASSERT_NE(w.top()->current_item_n, nullptr) << label;
            EXPECT_EQ(kk_q(w.top()->current_item_n->name_s), "A") << label;
        }
    }
}
