// Edges of the running form through the run loop: the record grid laid out three
// columns across, jumps over fields, the first Enter of a form with no record list,
// EXIT3, calls from the confirmation step, the update first run in the test
// environment, programs called at the end of a record, and the query's pages on both
// test servers. The queries of the stand-in cases are answered by the recording driver;
// a recording field editor shows the keys the level hands it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <Qt>

#include "kk_form_run_servers.h"
#include "kk_keyboard_l.h"
#include "kk_recording_driver.h"
#include "kk_window_l.h"

namespace {

using answer = kk_recording_driver::answer;

// The real field editor that also writes down the keys the level hands it when it
// accepts a field itself, and the level's own caret switches.
struct recording_editor : kk_keyboard_l {
    recording_editor(kk_z_l* z, kk_z_mt_l* mt, QStringList* log) : kk_keyboard_l(z, mt), log(log) {}
    using kk_keyboard_l::caret_v;
    void keyboard_v(kk_data_l* item, int line, int column, int keep, QString phase) override {
        inside = true;
        kk_keyboard_l::keyboard_v(item, line, column, keep, phase);
        inside = false;
    }
    int key_down_v(int key, bool shift, bool control) override {
        *log << (key == Qt::Key_Enter ? "Enter" : key == Qt::Key_Tab ? "Tab" : QString::number(key));
        inside = true;
        const int result = kk_keyboard_l::key_down_v(key, shift, control);
        inside = false;
        return result;
    }
    void caret_v(int state) override {
        if (!inside)
            *log << "caret " + QString::number(state);
        kk_keyboard_l::caret_v(state);
    }
    QStringList* log;
    bool inside = false;
};

struct repaint_window : kk_window_l {
    void repaint_v() override { *log << "repaint"; }
    QStringList* log = nullptr;
};

// Rows of CODE and NAME: record n has the code n.
answer code_rows(int count) {
    QVector<QVector<QVariant>> rows;
    for (int n = 1; n <= count; ++n)
        rows.append({QString::number(n), "n" + QString::number(n)});
    return kk_recording_driver::rows({"CODE", "NAME"}, rows);
}

// The data dictionary's columns of a table of text columns, the first one the key: the
// column query of this product kind reads 23 values a column.
answer table_columns(QStringList names) {
    QStringList fields{"NAME", "TYPE", "LENGTH1", "LENGTH2", "DEFAULT", "NULL", "KEY_NO"};
    for (int i = fields.size(); i < 23; ++i)
        fields << "DICTIONARY" + QString::number(i);
    QVector<QVector<QVariant>> rows;
    for (int i = 0; i < names.size(); ++i) {
        QVector<QVariant> row{names.at(i), "X", "6", "0", "", "", i == 0 ? QVariant("1") : QVariant()};
        while (row.size() < fields.size())
            row << QVariant(QString());
        rows << row;
    }
    return kk_recording_driver::rows(fields, rows);
}

// The form on the stand-in driver with the recording editor on its first level.
struct edge_window : kk_form_run_window {
    edge_window() {
        kk_test_db::settings_v(z);
        // The outcome texts of the update step; the first character is the state code.
        const struct {
            const char* text;
            int kk_z_mt_l::*index;
        } texts[] = {{"Running", &kk_z_mt_l::run_index}, {"2Add OK", &kk_z_mt_l::ok_2_index},
                     {"9Error", &kk_z_mt_l::ng_xxxx_index}, {"9Exists", &kk_z_mt_l::ng_find_index}};
        z->clear_s_v(z->lang_values);
        for (const auto& t : texts) {
            mt.*(t.index) = z->count_s_i(z->lang_values);
            z->add_s(z->lang_values, t.text);
        }
        window.log = &log;
        mt.window_n = &window;
        delete top()->keyboard_n;
        top()->keyboard_n = new recording_editor(z, &mt, &log);
        top()->keyboard_n->program_p = top();
    }
    // The fixture with a line put in after its PROGRAM= line.
    bool load_with(QString fixture, QString line) {
        QFile file(fixture_s(fixture));
        if (!file.open(QIODevice::ReadOnly))
            return false;
        QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
        for (int i = 0; i < lines.size(); ++i)
            if (lines.at(i).startsWith("PROGRAM=")) {
                lines.insert(i + 1, line);
                break;
            }
        return !load_lines(lines).isEmpty();
    }
    bool start() { return loop.main_v(0, false, -1); }
    // Types the value and ends the field with Enter.
    bool enter(QString value) {
        type(value);
        return key(Qt::Key_Enter);
    }
    // The values of the DATA items after "_START".
    std::string values() {
        QStringList out;
        for (int i = 1; i < z->count_da_i(top()->da_data_n); ++i)
            out << data(i)->value_s;
        return kk_q(out.join(","));
    }
    // What the editor and the window were handed since the last look.
    std::string taken() {
        const QString out = log.join(" ");
        log.clear();
        return kk_q(out);
    }
    int levels() { return z->count_pr_i(stack.pr_list_n); }

