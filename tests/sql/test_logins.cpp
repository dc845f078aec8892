// Generated login names, the wrappers of the SQL entry, the server clock, the current
// database of SQL Server and the system-table prefixes.
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

#include "kk_db_l.h"
#include "kk_password_l.h"
#include "kk_program_l.h"
#include "kk_recording_driver.h"
#include "kk_sql_l.h"
#include "kk_test_db.h"
#include "kk_test_home.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"

namespace {

// GoogleTest prints std::string as readable text and compares it with the char literals in the
// case tables, so each QString passes through here before an expectation.
std::string s(const QString& text) { return text.toStdString(); }

// A window context of a system with one program level; the stand-in answers every
// statement unless a test serves a real product.
struct login_window {
    // The order of these members matters, because C++ initialises them as declared: home supplies
    // z, mt takes z, program takes the address of mt, and sql is read out of the finished mt.
    kk_test_home home;
    kk_z_mt_l mt{nullptr, nullptr, home.z};
    kk_program_l program{home.z, &mt};
    kk_z_l* z = home.z;
    kk_sql_l* sql = mt.sql_n;
    kk_recording_driver driver{home.z};

    // The defaults give the lower-case logins of the P15 cases, such as k_tst_r_d_zzzz. The
    // product is set last, once the system, the server name and the program are in place.
    explicit login_window(QString product = "P15", QString system = "TST") {
        z->system_code = system;
        z->setup_text = "TST-SETUP";
        z->server_name = "db1";
        mt.kk_program_n = &program;
        mt.set_db_soft_v(product);
    }
    // Clearing the driver factory takes the recording driver out of use. The product is then set a
    // second time, with the text of the real server in place of the one from the constructor.
    void serve(kk_test_db::product p) {
        z->sql_driver_factory = nullptr;
        kk_test_db::settings_v(z);
        mt.set_db_soft_v(kk_test_db::product_text_s(p));
    }
};

TEST(login_id, names_per_kind_environment_and_user_class) {
    struct login_case {
        const char* product;
        const char* system;
        const char* environment;
        const char* user_class;
        const char* permission;
        const char* login;
    };
    // The common shape is K_system_E_C_permission, where E and C are the first letters of the
    // environment and the user class: SYS, TEST, OUT, ABCD gives K_SYS_T_O_ABCD. SYMF12 and H1
    // lose the underscores, I11 loses the K as well, and P15 and I11 are lowered. The others keep
    // the case they are given, so "real" yields r. An empty part leaves its separators standing,
    // as in K_SYS_R__ZZZZ.
    const login_case cases[] = {
        {"M2019", "SYS", "REAL", "DBO", "ZZZZ", "K_SYS_R_D_ZZZZ"},
        {"O112EX", "SYS", "REAL", "DBO", "ZZZZ", "K_SYS_R_D_ZZZZ"},
        {"MRDB10", "SYS", "REAL", "DBO", "ZZZZ", "K_SYS_R_D_ZZZZ"},
        {"D3", "SYS", "REAL", "DBO", "ZZZZ", "K_SYS_R_D_ZZZZ"},
        {"P15", "SYS", "REAL", "DBO", "ZZZZ", "k_sys_r_d_zzzz"},
        {"I11", "SYS", "REAL", "DBO", "ZZZZ", "sysrdzzzz"},
        {"SYMF12", "SYS", "REAL", "DBO", "ZZZZ", "KSYSRDZZZZ"},
        {"H1", "SYS", "REAL", "DBO", "ZZZZ", "KSYSRDZZZZ"},
        {"M2019", "SYS", "TEST", "OUT", "ABCD", "K_SYS_T_O_ABCD"},
        {"P15", "SYS", "TEST", "OUT", "ABCD", "k_sys_t_o_abcd"},
        {"M2019", "SYS", "TEST", "INP", "ABCD", "K_SYS_T_I_ABCD"},
        {"M2019", "SYS", "LINK", "LNK", "ZZZZ", "K_SYS_L_L_ZZZZ"},
        {"I11", "SYS", "LINK", "LNK", "ZZZZ", "sysllzzzz"},
        {"M2019", "SYS", "REAL", "", "ZZZZ", "K_SYS_R__ZZZZ"},
        {"M2019", "SYS", "", "DBO", "ZZZZ", "K_SYS__D_ZZZZ"},
        {"M2019", "SYS", "REAL", "DBO", "", "K_SYS_R_D_"},
        {"M2019", "Sys", "real", "dbo", "abCD", "K_Sys_r_d_abCD"},
        {"MRDB10", "Sys", "REAL", "DBO", "abCD", "K_Sys_R_D_abCD"},
        {"P15", "Sys", "REAL", "DBO", "abCD", "k_sys_r_d_abcd"},
        {"H1", "Sys", "TEST", "INP", "abCD", "KSysTIabCD"},
    };
    for (const login_case& c : cases) {
        login_window w(c.product, c.system);
        EXPECT_EQ(s(w.sql->get_login_id_s(c.environment, c.user_class, c.permission)), c.login)
            << c.product << " " << c.environment << " " << c.user_class << " " << c.permission;
    }
}

TEST(login_wrappers, each_fixes_its_environment_class_and_permission) {
    struct wrapper_case {
        const char* label;
        std::function<int(kk_sql_l*, s_l*)> call;
        const char* login;
        // True when the rows land in the entry's own s_result_n, false when they go to the list
        // that the caller passes in.
        bool into_scratch;
    };
    // The letter after tst tells which environment was read: sql_dbo_zzzz_real_test takes
    // system_environment (TEST, so t), the others the current one (REAL, so r), and sql_sel lets
    // its third argument override it. The last part tells the permission: the sql_usr calls use
    // permission_code_s (abcd), sql_sel uses sql_permission_s (wxyz). The class LOGIN bypasses the
    // built name and gives postgres.
    const wrapper_case cases[] = {
        {"sql_dbo_zzzz1", [](kk_sql_l* q, s_l*) { return q->sql_dbo_zzzz1("SELECT 1"); }, "k_tst_r_d_zzzz", true},
        {"sql_dbo_zzzz2", [](kk_sql_l* q, s_l* out) { return q->sql_dbo_zzzz2(out, "SELECT 1"); }, "k_tst_r_d_zzzz",
         false},
        {"sql_dbo_zzzz_real_test", [](kk_sql_l* q, s_l*) { return q->sql_dbo_zzzz_real_test("SELECT 1"); },
         "k_tst_t_d_zzzz", true},
        {"sql_usr3", [](kk_sql_l* q, s_l* out) { return q->sql_usr3(out, "SELECT 1", "INP"); }, "k_tst_r_i_abcd",
         false},
        {"sql_usr2", [](kk_sql_l* q, s_l*) { return q->sql_usr2("SELECT 1", "OUT"); }, "k_tst_r_o_abcd", true},
        {"sql_usr2 LOGIN", [](kk_sql_l* q, s_l*) { return q->sql_usr2("SELECT 1", "LOGIN"); }, "postgres", true},
        {"sql_sel current", [](kk_sql_l* q, s_l* out) { return q->sql_sel(out, "INP", "", "SELECT 1"); },
         "k_tst_r_i_wxyz", false},
        {"sql_sel TEST", [](kk_sql_l* q, s_l* out) { return q->sql_sel(out, "OUT", "TEST", "SELECT 1"); },
         "k_tst_t_o_wxyz", false},
    };
    for (const wrapper_case& c : cases) {
        login_window w;
        // Started in TEST, now in REAL: the run's environment and the current one differ.
        w.z->system_environment = "TEST";
        w.z->environment = "REAL";
        // The two permissions differ on purpose, so that the login shows which of the two fields a
        // wrapper read.
        w.program.permission_code_s = "ABCD";
        w.program.sql_permission_s = "WXYZ";
        w.driver.exec_answers = {kk_recording_driver::rows({"A"}, {{"v"}})};
        s_l own;
        // The old entry makes both outcomes visible: a call into the scratch list must replace it,
        // giving "v" and not "old|v", and a call into the caller's list must leave it alone.
        w.z->add_s(w.sql->s_result_n, "old");
        EXPECT_EQ(c.call(w.sql, &own), 0) << c.label << " " << s(w.z->error_text);
        EXPECT_EQ(s(w.sql->login_s), c.login) << c.label;
        EXPECT_EQ(s(w.driver.lines("exec").join("|")), "exec SELECT 1") << c.label;
        EXPECT_EQ(s(QStringList(w.sql->s_result_n->v.toList()).join("|")), c.into_scratch ? "v" : "old") << c.label;
        EXPECT_EQ(own.v.size(), c.into_scratch ? 0 : 1) << c.label;
    }
}

TEST(login_wrappers, sql_sel_without_a_program_permission_takes_the_job_permission) {
    login_window w;
    w.program.permission_code_s = "ABCD";
    // An empty sql_permission_s is what triggers the fallback, so the login ends in abcd from
    // permission_code_s.
    w.program.sql_permission_s = "";
    s_l out;
    EXPECT_EQ(w.sql->sql_sel(&out, "INP", "", "SELECT 1"), 0);
    EXPECT_EQ(s(w.sql->login_s), "k_tst_r_i_abcd");
}

TEST(server_clock, is_the_local_clock_while_the_layer_is_not_ready) {
    login_window w;
    // Pinning the local clock makes its text exact: 2024-01-02 03:04:05.006 becomes
    // 20240102030405006, with three digits for the milliseconds, and the date is its first eight
    // digits.
    w.z->clock_override = QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 6));
    EXPECT_EQ(s(w.sql->sql_time_s()), "20240102030405006");
    EXPECT_EQ(s(w.sql->sql_date_s()), "20240102");
    // Ready, then a change of product: the local clock again until a statement runs.
    ASSERT_EQ(w.sql->sql_dbo_zzzz1("SELECT 1"), 0);
    // Setting a product takes the readiness away again, although a statement has already run in
    // this window.
    w.mt.set_db_soft_v("M2019");
    EXPECT_EQ(s(w.sql->sql_time_s()), "20240102030405006");
    // SELECT 1 is still the only statement in the log, which proves that neither clock call went
    // to the server.
    EXPECT_EQ(s(w.driver.lines("exec").join("|")), "exec SELECT 1");
}

