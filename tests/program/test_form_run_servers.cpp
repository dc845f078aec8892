// A compiled input form run end to end on both test servers: fed keys and typed values
// add, change, query and cancel records of an application table, each step checked
// through a second connection and in the painted cells; calls of the next program
// from the operation code and from the check before an update.
#include <gtest/gtest.h>

#include <Qt>

#include "kk_form_run_servers.h"
#include "kk_sql_l.h"

namespace {

class form_run_servers : public ::testing::TestWithParam<kk_test_db::product> {};

// The codes the choice list of the operation code offers.
std::string choice_codes(kk_data_l* start) {
    const QStringList parts = start->check_s.split(',');
    QStringList codes;
    for (int i = 0; i < parts.size(); i += 2)
        codes << parts.at(i);
    return codes.join(",").toStdString();
}

// Every cell painted on a screen row, "column:text" in column order.
std::string row_cells(kk_form_run_window& w, int row) {
    QStringList cells;
    kk_paint_list_l* list = w.top()->paint_list_n;
    for (int i = 0; i < list->count_i(); ++i)
        if (list->at_n(i)->row_i == row)
            cells << QString::number(list->at_n(i)->column_i) + ":" + list->at_n(i)->text_s;
    return cells.join("|").toStdString();
}

}  // namespace

TEST_P(form_run_servers, an_input_form_adds_changes_queries_and_cancels_records) {
    KK_REQUIRE_TEST_DB(GetParam());
    kk_server_run_window w(GetParam(), "TST_RT19_E2E");
    ASSERT_TRUE(w.make_table()) << kk_q(w.z->error_text);
    kk_table_dropper drop{w, w.table};

    // The rows as a second connection reads them: key, name, note and which audit
    // stamps are set (A added, U changed, C cancelled).
    const auto rows = [&]() {
        QStringList out;
        for (const QStringList& row :
             kk_rows_apart(GetParam(), "SELECT E2E_CODE,E2E_NAME,E2E_NOTE,Z_ADD,Z_CHANGE,Z_CANCEL FROM " + w.table +
                                           " ORDER BY E2E_CODE")) {
            QString stamps;
            for (int i = 3; i < row.size(); ++i)
                if (!row.at(i).isEmpty())
                    stamps += QString("AUC").at(i - 3);
            out << (row.size() < 6 ? row.value(0)
                                   : QString("%1 %2 %3 %4").arg(row.at(0), row.at(1), row.at(2), stamps));
        }
        return out.join("; ").toStdString();
    };
    // Types each value into the field the form waits at and ends it with Enter.
    const auto enter = [&](QStringList values) {
        for (const QString& value : values) {
            w.type(value);
            if (!w.key(Qt::Key_Enter))
                return false;
        }
        return true;
    };

    ASSERT_TRUE(w.load_for(w.table, "run_input.txt"));
    ASSERT_TRUE(w.loop.main_v(0, false, -1)) << kk_q(w.z->error_text) << " " << kk_q(w.z->error_location);
    EXPECT_EQ(kk_q(w.waiting()), "SET=_DUMMY");
    // The query of the empty table, then into the record list.
    ASSERT_TRUE(w.key(Qt::Key_Enter)) << kk_q(w.z->error_text);
    EXPECT_EQ(w.top()->record_count_i, 0);
    ASSERT_TRUE(w.key(Qt::Key_Left));
    EXPECT_EQ(kk_q(w.waiting()), "START=_START");

    // Add A1.
    ASSERT_TRUE(enter({"2"}));
    EXPECT_EQ(kk_q(w.waiting()), "DATA=E2E_CODE");
    ASSERT_TRUE(enter({"A1", "first", "note"})) << kk_q(w.z->error_text);
    EXPECT_EQ(kk_q(w.waiting()), "START=_START");
    EXPECT_EQ(rows(), "A1 first note A");
    // Record r of the list is screen line 5 + r; the state text in column 1.
    EXPECT_EQ(kk_q(w.cell(6, 1)), "Add OK");

    // The check before the update refuses B2: nothing of it reaches the table.
    ASSERT_TRUE(w.key(Qt::Key_Down));
    EXPECT_EQ(w.top()->record_no_i, 2);
    ASSERT_TRUE(enter({"2", "B2", "bname", "BAD"})) << kk_q(w.z->error_text);
    EXPECT_EQ(kk_q(w.waiting()), "START=_START");
    EXPECT_EQ(w.mt.status_code, 0);
    EXPECT_EQ(rows(), "A1 first note A");
    EXPECT_EQ(kk_q(w.cell(7, 1)), "Error");

    // Change A1: the key is not asked for again.
    ASSERT_TRUE(w.key(Qt::Key_Up));
    EXPECT_EQ(w.top()->record_no_i, 1);
    ASSERT_TRUE(enter({"3"}));
    EXPECT_EQ(kk_q(w.waiting()), "DATA=E2E_NAME");
    ASSERT_TRUE(enter({"second", "n2"})) << kk_q(w.z->error_text);
    EXPECT_EQ(rows(), "A1 second n2 AU");

    // Add B2 with a note the check lets through, then cancel it.
    ASSERT_TRUE(w.key(Qt::Key_Down));
    ASSERT_TRUE(enter({"2", "B2", "bname", "fine"})) << kk_q(w.z->error_text);
    EXPECT_EQ(rows(), "A1 second n2 AU; B2 bname fine A");
    ASSERT_TRUE(enter({"1"}));
    EXPECT_EQ(kk_q(w.waiting()), "JUDGE= JUDGE");
    ASSERT_TRUE(enter({""})) << kk_q(w.z->error_text);
    EXPECT_EQ(kk_q(w.waiting()), "START=_START");
    EXPECT_EQ(rows(), "A1 second n2 AU; B2 bname fine AC");

    // Back to the search line and query again: both records are in the list, the
    // cancelled one marked.
    ASSERT_TRUE(w.key(Qt::Key_Left));
    EXPECT_EQ(kk_q(w.waiting()), "SET=_DUMMY");
    ASSERT_TRUE(w.key(Qt::Key_Enter)) << kk_q(w.z->error_text);
    EXPECT_EQ(w.top()->record_count_i, 2);
    const struct {
        int line;
        const char* state;
        const char* code;
        const char* name;
        const char* note;
    } cells[] = {
        {6, "", "A1", "second", "n2"},
        {7, "Cancelled", "B2", "bname", "fine"},
        {8, "", "", "", ""},
    };
    EXPECT_EQ(kk_q(w.cell(5, 1)), "CODE   NAME       NOTE");
    for (const auto& c : cells) {
        EXPECT_EQ(kk_q(w.cell(c.line, 1)), c.state) << c.line;
        EXPECT_EQ(kk_q(w.cell(c.line, 14)), c.code) << c.line;
        EXPECT_EQ(kk_q(w.cell(c.line, 21)), c.name) << c.line;
        EXPECT_EQ(kk_q(w.cell(c.line, 32)), c.note) << c.line;
    }
    EXPECT_EQ(rows(), "A1 second n2 AU; B2 bname fine AC");
}

