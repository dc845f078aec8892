// The connection object reaches each product by its connection text, opens on demand
// and again after a change of login or restore database, and a failed opening is tried
// again by the next statement. The products the tests cannot start answer through the
// recording stand-in; PostgreSQL and MariaDB are the real test servers.
#include <QSqlError>
#include <gtest/gtest.h>

#include <vector>

#include "kk_recording_driver.h"
#include "kk_sql2_l.h"
#include "kk_test_connection.h"
#include "kk_test_db.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "s_l.h"

namespace {

// Runs one statement of kind "SQL" with no file and no password key.
int run(kk_sql2_l& c, s_l* out, const QString& login, const QString& password, const QString& statement) {
    // Returns 0 on success; the failures tested below return 5, with the details in the context's
    // error fields.
    return c.sql(out, "SQL", login, password, statement, "", "", "", "");
}

struct text_case {
    const char* label;
    char kind;
    const char* product;
    // Reaches the text only for kinds whose format has a place for it: D, F, H and the unknown
    // kind X expect just the login and password.
    const char* server;
    // Means something different per kind: a named instance after a backslash for M, the service
    // name for O, and the port for I, where an empty value gives 50000.
    const char* instance;
    const char* login;
    const char* password;
    // Only kind P uses Qt's own PostgreSQL driver; the other kinds go through ODBC.
    const char* driver;
    // With ODBC the whole connection text travels in the database field and the other three stay
    // empty, hence "open |...||". PostgreSQL fills all four fields instead.
    const char* open_line;  // host|database|user|password as the driver receives them
};
// GoogleTest finds this by argument lookup and prints the label; without it a failing case would
// be shown as raw bytes.
void PrintTo(const text_case& c, std::ostream* os) { *os << c.label; }

// Under kind M only the exact login SA turns into sa, while Sa passes unchanged. The bracing can
// be followed with the password a;b}c{, which becomes {a;b}}c{}: the closing brace is doubled, the
// opening one is not. For Oracle the parentheses and equal signs of the normal DBQ value need no
// braces, but a semicolon in the host name puts the whole value in them.
const text_case text_cases[] = {
    {"sql_server", 'M', "M2019", "DBHOST", "", "K_SYS_R_D_ZZZZ", "pw1", "QODBC3",
     "open |Driver={SQL Server};Server=DBHOST;Uid=K_SYS_R_D_ZZZZ;Pwd=pw1;||"},
    {"sql_server_instance", 'M', "M2019", "DBHOST", "SQLEXPRESS", "K_SYS_R_D_ZZZZ", "pw1", "QODBC3",
     "open |Driver={SQL Server};Server=DBHOST\\SQLEXPRESS;Uid=K_SYS_R_D_ZZZZ;Pwd=pw1;||"},
    {"sql_server_sa", 'M', "M2019", "DBHOST", "", "SA", "pw1", "QODBC3",
     "open |Driver={SQL Server};Server=DBHOST;Uid=sa;Pwd=pw1;||"},
    {"sql_server_lower_sa_unchanged", 'M', "M2019", "DBHOST", "", "Sa", "pw1", "QODBC3",
     "open |Driver={SQL Server};Server=DBHOST;Uid=Sa;Pwd=pw1;||"},
    {"oracle_express", 'O', "O112EX", "ORAHOST", "XEPDB1", "K_SYS_R_D_ZZZZ", "pw1", "QODBC3",
     "open |Driver={Oracle in XE};DBQ=(DESCRIPTION = (ADDRESS_LIST = (ADDRESS = (PROTOCOL = TCP)(HOST = "
     "ORAHOST)(PORT = 1521))) (CONNECT_DATA = (SERVER = DEDICATED) (SERVICE_NAME = XEPDB1)));"
     "Uid=K_SYS_R_D_ZZZZ;Pwd=pw1;||"},
    {"oracle_other", 'O', "O19", "ORAHOST", "ORCL", "K_SYS_R_D_ZZZZ", "pw1", "QODBC3",
     "open |Driver={Oracle in OraDB18Home1};DBQ=(DESCRIPTION = (ADDRESS_LIST = (ADDRESS = (PROTOCOL = TCP)(HOST = "
     "ORAHOST)(PORT = 1521))) (CONNECT_DATA = (SERVER = DEDICATED) (SERVICE_NAME = ORCL)));"
     "Uid=K_SYS_R_D_ZZZZ;Pwd=pw1;||"},
    {"db2_default_port", 'I', "I11", "DB2HOST", "", "K_SYS_R_D_ZZZZ", "pw1", "QODBC3",
     "open |Driver={IBM DB2 ODBC DRIVER};Servername=DB2HOST;Port=50000;Database=K_SYS;"
     "Uid=K_SYS_R_D_ZZZZ;Pwd=pw1;||"},
    {"db2_instance_is_port", 'I', "I11", "DB2HOST", "50001", "K_SYS_R_D_ZZZZ", "pw1", "QODBC3",
     "open |Driver={IBM DB2 ODBC DRIVER};Servername=DB2HOST;Port=50001;Database=K_SYS;"
     "Uid=K_SYS_R_D_ZZZZ;Pwd=pw1;||"},
    {"mariadb", 'L', "MRDB10", "127.0.0.1", "", "K_SYS_R_D_ZZZZ", "pw1", "QODBC3",
     "open |Driver={MariaDB ODBC 3.1 Driver};Server=127.0.0.1;Option=2;Uid=K_SYS_R_D_ZZZZ;Pwd=pw1;CONN_TIMEOUT=30;||"},
    {"postgresql", 'P', "P15", "PGHOST", "", "k_sys_r_d_zzzz", "pw1", "QPSQL",
     "open PGHOST|k_sys|k_sys_r_d_zzzz|pw1"},
    {"firebird", 'D', "D3", "FBHOST", "", "K_SYS_R_D_ZZZZ", "pw1", "QODBC3",
     "open |Uid=K_SYS_R_D_ZZZZ;Pwd=pw1;||"},
    {"symfoware", 'F', "SYMF12", "FHOST", "", "K_SYS_R_D_ZZZZ", "pw1", "QODBC3",
     "open |Uid=K_SYS_R_D_ZZZZ;Pwd=pw1;||"},
    {"kind_h", 'H', "H1", "HHOST", "", "K_SYS_R_D_ZZZZ", "pw1", "QODBC3", "open |Uid=K_SYS_R_D_ZZZZ;Pwd=pw1;||"},
    {"unknown_kind", 'X', "X1", "XHOST", "", "K_SYS_R_D_ZZZZ", "pw1", "QODBC3",
     "open |Uid=K_SYS_R_D_ZZZZ;Pwd=pw1;||"},
    // A value holding a separator or a brace is braced, its closing braces doubled.
    {"password_with_separator_and_braces", 'L', "MRDB10", "127.0.0.1", "", "K_SYS_R_D_ZZZZ", "a;b}c{", "QODBC3",
     "open |Driver={MariaDB ODBC 3.1 Driver};Server=127.0.0.1;Option=2;Uid=K_SYS_R_D_ZZZZ;Pwd={a;b}}c{};"
     "CONN_TIMEOUT=30;||"},
    {"server_with_separator", 'M', "M2019", "H;Database=x", "", "U", "p", "QODBC3",
     "open |Driver={SQL Server};Server={H;Database=x};Uid=U;Pwd=p;||"},
    {"oracle_host_with_separator", 'O', "O19", "H;X", "ORCL", "U", "p", "QODBC3",
     "open |Driver={Oracle in OraDB18Home1};DBQ={(DESCRIPTION = (ADDRESS_LIST = (ADDRESS = (PROTOCOL = TCP)(HOST = "
     "H;X)(PORT = 1521))) (CONNECT_DATA = (SERVER = DEDICATED) (SERVICE_NAME = ORCL)))};Uid=U;Pwd=p;||"},
    {"login_with_brace", 'I', "I11", "DB2HOST", "", "U}1", "p", "QODBC3",
     "open |Driver={IBM DB2 ODBC DRIVER};Servername=DB2HOST;Port=50000;Database=K_SYS;Uid={U}}1};Pwd=p;||"},
};

class connection_text : public ::testing::TestWithParam<text_case> {};

TEST_P(connection_text, the_first_statement_opens_with_the_text_of_the_kind) {
    const text_case& c = GetParam();
    // The system SYS becomes the database name, as K_SYS for DB2 and k_sys for PostgreSQL.
    kk_test_connection t(QChar(c.kind), c.product, c.server, c.instance, "SYS");
    // Must be in place before the connection is made, because making the connection already
    // chooses a driver, which the log records.
    kk_recording_driver recorder(t.z);
    kk_sql2_l connection(t.z, t.z_mt);
    EXPECT_EQ(connection.sw_open, 0);
    // Compares the full log, so it also proves that the constructor opens nothing.
    EXPECT_EQ(recorder.log, QStringList{QString("driver ") + c.driver});

    s_l out;
    ASSERT_EQ(run(connection, &out, c.login, c.password, "SELECT 1"), 0) << t.z->error_text.toStdString();
    EXPECT_EQ(recorder.lines("open"), QStringList{c.open_line});
    EXPECT_EQ(connection.sw_open, 1);
}

// The label becomes part of the test name, so a new case needs a unique one made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(kinds, connection_text, ::testing::ValuesIn(text_cases),
                         [](const ::testing::TestParamInfo<text_case>& info) { return std::string(info.param.label); });