    QStringList log;
    repaint_window window;
    kk_recording_driver driver{z};
};

}  // namespace

TEST(form_run_record_grid, keys_move_across_and_down_three_columns_of_ten) {
    // The form lays out ten records down a column and three columns across: records
    // 1-10, 11-20, 21-30. 22 records fill column three down to row two.
    const struct {
        const char* fixture;
        int records;
        int from;
        int key;
        bool shift;
        int no, row, column;
        bool read;  // the key reads the record into the form
    } cases[] = {
        {"grid_output.txt", 22, 2, Qt::Key_Tab, true, 22, 2, 3, false},
        {"grid_output.txt", 22, 22, Qt::Key_Tab, false, 2, 2, 1, false},
        {"grid_output.txt", 22, 12, Qt::Key_Right, false, 22, 2, 3, false},
        // Column three has no record in row three: back to column two, and forward
        // from there wraps to column one.
        {"grid_output.txt", 22, 3, Qt::Key_Tab, true, 13, 3, 2, false},
        {"grid_output.txt", 22, 13, Qt::Key_Tab, false, 3, 3, 1, false},
        {"grid_output.txt", 22, 12, Qt::Key_Tab, true, 2, 2, 1, false},
        // Only column one holds a record in this row: the key acts on the record.
        {"grid_output.txt", 12, 3, Qt::Key_Tab, true, 3, 3, 1, true},
        {"grid_output.txt", 22, 10, Qt::Key_Down, false, 11, 1, 2, false},
        {"grid_output.txt", 22, 11, Qt::Key_Up, false, 10, 10, 1, false},
        {"grid_output.txt", 22, 1, Qt::Key_Up, false, 1, 1, 1, false},
        // End past the last record stops at the last record; Down there stays.
        {"grid_output.txt", 22, 1, Qt::Key_End, false, 22, 2, 3, false},
        {"grid_output.txt", 22, 22, Qt::Key_Down, false, 22, 2, 3, false},
        // An input form reaches the empty slots for new records.
        {"grid_input.txt", 22, 13, Qt::Key_Tab, false, 23, 3, 3, false},
        {"grid_input.txt", 22, 3, Qt::Key_Tab, true, 23, 3, 3, false},
        {"grid_input.txt", 22, 23, Qt::Key_Tab, false, 3, 3, 1, false},
        {"grid_input.txt", 22, 1, Qt::Key_End, false, 30, 10, 3, false},
        {"grid_input.txt", 22, 22, Qt::Key_Down, false, 23, 3, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fixture) + " from " + std::to_string(c.from) + " key " + std::to_string(c.key) +
                     (c.shift ? " shift" : ""));
        edge_window w;
        w.driver.exec_answers = {code_rows(c.records)};
        ASSERT_TRUE(w.load(c.fixture));
        ASSERT_TRUE(w.start()) << kk_q(w.z->error_text);
        kk_program_l* p = w.top();
        ASSERT_EQ(p->record_rows_i, 10);
        ASSERT_EQ(p->record_columns_i, 3);
        ASSERT_TRUE(w.key(Qt::Key_Enter)) << kk_q(w.z->error_text);
        ASSERT_EQ(p->record_count_i, c.records);
        ASSERT_TRUE(w.key(Qt::Key_Left));
        ASSERT_EQ(kk_q(w.waiting()), "START=_START");
        for (int n = 1; n < c.from; ++n)
            ASSERT_TRUE(w.key(Qt::Key_Down));
        ASSERT_EQ(p->record_no_i, c.from);

        ASSERT_TRUE(w.key(c.key, c.shift)) << kk_q(w.z->error_text);
        EXPECT_EQ(p->record_no_i, c.no);
        EXPECT_EQ(p->record_row_i, c.row);
        EXPECT_EQ(p->record_column_i, c.column);
        EXPECT_EQ(p->record_x_i, (c.column - 1) * p->record_width_i);
        EXPECT_EQ(kk_q(w.waiting()), "START=_START");
        // Enter reads the record into the form; an empty slot reads nothing. The items
        // hold the page's last slot, empty, until then.
        const std::string record = c.no <= c.records ? kk_q(QString("%1,n%1").arg(c.no)) : ",";
        EXPECT_EQ(w.values(), c.read ? record : ",");
        ASSERT_TRUE(w.key(Qt::Key_Enter)) << kk_q(w.z->error_text);
        EXPECT_EQ(w.values(), record);
    }
}

