// SQL_FILE and SQL_FILE2 on the PostgreSQL test server: where the file goes, its
// separators and line ends, appending and replacing, the row limit and the counters.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "kk_planted_pipe.h"
#include "kk_replaced_file.h"
#include "kk_section_window.h"
#include "kk_small_disk.h"
#include "kk_test_home.h"
#include "kk_wait_for.h"

namespace {

std::string s(const QString& text) { return text.toStdString(); }

struct file_window : kk_section_window {
    explicit file_window(kk_test_db::product product = kk_test_db::postgresql)
        : kk_section_window(1, kk_test_db::product_text_s(product)) {
        z->job_code = "ABCD010203";
    }
    QString tmp(QString name) { return home.path("K/TMP") + "/" + name; }
};

const char* const two_rows = "SELECT 1 AS N,'a,b' AS T UNION ALL SELECT 2,'c' ORDER BY 1";

}  // namespace

TEST(sqlfile_statements, forms_names_separators_and_modes) {
    KK_REQUIRE_TEST_DB(kk_test_db::postgresql);
    struct file_case {
        const char* label;
        QString text;
        const char* file;  // in the temporary folder; "@" stands for the test home
        const char* before;
        const char* after;
    };
    const QString q = two_rows;
    const file_case cases[] = {
        {"csv under the job code", "SQL_FILE{X.CSV}{" + q + "}", "ABCD010203X.CSV", nullptr, "1,\"a,b\"\n2,c\n"},
        {"tab, parameters in any order, CR LF", "SQL_FILE{X.TXT,w,ot,UTF-8}{" + q + "}", "ABCD010203X.TXT", "old\n",
         "1\ta,b\r\n2\tc\r\n"},
        {"parameter form appends", "SQL_FILE{X.CSV,ADD,U}{" + q + "}", "ABCD010203X.CSV", "0,z\n",
         "0,z\n1,\"a,b\"\n2,c\n"},
        {"operand form appends", "SQL_FILE{X.CSV}{ADD}{UTF-8,U}{" + q + "}", "ABCD010203X.CSV", "0,z\n",
         "0,z\n1,\"a,b\"\n2,c\n"},
        {"operand form replaces", "SQL_FILE{X.CSV}{OT}{,U}{" + q + "}", "ABCD010203X.CSV", "0,z\n",
         "1,\"a,b\"\n2,c\n"},
        {"SQL_FILE2 takes the path", "SQL_FILE2{@/OUT.CSV}{OT}{,U}{" + q + "}", "@/OUT.CSV", "0,z\n",
         "1,\"a,b\"\n2,c\n"},
        {"SQL_FILE2 parameter form", "SQL_FILE2{@/OUT.TXT,ADD}{" + q + "}", "@/OUT.TXT", "0\tz\n",
         "0\tz\n1\ta,b\n2\tc\n"},
    };
    for (const file_case& c : cases) {
        SCOPED_TRACE(c.label);
        file_window w;
        const QString home = w.home.root();
        const QString path = QString(c.file).startsWith("@") ? QString(c.file).replace("@", home) : w.tmp(c.file);
        if (c.before) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.before);
        }
        ASSERT_EQ(w.run(QString(c.text).replace("@", home)), 0) << s(w.z->error_text);
        EXPECT_EQ(s(kk_file_text_s(path)), c.after);
        EXPECT_EQ(s(w.value("_SQL_FILE_COUNT")), "2");
        EXPECT_EQ(s(w.value("_SQL_FILE_COLUMN")), "2");
    }
}