TEST(connection, statements_of_one_login_share_one_opening) {
    kk_test_connection t('M');
    kk_recording_driver recorder(t.z);
    kk_sql2_l connection(t.z, t.z_mt);
    s_l out;
    EXPECT_EQ(run(connection, &out, "U", "p", "SELECT 1"), 0);
    EXPECT_EQ(run(connection, &out, "U", "p", "SELECT 2"), 0);
    // The second statement finds the connection open with the same login and password and reuses
    // it.
    EXPECT_EQ(recorder.lines("open").size(), 1);
    EXPECT_EQ(recorder.lines("exec"), (QStringList{"exec SELECT 1", "exec SELECT 2"}));
}

TEST(connection, a_failed_opening_is_tried_again_by_the_next_statement) {
    kk_test_connection t('M');
    kk_recording_driver recorder(t.z);
    // One scripted answer serves one opening: the first fails, and the second finds the list used
    // up and succeeds.
    recorder.open_answers = {kk_recording_driver::native_error("18456", "Login failed for user 'U'.")};
    kk_sql2_l connection(t.z, t.z_mt);
    s_l out;
    EXPECT_EQ(run(connection, &out, "U", "p", "SELECT 1"), 5);
    // The switch stays 0 after the failure, and that is what makes the next statement open again.
    EXPECT_EQ(connection.sw_open, 0);
    EXPECT_EQ(t.z->status_word, "ERROR");
    // The kind letter followed by the driver's native error number.
    EXPECT_EQ(t.z->db_error_code, "M18456");
    EXPECT_EQ(t.z->error_text, "Login failed for user 'U'.");
    // With no connection the statement must not reach the driver at all.
    EXPECT_TRUE(recorder.lines("exec").isEmpty());

    EXPECT_EQ(run(connection, &out, "U", "p", "SELECT 1"), 0);
    EXPECT_EQ(recorder.lines("open").size(), 2);
    EXPECT_EQ(recorder.lines("exec"), QStringList{"exec SELECT 1"});
    // A successful statement clears the status that the failed one left behind.
    EXPECT_EQ(t.z->status_word, "");
}

