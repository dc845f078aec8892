// Object-name prefixes: the fixed names, the names with a permission code and the
// names that look the permission up in the settings table.
#include <gtest/gtest.h>

#include "kk_name_cases.h"
#include "kk_sql_l.h"
#include "kk_test_db.h"

namespace {

// The kind expected of a name that yields text; a length yields a number and has the kind '+'.
const QChar blank(' ');

// System ABC, job permission ZZZZ and part ZZ, environment REAL, default owner INP.
struct prefix_window : kk_program_window {
    // Sets the system code and then the database kind; permission, part, environment and owner
    // keep the values that the window starts with.
    explicit prefix_window(QChar kind) {
        z->system_code = "ABC";
        kk_use_kind(*this, kind);
    }
};

}  // namespace

// Checks one set of names on each database kind. A name holds the system, the environment letter,
// the letter for master or work, the permission and, for the doubled forms, the part.
TEST(object_names_prefix, fixed_names_and_permission_shapes_on_every_kind) {
    // Columns: M, O, I, P, L, D, F, H.
    struct prefix_row {
        const char* name;
        // One value for each kind, in the order of kk_name_kinds, because the loop reads both by
        // the same index. A new kind needs another value in every row.
        QVector<QString> values;
    };
    const QVector<prefix_row> rows = {
        {"_M",
         {"K_ABC_R_M_ZZZZ.DBO.ZZZZ", "K_ABC_R_D_ZZZZ.ZZZZ", "K_ABC_R_M_ZZZZ.ZZZZ", "K_ABC_R_M_ZZZZ.ZZZZ",
          "k_abc_r_m_zzzz.ZZZZ", "RDZZZZ", "KABCRMZZZZ.ZZZZ", "KABCRDZZZZ.ZZZZ"}},
        {"_MM",
         {"K_ABC_R_M_ZZZZ.DBO.ZZZZZZ", "K_ABC_R_D_ZZZZ.ZZZZZZ", "K_ABC_R_M_ZZZZ.ZZZZZZ", "K_ABC_R_M_ZZZZ.ZZZZZZ",
          "k_abc_r_m_zzzz.ZZZZZZ", "RDZZZZZZ", "KABCRMZZZZ.ZZZZZZ", "KABCRDZZZZ.ZZZZZZ"}},
        {"_MX",
         {"K_ABC_R_M_ZZZZ.DBO.", "K_ABC_R_D_ZZZZ.", "K_ABC_R_M_ZZZZ.", "K_ABC_R_M_ZZZZ.", "k_abc_r_m_zzzz.", "RD",
          "KABCRMZZZZ.", "KABCRDZZZZ."}},
        {"_W",
         {"K_ABC_R_W_ZZZZ.DBO.ZZZZ__I", "K_ABC_R_I_ZZZZ.ZZZZ__I", "K_ABC_R_W_ZZZZ.ZZZZ__I", "K_ABC_R_W_ZZZZ.ZZZZ__I",
          "k_abc_r_w_zzzz.ZZZZ__I", "RIZZZZ__I", "KABCRWZZZZ.ZZZZ__I", "KABCRIZZZZ.ZZZZ__I"}},
        {"_WW",
         {"K_ABC_R_W_ZZZZ.DBO.ZZZZZZI", "K_ABC_R_I_ZZZZ.ZZZZZZI", "K_ABC_R_W_ZZZZ.ZZZZZZI", "K_ABC_R_W_ZZZZ.ZZZZZZI",
          "k_abc_r_w_zzzz.ZZZZZZI", "RIZZZZZZI", "KABCRWZZZZ.ZZZZZZI", "KABCRIZZZZ.ZZZZZZI"}},
        {"_WX",
         {"K_ABC_R_W_ZZZZ.DBO.", "K_ABC_R_I_ZZZZ.", "K_ABC_R_W_ZZZZ.", "K_ABC_R_W_ZZZZ.", "k_abc_r_w_zzzz.", "RI",
          "KABCRWZZZZ.", "KABCRIZZZZ."}},
        {"_WW_OUT",
         {"K_ABC_R_W_ZZZZ.DBO.ZZZZZZO", "K_ABC_R_O_ZZZZ.ZZZZZZO", "K_ABC_R_W_ZZZZ.ZZZZZZO", "K_ABC_R_W_ZZZZ.ZZZZZZO",
          "k_abc_r_w_zzzz.ZZZZZZO", "ROZZZZZZO", "KABCRWZZZZ.ZZZZZZO", "KABCROZZZZ.ZZZZZZO"}},
        {"_MP_ABCD",
         {"K_ABC_R_M_ABCD.DBO.ABCD", "K_ABC_R_D_ABCD.ABCD", "K_ABC_R_M_ABCD.ABCD", "K_ABC_R_M_ABCD.ABCD",
          "k_abc_r_m_abcd.ABCD", "RDABCD", "KABCRMABCD.ABCD", "KABCRDABCD.ABCD"}},
        {"_WP_O_ABCD",
         {"K_ABC_R_W_ABCD.DBO.ABCD__O", "K_ABC_R_O_ABCD.ABCD__O", "K_ABC_R_W_ABCD.ABCD__O", "K_ABC_R_W_ABCD.ABCD__O",
          "k_abc_r_w_abcd.ABCD__O", "ROABCD__O", "KABCRWABCD.ABCD__O", "KABCROABCD.ABCD__O"}},
        {"_WX_ABCD",
         {"K_ABC_R_W_ABCD.DBO.", "K_ABC_R_I_ABCD.", "K_ABC_R_W_ABCD.", "K_ABC_R_W_ABCD.", "k_abc_r_w_abcd.", "RI",
          "KABCRWABCD.", "KABCRIABCD."}},
    };
    for (int k = 0; k < kk_name_kinds.size(); ++k) {
        SCOPED_TRACE(std::string("kind ") + kk_name_kinds.at(k).toLatin1());
        prefix_window w(kk_name_kinds.at(k));
        // Runs each row by itself against the value of the current kind, with a blank kind letter
        // and no error text.
        for (const prefix_row& row : rows)
            kk_expect_names(w.top(), {{row.name, true, row.values.at(k), blank, ""}});
    }
}

