// A compiled input form run end to end on both test servers: fed keys and typed values
// add, change, query and cancel records of an application table, each step checked
// through a second connection and in the painted cells; calls of the next program
// from the operation code and from the check before an update.
#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <Qt>

#include "kk_form_run_servers.h"
#include "kk_sql_l.h"
#include "kk_test_connection.h"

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

// The rows of a query as a second connection reads them, each value trimmed; a failed
// query gives the one row "error " + the reason.
QVector<QStringList> rows_apart(kk_test_db::product p, const QString& query) {
    const QString name = QString("form_run_other_") + kk_server_label({p, 0}).c_str();
    QVector<QStringList> rows;
    {
        QSqlDatabase db = kk_test_db::open(p, name, kk_test_connection::login_s(p, "REAL", "DBO"),
                                           kk_test_db::password_s("REAL"));
        QSqlQuery q(db);
        if (!q.exec(query))
            rows.append({"error " + q.lastError().text()});
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i).toString().trimmed();
            rows.append(row);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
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
             rows_apart(GetParam(), "SELECT E2E_CODE,E2E_NAME,E2E_NOTE,Z_ADD,Z_CHANGE,Z_CANCEL FROM " + w.table +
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
    const QStringList held{rows_apart(GetParam(), "SELECT COUNT(*) FROM " + w.table + "L").value(0).value(0),
                           rows_apart(GetParam(), "SELECT E2E_CODE FROM " + w.table).value(0).value(0)};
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
    EXPECT_EQ(kk_q(rows_apart(GetParam(), "SELECT COUNT(*) FROM " + w.table + " WHERE Z_CANCEL=' '").value(0).value(0)),
              "2");
}

// A record the table refuses: the message line gives the server's words, the record's
// row the values the table kept, and the record takes a good change at once, not taken
// as changed by someone else.
TEST_P(form_run_servers, a_refused_record_says_why_shows_what_is_stored_and_takes_a_good_change) {
    KK_REQUIRE_TEST_DB(GetParam());
    const struct {
        const char* label;
        const char* seed;  // "" an empty table
        QStringList refused;
        const char* kept;  // the table's rows after the refusal
        QStringList good;
        const char* stored;
    } cases[] = {
        {"add", "", {"2", "A1", "bad", "x"}, "", {"2", "A1", "good", "x"}, "A1 good x"},
        {"change", "'A1','a','x'", {"3", "bad", "y"}, "A1 a x", {"3", "good", "y"}, "A1 good y"},
        // No record noted "keep" may be cancelled.
        {"cancel", "'A1','a','keep'", {"1", ""}, "A1 a keep", {"3", "b", "free", "1", ""}, "A1 b free cancelled"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        kk_server_run_window w(GetParam(), "TST_RT42_NO");
        ASSERT_TRUE(w.make_table()) << kk_q(w.z->error_text);
        kk_table_dropper drop{w, w.table};
        ASSERT_EQ(w.dbo("ALTER TABLE " + w.table +
                        " ADD CONSTRAINT rt42_ck CHECK (E2E_NAME <> 'bad' AND (Z_CANCEL = ' ' OR E2E_NOTE <> 'keep'))"),
                  0)
            << kk_q(w.z->error_text);
        w.mt.sql_n->sql_close_v(w.z->commit_code, 1);
        if (*c.seed) {
            ASSERT_TRUE(w.seed_b({c.seed})) << kk_q(w.z->error_text);
        }
        const auto table = [&]() {
            const QString query = "SELECT E2E_CODE,E2E_NAME,E2E_NOTE,Z_CANCEL FROM " + w.table + " ORDER BY E2E_CODE";
            QStringList out;
            for (QStringList row : rows_apart(GetParam(), query)) {
                const bool cancelled = row.size() > 3 && !row.takeLast().isEmpty();
                out << row.join(" ") + (cancelled ? " cancelled" : "");
            }
            return out.join("; ").toStdString();
        };
        // Record 1 of the list is screen line 6: its code, name and note in columns 14,
        // 21 and 32.
        const auto row = [&]() { return kk_q((w.cell(6, 14) + " " + w.cell(6, 21) + " " + w.cell(6, 32)).trimmed()); };
        const auto enter = [&](const QStringList& values) {
            for (const QString& value : values) {
                w.type(value);
                if (!w.key(Qt::Key_Enter))
                    return false;
            }
            return true;
        };

        ASSERT_TRUE(w.start_b("run_input.txt")) << kk_q(w.z->error_text);
        ASSERT_TRUE(enter(c.refused)) << kk_q(w.z->error_text);
        EXPECT_EQ(kk_q(w.waiting()), "START=_START");
        EXPECT_EQ(kk_q(w.cell(6, 1)), "Error");
        EXPECT_NE(w.cell(2, 4).indexOf("rt42_ck", 0, Qt::CaseInsensitive), -1) << kk_q(w.cell(2, 4));
        EXPECT_EQ(table(), c.kept);
        EXPECT_EQ(row(), c.kept);

        ASSERT_TRUE(enter(c.good)) << kk_q(w.z->error_text);
        EXPECT_NE(kk_q(w.cell(6, 1)), "Error") << kk_q(w.cell(2, 4));
        EXPECT_EQ(table(), c.stored);
    }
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