TEST(sqlfile_statements, limit_refusals_and_counters_after_a_failure) {
    KK_REQUIRE_TEST_DB(kk_test_db::postgresql);
    file_window w;
    // The row limit holds for one statement.
    w.top()->sql_limit_i = 100;
    const QString many = "SELECT g FROM generate_series(1,150) g";
    ASSERT_EQ(w.run("SQL_FILE{L.TXT}{" + many + "}"), 0) << s(w.z->error_text);
    EXPECT_EQ(s(w.value("_SQL_FILE_COUNT")), "100");
    EXPECT_EQ(kk_file_text_s(w.tmp("ABCD010203L.TXT")).count('\n'), 100);
    ASSERT_EQ(w.run("SQL_FILE{L.TXT}{" + many + "}"), 0) << s(w.z->error_text);
    EXPECT_EQ(s(w.value("_SQL_FILE_COUNT")), "150");

    struct refusal_case {
        const char* label;
        QString text;
        QString message;
    };
    const QString nowhere = w.home.path("none/R.CSV");
    const refusal_case refusals[] = {
        {"lower-case mode in the operand form", "SQL_FILE{R.CSV}{add}{,}{SELECT 1}", "\"add\" not in('OT','ADD','')"},
        {"a folder in the name", "SQL_FILE{../R.CSV}{SELECT 1}", "bad file QChar \"/\""},
        {"a folder in the operand form", "SQL_FILE{A/R.CSV}{OT}{,}{SELECT 1}", "bad file QChar \"/\""},
        {"no query", "SQL_FILE{R.CSV,OT}{}", "sql is null"},
        {"no query in the operand form", "SQL_FILE{R.CSV}{OT}{,}{}", "sql is null"},
        // The writer's open fails: the file is named.
        {"a folder that is not there", "SQL_FILE2{" + nowhere + "}{OT}{,}{SELECT 1}",
         "Open Write error(" + nowhere + ")"},
        {"a folder that is not there, appending", "SQL_FILE2{" + nowhere + "}{ADD}{,}{SELECT 1}",
         "Open Write error(" + nowhere + ")"},
    };
    for (const refusal_case& c : refusals) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(w.run(c.text), 1);
        EXPECT_EQ(s(w.z->error_text), s(c.message));
        EXPECT_FALSE(QFile::exists(w.tmp("ABCD010203R.CSV")));
    }

    // No query is no run-time failure: an error handler does not take it.
    EXPECT_EQ(w.run("IF_ERROR_SQL_FILE{R.CSV}{}NOP{};"), 1);
    EXPECT_EQ(s(w.z->error_text), "sql is null");

    // A failed query still sets the counters to what the entry reported.
    w.top()->sql_file_count_i = -7;
    w.top()->sql_file_column_i = -7;
    EXPECT_EQ(w.run("SQL_FILE{F.CSV}{SELECT X FROM NO_SUCH_I16_TABLE}"), 1);
    EXPECT_EQ(w.top()->sql_file_count_i, w.z->sql_counts[kk_z_l::rows_fetched]);
    EXPECT_EQ(w.top()->sql_file_column_i, w.z->sql_counts[kk_z_l::columns]);
    EXPECT_NE(w.top()->sql_file_count_i, -7);
    EXPECT_TRUE(w.trace().contains("*?(db_error)?*=")) << s(w.trace());

    // Refused in the menu window.
    w.mt.run_mode = QChar('M');
    EXPECT_EQ(w.run("SQL_FILE{M.CSV}{OT}{,}{SELECT 1}"), 1);
    EXPECT_EQ(s(w.z->error_text), "menu not use(SQL_FILE{})");
}

// A handled failure of SQL_FILE2 leaves its message as the failures of other statements
// do: for the handler and the groups after it, until a statement that ends with its own
// error text, as a SET that completes does with an empty one.
TEST(sqlfile_statements, a_handled_failure_leaves_its_message_as_other_statements_do) {
    KK_REQUIRE_TEST_DB(kk_test_db::postgresql);
    file_window w;
    const QString nowhere = w.home.path("none/R.CSV");
    struct handled_case {
        QString statement;
        QString message;  // how it begins
    };
    const handled_case cases[] = {
        {"SQL_FILE2{" + nowhere + "}{OT}{,}{SELECT 1}", "Open Write error(" + nowhere + ")"},
        {"SQL_FILE2{" + nowhere + ",ADD}{SELECT 1}", "Open Write error(" + nowhere + ")"},
        {"SQL_FILE{R.CSV}{OT}{,}{SELECT X FROM NO_SUCH_I16_TABLE}", "ERROR:  relation"},
        {"SQL{SELECT X FROM NO_SUCH_I16_TABLE}", "ERROR:  relation"},
        {"WRITE1_OPEN{" + nowhere + "}{OT}{UTF-8,U}", "Open Write error"},
    };
    for (const handled_case& c : cases) {
        SCOPED_TRACE(s(c.statement));
        w.set("A", "");
        w.set("B", "");
        ASSERT_EQ(w.run("IF_ERROR_" + c.statement + "NOP{};SET{B=_ERROR};"), 0) << s(w.z->error_text);
        EXPECT_TRUE(w.value("B").startsWith(c.message)) << s(w.value("B"));
        ASSERT_EQ(w.run("IF_ERROR_" + c.statement + "SET{A=_ERROR};SET{B=_ERROR};"), 0) << s(w.z->error_text);
        EXPECT_TRUE(w.value("A").startsWith(c.message)) << s(w.value("A"));
        EXPECT_EQ(s(w.value("B")), "");
    }
}

