// The test servers hold what the runtime expects of them, reached the way the runtime
// reaches them: PostgreSQL by host name alone (the port from PGPORT) and the database
// k_tst, MariaDB by the ODBC driver text without a port.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <gtest/gtest.h>
#include <ostream>

#include "kk_test_db.h"

namespace {

// Every test below runs once for each row. The rows hold pointers to string literals, so gtest can
// copy them as parameters without any question of ownership.
struct server_case {
    const char* label;
    kk_test_db::product product;
    bool lower_case_logins;   // the runtime lower-cases the generated logins of PostgreSQL
    const char* admin_login;
    const char* real_master_prefix;   // the qualified prefixes of the system tables
    const char* test_master_prefix;
};

const server_case server_cases[] = {
    {"postgresql", kk_test_db::postgresql, true, "postgres", "K_TST_R_M_ZZZZ.ZZZZZZ", "K_TST_T_M_ZZZZ.ZZZZZZ"},
    {"mariadb", kk_test_db::mariadb, false, "K_ROOT", "k_tst_r_m_zzzz.ZZZZZZ", "k_tst_t_m_zzzz.ZZZZZZ"},
};

// Names the case in failure messages instead of a byte dump.
void PrintTo(const server_case& c, std::ostream* os) { *os << c.label; }

// Only the first letters of environment and class enter the login, so the values passed must
// differ there: with the system code TST, REAL and INP give K_TST_R_I_ZZZZ, or k_tst_r_i_zzzz on
// PostgreSQL.
QString login_s(const server_case& c, const QString& environment, const QString& user_class) {
    const QString login = QStringLiteral("K_%1_%2_%3_ZZZZ")
                              .arg(QLatin1String(kk_test_db::system_code), environment.left(1), user_class.left(1));
    return c.lower_case_logins ? login.toLower() : login;
}

// Runs the statements in order on a connection of its own; gives the first failure, or
// an empty text, and the first value of the last statement's first row in *value.
QString run_as(const server_case& c, const QString& login, const QString& password,
               const QStringList& statements, QString* value = nullptr) {
    // Qt registers connections by name for the whole process, so a number that is not used again
    // keeps one call off the connection of another.
    static int serial = 0;
    const QString name = QStringLiteral("test_servers_%1").arg(++serial);
    QString failure;
    {
        // The inner block ends the life of db and query before removeDatabase is called; Qt
        // requires that no QSqlDatabase or QSqlQuery still uses a connection when it is removed.
        QSqlDatabase db = kk_test_db::open(c.product, name, login, password);
        if (!db.isOpen()) {
            // The opening words mark a failed login; a failed statement gives a text that begins
            // with the login instead, and the test of the wrong password relies on this
            // difference.
            failure = "open as " + login + ": " + db.lastError().text();
        } else {
            QSqlQuery query(db);
            for (const QString& statement : statements) {
                if (!query.exec(statement)) {
                    failure = login + ": " + statement + ": " + query.lastError().text();
                    break;
                }
            }
            // On failure *value stays as the caller left it. An empty result gives "(no row)",
            // which cannot be mistaken for an empty column.
            if (failure.isEmpty() && value)
                *value = query.next() ? query.value(0).toString() : QStringLiteral("(no row)");
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return failure;
}

class test_server : public ::testing::TestWithParam<server_case> {};

// Ten logins per server: the administrator and 3 environments times 3 user classes. The password
// follows the environment alone, so DBO, INP and OUT share one.
TEST_P(test_server, every_generated_login_and_the_administrator_answer_select_1) {
    const server_case& c = GetParam();
    KK_REQUIRE_TEST_DB(c.product);
    struct login_case {
        QString login;
        QString password;
    };
    QList<login_case> logins{{QString::fromLatin1(c.admin_login), kk_test_db::admin_password_s()}};
    for (const char* environment : {"REAL", "TEST", "LINK"})
        for (const char* user_class : {"DBO", "INP", "OUT"})
            logins.append({login_s(c, environment, user_class), kk_test_db::password_s(environment)});

    for (const login_case& l : logins) {
        QString value;
        const QString failure = run_as(c, l.login, l.password, {QStringLiteral("SELECT 1")}, &value);
        // Comparing with an empty text, not testing for emptiness, brings the server's own message
        // into the test report.
        EXPECT_EQ(failure.toStdString(), "");
        EXPECT_EQ(value.toStdString(), "1") << l.login.toStdString();
    }
}

// This needs different passwords for REAL and TEST. An accepted login would leave the failure
// empty and so miss the expected beginning.
TEST_P(test_server, a_login_with_the_password_of_another_environment_is_refused) {
    const server_case& c = GetParam();
    KK_REQUIRE_TEST_DB(c.product);
    const QString failure = run_as(c, login_s(c, "REAL", "DBO"), kk_test_db::password_s("TEST"), {"SELECT 1"});
    EXPECT_TRUE(failure.startsWith("open as ")) << failure.toStdString();
}

// Each step has a new connection, so a login sees only what the one before it committed. At the
// end A holds 'both' and B holds 'out', which counts 2; without the update A would still be 'inp'
// and the count 1.
TEST_P(test_server, owner_creates_under_the_system_prefix_and_input_and_output_write_and_read) {
    const server_case& c = GetParam();
    KK_REQUIRE_TEST_DB(c.product);
    for (const char* environment : {"REAL", "TEST"}) {
        SCOPED_TRACE(environment);
        // The comparison is of text; comparing the two char pointers would compare addresses.
        const QString prefix = QString::fromLatin1(QLatin1String(environment) == QLatin1String("REAL")
                                                       ? c.real_master_prefix
                                                       : c.test_master_prefix);
        const QString table = prefix + "_SERVERS_TABLE";
        const QString password = kk_test_db::password_s(environment);
        const QString owner = login_s(c, environment, "DBO");

        // Dropping first clears a table that an aborted run left behind, which would make the
        // CREATE fail.
        EXPECT_EQ(run_as(c, owner, password,
                         {"DROP TABLE IF EXISTS " + table,
                          "CREATE TABLE " + table + " (K CHAR(4) NOT NULL PRIMARY KEY, V VARCHAR(10))"})
                      .toStdString(),
                  "");
        EXPECT_EQ(run_as(c, login_s(c, environment, "INP"), password,
                         {"INSERT INTO " + table + " (K, V) VALUES ('A', 'inp')"})
                      .toStdString(),
                  "");
        EXPECT_EQ(run_as(c, login_s(c, environment, "OUT"), password,
                         {"INSERT INTO " + table + " (K, V) VALUES ('B', 'out')",
                          "UPDATE " + table + " SET V = 'both' WHERE K = 'A'"})
                      .toStdString(),
                  "");
        QString value;
        EXPECT_EQ(run_as(c, login_s(c, environment, "INP"), password,
                         {"SELECT COUNT(*) FROM " + table + " WHERE V IN ('both', 'out')"}, &value)
                      .toStdString(),
                  "");
        EXPECT_EQ(value.toStdString(), "2");
        EXPECT_EQ(run_as(c, owner, password, {"DROP TABLE " + table}).toStdString(), "");
    }
}

// The label becomes the end of the test name, as in servers/test_server.<test>/mariadb, so labels
// must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(servers, test_server, ::testing::ValuesIn(server_cases),
                         [](const ::testing::TestParamInfo<server_case>& info) {
                             return std::string(info.param.label);
                         });

}  // namespace
