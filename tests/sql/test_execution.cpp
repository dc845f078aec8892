// One statement on the connection object: the outcome is cleared, BEGIN TRAN, COMMIT
// and ROLLBACK become the connection's own calls, every other statement is sent, and
// its rows arrive flat in the list or as CSV or TAB lines of a file.
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <vector>

#include "kk_recording_driver.h"
#include "kk_sql2_l.h"
#include "kk_test_connection.h"
#include "kk_test_db.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kk_test_home.h"
#include "s_l.h"

namespace {

// Sends one statement under a fixed login with no file path, no text after the statement and no
// password key, and hands back the result of sql: 0 for success, 5 for a failure in the checks
// below. The default kind "SQL" clears the list first, so a second run with the same list holds
// that second statement's values alone.
int run(kk_sql2_l& c, s_l* out, const QString& statement, const QString& kind = "SQL") {
    return c.sql(out, kind, "U", "Pw_x9", statement, "", "", "", "");
}

// Copies the values into a QStringList so that one comparison checks their number, order and text
// together.
QStringList list_of(const s_l& out) { return QStringList(out.v.toList()); }

// Ten rows of one text column.
kk_recording_driver::answer ten_rows() {
    // The values are the texts "0" to "9", one column wide, so the size of the delivered list
    // equals the number of rows fetched. The row limit checks rely on that.
    QVector<QVector<QVariant>> rows;
    for (int i = 0; i < 10; ++i)
        rows.append({QString::number(i)});
    return kk_recording_driver::rows({"N"}, rows);
}

// All cases travel as the columns of a single row. Because values arrive flat, entry i of the list
// belongs to case i, and one statement is enough for the whole table.
TEST(execution, values_arrive_without_trailing_blanks_and_null_as_empty) {
    kk_test_connection t('M');
    kk_recording_driver recorder(t.z);
    // Locals are destroyed in reverse order, so the connection object goes before the recorder and
    // the test connection whose pointers it was given. Keep this order of declarations in new
    // tests.
    kk_sql2_l c(t.z, t.z_mt);
    struct value_case {
        const char* label;
        QVariant value;
        // The column type is announced apart from the value, because it steers the conversion: the
        // text "2024/01/02T10" in a Date column becomes "2024-01-02 10", while "T/x" in a String
        // column keeps both its T and its slash. It also gives a null a column type of its own.
        QVariant::Type type;
        const char* expected;
    };
    const value_case cases[] = {
        {"null text", QVariant(), QVariant::String, ""},
        {"null number", QVariant(QVariant::Int), QVariant::Int, ""},
        {"blanks", QString("    "), QVariant::String, ""},
        {"trailing blanks and controls", QString("ab \t\r\n"), QVariant::String, "ab"},
        {"leading blanks stay", QString("  x  "), QVariant::String, "  x"},
        {"number", 42, QVariant::Int, "42"},
        {"date", QDate(2024, 1, 2), QVariant::Date, "2024-01-02"},
        {"date time joins with a blank", QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)), QVariant::DateTime,
         "2024-01-02 03:04:05.000"},
        {"date text with slashes", QString("2024/01/02T10"), QVariant::Date, "2024-01-02 10"},
        {"a text keeps its T and slashes", QString("T/x"), QVariant::String, "T/x"},
    };
    kk_recording_driver::answer a;
    QVector<QVariant> row;
    for (const value_case& v : cases) {
        a.fields.append(v.label);
        a.types.append(v.type);
        row.append(v.value);
    }
    a.rows = {row};
    recorder.exec_answers = {a};
    s_l out;
    ASSERT_EQ(run(c, &out, "SELECT"), 0);
    // Must stop the test on a mismatch, since the loop below uses the list's index to read the
    // case array and a longer list would run past its end.
    ASSERT_EQ(out.v.size(), int(sizeof cases / sizeof cases[0]));
    for (int i = 0; i < out.v.size(); ++i)
        EXPECT_EQ(out.v.at(i), cases[i].expected) << cases[i].label;
}

// "SQL" clears the list before filling it, "SQL2" appends, and "FILE" leaves it alone because the
// rows go to the file. The match on "SQL" is exact: lower case "sql" takes the appending path, so
// "old" survives in front of "a" and "b".
TEST(execution, the_kind_decides_whether_the_list_is_cleared_filled_or_left) {
    struct kind_case {
        const char* kind;
        QStringList expected;
    };
    const kind_case cases[] = {
        {"SQL", {"a", "b"}},
        {"SQL2", {"old", "a", "b"}},
        {"sql", {"old", "a", "b"}},
        {"FILE", {"old"}},
    };
    for (const kind_case& k : cases) {
        SCOPED_TRACE(k.kind);
        kk_test_connection t('M');
        kk_recording_driver recorder(t.z);
        recorder.exec_answers = {kk_recording_driver::rows({"X"}, {{"a"}, {"b"}})};
        kk_sql2_l c(t.z, t.z_mt);
        s_l out;
        out.v = {"old"};
        // Path, mode and encoding are the same for each kind, so a difference in the list can come
        // from the kind alone.
        EXPECT_EQ(c.sql(&out, k.kind, "U", "Pw_x9", "SELECT", t.home.path("out.txt"), "OT", "UTF-8,U", ""), 0);
        EXPECT_EQ(list_of(out), k.expected);
    }
}

// The cancel index is the zero-based position of a column named Z_CANCEL in any mix of case, or -1
// without one. When two columns bear the name the later one wins: z_cancel at 0 and Z_Cancel at 2
// give 2.
TEST(execution, the_counts_give_rows_columns_affected_and_the_z_cancel_index) {
    struct count_case {
        QStringList fields;
        int cancel_index;
    };
    const count_case cases[] = {
        {{"A", "Z_CANCEL", "B"}, 1},
        {{"A", "B"}, -1},
        {{"z_cancel", "B", "Z_Cancel"}, 2},
    };
    for (const count_case& k : cases) {
        SCOPED_TRACE(k.fields.join(",").toStdString());
        kk_test_connection t('M');
        kk_recording_driver recorder(t.z);
        kk_recording_driver::answer a;
        a.fields = k.fields;
        // Two rows are delivered while the driver reports 7 affected, so a count taken from the
        // wrong source shows up. With three columns the flat list must hold 2 * 3 = 6 values.
        a.rows = {QVector<QVariant>(k.fields.size(), "v"), QVector<QVariant>(k.fields.size(), "w")};
        a.affected = 7;
        recorder.exec_answers = {a};
        kk_sql2_l c(t.z, t.z_mt);
        s_l out;
        ASSERT_EQ(run(c, &out, "SELECT"), 0);
        EXPECT_EQ(t.z->sql_counts[kk_z_l::rows_fetched], 2);
        EXPECT_EQ(t.z->sql_counts[kk_z_l::columns], k.fields.size());
        EXPECT_EQ(t.z->sql_counts[kk_z_l::rows_affected], 7);
        EXPECT_EQ(t.z->sql_counts[kk_z_l::cancel_column], k.cancel_index);
        EXPECT_EQ(out.v.size(), 2 * k.fields.size());
    }
}