TEST(server_clock, reads_the_server_and_refuses_short_or_missing_answers) {
    struct clock_case {
        const char* label;
        kk_recording_driver::answer answer;
        const char* time;
    };
    // The limit is eight characters, enough for a date: "20240506" is passed on as it stands,
    // while "2024050" is replaced by question marks. No row, NULL and a refused statement end in
    // the same question marks, so a caller gets a text in each case and not an error code.
    const clock_case cases[] = {
        {"17 digits", kk_recording_driver::rows({"T"}, {{"20240506070809123"}}), "20240506070809123"},
        {"8 characters", kk_recording_driver::rows({"T"}, {{"20240506"}}), "20240506"},
        {"7 characters", kk_recording_driver::rows({"T"}, {{"2024050"}}), "????????????????"},
        {"no row", kk_recording_driver::rows({"T"}, {}), "????????????????"},
        {"NULL", kk_recording_driver::rows({"T"}, {{QVariant()}}), "????????????????"},
        {"refused", kk_recording_driver::refusal("42P01", "no"), "????????????????"},
    };
    for (const clock_case& c : cases) {
        login_window w;
        // One statement has to succeed first. Without it the layer is not ready, and the clock
        // would come from the local machine without using the prepared answer.
        ASSERT_EQ(w.sql->sql_dbo_zzzz1("SELECT 1"), 0);
        w.driver.exec_answers = {c.answer};
        EXPECT_EQ(s(w.sql->sql_time_s()), c.time) << c.label;
        // The time query has used up the answer and the date query asks the server again, so the
        // same answer is laid out a second time.
        w.driver.exec_answers = {c.answer};
        // The date is the first eight characters of the time, so a failed query gives eight
        // question marks.
        EXPECT_EQ(s(w.sql->sql_date_s()), std::string(c.time).substr(0, 8)) << c.label;
    }
}