TEST_P(form_run_servers, the_record_list_keys_and_choice_lists) {
    KK_REQUIRE_TEST_DB(GetParam());
    kk_server_run_window w(GetParam(), "TST_RT19_LIST");
    ASSERT_TRUE(w.make_table()) << kk_q(w.z->error_text);
    kk_table_dropper drop{w, w.table};
    ASSERT_TRUE(w.seed_b({"'A1','a','x'"})) << kk_q(w.z->error_text);

    ASSERT_TRUE(w.start_b("run_input.txt")) << kk_q(w.z->error_text);
    ASSERT_EQ(w.top()->record_count_i, 1);
    kk_data_l* start = w.data(0);
    // A record read may be cancelled, added again or changed; an empty slot only added.
    EXPECT_EQ(choice_codes(start), "1,2,3");
    ASSERT_TRUE(w.key(Qt::Key_Down));
    EXPECT_EQ(w.top()->record_no_i, 2);
    EXPECT_EQ(choice_codes(start), "2");

    // End in an input form goes to the last slot of the page, past the last record.
    ASSERT_TRUE(w.key(Qt::Key_End));
    EXPECT_EQ(w.top()->record_no_i, 5);
    EXPECT_EQ(w.top()->record_row_i, 5);
    ASSERT_TRUE(w.key(Qt::Key_Home));
    EXPECT_EQ(w.top()->record_no_i, 1);

    // Down stops at the last slot there is room for.
    const int last = w.top()->record_last_i;
    for (int i = 1; i < last + 2; ++i)
        ASSERT_TRUE(w.key(Qt::Key_Down)) << i;
    EXPECT_EQ(w.top()->record_no_i, last);
    EXPECT_EQ(kk_q(w.waiting()), "START=_START");
}

