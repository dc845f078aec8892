#ifndef KK_ENGINE_WINDOW_H
#define KK_ENGINE_WINDOW_H

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>

#include "kk_db_l.h"
#include "kk_program_l.h"
#include "kk_recording_driver.h"
#include "kk_sql_l.h"
#include "kk_test_db.h"
#include "kk_test_firebird.h"
#include "kk_test_home.h"
#include "kk_test_login.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"

// Windows of the test system TST with one program level, for the generators of DDL and
// DCL: on a real engine (the shared PostgreSQL and MariaDB servers, or an embedded
// Firebird database of the test's own), or on the recording stand-in for any kind.

enum class kk_engine { postgresql, mariadb, firebird };

inline std::string kk_engine_name(kk_engine e) {
    return e == kk_engine::postgresql ? "postgresql" : e == kk_engine::mariadb ? "mariadb" : "firebird";
}

inline std::string kk_s(const QString& text) { return text.toStdString(); }

// A window on a real engine. The program's own login password is the administrator's,
// so that the user class LOGIN may create and drop logins.
struct kk_engine_window {
    kk_test_home home;
    // Made before the window context and gone after it: the connection ends before its
    // database file is removed.
    std::unique_ptr<kk_test_firebird> firebird;
    kk_z_mt_l mt{nullptr, nullptr, home.z};
    kk_program_l program{home.z, &mt};
    kk_z_l* z = home.z;
    kk_sql_l* sql = mt.sql_n;
    kk_engine engine;

    explicit kk_engine_window(kk_engine e) : engine(e) {
        kk_test_db::settings_v(z);
        mt.kk_program_n = &program;
        program.login_password_s = kk_test_db::admin_password_s();
        if (e == kk_engine::firebird) {
            firebird.reset(new kk_test_firebird(z));
            mt.set_db_soft_v("D3");
        } else {
            mt.set_db_soft_v(kk_test_db::product_text_s(product()));
        }
    }
    ~kk_engine_window() { mt.kk_program_n = nullptr; }

    kk_test_db::product product() const {
        return engine == kk_engine::mariadb ? kk_test_db::mariadb : kk_test_db::postgresql;
    }
    // Empty when the engine is there; otherwise why not.
    QString unavailable_s() const {
        if (engine != kk_engine::firebird)
            return kk_test_db::unavailable_s(product());
        const QString missing = kk_test_firebird::unavailable_s();
        if (!missing.isEmpty())
            return missing;
        return firebird->ready() ? QString() : firebird->error();
    }
    // The qualified prefix of the REAL master tables of a permission: a table name is
    // appended to it.
    QString prefix(const QString& permission = "ZZZZ") const {
        if (engine == kk_engine::postgresql)
            return "K_TST_R_M_" + permission + ".";
        if (engine == kk_engine::mariadb)
            return "k_tst_r_m_" + permission.toLower() + ".";
        return "RD";  // the permission begins the table name itself
    }
    // The generated login of this engine.
    QString login_s(const QString& environment, const QString& user_class, const QString& permission) {
        return sql->get_login_id_s(environment, user_class, permission);
    }
    int run(const QString& statement, const QString& user_class = "DBO") {
        return sql->sql_usr2(statement, user_class);
    }
    // The rows of a query, flat; "(failed: ...)" when it failed.
    QStringList rows(const QString& query, const QString& user_class = "DBO") {
        s_l out;
        if (sql->sql_usr3(&out, query, user_class) != 0)
            return {"(failed: " + z->error_text + ")"};
        return QStringList(out.v.toList());
    }
    // Makes a login as the runtime's ZZ_ADDLOGIN does, with REAL's stored password, so that
    // it logs in to the test database (kk_test_login): 0 when done. The embedded engine
    // takes any login name.
    int add_login(const QString& login) {
        if (engine == kk_engine::firebird)
            return 0;
        return kk_test_login::add(
            product(), login, [&](const QString& extra) { return sql->zz_addlogin("REAL", login, extra, "LOGIN"); });
    }
    void drop_logins(const QStringList& logins) {
        if (engine != kk_engine::firebird)
            kk_test_login::drop(product(), logins);
    }
    // SELECT without a table.
    QString dual_s() const { return engine == kk_engine::firebird ? " FROM RDB$DATABASE" : ""; }
    // A connection of its own as a login of the test system, beside the window's.
    QSqlDatabase open(const QString& name, const QString& login, const QString& password) const {
        if (engine == kk_engine::firebird)
            return firebird->open(name, login);
        return kk_test_db::open(product(), name, login, password);
    }
};

// Skips (outside CI) or fails (in CI) when the window's engine cannot run.
#define KK_REQUIRE_ENGINE(w)                                       \
    do {                                                           \
        const QString kk_why_ = (w).unavailable_s();               \
        if (!kk_why_.isEmpty()) {                                  \
            if (kk_test_db::in_ci())                               \
                FAIL() << kk_why_.toStdString();                   \
            else                                                   \
                GTEST_SKIP() << kk_why_.toStdString();             \
        }                                                          \
    } while (0)

// Runs at the end of its scope, pass or fail: tests drop what they made.
struct kk_finally {
    std::function<void()> run;
    ~kk_finally() {
        if (run)
            run();
    }
};

// A window whose statements reach the recording stand-in; every statement succeeds
// unless a test scripts an answer.
struct kk_record_window {
    kk_test_home home;
    kk_z_mt_l mt{nullptr, nullptr, home.z};
    kk_program_l program{home.z, &mt};
    kk_z_l* z = home.z;
    kk_sql_l* sql = mt.sql_n;
    kk_recording_driver driver{home.z};

    // A kind letter of the eight.
    explicit kk_record_window(QChar kind, QString system = "TST") {
        z->system_code = system;
        z->setup_text = "TST-SETUP";
        z->server_name = "SERVER";
        mt.kk_program_n = &program;
        mt.set_db_soft_v(product_s(kind));
    }
    ~kk_record_window() { mt.kk_program_n = nullptr; }

    static QString product_s(QChar kind) {
        const struct {
            char kind;
            const char* product;
        } products[] = {{'M', "M2019"}, {'O', "O112EX"}, {'I', "I11"}, {'P', "P15"},
                        {'L', "MRDB10"}, {'D', "D3"},    {'F', "SYMF12"}, {'H', "H1"}};
        for (const auto& p : products)
            if (kind == QChar(p.kind))
                return p.product;
        return QString();
    }
    // The statements sent, in order, without the log's "exec ".
    QStringList sent() const {
        QStringList texts;
        for (const QString& line : driver.lines("exec "))
            texts.append(line.mid(5));
        return texts;
    }
    std::string sent_s() const { return kk_s(sent().join("\n")); }
    void clear() { driver.log.clear(); }
};

#endif