// Uses a single kind, so that only the name itself changes the result: which environment, which
// direction and which permission it asks for.
TEST(object_names_prefix, environment_and_direction_from_the_name_on_sql_server) {
    prefix_window w('M');
    const std::vector<kk_name_case> cases = {
        {"_M_TEST", true, "K_ABC_T_M_ZZZZ.DBO.ZZZZ", blank, ""},
        {"_M_REAL", true, "K_ABC_R_M_ZZZZ.DBO.ZZZZ", blank, ""},
        {"_MM_TEST", true, "K_ABC_T_M_ZZZZ.DBO.ZZZZZZ", blank, ""},
        {"_MM_REAL", true, "K_ABC_R_M_ZZZZ.DBO.ZZZZZZ", blank, ""},
        {"_W_OUT", true, "K_ABC_R_W_ZZZZ.DBO.ZZZZ__O", blank, ""},
        {"_W_O", true, "K_ABC_R_W_ZZZZ.DBO.ZZZZ__O", blank, ""},
        {"_W_INP", true, "K_ABC_R_W_ZZZZ.DBO.ZZZZ__I", blank, ""},
        {"_W_I", true, "K_ABC_R_W_ZZZZ.DBO.ZZZZ__I", blank, ""},
        {"_W_TEST", true, "K_ABC_T_W_ZZZZ.DBO.ZZZZ__I", blank, ""},
        {"_W_REAL", true, "K_ABC_R_W_ZZZZ.DBO.ZZZZ__I", blank, ""},
        {"_W_TEST_OUT", true, "K_ABC_T_W_ZZZZ.DBO.ZZZZ__O", blank, ""},
        {"_W_TEST_O", true, "K_ABC_T_W_ZZZZ.DBO.ZZZZ__O", blank, ""},
        {"_W_TEST_INP", true, "K_ABC_T_W_ZZZZ.DBO.ZZZZ__I", blank, ""},
        {"_W_TEST_I", true, "K_ABC_T_W_ZZZZ.DBO.ZZZZ__I", blank, ""},
        {"_W_REAL_OUT", true, "K_ABC_R_W_ZZZZ.DBO.ZZZZ__O", blank, ""},
        {"_W_REAL_O", true, "K_ABC_R_W_ZZZZ.DBO.ZZZZ__O", blank, ""},
        {"_W_REAL_INP", true, "K_ABC_R_W_ZZZZ.DBO.ZZZZ__I", blank, ""},
        {"_W_REAL_I", true, "K_ABC_R_W_ZZZZ.DBO.ZZZZ__I", blank, ""},
        {"_WW_O", true, "K_ABC_R_W_ZZZZ.DBO.ZZZZZZO", blank, ""},
        {"_WW_INP", true, "K_ABC_R_W_ZZZZ.DBO.ZZZZZZI", blank, ""},
        {"_WW_I", true, "K_ABC_R_W_ZZZZ.DBO.ZZZZZZI", blank, ""},
        {"_WW_TEST", true, "K_ABC_T_W_ZZZZ.DBO.ZZZZZZI", blank, ""},
        {"_WW_REAL", true, "K_ABC_R_W_ZZZZ.DBO.ZZZZZZI", blank, ""},
        {"_WW_TEST_OUT", true, "K_ABC_T_W_ZZZZ.DBO.ZZZZZZO", blank, ""},
        {"_WW_TEST_O", true, "K_ABC_T_W_ZZZZ.DBO.ZZZZZZO", blank, ""},
        {"_WW_TEST_INP", true, "K_ABC_T_W_ZZZZ.DBO.ZZZZZZI", blank, ""},
        {"_WW_TEST_I", true, "K_ABC_T_W_ZZZZ.DBO.ZZZZZZI", blank, ""},
        {"_WW_REAL_OUT", true, "K_ABC_R_W_ZZZZ.DBO.ZZZZZZO", blank, ""},
        {"_WW_REAL_O", true, "K_ABC_R_W_ZZZZ.DBO.ZZZZZZO", blank, ""},
        {"_WW_REAL_INP", true, "K_ABC_R_W_ZZZZ.DBO.ZZZZZZI", blank, ""},
        {"_WW_REAL_I", true, "K_ABC_R_W_ZZZZ.DBO.ZZZZZZI", blank, ""},
        // The permission shapes.
        {"_MP_TEST_ABCD", true, "K_ABC_T_M_ABCD.DBO.ABCD", blank, ""},
        {"_MP_XXXX_ABCD", true, "K_ABC_T_M_ABCD.DBO.ABCD", blank, ""},
        {"_MX_ABCD", true, "K_ABC_R_M_ABCD.DBO.", blank, ""},
        {"_MX_REAL_ABCD", true, "K_ABC_R_M_ABCD.DBO.", blank, ""},
        {"_WP_ABCD", true, "K_ABC_R_W_ABCD.DBO.ABCD__I", blank, ""},
        {"_WP_OUT_ABCD", true, "K_ABC_R_W_ABCD.DBO.ABCD__O", blank, ""},
        {"_WP_XYZ_ABCD", true, "K_ABC_R_W_ABCD.DBO.ABCD__I", blank, ""},
        {"_WP_TEST_O_ABCD", true, "K_ABC_T_W_ABCD.DBO.ABCD__O", blank, ""},
        {"_WP_TEST_OUT_ABCD", true, "K_ABC_T_W_ABCD.DBO.ABCD__O", blank, ""},
        {"_WX_TEST_OUT_ABCD", true, "K_ABC_T_W_ABCD.DBO.", blank, ""},
        {"_wp_o_abcd", true, "K_ABC_R_W_ABCD.DBO.ABCD__O", blank, ""},
        // Shapes that do not fit.
        {"_MP_ABC", false, "", blank, kk_not_found("_MP_ABC")},
        {"_MP_O_ABCD", false, "", blank, kk_not_found("_MP_O_ABCD")},
        {"_MX_TEST-ABCD", false, "", blank, kk_not_found("_MX_TEST-ABCD")},
        {"_WP_ABCDE", false, "", blank, kk_not_found("_WP_ABCDE")},
        {"_WX_O-ABCD", false, "", blank, kk_not_found("_WX_O-ABCD")},
        {"_WP_TEST_O-ABCD", false, "", blank, kk_not_found("_WP_TEST_O-ABCD")},
        // Suffixes apply as to any text.
        {"_MM[1;3]", true, "K_A", blank, ""},
        {"_MM@LENGTH", true, "25", '+', ""},
        {"_MM@LOWER", true, "k_abc_r_m_zzzz.dbo.zzzzzz", blank, ""},
    };
    kk_expect_names(w.top(), cases);
}