// A limit of 0 means no limit, and one at or above the ten available rows changes nothing. The
// limit falls back to 0 once its statement has run, so a caller has to set it again before each
// statement it should cut.
TEST(execution, a_row_limit_serves_one_statement) {
    struct limit_case {
        int limit;
        int rows;
    };
    const limit_case cases[] = {{3, 3}, {0, 10}, {10, 10}, {20, 10}};
    for (const limit_case& k : cases) {
        SCOPED_TRACE(k.limit);
        kk_test_connection t('M');
        kk_recording_driver recorder(t.z);
        // The answers are used up in order, one for each statement sent: the first meets the
        // limit, the second shows that it is gone.
        recorder.exec_answers = {ten_rows(), ten_rows()};
        kk_sql2_l c(t.z, t.z_mt);
        s_l out;
        t.z->sql_row_limit = k.limit;
        ASSERT_EQ(run(c, &out, "SELECT"), 0);
        EXPECT_EQ(out.v.size(), k.rows);
        EXPECT_EQ(t.z->sql_counts[kk_z_l::rows_fetched], k.rows);
        EXPECT_EQ(t.z->sql_row_limit, 0);
        ASSERT_EQ(run(c, &out, "SELECT"), 0);
        // Ten and not k.rows + 10, because the kind "SQL" emptied the list before the second
        // statement filled it.
        EXPECT_EQ(out.v.size(), 10);
    }
}

// A refusal leaves the fetched, column and affected counts as the last successful statement set
// them (1, 2 and 3 here), yet the cancel index goes from 1 back to -1 and the list is emptied.
// Code that reads the counts after a failure therefore sees the earlier statement's numbers.
TEST(execution, a_refused_statement_keeps_the_counts_and_records_its_text) {
    kk_test_connection t('M');
    kk_recording_driver recorder(t.z);
    kk_recording_driver::answer a = kk_recording_driver::rows({"A", "Z_CANCEL"}, {{"1", ""}});
    a.affected = 3;
    recorder.exec_answers = {a, kk_recording_driver::refusal("208", "Invalid object name 'T'.")};
    kk_sql2_l c(t.z, t.z_mt);
    s_l out;
    ASSERT_EQ(run(c, &out, "SELECT A, Z_CANCEL FROM S"), 0);
    EXPECT_EQ(run(c, &out, "SELECT * FROM T"), 5);
    // The text is recorded although the driver refused it, and the text before it moves to
    // sql_text_old, so both are at hand for a report.
    EXPECT_EQ(t.z->sql_text, "SELECT * FROM T");
    EXPECT_EQ(t.z->sql_text_old, "SELECT A, Z_CANCEL FROM S");
    EXPECT_EQ(t.z->sql_counts[kk_z_l::rows_fetched], 1);
    EXPECT_EQ(t.z->sql_counts[kk_z_l::columns], 2);
    EXPECT_EQ(t.z->sql_counts[kk_z_l::rows_affected], 3);
    EXPECT_EQ(t.z->sql_counts[kk_z_l::cancel_column], -1);
    EXPECT_TRUE(out.v.isEmpty());
    EXPECT_EQ(t.z->status_word, "NOT_EXIST");
}

// One statement and all that may be observed of it: the driver's call, the transaction flag
// afterwards and the trace line. An empty driver text means that the statement is answered without
// reaching the driver at all.
struct transaction_case {
    const char* label;
    bool open_before;       // a BEGIN TRAN ran first
    const char* statement;
    const char* driver;     // the driver's log line for it, "" for none
    int transaction_after;
    const char* mark;       // the transaction trace line, "" for none
};
// gtest finds this by overload and prints the label when a case fails; without it the report would
// show the raw bytes of the struct.
void PrintTo(const transaction_case& c, std::ostream* os) { *os << c.label; }

// BEGIN must stand at the very start, be followed by one or more blanks and then by a word that
// starts with TRAN; a tab is no blank, and "BEGIN TRA" is too short. COMMIT and ROLLBACK need a
// blank after them, whatever follows, so the bare word is sent as an ordinary statement and leaves
// the flag at 1. The dotless i matches because its capital is a plain I, and the sharp s must
// reach the driver unchanged although its upper case is longer.
const transaction_case transaction_cases[] = {
    {"begin_lower_case_several_blanks", false, "begin   tran", "begin", 1, ":#####(BEGIN TRANSACTION)#####:"},
    {"begin_transaction", false, "BEGIN TRANSACTION", "begin", 1, ":#####(BEGIN TRANSACTION)#####:"},
    {"begin_many_blanks_tran", false, "Begin                    Tran", "begin", 1, ":#####(BEGIN TRANSACTION)#####:"},
    {"begin_tra_is_sent", false, "BEGIN TRA", "exec BEGIN TRA", 0, ""},
    {"begin_dotless_i_capital_is_i", false, "beg\u0131n tran", "begin", 1, ":#####(BEGIN TRANSACTION)#####:"},
    {"long_insert_is_sent", false, "INSERT INTO T VALUES ('begin tran commit rollback \u00df')",
     "exec INSERT INTO T VALUES ('begin tran commit rollback \u00df')", 0, ""},
    {"begin_tab_tran_is_sent", false, "BEGIN\tTRAN", "exec BEGIN\tTRAN", 0, ""},
    {"blank_before_begin_is_sent", false, " BEGIN TRAN", "exec  BEGIN TRAN", 0, ""},
    {"second_begin_does_nothing", true, "BEGIN TRAN", "", 1, ""},
    {"commit_work", true, "COMMIT WORK", "commit", 0, ":#####(COMMIT TRANSACTION)#####:"},
    {"commit_without_blank_is_sent", true, "COMMIT", "exec COMMIT", 1, ""},
    {"commit_without_transaction", false, "commit ", "", 0, ""},
    {"rollback_tran", true, "rollback tran", "rollback", 0, ":#####(ROLLBACK TRANSACTION)#####:"},
    {"rollback_long_text_after", true, "ROLLBACK TRANSACTION -- \u00e9t\u00e9 undone", "rollback", 0,
     ":#####(ROLLBACK TRANSACTION)#####:"},
    {"rollback_without_blank_is_sent", true, "ROLLBACK", "exec ROLLBACK", 1, ""},
    {"rollback_without_transaction", false, "ROLLBACK ", "", 0, ""},
};

