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
    QSqlDatabase::removeDatabase(connection_name);
    return error;
}

// A PL/pgSQL block that runs the statements under the lock of the rights on the test
// database, which goes with the block's transaction once its changes are committed.
QString locked_s(const QString& statements) {
    return "DO $$BEGIN PERFORM pg_advisory_xact_lock(hashtext('kk test database rights')); " + statements + " END$$";
}

}  // namespace

int kk_test_login::add(kk_test_db::product p, const QString& login, const std::function<int(const QString&)>& make) {
    const QStringList extras =
        p == kk_test_db::postgresql ? QStringList{"LOGIN"} : QStringList{"%", kk_test_db::host_s()};
    for (const QString& extra : extras) {
        const int result = make(extra);
        if (result != 0)
            return result;
    }
    if (p != kk_test_db::postgresql)
        return 0;
    const QString error = as_admin_s(p, locked_s("GRANT CONNECT ON DATABASE k_tst TO " + login + ";"));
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
        for (const QString& login : logins)
            statements += "IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '" + login.toLower() +
                          "') THEN REVOKE ALL ON DATABASE k_tst FROM " + login + "; DROP OWNED BY " + login +
                          "; DROP ROLE " + login + "; END IF;";
        statement = locked_s(statements);
    } else {
        QStringList accounts;
        for (const QString& login : logins)
            accounts << login + "@'%'" << login + "@'" + kk_test_db::host_s() + "'";
        statement = "DROP USER IF EXISTS " + accounts.join(',');
    }
    const QString error = as_admin_s(p, statement);
    if (!error.isEmpty())
        ADD_FAILURE() << "the logins " << logins.join(',').toStdString()
                      << " were not dropped: " << error.toStdString();
}