// Changes each default that the tests above relied on, to show that the names follow the window
// and the level and hold no fixed letters.
TEST(object_names_prefix, the_job_and_the_context_decide_the_rest) {
    prefix_window w('M');
    w.z->default_owner = "OUT";
    w.z->environment = "TEST";
    // Permission and part are taken from the level, not from z: B001 and 03 together give B00103
    // in the doubled forms.
    w.top()->permission_code_s = "B001";
    w.top()->part_code_s = "03";
    kk_expect_names(w.top(), {
                                 {"_W", true, "K_ABC_T_W_B001.DBO.B001__O", blank, ""},
                                 {"_WW", true, "K_ABC_T_W_B001.DBO.B00103O", blank, ""},
                                 {"_WW_I", true, "K_ABC_T_W_B001.DBO.B00103I", blank, ""},
                                 {"_MM", true, "K_ABC_T_M_B001.DBO.B00103", blank, ""},
                                 {"_MM_REAL", true, "K_ABC_R_M_B001.DBO.B00103", blank, ""},
                                 {"_MP_ABCD", true, "K_ABC_T_M_ABCD.DBO.ABCD", blank, ""},
                                 {"_WP_ABCD", true, "K_ABC_T_W_ABCD.DBO.ABCD__O", blank, ""},
                             });
    // The method called directly gives the same text as the name _W.
    EXPECT_EQ(w.top()->_pmx_wp_s(), "K_ABC_T_W_B001.DBO.B001__O");
    w.z->default_owner = "INP";
    // The owner is read on each call, so the change from OUT to INP shows at once.
    EXPECT_EQ(w.top()->_pmx_wp_s(), "K_ABC_T_W_B001.DBO.B001__I");
}