class transaction_statement : public ::testing::TestWithParam<transaction_case> {};

// Runs each case after an ordinary SELECT and compares the driver's log, the flag, the trace, the
// recorded text and the counts. A statement that becomes a transaction call, or that does nothing,
// still returns 0 and leaves the recorded text and the counts as they were.
TEST_P(transaction_statement, becomes_a_driver_call_or_is_sent) {
    const transaction_case& k = GetParam();
    kk_test_connection t('M');
    t.trace_on_v();
    kk_recording_driver recorder(t.z);
    kk_sql2_l c(t.z, t.z_mt);
    s_l out;
    // Runs first so that the driver and login calls of opening the connection are in the log
    // before the part that is compared, and so that sql_text holds a known value.
    ASSERT_EQ(run(c, &out, "SELECT"), 0);
    // A value no statement here would produce. It survives when the statement becomes a
    // transaction call, and turns to 0 when the statement is sent, since the recorder then answers
    // without rows.
    t.z->sql_counts[kk_z_l::rows_fetched] = 11;
    QStringList trace{":sql(U)SELECT"};
    if (k.open_before) {
        ASSERT_EQ(run(c, &out, "BEGIN TRAN"), 0);
        trace << ":sql(U)BEGIN TRAN" << ":#####(BEGIN TRANSACTION)#####:";
    }
    // Taken after the optional BEGIN TRAN, so the slice below holds the calls of the tested
    // statement alone.
    const int before = recorder.log.size();
    EXPECT_EQ(run(c, &out, k.statement), 0);
    const QStringList calls = recorder.log.mid(before);
    // An empty driver text has to become an empty list, not a list of one empty string, or the
    // cases without a driver call would not match.
    EXPECT_EQ(calls, *k.driver ? QStringList{k.driver} : QStringList());
    EXPECT_EQ(c.sw_transaction, k.transaction_after);
    // The statement is traced even when nothing reaches the driver, as for a second BEGIN TRAN.
    // Its line comes first and the transaction mark follows, so the order of these appends
    // matters.
    trace << QString(":sql(U)") + k.statement;
    if (*k.mark)
        trace << k.mark;
    EXPECT_EQ(t.trace_lines(), trace);
    // The "exec" prefix tells a sent statement from a transaction call: "exec COMMIT" must record
    // COMMIT as the text, while "commit" must leave SELECT in place.
    const bool sent = QString(k.driver).startsWith("exec");
    EXPECT_EQ(t.z->sql_text, sent ? QString(k.statement) : QString("SELECT"));
    EXPECT_EQ(t.z->sql_counts[kk_z_l::rows_fetched], sent ? 0 : 11);
}

INSTANTIATE_TEST_SUITE_P(statements, transaction_statement, ::testing::ValuesIn(transaction_cases),
                         [](const ::testing::TestParamInfo<transaction_case>& info) {
                             // The label becomes part of the test's name, where gtest takes
                             // letters, digits and underscores only and wants no duplicates. New
                             // cases must keep to that.
                             return std::string(info.param.label);
                         });

// A refusal by the driver ends with the flag at 0 in all three cases, also when a COMMIT or
// ROLLBACK of an open transaction is refused, and the next SELECT runs normally. The recorded code
// is the connection's letter in front of the driver's own code, so 3903 becomes M3903.
TEST(execution, a_refused_begin_commit_or_rollback_fails_with_the_driver_message) {
    struct refusal_case {
        const char* statement;  // after a BEGIN TRAN that the driver took, except for the first
    };
    const refusal_case cases[] = {{"BEGIN TRAN"}, {"COMMIT TRAN"}, {"ROLLBACK TRAN"}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].statement);
        kk_test_connection t('M');
        kk_recording_driver recorder(t.z);
        kk_sql2_l c(t.z, t.z_mt);
        s_l out;
        if (i > 0) {
            ASSERT_EQ(run(c, &out, "BEGIN TRAN"), 0);
        }
        // Set only after the opening BEGIN TRAN has run; set earlier, the refusal would meet that
        // BEGIN instead of the COMMIT or ROLLBACK under test.
        recorder.transaction_answers = {kk_recording_driver::native_error("3903", "refused here")};
        EXPECT_EQ(run(c, &out, cases[i].statement), 5);
        EXPECT_EQ(t.z->status_word, "ERROR");
        EXPECT_EQ(t.z->db_error_code, "M3903");
        EXPECT_EQ(t.z->error_text, "refused here");
        EXPECT_EQ(c.sw_transaction, 0);
        EXPECT_EQ(run(c, &out, "SELECT"), 0);
    }
}

TEST(execution, a_password_key_inserts_the_stored_password_but_traces_question_marks) {
    kk_test_connection t('O', "O19");
    t.trace_on_v();
    t.set_password_v("TEST", "Key_pw5");
    // Checks the store first, so that a password that was not saved stops the test here and is not
    // taken for a fault in the statement.
    ASSERT_EQ(t.z_mt->password_s("TEST"), "Key_pw5");
    kk_recording_driver recorder(t.z);
    // The first answer is an empty success. The second is a refusal whose message repeats the
    // password, as a server may do, so that the replacement in the error text has something to
    // replace.
    recorder.exec_answers = {{}, kk_recording_driver::refusal("1920", "user name 'X' conflicts: BY Key_pw5 ...")};
    kk_sql2_l c(t.z, t.z_mt);
    s_l out;
    EXPECT_EQ(c.sql(&out, "SQL", "U", "Pw_x9", "CREATE USER X IDENTIFIED BY ", "", " DEFAULT TABLESPACE T", "", "TEST"),
              0);
    EXPECT_EQ(recorder.lines("exec"), QStringList{"exec CREATE USER X IDENTIFIED BY Key_pw5 DEFAULT TABLESPACE T"});
    EXPECT_EQ(t.z->sql_text, "CREATE USER X IDENTIFIED BY ");
    // The mask is three question marks whatever the length of the password, so the trace does not
    // give the length away.
    EXPECT_EQ(t.trace_lines(), QStringList{":sql(U)CREATE USER X IDENTIFIED BY ??? DEFAULT TABLESPACE T"});

    EXPECT_EQ(c.sql(&out, "SQL", "U", "Pw_x9", "CREATE USER X IDENTIFIED BY ", "", "", "", "TEST"), 5);
    EXPECT_EQ(t.z->status_word, "EXIST");
    EXPECT_EQ(t.z->error_text, "user name 'X' conflicts: BY ??? ...");
}

