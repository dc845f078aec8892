// The set-up command's errors and what it keeps safe: every refusal ends with a line of
// its own name and leaves the settings file as it was, the settings file stays the
// owner's alone and keeps its set-up text, job and menu texts are stored as typed
// whatever the server's quoting mode, a job file goes in as its check read it, and a
// load that stops half way says so. A MariaDB password that its driver would cut, a
// job that could not start or not be stored, and a .TXT name that is no regular file
// are refused before anything changes, and so are password lines the runtime could not
// use. Menu rows go in as written whatever ends their lines. No secret is an argument of a
// program that a set-up starts; two runs on one system wait for each other, for the whole
// run, until the last client of a run killed alone has ended, whatever the server's idle
// limit; a run whose lock the server ended stops before its next write, and a stopped run
// says so. The password program and the command ask at a terminal without echo.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <vector>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

#include "kk_form_window.h"
#include "kk_job_file_l.h"
#include "kk_menu_path_l.h"
#include "kk_menu_rows_l.h"
#include "kk_password_l.h"
#include "kk_planted_pipe.h"
#include "kk_set_up_command.h"
#include "kk_test_db.h"
#include "kk_test_home.h"
#include "kk_test_script.h"

namespace {

std::string s(const QString& text) { return text.toStdString(); }

using namespace kk_set_up;

const QString root_dir = QString(KK_FIXTURES_DIR) + "/../..";
const QString new_system = root_dir + "/scripts/new-system.sh";

const struct {
    const char* environment;
    const char* password;
} passwords[] = {{"REAL", "Set real'1"}, {"TEST", "Set-test\\2"}, {"LINK", "Set link3"}};

QString password_s(QString environment) {
    for (const auto& p : passwords)
        if (environment == p.environment)
            return p.password;
    return {};
}

// The password lines, ADMIN first unless left out, each ended as given.
QByteArray passwords_s(bool admin, QStringList environments = {"REAL", "TEST", "LINK"}, QByteArray end = "\n") {
    return password_lines(admin, password_s, environments, end);
}


// A side's master schema or database.
QString side_s(QString code, QString environment) {
    return "k_" + code.toLower() + "_" + environment.left(1).toLower() + "_m_zzzz";
}

// A text column's values of a side's table, as the server hands them out in hex, so
// that a backslash or a line end in them comes out as stored; for several selects, a
// side each, in one run of the client.
QList<QStringList> stored_hex_each(kk_test_db::product p, QString code, QList<QPair<QString, QString>> selects) {
    QString sql;
    for (const auto& select : selects)
        sql += (p == kk_test_db::postgresql ? "SET search_path = " : "USE ") + side_s(code, select.first) + "; " +
               select.second + "; SELECT 'end';\n";
    const run_result r = as_admin(p, code, sql.toUtf8());
    EXPECT_EQ(r.code, 0) << s(r.err);
    QList<QStringList> each = {{}};
    for (const QString& line : r.out.trimmed().toLower().split('\n', Qt::SkipEmptyParts)) {
        if (line == "end")
            each << QStringList();
        else
            each.last() << line;
    }
    each.removeLast();
    return each;
}

QStringList stored_hex(kk_test_db::product p, QString code, QString environment, QString select) {
    return stored_hex_each(p, code, {{environment, select}}).value(0);
}

QString hex_select(kk_test_db::product p, QString column, QString table, QString where) {
    const QString hex =
        p == kk_test_db::postgresql ? "encode(convert_to(" + column + ", 'UTF8'), 'hex')" : "HEX(" + column + ")";
    return "SELECT " + hex + " FROM " + table + " WHERE " + where;
}

// A session of the test's own on the server, as the administrator, for the life of the
// object: PostgreSQL's in the database named, MariaDB's with no database of its own.
struct admin_session {
    admin_session(kk_test_db::product p, QString connection, QString database) : name(connection) {
        if (p == kk_test_db::postgresql) {
            db = QSqlDatabase::addDatabase("QPSQL", connection);
            db.setHostName(kk_test_db::host_s());
            db.setDatabaseName(database);
            db.setUserName("postgres");
            db.setPassword(kk_test_db::admin_password_s());
            db.open();
        } else {
            db = kk_test_db::open(p, connection, "K_ROOT", kk_test_db::admin_password_s());
        }
    }
    ~admin_session() {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
    // The first value of the statement's first row, or "(failed: ...)".
    QString value(QString sql) {
        QSqlQuery q(db);
        if (!q.exec(sql))
            return "(failed: " + q.lastError().text() + ")";
        return q.next() ? q.value(0).toString() : QString();
    }
    admin_session(const admin_session&) = delete;
    admin_session& operator=(const admin_session&) = delete;
    QString name;
    QSqlDatabase db;
};

// The statements that take and give back a system's set-up lock as a run takes it, and
// the count of the runs' sessions that wait for it.
struct set_up_lock {
    set_up_lock(kk_test_db::product p, QString code)
        : pg(p == kk_test_db::postgresql), name("kk new-system k_" + code.toLower()) {}
    QString take() const {
        return pg ? "SELECT pg_advisory_lock(hashtext('" + name + "'))" : "SELECT GET_LOCK('" + name + "', 0)";
    }
    QString give_back() const {
        return pg ? "SELECT pg_advisory_unlock(hashtext('" + name + "'))" : "SELECT RELEASE_LOCK('" + name + "')";
    }
    QString waiting() const {
        return QString(pg ? "SELECT COUNT(*) FROM pg_stat_activity WHERE wait_event = 'advisory' AND query LIKE '%"
                          : "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE STATE = 'User lock' AND "
                            "INFO LIKE '%") +
               name + "%'";
    }
    // The session that holds it, ended by the server.
    QString end_holder() const {
        return pg ? "SELECT pg_terminate_backend(pid) FROM pg_locks WHERE " + held_row()
                  : "SELECT IS_USED_LOCK('" + name + "')";
    }
    // The count (0 or 1) of sessions that hold it and have been idle for the seconds given.
    QString idle_holder(int seconds) const {
        return pg ? "SELECT COUNT(*) FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid WHERE " + held_row() +
                        " AND a.state = 'idle' AND clock_timestamp() - a.state_change >= interval '" +
                        QString::number(seconds) + " s'"
                  : "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = IS_USED_LOCK('" + name +
                        "') AND COMMAND = 'Sleep' AND TIME_MS >= " + QString::number(seconds * 1000);
    }
    bool pg;
    QString name;

private:
    // PostgreSQL's row of pg_locks for it, once granted.
    QString held_row() const {
        return "locktype = 'advisory' AND granted AND objsubid = 1 AND objid = (hashtext('" + name +
               "')::bigint & 4294967295)::oid";
    }
};

// A table of REAL's side of a system locked by a session of the test's own until
// released, so that a step of a run that touches it waits there in the middle of the run.
struct held_table {
    held_table(kk_test_db::product p, QString code, QString table)
        : pg(p == kk_test_db::postgresql), session(p, "set_up_blocker", "k_" + code.toLower()),
          side(side_s(code, "REAL")), qualified(side + "." + table) {
        held = session.db.isOpen() && (!pg || session.db.transaction()) &&
               !session.value(pg ? "LOCK TABLE " + qualified + " IN ACCESS EXCLUSIVE MODE"
                                 : "LOCK TABLES " + qualified + " WRITE")
                    .startsWith("(failed");
    }
    ~held_table() { release(); }
    void release() {
        if (!held)
            return;
        held = false;
        if (pg)
            session.db.rollback();
        else
            session.value("UNLOCK TABLES");
    }
    // The count of the sessions that wait for a lock in a statement that names REAL's side
    // (on MariaDB the side's CREATE DATABASE IF NOT EXISTS waits too), for a session of the
    // test's own.
    QString waiting() const {
        return pg ? "SELECT COUNT(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' AND query ILIKE '%" + side +
                        "%'"
                  : "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE STATE LIKE 'Waiting for % metadata lock' "
                    "AND INFO LIKE '%" +
                        side + "%'";
    }
    bool pg;
    admin_session session;
    QString side, qualified;
    bool held = false;
};

QByteArray read_all(QString path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
}

void write_file(QString path, QByteArray content) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << s(path);
    f.write(content);
}

// A jobs-only load into the system from the jobs folder of home, with the files given
// (name, text) written there first, started with REAL's and TEST's password lines.
started_run jobs_load(kk_test_db::product p, QString code, kk_test_home& home,
                      QList<QPair<QString, QByteArray>> files) {
    QDir().mkpath(home.path("jobs"));
    for (const auto& file : files)
        write_file(home.path("jobs/" + file.first), file.second);
    return started_run(new_system, setup_arguments(p, code, home.root(), {"--jobs-only", "--jobs", home.path("jobs")}),
                       passwords_s(false, {"REAL", "TEST"}));
}

// A jobs-only load of a two-line job and a menu row of the menu code given, started while
// the test holds REAL's program table, once its load into REAL waits for it.
started_run load_held_in_real(kk_test_db::product p, QString code, kk_test_home& home, QString menu,
                              const held_table& table) {
    started_run load = jobs_load(p, code, home,
                                 {{menu + "010101.TXT", "PROGRAM=OUTPUT\nEXIT{0}\n"},
                                  {"MENU_ROWS.TXT", ("EN\t" + menu + "010101\tHeld\tX\tZZZZ\tOUTPUT\n").toUtf8()}});
    admin_session watcher(p, "set_up_load_watcher", "postgres");
    EXPECT_TRUE(watcher.db.isOpen() && kk_wait_for([&] { return watcher.value(table.waiting()) == "1"; }))
        << s(watcher.value(table.waiting()));
    return load;
}

// The counts of the job lines and menu rows of a menu code's job on REAL and on TEST,
// "LINES ROWS" each.
QStringList loaded_counts(kk_test_db::product p, QString code, QString menu) {
    const QString lines = "SELECT COUNT(*) FROM ZZZZZZ_K_PROGRAM_TABLE WHERE SYSTEM_JOB = '" + menu + "010101'";
    const QString rows = "SELECT COUNT(*) FROM ZZZZZZ_K_MENU_TABLE WHERE SYSTEM_MENU0 = '" + menu + "'";
    const QList<QStringList> counts =
        stored_hex_each(p, code, {{"REAL", lines}, {"REAL", rows}, {"TEST", lines}, {"TEST", rows}});
    return {counts.value(0).join(' ') + " " + counts.value(1).join(' '),
            counts.value(2).join(' ') + " " + counts.value(3).join(' ')};
}

// Runs started while a session of the test's own holds the system's lock as a run holds
// it: once every run's session waits for it, while_held looks at the runs and at what they
// wrote meanwhile, the lock is given back, and the runs' results come in the order started.
void runs_behind_the_lock(kk_test_db::product p, QString code, std::vector<std::function<started_run()>> starts,
                          std::function<void(std::vector<started_run>&)> while_held,
                          std::vector<run_result>& results) {
    const set_up_lock lock(p, code);
    std::vector<started_run> runs;
    {
        // The runs take it in the database that is there before any system.
        admin_session held(p, "set_up_lock_held", "postgres");
        ASSERT_TRUE(held.db.isOpen()) << s(held.db.lastError().text());
        const QString taken = held.value(lock.take());
        ASSERT_TRUE(p == kk_test_db::postgresql ? !taken.startsWith("(failed") : taken == "1") << s(taken);
        runs.reserve(starts.size());
        for (const auto& start : starts)
            runs.push_back(start());
        EXPECT_TRUE(kk_wait_for([&] { return held.value(lock.waiting()) == QString::number(runs.size()); }))
            << s(held.value(lock.waiting()));
        while_held(runs);
        const QString given_back = held.value(lock.give_back());
        ASSERT_FALSE(given_back.startsWith("(failed")) << s(given_back);
    }
    for (started_run& run : runs)
        results.push_back(run.result());
}

// A name in a jobs folder that is no regular file, or one with the text given.
enum class entry_kind { text, pipe, link_to_nothing, folder };

// The entry made at path for the life of the object; a pipe's watchdog tells whether
// anything waited on it.
struct jobs_entry {
    jobs_entry(QString path, entry_kind kind, QByteArray text) {
        switch (kind) {
        case entry_kind::text:
            write_file(path, text);
            break;
        case entry_kind::pipe:
            pipe = std::make_unique<kk_planted_pipe>(path);
            break;
        case entry_kind::link_to_nothing:
            QFile::link(path + ".gone", path);
            break;
        case entry_kind::folder:
            QDir().mkpath(path);
            break;
        }
    }
    bool rescued() const { return pipe && pipe->rescued(); }
    std::unique_ptr<kk_planted_pipe> pipe;
};

// The longest line the program table takes, and a line of as many characters: ASCII,
// kanji and characters beyond the 16-bit plane, which take two UTF-16 units each.
const int longest_line = 4000;
QByteArray line_of(int characters) {
    QString line = "=";
    const QString pieces[] = {"a", QString::fromUtf8("\xe6\xbc\xa2"), QString::fromUtf8("\xf0\x9f\x98\x80")};
    for (int i = 1; i < characters; ++i)
        line += pieces[i % 3];
    return line.toUtf8();
}

// The system that the suite's cases share on a product, in a home of its own: set up
// once with the jobs that refused loads must leave as they were (SETB, SETC).
struct script_system {
    explicit script_system(kk_test_db::product p) : code(process_code(p == kk_test_db::postgresql ? "SSP" : "SSL")) {
        const QString jobs = h.home.path("jobs");
        QDir().mkpath(jobs);
        write_file(jobs + "/SETB010101.TXT", "PROGRAM=OUTPUT\n");
        write_file(jobs + "/SETC010101.TXT", "PROGRAM=OUTPUT\nEXIT{0}\n");
        made = run(new_system, setup_arguments(p, code, h.home.root(), {"--jobs", jobs}), passwords_s(true));
    }
    const QString code;
    kk_form_home h;
    run_result made;
};

// Every case opens alike: the test server of the case's product up, the suite's system
// made on it, and a home of the case's own that holds a copy of the system's bin folder,
// where the case's runs write. A case whose point is a system of its own still finds the
// suite's there.
class set_up_script_server : public testing::TestWithParam<kk_test_db::product> {
protected:
    static void TearDownTestSuite() { systems.release(); }
    void SetUp() override {
        KK_REQUIRE_TEST_DB(p);
        suite = &systems.of(p);
        ASSERT_EQ(suite->made.code, 0) << s(suite->made.err);
        code = suite->code;
        settings = home.path("K/BINK32/" + code + ".K");
        kk_copy_bin(suite->h, own);
    }
    const kk_test_db::product p = GetParam();
    const bool pg = p == kk_test_db::postgresql;
    script_system* suite = nullptr;
    QString code, settings;
    kk_form_home own;
    kk_test_home& home = own.home;
    static inline shared_systems<script_system> systems;
};

}  // namespace