TEST_P(form_run_servers, operation_code_0_and_the_check_before_an_update_call_the_next_program) {
    KK_REQUIRE_TEST_DB(GetParam());
    kk_server_run_window w(GetParam(), "TST_RT19_NEXT");
    ASSERT_TRUE(w.make_table()) << kk_q(w.z->error_text);
    kk_table_dropper drop{w, w.table};

    ASSERT_TRUE(w.start_b("run_input_next.txt")) << kk_q(w.z->error_text);
    kk_program_l* first = w.top();
    EXPECT_EQ(choice_codes(w.data(0)), "2");
    w.type("0");
    ASSERT_TRUE(w.key(Qt::Key_Enter)) << kk_q(w.z->error_text);
    ASSERT_EQ(w.z->count_pr_i(w.stack.pr_list_n), 2);
    EXPECT_EQ(kk_q(w.waiting()), "DATA=NEXT_A");
    ASSERT_TRUE(w.key(Qt::Key_Escape)) << kk_q(w.z->error_text);
    ASSERT_EQ(w.top(), first);
    EXPECT_EQ(w.z->count_pr_i(w.stack.pr_list_n), 1);
    EXPECT_EQ(kk_q(w.waiting()), "START=_START");

    // The check before the update calls the next program; the update goes on when
    // that level ends.
    for (const char* value : {"2", "C1", "CALL"}) {
        w.type(value);
        ASSERT_TRUE(w.key(Qt::Key_Enter)) << kk_q(w.z->error_text) << value;
    }
    ASSERT_EQ(w.z->count_pr_i(w.stack.pr_list_n), 2);
    EXPECT_EQ(kk_q(w.waiting()), "DATA=NEXT_A");
    ASSERT_TRUE(w.dbo("SELECT E2E_NAME FROM " + w.table + " WHERE E2E_CODE='C1'") == 0);
    EXPECT_EQ(w.z->count_s_i(w.mt.sql_n->s_result_n), 0);
    ASSERT_TRUE(w.key(Qt::Key_Escape)) << kk_q(w.z->error_text);
    ASSERT_EQ(w.top(), first);
    EXPECT_EQ(kk_q(w.waiting()), "START=_START");
    EXPECT_EQ(w.mt.status_code, 0) << kk_q(w.z->error_text);
    ASSERT_TRUE(w.dbo("SELECT E2E_NAME FROM " + w.table + " WHERE E2E_CODE='C1'") == 0);
    EXPECT_EQ(kk_q(w.z->at_s(w.mt.sql_n->s_result_n, 0)), "CALL");
}

// The check before the update writes as another login, which commits the update's
// transaction: the work stays stored, and the refusal after it says so in place of
// its own text.
TEST_P(form_run_servers, a_refused_record_whose_work_a_change_of_login_committed_says_so) {
    KK_REQUIRE_TEST_DB(GetParam());
    kk_server_run_window w(GetParam(), "TST_RT19_LOGIN");
    ASSERT_TRUE(w.make_table()) << kk_q(w.z->error_text);
    kk_table_dropper drop{w, w.table};
    ASSERT_EQ(w.dbo("DROP TABLE IF EXISTS " + w.table + "L"), 0) << kk_q(w.z->error_text);
    ASSERT_EQ(w.dbo("CREATE TABLE " + w.table + "L (N INT NOT NULL)"), 0) << kk_q(w.z->error_text);
    kk_table_dropper drop_log{w, w.table + "L"};
    w.mt.sql_n->sql_close_v(w.z->commit_code, 1);

    ASSERT_TRUE(w.start_b("run_login_change.txt")) << kk_q(w.z->error_text);
    for (const char* value : {"2", "A1", "first"}) {
        w.type(value);
        ASSERT_TRUE(w.key(Qt::Key_Enter)) << kk_q(w.z->error_text) << value;
    }
    EXPECT_EQ(kk_q(w.waiting()), "START=_START");
    EXPECT_EQ(kk_q(w.cell(6, 1)), "Error");
    EXPECT_EQ(kk_q(w.cell(2, 4).trimmed()),
              kk_q("committed by login change (" + kk_test_connection::login_s(GetParam(), "REAL", "INP") + "/" +
                   kk_test_connection::login_s(GetParam(), "REAL", "DBO") + ")"));
    // As a second connection reads them: the log row and the refused record.
    const QStringList held{kk_rows_apart(GetParam(), "SELECT COUNT(*) FROM " + w.table + "L").value(0).value(0),
                           kk_rows_apart(GetParam(), "SELECT E2E_CODE FROM " + w.table).value(0).value(0)};
    EXPECT_EQ(kk_q(held.join("|")), "1|A1");
}