TEST(execution, a_db2_login_command_runs_nothing_on_this_platform_and_opens_nothing) {
    kk_test_connection t('I');
    t.trace_on_v();
    t.set_password_v("REAL", "Key_pw6");
    kk_recording_driver recorder(t.z);
    kk_sql2_l c(t.z, t.z_mt);
    s_l out;
    t.z->sql_row_limit = 4;
    EXPECT_EQ(c.sql(&out, "SQL", "U", "Pw_x9", "NET USER X ", "", " /ADD", "", "REAL"), 0);
    EXPECT_EQ(recorder.log, QStringList{"driver QODBC3"});
    EXPECT_EQ(c.sw_open, 0);
    EXPECT_EQ(t.trace_lines(), QStringList{":sql(U)NET USER X ??? /ADD"});
    // The command path ends before the statement's end: the limit still stands.
    EXPECT_EQ(t.z->sql_row_limit, 4);
}

TEST(execution, a_db2_login_command_that_cannot_start_keeps_the_password_out_of_the_error_text) {
    // On Windows the command line runs through cmd; here no cmd exists to start.
    if (!QStandardPaths::findExecutable("cmd").isEmpty())
        GTEST_SKIP() << "a program named cmd exists here";
    kk_test_connection t('I');
    // Sends the command down the Windows path whatever the system that runs the test. It has to be
    // set before the statement, because that is when the letter is consulted.
    t.z->platform_letter = QChar('W');
    t.set_password_v("REAL", "Key_pw6");
    kk_recording_driver recorder(t.z);
    kk_sql2_l c(t.z, t.z_mt);
    s_l out;
    // The result is 0 even though the process could not start; the failure shows in error_text
    // alone, so a caller that tests only the result does not notice it.
    EXPECT_EQ(c.sql(&out, "SQL", "U", "Pw_x9", "NET USER X ", "", " /ADD", "", "REAL"), 0);
    EXPECT_EQ(t.z->error_text, "Process cmd /c NET USER X ??? /ADD error");
}

// A name ending in .csv, in either case, gives comma lines and another name gives tab lines. In a
// comma line the value b,c is put in quotes and x"y becomes "x""y"; tab lines quote nothing. In
// both forms a line break inside a value turns into ?, so one row stays one line, and the trailing
// blank of "  z " goes while the leading ones stay.
TEST(execution, file_kinds_write_comma_or_tab_lines_by_the_file_name) {
    struct file_case {
        const char* name;
        const char* expected;
    };
    const file_case cases[] = {
        {"rows.CSV", "a,\"b,c\",\n\"x\"\"y\",line?break,  z\n"},
        {"rows.csv", "a,\"b,c\",\n\"x\"\"y\",line?break,  z\n"},
        {"rows.txt", "a\tb,c\t\nx\"y\tline?break\t  z\n"},
    };
    for (const file_case& f : cases) {
        SCOPED_TRACE(f.name);
        kk_test_connection t('M');
        kk_recording_driver recorder(t.z);
        // The null at the end of the first row checks that an empty last value keeps its
        // separator: the line ends in a comma or a tab before the line break.
        recorder.exec_answers = {
            kk_recording_driver::rows({"A", "B", "C"}, {{"a", "b,c", QVariant()}, {"x\"y", "line\nbreak", "  z "}})};
        kk_sql2_l c(t.z, t.z_mt);
        s_l out;
        out.v = {"kept"};
        const QString path = t.home.path(f.name);
        EXPECT_EQ(c.sql(&out, "FILE", "U", "Pw_x9", "SELECT", path, "OT", "UTF-8,U", ""), 0);
        EXPECT_EQ(kk_file_text_s(path), f.expected);
        // The rows went to the file, so the caller's list keeps its old content, while the fetched
        // count is still set to 2.
        EXPECT_EQ(list_of(out), QStringList{"kept"});
        EXPECT_EQ(t.z->sql_counts[kk_z_l::rows_fetched], 2);
    }
}

// The first call creates the file and the second, with the mode ADD, writes behind what is there.
// It also shows that "FILE2" is taken as a file kind.
TEST(execution, file_mode_add_appends_to_the_file) {
    kk_test_connection t('M');
    kk_recording_driver recorder(t.z);
    recorder.exec_answers = {kk_recording_driver::rows({"A"}, {{"1"}}), kk_recording_driver::rows({"A"}, {{"2"}})};
    kk_sql2_l c(t.z, t.z_mt);
    s_l out;
    const QString path = t.home.path("add.txt");
    EXPECT_EQ(c.sql(&out, "FILE2", "U", "Pw_x9", "SELECT", path, "OT", "UTF-8,U", ""), 0);
    EXPECT_EQ(c.sql(&out, "FILE2", "U", "Pw_x9", "SELECT", path, "ADD", "UTF-8,U", ""), 0);
    EXPECT_EQ(kk_file_text_s(path), "1\n2\n");
}