// Drivers may quote the connection text in their messages, so the password has to be masked before
// the message becomes the error text.
TEST(connection, a_driver_message_that_echoes_the_password_shows_question_marks) {
    struct echo_case {
        const char* password;
        const char* message;
        // The question marks in the first text are escaped because two of them before a closing
        // parenthesis form a trigraph, which older C++ modes replace by a bracket.
        const char* error_text;
    };
    // The first password occurs twice, once outside the Pwd entry, and both places are masked. The
    // second is echoed in its braced form {Se}}cret}, which has to vanish together with its
    // braces.
    const echo_case cases[] = {
        {"Secret_9", "cannot connect with Uid=U;Pwd=Secret_9; (Secret_9)",
         "cannot connect with Uid=U;Pwd=???; (\?\?\?)"},
        {"Se}cret", "cannot connect with Uid=U;Pwd={Se}}cret};", "cannot connect with Uid=U;Pwd=???;"},
    };
    for (const echo_case& c : cases) {
        SCOPED_TRACE(c.password);
        kk_test_connection t('L');
        kk_recording_driver recorder(t.z);
        recorder.open_answers = {kk_recording_driver::native_error("1045", c.message)};
        kk_sql2_l connection(t.z, t.z_mt);
        s_l out;
        EXPECT_EQ(run(connection, &out, "U", c.password, "SELECT 1"), 5);
        EXPECT_EQ(t.z->error_text, c.error_text);
    }
}