// Escape at the confirmation of a cancel puts the record's shown values back where the
// record stands in the list, and nowhere else: not over the status line, which the
// record's own lines of the form would reach.
TEST_P(form_run_servers, escape_at_the_confirmation_of_a_cancel_repaints_the_record_in_its_row) {
    KK_REQUIRE_TEST_DB(GetParam());
    kk_server_run_window w(GetParam(), "TST_RT19_KEEP");
    ASSERT_TRUE(w.make_table()) << kk_q(w.z->error_text);
    kk_table_dropper drop{w, w.table};
    ASSERT_TRUE(w.seed_b({"'A1','apple','red'", "'B2','pear','green'"})) << kk_q(w.z->error_text);

    ASSERT_TRUE(w.start_b("run_items.txt")) << kk_q(w.z->error_text);
    ASSERT_EQ(w.top()->record_count_i, 2);
    // The status line shows the choice list of the wait before: Home waits at the same
    // record again, so that the line stands as it does while the user picks a code.
    ASSERT_TRUE(w.key(Qt::Key_Home));
    const struct {
        int record;
        const char* code;
        const char* name;
        const char* note;
    } records[] = {{1, "A1", "apple", "red"}, {2, "B2", "pear", "green"}};
    for (const auto& r : records) {
        SCOPED_TRACE(r.record);
        // Record r of the list is screen line 7 + r; its code, name and note in columns
        // 14, 21 and 32.
        const int line = 7 + r.record, other = r.record == 1 ? 9 : 8;
        const std::string status = row_cells(w, 3);
        const std::string beside = row_cells(w, other);
        w.type("1");
        ASSERT_TRUE(w.key(Qt::Key_Enter)) << kk_q(w.z->error_text);
        ASSERT_EQ(kk_q(w.waiting()), "JUDGE= JUDGE");
        ASSERT_TRUE(w.key(Qt::Key_Escape)) << kk_q(w.z->error_text);
        EXPECT_EQ(kk_q(w.waiting()), "START=_START");
        EXPECT_EQ(w.top()->record_no_i, r.record);
        EXPECT_EQ(row_cells(w, 3), status);
        EXPECT_EQ(row_cells(w, other), beside);
        EXPECT_EQ(kk_q(w.cell(line, 14) + "|" + w.cell(line, 21) + "|" + w.cell(line, 32)),
                  std::string(r.code) + "|" + r.name + "|" + r.note);
        ASSERT_TRUE(w.key(Qt::Key_Down));
    }
    EXPECT_EQ(
        kk_q(kk_rows_apart(GetParam(), "SELECT COUNT(*) FROM " + w.table + " WHERE Z_CANCEL=' '").value(0).value(0)),
        "2");
}