// A file the disk cut short is taken back as one whose read broke off: a new file is
// removed, an appended one goes back to what it held; the statement fails and counts
// no rows, whether a write or the close met the full disk.
TEST(sqlfile_statements, a_full_disk_takes_the_file_back) {
    KK_REQUIRE_TEST_DB(kk_test_db::postgresql);
    struct disk_case {
        const char* label;
        const char* mode;
        const char* before;
        int free_pages;
        int rows;  // of 64 bytes each
        const char* after;
    };
    const disk_case cases[] = {
        {"a write fails, the new file goes", "OT", nullptr, 2, 2000, "(missing)"},
        {"a write fails, the old content stays", "ADD", "old\n", 2, 2000, "old\n"},
        {"the close fails, the new file goes", "OT", nullptr, 1, 100, "(missing)"},
        {"the close fails, the old content stays", "ADD", "old\n", 0, 100, "old\n"},
        {"a write fails, the replaced file stays", "OT", "old\n", 2, 2000, "old\n"},
        {"the close fails, the replaced file stays", "OT", "old\n", 1, 100, "old\n"},
    };
    for (const disk_case& c : cases) {
        SCOPED_TRACE(c.label);
        file_window w;
        w.z->trace_switch = "";
        kk_small_disk disk(w.home.path("K/TMP"));
        KK_REQUIRE_SMALL_DISK(disk);
        const QString path = w.tmp("ABCD010203F.TXT");
        if (c.before) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.before);
        }
        ASSERT_TRUE(disk.fill_b(c.free_pages));
        const QString query = "SELECT repeat('x', 59) || lpad(g::text, 4, '0') FROM generate_series(1, " +
                              QString::number(c.rows) + ") g";
        EXPECT_EQ(w.run(QString("SQL_FILE{F.TXT}{") + c.mode + "}{,U}{" + query + "}"), 1);
        EXPECT_EQ(s(w.z->error_text), s("write error(" + path + ")"));
        EXPECT_EQ(s(kk_file_text_s(path)), c.after);
        EXPECT_EQ(s(w.value("_SQL_FILE_COUNT")), "0");
    }
}

// The counts are those of this statement, also when it wrote nothing: here its name
// in the temporary folder is a link that someone planted.
TEST(sqlfile_statements, a_file_that_is_not_written_counts_nothing) {
    KK_REQUIRE_TEST_DB(kk_test_db::postgresql);
    file_window w;
    ASSERT_EQ(w.run(QString("SQL_FILE{G.CSV}{") + two_rows + "}"), 0) << s(w.z->error_text);
    EXPECT_EQ(s(w.value("_SQL_FILE_COUNT")), "2");
    const QString victim = w.home.path("victim.txt");
    {
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("mine\n");
    }
    const QString path = w.tmp("ABCD010203L.CSV");
    ASSERT_TRUE(QFile::link(victim, path));
    EXPECT_EQ(w.run(QString("SQL_FILE{L.CSV}{") + two_rows + "}"), 1);
    EXPECT_EQ(s(w.z->error_text), s("symbolic link refused(" + path + ")"));
    EXPECT_EQ(s(kk_file_text_s(victim)), "mine\n");
    EXPECT_EQ(s(w.value("_SQL_FILE_COUNT")), "0");
    EXPECT_EQ(s(w.value("_SQL_FILE_COLUMN")), "0");
}

