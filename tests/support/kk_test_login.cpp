/*
 * Makes and drops logins on a test server. Both entry points hold the test system's lock on one
 * session for their whole body, while the statements themselves run on other connections. A lock
 * that was not given is recorded as a test failure, but the change is still tried.
 */
#include "kk_test_login.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

const char* const connection_name = "kk_test_login";

// Runs the statement as the administrator on a connection of its own; empty when it ran,
// else the server's words.
QString as_admin_s(kk_test_db::product p, const QString& statement) {
    QString error;
    {
        QSqlDatabase db = kk_test_db::open(p, connection_name, p == kk_test_db::postgresql ? "postgres" : "K_ROOT",
                                           kk_test_db::admin_password_s());
        if (!db.isOpen()) {
            error = "no connection: " + db.lastError().text();
        } else {
            QSqlQuery query(db);
            if (!query.exec(statement))
                error = query.lastError().text();
        }
        db.close();
    }
    // The inner block has ended, so no handle or query refers to the connection any more; Qt
    // requires that before a connection is removed.
    QSqlDatabase::removeDatabase(connection_name);
    return error;
}

// While it lives, this process alone changes the test system's logins and rights, and no
// set-up runs over the system: it holds the set-up command's lock of the system
// (scripts/new-system.sh) on a session of its own. Adds a failure when the lock was not
// given within two minutes.
class system_held {
public:
    explicit system_held(kk_test_db::product p)
        : name(p == kk_test_db::postgresql ? "kk_test_login_held_postgresql" : "kk_test_login_held_mariadb") {
        const bool postgresql = p == kk_test_db::postgresql;
        // The quotes belong to the text, which goes into the SQL as a literal: for TST it is 'kk
        // new-system k_tst'.
        const QString lock = "'kk new-system k_" + QString::fromLatin1(kk_test_db::system_code).toLower() + "'";
        // PostgreSQL keeps advisory locks per database, so two sessions exclude each other only
        // when both are in the same one.
        QSqlDatabase db =
            kk_test_db::open(p, name, postgresql ? "postgres" : "K_ROOT", kk_test_db::admin_password_s(), "postgres");
        QSqlQuery query(db);
        // pg_advisory_lock waits and returns no verdict, so lock_timeout turns a long wait into an
        // error and a returned row means success. GET_LOCK reports in its value: 1 is given, 0 is
        // a timeout, and NULL, an error, also reads as 0 here.
        const bool given =
            postgresql
                ? query.exec("SET lock_timeout = '120s'") &&
                      query.exec("SELECT 1 FROM pg_advisory_lock(hashtext(" + lock + "))") && query.next()
                : query.exec("SELECT GET_LOCK(" + lock + ", 120)") && query.next() && query.value(0).toInt() == 1;
        if (!given)
            ADD_FAILURE() << "the test system stayed locked by another test or a set-up run for two minutes, or the "
                             "lock failed: "
                          << (db.isOpen() ? query.lastError().text() : db.lastError().text()).toStdString();
    }
    ~system_held() {
        // The lock goes with the session.
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
    system_held(const system_held&) = delete;
    system_held& operator=(const system_held&) = delete;

private:
    const QString name;
};

}  // namespace

int kk_test_login::add(kk_test_db::product p, const QString& login, const std::function<int(const QString&)>& make) {
    const QStringList extras =
        p == kk_test_db::postgresql ? QStringList{"LOGIN"} : QStringList{"%", kk_test_db::host_s()};
    // Declared before the loop, so the lock covers every call of make and the grant, and is
    // released on each return.
    const system_held held(p);
    for (const QString& extra : extras) {
        const int result = make(extra);
        if (result != 0)
            return result;
    }
    if (p != kk_test_db::postgresql)
        return 0;
    const QString error = as_admin_s(p, "GRANT CONNECT ON DATABASE k_tst TO " + login);
    if (error.isEmpty())
        return 0;
    ADD_FAILURE() << "the login " << login.toStdString() << " got no right to connect: " << error.toStdString();
    return 5;
}

void kk_test_login::drop(kk_test_db::product p, const QStringList& logins) {
    if (logins.isEmpty())
        return;
    QString statement;
    if (p == kk_test_db::postgresql) {
        QString statements;
        // PostgreSQL folds unquoted names to lower case, so a login made as Abc is found in
        // pg_roles as abc. Rights and owned objects go first, because a role that still has any
        // cannot be dropped.
        for (const QString& login : logins)
            statements += "IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '" + login.toLower() +
                          "') THEN REVOKE ALL ON DATABASE k_tst FROM " + login + "; DROP OWNED BY " + login +
                          "; DROP ROLE " + login + "; END IF;";
        statement = "DO $$BEGIN " + statements + " END$$";
    } else {
        QStringList accounts;
        for (const QString& login : logins)
            accounts << login + "@'%'" << login + "@'" + kk_test_db::host_s() + "'";
        statement = "DROP USER IF EXISTS " + accounts.join(',');
    }
    const system_held held(p);
    const QString error = as_admin_s(p, statement);
    if (!error.isEmpty())
        ADD_FAILURE() << "the logins " << logins.join(',').toStdString()
                      << " were not dropped: " << error.toStdString();
}
