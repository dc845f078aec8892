#ifndef KK_SET_UP_SYSTEM_H
#define KK_SET_UP_SYSTEM_H

// A system that the set-up command made on one test server, for a suite of tests that
// share it: its code, its home (where a form window of the system runs) and its
// passwords, and SQL as its logins through the server's own client.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <gtest/gtest.h>

#include "kk_form_window.h"
#include "kk_set_up_command.h"
#include "kk_test_db.h"

namespace kk_set_up {

// The indented blocks of a section of the author's guide, each as its lines, in the
// guide's order; the heading is the section's line as written.
inline QList<QStringList> guide_blocks(QString heading) {
    QFile file(QString(KK_FIXTURES_DIR) + "/../../docs/authoring.md");
    QList<QStringList> blocks;
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "no guide at " << file.fileName().toStdString();
        return blocks;
    }
    bool inside = false;
    bool open = false;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
        if (line.startsWith('#')) {
            inside = line == heading;
            open = false;
        } else if (inside && line.startsWith("    ")) {
            if (!open)
                blocks << QStringList();
            blocks.last() << line.mid(4);
            open = true;
        } else {
            open = false;
        }
    }
    return blocks;
}

// A text as one word of the shell, in single quotes.
inline QString shell_word(QString text) {
    return "'" + text.replace("'", "'\\''") + "'";
}

inline std::string product_name(kk_test_db::product p) {
    return p == kk_test_db::postgresql ? "postgresql" : "mariadb";
}

// A product as a type: a typed suite per product has a suite fixture, and so one set-up,
// of its own.
template <kk_test_db::product P>
struct product_tag {
    static constexpr kk_test_db::product value = P;
};
using products = testing::Types<product_tag<kk_test_db::postgresql>, product_tag<kk_test_db::mariadb>>;
struct product_names {
    template <class T>
    static std::string GetName(int) {
        return product_name(T::value);
    }
};

struct system {
    // The passwords of the system's logins, one per environment; each suite sets up a
    // system of its own code, so that suites running at the same time never share one.
    static QString password_s(QString environment) {
        if (environment == "REAL")
            return "Sys real'1";
        if (environment == "TEST")
            return "Sys-test-2";
        if (environment == "LINK")
            return "Sys\\link3";
        return {};
    }

    system(kk_test_db::product p, QString system_code) : product(p), code(system_code) {}
    // Runs the set-up command into the home with the options, the password lines and
    // extra lines after them; made holds its outcome.
    const run_result& set_up(QStringList options = {}, QByteArray extra_lines = {}) {
        const QString command = QString(KK_FIXTURES_DIR) + "/../../scripts/new-system.sh";
        made = run(command, setup_arguments(product, code, home.home.root(), options),
                   password_lines(true, password_s, {"REAL", "TEST", "LINK"}) + extra_lines);
        return made;
    }

    bool postgresql() const { return product == kk_test_db::postgresql; }
    // The name of a generated login: environment REAL, TEST or LINK, class letter D, I, O
    // or L, permission ZZZZ.
    QString login_s(QString environment, QString user_class) const {
        const QString login = "K_" + code + "_" + environment.left(1) + "_" + user_class.left(1) + "_ZZZZ";
        return postgresql() ? login.toLower() : login;
    }
    // A side's master schema (PostgreSQL) or database (MariaDB).
    QString side_s(QString environment) const {
        return "k_" + code.toLower() + "_" + environment.left(1).toLower() + "_m_zzzz";
    }
    // SQL as a login of the system with its environment's password, with the side's
    // master schema or database as the default when asked (LINK has no side); rows come
    // out as TAB-separated lines.
    run_result as_login(QString environment, QString user_class, QByteArray sql, bool side_default = true) const {
        const QString login = login_s(environment, user_class);
        if (postgresql()) {
            QString options = "-c client_min_messages=warning";
            if (side_default)
                options += " -c search_path=" + side_s(environment);
            return run(kk_test_db::psql_program_s(),
                       {"-X", "-q", "-t", "-A", "-F", "\t", "-v", "ON_ERROR_STOP=1", "-h", kk_test_db::host_s(), "-U",
                        login, "-d", "k_" + code.toLower()},
                       sql, {{"PGPASSWORD", password_s(environment)}, {"PGOPTIONS", options}});
        }
        // Raw: the batch form would write a backslash of a value as two.
        QStringList arguments = {
            "--no-defaults", "--protocol=TCP", "-N", "-B", "-r", "-h", kk_test_db::host_s(), "-u", login};
        if (side_default)
            arguments << side_s(environment);
        return run("mariadb", arguments, sql, {{"MYSQL_PWD", password_s(environment)}});
    }
    // SQL as the server's administrator.
    run_result as_admin(QByteArray sql) const { return kk_set_up::as_admin(product, code, sql); }

    kk_test_db::product product;
    QString code;
    kk_form_home home;
    run_result made;
};

// A typed suite's system of one product, made once by the suite's SetUpTestSuite and
// released after its last case; each case first checks that it was made.
template <class T, class Suite>
class system_suite : public testing::Test {
protected:
    static void TearDownTestSuite() { made.reset(); }
    void SetUp() override {
        KK_REQUIRE_TEST_DB(T::value);
        ASSERT_TRUE(made);
        ASSERT_EQ(made->made.code, 0) << made->made.out.toStdString() << made->made.err.toStdString();
    }
    static inline std::unique_ptr<system> made;
};

}  // namespace kk_set_up

#endif
