// The SQL entry: results and messages, the login each user class runs as, the close
// operation and transactions, the FILE kinds and row limits, on the recording stand-in
// and on the real servers.
#include <QDir>
#include <QException>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include "kk_db_l.h"
#include "kk_password_l.h"
#include "kk_program_l.h"
#include "kk_recording_driver.h"
#include "kk_sql2_l.h"
#include "kk_sql_driver_l.h"
#include "kk_sql_l.h"
#include "kk_test_db.h"
#include "kk_test_home.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"

namespace {

// Texts are compared as std::string, because GoogleTest prints a std::string readably when an
// expectation fails.
std::string s(const QString& text) { return text.toStdString(); }

// A window context of the test system TST with one program level, whose stored
// passwords are those the test servers expect. The product stays unset until use().
struct entry_window {
    // The order of these members matters: mt and program are built from home.z, program also takes
    // the address of mt, and sql is read out of mt. C++ initialises them in the order they are
    // declared here, so home has to come first and mt before sql.
    kk_test_home home;
    kk_z_mt_l mt{nullptr, nullptr, home.z};
    kk_program_l program{home.z, &mt};
    kk_z_l* z = home.z;
    kk_sql_l* sql = mt.sql_n;

    // The program level is hung onto mt here, since the LOGIN class and the default permission are
    // looked up through it. A test that wants no program level sets the pointer back to null
    // afterwards.
    entry_window() {
        kk_test_db::settings_v(z);
        mt.kk_program_n = &program;
    }
    void use(QString product) { mt.set_db_soft_v(product); }
    void serve(kk_test_db::product p) { use(kk_test_db::product_text_s(p)); }
    // Gives back the result code of the entry: 0 when the statement ran, 5 when it failed, 9 when
    // it was empty. The permission is fixed to ZZZZ, so generated logins end in zzzz; tests about
    // other permissions call sql->sql themselves.
    int run(QString statement, QString user_class = "DBO", QString environment = "REAL") {
        return sql->sql(sql->s_result_n, "SQL", environment, user_class, "ZZZZ", statement, "", "", "", "");
    }
    // The result list is flat, field after field and row after row: three rows of two columns come
    // back as six entries, such as 0, v, 1, v, 2, v.
    QStringList rows() const { return QVector<QString>(sql->s_result_n->v).toList(); }
};

// The same window with the recording stand-in in place of the database.
struct recorded_window : entry_window {
    kk_recording_driver driver{z};
    // A null product leaves the database kind unset, which is the state the not-ready tests need.
    // The server name db1 is set because it stands first in the recorded open lines.
    explicit recorded_window(const char* product = "P15") {
        z->server_name = "db1";
        if (product)
            use(product);
    }
};

QString pw(const char* environment) { return kk_test_db::password_s(environment); }

// The missing kind has to be noticed before a driver is asked for. The empty log and the null
// sql2_n show that nothing half made stays behind, so the later statement can start afresh and
// makes exactly one driver.
TEST(sql_entry, every_statement_before_a_kind_is_set_fails_not_ready_without_a_driver) {
    recorded_window w(nullptr);
    for (const char* kind : {"SQL", "FILE", "APPEND"}) {
        w.z->error_text = "";
        EXPECT_EQ(w.sql->sql(w.sql->s_result_n, kind, "REAL", "DBO", "", "SELECT 1", "", "", "", ""), 5) << kind;
        EXPECT_EQ(s(w.z->error_text), "not ready (rdbms)");
    }
    EXPECT_EQ(w.sql->sw_ready, 0);
    EXPECT_EQ(w.sql->sql2_n, nullptr);
    EXPECT_TRUE(w.driver.log.isEmpty());
    // A later statement tries again.
    w.use("P15");
    EXPECT_EQ(w.run("SELECT 1"), 0) << s(w.z->error_text);
    EXPECT_EQ(w.sql->sw_ready, 1);
    EXPECT_EQ(w.driver.lines("driver").size(), 1);
}

// The check for an empty statement comes before the check for a set kind: with the null product
// the result is still 9 and not 5. It applies to the kind in any of these letter cases and to SQLX
// as well.
TEST(sql_entry, an_empty_statement_of_an_sql_kind_gives_9_and_leaves_everything_else) {
    for (const char* product : {"P15", static_cast<const char*>(nullptr)}) {
        for (const char* kind : {"SQL", "sql", "Sql", "SQLX"}) {
            recorded_window w(product);
            // The list, status word, error code and row count are filled beforehand, so that a
            // reset done too early would show. The error text is the one value here that the
            // refused call replaces.
            w.z->add_s(w.sql->s_result_n, "kept");
            w.z->status_word = "EXIST";
            w.z->db_error_code = "P42P07";
            w.z->sql_counts[kk_z_l::rows_fetched] = 7;
            EXPECT_EQ(w.sql->sql(w.sql->s_result_n, kind, "REAL", "DBO", "", "", "", "", "", ""), 9) << kind;
            EXPECT_EQ(s(w.z->error_text), "sql is null");
            EXPECT_EQ(s(w.rows().join("|")), "kept");
            EXPECT_EQ(s(w.z->status_word), "EXIST");
            EXPECT_EQ(s(w.z->db_error_code), "P42P07");
            EXPECT_EQ(w.z->sql_counts[kk_z_l::rows_fetched], 7);
            EXPECT_TRUE(w.driver.log.isEmpty()) << kind;
        }
    }
}

// Unlike the SQL kinds, FILE does not refuse an empty text: the call returns 0 and the recorded
// line is the word exec, a blank and nothing after it.
TEST(sql_entry, an_empty_statement_of_a_file_kind_goes_on_to_the_driver) {
    recorded_window w;
    const QString file = w.home.path("empty.txt");
    EXPECT_EQ(w.sql->sql(w.sql->s_result_n, "FILE", "REAL", "DBO", "", "", file, "OT", "", ""), 0);
    EXPECT_EQ(s(w.driver.lines("exec").join("|")), "exec ");
}

TEST(sql_entry, user_class_chooses_the_login_and_its_password) {
    struct class_case {
        const char* user_class;
        const char* environment;
        const char* permission;
        const char* program_login;
        const char* login;
        QString password;
        const char* password_env;
    };
    // A generated login joins k, the system, the first letter of the environment, a letter for the
    // class (d, i or o) and the permission: TST, REAL, DBO and ABCD give k_tst_r_d_abcd. A
    // permission passed in the call, WXYZ, wins over the program's ABCD. LOGIN takes the program's
    // login, or postgres when that is empty. Other texts are the login itself, and the match is
    // case-sensitive, so dbo is not DBO.
    const class_case cases[] = {
        {"DBO", "REAL", "", "PROG", "k_tst_r_d_abcd", pw("REAL"), "REAL"},
        {"INP", "TEST", "", "PROG", "k_tst_t_i_abcd", pw("TEST"), "TEST"},
        {"OUT", "LINK", "WXYZ", "PROG", "k_tst_l_o_wxyz", pw("LINK"), "LINK"},
        {"LOGIN", "REAL", "WXYZ", "PROG", "PROG", "prog pw", ""},
        {"LOGIN", "TEST", "", "", "postgres", "prog pw", ""},
        {"dbo", "REAL", "", "PROG", "dbo", "prog pw", ""},
        {"LNK", "LINK", "", "PROG", "LNK", "prog pw", ""},
        {"k_tst_r_i_zzzz", "TEST", "", "PROG", "k_tst_r_i_zzzz", "prog pw", ""},
    };
    for (const class_case& c : cases) {
        recorded_window w;
        w.program.permission_code_s = "ABCD";
        w.program.login_id_s = c.program_login;
        w.program.login_password_s = "prog pw";
        // The entry is called directly because run() would pass ZZZZ and hide the fallback to the
        // program's permission code.
        EXPECT_EQ(w.sql->sql(w.sql->s_result_n, "SQL", c.environment, c.user_class, c.permission, "SELECT 1", "",
                             "", "", ""),
                  0);
        EXPECT_EQ(s(w.driver.lines("open").join("|")), "open db1|k_tst|" + std::string(c.login) + "|" + s(c.password))
            << c.user_class;
        EXPECT_EQ(s(w.sql->login_s), c.login);
        // The environment name is kept only where the password came from that environment. For
        // LOGIN and for literal logins the program's own password was used, so it stays empty.
        EXPECT_EQ(s(w.sql->password_env_s), c.password_env);
    }
}

// With the program pointer null, INP falls back to the permission zzzz, and LOGIN to postgres with
// an empty password, hence nothing after the last bar. The second open line also shows that a
// statement under another login does not reuse the first connection.
TEST(sql_entry, without_a_program_level_the_system_permission_and_no_password_serve) {
    recorded_window w;
    w.mt.kk_program_n = nullptr;
    EXPECT_EQ(w.sql->sql(w.sql->s_result_n, "SQL", "REAL", "INP", "", "SELECT 1", "", "", "", ""), 0);
    EXPECT_EQ(w.run("SELECT 2", "LOGIN"), 0);
    EXPECT_EQ(s(w.driver.lines("open").join("|")),
              "open db1|k_tst|k_tst_r_i_zzzz|" + s(pw("REAL")) + "|open db1|k_tst|postgres|");
}

TEST(sql_entry, generated_logins_reach_the_connection_text_of_every_odbc_kind) {
    struct kind_case {
        const char* product;
        const char* login;
    };
    // The same parts are written in three ways: upper case with underscores, lower case without
    // them for I11, and upper case without them for SYMF12 and H1. The permission is the ZZZZ that
    // run() passes.
    const kind_case cases[] = {
        {"M2019", "K_TST_T_O_ZZZZ"}, {"O112EX", "K_TST_T_O_ZZZZ"}, {"I11", "tsttozzzz"}, {"MRDB10", "K_TST_T_O_ZZZZ"},
        {"D3", "K_TST_T_O_ZZZZ"},    {"SYMF12", "KTSTTOZZZZ"},     {"H1", "KTSTTOZZZZ"},
    };
    for (const kind_case& c : cases) {
        recorded_window w(c.product);
        EXPECT_EQ(w.run("SELECT 1", "OUT", "TEST"), 0) << c.product << " " << s(w.z->error_text);
        const QStringList opens = w.driver.lines("open");
        ASSERT_EQ(opens.size(), 1) << c.product;
        // The semicolons belong to the searched text: without the last one, a password that merely
        // begins with the right characters would also match.
        EXPECT_TRUE(opens.at(0).contains("Uid=" + QString(c.login) + ";Pwd=" + pw("TEST") + ";"))
            << c.product << " " << s(opens.at(0));
    }
}

// Drivers that raise Qt's exception where a library could.
class throwing_driver : public kk_sql_driver_l {
public:
    // Opening succeeds, so that the exception is first raised in exec_b, after the connection has
    // been made.
    bool open_b(QString, QString, QString, QString, int) override { return true; }
    bool begin_b() override { return true; }
    bool commit_b() override { return true; }
    bool rollback_b() override { return true; }
    bool exec_b(QString) override { throw QException(); }
    int affected_i() override { return 0; }
    int field_count_i() override { return 0; }
    QString field_name_s(int) override { return QString(); }
    QVariant::Type field_type_n(int) override { return QVariant::String; }
    bool next_b() override { return false; }
    bool cut_b() override { return false; }
    QVariant value_n(int) override { return QVariant(); }
    QSqlError error_n() override { return QSqlError(); }
};
struct throwing_factory : kk_sql_driver_factory_l {
    // Selects the stage that raises. While true, make_n throws and no driver comes into being;
    // once false, it hands out a driver whose exec_b throws.
    bool on_make = true;
    kk_sql_driver_l* make_n(QString) override {
        if (on_make)
            throw QException();
        return new throwing_driver;
    }
};

// Two stages are told apart by what they leave. A throw while making the driver gives its own
// error text and sw_ready 0, so the next statement tries again. A throw while running gives the
// context's text, and sw_ready is 1 because the connection itself was made.
TEST(sql_entry, an_exception_while_making_the_connection_leaves_the_layer_not_ready) {
    recorded_window w;
    throwing_factory factory;
    w.z->sql_driver_factory = &factory;
    EXPECT_EQ(w.run("SELECT 1"), 5);
    EXPECT_EQ(s(w.z->error_text), "rdbms(P)error");
    EXPECT_EQ(w.sql->sw_ready, 0);
    EXPECT_EQ(w.sql->sql2_n, nullptr);
    // The next statement tries again; a run that raises gives the context's text.
    factory.on_make = false;
    EXPECT_EQ(w.run("SELECT 1"), 5);
    EXPECT_EQ(s(w.z->error_text), "error");
    EXPECT_EQ(w.sql->sw_ready, 1);
    // The local factory is destroyed before w, as it was declared later. Putting the recording
    // driver back keeps w.z from pointing at a dead object while w is torn down.
    w.z->sql_driver_factory = &w.driver;
}

TEST(sql_entry, close_ends_the_transaction_by_its_mode) {
    // These values index the array modes below, so both must keep the same order.
    enum { commit, rollback, keep };
    struct close_case {
        const char* label;
        bool begin;
        int mode;
        int ready;
        const char* calls;  // transaction calls of the driver after BEGIN
        bool reconnects;    // the next statement makes a new connection
    };
    // The ready flag decides more than the mode does. With 1 the close sends neither commit nor
    // rollback, and the transaction stays open on the same connection. With 0 an open transaction
    // is ended by the mode and the connection is dropped, so the next statement makes a second
    // driver and opens again.
    const close_case cases[] = {
        {"rollback, stay ready: the transaction stays open", true, rollback, 1, "", false},
        {"commit, stay ready: the transaction stays open", true, commit, 1, "", false},
        {"commit, drop", true, commit, 0, "commit", true},
        {"rollback, drop", true, rollback, 0, "rollback", true},
        {"keep, stay ready", true, keep, 1, "", false},
        {"commit without a transaction", false, commit, 1, "", false},
        {"rollback without a transaction, drop", false, rollback, 0, "", true},
    };
    for (const close_case& c : cases) {
        recorded_window w;
        const int modes[] = {w.z->commit_code, w.z->rollback_code, w.z->keep_code};
        // Without BEGIN a plain SELECT is still run first, because a close on a layer that is not
        // yet ready does nothing and would prove nothing here.
        ASSERT_EQ(w.run(c.begin ? "BEGIN TRAN" : "SELECT 1"), 0);
        w.sql->sql_close_v(modes[c.mode], c.ready);
        EXPECT_EQ(w.sql->sw_ready, c.ready) << c.label;
        QStringList calls = w.driver.lines("commit") + w.driver.lines("rollback");
        EXPECT_EQ(s(calls.join("|")), c.calls) << c.label;
        EXPECT_EQ(w.mt.status_code, 0) << c.label;
        ASSERT_EQ(w.run("SELECT 2"), 0);
        EXPECT_EQ(w.driver.lines("driver").size(), c.reconnects ? 2 : 1) << c.label;
        EXPECT_EQ(w.driver.lines("open").size(), c.reconnects ? 2 : 1) << c.label;
        if (c.mode == keep) {
            // The kept transaction must still be usable: this COMMIT reaches the driver as its
            // first and only commit line.
            ASSERT_EQ(w.run("COMMIT TRAN"), 0);
            EXPECT_EQ(s(w.driver.lines("commit").join("|")), "commit") << c.label;
        }
    }
}

// Closing with ready 1 does not make an unready layer ready, and neither call reaches the driver
// or sets a failing status.
TEST(sql_entry, close_while_not_ready_changes_nothing) {
    recorded_window w;
    w.sql->sql_close_v(w.z->commit_code, 0);
    w.sql->sql_close_v(w.z->rollback_code, 1);
    EXPECT_EQ(w.sql->sw_ready, 0);
    EXPECT_TRUE(w.driver.log.isEmpty());
    EXPECT_EQ(w.mt.status_code, 0);
}

TEST(sql_entry, a_commit_or_rollback_that_fails_is_reported_as_failed) {
    struct failing_case {
        bool commit;
        int ready;
    };
    const failing_case cases[] = {{true, 0}, {true, 1}, {false, 0}, {false, 1}};
    for (const failing_case& c : cases) {
        recorded_window w;
        ASSERT_EQ(w.run("BEGIN TRAN"), 0);
        // The failing answer is set only after BEGIN TRAN has run, so that it is left for the
        // commit or rollback that the close sends.
        w.driver.transaction_answers = {kk_recording_driver::native_error("08006", "server closed the connection")};
        w.z->error_text = "";
        w.sql->sql_close_v(c.commit ? w.z->commit_code : w.z->rollback_code, c.ready);
        // Staying ready asks nothing of the driver, so nothing can fail.
        const bool asked = c.ready == 0;
        EXPECT_EQ(w.mt.status_code, asked ? 5 : 0) << c.commit << c.ready;
        EXPECT_EQ(s(w.z->error_text), asked ? "server closed the connection" : "");
        EXPECT_EQ(s(w.z->db_error_code), asked ? "P08006" : "");
        // The layer ends in the asked state even when the commit or rollback failed: with ready 0
        // it is not ready although status_code is 5. The caller learns of the failure from the
        // status and the error text, not from sw_ready.
        EXPECT_EQ(w.sql->sw_ready, c.ready);
    }
}

TEST(sql_entry, file_kinds_write_the_rows_and_leave_the_list_alone) {
    struct file_case {
        const char* kind;
        const char* name;
        const char* content;
    };
    // The CSV name, in either letter case, gives commas between the fields and quotes round the
    // one that holds a comma itself. The FILE2 case gives tabs and leaves x,y unquoted. No case
    // writes the column names N and T.
    const file_case cases[] = {
        {"FILE", "out.CSV", "1,a b\n2,\"x,y\"\n"},
        {"FILE", "out.csv", "1,a b\n2,\"x,y\"\n"},
        {"FILE2", "out.txt", "1\ta b\n2\tx,y\n"},
    };
    for (const file_case& c : cases) {
        recorded_window w;
        w.z->add_s(w.sql->s_result_n, "kept");
        w.driver.exec_answers = {kk_recording_driver::rows({"N", "T"}, {{"1", "a b"}, {"2", "x,y"}})};
        const QString file = w.home.path(c.name);
        ASSERT_EQ(w.sql->sql(w.sql->s_result_n, c.kind, "REAL", "DBO", "", "SELECT N,T FROM X", file, "OT", "", ""), 0)
            << s(w.z->error_text);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.name;
        EXPECT_EQ(f.readAll().toStdString(), c.content) << c.name;
        EXPECT_EQ(s(w.rows().join("|")), "kept");
    }
}

TEST(sql_entry, a_row_limit_holds_for_one_statement) {
    recorded_window w;
    QVector<QVector<QVariant>> ten;
    for (int i = 0; i < 10; ++i)
        ten.append({QString::number(i), "v"});
    // One answer of ten rows for each of the two statements, so the second count of 10 shows that
    // the limit did not carry over.
    w.driver.exec_answers = {kk_recording_driver::rows({"A", "B"}, ten), kk_recording_driver::rows({"A", "B"}, ten)};
    w.z->sql_row_limit = 3;
    ASSERT_EQ(w.run("SELECT A,B FROM T"), 0);
    EXPECT_EQ(s(w.rows().join("|")), "0|v|1|v|2|v");
    EXPECT_EQ(w.z->sql_counts[kk_z_l::rows_fetched], 3);
    // The limit is used up by the statement and goes back to 0, which stands for no limit. A
    // caller who wants it again has to set it before each statement.
    EXPECT_EQ(w.z->sql_row_limit, 0);
    ASSERT_EQ(w.run("SELECT A,B FROM T"), 0);
    EXPECT_EQ(w.z->sql_counts[kk_z_l::rows_fetched], 10);
}

TEST(sql_entry, native_errors_of_the_stand_in_kinds_give_status_words) {
    struct error_case {
        const char* product;
        const char* code;
        const char* text;
        const char* status;
    };
    // Native codes of different products are brought to shared words: 208 of M2019 and -204 of I11
    // both become NOT_EXIST. A code with no word of its own, such as 102, becomes ERROR.
    const error_case cases[] = {
        {"M2019", "208", "Invalid object name", "NOT_EXIST"},
        {"M2019", "2714", "There is already an object", "EXIST"},
        {"O112EX", "1", "unique constraint violated", "DUPLICATE_KEY"},
        {"I11", "-204", "is an undefined name", "NOT_EXIST"},
        {"D3", "-607", "Dynamic SQL Error SQL error code = -607 Table unknown", "NOT_EXIST"},
        {"SYMF12", "-3003", "already defined", "EXIST"},
        {"H1", "-803", "duplicate", "DUPLICATE_KEY"},
        {"M2019", "102", "Incorrect syntax", "ERROR"},
    };
    for (const error_case& c : cases) {
        recorded_window w(c.product);
        w.driver.exec_answers = {kk_recording_driver::refusal(c.code, c.text)};
        EXPECT_EQ(w.run("SELECT X FROM T"), 5) << c.product;
        EXPECT_EQ(s(w.z->status_word), c.status) << c.product << " " << c.code;
        // The stored code is the kind letter followed by the native code, for example M208, so
        // equal numbers of two products stay distinct.
        EXPECT_EQ(s(w.z->db_error_code), s(QString(w.z->db_kind) + c.code));
        // A statement that runs clears them.
        EXPECT_EQ(w.run("SELECT 1"), 0);
        EXPECT_EQ(s(w.z->status_word + w.z->db_error_code), "");
    }
}

TEST(sql_entry, passwords_stand_as_question_marks_in_trace_and_error_text) {
    recorded_window w;
    const QString trace_path = w.z->get_tmp_path_s(w.z->path_separator) + w.z->trace_file;
    // The folder of the trace file is made beforehand, so that the trace can be written and read
    // back below.
    QDir().mkpath(QFileInfo(trace_path).path());
    w.z->trace_switch = "1";
    w.driver.open_answers = {kk_recording_driver::native_error("28P01", "bad password " + pw("REAL") + " for user")};
    EXPECT_EQ(w.run("SELECT 1"), 5);
    EXPECT_EQ(s(w.z->error_text), "bad password ??? for user");
    // With a password key the password goes to the database, and nowhere else.
    ASSERT_EQ(w.sql->sql(w.sql->s_result_n, "SQL", "REAL", "DBO", "", "ALTER ROLE X PASSWORD '", "", "'", "",
                         "TEST"),
              0)
        << s(w.z->error_text);
    EXPECT_EQ(s(w.driver.lines("exec").join("|")), "exec ALTER ROLE X PASSWORD '" + s(pw("TEST")) + "'");
    EXPECT_EQ(s(w.z->sql_text), "ALTER ROLE X PASSWORD '");
    QFile trace(trace_path);
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
    const QString lines = QString::fromUtf8(trace.readAll());
    // The literal is cut in pieces because two question marks followed by a single quote form a
    // trigraph, which a compiler that honours trigraphs would turn into another character.
    EXPECT_TRUE(lines.contains("ALTER ROLE X PASSWORD '" "???" "'")) << s(lines);
    for (const char* env : {"REAL", "TEST", "LINK"})
        EXPECT_FALSE(lines.contains(pw(env))) << s(lines);
}

// ---- on the real servers ----

class sql_entry_server : public ::testing::TestWithParam<kk_test_db::product> {
protected:
    // Counts the rows of a table on a connection of its own, as another session sees them.
    static int count_apart(kk_test_db::product p, const QString& login, const QString& table) {
        // Stays -1 when the connection or the query fails, so that a failure cannot pass for an
        // empty table.
        int n = -1;
        {
            // The inner block ends the life of the query and the database handle before
            // removeDatabase is called; Qt warns of a connection still in use otherwise. The
            // password is that of REAL, so the login has to be a REAL one.
            QSqlDatabase db = kk_test_db::open(p, "entry_apart", login, pw("REAL"));
            QSqlQuery q(db);
            if (db.isOpen() && q.exec("SELECT COUNT(*) FROM " + table) && q.next())
                n = q.value(0).toInt();
        }
        QSqlDatabase::removeDatabase("entry_apart");
        return n;
    }
};

TEST_P(sql_entry_server, rollback_leaves_nothing_behind_and_commit_persists) {
    KK_REQUIRE_TEST_DB(GetParam());
    entry_window w;
    w.serve(GetParam());
    const QString table = w.sql->m_real_dbo_zzzzzz_s() + "_ENTRY_TABLE";
    const QString owner = w.sql->get_login_id_s("REAL", "DBO", "ZZZZ");
    ASSERT_EQ(w.run("DROP TABLE IF EXISTS " + table), 0) << s(w.z->error_text);
    ASSERT_EQ(w.run("CREATE TABLE " + table + " (K CHAR(4) NOT NULL PRIMARY KEY)"), 0) << s(w.z->error_text);

    // How the transaction ends: by a statement, or by the close operation.
    struct end_case {
        const char* label;
        const char* statement;  // empty: the close operation
        bool commit;
        int ready;
        int rows_after;    // seen from a second connection
        bool still_open;   // the transaction is open afterwards
    };
    // The two ready closes are the ones to note: the other session sees 0 rows even after a close
    // with commit, because the transaction is still open. Only the COMMIT statement and the close
    // with commit that drops the connection leave 1 row.
    const end_case cases[] = {
        {"ROLLBACK TRAN", "ROLLBACK TRAN", false, 1, 0, false},
        {"COMMIT TRAN", "COMMIT TRAN", true, 1, 1, false},
        {"close with rollback, ready", "", false, 1, 0, true},
        {"close with commit, ready", "", true, 1, 0, true},
        {"close with commit, not ready", "", true, 0, 1, false},
        {"close with rollback, not ready", "", false, 0, 0, false},
    };
    for (const end_case& c : cases) {
        SCOPED_TRACE(c.label);
        // Clears the row that a committing case left. Otherwise the next insert of A would break
        // the primary key.
        ASSERT_EQ(w.run("DELETE FROM " + table), 0) << s(w.z->error_text);
        ASSERT_EQ(w.run("BEGIN TRAN"), 0) << s(w.z->error_text);
        ASSERT_EQ(w.run("INSERT INTO " + table + " (K) VALUES ('A')"), 0) << s(w.z->error_text);
        ASSERT_EQ(w.run("SELECT COUNT(*) FROM " + table), 0);
        EXPECT_EQ(s(w.rows().join("|")), "1");
        // The own session counts 1 and the other 0, which proves that the insert really sits in an
        // open transaction before the case ends it.
        EXPECT_EQ(count_apart(GetParam(), owner, table), 0);
        if (*c.statement)
            ASSERT_EQ(w.run(c.statement), 0) << s(w.z->error_text);
        else
            w.sql->sql_close_v(c.commit ? w.z->commit_code : w.z->rollback_code, c.ready);
        EXPECT_EQ(w.mt.status_code, 0) << s(w.z->error_text);
        EXPECT_EQ(count_apart(GetParam(), owner, table), c.rows_after);
        ASSERT_EQ(w.run("SELECT COUNT(*) FROM " + table), 0) << s(w.z->error_text);
        // While the transaction is open the own session still sees its row, though the other one
        // counts 0. After a dropped connection this statement connects again and sees what was
        // committed.
        EXPECT_EQ(s(w.rows().join("|")), c.still_open ? "1" : std::to_string(c.rows_after));
        if (c.still_open) {
            // The program's own ROLLBACK still ends it.
            ASSERT_EQ(w.run("ROLLBACK TRAN"), 0) << s(w.z->error_text);
            EXPECT_EQ(count_apart(GetParam(), owner, table), 0);
        }
    }
    EXPECT_EQ(w.run("DROP TABLE " + table), 0) << s(w.z->error_text);
}

TEST_P(sql_entry_server, each_user_class_logs_in_as_its_login) {
    KK_REQUIRE_TEST_DB(GetParam());
    const bool pg = GetParam() == kk_test_db::postgresql;
    struct login_case {
        const char* user_class;
        const char* environment;
        const char* program_login;
        QString program_password;
        QString user;  // as the server names it
    };
    // PostgreSQL names the logins in lower case, MariaDB in upper case. LOGIN with an empty
    // program login becomes the administrator, postgres or K_ROOT. The last case gives a REAL
    // login as the class under TEST: it needs the REAL password, since a literal login takes the
    // program's password and not that of the environment.
    const login_case cases[] = {
        {"DBO", "REAL", "", "", pg ? "k_tst_r_d_zzzz" : "K_TST_R_D_ZZZZ"},
        {"INP", "TEST", "", "", pg ? "k_tst_t_i_zzzz" : "K_TST_T_I_ZZZZ"},
        {"OUT", "LINK", "", "", pg ? "k_tst_l_o_zzzz" : "K_TST_L_O_ZZZZ"},
        {"LOGIN", "REAL", "", kk_test_db::admin_password_s(), pg ? "postgres" : "K_ROOT"},
        {"LOGIN", "REAL", pg ? "k_tst_t_o_zzzz" : "K_TST_T_O_ZZZZ", pw("TEST"),
         pg ? "k_tst_t_o_zzzz" : "K_TST_T_O_ZZZZ"},
        {pg ? "k_tst_r_i_zzzz" : "K_TST_R_I_ZZZZ", "TEST", "", pw("REAL"), pg ? "k_tst_r_i_zzzz" : "K_TST_R_I_ZZZZ"},
    };
    entry_window w;
    w.serve(GetParam());
    for (const login_case& c : cases) {
        w.program.login_id_s = c.program_login;
        w.program.login_password_s = c.program_password;
        ASSERT_EQ(w.run("SELECT CURRENT_USER", c.user_class, c.environment), 0)
            << c.user_class << " " << s(w.z->error_text);
        // MariaDB answers with user@host, so the part before the @ is compared; PostgreSQL's
        // answer has no @ and passes unchanged.
        EXPECT_EQ(s(w.rows().value(0).section('@', 0, 0)), s(c.user)) << c.user_class;
    }
}

TEST_P(sql_entry_server, real_errors_give_status_words_and_codes) {
    KK_REQUIRE_TEST_DB(GetParam());
    const bool pg = GetParam() == kk_test_db::postgresql;
    entry_window w;
    w.serve(GetParam());
    // The missing user case runs as LOGIN with no program login, hence as the administrator, and
    // needs this password.
    w.program.login_password_s = kk_test_db::admin_password_s();
    const QString table = w.sql->m_real_dbo_zzzzzz_s() + "_ENTRY_ERROR_TABLE";
    ASSERT_EQ(w.run("DROP TABLE IF EXISTS " + table), 0) << s(w.z->error_text);
    ASSERT_EQ(w.run("CREATE TABLE " + table + " (K CHAR(4) NOT NULL PRIMARY KEY)"), 0) << s(w.z->error_text);
    ASSERT_EQ(w.run("INSERT INTO " + table + " (K) VALUES ('A')"), 0) << s(w.z->error_text);
    struct error_case {
        const char* label;
        QString statement;
        const char* user_class;
        const char* status;
        const char* code;
    };
    // The letter P or L goes before the server's own code: an SQLSTATE such as 42P01 on
    // PostgreSQL, an error number such as 1146 on MariaDB. Both lead to the same status word.
    const error_case cases[] = {
        {"missing table", "SELECT K FROM " + w.sql->m_real_dbo_zzzzzz_s() + "_NO_SUCH_TABLE", "DBO", "NOT_EXIST",
         pg ? "P42P01" : "L1146"},
        {"existing table", "CREATE TABLE " + table + " (K CHAR(4))", "DBO", "EXIST", pg ? "P42P07" : "L1050"},
        {"duplicate key", "INSERT INTO " + table + " (K) VALUES ('A')", "DBO", "DUPLICATE_KEY",
         pg ? "P23505" : "L1062"},
        {"missing user", pg ? "DROP ROLE k_tst_nobody" : "DROP USER 'K_TST_NOBODY'", "LOGIN", "NOT_EXIST",
         pg ? "P42704" : "L1396"},
        {"bad syntax", "SELEC 1", "DBO", "ERROR", pg ? "P42601" : "L1064"},
    };
    for (const error_case& c : cases) {
        EXPECT_EQ(w.run(c.statement, c.user_class), 5) << c.label;
        EXPECT_EQ(s(w.z->status_word), c.status) << c.label << ": " << s(w.z->error_text);
        EXPECT_EQ(s(w.z->db_error_code), c.code) << c.label;
        EXPECT_FALSE(w.z->error_text.isEmpty()) << c.label;
    }
    EXPECT_EQ(w.run("DROP TABLE " + table), 0) << s(w.z->error_text);
    // The DROP that ran just before has cleared the word and code left by the last failing case.
    EXPECT_EQ(s(w.z->status_word + w.z->db_error_code), "");
}

TEST_P(sql_entry_server, row_limit_and_file_kinds_on_the_server) {
    KK_REQUIRE_TEST_DB(GetParam());
    entry_window w;
    w.serve(GetParam());
    const QString table = w.sql->m_real_dbo_zzzzzz_s() + "_ENTRY_ROWS_TABLE";
    ASSERT_EQ(w.run("DROP TABLE IF EXISTS " + table), 0) << s(w.z->error_text);
    ASSERT_EQ(w.run("CREATE TABLE " + table + " (N INT NOT NULL, T VARCHAR(10))"), 0) << s(w.z->error_text);
    // The text ends in a blank on purpose: the list and the file below both hold x,y without it,
    // so trailing blanks are cut from what is read.
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(w.run("INSERT INTO " + table + " (N, T) VALUES (" + QString::number(i) + ", 'x,y ')"), 0);

    w.z->sql_row_limit = 3;
    ASSERT_EQ(w.run("SELECT N, T FROM " + table + " ORDER BY N"), 0) << s(w.z->error_text);
    EXPECT_EQ(s(w.rows().join("|")), "0|x,y|1|x,y|2|x,y");
    EXPECT_EQ(w.z->sql_counts[kk_z_l::rows_fetched], 3);
    EXPECT_EQ(w.z->sql_row_limit, 0);

    const QString file = w.home.path("rows.csv");
    ASSERT_EQ(w.sql->sql(w.sql->s_result_n, "FILE", "REAL", "DBO", "",
                         "SELECT N, T FROM " + table + " WHERE N < 2 ORDER BY N", file, "OT", "", ""),
              0)
        << s(w.z->error_text);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().toStdString(), "0,\"x,y\"\n1,\"x,y\"\n");
    // The list still holds the three rows of the limited SELECT, as the FILE statement wrote its
    // two rows to the file alone.
    EXPECT_EQ(s(w.rows().join("|")), "0|x,y|1|x,y|2|x,y");
    EXPECT_EQ(w.run("DROP TABLE " + table), 0) << s(w.z->error_text);
}

INSTANTIATE_TEST_SUITE_P(servers, sql_entry_server, ::testing::Values(kk_test_db::postgresql, kk_test_db::mariadb),
                         [](const ::testing::TestParamInfo<kk_test_db::product>& info) {
                             // GoogleTest wants unique names of letters, digits and underscores
                             // here. A third product added to the values needs its own branch, or
                             // it would be named mariadb too.
                             return info.param == kk_test_db::postgresql ? std::string("postgresql")
                                                                         : std::string("mariadb");
                         });

}  // namespace