TEST(server_clock, asks_as_the_default_owner_with_the_system_and_environment_in_the_dual_table) {
    struct dual_case {
        const char* product;
        const char* environment;
        const char* owner;
        const char* login;
    };
    // The default owner takes the place of the user class and the permission is ZZZZ: for H1, TST
    // with TEST and INP gives K, TST, T, I, ZZZZ, written together as KTSTTIZZZZ.
    const dual_case cases[] = {
        {"H1", "TEST", "INP", "KTSTTIZZZZ"},
        {"O112EX", "REAL", "OUT", "K_TST_R_O_ZZZZ"},
        {"P15", "REAL", "INP", "k_tst_r_i_zzzz"},
    };
    for (const dual_case& c : cases) {
        login_window w(c.product);
        w.z->environment = c.environment;
        w.z->default_owner = c.owner;
        ASSERT_EQ(w.sql->sql_dbo_zzzz1("SELECT 1"), 0);
        w.sql->sql_time_s();
        QString from = w.mt.db_n->from_dual_s;
        // The star stands for the system and the first letter of the environment, so TST in TEST
        // fills in TSTT. A text without a star stays as it is.
        from.replace("*", QString("TST") + c.environment[0]);
        // Entry 0 of the log is the SELECT 1 that made the layer ready, so the clock query is
        // entry 1.
        EXPECT_EQ(s(w.driver.lines("exec").value(1)), "exec SELECT " + s(w.mt.db_n->now17_s) + " " + s(from))
            << c.product;
        EXPECT_EQ(s(w.sql->login_s), c.login) << c.product;
    }
    login_window h("H1");
    // This guards the H1 case above: if its text held no star, the replacement would change
    // nothing and the case would no longer test it.
    EXPECT_TRUE(h.mt.db_n->from_dual_s.contains("*"));
}