// A pipe planted at the name in the temporary folder: refused at once, before the query.
TEST(sqlfile_statements, a_pipe_at_the_name_is_refused_at_once) {
    KK_REQUIRE_TEST_DB(kk_test_db::postgresql);
    for (const char* mode : {"OT", "ADD", ""}) {
        SCOPED_TRACE(mode);
        file_window w;
        const QString path = w.tmp("ABCD010203P.CSV");
        kk_planted_pipe pipe(path);
        ASSERT_TRUE(pipe.planted());
        EXPECT_EQ(w.run(QString("SQL_FILE{P.CSV}{") + mode + "}{,U}{" + two_rows + "}"), 1);
        EXPECT_FALSE(pipe.rescued());
        EXPECT_EQ(s(w.z->error_text), s("not regular file(" + path + ")"));
        EXPECT_EQ(s(w.value("_SQL_FILE_COUNT")), "0");
        EXPECT_FALSE(w.z->sql_text.contains("UNION ALL")) << s(w.z->sql_text);
    }
}

namespace {

class sqlfile_servers : public ::testing::TestWithParam<kk_test_db::product> {};

// What the folder holds besides the trace, hidden names included.
QStringList folder_names(const QString& folder, const QString& trace) {
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.removeAll(trace);
    return names;
}

}  // namespace

// A file written anew takes the old one's place only with the whole result: a query
// that fails leaves what the file held, and no half-written file beside it.
TEST_P(sqlfile_servers, a_failed_query_leaves_the_old_file) {
    KK_REQUIRE_TEST_DB(GetParam());
    struct failure_case {
        const char* label;
        const char* statement;  // %Q the query
        const char* query;
    };
    const failure_case cases[] = {
        {"refused query, replacing", "SQL_FILE{K.CSV}{OT}{,U}{%Q}", "SELECT FROM WHERE"},
        {"refused query, empty mode", "SQL_FILE{K.CSV,U}{%Q}", "SELECT FROM WHERE"},
        {"missing table", "SQL_FILE{K.CSV,OT}{%Q}", "SELECT X FROM NO_SUCH_FILE_TABLE"},
        {"refused query, appending", "SQL_FILE{K.CSV}{ADD}{,U}{%Q}", "SELECT FROM WHERE"},
        {"SQL_FILE2", "SQL_FILE2{%T/ABCD010203K.CSV}{OT}{,U}{%Q}", "SELECT FROM WHERE"},
    };
    for (const failure_case& c : cases) {
        SCOPED_TRACE(c.label);
        file_window w(GetParam());
        const QString path = w.tmp("ABCD010203K.CSV");
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("0,kept\n");
        }
        const QString folder = w.home.path("K/TMP");
        EXPECT_EQ(w.run(QString(c.statement).replace("%T", folder).replace("%Q", c.query)), 1);
        EXPECT_FALSE(w.z->error_text.isEmpty());
        EXPECT_EQ(s(kk_file_text_s(path)), "0,kept\n");
        EXPECT_EQ(folder_names(folder, w.z->trace_file), QStringList{"ABCD010203K.CSV"});
        // The same statement with a good query replaces the file.
        ASSERT_EQ(w.run(QString(c.statement).replace("%T", folder).replace("%Q", two_rows)), 0)
            << s(w.z->error_text);
        EXPECT_EQ(s(kk_file_text_s(path)).substr(0, 8),
                  QString(c.statement).contains("ADD") ? "0,kept\n1" : "1,\"a,b\"\n");
        EXPECT_EQ(folder_names(folder, w.z->trace_file), QStringList{"ABCD010203K.CSV"});
    }
}