// Refusals that come before any server: each ends with the command's own line, status 1,
// and writes nothing.
TEST(set_up_script, a_refused_command_line_ends_with_a_line_of_the_command) {
    kk_test_home home;
    QDir().mkpath(home.path("site/K/BINK32"));
    QDir().mkpath(home.path("jobs"));
    const QString site = home.path("site"), jobs = home.path("jobs");
    const QStringList plain = {"P", "127.0.0.9", "SETNONE", site};
    const struct {
        QStringList arguments;
        QList<QPair<QString, QString>> changes;
        const char* message;
        QByteArray setup_line = {};  // after the password lines
    } cases[] = {
        {{"--admin"}, {}, "new-system.sh: --admin needs a value"},
        {{"--jobs", jobs, "--setup"}, {}, "new-system.sh: --setup needs a value"},
        {{"--jobs", jobs, "--password-file"}, {}, "new-system.sh: --password-file needs a value"},
        {{"--jobs-only", "--jobs", jobs, "--settings", "OTHER.K", "P", "127.0.0.9", "SETNONE", site},
         {},
         "new-system.sh: --jobs-only leaves the settings file as it is: drop --settings"},
        {{"--jobs-only", "--jobs", jobs, "--language", "JA", "P", "127.0.0.9", "SETNONE", site},
         {},
         "new-system.sh: --jobs-only leaves the settings file as it is: drop --language"},
        {{"--jobs", jobs, "--name", "Shop", "--jobs-only", "P", "127.0.0.9", "SETNONE", site},
         {},
         "new-system.sh: --jobs-only leaves the settings file as it is: drop --name"},
        {{"--jobs-only", "--setup", "X", "--jobs", jobs, "L", "127.0.0.9", "SETNONE", site},
         {},
         "new-system.sh: --jobs-only leaves the settings file as it is: drop --setup"},
        {{"--jobs-only", "--jobs", jobs, "L", "127.0.0.9", "SETNONE", site},
         {},
         "new-system.sh: --jobs-only leaves the settings file as it is: drop the SETUP= line",
         "SETUP=Y\n"},
        {QStringList{"--setup", "X"} + plain, {}, "new-system.sh: the set-up text is given twice", "SETUP=Y\n"},
        {plain, {}, "new-system.sh: the SETUP= line is empty", "SETUP=\n"},
        {plain, {}, "new-system.sh: the set-up text begins or ends with a blank", "SETUP= Y\n"},
        {QStringList{"--setup", "Y "} + plain, {}, "new-system.sh: the set-up text begins or ends with a blank"},
        {plain, {}, "new-system.sh: the set-up text holds a character outside printable ASCII", "SETUP=X\tY\n"},
        // What the shell would have taken without a word: the last of two lines, a text
        // without its NUL, a text no one types.
        {plain, {}, "new-system.sh: standard input line 6: the SETUP= line is given twice (also in line 5)",
         "SETUP=FIRST1\r\nSETUP=SECOND2\n"},
        {plain, {}, "new-system.sh: standard input line 5: the REAL= line is given twice (also in line 2)",
         "REAL=other\n"},
        {plain, {}, "new-system.sh: standard input line 5: a NUL character", QByteArray("SETUP=AB\0CD\n", 12)},
        {plain, {}, "new-system.sh: the set-up text is 100000 characters long, and it has at most 1024",
         "SETUP=" + QByteArray(100000, 'x') + "\n"},
        {plain, {}, "new-system.sh: standard input line 5: a password line is NAME=PASSWORD", "SETUP\n"},
        // Values the settings file's line would not give back to the runtime as given.
        {QStringList{"--name", "My\tShop"} + plain, {}, "new-system.sh: the name (--name) holds a TAB"},
        {QStringList{"--name", "My\nShop"} + plain, {}, "new-system.sh: the name (--name) holds a line end (LF)"},
        {QStringList{"--name", "My\rShop"} + plain, {}, "new-system.sh: the name (--name) holds a line end (CR)"},
        {QStringList{"--name", "My Shop "} + plain, {}, "new-system.sh: the name (--name) begins or ends with a blank"},
        {QStringList{"--language", "en"} + plain, {}, "new-system.sh: the language (--language) is two capital letters"},
        {{"P", "127.0.0.9\t", "SETNONE", site}, {}, "new-system.sh: the server holds a TAB"},
        {{"P", "", "SETNONE", site}, {}, "new-system.sh: no server"},
        {QStringList{"--settings", "SETNONE.TXT"} + plain, {}, "new-system.sh: the settings file's name ends in .K"},
        {QStringList{"--settings", "sub/SETNONE.K"} + plain, {}, "new-system.sh: the settings file's name ends in .K"},
        // No build folder and no password program named.
        {plain,
         {{"KK_PASSWORD_PROGRAM", ""}, {"KK_BUILD_DIR", home.path("no-build")}},
         "new-system.sh: no password program"},
    };
    // Side by side: each refuses before it writes anything.
    std::vector<started_run> started;
    started.reserve(std::size(cases));
    for (const auto& c : cases)
        started.emplace_back(new_system, c.arguments, passwords_s(true) + c.setup_line, c.changes);
    for (size_t i = 0; i < started.size(); ++i) {
        const auto& c = cases[i];
        const run_result r = started[i].result();
        EXPECT_EQ(r.code, 1) << s(c.arguments.join(' ')) << ": " << s(r.err);
        EXPECT_TRUE(r.last_error_line().startsWith(c.message)) << c.message << " " << s(c.arguments.join(QChar(32))) << ": " << s(r.err);
        EXPECT_EQ(s(r.out), "");
        EXPECT_EQ(QDir(home.path("site/K/BINK32")).entryList(QDir::Files).size(), 0);
    }
    // A closed standard input, with no password file named, is said in words of its own.
    const run_result closed =
        run("/bin/bash", QStringList{"-c", "exec \"$0\" \"$@\" <&-", new_system} + plain);
    EXPECT_EQ(closed.code, 1) << s(closed.err);
    EXPECT_EQ(s(closed.err),
              "new-system.sh: standard input is closed: give the lines NAME=PASSWORD on it, or in the file that "
              "--password-file FILE names\n");
}

// Menu path levels go to 40, as kxmenu takes them: a row or job beyond is refused whole.
TEST(set_up_script, a_menu_path_level_above_40_is_refused) {
    const struct {
        const char* file;
        const char* content;
        const char* message;
    } cases[] = {
        {"MENU_ROWS.TXT", "EN\tSHOP014100\tToo far\tX\tZZZZ\tOUTPUT\n", "MENU_ROWS.TXT line 1: the menu path is"},
        {"MENU_ROWS.TXT", "EN\tSHOP010099\tToo far\tX\tZZZZ\tOUTPUT\n", "MENU_ROWS.TXT line 1: the menu path is"},
        {"SHOP010141.TXT", "PROGRAM=OUTPUT\n", "SHOP010141.TXT: a job file is named by its job code"},
        {"SHOP500101.TXT", "PROGRAM=OUTPUT\n", "SHOP500101.TXT: a job file is named by its job code"},
    };
    for (const auto& c : cases) {
        kk_test_home home;
        QDir().mkpath(home.path("site/K/BINK32"));
        QDir().mkpath(home.path("jobs"));
        write_file(home.path("jobs/") + c.file, c.content);
        const run_result r =
            run(new_system, {"--jobs", home.path("jobs"), "P", "127.0.0.9", "SETNONE", home.path("site")},
                passwords_s(true));
        EXPECT_EQ(r.code, 1) << c.file << ": " << s(r.err);
        EXPECT_TRUE(r.last_error_line().startsWith(QString("new-system.sh: ") + home.path("jobs/") + c.message))
            << c.file << ": " << s(r.err);
    }
    // The highest level of each goes in.
    kk_test_home home;
    QDir().mkpath(home.path("jobs"));
    write_file(home.path("jobs/SHOP404040.TXT"), "PROGRAM=OUTPUT\n");
    write_file(home.path("jobs/MENU_ROWS.TXT"), "EN\tSHOP404040\tLast\tX\tZZZZ\tOUTPUT\n");
    const run_result r = run(new_system, {"--jobs", home.path("jobs"), "P", "127.0.0.9", "SETNONE", home.path("site")},
                             passwords_s(true), {{"PGCONNECT_TIMEOUT", "2"}});
    EXPECT_EQ(r.code, 1);
    EXPECT_FALSE(r.err.contains("job code") || r.err.contains("menu path") || r.err.contains("could not be read"))
        << s(r.err);
}

// A menu row that the menu table would keep otherwise than written, or not at all, is
// refused with its line (both lines of a repeated language and path) and the field,
// before any server is asked: a seventh field, a second row of one key, a security or
// program kind that the runtime does not know, a text or permission longer than its
// column takes, counted in characters. Each in a home of its own, side by side.
TEST(set_up_script, a_menu_row_the_table_would_not_keep_as_written_is_refused_before_any_server) {
    QByteArray text_101;
    for (int i = 0; i < 100; ++i)
        text_101 += i % 2 ? "\xe6\xbc\xa2" : "\xf0\x9f\x98\x80";
    text_101 += "x";
    const QByteArray six = "a menu row has six fields (language, menu path, text, security, permission, program kind)";
    const struct {
        QByteArray rows;
        QByteArray message;  // after the file's path
    } cases[] = {
        {"EN\tSETR010101\tRow\tX\tZZZZ\tOUTPUT\tmore\n", " line 1: " + six + ", and this one has 7: the seventh, 'more'"},
        {"* a comment\nEN\tSETR010101\tRow\tX\tZZZZ\tOUTPUT\t\n", " line 2: " + six + ", and this one has 7"},
        {"EN\tSETR010101\tOne\n* a comment\nJA\tSETR010101\tOne\r\nEN\tSETR010101\tTwo\n",
         " line 4: the row of EN SETR010101 is given twice (also in line 1): give it once"},
        {"EN\tSETR010101\tRow\tQ\tZZZZ\tOUTPUT\n", " line 1: the security is X, A, P or a blank (empty: a blank), not 'Q'"},
        {"EN\tSETR010101\tRow\tx\n", " line 1: the security is X, A, P or a blank"},
        {"EN\tSETR010101\tRow\tX\tZZZZ\tQUERY\n",
         " line 1: the program kind is one of OUTPUT, INPUT, NOT (empty: INPUT), not 'QUERY'"},
        {"EN\tSETR010101\tRow\tX\tZZZZ\tinput\n", " line 1: the program kind is one of OUTPUT, INPUT, NOT"},
        {"EN\tSETR010101\t" + text_101 + "\tX\n",
         " line 1: the text is 101 characters long, and the menu table takes at most 100"},
        {"EN\tSETR010101\tRow\tX\tA0001\n",
         " line 1: the permission is 5 characters long, and the menu table takes at most 4"},
    };
    struct refusal {
        std::unique_ptr<kk_test_home> home;
        std::unique_ptr<started_run> started;
    };
    std::vector<refusal> refusals;
    for (const auto& c : cases) {
        refusal r{std::make_unique<kk_test_home>(), nullptr};
        QDir().mkpath(r.home->path("jobs"));
        write_file(r.home->path("jobs/SETR010101.TXT"), "PROGRAM=OUTPUT\n");
        write_file(r.home->path("jobs/MENU_ROWS.TXT"), c.rows);
        r.started = std::make_unique<started_run>(
            new_system, QStringList{"--jobs", r.home->path("jobs"), "P", "127.0.0.9", "SETNONE", r.home->path("site")},
            passwords_s(true));
        refusals.push_back(std::move(r));
    }
    for (size_t i = 0; i < refusals.size(); ++i) {
        SCOPED_TRACE(cases[i].message.toStdString());
        const run_result r = refusals[i].started->result();
        EXPECT_EQ(r.code, 1) << s(r.err);
        EXPECT_TRUE(r.last_error_line().startsWith("new-system.sh: " + refusals[i].home->path("jobs/MENU_ROWS.TXT") +
                                                   QString::fromUtf8(cases[i].message)))
            << s(r.err);
        EXPECT_FALSE(QDir(refusals[i].home->path("site")).exists());
    }
}