TEST(connection, a_new_login_commits_the_open_transaction_and_opens_again) {
    kk_test_connection t('M');
    // Switched on before the first statement, so that the note about the change of login is caught
    // at the end.
    t.trace_on_v();
    kk_recording_driver recorder(t.z);
    kk_sql2_l connection(t.z, t.z_mt);
    s_l out;
    EXPECT_EQ(run(connection, &out, "A", "pa", "BEGIN TRAN"), 0);
    EXPECT_EQ(run(connection, &out, "A", "pa", "INSERT X"), 0);
    EXPECT_EQ(run(connection, &out, "B", "pb", "SELECT 1"), 0);
    // The order is the point: the commit for A comes before the opening for B, since work still
    // open would otherwise be lost with the old connection. BEGIN TRAN appears as the driver call
    // "begin" and not as an exec line.
    EXPECT_EQ(recorder.log,
              (QStringList{"driver QODBC3", "open |Driver={SQL Server};Server=DBHOST;Uid=A;Pwd=pa;||", "begin",
                           "exec INSERT X", "commit", "open |Driver={SQL Server};Server=DBHOST;Uid=B;Pwd=pb;||",
                           "exec SELECT 1"}));
    // Back to 0, so the new login starts without a transaction.
    EXPECT_EQ(connection.sw_transaction, 0);
    EXPECT_EQ(connection.login_s, "B");
    EXPECT_TRUE(t.trace_lines().contains(":#####(COMMIT TRANSACTION)(CHANGE USER)#####:"));
}

