#ifndef KK_TEST_DB_H
#define KK_TEST_DB_H

#include <QSqlDatabase>
#include <QString>
#include <gtest/gtest.h>

class kk_z_l;

// The test database servers that scripts/pg-start.sh and scripts/mariadb-start.sh start
// (./test.sh runs both) and what tests/fixtures/ put on them for the test system.
//
// Rule: in CI (CI=true) a database test never skips, so a server that was not started is
// a failure; outside CI a test program run by hand without the servers skips its database
// tests with a message that says how to start them. Every database test begins with
// KK_REQUIRE_TEST_DB(product) to follow that rule.
class kk_test_db {
public:
    enum product { postgresql, mariadb };

    // The system code that the fixtures serve.
    static constexpr const char* system_code = "TST";
    // The clear password of every generated login of an environment ("REAL", "TEST",
    // "LINK"), as the fixtures set it; empty for any other word.
    static QString password_s(const QString& environment);
    // The PostgreSQL client that the tests run: where psql is Debian's wrapper script,
    // which costs more to start than most statements take, the newest installed
    // client itself, which the wrapper would choose for a server elsewhere.
    static QString psql_program_s();
    // The password of the administrator logins ("postgres", "K_ROOT").
    static QString admin_password_s();
    // The database product text of a test server ("P15", "MRDB10").
    static QString product_text_s(product p);
    // Gives a context what the settings file of the test system would: the system code,
    // the set-up text, the server and the stored passwords of the three environments.
    static void settings_v(kk_z_l* z);

    // True when CI=true (or 1, yes) is in the environment.
    static bool in_ci();
    // True when the start script of the product has run in this environment.
    static bool started(product p);
    // The host to connect to: KK_TEST_DB_HOST, else 127.0.0.1.
    static QString host_s();
    // Empty when a test of the product may go on; otherwise why it may not.
    static QString unavailable_s(product p);
    // "PostgreSQL" or "MariaDB", for messages.
    static QString product_name_s(product p);

    // The connection text of the runtime for MariaDB: driver and server, no port.
    static QString odbc_text_s(const QString& login, const QString& password);
    // Adds a connection under the given name and opens it as the runtime does: QPSQL with
    // the host alone and the database "k_" + lower-case system code (the port from PGPORT),
    // or another database where one is given, or QODBC3 with odbc_text_s. The caller checks
    // isOpen() and removes the connection (QSqlDatabase::removeDatabase) once every copy of
    // the handle is gone.
    static QSqlDatabase open(product p, const QString& connection_name, const QString& login, const QString& password,
                             const QString& database = QString());
};

// Skips or fails the running test when why is not empty: a part the test needs is not
// there. Outside CI a part that may be missing on a developer's machine (skippable) skips
// the test; in CI, where the scripts install and start every part, it fails. Use at the
// top of a TEST body; it returns from it.
#define KK_REQUIRE_PART(why, skippable)                  \
    do {                                                 \
        const QString kk_why_ = (why);                   \
        if (!kk_why_.isEmpty()) {                        \
            if ((skippable) && !kk_test_db::in_ci())     \
                GTEST_SKIP() << kk_why_.toStdString();   \
            FAIL() << kk_why_.toStdString();             \
        }                                                \
    } while (0)

// The product's test server was not started.
#define KK_REQUIRE_TEST_DB(p) KK_REQUIRE_PART(kk_test_db::unavailable_s(p), true)

#endif
