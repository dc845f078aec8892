// The SQL road under faults: a read that breaks off is a failure and hands nothing on,
// a connection that is gone is said and opened again, unless it took an open
// transaction with it, and opening a connection has a bound.
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpServer>
#include <gtest/gtest.h>

#include <functional>

#include "kk_hang_guard.h"
#include "kk_recording_driver.h"
#include "kk_sql2_l.h"
#include "kk_sql_qt_driver_l.h"
#include "kk_test_connection.h"
#include "kk_test_db.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kk_test_home.h"
#include "kk_wait_for.h"
#include "s_l.h"

namespace {

QStringList values_of(const s_l& out) { return QStringList(out.v.toList()); }

// Three rows of one column, then the read breaks off with the error.
kk_recording_driver::answer broken_read(const QSqlError& error) {
    kk_recording_driver::answer a = kk_recording_driver::rows({"N"}, {{"1"}, {"2"}, {"3"}});
    a.cut = error;
    return a;
}

// ---- through the recording driver ----

TEST(road_faults, a_read_that_breaks_off_fails_and_leaves_the_list_as_a_failed_statement_does) {
    struct list_case {
        const char* kind;
        QStringList before;
        QStringList after;
    };
    const list_case cases[] = {
        {"SQL", {"old"}, {}},
        {"SQL_ADD", {"old"}, {"old"}},
    };
    for (const list_case& lc : cases) {
        SCOPED_TRACE(lc.kind);
        kk_test_connection t('P');
        kk_recording_driver recorder(t.z);
        kk_sql2_l c(t.z, t.z_mt);
        recorder.exec_answers = {broken_read(kk_recording_driver::native_error("57P01", "terminating connection"))};
        s_l out;
        out.v = lc.before.toVector();
        EXPECT_EQ(c.sql(&out, lc.kind, "U", "pw", "SELECT N FROM T", "", "", "", ""), 5);
        EXPECT_EQ(values_of(out), lc.after);
        EXPECT_EQ(t.z->sql_counts[kk_z_l::rows_fetched], 0);
        EXPECT_EQ(t.z->status_word, "ERROR");
        EXPECT_EQ(t.z->db_error_code, "P57P01");
        EXPECT_EQ(t.z->error_text, "terminating connection");
    }
}

TEST(road_faults, a_file_read_that_breaks_off_leaves_no_partial_file) {
    kk_test_connection t('L');
    kk_recording_driver recorder(t.z);
    kk_sql2_l c(t.z, t.z_mt);
    const QString made = t.home.path("made.csv");
    const QString added = t.home.path("added.csv");
    {
        QFile old(added);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("earlier\n");
    }
    s_l out;
    recorder.exec_answers = {broken_read(kk_recording_driver::native_error("2013", "Lost connection"))};
    EXPECT_EQ(c.sql(&out, "FILE", "U", "pw", "SELECT N FROM T", made, "OT", "UTF-8,U", ""), 5);
    EXPECT_FALSE(QFile::exists(made));
    recorder.exec_answers = {broken_read(kk_recording_driver::native_error("2013", "Lost connection"))};
    EXPECT_EQ(c.sql(&out, "FILE", "U", "pw", "SELECT N FROM T", added, "ADD", "UTF-8,U", ""), 5);
    EXPECT_EQ(kk_file_text_s(added), "earlier\n");
    // The file writer is free again: the next statement writes its file.
    recorder.exec_answers = {kk_recording_driver::rows({"N"}, {{"7"}})};
    EXPECT_EQ(c.sql(&out, "FILE", "U", "pw", "SELECT N FROM T", made, "OT", "UTF-8,U", ""), 0);
    EXPECT_EQ(kk_file_text_s(made), "7\n");
}

// The errors by which each kind says that its connection is gone.
struct lost_case {
    const char* label;
    char kind;
    QSqlError error;
    const char* text;   // the error text the statement leaves
};
const lost_case lost_cases[] = {
    {"postgresql closed", 'P', kk_recording_driver::native_error("", "server closed the connection unexpectedly"),
     "server closed the connection unexpectedly"},
    {"postgresql none", 'P', kk_recording_driver::native_error("", "no connection to the server"),
     "no connection to the server"},
    {"postgresql admin", 'P', kk_recording_driver::native_error("57P01", "terminating connection"),
     "terminating connection"},
    {"mariadb gone away", 'L', kk_recording_driver::native_error("2006", ""), "lost connection (DBHOST)"},
    {"mariadb lost", 'L', kk_recording_driver::native_error("2013", "Lost connection to server during query"),
     "Lost connection to server during query"},
    {"mariadb packet", 'L', kk_recording_driver::native_error("1153", "Got a packet bigger than"),
     "Got a packet bigger than"},
    {"mariadb killed", 'L', kk_recording_driver::native_error("1927", "Connection was killed"),
     "Connection was killed"},
    {"any kind", 'M', QSqlError("", "", QSqlError::ConnectionError, "08S01"), "lost connection (DBHOST)"},
};

TEST(road_faults, a_lost_connection_is_said_and_the_next_statement_opens_it_again) {
    for (const lost_case& lc : lost_cases) {
        SCOPED_TRACE(lc.label);
        kk_test_connection t(QChar(lc.kind));
        kk_recording_driver recorder(t.z);
        kk_sql2_l c(t.z, t.z_mt);
        kk_recording_driver::answer refused;
        refused.error = lc.error;
        recorder.exec_answers = {kk_recording_driver::answer(), refused, kk_recording_driver::answer()};
        s_l out;
        EXPECT_EQ(c.sql(&out, "SQL", "U", "pw", "SELECT 1", "", "", "", ""), 0);
        EXPECT_EQ(c.sql(&out, "SQL", "U", "pw", "SELECT 2", "", "", "", ""), 5);
        EXPECT_EQ(t.z->error_text, lc.text);
        EXPECT_EQ(c.sql(&out, "SQL", "U", "pw", "SELECT 3", "", "", "", ""), 0);
        EXPECT_EQ(recorder.lines("open ").size(), 2);
    }
}

TEST(road_faults, an_ordinary_failure_keeps_the_connection) {
    kk_test_connection t('L');
    kk_recording_driver recorder(t.z);
    kk_sql2_l c(t.z, t.z_mt);
    recorder.exec_answers = {kk_recording_driver::refusal("1146", "Table 'x' doesn't exist"),
                             kk_recording_driver::refusal("1064", "")};
    s_l out;
    EXPECT_EQ(c.sql(&out, "SQL", "U", "pw", "SELECT * FROM x", "", "", "", ""), 5);
    EXPECT_EQ(c.sql(&out, "SQL", "U", "pw", "SELEC", "", "", "", ""), 5);
    // Never an empty error text.
    EXPECT_EQ(t.z->error_text, "error (L1064)");
    EXPECT_EQ(c.sql(&out, "SQL", "U", "pw", "SELECT 1", "", "", "", ""), 0);
    EXPECT_EQ(recorder.lines("open ").size(), 1);
}

TEST(road_faults, a_transaction_lost_with_its_connection_fails_to_its_end_and_its_commit_fails) {
    for (const char* end : {"COMMIT TRAN", "ROLLBACK TRAN"}) {
        SCOPED_TRACE(end);
        kk_test_connection t('L');
        kk_recording_driver recorder(t.z);
        kk_sql2_l c(t.z, t.z_mt);
        recorder.exec_answers = {kk_recording_driver::answer(),
                                 kk_recording_driver::refusal("2013", "Lost connection")};
        s_l out;
        EXPECT_EQ(c.sql(&out, "SQL", "U", "pw", "BEGIN TRAN", "", "", "", ""), 0);
        EXPECT_EQ(c.sql(&out, "SQL", "U", "pw", "INSERT INTO T VALUES (1)", "", "", "", ""), 0);
        EXPECT_EQ(c.sql(&out, "SQL", "U", "pw", "INSERT INTO T VALUES (2)", "", "", "", ""), 5);
        // Nothing is sent and nothing opened until the transaction has ended.
        EXPECT_EQ(c.sql(&out, "SQL", "U", "pw", "SELECT COUNT(*) FROM T", "", "", "", ""), 5);
        EXPECT_EQ(t.z->error_text, "lost transaction (connection to DBHOST lost)");
        EXPECT_EQ(c.sql(&out, "SQL", "U", "pw", "BEGIN TRAN", "", "", "", ""), 5);
        const bool commit = QString(end).startsWith("COMMIT");
        EXPECT_EQ(c.sql(&out, "SQL", "U", "pw", end, "", "", "", ""), commit ? 5 : 0);
        if (commit) {
            EXPECT_EQ(t.z->error_text, "lost transaction (connection to DBHOST lost)");
        }
        EXPECT_EQ(recorder.lines("exec ").size(), 2);
        EXPECT_TRUE(recorder.lines("commit").isEmpty());
        EXPECT_EQ(recorder.lines("open ").size(), 1);
        EXPECT_EQ(c.sql(&out, "SQL", "U", "pw", "SELECT 1", "", "", "", ""), 0);
        EXPECT_EQ(recorder.lines("open ").size(), 2);
        EXPECT_EQ(c.sw_transaction, 0);
    }
}

TEST(road_faults, a_change_of_login_after_a_lost_transaction_fails_its_commit) {
    kk_test_connection t('L');
    kk_recording_driver recorder(t.z);
    kk_sql2_l c(t.z, t.z_mt);
    recorder.exec_answers = {kk_recording_driver::refusal("2006", "gone away")};
    s_l out;
    EXPECT_EQ(c.sql(&out, "SQL", "U", "pw", "BEGIN TRAN", "", "", "", ""), 0);
    EXPECT_EQ(c.sql(&out, "SQL", "U", "pw", "INSERT INTO T VALUES (1)", "", "", "", ""), 5);
    EXPECT_EQ(c.close_v(t.z->commit_code), 5);
    EXPECT_EQ(t.z->error_text, "lost transaction (connection to DBHOST lost)");
    EXPECT_EQ(c.sql(&out, "SQL", "V", "pw", "SELECT 1", "", "", "", ""), 0);
}

TEST(road_faults, every_opening_has_the_connect_bound_of_the_context) {
    struct bound_case {
        int timeout_connect;
        int wait_s;
    };
    for (const bound_case& b : {bound_case{30, 30}, bound_case{5, 5}, bound_case{0, 30}}) {
        for (char kind : {'P', 'L'}) {
            kk_test_connection t(kind);
            kk_recording_driver recorder(t.z);
            t.z->timeout_connect = b.timeout_connect;
            kk_sql2_l c(t.z, t.z_mt);
            s_l out;
            EXPECT_EQ(c.sql(&out, "SQL", "U", "pw", "SELECT 1", "", "", "", ""), 0);
            EXPECT_EQ(recorder.open_waits, QList<int>{b.wait_s}) << kind << " " << b.timeout_connect;
            // The MariaDB driver's login time-out ends with the TCP connect; its own key
            // bounds the server's first answer and the login too.
            const QString bound = kind == 'L' ? "CONN_TIMEOUT=" + QString::number(b.wait_s) + ";||" : "|pw";
            EXPECT_TRUE(recorder.lines("open ").value(0).endsWith(bound))
                << recorder.lines("open ").value(0).toStdString();
        }
    }
}

// ---- on the real servers ----

struct server_case {
    const char* label;
    kk_test_db::product product;
    const char* admin_login;
    const char* own_id;   // the statement that gives the connection's id on the server
};
void PrintTo(const server_case& c, std::ostream* os) { *os << c.label; }
const server_case server_cases[] = {
    {"postgresql", kk_test_db::postgresql, "postgres", "SELECT pg_backend_pid()"},
    {"mariadb", kk_test_db::mariadb, "K_ROOT", "SELECT CONNECTION_ID()"},
};

// Runs the statements as the server's administrator on a connection of its own; the
// first value of the last one, or "(failed) " + the reason.
QString as_admin_s(const server_case& server, const QStringList& statements) {
    const QString name = "test_road_faults_admin";
    QString value;
    {
        QSqlDatabase db = kk_test_db::open(server.product, name, server.admin_login, kk_test_db::admin_password_s());
        QSqlQuery q(db);
        for (const QString& statement : statements) {
            if (!q.exec(statement)) {
                value = "(failed) " + q.lastError().text();
                break;
            }
            value = q.next() ? q.value(0).toString() : QString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return value;
}

class road_faults_real : public ::testing::TestWithParam<server_case> {
protected:
    kk_test_db::product product() const { return GetParam().product; }
    int as_owner(kk_sql2_l& c, s_l* out, const QString& statement) {
        return c.sql(out, "SQL", kk_test_connection::login_s(product(), "REAL", "DBO"), kk_test_db::password_s("REAL"),
                     statement, "", "", "", "");
    }
    QString admin_s(const QStringList& statements) { return as_admin_s(GetParam(), statements); }
    // Ends the server session of the connection object and waits until it is gone.
    void end_session_v(kk_sql2_l& c) {
        s_l id;
        ASSERT_EQ(as_owner(c, &id, GetParam().own_id), 0) << c.z_p->error_text.toStdString();
        ASSERT_EQ(id.v.size(), 1);
        const QString n = id.v.at(0);
        if (product() == kk_test_db::postgresql) {
            ASSERT_EQ(admin_s({"SELECT pg_terminate_backend(" + n + ", 10000)"}), "true");
            return;
        }
        ASSERT_EQ(admin_s({"KILL CONNECTION " + n}), "");
        // The server ends the session a moment later.
        ASSERT_TRUE(kk_wait_for(
            [&] { return admin_s({"SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = " + n}) == "0"; },
            10000))
            << "session " << n.toStdString() << " does not end";
    }
};

TEST_P(road_faults_real, a_killed_session_fails_one_statement_and_the_next_opens_again) {
    KK_REQUIRE_TEST_DB(product());
    kk_test_connection t(product());
    kk_sql2_l c(t.z, t.z_mt);
    s_l out;
    end_session_v(c);
    EXPECT_EQ(as_owner(c, &out, "SELECT 1"), 5);
    EXPECT_FALSE(t.z->error_text.trimmed().isEmpty());
    EXPECT_EQ(as_owner(c, &out, "SELECT 2"), 0) << t.z->error_text.toStdString();
    EXPECT_EQ(values_of(out), QStringList{"2"});
}

TEST_P(road_faults_real, a_transaction_killed_with_its_session_stores_nothing_and_its_commit_fails) {
    KK_REQUIRE_TEST_DB(product());
    kk_test_connection t(product());
    kk_sql2_l c(t.z, t.z_mt);
    s_l out;
    const QString table = kk_test_connection::prefix_s("REAL") + "ZZZZZZ_ROAD_LOST_TABLE";
    ASSERT_EQ(as_owner(c, &out, "DROP TABLE IF EXISTS " + table), 0) << t.z->error_text.toStdString();
    ASSERT_EQ(as_owner(c, &out, "CREATE TABLE " + table + " (K INT NOT NULL PRIMARY KEY)"), 0);
    EXPECT_EQ(as_owner(c, &out, "BEGIN TRAN"), 0);
    EXPECT_EQ(as_owner(c, &out, "INSERT INTO " + table + " VALUES (1)"), 0);
    end_session_v(c);
    EXPECT_EQ(as_owner(c, &out, "INSERT INTO " + table + " VALUES (2)"), 5);
    EXPECT_EQ(as_owner(c, &out, "SELECT COUNT(*) FROM " + table), 5);
    EXPECT_EQ(t.z->error_text.toStdString(), "lost transaction (connection to 127.0.0.1 lost)");
    EXPECT_EQ(as_owner(c, &out, "COMMIT TRAN"), 5);
    EXPECT_EQ(as_owner(c, &out, "SELECT COUNT(*) FROM " + table), 0) << t.z->error_text.toStdString();
    EXPECT_EQ(values_of(out), QStringList{"0"});
    EXPECT_EQ(as_owner(c, &out, "DROP TABLE " + table), 0);
}

// A server that takes the connection and never answers: the statement fails once the
// bound has passed (the drivers' least bound is 2 s), naming the server.
TEST_P(road_faults_real, an_opening_that_gets_no_answer_fails_after_the_bound) {
    KK_REQUIRE_TEST_DB(product());
    const bool postgresql = product() == kk_test_db::postgresql;
    // The MariaDB connection names no port: the silent server takes the driver's own
    // port on a loopback address beside the test server's.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress(postgresql ? "127.0.0.1" : "127.0.0.2"), postgresql ? 0 : 3306))
        << silent.errorString().toStdString();
    const QByteArray port = qgetenv("PGPORT");
    if (postgresql)
        qputenv("PGPORT", QByteArray::number(silent.serverPort()));
    kk_test_connection t(product());
    t.z->server_name = silent.serverAddress().toString();
    t.z->timeout_connect = 2;
    kk_sql2_l c(t.z, t.z_mt);
    s_l out;
    QElapsedTimer clock;
    clock.start();
    const int result = as_owner(c, &out, "SELECT 1");
    const qint64 took = clock.elapsed();
    qputenv("PGPORT", port);
    EXPECT_EQ(result, 5);
    EXPECT_LT(took, 20000);
    EXPECT_TRUE(t.z->error_text.startsWith("connect time out (" + t.z->server_name + ")"))
        << t.z->error_text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(servers, road_faults_real, ::testing::ValuesIn(server_cases),
                         [](const ::testing::TestParamInfo<server_case>& info) {
                             return std::string(info.param.label);
                         });

// The server streams the rows and fails at row 500,000 of a million.
TEST(road_faults_postgresql, a_read_that_fails_in_mid_stream_hands_on_nothing) {
    KK_REQUIRE_TEST_DB(kk_test_db::postgresql);
    kk_test_connection t(kk_test_db::postgresql);
    kk_sql2_l c(t.z, t.z_mt);
    const QString login = kk_test_connection::login_s(kk_test_db::postgresql, "REAL", "DBO");
    const QString password = kk_test_db::password_s("REAL");
    const QString statement = "SELECT 1 / (500000 - g) FROM generate_series(1, 1000000) g";
    s_l out;
    EXPECT_EQ(c.sql(&out, "SQL", login, password, statement, "", "", "", ""), 5);
    EXPECT_TRUE(out.v.isEmpty()) << out.v.size();
    EXPECT_EQ(t.z->db_error_code, "P22012");
    EXPECT_TRUE(t.z->error_text.contains("division by zero")) << t.z->error_text.toStdString();
    const QString path = t.home.path("rows.csv");
    EXPECT_EQ(c.sql(&out, "FILE", login, password, statement, path, "OT", "UTF-8,U", ""), 5);
    EXPECT_FALSE(QFile::exists(path));
    // An ordinary error: the connection stays and serves the next statement.
    EXPECT_EQ(c.sql(&out, "SQL", login, password, "SELECT 3", "", "", "", ""), 0);
    EXPECT_EQ(values_of(out), QStringList{"3"});
}

// A statement over the server's packet limit makes it drop the connection.
TEST(road_faults_mariadb, a_statement_over_the_packet_limit_fails_and_the_next_opens_again) {
    KK_REQUIRE_TEST_DB(kk_test_db::mariadb);
    kk_test_connection t(kk_test_db::mariadb);
    kk_sql2_l c(t.z, t.z_mt);
    const QString login = kk_test_connection::login_s(kk_test_db::mariadb, "REAL", "DBO");
    const QString password = kk_test_db::password_s("REAL");
    s_l out;
    ASSERT_EQ(c.sql(&out, "SQL", login, password, "SELECT @@max_allowed_packet", "", "", "", ""), 0);
    ASSERT_EQ(out.v.size(), 1);
    const int limit = out.v.at(0).toInt();
    ASSERT_GT(limit, 0);
    EXPECT_EQ(c.sql(&out, "SQL", login, password, "SELECT '" + QString(limit + 1024, QChar('x')) + "'", "", "", "", ""),
              5);
    EXPECT_FALSE(t.z->error_text.trimmed().isEmpty());
    EXPECT_EQ(c.sql(&out, "SQL", login, password, "SELECT 4", "", "", "", ""), 0) << t.z->error_text.toStdString();
    EXPECT_EQ(values_of(out), QStringList{"4"});
}

// A COPY from or to the client, first or later in a text, has no data to take or give
// here: the text fails with a text of its own and the connection serves the next
// statement. A refused copy in undoes the text.
TEST(road_faults_postgresql, a_copy_in_a_text_fails_and_the_connection_serves_on) {
    KK_REQUIRE_TEST_DB(kk_test_db::postgresql);
    kk_test_connection t(kk_test_db::postgresql);
    kk_sql2_l c(t.z, t.z_mt);
    const QString login = kk_test_connection::login_s(kk_test_db::postgresql, "REAL", "DBO");
    const QString password = kk_test_db::password_s("REAL");
    s_l out;
    const auto sql = [&](const QString& text) { return c.sql(&out, "SQL", login, password, text, "", "", "", ""); };
    const QString table = kk_test_connection::prefix_s("REAL") + "ZZZZZZ_ROAD_COPY_TABLE";
    ASSERT_EQ(sql("DROP TABLE IF EXISTS " + table), 0);
    ASSERT_EQ(sql("CREATE TABLE " + table + " (K INT)"), 0) << t.z->error_text.toStdString();
    const QString insert = "INSERT INTO " + table + " VALUES ";
    const struct {
        QString text;
        const char* keys;  // the keys stored afterwards, or null where the server decides
    } cases[] = {
        {insert + "(1); COPY " + table + " FROM STDIN", ""},
        {"SELECT 1; COPY " + table + " FROM STDIN", ""},
        {insert + "(1); COPY " + table + " TO STDOUT", nullptr},
        {insert + "(1); COPY " + table + " FROM STDIN; " + insert + "(2)", ""},
        {"COPY " + table + " FROM STDIN", ""},
        {"COPY " + table + " TO STDOUT", ""},
        {"COPY " + table + " FROM STDIN; " + insert + "(2)", ""},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.text.toStdString());
        ASSERT_EQ(sql("DELETE FROM " + table), 0);
        {
            kk_hang_guard guard(30);
            EXPECT_EQ(sql(k.text), 5);
        }
        EXPECT_TRUE(t.z->error_text.contains("COPY from or to the client is not taken"))
            << t.z->error_text.toStdString();
        EXPECT_EQ(t.z->status_word, "ERROR");
        kk_hang_guard guard(30);
        EXPECT_EQ(sql("SELECT 3"), 0) << t.z->error_text.toStdString();
        EXPECT_EQ(values_of(out), QStringList{"3"});
        if (k.keys) {
            EXPECT_EQ(sql("SELECT K FROM " + table + " ORDER BY K"), 0);
            EXPECT_EQ(values_of(out).join("|").toStdString(), k.keys);
        }
    }
    EXPECT_EQ(sql("DROP TABLE " + table), 0);
}

// The session ends while rows of a statement are still coming, or unseen while the
// connection was idle: every call that meets the end, the ending of the rows that
// every other call does first included, says so as a lost connection, rather than
// failing without a word on a connection that looks open. An opening starts afresh,
// and the driver's end (each case's) neither hangs nor leaves anything behind.
TEST(road_faults_postgresql, a_session_ended_under_the_driver_is_lost_on_every_road) {
    KK_REQUIRE_TEST_DB(kk_test_db::postgresql);
    const QString host = kk_test_db::host_s();
    const QString database = "k_" + QString(kk_test_db::system_code).toLower();
    const QString login = kk_test_connection::login_s(kk_test_db::postgresql, "REAL", "DBO");
    const QString password = kk_test_db::password_s("REAL");
    const auto open = [&](kk_sql_driver_l& d) { return d.open_b(host, database, login, password, 10); };
    struct road_case {
        const char* label;
        bool in_transaction;
        bool rows_pending;
        std::function<bool(kk_sql_driver_l&)> call;
        bool done;  // what the call gives
    };
    const road_case roads[] = {
        {"the next statement", false, true, [](kk_sql_driver_l& d) { return d.exec_b("SELECT 2"); }, false},
        {"a begin", false, true, [](kk_sql_driver_l& d) { return d.begin_b(); }, false},
        {"a commit", true, true, [](kk_sql_driver_l& d) { return d.commit_b(); }, false},
        {"a rollback", true, true, [](kk_sql_driver_l& d) { return d.rollback_b(); }, false},
        {"the ending alone", false, true, [](kk_sql_driver_l& d) { return d.end_b(); }, false},
        {"the rows read on", false, true,
         [](kk_sql_driver_l& d) {
             while (d.next_b()) {
             }
             return !d.cut_b();
         },
         false},
        {"a begin after an idle end", false, false, [](kk_sql_driver_l& d) { return d.begin_b(); }, false},
        {"an opening", false, true, open, true},
    };
    for (const road_case& road : roads) {
        SCOPED_TRACE(road.label);
        kk_hang_guard guard(60);
        kk_sql_qt_driver_l d("QPSQL");
        ASSERT_TRUE(open(d)) << d.error_n().text().toStdString();
        ASSERT_TRUE(d.exec_b("SELECT pg_backend_pid()") && d.next_b());
        const QString pid = d.value_n(0).toString();
        ASSERT_FALSE(d.cut_b());
        ASSERT_TRUE(!road.in_transaction || d.begin_b());
        // More rows than the connection's buffers hold: the server is still sending them
        // when its session ends.
        if (road.rows_pending) {
            ASSERT_TRUE(d.exec_b("SELECT repeat('x', 100) FROM generate_series(1, 200000)") && d.next_b());
        }
        ASSERT_EQ(as_admin_s(server_cases[0], {"SELECT pg_terminate_backend(" + pid + ", 10000)"}), "true");
        EXPECT_EQ(road.call(d), road.done);
        if (road.done) {
            EXPECT_TRUE(d.exec_b("SELECT 3") && d.next_b()) << d.error_n().text().toStdString();
            EXPECT_EQ(d.value_n(0).toString().toStdString(), "3");
        } else {
            EXPECT_EQ(d.error_n().type(), QSqlError::ConnectionError) << d.error_n().text().toStdString();
            EXPECT_FALSE(d.error_n().text().trimmed().isEmpty());
        }
    }
}

// The server may end a session with an error of its own before the client library sees
// the socket close: the driver takes an error of a code that ends sessions for a lost
// connection whether or not the close came yet, and any other error for the statement's.
// Here the codes are raised on a session that lives on, the moment before the close.
TEST(road_faults_postgresql, an_error_that_ends_the_session_is_a_lost_connection_before_the_close) {
    KK_REQUIRE_TEST_DB(kk_test_db::postgresql);
    const struct {
        const char* code;
        QSqlError::ErrorType type;
    } cases[] = {
        {"57P01", QSqlError::ConnectionError},  // an administrator ended it
        {"57P05", QSqlError::ConnectionError},  // the idle session bound ended it
        {"08006", QSqlError::ConnectionError},  // the connection failed
        {"42P01", QSqlError::StatementError},   // a table that is not there
        {"P0001", QSqlError::StatementError},   // the statement's own raise
    };
    kk_sql_qt_driver_l d("QPSQL");
    ASSERT_TRUE(d.open_b(kk_test_db::host_s(), "k_" + QString(kk_test_db::system_code).toLower(),
                         kk_test_connection::login_s(kk_test_db::postgresql, "REAL", "DBO"),
                         kk_test_db::password_s("REAL"), 10))
        << d.error_n().text().toStdString();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_FALSE(d.exec_b(QString("DO $$BEGIN RAISE EXCEPTION 'raised' USING ERRCODE = '") + c.code + "'; END$$"));
        EXPECT_EQ(d.error_n().type(), c.type) << d.error_n().text().toStdString();
        EXPECT_EQ(d.error_n().nativeErrorCode().toStdString(), c.code);
    }
}

}  // namespace
