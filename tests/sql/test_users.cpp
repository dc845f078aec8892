// Logins and grantee lists: who a grant names, the statement that creates a login of
// each product, and logins made on the real servers that log in with the stored
// password, one with a quote in it, without that password ever standing in a text.
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include "kk_engine_window.h"
#include "kk_password_l.h"
#include "kk_test_connection.h"

namespace {

// The grantee list that one call of a builder leaves, from an empty list.
struct grantee_case {
    const char* label;
    const char* environment;  // the window's current environment
    const char* job_permission;
    const char* object;       // taken apart first, for the builders that read its members
    std::function<void(kk_sql_l*)> build;
    const char* grantees;
};

TEST(grantees_text, the_builders_name_the_logins_but_never_the_one_that_grants) {
    const grantee_case cases[] = {
        {"the granting login is left out", "REAL", "ABCD", "X",
         [](kk_sql_l* q) { q->add_user_v("REAL", "DBO", "ABCD", "DBO"); }, ""},
        {"another environment is not the granting login", "REAL", "ABCD", "X",
         [](kk_sql_l* q) { q->add_user_v("TEST", "DBO", "ABCD", "DBO"); }, "K_TST_T_D_ABCD"},
        {"another class is not", "REAL", "ABCD", "X", [](kk_sql_l* q) { q->add_user_v("REAL", "INP", "ABCD", "DBO"); },
         "K_TST_R_I_ABCD"},
        {"another job permission is not", "REAL", "ZZZZ", "X",
         [](kk_sql_l* q) { q->add_user_v("REAL", "DBO", "ABCD", "DBO"); }, "K_TST_R_D_ABCD"},
        {"an empty class is no executing class", "REAL", "ABCD", "X",
         [](kk_sql_l* q) { q->add_user_v("REAL", "", "ABCD", "DBO"); }, "K_TST_R__ABCD"},
        {"TEST adds the REAL login first", "TEST", "ZZZZ", "X",
         [](kk_sql_l* q) { q->add_user2_v("TEST", "INP", "ABCD", "DBO"); }, "K_TST_R_I_ABCD,K_TST_T_I_ABCD"},
        {"a TEST object of the granting permission: its TEST login only", "REAL", "ABCD",
         "K_TST_T_M_ABCD.DBO.ABCD_X_TABLE",
         [](kk_sql_l* q) { q->add_user2_v("DBO", "ABCD", "DBO"); }, "K_TST_T_D_ABCD"},
        {"the object's environment and permission", "REAL", "ZZZZ", "K_TST_T_M_ABCD.DBO.ABCD_X_TABLE",
         [](kk_sql_l* q) { q->add_user2_v("OUT", "DBO"); }, "K_TST_R_O_ABCD,K_TST_T_O_ABCD"},
        {"a system object: the system's logins only", "REAL", "ABCD", "K_TST_R_M_ZZZZ.DBO.ZZZZ_X_TABLE",
         [](kk_sql_l* q) { q->add_user4_v("INP", "DBO"); }, "K_TST_R_I_ZZZZ"},
        {"an object of ABCD: the system's logins, then those of ABCD", "REAL", "ZZZZ",
         "K_TST_R_M_ABCD.DBO.ABCD_X_TABLE", [](kk_sql_l* q) { q->add_user4_v("INP", "DBO"); },
         "K_TST_R_I_ZZZZ,K_TST_R_I_ABCD"},
        {"no link mark: the three classes", "REAL", "ZZZZ", "K_TST_R_M_ABCD.DBO.ABCD_X_TABLE",
         [](kk_sql_l* q) { q->add_user2_permission_v("", "WXYZ", "DBO"); },
         "K_TST_R_D_WXYZ,K_TST_R_I_WXYZ,K_TST_R_O_WXYZ"},
        {"a link mark: the link login", "REAL", "ZZZZ", "K_TST_R_M_ABCD.DBO.ABCD_X_TABLE",
         [](kk_sql_l* q) { q->add_user2_permission_v("L", "WXYZ", "DBO"); }, "K_TST_R_L_WXYZ"},
    };
    for (const grantee_case& c : cases) {
        kk_record_window w('M');
        w.z->environment = c.environment;
        w.program.permission_code_s = c.job_permission;
        w.sql->define_table_b(c.object, "DBO");
        w.sql->grant_users_s.clear();
        c.build(w.sql);
        EXPECT_EQ(kk_s(w.sql->grant_users_s), c.grantees) << c.label;
    }
}

TEST(grantees_text, mariadb_names_each_login_at_any_host_and_at_the_server) {
    kk_record_window w('L');
    w.sql->grant_users_s.clear();
    w.sql->add_user_v("REAL", "INP", "ZZZZ", "DBO");
    EXPECT_EQ(kk_s(w.sql->grant_users_s), "K_TST_R_I_ZZZZ@'%',K_TST_R_I_ZZZZ@'SERVER'");
    w.sql->add_user_v("REAL", "OUT", "ZZZZ", "DBO");
    EXPECT_EQ(kk_s(w.sql->grant_users_s),
              "K_TST_R_I_ZZZZ@'%',K_TST_R_I_ZZZZ@'SERVER',K_TST_R_O_ZZZZ@'%',K_TST_R_O_ZZZZ@'SERVER'");
}

// A window whose stored REAL password is the given clear text.
void store_real_password(kk_record_window& w, const QString& clear) {
    w.z->password_real = w.z->password->pwddb_s(clear, "_PASSWORD_REAL", "IN");
}

TEST(logins_text, the_login_statement_of_each_product_with_the_password_escaped_for_its_literal) {
    struct login_case {
        char kind;
        const char* login;
        const char* extra;
        const char* sent;
    };
    // The stored password holds a quote and a backslash.
    const login_case cases[] = {
        // MariaDB gets the hash that its native method keeps.
        {'L', "K_X", "%",
         "CREATE USER K_X@'%' IDENTIFIED WITH mysql_native_password AS '*7E66287BAC4E95F3649BC751F133748ECDD1B0D4'"},
        {'L', "K_X", "",
         "CREATE USER K_X IDENTIFIED WITH mysql_native_password AS '*7E66287BAC4E95F3649BC751F133748ECDD1B0D4'"},
        {'M', "K_X", "K_DB", "EXEC SP_ADDLOGIN 'K_X','p''w\\1','K_DB'"},
        {'O', "K_X", "USERS", "CREATE USER K_X IDENTIFIED BY \"p'w\\1\" DEFAULT TABLESPACE USERS"},
        // The stand-in knows no verifier: the password as PostgreSQL's literal.
        {'P', "K_ABC", "LOGIN", "CREATE USER k_abc WITH LOGIN PASSWORD 'p''w\\1'"},
    };
    for (const login_case& c : cases) {
        kk_record_window w(QChar(c.kind));
        store_real_password(w, "p'w\\1");
        EXPECT_EQ(w.sql->zz_addlogin("REAL", c.login, c.extra, "LOGIN"), 0) << c.kind << " " << kk_s(w.z->error_text);
        EXPECT_EQ(w.sent_s(), c.sent) << c.kind;
        // The text kept for the error report stops where the password would stand.
        EXPECT_FALSE(w.z->sql_text.contains("p'w")) << c.kind;
    }
    // The hash of the empty text would shut out the empty password that it stands for.
    kk_record_window w('L');
    store_real_password(w, "");
    EXPECT_EQ(w.sql->zz_addlogin("REAL", "K_X", "%", "LOGIN"), 0) << kk_s(w.z->error_text);
    EXPECT_EQ(w.sent_s(), "CREATE USER K_X@'%' IDENTIFIED WITH mysql_native_password AS ''");
}

// The extra text (here MariaDB's host) is sent as it is and shown as the password is.
TEST(logins_text, traces_and_error_texts_show_question_marks_for_the_password_and_the_extra_text) {
    kk_test_connection t('L', "MRDB10");
    t.z_mt->set_db_soft_v("MRDB10");
    t.trace_on_v();
    t.set_password_v("TEST", "Sec'ret_7");
    kk_recording_driver recorder(t.z);
    const QString extra = "host-7.example";
    EXPECT_EQ(t.z_mt->sql_n->zz_addlogin("TEST", "K_TST_T_I_ABCD", extra, "LOGIN"), 0) << kk_s(t.z->error_text);
    EXPECT_EQ(recorder.lines("exec"),
              QStringList{"exec CREATE USER K_TST_T_I_ABCD@'host-7.example' IDENTIFIED WITH mysql_native_password AS "
                          "'*6572028D05B3C1CA06B3EDFA121904A6D7A222A6'"});
    QStringList trace = t.trace_lines();
    ASSERT_EQ(trace.size(), 1);
    EXPECT_EQ(kk_s(trace.at(0)), ":sql(K_ROOT)CREATE USER K_TST_T_I_ABCD@'" "???"
                                 "' IDENTIFIED WITH mysql_native_password AS '" "???" "'");
    EXPECT_FALSE(t.z->sql_text.contains(extra)) << kk_s(t.z->sql_text);

    // A server that names the login in its refusal.
    recorder.exec_answers << kk_recording_driver::refusal(
        "1396", "Operation CREATE USER failed for 'K_TST_T_I_ABCD'@'host-7.example'");
    EXPECT_NE(t.z_mt->sql_n->zz_addlogin("TEST", "K_TST_T_I_ABCD", extra, "LOGIN"), 0);
    EXPECT_TRUE(t.z->error_text.contains("@'" "???" "'")) << kk_s(t.z->error_text);
    trace = t.trace_lines();
    for (const QString& text : trace + QStringList{t.z->error_text, t.z->sql_text, t.z->error_source})
        EXPECT_FALSE(text.contains(extra)) << kk_s(text);
}

// A server names the extra text in its own letters, or only one word of it. The whole
// text and each word of two characters or more are hidden only where they stand as a
// word of their own, so that names and keywords that hold them stay whole and tell
// nothing; one character only as the whole text.
TEST(logins_text, the_extra_text_is_hidden_in_any_letter_case_and_word_by_word) {
    struct echo_case {
        const char* extra;
        const char* answer;
        const char* shown;
    };
    const echo_case cases[] = {
        {"Clear_PW_4711x", "unrecognized role option \"clear_pw_4711x\"", "unrecognized role option \"???\""},
        {"My Secret 4711", "unrecognized role option \"my\" near mystery, SECRETS 47110",
         "unrecognized role option \"???\" near mystery, SECRETS 47110"},
        {"a LOGIN", "option \"a\" is a mistake near login", "option \"a\" is a mistake near ???"},
        {"X", "syntax error at or near \"x\" in X", "syntax error at or near \"???\" in ???"},
        {"my role 4711", "user \"k_tst_t_i_role\" already exists (ROLE my-role 4711_x x4711)",
         "user \"k_tst_t_i_role\" already exists (??? ???" "-??? 4711_x x4711)"},
        {"Login", "role \"zz_addlogin_x\" has LOGIN", "role \"zz_addlogin_x\" has ???"},
    };
    for (const echo_case& c : cases) {
        kk_test_connection t('P', "P15");
        t.z_mt->set_db_soft_v("P15");
        t.set_password_v("TEST", "Pg_pw1");
        kk_recording_driver recorder(t.z);
        recorder.exec_answers << kk_recording_driver::refusal("42601", c.answer);
        EXPECT_NE(t.z_mt->sql_n->zz_addlogin("TEST", "K_TST_T_I_ABCD", c.extra, "LOGIN"), 0) << c.extra;
        EXPECT_EQ(kk_s(t.z->error_text), c.shown) << c.extra;
    }
}

// The login's name stays readable in the trace where it holds a word of the extra text.
TEST(logins_text, the_trace_hides_the_extra_text_but_not_the_names_that_hold_its_words) {
    kk_test_connection t('P', "P15");
    t.z_mt->set_db_soft_v("P15");
    t.trace_on_v();
    t.set_password_v("TEST", "Pg_pw1");
    kk_recording_driver recorder(t.z);
    EXPECT_EQ(t.z_mt->sql_n->zz_addlogin("TEST", "K_TST_T_I_ROLE", "role 4711", "LOGIN"), 0) << kk_s(t.z->error_text);
    const QStringList trace = t.trace_lines();
    ASSERT_EQ(trace.size(), 1);
    EXPECT_EQ(kk_s(trace.at(0)), ":sql(postgres)CREATE USER k_tst_t_i_role WITH ??? PASSWORD '???" "'");
}

TEST(logins_text, refusals_that_run_nothing) {
    struct refusal_case {
        char kind;
        int result;
        const char* message;
    };
    const refusal_case cases[] = {
        // Between Oracle's double quotes nothing escapes a double quote.
        {'O', 5, "ZZ_ADDLOGIN: the stored REAL password holds a double quote"},
        // DB2's logins are accounts of Windows.
        {'I', 5, "ZZ_ADDLOGIN (DB2) runs on Windows only"},
        // No form for these products.
        {'D', 9, "sql is null"},
        {'F', 9, "sql is null"},
        {'H', 9, "sql is null"},
    };
    for (const refusal_case& c : cases) {
        kk_record_window w(QChar(c.kind));
        store_real_password(w, "a\"b_secret");
        EXPECT_EQ(w.sql->zz_addlogin("REAL", "K_X", "", "LOGIN"), c.result) << c.kind;
        EXPECT_EQ(kk_s(w.z->error_text), c.message) << c.kind;
        EXPECT_TRUE(w.driver.log.isEmpty()) << c.kind << ": " << kk_s(w.driver.log.join("|"));
    }
}

// The MariaDB ODBC driver drops the blanks at either end of a password at every login:
// a login made with them is refused before anything is sent. PostgreSQL takes them.
TEST(logins_text, a_mariadb_password_with_a_blank_at_an_end_is_refused_and_postgresql_takes_it) {
    const char* const refused =
        "ZZ_ADDLOGIN: the stored REAL password begins or ends with a blank, which the MariaDB ODBC driver drops at "
        "every login: the login could never log in";
    struct blank_case {
        char kind;
        const char* password;
        int result;
        const char* message;
    };
    const blank_case cases[] = {
        {'L', " pw7", 5, refused},  {'L', "pw7 ", 5, refused}, {'L', "\tpw7", 5, refused},
        {'L', "pw7\r\n", 5, refused}, {'L', "p w7", 0, ""},     {'P', " pw7 ", 0, ""},
    };
    for (const blank_case& c : cases) {
        SCOPED_TRACE(std::string(1, c.kind) + " [" + c.password + "]");
        kk_record_window w(QChar(c.kind));
        store_real_password(w, c.password);
        w.z->error_text.clear();
        EXPECT_EQ(w.sql->zz_addlogin("REAL", "K_X", c.kind == 'L' ? "%" : "LOGIN", "LOGIN"), c.result);
        EXPECT_EQ(kk_s(w.z->error_text), c.message);
        EXPECT_EQ(w.sent().size(), c.result == 0 ? 1 : 0) << w.sent_s();
    }
    kk_record_window w('P');
    store_real_password(w, " pw7 ");
    ASSERT_EQ(w.sql->zz_addlogin("REAL", "K_X", "LOGIN", "LOGIN"), 0);
    EXPECT_EQ(w.sent_s(), "CREATE USER k_x WITH LOGIN PASSWORD ' pw7 '");
}

// ---- the real servers ----

class logins_server : public ::testing::TestWithParam<kk_engine> {};

bool logs_in(kk_engine_window& w, const QString& login, const QString& password) {
    const QString name = "users_login_" + login;
    bool open = false;
    {
        QSqlDatabase db = w.open(name, login, password);
        open = db.isOpen();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return open;
}

TEST_P(logins_server, a_login_logs_in_with_the_stored_password_that_never_stands_in_a_text) {
    kk_engine_window w(GetParam());
    KK_REQUIRE_ENGINE(w);
    // A password that would end a literal written as it stands.
    const QString password = "Kk16'Ver\\ifier_pw9";
    w.z->password_real = w.z->password->pwddb_s(password, "_PASSWORD_REAL", "IN");
    const QString login = w.login_s("REAL", "DBO", "ABCV");
    w.drop_logins({login});
    kk_finally drop{[&] { w.drop_logins({login}); }};
    const bool mariadb = w.engine == kk_engine::mariadb;
    // MariaDB's general log, as a table, holds every statement that the server received.
    // It is the server's own: every test that switches it on and off holds this lock, on
    // a session of its own, as long as it reads it.
    const QString lock_name = "users_general_log";
    kk_finally lock_gone{[&] { QSqlDatabase::removeDatabase(lock_name); }};
    QSqlDatabase lock;
    if (mariadb) {
        lock = kk_test_db::open(kk_test_db::mariadb, lock_name, "K_ROOT", kk_test_db::admin_password_s());
        QSqlQuery q(lock);
        ASSERT_TRUE(q.exec("SELECT GET_LOCK('kk general log', 60)") && q.next() && q.value(0).toInt() == 1)
            << "the general log stayed locked by another test for 60 s, or the lock failed: "
            << kk_s(q.lastError().text());
    }
    // The table keeps what earlier runs and other tests logged.
    const QString since = mariadb ? w.rows("SELECT CAST(NOW(6) AS CHAR)", "LOGIN").value(0) : QString();
    kk_finally lock_close{[&] { lock.close(); lock = QSqlDatabase(); }};
    const QString log_output = mariadb ? w.rows("SELECT @@GLOBAL.log_output", "LOGIN").value(0) : QString();
    bool logging = false;
    const auto general_log = [&](bool on) {
        if (on) {
            EXPECT_EQ(w.run("SET GLOBAL log_output='TABLE'", "LOGIN"), 0) << kk_s(w.z->error_text);
        }
        EXPECT_EQ(w.run(QString("SET GLOBAL general_log=") + (on ? "ON" : "OFF"), "LOGIN"), 0) << kk_s(w.z->error_text);
        if (!on) {
            EXPECT_EQ(w.run("SET GLOBAL log_output='" + log_output + "'", "LOGIN"), 0) << kk_s(w.z->error_text);
        }
        logging = on;
    };
    if (mariadb) {
        ASSERT_FALSE(log_output.startsWith("(failed")) << kk_s(log_output);
        ASSERT_FALSE(since.startsWith("(failed")) << kk_s(since);
        general_log(true);
    }
    kk_finally log_off{[&] {
        if (logging)
            general_log(false);
    }};

    ASSERT_EQ(w.add_login(login), 0) << kk_s(w.z->error_text);
    EXPECT_TRUE(logs_in(w, login, password));
    EXPECT_FALSE(logs_in(w, login, "Kk16"));
    // Again: the login exists, and the server keeps the failing statement.
    EXPECT_NE(w.sql->zz_addlogin("REAL", login, w.engine == kk_engine::postgresql ? "LOGIN" : "%", "LOGIN"), 0);
    EXPECT_EQ(kk_s(w.z->status_word), "EXIST") << kk_s(w.z->error_text);
    EXPECT_FALSE(w.z->error_text.contains("Kk16'")) << kk_s(w.z->error_text);

    if (w.engine == kk_engine::postgresql) {
        // PostgreSQL stores and logs the verifier that the client made, not the password.
        EXPECT_TRUE(w.rows("SELECT rolpassword FROM pg_authid WHERE rolname='" + login + "'", "LOGIN")
                        .value(0)
                        .startsWith("SCRAM-SHA-256$4096:"));
        QFile log(qEnvironmentVariable("KK_TEST_PG_DIR") + "/server.log");
        ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << kk_s(log.fileName());
        const QString text = QString::fromUtf8(log.readAll());
        EXPECT_TRUE(text.contains("CREATE USER " + login + " WITH LOGIN PASSWORD 'SCRAM-SHA-256$"));
        EXPECT_FALSE(text.contains("Ver\\ifier")) << "the clear password is in the server log";
    } else {
        // MariaDB logs the native hash that the client made, not the password.
        general_log(false);
        const QStringList log = w.rows(
            "SELECT argument FROM mysql.general_log WHERE command_type='Query' AND event_time >= '" + since + "'",
            "LOGIN");
        ASSERT_FALSE(log.value(0).startsWith("(failed")) << kk_s(log.value(0));
        // Made, and refused the second time.
        EXPECT_EQ(log.filter("CREATE USER " + login + "@'%' IDENTIFIED WITH mysql_native_password AS '*").size(), 2)
            << kk_s(log.filter("CREATE USER").join("\n"));
        EXPECT_TRUE(log.filter("ifier_pw9").isEmpty()) << "the clear password is in the general log";
    }
}

// PostgreSQL keeps the blanks at the ends of a password at every login; the MariaDB
// ODBC driver drops them, so no such login is made there.
TEST_P(logins_server, a_password_with_blanks_at_its_ends_logs_in_on_postgresql_and_is_never_made_on_mariadb) {
    kk_engine_window w(GetParam());
    KK_REQUIRE_ENGINE(w);
    const QString password = " Kk16 blank_pw ";
    w.z->password_real = w.z->password->pwddb_s(password, "_PASSWORD_REAL", "IN");
    const QString login = w.login_s("REAL", "DBO", "ABCB");
    w.drop_logins({login});
    kk_finally drop{[&] { w.drop_logins({login}); }};
    if (w.engine == kk_engine::postgresql) {
        ASSERT_EQ(w.add_login(login), 0) << kk_s(w.z->error_text);
        EXPECT_TRUE(logs_in(w, login, password));
        EXPECT_FALSE(logs_in(w, login, password.trimmed()));
        return;
    }
    EXPECT_EQ(w.add_login(login), 5);
    EXPECT_TRUE(w.z->error_text.contains("begins or ends with a blank")) << kk_s(w.z->error_text);
    EXPECT_EQ(w.rows("SELECT COUNT(*) FROM mysql.user WHERE user='" + login + "'", "LOGIN"), QStringList{"0"});
}

INSTANTIATE_TEST_SUITE_P(servers, logins_server, ::testing::Values(kk_engine::postgresql, kk_engine::mariadb),
                         [](const ::testing::TestParamInfo<kk_engine>& info) { return kk_engine_name(info.param); });

}  // namespace