// The file is opened before the statement is sent, so a path in a missing folder fails with 5 and
// nothing is executed. No driver error is involved, hence the empty status word and error code.
// The flag time_job_flag decides whether the statement is recorded as the source of the error.
TEST(execution, a_file_that_cannot_open_fails_and_the_next_statements_run_normally) {
    for (int time_job : {0, 1}) {
        SCOPED_TRACE(time_job);
        kk_test_connection t('M');
        kk_recording_driver recorder(t.z);
        // Two answers for three calls: the first call never reaches the driver, so both are left
        // for the statements that follow.
        recorder.exec_answers = {ten_rows(), ten_rows()};
        kk_sql2_l c(t.z, t.z_mt);
        s_l out;
        t.z->time_job_flag = time_job;
        t.z->sql_row_limit = 2;
        EXPECT_EQ(c.sql(&out, "FILE", "U", "Pw_x9", "SELECT N", t.home.path("no/such/folder/x.csv"), "OT", "UTF-8", ""),
                  5);
        EXPECT_EQ(t.z->error_text, "Open Write error(" + t.home.path("no/such/folder/x.csv") + ")");
        EXPECT_EQ(t.z->error_source, time_job ? "" : "SELECT N");
        EXPECT_EQ(t.z->status_word, "");
        EXPECT_EQ(t.z->db_error_code, "");
        EXPECT_TRUE(recorder.lines("exec").isEmpty());
        // The failure uses up the limit of 2 as well. Otherwise the next statement would write two
        // lines where ten are expected.
        EXPECT_EQ(t.z->sql_row_limit, 0);

        const QString path = t.home.path("x.csv");
        EXPECT_EQ(c.sql(&out, "FILE", "U", "Pw_x9", "SELECT N", path, "OT", "UTF-8,U", ""), 0);
        EXPECT_EQ(kk_file_text_s(path).count('\n'), 10);
        // An ordinary statement after a file one must fill the list again, which shows that no
        // file output is left switched on.
        EXPECT_EQ(run(c, &out, "SELECT N"), 0);
        EXPECT_EQ(out.v.size(), 10);
    }
}

// Called directly, with no statement run before it, so there is no driver code to record: a
// question mark takes its place behind the connection's letter, giving "O?". The call returns 5
// itself, so a caller can pass its result on, and it clears the row limit.
TEST(execution, error_set_marks_a_failure_without_a_driver_error) {
    kk_test_connection t('O');
    kk_recording_driver recorder(t.z);
    kk_sql2_l c(t.z, t.z_mt);
    t.z->sql_row_limit = 5;
    EXPECT_EQ(c.error_set("SELECT X"), 5);
    EXPECT_EQ(t.z->db_error_code, "O?");
    EXPECT_EQ(t.z->status_word, "ERROR");
    EXPECT_EQ(t.z->error_source, "SELECT X");
    EXPECT_EQ(t.z->sql_row_limit, 0);
}

// The real servers.
struct server_case {
    const char* label;
    kk_test_db::product product;
};
void PrintTo(const server_case& c, std::ostream* os) { *os << c.label; }
const server_case server_cases[] = {{"postgresql", kk_test_db::postgresql}, {"mariadb", kk_test_db::mariadb}};