TEST(form_run_fields, a_jump_accepts_the_fields_before_it_and_the_first_enter_is_handed_on) {
    // A jump from the current field to a later one: the fields before the target
    // are accepted in turn, their sections run, and the form waits at the target. The
    // keys the level hands the editor are Tab, except for the very first acceptance
    // of a form with no record list, which is the Enter that started it.
    const struct {
        const char* option;
        const char* started;
        const char* first;
        int jump;
        const char* handed;
        const char* values;
    } cases[] = {
        {"", "", "DATA=A", 5, "Tab Tab Tab", "11,12,13,14,,,"},
        {"CONTROL=BEGIN_ENTER", "caret 0 repaint Enter", "DATA=B", 5, "Tab Tab", "11,12,13,14,,,"},
        {"CONTROL=BEGIN_ENTER", "caret 0 repaint Enter", "DATA=B", 3, "", "11,12,,,,,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.option) + " jump " + std::to_string(c.jump));
        edge_window w;
        ASSERT_TRUE(w.load_with("run_fields.txt", c.option));
        ASSERT_TRUE(w.start()) << kk_q(w.z->error_text);
        EXPECT_EQ(w.taken(), c.started);
        EXPECT_EQ(kk_q(w.waiting()), c.first);
        w.top()->jump_index_i = c.jump;
        ASSERT_TRUE(w.key(Qt::Key_Tab)) << kk_q(w.z->error_text);
        EXPECT_EQ(w.taken(), c.handed);
        EXPECT_EQ(w.top()->data_index_i, c.jump);
        EXPECT_EQ(w.top()->jump_index_i, -1);
        EXPECT_EQ(w.values(), c.values);
    }
}

TEST(form_run_fields, exit3_runs_its_target_section_at_once_and_refuses_an_output_field) {
    // EXIT3 to D: D's section runs at once and the form waits at the field after it;
    // the back links lead from E to D and from D to A. EXIT3 to the output field F is
    // refused as a program error, which ends the run.
    const struct {
        const char* typed;
        bool waits;
        const char* waiting;
        const char* values;
        int back_d, back_e;
        const char* error;
    } cases[] = {
        {"3", true, "DATA=E", "3,,,14,,,", 1, 4, ""},
        {"4", false, "DATA=A", "4,,,,,,", -1, -1, "bad (mark2 in('O','N')[F]"},
        {"5", true, "DATA=B", "11,,,,,,", -1, -1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        edge_window w;
        ASSERT_TRUE(w.load("run_fields.txt"));
        ASSERT_TRUE(w.start()) << kk_q(w.z->error_text);
        EXPECT_EQ(w.enter(c.typed), c.waits) << kk_q(w.z->error_text);
        EXPECT_EQ(w.mt.status_code, c.waits ? 0 : 9);
        EXPECT_EQ(kk_q(w.z->error_text), c.error);
        EXPECT_EQ(kk_q(w.waiting()), c.waiting);
        EXPECT_EQ(w.values(), c.values);
        EXPECT_EQ(w.data(4)->next_index, c.back_d);
        EXPECT_EQ(w.data(5)->next_index, c.back_e);
    }
    // Left follows the back links.
    edge_window w;
    ASSERT_TRUE(w.load("run_fields.txt"));
    ASSERT_TRUE(w.start());
    ASSERT_TRUE(w.enter("3"));
    ASSERT_TRUE(w.key(Qt::Key_Left));
    EXPECT_EQ(kk_q(w.waiting()), "DATA=D");
    ASSERT_TRUE(w.key(Qt::Key_Left));
    EXPECT_EQ(kk_q(w.waiting()), "DATA=A");
}

TEST(form_run_calls, a_call_from_the_confirmation_step_is_not_resumed) {
    edge_window w;
    w.driver.exec_answers = {table_columns({"A", "B"})};
    ASSERT_TRUE(w.load("run_judge.txt"));
    ASSERT_TRUE(w.start()) << kk_q(w.z->error_text);
    // The program text has no header for the judge item's section; the test gives it.
    w.section(w.top()->section_judge_i)->section2_s = "IF{B=2}EXIT{+1};\nSET{B='9'};\n";
    ASSERT_TRUE(w.enter("1"));
    ASSERT_TRUE(w.enter("2"));
    EXPECT_EQ(kk_q(w.waiting()), "JUDGE= JUDGE");
    kk_program_l* first = w.top();

    ASSERT_TRUE(w.key(Qt::Key_Enter)) << kk_q(w.z->error_text);
    ASSERT_EQ(w.levels(), 2);
    EXPECT_EQ(kk_q(w.waiting()), "DATA=D");
    ASSERT_TRUE(w.key(Qt::Key_Escape));
    ASSERT_EQ(w.top(), first);
    // The statement after the call did not run, and no update was made.
    EXPECT_EQ(kk_q(w.waiting()), "JUDGE= JUDGE");
    EXPECT_EQ(w.values(), "1,2");
    EXPECT_EQ(first->resume_position_i, 0);
    EXPECT_TRUE(w.driver.lines("exec INSERT").isEmpty());

    // Escape goes back to the record's fields; the next confirmation runs the whole
    // section, the update, and the call of the next program at the end of the record.
    ASSERT_TRUE(w.key(Qt::Key_Escape));
    EXPECT_EQ(kk_q(w.waiting()), "DATA=A");
    ASSERT_TRUE(w.enter("1"));
    ASSERT_TRUE(w.enter("3"));
    ASSERT_TRUE(w.key(Qt::Key_Enter)) << kk_q(w.z->error_text);
    ASSERT_EQ(w.levels(), 2);
    ASSERT_EQ(w.driver.lines("exec INSERT").size(), 1);
    EXPECT_TRUE(w.driver.lines("exec INSERT").at(0).contains("'1', '9'")) << kk_q(w.driver.lines("exec INSERT").at(0));
    // Back on the first level, the next record starts at its first field.
    ASSERT_TRUE(w.key(Qt::Key_Escape));
    ASSERT_EQ(w.top(), first);
    EXPECT_EQ(kk_q(w.waiting()), "DATA=A");
}

TEST(form_run_calls, the_update_runs_in_the_test_environment_first) {
    // The statements of the record's end, each connection's opening named by its
    // environment; the levels on the stack after it.
    const struct {
        const char* environment;
        const char* note;
        const char* statements;
        int levels;
        const char* after_return;
    } cases[] = {
        {"REAL", "ok", "REAL: open TEST, begin, reread, insert, commit, open REAL, begin, reread, insert, commit", 2,
         ""},
        // The test run refuses the record: no real update, no call; the record stays
        // with the message.
        {"REAL", "TEST", "REAL: open TEST, begin, rollback", 1, ""},
        // The test run calls the next program and goes on when it returns.
        {"REAL", "CALL", "REAL: open TEST, begin", 2,
         "TEST: reread, insert, commit, open REAL, begin, reread, insert, commit"},
        // A run started in TEST updates once.
        {"TEST", "TEST", "TEST: begin, rollback", 1, ""},
        {"TEST", "ok", "TEST: begin, reread, insert, commit", 2, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.environment) + " " + c.note);
        edge_window w;
        w.z->environment = w.z->system_environment = c.environment;
        w.driver.exec_answers = {table_columns({"CODE", "NOTE"})};
        ASSERT_TRUE(w.load("run_test_update.txt"));
        ASSERT_TRUE(w.start()) << kk_q(w.z->error_text);
        kk_program_l* first = w.top();
        ASSERT_TRUE(w.enter("K1"));
        // The environment of the connection last opened, then the statements since the
        // last look.
        int seen = 0;
        const auto statements = [&w, &seen]() {
            QString open = "none";
            QStringList out;
            for (int i = 0; i < w.driver.log.size(); ++i) {
                const QString& line = w.driver.log.at(i);
                QString step;
                if (line.startsWith("open "))
                    step = line.contains("_t_") ? "open TEST" : "open REAL";
                else if (line.startsWith("exec SELECT Z_CANCEL") && line.endsWith(" FOR UPDATE"))
                    step = "reread";
                else if (line.startsWith("exec INSERT"))
                    step = "insert";
                else if (!line.startsWith("exec ") && !line.startsWith("driver "))
                    step = line;
                if (i < seen && step.startsWith("open "))
                    open = step.mid(5);
                else if (i >= seen && !step.isEmpty())
                    out << step;
            }
            seen = w.driver.log.size();
            return out.isEmpty() ? std::string() : kk_q(open + ": " + out.join(", "));
        };
        statements();
        ASSERT_TRUE(w.enter(c.note)) << kk_q(w.z->error_text);
        EXPECT_EQ(statements(), c.statements);
        ASSERT_EQ(w.levels(), c.levels);
        if (c.levels == 1) {
            EXPECT_EQ(kk_q(w.waiting()), "DATA=CODE");
            EXPECT_EQ(kk_q(w.cell(2, 4).trimmed()), "Error");
            continue;
        }
        ASSERT_TRUE(w.key(Qt::Key_Escape)) << kk_q(w.z->error_text);
        EXPECT_EQ(statements(), c.after_return);
        if (*c.after_return) {
            // The record's end calls the next program once more.
            ASSERT_EQ(w.levels(), 2);
            ASSERT_TRUE(w.key(Qt::Key_Escape)) << kk_q(w.z->error_text);
        }
        ASSERT_EQ(w.top(), first);
        EXPECT_EQ(kk_q(w.waiting()), "DATA=CODE");
        EXPECT_EQ(kk_q(w.z->environment), c.environment);
    }
}

TEST(form_run_calls, each_record_end_calls_the_next_block_of_the_file) {
    edge_window w;
    ASSERT_TRUE(w.load("run_chain.txt"));
    ASSERT_TRUE(w.start()) << kk_q(w.z->error_text);
    const char* const fields[] = {"DATA=A", "DATA=B", "DATA=C"};
    for (int level = 1; level <= 3; ++level) {
        ASSERT_EQ(w.levels(), level);
        EXPECT_EQ(kk_q(w.waiting()), fields[level - 1]);
        if (level < 3) {
            ASSERT_TRUE(w.enter(QString::number(level))) << kk_q(w.z->error_text);
        }
    }
    for (int level = 2; level >= 1; --level) {
        ASSERT_TRUE(w.key(Qt::Key_Escape));
        ASSERT_EQ(w.levels(), level);
        EXPECT_EQ(kk_q(w.waiting()), fields[level - 1]);
        EXPECT_EQ(kk_q(w.data(1)->value_s), kk_q(QString::number(level)));
    }
}

namespace {

class form_run_pages : public ::testing::TestWithParam<kk_test_db::product> {};

}  // namespace

TEST_P(form_run_pages, the_query_pages_forward_jumps_to_page_three_and_back) {
    KK_REQUIRE_TEST_DB(GetParam());
    const kk_test_db::product p = GetParam();
    kk_server_run_window w(p);
    kk_window_l window;
    w.mt.window_n = &window;
    // The tests of the folder run side by side in processes of their own.
    const QString table =
        kk_server_schema_s(p) + ".TST_RT19_PAGE" + QString::number(QCoreApplication::applicationPid());
    ASSERT_TRUE(w.make_table(table)) << kk_q(w.z->error_text);
    kk_table_dropper drop{w, table};
    for (int n = 1; n <= 12; ++n) {
        const QString code = QString("A%1").arg(n, 2, 10, QChar('0'));
        ASSERT_EQ(w.dbo("INSERT INTO " + table + " (E2E_CODE,E2E_NAME,E2E_NOTE," + w.mt.z_all_name_s("") +
                        ") SELECT '" + code + "','name " + code + "','x',' ',' ',' ',' ',' ',' ',' ',' '"),
                  0)
            << kk_q(w.z->error_text);
    }
    ASSERT_EQ(w.dbo("UPDATE " + table + " SET Z_CANCEL='20261215000000000' WHERE E2E_CODE='A11'"), 0);
    w.mt.sql_n->sql_close_v(w.z->commit_code, 1);

    ASSERT_TRUE(w.load_for(table, "run_input.txt"));
    ASSERT_TRUE(w.loop.main_v(0, false, -1)) << kk_q(w.z->error_text);
    ASSERT_TRUE(w.key(Qt::Key_Enter)) << kk_q(w.z->error_text);
    kk_program_l* top = w.top();
    // Five records a page: 12 rows give three pages and one of room for new records.
    ASSERT_EQ(top->record_count_i, 12);
    EXPECT_EQ(top->page_count_i, 4);
    EXPECT_EQ(top->record_last_i, 20);
    EXPECT_EQ(window.y_scroll_max_i(), 19);
    // The page's records on screen lines 6 to 10: state text and code.
    const auto page = [&w]() {
        QStringList out;
        for (int line = 6; line <= 10; ++line)
            out << (w.cell(line, 1) + " " + w.cell(line, 14)).trimmed();
        return kk_q(out.join("|"));
    };
    EXPECT_EQ(page(), "A01|A02|A03|A04|A05");

    // Down on the search line shows page 2.
    EXPECT_EQ(kk_q(w.waiting()), "SET=_DUMMY");
    ASSERT_TRUE(w.key(Qt::Key_Down)) << kk_q(w.z->error_text);
    EXPECT_EQ(top->page_no_i, 2);
    EXPECT_EQ(window.y_scroll_value_i(), 5);
    EXPECT_EQ(page(), "A06|A07|A08|A09|A10");

    // The scroll bar jumps to page 3; every record number gets its mark.
    top->scroll_y_v(10 + 1, 2);
    EXPECT_EQ(top->page_no_i, 3);
    EXPECT_EQ(page(), "Cancelled A11|A12|||");
    for (int n = 1; n <= 15; ++n) {
        EXPECT_EQ(top->record_state_n->v.value(n), n == 11 ? w.mt.xx_1_index : n <= 12 ? -2 : -1) << n;
    }

    // Up on the search line goes back to page 2; the list starts at its first record,
    // and a change there reaches the right row.
    ASSERT_TRUE(w.key(Qt::Key_Up)) << kk_q(w.z->error_text);
    EXPECT_EQ(top->page_no_i, 2);
    EXPECT_EQ(page(), "A06|A07|A08|A09|A10");
    ASSERT_TRUE(w.key(Qt::Key_Left));
    EXPECT_EQ(kk_q(w.waiting()), "START=_START");
    EXPECT_EQ(top->record_no_i, 6);
    ASSERT_TRUE(w.key(Qt::Key_Down));
    for (const char* value : {"3", "changed", "n"}) {
        w.type(value);
        ASSERT_TRUE(w.key(Qt::Key_Enter)) << kk_q(w.z->error_text) << value;
    }
    EXPECT_EQ(kk_q(w.waiting()), "START=_START");
    EXPECT_EQ(kk_q(w.cell(7, 1)), "Change OK");
    ASSERT_EQ(w.dbo("SELECT E2E_CODE FROM " + table + " WHERE E2E_NAME='changed'"), 0);
    EXPECT_EQ(kk_q(QStringList(w.mt.sql_n->s_result_n->v.toList()).join(",")), "A07");
}

INSTANTIATE_TEST_SUITE_P(servers, form_run_pages, ::testing::Values(kk_test_db::postgresql, kk_test_db::mariadb),
                         kk_server_label);