namespace {

// The form over a table of its own whose CHECK constraint refuses a name "bad" and the
// cancel of a record noted "keep", run up to its record list.
struct refusing_form {
    kk_server_run_window w;
    kk_table_dropper drop{w, w.table};
    refusing_form(kk_test_db::product p, const char* table) : w(p, table) {}
    bool start_b(const char* seed) {
        if (!w.make_table() ||
            w.dbo("ALTER TABLE " + w.table +
                  " ADD CONSTRAINT rt45_ck CHECK (E2E_NAME <> 'bad' AND (Z_CANCEL = ' ' OR E2E_NOTE <> 'keep'))") != 0)
            return false;
        w.mt.sql_n->sql_close_v(w.z->commit_code, 1);
        return (!*seed || w.seed_b({seed})) && w.start_b("run_input.txt");
    }
    // The table's rows, "code name note" and " cancelled".
    std::string table(kk_test_db::product p) {
        const QString query = "SELECT E2E_CODE,E2E_NAME,E2E_NOTE,Z_CANCEL FROM " + w.table + " ORDER BY E2E_CODE";
        QStringList out;
        for (QStringList row : kk_rows_apart(p, query)) {
            const bool cancelled = row.size() > 3 && !row.takeLast().isEmpty();
            out << row.join(" ") + (cancelled ? " cancelled" : "");
        }
        return out.join("; ").toStdString();
    }
    // Record 1 of the list is screen line 6: its code, name and note in columns 14, 21
    // and 32.
    std::string row() { return kk_q((w.cell(6, 14) + " " + w.cell(6, 21) + " " + w.cell(6, 32)).trimmed()); }
    // Each value typed into the field the form waits at, then Enter; "=" takes the field
    // as it stands.
    bool enter_b(const QStringList& values) {
        for (const QString& value : values) {
            if (value != "=")
                w.type(value);
            if (!w.key(Qt::Key_Enter))
                return false;
        }
        return true;
    }
    // The codes the record's choice list offers, with "!" after them when the status
    // line shows another list.
    std::string choices() {
        kk_data_l* start = w.data(0);
        const bool shown = w.cell(3, 1).contains("}{" + start->check_s + "}");
        return choice_codes(start) + (shown ? "" : "!");
    }
};

}  // namespace

