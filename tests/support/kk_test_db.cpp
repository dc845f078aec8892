/*
 * Tells tests whether a database server was started for them, and gives them the settings, logins
 * and connections to use it. The start scripts leave a marker in the environment; from it comes
 * either an empty text or the reason why the server is unavailable. Connections go through Qt's
 * PostgreSQL driver or through ODBC, and a context can be given the same host and passwords for
 * code that connects by itself.
 */
#include "kk_test_db.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QVersionNumber>
#include <QtGlobal>

#include "kk_password_l.h"
#include "kk_z_l.h"

namespace {

// The passwords of tests/fixtures/postgresql.sql and tests/fixtures/mariadb.sql.
struct password_row {
    const char* environment;
    const char* password;
};
const password_row passwords[] = {
    {"REAL", "TstReal_pw1"},
    {"TEST", "TstTest_pw2"},
    {"LINK", "TstLink_pw3"},
};

struct product_row {
    const char* name;
    const char* marker;   // exported by the start script
    const char* start;    // what starts the server by hand
};
// The product's enum value is the index into this table, so the rows must stand in the order of
// the enum.
const product_row products[] = {
    {"PostgreSQL", "KK_TEST_PG_UP", "eval \"$(scripts/pg-start.sh)\""},
    {"MariaDB", "KK_TEST_MARIADB_UP", "eval \"$(scripts/mariadb-start.sh)\""},
};

const product_row& row(kk_test_db::product p) { return products[p]; }

}  // namespace

// The comparison is case-sensitive, and an unknown environment gives a null text.
QString kk_test_db::password_s(const QString& environment) {
    for (const password_row& r : passwords)
        if (environment == QLatin1String(r.environment))
            return QString::fromLatin1(r.password);
    return QString();
}

// On Debian systems psql in the path is a link to pg_wrapper, which chooses a client version
// itself; here the newest installed client is named directly. Where psql is missing or is another
// program, the plain name is returned. The search runs once per process, so later changes of the
// path have no effect.
QString kk_test_db::psql_program_s() {
    static const QString program = [] {
        const QString found = QStandardPaths::findExecutable(QStringLiteral("psql"));
        if (QFileInfo(found).canonicalFilePath() != QLatin1String("/usr/share/postgresql-common/pg_wrapper"))
            return QStringLiteral("psql");
        QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        // Versions are compared as numbers, since as texts "9.6" would sort after "15".
        std::sort(versions.begin(), versions.end(), [](const QString& a, const QString& b) {
            return QVersionNumber::fromString(a) < QVersionNumber::fromString(b);
        });
        // From the newest down, as a version's folder can be there without a psql in it.
        for (auto v = versions.crbegin(); v != versions.crend(); ++v) {
            const QString client = "/usr/lib/postgresql/" + *v + "/bin/psql";
            if (QFileInfo(client).isExecutable())
                return client;
        }
        return QStringLiteral("psql");
    }();
    return program;
}

QString kk_test_db::admin_password_s() { return QStringLiteral("TstAdmin_pw0"); }

QString kk_test_db::product_text_s(product p) { return p == postgresql ? "P15" : "MRDB10"; }

// The context must already have its password object, which turns the clear passwords into their
// stored form.
void kk_test_db::settings_v(kk_z_l* z) {
    z->system_code = system_code;
    z->setup_text = "TST-SETUP";
    z->server_name = host_s();
    // This table hides the one of the same name above. Each row pairs an environment with a
    // pointer to the context's member for it, so that one loop fills all three.
    const struct {
        const char* environment;
        QString kk_z_l::*stored;
    } passwords[] = {
        {"REAL", &kk_z_l::password_real}, {"TEST", &kk_z_l::password_test}, {"LINK", &kk_z_l::password_link}};
    for (const auto& p : passwords)
        z->*p.stored = z->password->pwddb_s(password_s(p.environment), QString("_PASSWORD_") + p.environment, "IN");
}

// Case and outer spaces do not matter, so " True " counts; an unset variable or any other value
// means a run by hand.
bool kk_test_db::in_ci() {
    const QString ci = qEnvironmentVariable("CI").trimmed().toLower();
    return ci == QLatin1String("true") || ci == QLatin1String("1") || ci == QLatin1String("yes");
}

// Looks at the marker alone and contacts no server; a value other than exactly 1 counts as not
// started.
bool kk_test_db::started(product p) { return qEnvironmentVariable(row(p).marker) == QLatin1String("1"); }

QString kk_test_db::host_s() {
    const QString host = qEnvironmentVariable("KK_TEST_DB_HOST");
    return host.isEmpty() ? QStringLiteral("127.0.0.1") : host;
}

QString kk_test_db::product_name_s(product p) { return QString::fromLatin1(row(p).name); }

// An empty text means that the server can be used. Otherwise a CI run is told which marker is
// missing, and a run by hand which command starts the server.
QString kk_test_db::unavailable_s(product p) {
    if (started(p))
        return QString();
    const product_row& r = row(p);
    if (in_ci())
        return QStringLiteral("CI: the %1 test server is not up (%2 is not set); ./test.sh starts it")
            .arg(QLatin1String(r.name), QLatin1String(r.marker));
    return QStringLiteral("%1 test server not started: run %2 in the project folder first, or ./test.sh")
        .arg(QLatin1String(r.name), QLatin1String(r.start));
}

// The name in braces has to be the one under which the driver is registered with ODBC.
QString kk_test_db::odbc_text_s(const QString& login, const QString& password) {
    return "Driver={MariaDB ODBC 3.1 Driver};Server=" + host_s() + ";Uid=" + login + ";Pwd=" + password + ";";
}

// The result of opening is not reported here: the caller asks the returned object with isOpen or
// lastError. An empty database name means the system's own, k_tst for system code TST; for MariaDB
// the database argument is not used. A connection name already in use is taken over by the new
// connection.
QSqlDatabase kk_test_db::open(product p, const QString& connection_name, const QString& login, const QString& password,
                              const QString& database) {
    QSqlDatabase db;
    if (p == postgresql) {
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection_name);
        db.setHostName(host_s());
        db.setDatabaseName(database.isEmpty() ? "k_" + QString::fromLatin1(system_code).toLower() : database);
        db.setUserName(login);
        db.setPassword(password);
    } else {
        db = QSqlDatabase::addDatabase(QStringLiteral("QODBC3"), connection_name);
        // Qt's ODBC driver accepts a whole connection text as the database name, so host, login
        // and password travel inside it and need no setters.
        db.setDatabaseName(odbc_text_s(login, password));
    }
    db.open();
    return db;
}