// A jobs folder with a .TXT name that is no regular file, or a job that could not
// start or not be stored, is refused with the name before any server is asked, and no
// reading waits on a pipe. A link to a regular file is read as the file.
TEST(set_up_script, a_job_that_cannot_start_is_refused_before_any_server) {
    const char* const not_regular =
        ": the .TXT files of a jobs folder are regular files (or links to them), and this is";
    const char* const no_program = ": a job file holds a PROGRAM= line outside the comment blocks";
    const QByteArray too_long = "line 3: the line is 4001 characters long, and the program table takes lines of at "
                                "most 4000";
    const struct {
        const char* name;
        entry_kind kind;
        QByteArray text;
        QByteArray message;
    } cases[] = {
        {"SETX010102.TXT", entry_kind::pipe, "", not_regular + QByteArray(" a pipe")},
        {"SETX010102.TXT", entry_kind::link_to_nothing, "", not_regular + QByteArray(" a link to nothing")},
        {"SETX010102.TXT", entry_kind::folder, "", not_regular + QByteArray(" a folder")},
        {"setx010102.txt", entry_kind::folder, "", not_regular + QByteArray(" a folder")},
        {"MENU_ROWS.TXT", entry_kind::pipe, "", not_regular + QByteArray(" a pipe")},
        {"K32_MENU.TXT", entry_kind::link_to_nothing, "", not_regular + QByteArray(" a link to nothing")},
        {"SETX010102.TXT", entry_kind::text, "COMMENT_BEGIN\nPROGRAM=OUTPUT\nCOMMENT_END\n", no_program},
        {"SETX010102.TXT", entry_kind::text, "hello\n", no_program},
        {"SETX010102.TXT", entry_kind::text, "* a control character alone\n\x01\n", no_program},
        {"SETX010102.TXT", entry_kind::text, "PROGRAM=OUTPUT\n* a comment\n" + line_of(longest_line + 1) + "\n",
         " " + too_long},
    };
    // Each in a home of its own, side by side.
    struct refusal {
        std::unique_ptr<kk_test_home> home;
        QString path;
        std::unique_ptr<jobs_entry> entry;
        std::unique_ptr<started_run> started;
    };
    std::vector<refusal> refusals;
    for (const auto& c : cases) {
        refusal r{std::make_unique<kk_test_home>(), QString(), nullptr, nullptr};
        QDir().mkpath(r.home->path("jobs"));
        write_file(r.home->path("jobs/SETX010101.TXT"), "PROGRAM=OUTPUT\n");
        r.path = r.home->path("jobs/") + c.name;
        r.entry = std::make_unique<jobs_entry>(r.path, c.kind, c.text);
        r.started = std::make_unique<started_run>(
            new_system, QStringList{"--jobs", r.home->path("jobs"), "P", "127.0.0.9", "SETNONE", r.home->path("site")},
            passwords_s(true));
        refusals.push_back(std::move(r));
    }
    for (size_t i = 0; i < refusals.size(); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(std::string(c.name) + " " + c.message.toStdString());
        refusal& refused = refusals[i];
        const run_result r = refused.started->result();
        EXPECT_EQ(r.code, 1) << s(r.err);
        EXPECT_TRUE(r.last_error_line().startsWith("new-system.sh: " + refused.path + QString::fromUtf8(c.message)))
            << s(r.err);
        EXPECT_EQ(s(r.out), "");
        EXPECT_FALSE(QDir(refused.home->path("site")).exists());
        EXPECT_FALSE(refused.entry->rescued()) << "the set-up waited on the pipe";
    }

    // A link to a job file outside the folder and a line as long as the table takes pass
    // the check; the set-up then goes on to the server.
    kk_test_home home;
    QDir().mkpath(home.path("jobs"));
    write_file(home.path("elsewhere.txt"), "PROGRAM=OUTPUT\n");
    ASSERT_TRUE(QFile::link(home.path("elsewhere.txt"), home.path("jobs/SETX010101.TXT")));
    write_file(home.path("jobs/SETX010102.TXT"), "PROGRAM=OUTPUT\n" + line_of(longest_line) + "\n");
    const run_result r = run(new_system, {"--jobs", home.path("jobs"), "P", "127.0.0.9", "SETNONE", home.path("site")},
                             passwords_s(true), {{"PGCONNECT_TIMEOUT", "2"}});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.last_error_line().contains("127.0.0.9")) << s(r.err);
    EXPECT_FALSE(r.err.contains("SETX")) << s(r.err);
}

