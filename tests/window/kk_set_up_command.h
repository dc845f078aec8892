#ifndef KK_SET_UP_COMMAND_H
#define KK_SET_UP_COMMAND_H

// The set-up command and the programs around it, run as an author runs them: a program
// to its end with its input, the command's arguments per product, SQL as the server's
// administrator, and the systems that the cases of a suite share.
#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>

#include "kk_program_end.h"
#include "kk_test_db.h"

namespace kk_set_up {

struct run_result {
    int code = -1;
    QString out, err;
    // The line an error ends with.
    QString last_error_line() const { return err.trimmed().split('\n').last(); }
};

// A program started with the given input and environment changes (a name with an empty
// value is removed), and its result once it has run to its end: programs that do not
// touch each other's files run side by side, each checked on its own.
class started_run {
public:
    started_run(QString program, QStringList arguments, QByteArray input = {},
                QList<QPair<QString, QString>> changes = {})
        : program(program), process(std::make_unique<QProcess>()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const auto& change : changes) {
            if (change.second.isEmpty())
                env.remove(change.first);
            else
                env.insert(change.first, change.second);
        }
        process->setProcessEnvironment(env);
        process->start(program, arguments);
        if (!process->waitForStarted(30000))
            return;
        started = true;
        // QProcess hands the input over from its event loop or a wait; the program reads
        // it now, not once its result is asked for.
        process->write(input);
        if (!input.isEmpty())
            process->waitForBytesWritten(30000);
        process->closeWriteChannel();
    }
    // The same result each time it is asked for. A program ended by a signal has code -1.
    run_result result() {
        if (!started || ended)
            return got;
        ended = true;
        if (!kk_program_ended_b(process.get())) {
            got.err = program + " did not end";
            return got;
        }
        got.code = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
        got.out = QString::fromUtf8(process->readAllStandardOutput());
        got.err = QString::fromUtf8(process->readAllStandardError());
        return got;
    }
    // The program's process, for a signal of the test's own; 0 when it did not start.
    qint64 process_id() const { return started ? process->processId() : 0; }

private:
    QString program;
    std::unique_ptr<QProcess> process;
    bool started = false, ended = false;
    run_result got;
};

// A program run to its end with the given input and environment changes.
inline run_result run(QString program, QStringList arguments, QByteArray input = {},
                      QList<QPair<QString, QString>> changes = {}) {
    return started_run(program, arguments, input, changes).result();
}

// The password lines of the set-up command: ADMIN first unless left out, then those of
// the environments named, each ended as given.
inline QByteArray password_lines(bool admin, QString (*password_of)(QString), QStringList environments,
                                 QByteArray end = "\n") {
    QByteArray lines;
    if (admin)
        lines += "ADMIN=" + kk_test_db::admin_password_s().toUtf8() + end;
    for (const QString& environment : environments)
        lines += (environment + "=" + password_of(environment)).toUtf8() + end;
    return lines;
}

// The set-up command's arguments for the product, with the options before them.
inline QStringList setup_arguments(kk_test_db::product p, QString code, QString home, QStringList options) {
    if (p == kk_test_db::mariadb && !options.contains("--jobs-only"))
        options << "--admin" << "K_ROOT";
    return options << (p == kk_test_db::postgresql ? "P" : "L") << kk_test_db::host_s() << code << home;
}

// SQL as the server's administrator, in the system's database on PostgreSQL.
inline run_result as_admin(kk_test_db::product p, QString code, QByteArray sql) {
    if (p == kk_test_db::postgresql)
        return run(kk_test_db::psql_program_s(),
                   {"-X", "-q", "-t", "-A", "-v", "ON_ERROR_STOP=1", "-h", kk_test_db::host_s(), "-U", "postgres", "-d",
                    "k_" + code.toLower()},
                   sql, {{"PGPASSWORD", kk_test_db::admin_password_s()}});
    return run("mariadb", {"--no-defaults", "--protocol=TCP", "-N", "-B", "-h", kk_test_db::host_s(), "-u", "K_ROOT"},
               sql, {{"MYSQL_PWD", kk_test_db::admin_password_s()}});
}

// A system code of this process: the stem (three characters), then the process id in
// capitals and digits, so that processes that run the same cases at once never meet on
// one system.
inline QString process_code(QString stem) {
    const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    qint64 n = QCoreApplication::applicationPid();
    for (int i = 0; i < 5; ++i, n /= 36)
        stem += QChar(digits[n % 36]);
    return stem;
}

// The systems that the cases of one suite share, one per product: the set-up command
// makes each (System's constructor) when the first case asks for it, so that a case run
// alone sets up only its own product, and each case checks its own point on it. The
// suite releases them in its TearDownTestSuite.
template <class System>
class shared_systems {
public:
    System& of(kk_test_db::product p) {
        std::unique_ptr<System>& made = systems[p];
        if (!made)
            made = std::make_unique<System>(p);
        return *made;
    }
    void release() { systems.clear(); }

private:
    std::map<kk_test_db::product, std::unique_ptr<System>> systems;
};

// Runs at the end of its scope, on every road out of it: what a case changed in a
// shared system goes back.
struct at_exit {
    std::function<void()> run;
    ~at_exit() { run(); }
};

// The menu rows and jobs of a menu code (four capitals) that a case loaded into a
// shared system, gone from both sides again when the object goes.
struct jobs_of_menu {
    kk_test_db::product p;
    QString code, menu;
    ~jobs_of_menu() {
        QByteArray sql;
        for (const char* e : {"r", "t"}) {
            const QString side = "k_" + code.toLower() + "_" + e + "_m_zzzz.";
            sql += ("DELETE FROM " + side + "ZZZZZZ_K_MENU_TABLE WHERE SYSTEM_MENU0 = '" + menu + "'; DELETE FROM " +
                    side + "ZZZZZZ_K_PROGRAM_TABLE WHERE SYSTEM_JOB LIKE '" + menu + "%';\n")
                       .toUtf8();
        }
        const run_result r = as_admin(p, code, sql);
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
    }
};

// An environment variable of the process left out for the life of the object, then as
// it was, so that the cases after it in the same process find it as they would alone.
class variable_left_out {
public:
    explicit variable_left_out(const char* name)
        : name(name), was(qgetenv(name)), set(qEnvironmentVariableIsSet(name)) {
        qunsetenv(name);
    }
    ~variable_left_out() {
        if (set)
            qputenv(name, was);
    }
    variable_left_out(const variable_left_out&) = delete;
    variable_left_out& operator=(const variable_left_out&) = delete;

private:
    const char* name;
    QByteArray was;
    bool set;
};

}  // namespace kk_set_up

#endif