// Runs the same checks on both servers through the connection object and, where it matters what
// others can see, through a second connection that bypasses it.
class real_execution : public ::testing::TestWithParam<server_case> {
protected:
    // The owner of the REAL environment, which creates the test tables.
    int as_owner(kk_sql2_l& c, s_l* out, const QString& statement) {
        const kk_test_db::product p = GetParam().product;
        return c.sql(out, "SQL", kk_test_connection::login_s(p, "REAL", "DBO"), kk_test_db::password_s("REAL"),
                     statement, "", "", "", "");
    }
    // The first value of a statement, on a connection of its own.
    QString other_connection_value_s(const QString& statement) {
        const kk_test_db::product p = GetParam().product;
        const QString name = "test_execution_other";
        // Stands for a connection or query that failed. It equals no count, so a failure cannot
        // pass for the "0" or "1" a test expects.
        QString value = "(failed)";
        {
            // The inner block ends the lives of the database handle and the query before
            // removeDatabase runs. Qt requires this: removing a connection that is still
            // referenced draws a warning and leaves the query unusable.
            QSqlDatabase db = kk_test_db::open(p, name, kk_test_connection::login_s(p, "REAL", "DBO"),
                                               kk_test_db::password_s("REAL"));
            QSqlQuery q(db);
            if (q.exec(statement) && q.next())
                value = q.value(0).toString();
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        return value;
    }
};

TEST_P(real_execution, rows_hold_null_and_blanks_as_empty_and_decimals_exactly) {
    const kk_test_db::product p = GetParam().product;
    KK_REQUIRE_TEST_DB(p);
    kk_test_connection t(p);
    kk_sql2_l c(t.z, t.z_mt);
    s_l out;
    const QString table = kk_test_connection::prefix_s("REAL") + "ZZZZZZ_EXEC_ROWS_TABLE";
    // Clears away a table left by a run that stopped before its own DROP. Each of these tests has
    // its own table name, so a leftover cannot disturb another test either.
    ASSERT_EQ(as_owner(c, &out, "DROP TABLE IF EXISTS " + table), 0) << t.z->error_text.toStdString();
    ASSERT_EQ(
        as_owner(c, &out,
                 "CREATE TABLE " + table +
                     " (K INT NOT NULL PRIMARY KEY, C CHAR(6), V VARCHAR(10), D DECIMAL(20,3), Z_CANCEL CHAR(1))"),
        0)
        << t.z->error_text.toStdString();
    // The decimal has 20 digits, more than a double can hold, so it arrives intact only if it
    // never passes through one. The blanks check both column kinds: a padded CHAR and a VARCHAR
    // stored with trailing blanks must both lose them and keep the leading ones.
    ASSERT_EQ(as_owner(c, &out,
                       "INSERT INTO " + table +
                           " VALUES (1, NULL, NULL, NULL, ' '), (2, '   ', '   ', 12345678901234567.891, ' '),"
                           " (3, '  x', '  y  ', -0.5, 'X')"),
              0)
        << t.z->error_text.toStdString();
    EXPECT_EQ(t.z->sql_counts[kk_z_l::rows_affected], 3);
    ASSERT_EQ(as_owner(c, &out, "SELECT K, C, V, D, Z_CANCEL FROM " + table + " ORDER BY K"), 0)
        << t.z->error_text.toStdString();
    EXPECT_EQ(list_of(out), (QStringList{"1", "", "", "", "", "2", "", "", "12345678901234567.891", "", "3", "  x",
                                         "  y", "-0.500", "X"}));
    EXPECT_EQ(t.z->sql_counts[kk_z_l::rows_fetched], 3);
    EXPECT_EQ(t.z->sql_counts[kk_z_l::columns], 5);
    EXPECT_EQ(t.z->sql_counts[kk_z_l::cancel_column], 4);

    // Set right before the statement it is meant for, since each statement above would have reset
    // it.
    t.z->sql_row_limit = 2;
    ASSERT_EQ(as_owner(c, &out, "SELECT K FROM " + table + " ORDER BY K"), 0);
    EXPECT_EQ(list_of(out), (QStringList{"1", "2"}));
    EXPECT_EQ(t.z->sql_counts[kk_z_l::rows_fetched], 2);
    EXPECT_EQ(t.z->sql_row_limit, 0);
    EXPECT_EQ(as_owner(c, &out, "DROP TABLE " + table), 0);
}

TEST_P(real_execution, dates_and_timestamps_arrive_with_a_blank_between_date_and_time) {
    const kk_test_db::product p = GetParam().product;
    KK_REQUIRE_TEST_DB(p);
    kk_test_connection t(p);
    kk_sql2_l c(t.z, t.z_mt);
    s_l out;
    // Each server has its own name for the type: PostgreSQL knows no DATETIME, and MariaDB's CAST
    // accepts DATETIME but not TIMESTAMP.
    const QString timestamp = p == kk_test_db::postgresql ? "TIMESTAMP" : "DATETIME";
    ASSERT_EQ(as_owner(c, &out,
                       "SELECT CAST('2024-01-02' AS DATE), CAST('2024-01-02 03:04:05' AS " + timestamp + ")"),
              0)
        << t.z->error_text.toStdString();
    ASSERT_EQ(out.v.size(), 2);
    EXPECT_EQ(out.v.at(0), "2024-01-02");
    // Compares the start alone, because a fraction of a second may follow the time.
    EXPECT_TRUE(out.v.at(1).startsWith("2024-01-02 03:04:05")) << out.v.at(1).toStdString();
}

TEST_P(real_execution, a_rollback_leaves_nothing_and_a_commit_persists) {
    const kk_test_db::product p = GetParam().product;
    KK_REQUIRE_TEST_DB(p);
    kk_test_connection t(p);
    t.trace_on_v();
    kk_sql2_l c(t.z, t.z_mt);
    s_l out;
    const QString table = kk_test_connection::prefix_s("REAL") + "ZZZZZZ_EXEC_TRAN_TABLE";
    const QString count = "SELECT COUNT(*) FROM " + table;
    ASSERT_EQ(as_owner(c, &out, "DROP TABLE IF EXISTS " + table), 0) << t.z->error_text.toStdString();
    // The table is created before BEGIN TRAN because MariaDB commits an open transaction when it
    // meets a CREATE TABLE, which would spoil the rollback below.
    ASSERT_EQ(as_owner(c, &out, "CREATE TABLE " + table + " (K INT NOT NULL PRIMARY KEY)"), 0)
        << t.z->error_text.toStdString();

    EXPECT_EQ(as_owner(c, &out, "BEGIN TRAN"), 0) << t.z->error_text.toStdString();
    EXPECT_EQ(as_owner(c, &out, "INSERT INTO " + table + " VALUES (1)"), 0) << t.z->error_text.toStdString();
    EXPECT_EQ(as_owner(c, &out, count), 0);
    EXPECT_EQ(list_of(out), QStringList{"1"});
    // The same count gives 1 inside the transaction and 0 from outside. This is the proof that a
    // transaction is really open on the server and that the row was not committed at once.
    EXPECT_EQ(other_connection_value_s(count), "0");
    EXPECT_EQ(as_owner(c, &out, "ROLLBACK TRAN"), 0) << t.z->error_text.toStdString();
    EXPECT_EQ(other_connection_value_s(count), "0");
    EXPECT_EQ(as_owner(c, &out, count), 0);
    EXPECT_EQ(list_of(out), QStringList{"0"});

    EXPECT_EQ(as_owner(c, &out, "BEGIN TRAN"), 0);
    EXPECT_EQ(as_owner(c, &out, "INSERT INTO " + table + " VALUES (2)"), 0);
    EXPECT_EQ(as_owner(c, &out, "COMMIT TRAN"), 0) << t.z->error_text.toStdString();
    // Read through the other connection, since the connection's own view would show the row even
    // without a commit.
    EXPECT_EQ(other_connection_value_s(count), "1");

    const QStringList trace = t.trace_lines();
    EXPECT_EQ(trace.count(":#####(BEGIN TRANSACTION)#####:"), 2);
    EXPECT_EQ(trace.count(":#####(ROLLBACK TRANSACTION)#####:"), 1);
    EXPECT_EQ(trace.count(":#####(COMMIT TRANSACTION)#####:"), 1);
    EXPECT_EQ(as_owner(c, &out, "DROP TABLE " + table), 0);
}

// The row is inserted by the owner and not committed; the next statement comes with another login.
// That login counts 1, so the change of login must have committed the work rather than dropped it,
// and the flag is back at 0.
TEST_P(real_execution, a_change_of_login_commits_the_open_transaction) {
    const kk_test_db::product p = GetParam().product;
    KK_REQUIRE_TEST_DB(p);
    kk_test_connection t(p);
    kk_sql2_l c(t.z, t.z_mt);
    s_l out;
    const QString table = kk_test_connection::prefix_s("REAL") + "ZZZZZZ_EXEC_LOGIN_TABLE";
    ASSERT_EQ(as_owner(c, &out, "DROP TABLE IF EXISTS " + table), 0) << t.z->error_text.toStdString();
    ASSERT_EQ(as_owner(c, &out, "CREATE TABLE " + table + " (K INT NOT NULL PRIMARY KEY)"), 0);
    EXPECT_EQ(as_owner(c, &out, "BEGIN TRAN"), 0);
    EXPECT_EQ(as_owner(c, &out, "INSERT INTO " + table + " VALUES (1)"), 0);
    EXPECT_EQ(c.sql(&out, "SQL", kk_test_connection::login_s(p, "REAL", "INP"), kk_test_db::password_s("REAL"),
                    "SELECT COUNT(*) FROM " + table, "", "", "", ""),
              0)
        << t.z->error_text.toStdString();
    EXPECT_EQ(list_of(out), QStringList{"1"});
    EXPECT_EQ(c.sw_transaction, 0);
    EXPECT_EQ(as_owner(c, &out, "DROP TABLE " + table), 0);
}

// Rows that only a later statement of a text would give are never dropped without a
// word: the text fails and the message says to send the query alone. PostgreSQL runs
// the whole text and refuses the rows; MariaDB takes one statement a text.
TEST_P(real_execution, rows_of_a_later_statement_fail_the_text_with_a_message_to_send_the_query_alone) {
    const kk_test_db::product p = GetParam().product;
    KK_REQUIRE_TEST_DB(p);
    kk_test_connection t(p);
    kk_sql2_l c(t.z, t.z_mt);
    s_l out;
    const bool pg = p == kk_test_db::postgresql;
    // The wording differs because the refusals do: one concerns rows that would be lost after the
    // text ran, the other a text with more than one statement.
    const char* const words = pg ? "send the query that gives them alone" : "send each statement alone";
    // Entries with p run on both servers, the others only on the one they name. SELECT 4 WHERE 1 =
    // 0 is refused although it gives no row, since it is still a query with a result. The entry
    // with a limit of 2 makes sure that cutting the first query's five rows does not hide the
    // second query.
    const struct {
        kk_test_db::product product;
        const char* text;
        int limit;
    } cases[] = {
        {p, "SELECT 1; SELECT 2", 0},
        {p, "SELECT 1 ; SELECT 2 -- the second", 0},
        {kk_test_db::postgresql, "SET search_path TO public; SELECT 4", 0},
        {kk_test_db::postgresql, "DO $$BEGIN END$$; SELECT 2", 0},
        {kk_test_db::postgresql, "SET search_path TO public; SELECT 4 WHERE 1 = 0", 0},
        {kk_test_db::postgresql, "SELECT g FROM generate_series(1, 5) g; SELECT 2", 2},
        {kk_test_db::mariadb, "SET @a = 1; SELECT @a", 0},
        {kk_test_db::mariadb, "DO 1; SELECT 2", 0},
    };
    for (const auto& k : cases) {
        if (k.product != p)
            continue;
        SCOPED_TRACE(k.text);
        // Planted so that the empty list below proves two things: the old content was cleared, and
        // no rows of the first statement were delivered along with the failure.
        out.v = {"old"};
        t.z->sql_row_limit = k.limit;
        EXPECT_EQ(as_owner(c, &out, k.text), 5);
        EXPECT_TRUE(t.z->error_text.contains(words)) << t.z->error_text.toStdString();
        EXPECT_EQ(t.z->status_word, "ERROR");
        EXPECT_EQ(list_of(out), QStringList());
        // A plain query straight afterwards shows that the connection stays usable and that no
        // result of the failed text is left over.
        EXPECT_EQ(as_owner(c, &out, "SELECT 3"), 0) << t.z->error_text.toStdString();
        EXPECT_EQ(list_of(out), QStringList{"3"});
    }
    // A ';' in a literal or a comment, or one at the end, parts no statements: a syntax
    // error there is the server's alone.
    for (const char* text : {"SELECT ';x' FROM", "SELECT 1 /* ; SELECT 2 */ FROM", "SELECT 1 -- ; SELECT 2\n FROM",
                             "SELECT FROM ;"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(as_owner(c, &out, text), 5);
        // The call still fails, but with the server's own syntax error. Advice to split the text
        // would mislead here: in "SELECT 1 -- ; SELECT 2", for example, the semicolon belongs to
        // the comment.
        EXPECT_FALSE(t.z->error_text.contains(words)) << t.z->error_text.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(servers, real_execution, ::testing::ValuesIn(server_cases),
                         [](const ::testing::TestParamInfo<server_case>& info) {
                             return std::string(info.param.label);
                         });

// In PostgreSQL a failed statement aborts the open transaction, and a COMMIT then rolls back
// without the server raising an error. The connection object must report that as a failure, or the
// caller would believe that row 1 was stored. The suite has a name of its own because gtest does
// not allow TEST and TEST_P with different fixtures in one suite.
TEST(real_execution_postgresql, a_commit_after_a_failed_statement_is_refused) {
    KK_REQUIRE_TEST_DB(kk_test_db::postgresql);
    kk_test_connection t(kk_test_db::postgresql);
    kk_sql2_l c(t.z, t.z_mt);
    s_l out;
    const QString login = kk_test_connection::login_s(kk_test_db::postgresql, "REAL", "DBO");
    const QString password = kk_test_db::password_s("REAL");
    const QString table = kk_test_connection::prefix_s("REAL") + "ZZZZZZ_EXEC_ABORT_TABLE";
    ASSERT_EQ(c.sql(&out, "SQL", login, password, "DROP TABLE IF EXISTS " + table, "", "", "", ""), 0);
    ASSERT_EQ(c.sql(&out, "SQL", login, password, "CREATE TABLE " + table + " (K INT PRIMARY KEY)", "", "", "", ""), 0);
    EXPECT_EQ(c.sql(&out, "SQL", login, password, "BEGIN TRAN", "", "", "", ""), 0);
    EXPECT_EQ(c.sql(&out, "SQL", login, password, "INSERT INTO " + table + " VALUES (1)", "", "", "", ""), 0);
    EXPECT_EQ(c.sql(&out, "SQL", login, password, "SELECT * FROM no_such_table_x", "", "", "", ""), 5);
    EXPECT_EQ(c.sql(&out, "SQL", login, password, "COMMIT TRAN", "", "", "", ""), 5);
    EXPECT_EQ(t.z->status_word, "ERROR");
    EXPECT_FALSE(t.z->error_text.isEmpty());
    EXPECT_EQ(c.sw_transaction, 0);
    EXPECT_EQ(c.sql(&out, "SQL", login, password, "SELECT COUNT(*) FROM " + table, "", "", "", ""), 0)
        << t.z->error_text.toStdString();
    EXPECT_EQ(list_of(out), QStringList{"0"});
    EXPECT_EQ(c.sql(&out, "SQL", login, password, "DROP TABLE " + table, "", "", "", ""), 0);
}

// A text of several statements fails when any of them fails, with the server's text
// as that statement alone would give it; the server has undone the whole text. A text
// whose statements all run gives the first statement's rows.
TEST(real_execution_postgresql, a_text_of_several_statements_fails_when_any_of_them_fails) {
    KK_REQUIRE_TEST_DB(kk_test_db::postgresql);
    kk_test_connection t(kk_test_db::postgresql);
    kk_sql2_l c(t.z, t.z_mt);
    s_l out;
    const QString login = kk_test_connection::login_s(kk_test_db::postgresql, "REAL", "DBO");
    const QString password = kk_test_db::password_s("REAL");
    const auto sql = [&](const QString& text) { return c.sql(&out, "SQL", login, password, text, "", "", "", ""); };
    const QString table = kk_test_connection::prefix_s("REAL") + "ZZZZZZ_EXEC_MULTI_TABLE";
    ASSERT_EQ(sql("DROP TABLE IF EXISTS " + table), 0);
    ASSERT_EQ(sql("CREATE TABLE " + table + " (K INT PRIMARY KEY)"), 0) << t.z->error_text.toStdString();
    const QString insert = "INSERT INTO " + table + " VALUES ";

    struct failure {
        QStringList alone;  // statements one by one whose last fails as the text should
        QString words;      // the server's words in the failure's text
        QString status;     // the failure's status word
    };
    struct step {
        QString text;
        int result;
        failure fails;
        QString rows;  // the rows delivered, joined by "|"
    };
    const failure by_zero{{"SELECT 1/0"}, "division by zero", "ERROR"};
    // Two inserts of the same key: the first runs and the second fails, just as the text "insert
    // 1; insert 1" should.
    const failure duplicate{{insert + "(1)", insert + "(1)"}, "duplicate key", "DUPLICATE_KEY"};
    const struct {
        const char* label;
        std::vector<step> steps;
        int limit;     // the row limit of the last step
        QString keys;  // the keys stored afterwards
    } cases[] = {
        {"a later statement fails", {{insert + "(1); SELECT 1/0", 5, by_zero, ""}}, 0, ""},
        {"a later key is a duplicate", {{insert + "(1); " + insert + "(1)", 5, duplicate, ""}}, 0, ""},
        {"rows before a failure are no result",
         {{"SELECT K FROM " + table + "; " + insert + "(1); SELECT 1/0", 5, by_zero, ""}}, 0, ""},
        {"rows cut by the row limit before a failure",
         {{insert + "(8), (9)", 0, {}, ""}, {"SELECT K FROM " + table + " ORDER BY K; SELECT 1/0", 5, by_zero, ""}}, 1,
         "8|9"},
        {"all statements run", {{"SELECT 7, 8; " + insert + "(3); " + insert + "(4)", 0, {}, "7|8"}}, 0, "3|4"},
        {"in a transaction that rolls back",
         {{"BEGIN TRAN", 0, {}, ""}, {insert + "(5)", 0, {}, ""}, {insert + "(6); SELECT 1/0", 5, by_zero, ""},
          {"ROLLBACK TRAN", 0, {}, ""}},
         0, ""},
        {"in a transaction that commits",
         {{"BEGIN TRAN", 0, {}, ""}, {insert + "(5); " + insert + "(6)", 0, {}, ""}, {"COMMIT TRAN", 0, {}, ""}}, 0,
         "5|6"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.label);
        t.z->sql_row_limit = 0;
        // The reports of the failures alone, each statement a text: the last fails with
        // the server's words, the ones before it run.
        QVector<QStringList> reports;
        for (const step& st : k.steps) {
            // Empties the table before each rehearsal, so that keys left by an earlier one cause
            // no duplicate. All rehearsals are done before the first real step, because a failure
            // in the middle of a case's transaction would abort it.
            ASSERT_EQ(sql("DELETE FROM " + table), 0);
            const QStringList& alone = st.fails.alone;
            for (int j = 0; j < alone.size(); ++j) {
                SCOPED_TRACE(alone.at(j).toStdString());
                const bool last = j + 1 == alone.size();
                ASSERT_EQ(sql(alone.at(j)), last ? 5 : 0) << t.z->error_text.toStdString();
                if (last) {
                    EXPECT_EQ(t.z->status_word.toStdString(), st.fails.status.toStdString());
                    EXPECT_TRUE(t.z->error_text.contains(st.fails.words)) << t.z->error_text.toStdString();
                }
            }
            // Steps that should succeed add an empty list, which keeps the index of reports in
            // line with that of the steps.
            reports.append(alone.isEmpty() ? QStringList()
                                           : QStringList{t.z->error_text, t.z->db_error_code, t.z->status_word});
        }
        // The duplicate rehearsal leaves key 1 behind; without this the first insert of the real
        // text would fail in place of the second.
        ASSERT_EQ(sql("DELETE FROM " + table), 0);
        for (int i = 0; i < int(k.steps.size()); ++i) {
            const step& st = k.steps.at(i);
            SCOPED_TRACE(st.text.toStdString());
            // The limit serves a single statement, so it is set just before the last step. In the
            // case with limit 1 it must meet "SELECT K ...; SELECT 1/0" and not the insert of 8
            // and 9 before it.
            if (i + 1 == int(k.steps.size()))
                t.z->sql_row_limit = k.limit;
            EXPECT_EQ(sql(st.text), st.result);
            EXPECT_EQ(list_of(out).join("|").toStdString(), st.rows.toStdString());
            if (st.result != 0) {
                // Stops the test before the three entries are read, in case a failing step was
                // written without its single statements.
                ASSERT_EQ(reports.at(i).size(), 3);
                EXPECT_EQ(t.z->status_word.toStdString(), reports.at(i).at(2).toStdString());
                EXPECT_EQ(t.z->db_error_code.toStdString(), reports.at(i).at(1).toStdString());
                EXPECT_EQ(t.z->error_text.toStdString(), reports.at(i).at(0).toStdString());
                // An empty text is contained in any other, so a step without expected words would
                // pass the next check unnoticed.
                EXPECT_FALSE(st.fails.words.isEmpty());
                EXPECT_TRUE(t.z->error_text.contains(st.fails.words)) << t.z->error_text.toStdString();
                // The whole text is recorded, not the one statement in it that failed.
                EXPECT_EQ(t.z->sql_text, st.text);
            } else {
                // A step after a failed one, such as ROLLBACK TRAN, must also end with an empty
                // word: the earlier outcome is cleared for each statement.
                EXPECT_EQ(t.z->status_word, "");
            }
        }
        EXPECT_EQ(sql("SELECT K FROM " + table + " ORDER BY K"), 0) << t.z->error_text.toStdString();
        EXPECT_EQ(list_of(out).join("|").toStdString(), k.keys.toStdString());
    }
    EXPECT_EQ(sql("DROP TABLE " + table), 0);
}

}  // namespace