// A record that the table or the check before the update refuses keeps what was typed,
// with the reason on the message line; the choices follow the record as it stands. The
// next try, with only the wrong value corrected, stores the whole record: it is compared
// with what the table holds and writes what differs from it. A cancel stores the
// table's values, and a list read again shows what the table holds.
TEST_P(form_run_servers, a_refused_record_keeps_what_was_typed_and_the_corrected_try_stores_it) {
    KK_REQUIRE_TEST_DB(GetParam());
    const struct {
        const char* label;
        const char* seed;  // "" an empty table
        QStringList refused;
        const char* reason;  // on the message line
        const char* shown;   // the record's row after the refusal
        const char* choices;
        const char* meanwhile;  // a change of another connection, then the list read again
        QStringList good;
        const char* stored;  // the table after the good try, and the record's row
        const char* row;
        const char* choices_after;
    } cases[] = {
        {"add", "", {"2", "A1", "bad", "x"}, "rt45_ck", "A1 bad x", "2", "", {"2", "=", "good", "="}, "A1 good x",
         "A1 good x", "1,2,3"},
        {"change_of_two", "'A1','a','x'", {"3", "bad", "y"}, "rt45_ck", "A1 bad y", "1,2,3", "", {"3", "good", "="},
         "A1 good y", "A1 good y", "1,2,3"},
        {"checked_before", "'A1','a','x'", {"3", "b", "BAD"}, "refused", "A1 b BAD", "1,2,3", "", {"3", "=", "fine"},
         "A1 b fine", "A1 b fine", "1,2,3"},
        {"cancel", "'A1','a','keep'", {"1", ""}, "rt45_ck", "A1 a keep", "1,2,3", "", {"3", "b", "free", "1", ""},
         "A1 b free cancelled", "A1 b free", "2"},
        {"cancel_after_a_refused_change", "'A1','a','x'", {"3", "bad", "y"}, "rt45_ck", "A1 bad y", "1,2,3", "",
         {"1", ""}, "A1 a x cancelled", "A1 a x", "2"},
        {"read_again", "'A1','a','x'", {"3", "bad", "y"}, "rt45_ck", "A1 bad y", "1,2,3", "UPDATE @T SET E2E_NOTE='z'",
         {"3", "good", "="}, "A1 good z", "A1 good z", "1,2,3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        refusing_form f(GetParam(), "TST_RT45_NO");
        kk_server_run_window& w = f.w;
        ASSERT_TRUE(f.start_b(c.seed)) << kk_q(w.z->error_text);
        const std::string before = f.table(GetParam());

        ASSERT_TRUE(f.enter_b(c.refused)) << kk_q(w.z->error_text);
        EXPECT_EQ(kk_q(w.waiting()), "START=_START");
        EXPECT_EQ(kk_q(w.cell(6, 1)), "Error");
        EXPECT_NE(w.cell(2, 4).indexOf(c.reason, 0, Qt::CaseInsensitive), -1) << kk_q(w.cell(2, 4));
        EXPECT_EQ(f.table(GetParam()), before);
        EXPECT_EQ(f.row(), c.shown);
        EXPECT_EQ(f.choices(), c.choices);

        if (*c.meanwhile) {
            EXPECT_EQ(kk_rows_apart(GetParam(), QString(c.meanwhile).replace("@T", w.table)).value(0).value(0), "");
            ASSERT_TRUE(w.key(Qt::Key_Left) && w.key(Qt::Key_Enter) && w.key(Qt::Key_Left)) << kk_q(w.z->error_text);
            EXPECT_EQ(f.row(), f.table(GetParam()));
        }
        ASSERT_TRUE(f.enter_b(c.good)) << kk_q(w.z->error_text);
        EXPECT_NE(kk_q(w.cell(6, 1)), "Error") << kk_q(w.cell(2, 4));
        EXPECT_EQ(f.table(GetParam()), c.stored);
        EXPECT_EQ(f.row(), c.row);
        EXPECT_EQ(f.choices(), c.choices_after);
    }
}

// Escape in a new try of a record left not done drops that try's edits: the record
// shows again what was typed in the refused one, still not done.
TEST_P(form_run_servers, escape_in_a_new_try_shows_what_the_refused_one_typed) {
    KK_REQUIRE_TEST_DB(GetParam());
    refusing_form f(GetParam(), "TST_RT45_ESC");
    kk_server_run_window& w = f.w;
    ASSERT_TRUE(f.start_b("'A1','a','x'")) << kk_q(w.z->error_text);
    ASSERT_TRUE(f.enter_b({"3", "bad", "y"})) << kk_q(w.z->error_text);
    ASSERT_EQ(f.row(), "A1 bad y");
    // In the record's fields, and at the confirmation of a cancel.
    const QStringList tries[] = {{"3", "other"}, {"1"}};
    for (const QStringList& keys : tries) {
        SCOPED_TRACE(kk_q(keys.join(",")));
        ASSERT_TRUE(f.enter_b(keys)) << kk_q(w.z->error_text);
        w.type("zzz");
        ASSERT_TRUE(w.key(Qt::Key_Escape)) << kk_q(w.z->error_text);
        EXPECT_EQ(kk_q(w.waiting()), "START=_START");
        EXPECT_EQ(f.row(), "A1 bad y");
        EXPECT_EQ(kk_q(w.cell(6, 1)), "Error");
    }
    EXPECT_EQ(f.table(GetParam()), "A1 a x");
}

// A program file's query that the server refuses names the file and the line of the
// query after the server's text.
TEST_P(form_run_servers, a_refused_form_query_names_the_file_and_the_line_of_the_query) {
    KK_REQUIRE_TEST_DB(GetParam());
    kk_server_run_window w(GetParam(), "TST_RT19_GONE");
    ASSERT_TRUE(w.make_table()) << kk_q(w.z->error_text);
    kk_table_dropper drop{w, w.table};
    ASSERT_TRUE(w.load_for(w.table, "run_items.txt"));
    ASSERT_TRUE(w.loop.main_v(0, false, -1)) << kk_q(w.z->error_text);
    // The table goes after the compile, so that the query is what fails.
    ASSERT_EQ(w.dbo("DROP TABLE " + w.table), 0) << kk_q(w.z->error_text);
    w.mt.sql_n->sql_close_v(w.z->commit_code, 1);
    EXPECT_FALSE(w.key(Qt::Key_Enter));
    EXPECT_EQ(w.mt.status_code, 9);
    EXPECT_NE(w.z->error_text.indexOf("TST_RT19_GONE", 0, Qt::CaseInsensitive), -1) << kk_q(w.z->error_text);
    // The SQL= line is the ninth of the file.
    EXPECT_EQ(kk_q(w.z->error_location + " " + w.z->error_detail),
              kk_q("SQL= (file " + w.home.path("RUN_INPUT.TXT") + ", line [000009])"));
}

INSTANTIATE_TEST_SUITE_P(servers, form_run_servers, ::testing::Values(kk_test_db::postgresql, kk_test_db::mariadb),
                         kk_server_label);