// The reading of a job file, kxpassword --job-rows, on its own: what it prints, its exit
// code and its message. It never opens a name that is no regular file, so it never waits
// on a pipe; a row is at most as long as the table takes, counted in characters; a text
// with no PROGRAM= line outside its comment blocks, or none but blank and comment lines,
// and a file named by no job code are refused in words of their own. Only blanks and
// tabs make a blank line.
TEST(set_up_script, the_job_rows_are_what_the_table_takes_and_the_compiler_starts) {
    const QString kxpassword = QString(KK_BINARY_DIR) + "/kxpassword";
    const QByteArray no_line = ": a job file holds at least one program line, and this one has only comment lines";
    const QByteArray no_program = ": a job file holds a PROGRAM= line outside the comment blocks";
    const QByteArray named = ": a job file is named by its job code, e.g. SHOP010101.TXT";
    const struct {
        const char* label;
        entry_kind kind;
        QByteArray text;
        int code;
        QByteArray said;  // the start of standard error after "kxpassword: FILE"
        int rows;
        const char* name = "SETX010101.TXT";
    } cases[] = {
        {"a job", entry_kind::text, "PROGRAM=OUTPUT\n* a comment\nDATA=A{1}\n", 0, "", 2},
        {"comments and blanks", entry_kind::text, "* a comment\n \t\n\t\n", 1, no_line, 0},
        {"U+0001 alone", entry_kind::text, "* a comment\n\x01\n", 1, no_program, 0},
        {"U+001F alone", entry_kind::text, "\x1f\n", 1, no_program, 0},
        {"a word alone", entry_kind::text, "hello\n", 1, no_program, 0},
        {"in a comment block", entry_kind::text, "COMMENT_BEGIN\nPROGRAM=OUTPUT\nCOMMENT_END\n", 1, no_program, 0},
        {"in a COMMENT2 block", entry_kind::text, "COMMENT2_BEGIN\nPROGRAM=OUTPUT\n", 1, no_program, 0},
        {"after a comment block", entry_kind::text, "COMMENT_BEGIN\n=X\nCOMMENT_END\nPROGRAM=OUTPUT\n", 0, "", 4},
        {"as long as the table takes", entry_kind::text, "PROGRAM=OUTPUT\n" + line_of(longest_line) + "\n", 0, "", 2},
        {"a comment longer, which is no row", entry_kind::text, "PROGRAM=OUTPUT\n*" + line_of(longest_line) + "\n", 0,
         "", 1},
        {"one longer", entry_kind::text, "PROGRAM=OUTPUT\n\n" + line_of(longest_line + 1) + "\r\n", 1,
         " line 3: the line is 4001 characters long, and the program table takes lines of at most 4000", 0},
        {"a pipe", entry_kind::pipe, "", 1, ": a pipe, not a job file", 0},
        {"a link to nothing", entry_kind::link_to_nothing, "", 1, ": a link to nothing", 0},
        {"a folder", entry_kind::folder, "", 1, ": a folder, not a job file", 0},
        {"a name of no job code", entry_kind::text, "PROGRAM=OUTPUT\n", 1, named, 0, "SETX014101.TXT"},
        {"a menu's name", entry_kind::text, "PROGRAM=OUTPUT\n", 1, named, 0, "SETX010100.TXT"},
        {"a name in small letters", entry_kind::text, "PROGRAM=OUTPUT\n", 1, named, 0, "setx010101.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        kk_test_home home;
        const QString path = home.path(c.name);
        const jobs_entry entry(path, c.kind, c.text);
        const run_result r = run(kxpassword, {"--job-rows", path});
        EXPECT_EQ(r.code, c.code) << s(r.err);
        if (c.said.isEmpty())
            EXPECT_EQ(s(r.err), "");
        else
            EXPECT_TRUE(r.err.startsWith("kxpassword: " + path + QString::fromUtf8(c.said))) << s(r.err);
        EXPECT_EQ(r.out.count('\n'), c.rows) << s(r.out);
        EXPECT_FALSE(entry.rescued()) << "kxpassword waited on the pipe";
    }
    // A link to a job file reads as the file.
    kk_test_home home;
    write_file(home.path("job.txt"), "PROGRAM=OUTPUT\r\n");
    ASSERT_TRUE(QFile::link(home.path("job.txt"), home.path("SETX010101.TXT")));
    const run_result linked = run(kxpassword, {"--job-rows", home.path("SETX010101.TXT")});
    EXPECT_EQ(linked.code, 0) << s(linked.err);
    EXPECT_EQ(s(linked.out), "10\tPROGRAM=OUTPUT\n");
}

// A password program that fails or prints nothing leaves the settings file as it was,
// or leaves none where there was none, and the server as it was: the stored forms are
// made before the server is touched. Each run in a home of its own, side by side.
TEST_P(set_up_script_server, a_failing_password_program_writes_no_settings_file) {
    const QByteArray before = read_all(settings);
    const struct {
        const char* name;
        QByteArray lines;
    } programs[] = {
        {"crashing", "kill -SEGV $$\n"},
        {"failing", "echo 'no key' >&2; exit 3\n"},
        {"silent", "cat >/dev/null; exit 0\n"},
    };
    // A system that was never set up, which a failing run must not begin on the server.
    const QString fresh = process_code(p == kk_test_db::postgresql ? "SFP" : "SFL");
    struct attempt {
        std::string name;
        bool earlier_file;
        QString settings;
        std::unique_ptr<kk_form_home> home;
        std::unique_ptr<started_run> started;
    };
    std::vector<attempt> attempts;
    for (const auto& program : programs) {
        for (const bool earlier_file : {true, false}) {
            for (const QString& system : {code, fresh}) {
                if (system == fresh && earlier_file)
                    continue;
                attempt a{std::string(program.name) + (earlier_file ? "" : ", no earlier file") +
                              (system == fresh ? ", never set up" : ""),
                          earlier_file, QString(), std::make_unique<kk_form_home>(), nullptr};
                kk_copy_bin(suite->h, *a.home);
                kk_test_home& at = a.home->home;
                a.settings = at.path("K/BINK32/" + system + ".K");
                if (!earlier_file)
                    QFile::remove(a.settings);
                // The readers of its input stay the real program's: the stored forms fail.
                const QString path = kk_test_script(
                    at, program.name,
                    "case $1 in --set-up-lines | --names | --settings-setup | --menu-rows | --job-rows) exec '" +
                        QByteArray(KK_BINARY_DIR) + "/kxpassword' \"$@\" ;; esac\n" +
                        program.lines);
                a.started = std::make_unique<started_run>(new_system, setup_arguments(p, system, at.root(), {}),
                                                          passwords_s(true),
                                                          QList<QPair<QString, QString>>{{"KK_PASSWORD_PROGRAM", path}});
                attempts.push_back(std::move(a));
            }
        }
    }
    for (attempt& a : attempts) {
        const run_result r = a.started->result();
        EXPECT_EQ(r.code, 1) << a.name << ": " << s(r.out) << s(r.err);
        EXPECT_TRUE(r.last_error_line().startsWith("new-system.sh: ")) << a.name << ": " << s(r.err);
        EXPECT_TRUE(r.err.contains("password")) << s(r.err);
        EXPECT_EQ(QFile::exists(a.settings), a.earlier_file) << a.name;
        if (a.earlier_file) {
            EXPECT_EQ(read_all(a.settings), before) << a.name;
        }
    }
    // The never set up system's database, schemas or databases, and logins.
    const QString pattern = "\\_" + fresh + "\\_%'";
    const QString left =
        p == kk_test_db::postgresql
            ? "SELECT datname FROM pg_database WHERE datname = 'k_" + fresh.toLower() +
                  "' UNION ALL SELECT rolname FROM pg_roles WHERE rolname LIKE 'k" + pattern.toLower() + ";"
            : "SELECT SCHEMA_NAME FROM information_schema.SCHEMATA WHERE SCHEMA_NAME LIKE 'k" + pattern.toLower() +
                  " UNION ALL SELECT User FROM mysql.user WHERE User LIKE 'K" + pattern + ";";
    // PostgreSQL's catalogs of databases and roles are the server's, read from any database.
    const run_result server = as_admin(p, code, left.toUtf8());
    EXPECT_EQ(server.code, 0) << s(server.err);
    EXPECT_EQ(s(server.out), "") << "the server holds something of " << s(fresh);
}

// The settings file is the owner's alone also when it was up to date, and an existing
// file's set-up text stays even when a field before it is empty. One given with
// --setup, which the command says any user could read, takes its place and keys the
// stored passwords.
TEST_P(set_up_script_server, the_settings_file_keeps_its_set_up_text_and_its_owner) {
    const QByteArray written = read_all(settings);
    ASSERT_TRUE(
        QFile::setPermissions(settings, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    const run_result again = run(new_system, setup_arguments(p, code, home.root(), {}), passwords_s(true));
    ASSERT_EQ(again.code, 0) << s(again.err);
    EXPECT_TRUE(again.out.contains("up to date")) << s(again.out);
    EXPECT_EQ(read_all(settings), written);
    struct stat st {};
    ASSERT_EQ(stat(settings.toLocal8Bit().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A hand-edited file with an empty field 2: field 5, as the runtime reads it, is still
    // the set-up text.
    QList<QByteArray> fields = written.chopped(1).split('\t');
    ASSERT_EQ(fields.size(), 11);
    fields[1] = "";
    fields[4] = " KEEPTHIS ";
    write_file(settings, fields.join('\t') + "\n");
    const run_result edited = run(new_system, setup_arguments(p, code, home.root(), {}), passwords_s(true));
    ASSERT_EQ(edited.code, 0) << s(edited.err);
    const QList<QByteArray> now = read_all(settings).split('\t');
    ASSERT_GE(now.size(), 7);
    EXPECT_EQ(now[4].toStdString(), "KEEPTHIS");
    EXPECT_EQ(now[1].toStdString(), s(kk_test_db::host_s()));
    // One that the runtime refuses, its last field lost, keys nothing, and neither does a
    // set-up text that the runtime reads as empty or as one no settings line holds (with a
    // NUL, where a line of the shell would end): without a SETUP= line such a file stays
    // as it was, and no new text is made that its stored passwords do not fit.
    const auto with_setup = [&](QByteArray text) {
        QList<QByteArray> changed = fields;
        changed[4] = text;
        return changed.join('\t') + "\n";
    };
    const QString mend = ": mend or remove it, or give the set-up text (a SETUP= line)";
    const struct {
        const char* label;
        QByteArray file;
        QString said;  // after the file's path
    } unkeyed[] = {
        {"10 fields", fields.mid(0, 10).join('\t') + "\n",
         ": its first line has 10 fields separated by TAB, and the runtime reads a settings line of 11" + mend},
        {"a blank set-up text", with_setup(" "), ": the set-up text is empty (field 5, as the runtime reads it)" + mend},
        {"an empty set-up text", with_setup(""), ": the set-up text is empty (field 5, as the runtime reads it)" + mend},
        {"a NUL first", with_setup(QByteArray("\0KEEP", 5)),
         ": the set-up text holds a character outside printable ASCII (field 5, as the runtime reads it)" + mend},
        {"a NUL inside", with_setup(QByteArray("KE\0EP", 5)),
         ": the set-up text holds a character outside printable ASCII (field 5, as the runtime reads it)" + mend},
    };
    for (const auto& c : unkeyed) {
        write_file(settings, c.file);
        const run_result refused = run(new_system, setup_arguments(p, code, home.root(), {}), passwords_s(true));
        EXPECT_EQ(refused.code, 1) << c.label << ": " << s(refused.out);
        EXPECT_EQ(s(refused.last_error_line()), s("new-system.sh: " + settings + c.said)) << c.label;
        EXPECT_EQ(read_all(settings), c.file) << c.label;
    }

    // A set-up text given keys the stored passwords; a name of full-width text, a wide
    // blank inside it, is read back by the runtime as given.
    const QString name = QString::fromUtf8("\xef\xbc\xad\xef\xbd\x99\xe3\x80\x80\xe3\x82\xb7\xe3\x83\xa7\xe3\x83\x83\xe3\x83\x97");
    const run_result given = run(new_system, setup_arguments(p, code, home.root(), {"--setup", "GIVEN-TEXT1", "--name", name}),
                                 passwords_s(true));
    ASSERT_EQ(given.code, 0) << s(given.err);
    EXPECT_TRUE(
        given.err.startsWith("new-system.sh: warning: --setup puts the set-up text on the command line, "
                             "where every user of this machine can read it (ps)"))
        << s(given.err);
    kk_z_mt_l runtime(nullptr, nullptr, own.z);
    ASSERT_TRUE(runtime.option_b(code + ".K")) << s(own.z->error_text);
    EXPECT_EQ(s(own.z->system_name), s(name));
    EXPECT_EQ(s(own.z->setup_text), "GIVEN-TEXT1");
    EXPECT_EQ(s(runtime.password_s("REAL")), s(password_s("REAL")));
}

// Apostrophes, backslashes and a backslash-n go in as typed into both sides, whatever
// the session's own quoting mode (a PostgreSQL login that reads backslashes as escapes
// stands for a server set so); password lines may end in CR LF. A job file goes in as
// kxmenu reads a file: a byte order mark and carriage returns are no part of its lines.
// A job file may be a link, and a line as long as the table takes goes in whole.
TEST_P(set_up_script_server, job_and_menu_texts_are_stored_as_typed) {
    const jobs_of_menu loaded_jobs{p, code, "SETQ"};
    // The shared system's logins read literals as the server's default again after the
    // case.
    const at_exit quoting_back{[&] {
        for (const char* e : {"r", "t"}) {
            if (!pg)
                break;
            const run_result r = as_admin(
                p, code,
                ("ALTER ROLE k_" + code.toLower() + "_" + e + "_d_zzzz RESET standard_conforming_strings;").toUtf8());
            EXPECT_EQ(r.code, 0) << s(r.err);
        }
    }};
    if (pg) {
        for (const char* e : {"r", "t"}) {
            const run_result r = as_admin(p, code,
                                          ("ALTER ROLE k_" + code.toLower() + "_" + e +
                                           "_d_zzzz SET standard_conforming_strings = off;")
                                              .toUtf8());
            ASSERT_EQ(r.code, 0) << s(r.err);
        }
    }
    const QList<QByteArray> job_lines = {"PROGRAM=OUTPUT", "IF{A='O\\'Brien \\n'}", "TEXT=C:\\TMP\\ 'x'' \\\\ end\\"};
    const QByteArray menu_text = "O'Brien\\n \\' C:\\";
    QDir().mkpath(home.path("jobs"));
    write_file(home.path("jobs/SETQ010101.TXT"), job_lines.join('\n') + "\n");
    write_file(home.path("jobs/SETQ010102.TXT"), "\xef\xbb\xbf" + job_lines.join("\r\n") + "\r\n");
    // A link to a file outside the folder, with a line as long as the table takes.
    const QByteArray longest = line_of(longest_line);
    write_file(home.path("SETQ010103.txt"), "PROGRAM=OUTPUT\n" + longest + "\n");
    ASSERT_TRUE(QFile::link(home.path("SETQ010103.txt"), home.path("jobs/SETQ010103.TXT")));
    write_file(home.path("jobs/MENU_ROWS.TXT"), "EN\tSETQ010101\t" + menu_text + "\tX\tZZZZ\tOUTPUT\n");
    const run_result loaded = run(new_system,
                                  setup_arguments(p, code, home.root(), {"--jobs-only", "--jobs", home.path("jobs")}),
                                  passwords_s(false, {"REAL", "TEST"}, "\r\n"));
    ASSERT_EQ(loaded.code, 0) << s(loaded.out) << s(loaded.err);
    QStringList expected_lines;
    for (const QByteArray& line : job_lines)
        expected_lines << QString::fromLatin1(line.toHex());
    // Both sides' jobs and menu row, read in one run of the client.
    QList<QPair<QString, QString>> selects;
    for (const char* side : {"REAL", "TEST"}) {
        for (const char* job : {"SETQ010101", "SETQ010102", "SETQ010103"})
            selects << qMakePair(QString(side), hex_select(p, "SYSTEM_PROGRAM", "ZZZZZZ_K_PROGRAM_TABLE",
                                                           "SYSTEM_JOB = '" + QString(job) + "'") +
                                                    " ORDER BY SYSTEM_SEQ");
        selects << qMakePair(QString(side),
                             hex_select(p, "SYSTEM_MENU", "ZZZZZZ_K_MENU_TABLE", "SYSTEM_MENU0 = 'SETQ'"));
    }
    const QList<QStringList> stored = stored_hex_each(p, code, selects);
    for (int i = 0; i < 2; ++i) {
        const char* side = i == 0 ? "REAL" : "TEST";
        for (int j = 0; j < 2; ++j)
            EXPECT_EQ(stored.value(4 * i + j), expected_lines) << side << " SETQ01010" << j + 1;
        EXPECT_EQ(stored.value(4 * i + 2), QStringList({QString::fromLatin1(QByteArray("PROGRAM=OUTPUT").toHex()),
                                                        QString::fromLatin1(longest.toHex())}))
            << side;
        const QStringList menu = stored.value(4 * i + 3);
        ASSERT_EQ(menu.size(), 1) << side;
        // The column may pad with blanks.
        EXPECT_EQ(s(QString::fromLatin1(QByteArray::fromHex(menu[0].toLatin1())).trimmed()), menu_text.toStdString())
            << side;
    }
}

// A load that stops after REAL says what it left and how to finish it.
TEST_P(set_up_script_server, a_load_that_fails_in_test_says_real_is_loaded) {
    const jobs_of_menu loaded_jobs{p, code, "SETH"};
    const QString test_side = side_s(code, "TEST");
    const QString table = pg ? test_side + ".zzzzzz_k_program_table" : test_side + ".ZZZZZZ_K_PROGRAM_TABLE";
    const QString aside = pg ? "kk_aside" : test_side + ".KK_ASIDE";
    const QString back = pg ? "ALTER TABLE " + test_side + ".kk_aside RENAME TO zzzzzz_k_program_table;"
                            : "RENAME TABLE " + aside + " TO " + table + ";";
    ASSERT_EQ(
        as_admin(
            p, code,
            ((pg ? "ALTER TABLE " + table + " RENAME TO " : "RENAME TABLE " + table + " TO ") + aside + ";").toUtf8())
            .code,
        0);
    // The shared system gets its table back on every road out.
    bool put_back = false;
    const at_exit table_back{[&] {
        if (!put_back) {
            EXPECT_EQ(as_admin(p, code, back.toUtf8()).code, 0);
        }
    }};
    QDir().mkpath(home.path("jobs"));
    write_file(home.path("jobs/SETH010101.TXT"), "PROGRAM=OUTPUT\n");
    const run_result half =
        run(new_system, setup_arguments(p, code, home.root(), {"--jobs-only", "--jobs", home.path("jobs")}),
            passwords_s(false, {"REAL", "TEST"}));
    EXPECT_EQ(half.code, 1);
    EXPECT_TRUE(half.last_error_line().startsWith("new-system.sh: ")) << s(half.err);
    EXPECT_TRUE(half.last_error_line().contains("REAL is loaded, TEST is not: run again (with --jobs-only)"))
        << s(half.err);
    put_back = true;
    EXPECT_EQ(as_admin(p, code, back.toUtf8()).code, 0);
    const run_result again =
        run(new_system, setup_arguments(p, code, home.root(), {"--jobs-only", "--jobs", home.path("jobs")}),
            passwords_s(false, {"REAL", "TEST"}));
    EXPECT_EQ(again.code, 0) << s(again.err);
}

// MariaDB's ODBC driver drops blanks at either end of a password, braces or not, so a
// login that kept them would shut every window out: such a password is refused there
// before anything changes, also by a jobs-only load. PostgreSQL's logins take it.
TEST_P(set_up_script_server, a_password_with_a_blank_at_either_end_is_refused_on_mariadb_only) {
    QDir().mkpath(home.path("jobs"));
    const QStringList jobs = {"--jobs", home.path("jobs")};
    // PostgreSQL's logins take such passwords, which change those of the suite's system:
    // after the case its own passwords and jobs go back, as the suite set them up.
    const at_exit passwords_back{[&] {
        if (!pg)
            return;
        const run_result r =
            run(new_system, setup_arguments(p, code, home.root(), {"--jobs", suite->h.home.path("jobs")}),
                passwords_s(true));
        EXPECT_EQ(r.code, 0) << s(r.err);
    }};
    // A changed job, which a refused run leaves unloaded.
    write_file(home.path("jobs/SETB010101.TXT"), "PROGRAM=INPUT\n");
    const QString job_select = hex_select(p, "SYSTEM_PROGRAM", "ZZZZZZ_K_PROGRAM_TABLE", "SYSTEM_JOB = 'SETB010101'");
    const std::string job_before = s(stored_hex(p, code, "REAL", job_select).join(' '));
    const std::string settings_before = read_all(settings).toStdString();
    const QByteArray logins = ("SELECT User, Host, authentication_string FROM mysql.user WHERE User LIKE 'K\\_" + code +
                               "\\_%' ORDER BY User, Host;")
                                  .toUtf8();
    const QString logins_before = pg ? QString() : as_admin(p, code, logins).out;

    const struct {
        const char* environment;
        const char* password;
    } cases[] = {{"REAL", " Set real'1"}, {"TEST", "Set-test\\2 "}, {"LINK", " Set link3 "}};
    for (const auto& c : cases) {
        const QString environment = c.environment;
        // LINK's password is no part of a jobs-only load.
        for (const bool jobs_only : {false, true}) {
            if (jobs_only && environment == "LINK")
                continue;
            QByteArray lines = jobs_only ? QByteArray() : "ADMIN=" + kk_test_db::admin_password_s().toUtf8() + "\n";
            for (const QString& e : jobs_only ? QStringList{"REAL", "TEST"} : QStringList{"REAL", "TEST", "LINK"})
                lines += (e + "=" + (e == environment ? QString(c.password) : password_s(e)) + "\n").toUtf8();
            QStringList options = jobs;
            if (jobs_only)
                options << "--jobs-only";
            const run_result r = run(new_system, setup_arguments(p, code, home.root(), options), lines);
            const std::string where = s(environment) + (jobs_only ? " --jobs-only: " : ": ");
            if (pg) {
                EXPECT_EQ(r.code, 0) << where << s(r.err);
                continue;
            }
            EXPECT_EQ(r.code, 1) << where << s(r.out);
            EXPECT_TRUE(r.last_error_line().startsWith("new-system.sh: the " + environment +
                                                       " password begins or ends with a blank"))
                << where << s(r.err);
            EXPECT_TRUE(r.err.contains("ODBC driver drops")) << where << s(r.err);
            EXPECT_EQ(read_all(settings).toStdString(), settings_before) << where;
            EXPECT_EQ(s(as_admin(p, code, logins).out), s(logins_before)) << where;
            EXPECT_EQ(s(stored_hex(p, code, "REAL", job_select).join(' ')), job_before) << where;
        }
        if (!pg)
            continue;
        // The login takes the password as typed through the driver the runtime uses.
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "set_up_blank");
            db.setHostName(kk_test_db::host_s());
            db.setDatabaseName("k_" + code.toLower());
            db.setUserName("k_" + code.toLower() + "_" + environment.left(1).toLower() + "_d_zzzz");
            db.setPassword(c.password);
            EXPECT_TRUE(db.open()) << c.environment << ": " << s(db.lastError().text());
            db.close();
        }
        QSqlDatabase::removeDatabase("set_up_blank");
    }
}

// A job file without a program line, or without a PROGRAM= line outside its comment
// blocks, would replace the job's lines with some that fail only when the job starts,
// and a line longer than the table takes would stop the load half way: each is refused
// with its name (and the line), as a misnamed file is, and nothing of the folder is
// loaded.
TEST_P(set_up_script_server, a_job_file_without_a_program_line_is_refused_and_the_job_kept) {
    const QString select =
        hex_select(p, "SYSTEM_PROGRAM", "ZZZZZZ_K_PROGRAM_TABLE", "SYSTEM_JOB = 'SETC010101'") + " ORDER BY SYSTEM_SEQ";
    const QString menu_select = hex_select(p, "SYSTEM_MENU", "ZZZZZZ_K_MENU_TABLE", "SYSTEM_MENU0 = 'SETC'");
    const QStringList kept = stored_hex(p, code, "REAL", select);
    ASSERT_EQ(kept.size(), 2);
    const std::string settings_before = read_all(settings).toStdString();
    // A menu row beside it, which a refused folder leaves unloaded.
    const QByteArray menu_row = "EN\tSETC010101\tNew\tX\tZZZZ\tOUTPUT\n";
    // Byte order marks at the start of a line (the file's own, a second one, one before
    // a later line) and carriage returns are no characters of it, and the compiler's
    // blanks include the ideographic space and end where a comment may begin.
    const char* const only_comments = ": a job file holds at least one program line";
    const char* const no_program = ": a job file holds a PROGRAM= line outside the comment blocks";
    const struct {
        QByteArray content;
        const char* message;
    } contents[] = {
        {"* only a comment\n* and another\n", only_comments},
        {"* a comment\r\n\r\n  \t \n", only_comments},
        {"", only_comments},
        {"\xef\xbb\xbf* a comment after a byte order mark\r\n", only_comments},
        {"\xef\xbb\xbf\r\n\xe3\x80\x80\n \t* an indented comment\n\xc2\xa0\r", only_comments},
        {"\xef\xbb\xbf\xef\xbb\xbf* a comment after two byte order marks\n", only_comments},
        {"* a comment\r\n\xef\xbb\xbf\r\n\xef\xbb\xbf\xef\xbb\xbf  * after marks\n\xef\xbb\xbf", only_comments},
        // Lines, but none that would start the job.
        {"COMMENT_BEGIN\nPROGRAM=OUTPUT\nCOMMENT_END\nEXIT{0}\n", no_program},
        {"hello\n", no_program},
        // A line the server would refuse, with no file or line of its own.
        {"PROGRAM=OUTPUT\n" + line_of(longest_line + 1) + "\n", " line 2: the line is 4001 characters long"},
    };
    // Each refusal in a home of its own, all of them side by side. Every content holds
    // other rows than the job has, so a run that loaded any of its folder would leave
    // them, or the menu row, behind: one look at both sides after all the runs sees it.
    struct refusal {
        std::string where;
        const char* message;
        QString job;
        std::unique_ptr<kk_form_home> home;
        std::unique_ptr<started_run> started;
    };
    std::vector<refusal> refusals;
    for (const auto& c : contents) {
        for (const bool jobs_only : {false, true}) {
            refusal r{c.content.left(200).toPercentEncoding().toStdString() + (jobs_only ? " --jobs-only" : ""),
                      c.message, QString(), std::make_unique<kk_form_home>(), nullptr};
            kk_copy_bin(suite->h, *r.home);
            kk_test_home& at = r.home->home;
            QDir().mkpath(at.path("jobs"));
            r.job = at.path("jobs/SETC010101.TXT");
            write_file(r.job, c.content);
            write_file(at.path("jobs/MENU_ROWS.TXT"), menu_row);
            QStringList options = {"--jobs", at.path("jobs")};
            if (jobs_only)
                options << "--jobs-only";
            r.started = std::make_unique<started_run>(new_system, setup_arguments(p, code, at.root(), options),
                                                      passwords_s(!jobs_only));
            refusals.push_back(std::move(r));
        }
    }
    for (refusal& r : refusals) {
        const run_result said = r.started->result();
        EXPECT_EQ(said.code, 1) << r.where << ": " << s(said.out);
        EXPECT_TRUE(said.last_error_line().startsWith("new-system.sh: " + r.job + r.message))
            << r.where << ": " << s(said.err);
        EXPECT_EQ(s(said.out), "") << r.where;
        EXPECT_EQ(read_all(r.home->home.path("K/BINK32/" + code + ".K")).toStdString(), settings_before) << r.where;
    }
    const QList<QStringList> stored =
        stored_hex_each(p, code, {{"REAL", select}, {"REAL", menu_select}, {"TEST", select}, {"TEST", menu_select}});
    for (int i = 0; i < 2; ++i) {
        const char* side = i == 0 ? "REAL" : "TEST";
        EXPECT_EQ(s(stored.value(2 * i).join(' ')), s(kept.join(' '))) << side;
        EXPECT_TRUE(stored.value(2 * i + 1).isEmpty()) << side;
    }
}

// What the check of a job file reads is what goes into the table and what the job runs:
// byte order marks at the start of a line (the file's own, a second and a third, one
// before a later line) and carriage returns are left out of the rows, a line that marks
// and a comment begin is a comment, and a mark inside a line stays. Each job then starts
// and waits for its first key; none ends with "program is null".
TEST_P(set_up_script_server, a_job_file_with_byte_order_marks_goes_in_as_checked_and_runs) {
    const QByteArray mark = "\xef\xbb\xbf";
    const QByteArray body = "DATA=CODE{5}\r\nFORM=CODE @@@@@\n";
    const QList<QByteArray> plain = {"10|PROGRAM=OUTPUT", "20|DATA=CODE{5}", "30|FORM=CODE @@@@@"};
    const struct {
        const char* shape;
        QByteArray content;
        QList<QByteArray> rows;  // number|text
    } cases[] = {
        {"no mark", "PROGRAM=OUTPUT\n" + body, plain},
        {"one mark", mark + "PROGRAM=OUTPUT\r\n" + body, plain},
        {"two marks", mark + mark + "PROGRAM=OUTPUT\n" + body, plain},
        {"three marks", mark + mark + mark + "PROGRAM=OUTPUT\r\n" + body, plain},
        {"two marks before a comment",
         mark + mark + "* the codes\r\nPROGRAM=OUTPUT\n" + body,
         {"20|PROGRAM=OUTPUT", "30|DATA=CODE{5}", "40|FORM=CODE @@@@@"}},
        {"marks before later lines",
         "PROGRAM=OUTPUT\n" + mark + "\r\n" + mark + "* a comment\n" + mark + mark + body,
         {"10|PROGRAM=OUTPUT", "20|", "40|DATA=CODE{5}", "50|FORM=CODE @@@@@"}},
        {"a mark inside a line",
         "PROGRAM=OUTPUT\n  * a comment with a " + mark + " in it\n" + body,
         {"10|PROGRAM=OUTPUT", "20|  * a comment with a " + mark + " in it", "30|DATA=CODE{5}", "40|FORM=CODE @@@@@"}},
    };
    kk_form_home& h = own;
    const jobs_of_menu loaded_jobs{p, code, "SETM"};
    QDir().mkpath(h.home.path("jobs"));
    QByteArray menu_rows;
    QStringList jobs;
    for (const auto& c : cases) {
        jobs << "SETM0101" + QString::number(jobs.size() + 1).rightJustified(2, '0');
        write_file(h.home.path("jobs/" + jobs.last() + ".TXT"), c.content);
        menu_rows += "EN\t" + jobs.last().toUtf8() + "\t" + c.shape + "\tX\tZZZZ\tOUTPUT\n";
    }
    write_file(h.home.path("jobs/MENU_ROWS.TXT"), menu_rows);
    const run_result loaded =
        run(new_system, setup_arguments(p, code, h.home.root(), {"--jobs-only", "--jobs", h.home.path("jobs")}),
            passwords_s(false, {"REAL", "TEST"}));
    ASSERT_EQ(loaded.code, 0) << s(loaded.out) << s(loaded.err);
    // Every job's rows on both sides, read in one run of the client.
    const QString text_hex = pg ? "encode(convert_to(SYSTEM_PROGRAM, 'UTF8'), 'hex')" : "HEX(SYSTEM_PROGRAM)";
    QList<QPair<QString, QString>> selects;
    for (const QString& job : jobs)
        for (const char* side : {"REAL", "TEST"})
            selects << qMakePair(QString(side), "SELECT " +
                                                     (pg ? "SYSTEM_SEQ || '|' || " + text_hex
                                                         : "CONCAT(SYSTEM_SEQ, '|', " + text_hex + ")") +
                                                     " FROM ZZZZZZ_K_PROGRAM_TABLE WHERE SYSTEM_JOB = '" + job +
                                                     "' ORDER BY SYSTEM_SEQ");
    const QList<QStringList> stored = stored_hex_each(p, code, selects);
    for (int i = 0; i < jobs.size(); ++i) {
        const auto& c = cases[i];
        QStringList expected;
        for (const QByteArray& row : c.rows)
            expected << QString::fromLatin1(row.left(row.indexOf('|') + 1) + row.mid(row.indexOf('|') + 1).toHex());
        for (int side = 0; side < 2; ++side)
            EXPECT_EQ(s(stored.value(2 * i + side).join(' ')), s(expected.join(' ')))
                << c.shape << " " << (side == 0 ? "REAL" : "TEST");

        // The job in a window of its own, as a new process would run it.
        kk_form_home job;
        kk_copy_bin(h, job);
        kxmenu_l* w = job.open({"EN", "/", code + ".K", jobs[i], "REAL", "ZZZZZZ_ABORT=NO"});
        kk_wait_for([&] {
            return w->closed_b() || !job.abort_lines().isEmpty() || (job.waiting() == "SET=_DUMMY" && !w->busy_b());
        });
        EXPECT_EQ(s(job.waiting()), "SET=_DUMMY") << c.shape;
        // Its lines made the program: the field of the DATA= line, five wide.
        const kk_data_l* field = w->closed_b() ? nullptr : job.z->at_da(job.top()->da_data_n, 1);
        EXPECT_TRUE(field && field->name_s == "CODE" && field->length0 == 5) << c.shape;
        EXPECT_EQ(s(job.abort_lines().join("\n")), "") << c.shape;
    }
}

// No password, set-up text or stored form is an argument of the command or of any
// program it starts, where every user of the machine could read it (ps): strace records
// the argument lists of every program a whole set-up starts, from nothing, with a
// person and a jobs folder, its set-up text given as a SETUP= line. The forms that the
// server keeps of the logins' passwords count as secrets too.
TEST_P(set_up_script_server, no_secret_is_an_argument_of_a_program_that_a_set_up_starts) {
    const QString strace = QStandardPaths::findExecutable("strace");
    KK_REQUIRE_PART(strace.isEmpty() ? QString("strace is not installed (scripts/setup.sh installs it)") : QString(),
                    true);
    const run_result traced = run(strace, {"-qq", "-o", "/dev/null", "true"});
    KK_REQUIRE_PART(traced.code == 0 ? QString() : "strace may not trace here: " + traced.err.trimmed(), true);
    const QString own_code = process_code(pg ? "SNP" : "SNL");
    kk_form_home h;
    const QString jobs = h.home.path("jobs");
    QDir().mkpath(jobs);
    write_file(jobs + "/SETN010101.TXT", "PROGRAM=OUTPUT\nEXIT{0}\n");
    write_file(jobs + "/MENU_ROWS.TXT", "EN\tSETN010101\tWatched\tA\tZZZZ\tOUTPUT\n");
    const QString setup_text = "Watched set-up 7", person = "WATCHED", person_password = "Watch-pw5";
    const QString log = h.home.path("execve.log");
    // LeakSanitizer cannot check a traced program at its end; AddressSanitizer still
    // watches it while it runs.
    const QString asan = qEnvironmentVariable("ASAN_OPTIONS");
    const run_result r =
        run(strace,
            QStringList{"-f", "-qq", "-xx", "-s", "65536", "-e", "trace=execve", "-o", log, new_system} +
                setup_arguments(p, own_code, h.home.root(), {"--person", person, "--jobs", jobs}),
            passwords_s(true) + ("PERSON=" + person_password + "\nSETUP=" + setup_text + "\n").toUtf8(),
            {{"ASAN_OPTIONS", asan + (asan.isEmpty() ? "" : ":") + "detect_leaks=0"}});
    ASSERT_EQ(r.code, 0) << s(r.out) << s(r.err);
    const QList<QByteArray> fields = read_all(h.home.path("K/BINK32/" + own_code + ".K")).split('\t');
    ASSERT_GE(fields.size(), 10);
    EXPECT_EQ(fields[4].toStdString(), s(setup_text));

    QStringList secrets = {kk_test_db::admin_password_s(), person_password, person_password.toUpper(), setup_text,
                           h.z->password->pwd_s(person, setup_text, person_password.toUpper())};
    for (const char* environment : {"REAL", "TEST", "LINK"})
        secrets << password_s(environment);
    for (int field = 7; field < 10; ++field)
        secrets << QString::fromUtf8(fields[field]);
    // What the server keeps of the logins' passwords, one form per environment.
    const QString kept_select =
        pg ? "SELECT DISTINCT rolpassword FROM pg_authid WHERE rolname LIKE 'k\\_" + own_code.toLower() +
                 "\\_%' AND rolpassword IS NOT NULL;"
           : "SELECT DISTINCT authentication_string FROM mysql.user WHERE User LIKE 'K\\_" + own_code + "\\_%';";
    const run_result kept = as_admin(p, own_code, kept_select.toUtf8());
    ASSERT_EQ(kept.code, 0) << s(kept.err);
    const QStringList kept_forms = kept.out.split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(kept_forms.size(), 3) << s(kept.out);
    secrets << kept_forms;

    // Every string of the log, each program's path and arguments, written in hex.
    const QByteArray written = read_all(log);
    QList<QByteArray> arguments;
    const QRegularExpression quoted("\"((?:\\\\x[0-9a-f]{2})*)\"");
    for (auto match = quoted.globalMatch(QString::fromLatin1(written)); match.hasNext();)
        arguments << QByteArray::fromHex(match.next().captured(1).remove("\\x").toLatin1());
    const auto started = [&](const QByteArray& word) {
        return std::any_of(arguments.begin(), arguments.end(),
                           [&](const QByteArray& a) { return a == word || a.endsWith("/" + word); });
    };
    // The recorder saw the programs that take the secrets on their input.
    for (const QByteArray& word : {QByteArray("new-system.sh"), QByteArray("kxpassword"), QByteArray("--person"),
                                   QByteArray(pg ? "--verifier" : "--native-hash"),
                                   QByteArray(pg ? "psql" : "mariadb")})
        EXPECT_TRUE(started(word)) << word.toStdString() << " in " << written.left(2000).toStdString();
    QStringList shown;
    for (const QByteArray& argument : arguments)
        for (const QString& secret : secrets)
            if (argument.contains(secret.toUtf8()))
                shown << "'" + secret + "' in '" + QString::fromUtf8(argument) + "'";
    EXPECT_EQ(s(shown.join('\n')), "");
}

// Two runs loading jobs into one system at once both load them whole, one after the
// other: each waits for the system's lock, held here as a run holds it (PostgreSQL's
// advisory lock, MariaDB's named lock), and goes on when it is released.
TEST_P(set_up_script_server, two_loads_into_one_system_wait_for_its_lock_and_both_load) {
    const QStringList menus = {"SETK", "SETL"};
    const jobs_of_menu loaded_k{p, code, menus[0]}, loaded_l{p, code, menus[1]};
    const QList<QByteArray> job_lines = {"PROGRAM=OUTPUT", "DATA=CODE{5}", "EXIT{0}"};
    const QString job_select = "SELECT COUNT(*) FROM " + side_s(code, "REAL") +
                               ".ZZZZZZ_K_PROGRAM_TABLE WHERE SYSTEM_JOB IN ('SETK010101', 'SETL010101')";
    std::vector<std::unique_ptr<kk_form_home>> homes;
    std::vector<std::function<started_run()>> starts;
    for (const QString& menu : menus) {
        homes.push_back(std::make_unique<kk_form_home>());
        kk_copy_bin(suite->h, *homes.back());
        kk_test_home* at = &homes.back()->home;
        starts.push_back([&, menu, at] {
            return jobs_load(p, code, *at, {{menu + "010101.TXT", job_lines.join('\n') + "\n"}});
        });
    }
    std::vector<run_result> results;
    ASSERT_NO_FATAL_FAILURE(runs_behind_the_lock(
        p, code, starts,
        [&](std::vector<started_run>&) {
            const run_result during = as_admin(p, code, (job_select + ";").toUtf8());
            EXPECT_EQ(s(during.out.trimmed()), "0") << "a run loaded while the lock was held: " << s(during.err);
        },
        results));
    for (const run_result& r : results)
        EXPECT_EQ(r.code, 0) << s(r.out) << s(r.err);
    QStringList expected;
    for (const QByteArray& line : job_lines)
        expected << QString::fromLatin1(line.toHex());
    QList<QPair<QString, QString>> selects;
    for (const QString& menu : menus)
        for (const char* side : {"REAL", "TEST"})
            selects << qMakePair(QString(side), hex_select(p, "SYSTEM_PROGRAM", "ZZZZZZ_K_PROGRAM_TABLE",
                                                           "SYSTEM_JOB = '" + menu + "010101'") +
                                                    " ORDER BY SYSTEM_SEQ");
    const QList<QStringList> stored = stored_hex_each(p, code, selects);
    for (int i = 0; i < selects.size(); ++i)
        EXPECT_EQ(stored.value(i), expected) << s(menus[i / 2]) << " " << s(selects[i].first);
}

// A refused administrator login ends the run at once with the server's message and a
// line of the command, also where the login is the session that would hold the
// system's lock, and leaves the settings file as it was.
TEST_P(set_up_script_server, a_refused_administrator_login_ends_the_run_with_its_message) {
    const QByteArray before = read_all(settings);
    const run_result r = run(new_system, setup_arguments(p, code, own.home.root(), {}),
                             "ADMIN=not-the-admin-pw\n" + passwords_s(false));
    EXPECT_EQ(r.code, 1) << s(r.out) << s(r.err);
    EXPECT_TRUE(r.err.contains(p == kk_test_db::postgresql ? "password authentication failed" : "Access denied"))
        << s(r.err);
    EXPECT_TRUE(r.last_error_line().startsWith("new-system.sh: ")) << s(r.err);
    EXPECT_EQ(read_all(settings), before);
}

// MENU_ROWS.TXT is read by the runtime's line reader's rule, whatever ends its lines:
// every field goes in as written, none keeps a CR of a line end, no line starts with one,
// a lone CR ends a line, and blank and comment lines are no rows. One file, each row
// ended by a shape of its own, the last by a CR alone.
TEST_P(set_up_script_server, menu_rows_of_every_line_end_shape_are_stored_as_written) {
    const jobs_of_menu loaded{p, code, "SETE"};
    const struct {
        const char* shape;
        QByteArray end;  // after the row
    } shapes[] = {
        {"LF", "\n"},
        {"CR LF", "\r\n"},
        {"lone CR", "\r"},
        {"CR CR LF", "\r\r\n"},
        {"LF CR", "\n\r"},
        {"CR LF, then a comment line ended by CR CR LF", "\r\n* a comment\r\r\n"},
        {"blank lines of every shape", "\n\n\r\n\r\r\r\n\n\r"},
        {"CR at the end, no LF", "\r"},
    };
    // As long a text as the menu table takes, in characters: kanji and characters beyond
    // the 16-bit plane.
    QByteArray second;
    for (int i = 0; i < 100; ++i)
        second += i % 2 ? "\xe4\xba\x8c" : "\xf0\x9f\x98\x80";
    QByteArray file = "\r\n\n";
    QStringList expected;
    int n = 0;
    for (const auto& shape : shapes) {
        const QByteArray level = QByteArray::number(++n).rightJustified(2, '0');
        const QByteArray kind = n % 2 ? "OUTPUT" : "INPUT";
        file += "EN\tSETE0101" + level + "\t" + (n == 2 ? second : QByteArray(shape.shape)) + "\tA\tP00" +
                QByteArray::number(n % 10) + "\t" + kind + shape.end;
        expected << QString::fromLatin1(("EN|SETE|01|01|" + level + "|" + (n == 2 ? second : QByteArray(shape.shape)) +
                                         "|A|P00" + QByteArray::number(n % 10) + "|" + kind)
                                            .toHex());
    }
    const run_result r = jobs_load(p, code, own.home, {{"MENU_ROWS.TXT", file}}).result();
    ASSERT_EQ(r.code, 0) << s(r.err);
    EXPECT_TRUE(r.out.contains("8 menu rows and 0 jobs")) << s(r.out);
    const QString select = hex_select(p,
                                      "CONCAT_WS('|', SYSTEM_LANG, SYSTEM_MENU0, SYSTEM_MENU1, SYSTEM_MENU2, "
                                      "SYSTEM_MENU3, SYSTEM_MENU, SYSTEM_SECURITY, SYSTEM_PERMISSION, "
                                      "SYSTEM_PROGRAM_KIND)",
                                      "ZZZZZZ_K_MENU_TABLE", "SYSTEM_MENU0 = 'SETE'") +
                           " ORDER BY SYSTEM_MENU3";
    const QList<QStringList> stored = stored_hex_each(p, code, {{"REAL", select}, {"TEST", select}});
    for (int side = 0; side < 2; ++side) {
        const QStringList rows = stored.value(side);
        for (int i = 0; i < expected.size(); ++i)
            EXPECT_EQ(s(rows.value(i)), s(expected[i]))
                << "the row ended by " << shapes[i].shape << ", " << (side == 0 ? "REAL" : "TEST") << ": "
                << QByteArray::fromHex(rows.value(i).toLatin1()).toStdString();
        EXPECT_EQ(rows.size(), expected.size()) << (side == 0 ? "REAL" : "TEST");
    }
}

// The lengths that the readers of menu rows and job files check are those of the columns
// the set-up made on the server: the menu table's columns that a row fills, the menu
// path's four parts, and the program table's text; every security and program kind a row
// may give fits its column.
TEST_P(set_up_script_server, the_rows_read_fit_the_columns_the_set_up_made) {
    const QString side = side_s(code, "REAL");
    const run_result r = as_admin(
        p, code,
        (pg ? "SELECT upper(table_name) || ' ' || upper(column_name) || ' ' || character_maximum_length"
            : "SELECT CONCAT(TABLE_NAME, ' ', COLUMN_NAME, ' ', CHARACTER_MAXIMUM_LENGTH)") +
            QString(" FROM information_schema.columns WHERE table_schema = '" + side +
                    "' AND character_maximum_length IS NOT NULL;")
                .toUtf8());
    ASSERT_EQ(r.code, 0) << s(r.err);
    QMap<QString, int> longest;
    for (const QString& line : r.out.split('\n', Qt::SkipEmptyParts)) {
        const QStringList parts = line.trimmed().split(' ');
        longest.insert(parts.value(0) + " " + parts.value(1), parts.value(2).toInt());
    }
    const QString menu = "ZZZZZZ_K_MENU_TABLE ";
    for (const kk_menu_rows_l::column_l& column : kk_menu_rows_l::columns)
        EXPECT_EQ(longest.value(menu + column.column, -1), column.longest) << column.column;
    const QStringList parts = kk_menu_path_l::parts_sx("SETE010203");
    for (int n = 0; n < parts.size(); ++n)
        EXPECT_EQ(longest.value(menu + "SYSTEM_MENU" + QString::number(n), -1), parts[n].size()) << n;
    EXPECT_EQ(longest.value("ZZZZZZ_K_PROGRAM_TABLE SYSTEM_PROGRAM", -1), kk_job_file_l::longest_row);
    for (const char* security : kk_menu_rows_l::securities)
        EXPECT_LE(int(qstrlen(security)), longest.value(menu + "SYSTEM_SECURITY")) << security;
    for (const char* kind : kk_program_l::program_kinds)
        EXPECT_LE(int(qstrlen(kind)), longest.value(menu + "SYSTEM_PROGRAM_KIND")) << kind;
}

// Two first set-ups of one new system in one home, started together with a person and no
// SETUP= line, while the system's lock is held: each waits and says so, and the one that
// comes second keeps the set-up text that the first chose, so the person's stored password
// is keyed by the settings file's text and the login form takes the password given.
TEST_P(set_up_script_server, two_first_set_ups_at_once_key_the_person_by_the_settings_file) {
    const QString own_code = process_code(pg ? "SWP" : "SWL");
    const QString person = "FIRST", password = "first-Pw7";
    kk_form_home h;
    const auto start = [&] {
        return started_run(new_system, setup_arguments(p, own_code, h.home.root(), {"--person", person}),
                           passwords_s(true) + ("PERSON=" + password + "\n").toUtf8());
    };
    std::vector<run_result> results;
    ASSERT_NO_FATAL_FAILURE(runs_behind_the_lock(
        p, own_code, {start, start},
        [&](std::vector<started_run>&) {
            EXPECT_FALSE(QFile::exists(h.home.path("K/BINK32/" + own_code + ".K")))
                << "a run wrote while the lock was held";
        },
        results));
    int written = 0;
    for (const run_result& r : results) {
        ASSERT_EQ(r.code, 0) << s(r.out) << s(r.err);
        EXPECT_TRUE(r.err.startsWith("new-system.sh: waiting for another run on " + own_code + " on " +
                                     kk_test_db::host_s() + " to end"))
            << s(r.err);
        written += r.out.contains(" written;") ? 1 : 0;
        EXPECT_TRUE(r.out.contains(" written;") || r.out.contains(" up to date;")) << s(r.out);
    }
    EXPECT_EQ(written, 1) << "the second run chose a set-up text of its own";
    // The login form's comparison: the stored form of the typed password, in capitals,
    // keyed by the settings file's set-up text.
    const QString setup = QString::fromUtf8(read_all(h.home.path("K/BINK32/" + own_code + ".K"))).split('\t').value(4);
    const QStringList row = stored_hex(p, own_code, "REAL",
                                       hex_select(p, "SYSTEM_PASSWORD", "ZZZZZZ_K_SECURITY_TABLE",
                                                  "SYSTEM_PERSON = '" + person + "'"));
    ASSERT_EQ(row.size(), 1);
    EXPECT_EQ(s(QString::fromLatin1(QByteArray::fromHex(row[0].toLatin1())).leftJustified(16)),
              s(kk_password_l(nullptr).pwd_s(person, setup, password.toUpper())));
}

// The server may end the idle session that holds a run's lock (a KILL, a restart): the
// run stops with words before its next step that writes, and writes nothing
// more. Here the lock's session is ended while REAL's load waits for the test's lock on
// REAL's program table: REAL's load ends, TEST is not loaded.
TEST_P(set_up_script_server, a_run_whose_lock_session_ends_stops_before_its_next_write) {
    const set_up_lock lock(p, code);
    const jobs_of_menu loaded{p, code, "SETG"};
    held_table table(p, code, "ZZZZZZ_K_PROGRAM_TABLE");
    ASSERT_TRUE(table.held) << s(table.session.db.lastError().text());
    started_run load = load_held_in_real(p, code, own.home, "SETG", table);
    {
        admin_session watcher(p, "set_up_watcher", "postgres");
        ASSERT_TRUE(watcher.db.isOpen()) << s(watcher.db.lastError().text());
        const QString holder = watcher.value(lock.end_holder());
        if (pg) {
            EXPECT_EQ(s(holder), "true");
        } else {
            EXPECT_EQ(watcher.value("KILL " + holder), QString()) << s(holder);
        }
    }
    table.release();
    const run_result r = load.result();
    EXPECT_EQ(r.code, 1) << s(r.out) << s(r.err);
    EXPECT_EQ(s(r.last_error_line()),
              s("new-system.sh: the lock of " + code + " on " + kk_test_db::host_s() +
                " is gone (the server ended its session) before the menu rows and jobs of TEST could be written: "
                "nothing more is written; REAL is loaded, TEST is not: run again (with --jobs-only)"));
    EXPECT_EQ(s(r.out), "");
    EXPECT_EQ(loaded_counts(p, code, "SETG"), QStringList({"2 1", "0 0"})) << "REAL, then TEST";
}

// A run's lock lasts until the last client of the run has ended, also when its script is
// killed alone, by a signal it cannot see or by one it stops at. Here a second set-up
// of the suite's system is killed while its client that makes the databases or system
// tables waits for the test's lock on REAL's error table: a third run waits for the
// system's lock until that client has ended. A script that sees its signal stops once its client has
// ended, and says so.
TEST_P(set_up_script_server, a_run_killed_alone_holds_its_lock_until_its_last_client_has_ended) {
    const set_up_lock lock(p, code);
    const QString step = p == kk_test_db::postgresql ? "the schemas, system tables and system views"
                                                     : "the databases, logins and system tables";
    for (const int signal_number : {SIGKILL, SIGTERM}) {
        SCOPED_TRACE(strsignal(signal_number));
        kk_form_home first_home, second_home;
        kk_copy_bin(suite->h, first_home);
        kk_copy_bin(suite->h, second_home);
        held_table table(p, code, "ZZZZZZ_K_ERROR_TABLE");
        ASSERT_TRUE(table.held) << s(table.session.db.lastError().text());
        admin_session watcher(p, "set_up_watcher", "postgres");
        ASSERT_TRUE(watcher.db.isOpen()) << s(watcher.db.lastError().text());
        // A killed script leaves its work folder behind: in the case's home.
        QDir().mkpath(first_home.home.path("tmp"));
        started_run first(new_system, setup_arguments(p, code, first_home.home.root(), {}), passwords_s(true),
                          {{"TMPDIR", first_home.home.path("tmp")}});
        EXPECT_TRUE(kk_wait_for([&] { return watcher.value(table.waiting()) == "1"; }))
            << s(watcher.value(table.waiting()));
        ASSERT_EQ(kill(pid_t(first.process_id()), signal_number), 0);
        started_run second(new_system, setup_arguments(p, code, second_home.home.root(), {}), passwords_s(true));
        EXPECT_TRUE(kk_wait_for([&] { return watcher.value(lock.waiting()) == "1"; }))
            << "the next run did not wait for the killed one's client; " << s(watcher.value(table.waiting()))
            << " sessions wait for the test's lock";
        table.release();
        const run_result first_r = first.result(), second_r = second.result();
        EXPECT_EQ(first_r.code, -1) << s(first_r.err);
        if (signal_number == SIGTERM) {
            EXPECT_EQ(s(first_r.last_error_line()),
                      s("new-system.sh: stopped by SIGTERM after it began to write " + step +
                        ": what it wrote stays; run the same command again"));
        }
        EXPECT_EQ(second_r.code, 0) << s(second_r.err);
        EXPECT_TRUE(second_r.err.startsWith("new-system.sh: waiting for another run on " + code)) << s(second_r.err);
    }
}

namespace {

// Whether the process catches each of the signals (its handlers set: the script's traps).
bool catches_b(qint64 pid, std::initializer_list<int> signal_numbers) {
    QFile status("/proc/" + QString::number(pid) + "/status");
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (!line.startsWith("SigCgt:"))
            continue;
        const quint64 caught = line.mid(7).trimmed().toULongLong(nullptr, 16);
        return std::all_of(signal_numbers.begin(), signal_numbers.end(),
                           [&](int n) { return caught & (quint64(1) << (n - 1)); });
    }
    return false;
}

// Whether the process has ended (a zombie that its parent has not waited for yet too).
bool gone_b(qint64 pid) {
    QFile status("/proc/" + QString::number(pid) + "/status");
    if (!status.open(QIODevice::ReadOnly))
        return true;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("State:"))
            return line.contains("zombie") || line.contains("dead");
    return true;
}

// The names in a folder that begin with a point: a copy that a run staged there.
QStringList hidden_s(QString folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(QRegularExpression("^\\."));
}

const struct {
    int number;
    const char* name;
} stopping_signals[] = {{SIGTERM, "TERM"}, {SIGHUP, "HUP"}, {SIGINT, "INT"}};

}  // namespace

// bash parses the text of a $(...) or <(...) when it expands it, and runs the traps of
// the signals that came meanwhile first, inside that parse, where the trap's text fails
// ("trap: line 2: unexpected EOF while looking for matching `)'"): the stop is never said
// and the command ends with status 2. The command takes no output so; a backquoted
// command is parsed by the subshell that runs it.
TEST(set_up_script, the_command_takes_no_output_where_a_signal_would_break_its_stop) {
    QFile script(new_system);
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    const QRegularExpression parsed_when_expanded("[$<]\\((?!\\()");
    QStringList found;
    int n = 0;
    for (const QString& line : QString::fromUtf8(script.readAll()).split('\n')) {
        ++n;
        if (!line.trimmed().startsWith('#') && parsed_when_expanded.match(line).hasMatch())
            found << QString::number(n) + ": " + line;
    }
    EXPECT_EQ(s(found.join('\n')), "");
}

// A run stopped by SIGTERM, SIGHUP or SIGINT at any moment, from the first one at which
// its traps are set to one past its end, says so in its last line and ends by the signal,
// or has ended before it; either way it leaves no copy staged in the home and no work
// folder. The moments are spread over the time an unsignalled run of the same load takes.
TEST_P(set_up_script_server, a_run_stopped_at_any_moment_says_so_and_leaves_nothing_behind) {
    const jobs_of_menu loaded{p, code, "SETS"};
    const QList<QPair<QString, QByteArray>> files = {{"SETS010101.TXT", "PROGRAM=OUTPUT\nEXIT{0}\n"},
                                                     {"MENU_ROWS.TXT", "EN\tSETS010101\tStopped\tX\tZZZZ\tOUTPUT\n"},
                                                     {"K32_MENU.TXT", "menu file of the stopped runs\n"}};
    QElapsedTimer timer;
    timer.start();
    const run_result whole = jobs_load(p, code, home, files).result();
    const qint64 span_ms = timer.elapsed();
    ASSERT_EQ(whole.code, 0) << s(whole.err);
    const int rounds = 10;
    int stopped = 0;
    for (int i = 0; i < rounds; ++i) {
        const auto& signal = stopping_signals[i % std::size(stopping_signals)];
        const qint64 moment_us = span_ms * 1100 * i / (rounds - 1);
        SCOPED_TRACE("SIG" + std::string(signal.name) + " " + std::to_string(moment_us) + " us after the traps");
        kk_form_home round;
        kk_copy_bin(suite->h, round);
        kk_test_home& at = round.home;
        QDir().mkpath(at.path("jobs"));
        QDir().mkpath(at.path("tmp"));
        for (const auto& file : files)
            write_file(at.path("jobs/" + file.first), file.second);
        started_run run(new_system, setup_arguments(p, code, at.root(), {"--jobs-only", "--jobs", at.path("jobs")}),
                        passwords_s(false, {"REAL", "TEST"}), {{"TMPDIR", at.path("tmp")}});
        const qint64 pid = run.process_id();
        ASSERT_TRUE(kk_wait_for([&] { return catches_b(pid, {SIGTERM, SIGHUP, SIGINT}) || gone_b(pid); }));
        std::this_thread::sleep_for(std::chrono::microseconds(moment_us));
        const bool signalled = kill(pid_t(pid), signal.number) == 0;
        const run_result r = run.result();
        if (r.code == 0) {
            EXPECT_TRUE(r.out.contains("loaded into REAL and TEST")) << s(r.out);
        } else {
            ++stopped;
            EXPECT_TRUE(signalled);
            EXPECT_EQ(r.code, -1) << s(r.err);
            EXPECT_TRUE(QRegularExpression("^new-system\\.sh: stopped by SIG" + QString(signal.name) +
                                           " (before it wrote anything: |after it began to write .+: what it wrote "
                                           "stays; )run the same command again$")
                            .match(r.last_error_line())
                            .hasMatch())
                << s(r.err);
        }
        EXPECT_EQ(s(hidden_s(at.path("K/BINK32")).join(' ')), "");
        EXPECT_EQ(s(QDir(at.path("tmp")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).join(' ')),
                  "");
    }
    // The first moments fall within a run however fast the later runs are.
    EXPECT_GE(stopped, 2);
}

// The copy of a home file that a run stages beside it goes with a run stopped between the
// copy and its rename, and one that a run killed there leaves goes at the next run on the
// system. The menu file is large, so that the copy takes a while; the test signals the
// run once the copy is made in the bin folder.
TEST_P(set_up_script_server, a_copy_staged_in_the_home_goes_with_the_run_or_at_the_next) {
    for (const int signal_number : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(strsignal(signal_number));
        kk_form_home round;
        kk_copy_bin(suite->h, round);
        kk_test_home& at = round.home;
        const QString bin = at.path("K/BINK32");
        QDir().mkpath(at.path("jobs"));
        const QByteArray menu(64 * 1024 * 1024, 'm');
        write_file(at.path("jobs/K32_MENU.TXT"), menu);
        const int watch = inotify_init1(IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        const at_exit unwatched{[&] { close(watch); }};
        ASSERT_GE(inotify_add_watch(watch, bin.toLocal8Bit().constData(), IN_CREATE), 0);
        started_run load(new_system, setup_arguments(p, code, at.root(), {"--jobs-only", "--jobs", at.path("jobs")}),
                         passwords_s(false, {"REAL", "TEST"}));
        QByteArray staged;
        while (staged.isEmpty()) {
            pollfd ready{watch, POLLIN, 0};
            ASSERT_GT(poll(&ready, 1, 60000), 0) << "no copy was staged in " << s(bin);
            alignas(inotify_event) char events[4096];
            const ssize_t n = read(watch, events, sizeof events);
            ASSERT_GT(n, 0);
            for (ssize_t at_byte = 0; at_byte < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at_byte);
                if (staged.isEmpty() && event->len && QByteArray(event->name).startsWith(".K32_MENU.TXT."))
                    staged = event->name;
                at_byte += ssize_t(sizeof(inotify_event)) + event->len;
            }
        }
        // A copy is its owner's alone while it is written, until it takes its file's mode:
        // the settings file's holds the stored passwords.
        struct stat made {};
        if (stat((bin + "/").toLocal8Bit() + staged, &made) == 0 && made.st_size < menu.size()) {
            EXPECT_EQ(made.st_mode & 077, 0u) << staged.constData() << " is made with mode " << std::oct
                                              << (made.st_mode & 0777);
        }
        ASSERT_EQ(kill(pid_t(load.process_id()), signal_number), 0);
        const run_result stopped = load.result();
        EXPECT_EQ(stopped.code, -1) << s(stopped.out) << s(stopped.err);
        if (signal_number == SIGTERM) {
            EXPECT_EQ(s(stopped.last_error_line()),
                      s("new-system.sh: stopped by SIGTERM after it began to write the menu file " + bin +
                        "/K32_MENU.TXT: what it wrote stays; run the same command again"));
            EXPECT_EQ(s(hidden_s(bin).join(' ')), "");
            continue;
        }
        const run_result again = jobs_load(p, code, at, {}).result();
        EXPECT_EQ(again.code, 0) << s(again.err);
        EXPECT_EQ(s(hidden_s(bin).join(' ')), "");
        EXPECT_EQ(QFileInfo(bin + "/K32_MENU.TXT").size(), menu.size());
    }
}

// A run that waits for the lock of another and is stopped ends at once, while the other
// still holds it, its session no longer waiting, and says so; nothing is written. A
// Ctrl-C (SIGINT) stops a waiting run as well.
TEST_P(set_up_script_server, a_run_stopped_while_it_waits_for_the_lock_ends_at_once_and_says_so) {
    const set_up_lock lock(p, code);
    const jobs_of_menu loaded{p, code, "SETI"};
    const struct {
        int signal_number;
        const char* name;
    } stops[] = {{SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGINT, "SIGINT"}};
    std::vector<std::unique_ptr<kk_form_home>> homes;
    std::vector<std::function<started_run()>> starts;
    for (size_t i = 0; i < std::size(stops); ++i) {
        homes.push_back(std::make_unique<kk_form_home>());
        kk_copy_bin(suite->h, *homes.back());
        kk_test_home* at = &homes.back()->home;
        starts.push_back([&, at] { return jobs_load(p, code, *at, {{"SETI010101.TXT", "PROGRAM=OUTPUT\nEXIT{0}\n"}}); });
    }
    admin_session watcher(p, "set_up_watcher", "postgres");
    ASSERT_TRUE(watcher.db.isOpen()) << s(watcher.db.lastError().text());
    std::vector<run_result> results;
    ASSERT_NO_FATAL_FAILURE(runs_behind_the_lock(
        p, code, starts,
        [&](std::vector<started_run>& runs) {
            for (size_t i = 0; i < runs.size(); ++i)
                EXPECT_EQ(kill(pid_t(runs[i].process_id()), stops[i].signal_number), 0);
            // Each run ends before the lock is given back.
            if (!kk_wait_for([&] { return watcher.value(lock.waiting()) == "0"; })) {
                ADD_FAILURE() << s(watcher.value(lock.waiting())) << " sessions of the stopped runs still wait";
                return;
            }
            for (started_run& run : runs)
                run.result();
        },
        results));
    // No message of the session's cancelled wait either.
    for (size_t i = 0; i < results.size(); ++i) {
        EXPECT_EQ(results[i].code, -1) << stops[i].name << ": " << s(results[i].err);
        EXPECT_EQ(s(results[i].err), s("new-system.sh: waiting for another run on " + code + " on " +
                                       kk_test_db::host_s() + " to end: it holds the system's lock\n" +
                                       "new-system.sh: stopped by " + stops[i].name +
                                       " before it wrote anything: run the same command again\n"));
        EXPECT_EQ(s(results[i].out), "") << stops[i].name;
    }
    const QString job = "SELECT COUNT(*) FROM ZZZZZZ_K_PROGRAM_TABLE WHERE SYSTEM_JOB = 'SETI010101'";
    const QList<QStringList> counts = stored_hex_each(p, code, {{"REAL", job}, {"TEST", job}});
    EXPECT_EQ(s(counts.value(0).join(' ') + " " + counts.value(1).join(' ')), "0 0");
}

// The lock's session is idle while the other clients of its run work: the server's idle
// limit for it (PostgreSQL's idle_session_timeout, MariaDB's wait_timeout, here set for
// the login that holds the lock) would end it, and with it the lock, in a long step. Here
// the limit is 2 s and REAL's load waits for the test's lock on REAL's program table until
// the lock's session has been idle for 5 s: the run ends 0 and loads both sides.
TEST_P(set_up_script_server, a_server_idle_limit_shorter_than_a_step_leaves_the_run_its_lock) {
    const set_up_lock lock(p, code);
    const jobs_of_menu loaded{p, code, "SETJ"};
    held_table table(p, code, "ZZZZZZ_K_PROGRAM_TABLE");
    ASSERT_TRUE(table.held) << s(table.session.db.lastError().text());
    // The limit of REAL's DBO login, which holds a jobs-only load's lock: MariaDB keeps no
    // setting per login, so each new session of that login sets it, every other keeping
    // its own.
    admin_session limits(p, "set_up_limits", "postgres");
    ASSERT_TRUE(limits.db.isOpen()) << s(limits.db.lastError().text());
    const QString dbo = pg ? "k_" + code.toLower() + "_r_d_zzzz" : "K_" + code + "_R_D_ZZZZ";
    const QString init_connect = pg ? QString() : limits.value("SELECT @@GLOBAL.init_connect");
    const at_exit unlimited{[&] {
        EXPECT_EQ(limits.value(pg ? "ALTER ROLE " + dbo + " RESET idle_session_timeout"
                                  : "SET GLOBAL init_connect = '" + QString(init_connect).replace("'", "''") + "'"),
                  QString());
    }};
    ASSERT_EQ(limits.value(pg ? "ALTER ROLE " + dbo + " SET idle_session_timeout = '2s'"
                              : "SET GLOBAL init_connect = 'SET SESSION wait_timeout = IF(SUBSTRING_INDEX(USER(), "
                                "''@'', 1) = ''" + dbo + "'', 2, @@SESSION.wait_timeout)'"),
              QString());
    started_run load = load_held_in_real(p, code, own.home, "SETJ", table);
    EXPECT_TRUE(kk_wait_for([&] { return limits.value(lock.idle_holder(5)) == "1"; }))
        << "the lock's session ended before it had been idle for 5 s";
    table.release();
    const run_result r = load.result();
    EXPECT_EQ(r.code, 0) << s(r.err);
    EXPECT_TRUE(r.out.contains("1 menu row and 1 job (2 lines) loaded into REAL and TEST")) << s(r.out);
    EXPECT_EQ(loaded_counts(p, code, "SETJ"), QStringList({"2 1", "2 1"})) << "REAL, then TEST";
}

namespace {

// kxpassword with a pseudo terminal as its standard input and error, its standard output
// a pipe; the test holds the terminal's master side.
struct password_at_terminal {
    int master = -1;
    int out = -1;
    pid_t pid = -1;

    explicit password_at_terminal(QStringList arguments, QString program_path = QString(KK_BINARY_DIR) + "/kxpassword") {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
            return;
        const QByteArray slave = ptsname(master);
        int pipe_ends[2];
        if (pipe(pipe_ends) != 0)
            return;
        const QByteArray program = program_path.toLocal8Bit();
        QList<QByteArray> words;
        for (const QString& a : arguments)
            words << a.toLocal8Bit();
        pid = fork();
        if (pid == 0) {
            setsid();
            const int terminal = open(slave.constData(), O_RDWR);
            dup2(terminal, 0);
            dup2(terminal, 2);
            dup2(pipe_ends[1], 1);
            std::vector<char*> argv = {const_cast<char*>(program.constData())};
            for (QByteArray& w : words)
                argv.push_back(w.data());
            argv.push_back(nullptr);
            execv(program.constData(), argv.data());
            _exit(127);
        }
        close(pipe_ends[1]);
        out = pipe_ends[0];
    }
    ~password_at_terminal() {
        if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (master >= 0)
            close(master);
        if (out >= 0)
            close(out);
    }

    // What the terminal shows, until it holds the text or 10 s pass without output.
    QByteArray shown_until(const QByteArray& text) {
        QByteArray shown;
        while (!shown.contains(text)) {
            pollfd p{master, POLLIN, 0};
            if (poll(&p, 1, 10000) <= 0)
                break;
            char buffer[256];
            const ssize_t n = read(master, buffer, sizeof buffer);
            if (n <= 0)
                break;
            shown.append(buffer, static_cast<int>(n));
        }
        return shown;
    }
    bool echo_b() const {
        termios t{};
        return tcgetattr(master, &t) == 0 && (t.c_lflag & ECHO);
    }
    int status_i() {
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
        return status;
    }
};

}  // namespace

// At a terminal the password program asks on standard error for the set-up text and
// the password and takes both without echo; the terminal echoes again after it, also
// when a signal ends it.
TEST(set_up_script, the_password_program_asks_at_a_terminal_without_echo) {
    const QStringList arguments = {"REAL"};
    const run_result piped = run(QString(KK_BINARY_DIR) + "/kxpassword", arguments, "SETUPTEXT1\nSecret-pw9\n");
    ASSERT_EQ(piped.code, 0) << s(piped.err);
    EXPECT_EQ(s(piped.err), "");
    {
        password_at_terminal typed(arguments);
        ASSERT_GT(typed.pid, 0);
        ASSERT_TRUE(typed.shown_until("Set-up text: ").contains("Set-up text: "));
        EXPECT_FALSE(typed.echo_b());
        ASSERT_EQ(write(typed.master, "SETUPTEXT1\n", 11), 11);
        const QByteArray asked = typed.shown_until("Password: ");
        ASSERT_TRUE(asked.contains("Password: "));
        EXPECT_FALSE(asked.contains("SETUPTEXT1")) << asked.toStdString();
        EXPECT_FALSE(typed.echo_b());
        ASSERT_EQ(write(typed.master, "Secret-pw9\n", 11), 11);
        const int status = typed.status_i();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        char buffer[4096];
        const ssize_t n = read(typed.out, buffer, sizeof buffer);
        EXPECT_EQ(s(QString::fromUtf8(buffer, n > 0 ? static_cast<int>(n) : 0)), s(piped.out));
        EXPECT_TRUE(typed.echo_b());
        pollfd p{typed.master, POLLIN, 0};
        QByteArray rest;
        if (poll(&p, 1, 0) > 0) {
            const ssize_t m = read(typed.master, buffer, sizeof buffer);
            rest = QByteArray(buffer, m > 0 ? static_cast<int>(m) : 0);
        }
        EXPECT_FALSE(rest.contains("Secret")) << rest.toStdString();
    }
    for (const int signal_number : {SIGINT, SIGTERM}) {
        password_at_terminal stopped(arguments);
        ASSERT_GT(stopped.pid, 0);
        ASSERT_TRUE(stopped.shown_until("Set-up text: ").contains("Set-up text: "));
        EXPECT_FALSE(stopped.echo_b());
        kill(stopped.pid, signal_number);
        const int status = stopped.status_i();
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << status;
        EXPECT_TRUE(stopped.echo_b()) << signal_number;
    }
}

// At a terminal the set-up command asks for each line in turn and the typing is not shown;
// the terminal echoes again after it. The lines taken, the run goes on to its server.
TEST(set_up_script, the_set_up_command_asks_at_a_terminal_without_echo) {
    kk_test_home home;
    password_at_terminal typed({"P", "127.0.0.9", "SETTTY", home.path("site")}, new_system);
    ASSERT_GT(typed.pid, 0);
    const struct {
        const char* prompt;
        const char* answer;
    } asked[] = {
        {"ADMIN password", "Tty-admin-1\n"}, {"REAL password: ", "Tty-real-2\n"}, {"TEST password: ", "Tty-test-3\n"},
        {"LINK password: ", "Tty-link-4\n"}, {"SETUP, the set-up text", "Tty-setup-5\n"},
    };
    QByteArray shown;
    for (const auto& a : asked) {
        const QByteArray seen = typed.shown_until(a.prompt);
        shown += seen;
        ASSERT_TRUE(seen.contains(a.prompt)) << a.prompt << " in " << shown.toStdString();
        EXPECT_FALSE(typed.echo_b()) << a.prompt;
        const int n = static_cast<int>(std::strlen(a.answer));
        ASSERT_EQ(write(typed.master, a.answer, n), n);
    }
    shown += typed.shown_until("new-system.sh: the lock of SETTTY could not be taken on 127.0.0.9");
    const int status = typed.status_i();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_TRUE(shown.contains("new-system.sh: the lock of SETTTY could not be taken on 127.0.0.9"))
        << shown.toStdString();
    EXPECT_FALSE(shown.contains("Tty-")) << shown.toStdString();
    EXPECT_TRUE(typed.echo_b());
}

INSTANTIATE_TEST_SUITE_P(servers, set_up_script_server, testing::Values(kk_test_db::postgresql, kk_test_db::mariadb),
                         [](const testing::TestParamInfo<kk_test_db::product>& info) {
                             return std::string(info.param == kk_test_db::postgresql ? "postgresql" : "mariadb");
                         });