// _MA_ on the real servers: a settings row of this test names the permission and part.
class object_names_settings : public ::testing::TestWithParam<kk_test_db::product> {};

// Writes two settings rows under one key, then resolves _MA_ names through them. Permission and
// part come from the row that is found, not from the level as with the names above.
TEST_P(object_names_settings, the_settings_row_names_the_permission_and_part) {
    KK_REQUIRE_TEST_DB(GetParam());
    kk_program_window w;
    kk_test_db::settings_v(w.z);
    w.mt.set_db_soft_v(kk_test_db::product_text_s(GetParam()));
    kk_sql_l* sql = w.mt.sql_n;
    const QString table = sql->m_real_dbo_zzzzzz_s() + "_ETC_TABLE";
    // In LIKE the underscore stands for any one character, so this removes every key that starts
    // with T15 and has at least one character more.
    const QString remove = "DELETE FROM " + table + " WHERE SYSTEM_KEY2 LIKE 'T15_%'";
    // Removes the rows of a run that stopped early, before the same keys are inserted again.
    // Finding nothing to delete is no error.
    ASSERT_EQ(sql->sql_dbo_zzzz1(remove), 0) << w.z->error_text.toStdString();
    // The first key ends in the permission and part of the menu entry: ZZZZZZ for the default and
    // A00102 for A001 with 02. The value has six characters, four for the permission and two for
    // the part.
    ASSERT_EQ(sql->sql_dbo_zzzz1("INSERT INTO " + table + " (SYSTEM_KEY1, SYSTEM_KEY2, SYSTEM_ETC) VALUES " +
                                 "('ZZZZZZ_PART2:ZZZZZZ', 'T15_SALES', 'ABCDXY')," +
                                 "('ZZZZZZ_PART2:A00102', 'T15_SALES', 'EFGH05')"),
              0)
        << w.z->error_text.toStdString();
    // The database part of the name is in small letters on MariaDB and in capitals on PostgreSQL;
    // the table part after the dot is in capitals on both.
    const bool lower = GetParam() == kk_test_db::mariadb;
    const QString head = lower ? "k_tst_r_m_abcd." : "K_TST_R_M_ABCD.";
    // The row's ABCDXY is used twice: its first four characters go into the database part, and all
    // six follow the dot. The length is therefore 15 for the head plus 6, which is 21. The name in
    // small letters still finds the row. A quote inside the key must lead to the plain not-found
    // message; if it ended the literal, the query would fail or match other rows.
    kk_expect_names(w.top(), {
                                 {"_MA_T15_SALES", true, head + "ABCDXY", blank, ""},
                                 {"_ma_t15_sales@LENGTH", true, QString::number(head.size() + 6), '+', ""},
                                 {"_MA_T15_NONE", false, "", blank,
                                  "(_MA_T15_NONE) not found ZZZZZZ_ETC_TABLE/ZZZZZZ_PART2:ZZZZZZ/T15_NONE"},
                                 // The key enters its literal as a text, whatever it holds.
                                 {"_MA_T15_O'B", false, "", blank,
                                  "(_MA_T15_O'B) not found ZZZZZZ_ETC_TABLE/ZZZZZZ_PART2:ZZZZZZ/T15_O'B"},
                                 {"_MA_T15_X' OR '1'='1", false, "", blank,
                                  "(_MA_T15_X' OR '1'='1) not found "
                                  "ZZZZZZ_ETC_TABLE/ZZZZZZ_PART2:ZZZZZZ/T15_X' OR '1'='1"},
                             });
    // The menu entry's permission and part pick the row; the environment the prefix.
    w.z->menu_permission = "A001";
    // With A001 this makes the key A00102, so the second row answers with EFGH05 although the name
    // asked for is the same.
    w.z->menu_part = "02";
    // Changes only the environment letter of the prefix from R to T; the settings row is still
    // found.
    w.z->environment = "TEST";
    const QString test_head = lower ? "k_tst_t_m_efgh." : "K_TST_T_M_EFGH.";
    kk_expect_names(w.top(), {{"_MA_T15_SALES", true, test_head + "EFGH05", blank, ""}});
    w.z->environment = "REAL";
    // Reached even when a comparison above has failed, since those do not end the test. After an
    // early stop the delete at the start of the next run does this work.
    EXPECT_EQ(sql->sql_dbo_zzzz1(remove), 0) << w.z->error_text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(servers, object_names_settings, ::testing::Values(kk_test_db::postgresql, kk_test_db::mariadb),
                         [](const ::testing::TestParamInfo<kk_test_db::product>& info) {
                             // The label becomes part of the test's name, for which GoogleTest
                             // accepts only letters, digits and underscores.
                             return std::string(info.param == kk_test_db::postgresql ? "postgresql" : "mariadb");
                         });
