#ifndef KK_SET_UP_COMMAND_H
#define KK_SET_UP_COMMAND_H

// The set-up command and the programs around it, run as an author runs them: a program
// to its end with its input, the command's arguments per product, SQL as the server's
// administrator.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include "kk_program_end.h"
#include "kk_test_db.h"

namespace kk_set_up {

struct run_result {
    int code = -1;
    QString out, err;
    // The line an error ends with.
    QString last_error_line() const { return err.trimmed().split('\n').last(); }
};

// A program run to its end with the given input and environment changes (a name with an
// empty value is removed).
inline run_result run(QString program, QStringList arguments, QByteArray input = {},
                      QList<QPair<QString, QString>> changes = {}) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto& change : changes) {
        if (change.second.isEmpty())
            env.remove(change.first);
        else
            env.insert(change.first, change.second);
    }
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    run_result r;
    if (!process.waitForStarted(30000))
        return r;
    process.write(input);
    process.closeWriteChannel();
    if (!kk_program_ended_b(&process)) {
        r.err = program + " did not end";
        return r;
    }
    r.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    r.out = QString::fromUtf8(process.readAllStandardOutput());
    r.err += QString::fromUtf8(process.readAllStandardError());
    return r;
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
        return run("psql",
                   {"-X", "-q", "-t", "-A", "-v", "ON_ERROR_STOP=1", "-h", kk_test_db::host_s(), "-U", "postgres", "-d",
                    "k_" + code.toLower()},
                   sql, {{"PGPASSWORD", kk_test_db::admin_password_s()}});
    return run("mariadb", {"--no-defaults", "--protocol=TCP", "-N", "-B", "-h", kk_test_db::host_s(), "-u", "K_ROOT"},
               sql, {{"MYSQL_PWD", kk_test_db::admin_password_s()}});
}

}  // namespace kk_set_up

#endif