// The work that a change of login committed cannot be rolled back, and the program is
// told so until it begins anew or commits.
TEST(connection, a_rollback_of_work_a_change_of_login_committed_fails) {
    // One statement under its login, run in order on a single connection object, so each step
    // depends on the state the earlier ones left.
    struct step {
        const char* login;
        const char* statement;
        int result;
        const char* error;  // the error text of a failure
    };
    // Names the old and the new login of the change that did the commit. It stays A/B even when
    // the failing ROLLBACK itself comes from A again.
    const char* const committed = "committed by login change (A/B)";
    // In the first case the refusal holds for both logins and is not used up by the first failing
    // ROLLBACK; only the COMMIT ends it, after which a ROLLBACK with nothing open succeeds. In the
    // second, the new BEGIN ends it and the ROLLBACK undoes B's own work. In the third nothing was
    // open at the change, so there is nothing to refuse.
    const struct {
        const char* label;
        std::vector<step> steps;
    } cases[] = {
        {"until a commit",
         {{"A", "BEGIN TRAN", 0, ""}, {"A", "INSERT X", 0, ""}, {"B", "SELECT 1", 0, ""},
          {"A", "ROLLBACK TRAN", 5, committed}, {"B", "ROLLBACK TRAN", 5, committed}, {"A", "COMMIT TRAN", 0, ""},
          {"A", "ROLLBACK TRAN", 0, ""}}},
        {"until a begin",
         {{"A", "BEGIN TRAN", 0, ""}, {"B", "SELECT 1", 0, ""}, {"B", "BEGIN TRAN", 0, ""}, {"B", "INSERT X", 0, ""},
          {"B", "ROLLBACK TRAN", 0, ""}}},
        {"no transaction open", {{"A", "SELECT 1", 0, ""}, {"B", "SELECT 1", 0, ""}, {"A", "ROLLBACK TRAN", 0, ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        kk_test_connection t('M');
        kk_recording_driver recorder(t.z);
        kk_sql2_l connection(t.z, t.z_mt);
        s_l out;
        for (const step& st : c.steps) {
            SCOPED_TRACE(std::string(st.login) + " " + st.statement);
            EXPECT_EQ(run(connection, &out, st.login, "p", st.statement), st.result);
            if (st.result != 0) {
                EXPECT_EQ(t.z->error_text.toStdString(), st.error);
                // The refusal comes from the connection object and not from a server, so a
                // question mark stands where the native number would be.
                EXPECT_EQ(t.z->db_error_code, "M?");
                EXPECT_EQ(t.z->status_word, "ERROR");
            }
        }
        // A rollback reaches the driver only for work that is still open.
        EXPECT_EQ(recorder.lines("rollback").size(), QString(c.label) == "until a begin" ? 1 : 0);
    }
}

// The commit belongs to A's work, but its failure is reported to the statement that caused the
// change of login, and that statement is not run.
TEST(connection, a_commit_refused_at_a_change_of_login_fails_the_statement) {
    kk_test_connection t('M');
    kk_recording_driver recorder(t.z);
    kk_sql2_l connection(t.z, t.z_mt);
    s_l out;
    EXPECT_EQ(run(connection, &out, "A", "pa", "BEGIN TRAN"), 0);
    // Scripted only after BEGIN TRAN has succeeded; set earlier, the refusal would hit the begin
    // instead of the commit.
    recorder.transaction_answers = {kk_recording_driver::native_error("3902", "no transaction")};
    EXPECT_EQ(run(connection, &out, "B", "pb", "SELECT 1"), 5);
    EXPECT_EQ(t.z->error_text, "no transaction");
    EXPECT_EQ(t.z->db_error_code, "M3902");
    EXPECT_TRUE(recorder.lines("exec").isEmpty());
    // The work is gone either way; the next statement runs under the new login.
    EXPECT_EQ(run(connection, &out, "B", "pb", "SELECT 1"), 0);
    // The last opening is B's, so the failed commit did not leave the connection with A.
    EXPECT_EQ(recorder.lines("open").last(), "open |Driver={SQL Server};Server=DBHOST;Uid=B;Pwd=pb;||");
}

TEST(connection, close_commits_or_rolls_back_and_the_next_statement_opens_again) {
    struct close_case {
        // The argument of close_v: 0 commits the open transaction, 1 rolls it back, and -1 closes
        // without either call.
        int mode;
        const char* call;  // the driver call, or "" for none
    };
    const close_case cases[] = {{0, "commit"}, {1, "rollback"}, {-1, ""}};
    for (const close_case& c : cases) {
        SCOPED_TRACE(c.mode);
        kk_test_connection t('M');
        kk_recording_driver recorder(t.z);
        kk_sql2_l connection(t.z, t.z_mt);
        s_l out;
        EXPECT_EQ(run(connection, &out, "A", "pa", "BEGIN TRAN"), 0);
        EXPECT_EQ(connection.close_v(c.mode), 0);
        EXPECT_EQ(connection.sw_open, 0);
        // Joins both kinds of ending, so a commit where a rollback is due, or both together, fails
        // the comparison.
        const QStringList ends = recorder.lines("commit") + recorder.lines("rollback");
        EXPECT_EQ(ends, *c.call ? QStringList{c.call} : QStringList());
        // After -1 the switch still says that a transaction is open, because close_v ended none.
        EXPECT_EQ(connection.sw_transaction, c.mode == -1 ? 1 : 0);
        EXPECT_EQ(run(connection, &out, "A", "pa", "SELECT 1"), 0);
        // The login is unchanged, so the second opening is due to the close alone.
        EXPECT_EQ(recorder.lines("open").size(), 2);
    }
}

struct restore_case {
    const char* label;
    char kind;
    const char* first_open;   // the opening with the request
    // Also tells the test whether the kind knows restore requests: an empty text means that the
    // request is ignored.
    const char* second_open;  // the next statement's, or "" when it does not reopen
    // A kind that uses the request shows it in brackets before the login; otherwise the trace has
    // the login only.
    const char* first_trace;
};
void PrintTo(const restore_case& c, std::ostream* os) { *os << c.label; }

// The request text goes in directly before Uid: after the Database entry for DB2, at the very
// start for Firebird.
const restore_case restore_cases[] = {
    {"db2", 'I', "open |Driver={IBM DB2 ODBC DRIVER};Servername=DBHOST;Port=50000;Database=K_TST;R=1;Uid=U;Pwd=p;||",
     "open |Driver={IBM DB2 ODBC DRIVER};Servername=DBHOST;Port=50000;Database=K_TST;Uid=U;Pwd=p;||",
     ":sql([RESTORE_DB=R=1;]U)SELECT 1"},
    {"firebird", 'D', "open |R=1;Uid=U;Pwd=p;||", "open |Uid=U;Pwd=p;||", ":sql([RESTORE_DB=R=1;]U)SELECT 1"},
    {"sql_server_ignores_it", 'M', "open |Driver={SQL Server};Server=DBHOST;Uid=U;Pwd=p;||", "", ":sql(U)SELECT 1"},
};

class restore_database : public ::testing::TestWithParam<restore_case> {};

TEST_P(restore_database, a_request_serves_one_statement) {
    const restore_case& c = GetParam();
    kk_test_connection t(QChar(c.kind));
    t.trace_on_v();
    kk_recording_driver recorder(t.z);
    kk_sql2_l connection(t.z, t.z_mt);
    s_l out;
    // The request is handed over through the window context and not as an argument, and the next
    // statement picks it up from there.
    t.z_mt->restore_db_s = "R=1;";
    EXPECT_EQ(run(connection, &out, "U", "p", "SELECT 1"), 0);
    EXPECT_EQ(recorder.lines("open"), QStringList{c.first_open});
    EXPECT_EQ(t.trace_lines().value(0), c.first_trace);
    const bool restores = *c.second_open;
    // A kind that uses the request clears it, so it cannot reach a second statement. Kind M leaves
    // it untouched.
    EXPECT_EQ(t.z_mt->restore_db_s, restores ? "" : "R=1;");
    // Removes by hand what kind M left, so that the second statement starts without a request for
    // every kind.
    if (!restores)
        t.z_mt->restore_db_s.clear();

    EXPECT_EQ(run(connection, &out, "U", "p", "SELECT 2"), 0);
    // Where the request was used, the connection texts differ and the second statement opens again
    // without it. Kind M stays on its first opening.
    const QStringList expected = restores ? QStringList{c.first_open, c.second_open} : QStringList{c.first_open};
    EXPECT_EQ(recorder.lines("open"), expected);
}

INSTANTIATE_TEST_SUITE_P(kinds, restore_database, ::testing::ValuesIn(restore_cases),
                         [](const ::testing::TestParamInfo<restore_case>& info) {
                             return std::string(info.param.label);
                         });

// A new restore text under the same login reopens the connection as a new login does,
// committing the open work: the program's ROLLBACK is told so until it begins anew or
// commits.
TEST(connection, a_rollback_of_work_a_change_of_restore_text_committed_fails) {
    struct step {
        const char* restore;  // the restore text requested for the statement
        const char* statement;
        int result;
    };
    // The first two cases change the text from empty to R=1; while work is open, which commits it.
    // In the third the text is the same at each step, so nothing reopens and the ROLLBACK reaches
    // the driver. Under M the text has no effect, and the work stays open although the request
    // changes.
    const struct {
        const char* label;
        const char* kinds;
        std::vector<step> steps;
        // Separates a ROLLBACK that undid work from one that returned 0 with nothing open: the
        // first case ends in a successful ROLLBACK but expects 0 here.
        int rollbacks;  // the rollbacks that reach the driver
    } cases[] = {
        {"until a commit", "ID",
         {{"", "BEGIN TRAN", 0}, {"", "INSERT X", 0}, {"R=1;", "SELECT 1", 0}, {"", "ROLLBACK TRAN", 5},
          {"R=1;", "ROLLBACK TRAN", 5}, {"", "COMMIT TRAN", 0}, {"", "ROLLBACK TRAN", 0}},
         0},
        {"until a begin", "ID",
         {{"", "BEGIN TRAN", 0}, {"R=1;", "SELECT 1", 0}, {"", "BEGIN TRAN", 0}, {"", "INSERT X", 0},
          {"", "ROLLBACK TRAN", 0}},
         1},
        {"the same restore text keeps the work open", "ID",
         {{"R=1;", "BEGIN TRAN", 0}, {"R=1;", "INSERT X", 0}, {"R=1;", "ROLLBACK TRAN", 0}}, 1},
        {"a kind without restore texts", "M",
         {{"", "BEGIN TRAN", 0}, {"R=1;", "INSERT X", 0}, {"R=1;", "ROLLBACK TRAN", 0}}, 1},
    };
    for (const auto& c : cases) {
        for (const char* kind = c.kinds; *kind; ++kind) {
            SCOPED_TRACE(std::string(c.label) + " " + *kind);
            // The braces are needed: with parentheses this line would declare a function whose
            // parameter kind is a pointer to QChar.
            kk_test_connection t{QChar(*kind)};
            kk_recording_driver recorder(t.z);
            kk_sql2_l connection(t.z, t.z_mt);
            s_l out;
            for (const step& st : c.steps) {
                SCOPED_TRACE(std::string(st.restore) + " " + st.statement);
                t.z_mt->restore_db_s = st.restore;
                EXPECT_EQ(run(connection, &out, "U", "p", st.statement), st.result);
                if (st.result != 0) {
                    // The old text is empty and the new one is R=1;, hence nothing before the
                    // slash. As with logins, the pair names the change that committed, not the
                    // latest one.
                    EXPECT_EQ(t.z->error_text.toStdString(), "committed by restore database change (/R=1;)");
                    EXPECT_EQ(t.z->db_error_code, QString(*kind) + "?");
                    EXPECT_EQ(t.z->status_word, "ERROR");
                }
            }
            EXPECT_EQ(recorder.lines("rollback").size(), c.rollbacks);
        }
    }
}

// The real servers, reached by the runtime's own texts: PostgreSQL by host name and
// the database k_tst, MariaDB by its ODBC text with server name 127.0.0.1.
struct server_case {
    const char* label;
    kk_test_db::product product;
};
void PrintTo(const server_case& c, std::ostream* os) { *os << c.label; }
const server_case server_cases[] = {{"postgresql", kk_test_db::postgresql}, {"mariadb", kk_test_db::mariadb}};

class real_connection : public ::testing::TestWithParam<server_case> {};

// One connection object goes through three logins, so the second and third rounds also test the
// reopening on a real server.
TEST_P(real_connection, the_generated_logins_of_each_environment_open_and_answer) {
    const kk_test_db::product p = GetParam().product;
    KK_REQUIRE_TEST_DB(p);
    kk_test_connection t(p);
    kk_sql2_l connection(t.z, t.z_mt);
    s_l out;
    for (const char* environment : {"REAL", "TEST", "LINK"}) {
        SCOPED_TRACE(environment);
        // The login differs in its form per product, so it is generated for the product and
        // environment instead of being written out.
        const QString login = kk_test_connection::login_s(p, environment, "DBO");
        ASSERT_EQ(run(connection, &out, login, kk_test_db::password_s(environment), "SELECT 1"), 0)
            << t.z->error_text.toStdString();
        // The same result object serves all rounds, so exactly one value shows that a statement
        // replaces the earlier result.
        EXPECT_EQ(out.v, QVector<QString>{"1"});
        EXPECT_EQ(connection.login_s, login);
    }
}

TEST_P(real_connection, a_wrong_password_fails_and_the_next_statement_tries_again) {
    const kk_test_db::product p = GetParam().product;
    KK_REQUIRE_TEST_DB(p);
    kk_test_connection t(p);
    kk_sql2_l connection(t.z, t.z_mt);
    s_l out;
    const QString login = kk_test_connection::login_s(p, "REAL", "DBO");
    // The login itself is a valid one, so only the password can be the cause of the refusal.
    EXPECT_EQ(run(connection, &out, login, "Wrong_pw7", "SELECT 1"), 5);
    EXPECT_EQ(t.z->status_word, "ERROR");
    // The wording depends on the server, so the test asks only that there is a message and that it
    // does not show the password.
    EXPECT_FALSE(t.z->error_text.isEmpty());
    EXPECT_FALSE(t.z->error_text.contains("Wrong_pw7")) << t.z->error_text.toStdString();
    EXPECT_EQ(connection.sw_open, 0);

    // Same object and same login: the earlier failure must leave nothing behind that stops the
    // right password from working.
    EXPECT_EQ(run(connection, &out, login, kk_test_db::password_s("REAL"), "SELECT 2"), 0)
        << t.z->error_text.toStdString();
    EXPECT_EQ(out.v, QVector<QString>{"2"});
}

INSTANTIATE_TEST_SUITE_P(servers, real_connection, ::testing::ValuesIn(server_cases),
                         [](const ::testing::TestParamInfo<server_case>& info) {
                             return std::string(info.param.label);
                         });

}  // namespace