namespace {

// Ends the server session whose id is given, as the administrator on a connection of
// its own, and waits until the server has let it go; empty when done.
QString end_session_s(kk_test_db::product product, const QString& id) {
    const bool pg = product == kk_test_db::postgresql;
    const QString name = "test_sql_file_admin";
    QString failed;
    {
        QSqlDatabase db = kk_test_db::open(product, name, pg ? "postgres" : "K_ROOT", kk_test_db::admin_password_s());
        QSqlQuery q(db);
        if (!q.exec(pg ? "SELECT pg_terminate_backend(" + id + ", 10000)" : "KILL CONNECTION " + id))
            failed = q.lastError().text();
        // MariaDB ends the session a moment after the KILL.
        const auto ended = [&] {
            if (q.exec("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = " + id) && q.next())
                return q.value(0).toInt() == 0;
            failed = q.lastError().text();
            return true;
        };
        if (!pg && failed.isEmpty() && !kk_wait_for(ended, 10000))
            failed = "session " + id + " does not end";
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return failed;
}

}  // namespace

// The session is lost between two statements: the next query fails at once, and the
// file it would have replaced keeps what it held.
TEST_P(sqlfile_servers, a_lost_session_leaves_the_old_file) {
    KK_REQUIRE_TEST_DB(GetParam());
    file_window w(GetParam());
    const bool pg = GetParam() == kk_test_db::postgresql;
    ASSERT_EQ(w.run(QString("SQL_FILE{ID.TXT}{") + (pg ? "SELECT pg_backend_pid()" : "SELECT CONNECTION_ID()") + "}"),
              0)
        << s(w.z->error_text);
    const QString id = kk_file_text_s(w.tmp("ABCD010203ID.TXT")).trimmed();
    const QString path = w.tmp("ABCD010203K.CSV");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("0,kept\n");
    }
    ASSERT_EQ(s(end_session_s(GetParam(), id)), "");
    EXPECT_EQ(w.run(QString("SQL_FILE{K.CSV}{OT}{,U}{") + two_rows + "}"), 1);
    EXPECT_FALSE(w.z->error_text.isEmpty());
    EXPECT_EQ(s(kk_file_text_s(path)), "0,kept\n");
    EXPECT_EQ(folder_names(w.home.path("K/TMP"), w.z->trace_file),
              (QStringList{"ABCD010203ID.TXT", "ABCD010203K.CSV"}));
}

namespace {

class sqlfile_rights : public ::testing::TestWithParam<kk_test_db::product> {};

// Who can run a case: root passes every permission check.
enum class runs_as { anyone, ordinary_user };

QByteArray encoded(const QString& path) {
    return QFile::encodeName(path);
}

}  // namespace

// A file the user may not write is refused as the writer's open refuses it, before the
// query runs, and stays as it was.
TEST_P(sqlfile_rights, a_file_the_user_may_not_write_is_refused_before_the_query) {
    KK_REQUIRE_TEST_DB(GetParam());
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write every file";
    file_window w(GetParam());
    const QString path = w.tmp("ABCD010203R.CSV");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("0,kept\n");
    }
    ASSERT_EQ(::chmod(encoded(path).constData(), 0444), 0);
    // Replaced, the file is refused before its new content is staged; appended, the
    // writer's open refuses it.
    for (const char* mode : {"OT", "ADD"}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(w.run(QString("SQL_FILE{R.CSV}{") + mode + "}{,U}{" + two_rows + "}"), 1);
        EXPECT_EQ(s(w.z->error_text), s("Open Write error(" + path + ")"));
        EXPECT_FALSE(w.z->sql_text.contains("UNION ALL")) << s(w.z->sql_text);
        EXPECT_EQ(s(kk_file_text_s(path)), "0,kept\n");
        EXPECT_EQ(folder_names(w.home.path("K/TMP"), w.z->trace_file), QStringList{"ABCD010203R.CSV"});
        EXPECT_EQ(s(w.value("_SQL_FILE_COUNT")), "0");
    }
}

// Outside the temporary folders a link is the author's own: the file it points to is
// replaced, the link stays, and the replaced file keeps its permissions.
TEST_P(sqlfile_rights, a_replaced_file_keeps_its_link_and_permissions) {
    KK_REQUIRE_TEST_DB(GetParam());
    file_window w(GetParam());
    ASSERT_TRUE(QDir().mkpath(w.home.path("data")));
    const QString real = w.home.path("data/OUT.CSV");
    const QString link = w.home.path("OUT.CSV");
    {
        QFile f(real);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("0,z\n");
    }
    const QFile::Permissions kept = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(real, kept));
    ASSERT_TRUE(QFile::link(real, link));
    ASSERT_EQ(w.run("SQL_FILE2{" + link + "}{OT}{,U}{" + two_rows + "}"), 0) << s(w.z->error_text);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(s(kk_file_text_s(real)), "1,\"a,b\"\n2,c\n");
    const QFile::Permissions user = QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
    EXPECT_EQ(QFile::permissions(real) & ~user, kept);
    EXPECT_EQ(QDir(w.home.path("data")).entryList(QDir::Files | QDir::Hidden), QStringList{"OUT.CSV"});
}

