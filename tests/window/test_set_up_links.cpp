// The link logins of a system that the set-up command made: one per environment, none
// of which logs in or holds a table right, and the runtime's GRANT, which names them,
// run in each of its modes on the reference's example view there.
#include <QFile>
#include <gtest/gtest.h>

#include "../section/kk_section_window.h"
#include "kk_set_up_system.h"

namespace {

std::string s(const QString& text) {
    return text.toStdString();
}

using kk_set_up::run_result;

// One set-up per product, shared by the suite's tests.
template <class T>
class set_up_links : public kk_set_up::system_suite<T, set_up_links<T>> {
protected:
    using kk_set_up::system_suite<T, set_up_links<T>>::made;
    static void SetUpTestSuite() {
        if (!kk_test_db::unavailable_s(T::value).isEmpty())
            return;
        made.reset(new kk_set_up::system(T::value, T::value == kk_test_db::postgresql ? "LNKP" : "LNKM"));
        made->set_up();
    }
};

TYPED_TEST_SUITE(set_up_links, kk_set_up::products, kk_set_up::product_names);

const char* const environments[] = {"REAL", "TEST", "LINK"};

}  // namespace

// One test per product, so that the suite's one set-up is the test's own wherever the
// tests run in processes of their own.
TYPED_TEST(set_up_links, the_link_logins_cannot_log_in_and_hold_what_grant_gives_them) {
    const kk_set_up::system& sys = *this->made;
    EXPECT_TRUE(
        sys.made.out.contains("12 logins (DBO, INP, OUT and LNK of REAL, TEST, LINK; the LNK logins cannot log in)"))
        << s(sys.made.out);
    for (const char* environment : environments) {
        SCOPED_TRACE(environment);
        const QString login = sys.login_s(environment, "L");
        // The login is there, at both hosts on MariaDB, and may not log in.
        const QByteArray state =
            sys.postgresql()
                ? ("SELECT rolcanlogin FROM pg_roles WHERE rolname = '" + login + "';").toUtf8()
                : ("SELECT Host, JSON_VALUE(Priv, '$.account_locked') FROM mysql.global_priv WHERE User = '" + login +
                   "' ORDER BY Host;")
                      .toUtf8();
        const run_result found = sys.as_admin(state);
        ASSERT_EQ(found.code, 0) << s(found.err);
        EXPECT_EQ(s(found.out), sys.postgresql() ? "f\n" : "%\t1\n" + s(kk_test_db::host_s()) + "\t1\n");
        // With the environment's password, as the other logins of its environment log in.
        const run_result in = sys.as_login(environment, "L", "SELECT 1;", false);
        EXPECT_NE(in.code, 0) << s(in.out);
        EXPECT_TRUE(in.err.contains(sys.postgresql() ? "authentication failed" : "this account is locked"))
            << s(in.err);
        const run_result dbo = sys.as_login(environment, "D", "SELECT 1;", false);
        EXPECT_EQ(dbo.code, 0) << "the DBO login of the same password logs in: " << s(dbo.err);
        // No table rights, nor any on a database.
        const QByteArray rights =
            sys.postgresql()
                ? ("SELECT COUNT(*) FROM information_schema.role_table_grants WHERE grantee = '" + login +
                   "'; SELECT has_database_privilege('" + login + "', 'k_" + sys.code.toLower() + "', 'CONNECT');")
                      .toUtf8()
                : ("SELECT (SELECT COUNT(*) FROM mysql.tables_priv WHERE User = '" + login +
                   "') + (SELECT COUNT(*) FROM mysql.db WHERE User = '" + login + "');")
                      .toUtf8();
        const run_result held = sys.as_admin(rights);
        ASSERT_EQ(held.code, 0) << s(held.err);
        EXPECT_EQ(s(held.out), sys.postgresql() ? "0\nf\n" : "0\n");
    }

    // The reference's GRANT example: a view made by its owner, GRANT in each mode one after
    // another. The link login of REAL holds SELECT on it after LINK (its own grant) and
    // after PUBLIC (through PUBLIC, or on MariaDB the system's logins standing in for it),
    // and none after a GRANT without a mode, whose revoke stage takes both back.
    QFile table(QString(KK_FIXTURES_DIR) + "/../../docs/example/customer.sql");
    ASSERT_TRUE(table.open(QIODevice::ReadOnly));
    // A view left by an earlier run on the same server would keep the table.
    const run_result customer = sys.as_login("REAL", "D", "DROP VIEW IF EXISTS CUSTOMER_YORK;\n" + table.readAll());
    ASSERT_EQ(customer.code, 0) << s(customer.err);

    // A window context of the system, from its settings file as a window reads it.
    kk_section_window w(1, "");
    const QString settings = sys.code + ".K";
    QFile::remove(w.home.path("K/BINK32/" + settings));
    QDir().mkpath(w.home.path("K/BINK32"));
    ASSERT_TRUE(QFile::copy(sys.home.home.path("K/BINK32/" + settings), w.home.path("K/BINK32/" + settings)));
    ASSERT_TRUE(w.mt.option_b(settings)) << s(w.z->error_text);
    ASSERT_EQ(s(w.z->system_code), s(sys.code));

    const QString view = sys.side_s("REAL") + ".CUSTOMER_YORK";
    ASSERT_EQ(w.run("DBO_DROP_OBJECT{?_MX?CUSTOMER_YORK}{VIEW};DBO_CREATE_OBJECT{?_MX?CUSTOMER_YORK}{VIEW}{AS SELECT "
                    "* FROM ?_MX?CUSTOMER WHERE CUST_CITY='York'};"),
              0)
        << s(w.z->error_text);
    const QString link = sys.login_s("REAL", "L");
    const QByteArray link_holds =
        sys.postgresql() ? ("SELECT has_table_privilege('" + link + "', '" + view + "', 'SELECT');").toUtf8()
                         : ("SELECT COUNT(*) > 0 FROM mysql.tables_priv WHERE User = '" + link +
                            "' AND Table_name = 'CUSTOMER_YORK' AND FIND_IN_SET('Select', Table_priv);")
                               .toUtf8();
    const struct {
        const char* mode;
        bool link_reads;
    } cases[] = {{"", false}, {"PUBLIC", true}, {"", false}, {"LINK", true}, {"PUBLIC", true}, {"", false}};
    int step = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE("step " + std::to_string(++step) + ", mode '" + c.mode + "'");
        EXPECT_EQ(w.run(QString("DBO_GRANT{?_MX?CUSTOMER_YORK}{VIEW}{") + c.mode + "};"), 0) << s(w.z->error_text);
        const run_result out = sys.as_login("REAL", "O", "SELECT COUNT(*) FROM CUSTOMER_YORK;");
        EXPECT_EQ(out.code, 0) << s(out.err);
        EXPECT_EQ(s(out.out), "1\n");
        const run_result held = sys.as_admin(link_holds);
        ASSERT_EQ(held.code, 0) << s(held.err);
        EXPECT_EQ(s(held.out), c.link_reads ? (sys.postgresql() ? "t\n" : "1\n") : (sys.postgresql() ? "f\n" : "0\n"));
    }
}
