// SQL_FILE whose file the disk cuts short while the server still has more of the text to
// give (rows not read, a COPY of a later statement): the statement fails and the
// connection is free again for the next statement and for the window's close, or,
// when the session ended meanwhile, opened again.
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "kk_hang_guard.h"
#include "kk_section_window.h"
#include "kk_small_disk.h"
#include "kk_test_home.h"

namespace {

std::string s(const QString& text) { return text.toStdString(); }

// A job window on PostgreSQL whose temporary folder, where SQL_FILE writes, is a small
// disk of its own.
struct small_disk_window : kk_section_window {
    small_disk_window() : kk_section_window(1, kk_test_db::product_text_s(kk_test_db::postgresql)) {
        z->job_code = "ABCD010203";
        z->trace_switch = "";
    }
    QString tmp(const QString& name) { return home.path("K/TMP") + "/" + name; }

    kk_small_disk disk{home.path("K/TMP")};
};

// A query of many rows of 64 bytes, far more than the little room left on the disk.
QString rows_s(int n) {
    return "SELECT repeat('x', 59) || lpad(g::text, 4, '0') FROM generate_series(1, " + QString::number(n) + ") g";
}

}  // namespace

TEST(sqlfile_pending, a_full_disk_ends_what_the_text_still_has_to_give) {
    KK_REQUIRE_TEST_DB(kk_test_db::postgresql);
    const QString rows = rows_s(2000);
    struct pending_case {
        const char* label;
        const char* mode;
        QString text;
    };
    const pending_case cases[] = {
        {"a copy out after the rows", "OT", rows + "; COPY (SELECT 1) TO STDOUT"},
        {"a copy out after the rows, appended", "ADD", rows + "; COPY (SELECT 1) TO STDOUT"},
        {"a long copy out", "OT", rows + "; COPY (SELECT g FROM generate_series(1, 100000) g) TO STDOUT"},
        {"rows of a later statement, then a copy", "OT", rows + "; SELECT 2; COPY (SELECT 1) TO STDOUT"},
    };
    for (const pending_case& c : cases) {
        SCOPED_TRACE(c.label);
        // The window's close is guarded too.
        kk_hang_guard guard(60);
        small_disk_window w;
        KK_REQUIRE_SMALL_DISK(w.disk);
        const QString path = w.tmp("ABCD010203F.TXT");
        ASSERT_TRUE(w.disk.fill_b(2));
        EXPECT_EQ(w.run(QString("SQL_FILE{F.TXT}{") + c.mode + "}{,U}{" + c.text + "}"), 1);
        EXPECT_EQ(s(w.z->error_text), s("write error(" + path + ")"));
        EXPECT_EQ(s(kk_file_text_s(path)), "(missing)");
        EXPECT_EQ(s(w.value("_SQL_FILE_COUNT")), "0");
        // The next statement on the same connection.
        const QString next = w.home.path("N.TXT");
        EXPECT_EQ(w.run("SQL_FILE2{" + next + "}{OT}{,U}{SELECT 3}"), 0) << s(w.z->error_text);
        EXPECT_EQ(s(kk_file_text_s(next)), "3\n");
    }
}

namespace {

const char* const ended_lock = "4501";

// Holds an advisory lock on a connection of its own, as the administrator; the text
// under test waits for it, so that its session is ended while it drains.
struct lock_holder {
    lock_holder() {
        QSqlDatabase db = kk_test_db::open(kk_test_db::postgresql, name, "postgres", kk_test_db::admin_password_s());
        QSqlQuery q(db);
        held = q.exec(QString("SELECT pg_advisory_lock(") + ended_lock + ")");
    }
    ~lock_holder() {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
    const QString name = "test_sql_file_pending_lock";
    bool held = false;
};

// Ends the session of the pid once it waits for the lock, on a connection of its own in
// a thread of its own; why, when it could not or the statement returned first.
std::string end_waiting_session_s(QString pid, const std::atomic<bool>& returned) {
    const QString name = "test_sql_file_pending_end";
    std::string failed;
    {
        QSqlDatabase db = kk_test_db::open(kk_test_db::postgresql, name, "postgres", kk_test_db::admin_password_s());
        QSqlQuery q(db);
        const QString end = "SELECT pg_terminate_backend(pid, 10000) FROM pg_locks WHERE pid = " + pid +
                            " AND locktype = 'advisory' AND objid = " + ended_lock + " AND NOT granted";
        for (bool ended = false; !ended && failed.empty();) {
            if (returned)
                failed = "the statement returned before its session waited for the lock";
            else if (!q.exec(end))
                failed = q.lastError().text().toStdString();
            else
                ended = q.next() && q.value(0).toBool();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return failed;
}

}  // namespace

// The session ends while a failed SQL_FILE ends the rest of its text: the statement
// says that the connection is lost, the file keeps nothing, and the next statement
// opens the connection again, or, when the loss took an open transaction with it,
// fails until that transaction's end.
TEST(sqlfile_pending, a_session_ended_while_the_rest_is_ended_is_a_lost_connection) {
    KK_REQUIRE_TEST_DB(kk_test_db::postgresql);
    const QString text = rows_s(1000) + "; SELECT pg_advisory_lock(" + ended_lock + ")";
    for (const bool in_transaction : {false, true}) {
        SCOPED_TRACE(in_transaction ? "in a transaction" : "no transaction");
        kk_hang_guard guard(60);
        small_disk_window w;
        KK_REQUIRE_SMALL_DISK(w.disk);
        if (in_transaction) {
            ASSERT_EQ(w.run("SQL{BEGIN TRAN}"), 0) << s(w.z->error_text);
        }
        const QString id_file = w.tmp("ABCD010203ID.TXT");
        ASSERT_EQ(w.run("SQL_FILE{ID.TXT}{SELECT pg_backend_pid()}"), 0) << s(w.z->error_text);
        const QString pid = kk_file_text_s(id_file).trimmed();
        ASSERT_TRUE(QFile::remove(id_file));
        lock_holder lock;
        ASSERT_TRUE(lock.held);
        ASSERT_TRUE(w.disk.fill_b(2));
        std::string not_ended;
        std::atomic<bool> returned{false};
        std::thread ender([&] { not_ended = end_waiting_session_s(pid, returned); });
        const int result = w.run("SQL_FILE{F.TXT}{OT}{,U}{" + text + "}");
        returned = true;
        ender.join();
        ASSERT_EQ(not_ended, "");
        EXPECT_EQ(result, 1);
        EXPECT_TRUE(w.z->error_text.contains("terminating connection")) << s(w.z->error_text);
        EXPECT_EQ(s(kk_file_text_s(w.tmp("ABCD010203F.TXT"))), "(missing)");
        const QString next = w.home.path("N.TXT");
        if (in_transaction) {
            EXPECT_EQ(w.run("SQL_FILE2{" + next + "}{OT}{,U}{SELECT 3}"), 1);
            EXPECT_EQ(s(w.z->error_text), "lost transaction (connection to 127.0.0.1 lost)");
            EXPECT_EQ(w.run("SQL{COMMIT TRAN}"), 1);
        }
        EXPECT_EQ(w.run("SQL_FILE2{" + next + "}{OT}{,U}{SELECT 3}"), 0) << s(w.z->error_text);
        EXPECT_EQ(s(kk_file_text_s(next)), "3\n");
    }
}