// Where no file can be made beside the target (a disk without a free inode, a folder the
// user may not add to), the rows are written in the system's temporary folder and then
// into the target, its room reserved first; where they cannot be made there either, the
// statement is refused before the query. On every road the old content stays byte for
// byte unless the whole result takes its place.
TEST_P(sqlfile_rights, a_file_that_cannot_be_made_beside_its_target_loses_nothing) {
    KK_REQUIRE_TEST_DB(GetParam());
    struct beside_case {
        const char* label;
        runs_as who;
        bool full;       // the temporary folder is a small disk without a free inode
        int free_pages;  // left free on it
        bool stage;      // the system's temporary folder takes a new file
        bool closed;     // the temporary folder is one the user may not add to
        const char* query;
        const char* message;  // "%P" the file; empty: the server's; nullptr: written
        bool query_runs;
    };
    const char* const big = "SELECT REPEAT('x', 200000)";
    const char* const wrong = "SELECT FROM WHERE";
    const beside_case cases[] = {
        {"no free inode", runs_as::anyone, true, 10, true, false, two_rows, nullptr, true},
        {"no free inode nor room for the rows", runs_as::anyone, true, 0, true, false, big, "write error(%P)", true},
        {"no free inode, and nowhere else to make the file", runs_as::anyone, true, 10, false, false, two_rows,
         "write error(%P)", false},
        {"a folder the user may not add to", runs_as::ordinary_user, false, 0, true, true, two_rows, nullptr, true},
        {"a folder the user may not add to, a failed query", runs_as::ordinary_user, false, 0, true, true, wrong, "",
         true},
    };
    for (const beside_case& c : cases) {
        if (c.who == runs_as::ordinary_user && ::geteuid() == 0)
            continue;
        SCOPED_TRACE(c.label);
        file_window w(GetParam());
        w.z->trace_switch = "";
        const QString folder = w.home.path("K/TMP");
        std::unique_ptr<kk_small_disk> disk;
        if (c.full) {
            disk = std::make_unique<kk_small_disk>(folder, 256, 16);
            KK_REQUIRE_SMALL_DISK(*disk);
        }
        const QString path = w.tmp("ABCD010203K.CSV");
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("0,kept\n");
        }
        if (c.full) {
            ASSERT_TRUE(disk->fill_b(c.free_pages));
            ASSERT_TRUE(disk->fill_inodes_b());
        }
        const QString stage = w.home.path("stage");
        ASSERT_TRUE(QDir().mkpath(stage));
        const kk_temp_folder staged_there(c.stage ? stage : w.home.path("no such folder"));
        if (c.closed) {
            ASSERT_EQ(::chmod(encoded(folder).constData(), 0555), 0);
        }
        const QStringList names = folder_names(folder, w.z->trace_file);

        const int result = w.run(QString("SQL_FILE{K.CSV}{OT}{,U}{") + c.query + "}");
        ::chmod(encoded(folder).constData(), 0755);
        EXPECT_EQ(result, c.message ? 1 : 0) << s(w.z->error_text);
        if (c.message && *c.message) {
            EXPECT_EQ(s(w.z->error_text), s(QString(c.message).replace("%P", path)));
        }
        EXPECT_EQ(w.z->sql_text.contains(c.query), c.query_runs) << s(w.z->sql_text);
        EXPECT_EQ(s(kk_file_text_s(path)), c.message ? "0,kept\n" : "1,\"a,b\"\n2,c\n");
        EXPECT_EQ(s(w.value("_SQL_FILE_COUNT")), c.message ? "0" : "2");
        EXPECT_EQ(folder_names(folder, w.z->trace_file), names);
        EXPECT_EQ(QDir(stage).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }
}
INSTANTIATE_TEST_SUITE_P(servers, sqlfile_rights, ::testing::Values(kk_test_db::postgresql, kk_test_db::mariadb),
                         [](const ::testing::TestParamInfo<kk_test_db::product>& info) {
                             return std::string(info.param == kk_test_db::postgresql ? "postgresql" : "mariadb");
                         });

INSTANTIATE_TEST_SUITE_P(servers, sqlfile_servers, ::testing::Values(kk_test_db::postgresql, kk_test_db::mariadb),
                         [](const ::testing::TestParamInfo<kk_test_db::product>& info) {
                             return std::string(info.param == kk_test_db::postgresql ? "postgresql" : "mariadb");
                         });