TEST(current_database, switches_only_on_sql_server_with_a_database_part) {
    struct use_case {
        const char* product;
        const char* database;
        const char* on;   // the statements run, empty for none
        const char* off;
    };
    // use_on goes to the database in database_s, while use_off goes back to the one built from the
    // current environment and permission, here TEST and ABCD, hence K_TST_T_M_ABCD. The return
    // statement starts with a blank, which shows as two blanks after "exec".
    const use_case cases[] = {
        {"M2019", "K_TST_R_M_WXYZ", "exec USE K_TST_R_M_WXYZ", "exec  USE K_TST_T_M_ABCD"},
        {"M2019", "", "", ""},
        {"O112EX", "K_TST_R_M_WXYZ", "", ""},
        {"P15", "K_TST_R_M_WXYZ", "", ""},
    };
    for (const use_case& c : cases) {
        login_window w(c.product);
        w.z->environment = "TEST";
        w.program.permission_code_s = "ABCD";
        w.sql->database_s = c.database;
        EXPECT_EQ(w.sql->use_on("DBO"), 0);
        EXPECT_EQ(s(w.driver.lines("exec").join("|")), c.on) << c.product;
        // The log is emptied so that the next expectation sees only what use_off sends.
        w.driver.log.clear();
        EXPECT_EQ(w.sql->use_off("DBO"), 0);
        EXPECT_EQ(s(w.driver.lines("exec").join("|")), c.off) << c.product;
        // Where no statement is expected there is no login to compare. Where one ran, the login
        // has the class passed in, DBO, and so a D where the database name has an M.
        if (*c.on) {
            EXPECT_EQ(s(w.sql->login_s), "K_TST_T_D_ABCD");
        }
    }
    // The entry's result comes back unchanged.
    login_window w("M2019");
    w.sql->database_s = "K_TST_R_M_WXYZ";
    w.driver.exec_answers = {kk_recording_driver::refusal("911", "Database does not exist")};
    // A refused USE gives 5, so a caller can stop before it works in the wrong database.
    EXPECT_EQ(w.sql->use_on("DBO"), 5);
}

TEST(system_prefixes, name_the_real_and_test_system_tables) {
    struct prefix_case {
        const char* product;
        const char* real;
        const char* test;
    };
    // The letter case is the reverse of the logins: P15 has lower-case logins but an upper-case
    // prefix here, and MRDB10 the other way round.
    const prefix_case cases[] = {
        {"P15", "K_TST_R_M_ZZZZ.ZZZZZZ", "K_TST_T_M_ZZZZ.ZZZZZZ"},
        {"MRDB10", "k_tst_r_m_zzzz.ZZZZZZ", "k_tst_t_m_zzzz.ZZZZZZ"},
    };
    for (const prefix_case& c : cases) {
        login_window w(c.product);
        EXPECT_EQ(s(w.sql->m_real_dbo_zzzzzz_s()), c.real);
        EXPECT_EQ(s(w.sql->m_test_dbo_zzzzzz_s()), c.test);
    }
    // These products have no literal text here. Their prefix is compared with what db_s builds for
    // REAL, DBO and ZZZZ, and the test prefix only has to differ from the real one.
    for (const char* product : {"M2019", "O112EX", "I11", "D3", "SYMF12", "H1"}) {
        login_window w(product);
        const QString real = w.sql->m_real_dbo_zzzzzz_s();
        EXPECT_EQ(s(real), s(w.mt.db_n->db_s("_MM", "REAL", "DBO", "ZZZZ", "ZZ", w.z->db_kind)));
        EXPECT_NE(s(real), s(w.sql->m_test_dbo_zzzzzz_s())) << product;
    }
}

class login_server : public ::testing::TestWithParam<kk_test_db::product> {};

TEST_P(login_server, the_server_clock_gives_17_digits_and_the_system_tables_are_reachable) {
    KK_REQUIRE_TEST_DB(GetParam());
    login_window w;
    w.serve(GetParam());
    const QRegularExpression digits17("^\\d{17}$");
    // Before the first statement the clock is the local one; afterwards the server's.
    EXPECT_TRUE(digits17.match(w.sql->sql_time_s()).hasMatch());
    // Asking for the time must not make the layer ready by itself; only a statement does.
    EXPECT_EQ(w.sql->sw_ready, 0);
    for (const QString& prefix : {w.sql->m_real_dbo_zzzzzz_s(), w.sql->m_test_dbo_zzzzzz_s()}) {
        const bool real = prefix == w.sql->m_real_dbo_zzzzzz_s();
        // sql_dbo_zzzz_real_test logs in for system_environment, so this has to follow the prefix.
        // Otherwise the login of one environment would work on the tables of the other.
        w.z->system_environment = real ? "REAL" : "TEST";
        const QString table = prefix + "_LOGINS_TABLE";
        // A table left behind by a broken run would make the CREATE fail, so it is dropped first.
        ASSERT_EQ(w.sql->sql_dbo_zzzz_real_test("DROP TABLE IF EXISTS " + table), 0) << s(w.z->error_text);
        ASSERT_EQ(w.sql->sql_dbo_zzzz_real_test("CREATE TABLE " + table + " (K CHAR(4))"), 0) << s(w.z->error_text);
        EXPECT_EQ(w.sql->sql_dbo_zzzz_real_test("DROP TABLE " + table), 0) << s(w.z->error_text);
    }
    const QString time = w.sql->sql_time_s();
    EXPECT_TRUE(digits17.match(time).hasMatch()) << s(time) << " " << s(w.z->error_text);
    EXPECT_EQ(s(w.sql->sql_date_s()), s(time.left(8)));
    // The clock is asked as the default owner of the current environment.
    EXPECT_EQ(s(w.sql->login_s), s(w.sql->get_login_id_s("REAL", "INP", "ZZZZ")));
}

INSTANTIATE_TEST_SUITE_P(servers, login_server, ::testing::Values(kk_test_db::postgresql, kk_test_db::mariadb),
                         [](const ::testing::TestParamInfo<kk_test_db::product>& info) {
                             // The names replace the plain index in the test's name. GoogleTest
                             // requires them to be unique and allows no blanks or punctuation.
                             return info.param == kk_test_db::postgresql ? std::string("postgresql")
                                                                         : std::string("mariadb");
                         });

}  // namespace
