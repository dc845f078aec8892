// The settings rows of the settings table, the date format of the fixed rows, and the
// schema version check before a job.
#include <gtest/gtest.h>

#include "kk_data_l.h"
#include "kk_system_window.h"

namespace {

using answer = kk_recording_driver::answer;

// The two names are the columns of the statement that select_etc sends, in the same order: the
// row's name first, then its value.
answer settings(QVector<QVector<QVariant>> rows) {
    return kk_recording_driver::rows({"SYSTEM_KEY2", "SYSTEM_ETC"}, rows);
}

// The names and values of a list of items, name=value each.
QStringList items_of(kk_z_l* z, da_l* list) {
    // Keeps the order of the list, so the comparisons below also fix the order in which rows were
    // loaded.
    QStringList found;
    for (int i = 0; i < z->count_da_i(list); ++i)
        found << z->at_da(list, i)->name_s + "=" + z->at_da(list, i)->value_s;
    return found;
}

// Replaces the whole list, so a case holds just the pairs it names and no rows are left from
// before.
void set_fixed(kk_z_l* z, QStringList pairs) {
    z->clear_da_v(z->fixed_settings);
    // Splits at the first "=" only: "A=b=c" would give the name A and the value "b=c".
    for (const QString& pair : pairs)
        z->add_da(z->fixed_settings, new kk_data_l(pair.section('=', 0, 0), pair.section('=', 1), "", z));
}

}  // namespace

TEST(settings_table, each_group_is_read_from_the_side_of_the_run) {
    struct group_case {
        const char* environment;
        const char* key;
        const char* statement;
    };
    // The key ends SYSTEM_KEY1 in the statement, and the side shows in the database name:
    // K_TST_R_M_ZZZZ for REAL, K_TST_T_M_ZZZZ for TEST.
    const group_case cases[] = {
        {"REAL", "%",
         "SELECT SYSTEM_KEY2,SYSTEM_ETC FROM K_TST_R_M_ZZZZ.DBO.ZZZZZZ_ETC_TABLE WHERE SYSTEM_KEY1='ZZZZZZ_%' AND "
         "Z_CANCEL=' ' ORDER BY 1"},
        {"REAL", "@",
         "SELECT SYSTEM_KEY2,SYSTEM_ETC FROM K_TST_R_M_ZZZZ.DBO.ZZZZZZ_ETC_TABLE WHERE SYSTEM_KEY1='ZZZZZZ_@' AND "
         "Z_CANCEL=' ' ORDER BY 1"},
        {"TEST", "@",
         "SELECT SYSTEM_KEY2,SYSTEM_ETC FROM K_TST_T_M_ZZZZ.DBO.ZZZZZZ_ETC_TABLE WHERE SYSTEM_KEY1='ZZZZZZ_@' AND "
         "Z_CANCEL=' ' ORDER BY 1"},
    };
    for (const group_case& c : cases) {
        SCOPED_TRACE(std::string(c.environment) + c.key);
        kk_recorded_window w("M2019");
        // This member picks the side. For the TEST case it differs from the statement environment
        // below, so a mix-up of the two would read the wrong database.
        w.z->system_environment = c.environment;
        // The statement environment does not choose the side.
        w.z->environment = "REAL";
        // An old entry that must be gone afterwards: the load replaces the list and does not add
        // to it.
        w.z->add_da(w.z->switches, new kk_data_l("OLD", "x", "", w.z));
        // Mixed case in the names and an empty value are deliberate. The names arrive in capitals,
        // so that alpha is found as ALPHA, while the values stay as the table holds them, and an
        // empty one still makes an entry.
        w.driver.exec_answers = {settings({{"alpha", "1"}, {"Beta", ""}, {"C", "two words"}})};
        ASSERT_EQ(w.sql->select_etc(w.z->switches, c.key), 0) << w.z->error_text.toStdString();
        EXPECT_EQ(w.statements(), QStringList{c.statement});
        // The login follows the same side: the first letter of the environment goes into the user
        // name, so REAL connects as K_TST_R_D_ZZZZ.
        EXPECT_TRUE(
            w.driver.lines("open").value(0).contains(QString("Uid=K_TST_") + QChar(c.environment[0]) + "_D_ZZZZ;"));
        EXPECT_EQ(items_of(w.z, w.z->switches), (QStringList{"ALPHA=1", "BETA=", "C=two words"}));
    }
}

TEST(settings_table, no_rows_empty_the_list_and_a_failure_leaves_it_empty) {
    kk_recorded_window w("P15");
    w.z->add_da(w.z->fixed_settings, new kk_data_l("OLD", "x", "", w.z));
    // An answer without rows is a success: the call gives 0 and the list is empty, which a caller
    // must not take for a failure.
    w.driver.exec_answers = {settings({})};
    EXPECT_EQ(w.sql->select_etc(w.z->fixed_settings, "@"), 0);
    EXPECT_EQ(w.z->count_da_i(w.z->fixed_settings), 0);

    // Filled again, because the call above emptied it and a failing call has to be seen emptying
    // it too.
    w.z->add_da(w.z->fixed_settings, new kk_data_l("OLD", "x", "", w.z));
    // The list is lost on a failure but the date format is not. D is set here so that a reset to a
    // default would be noticed.
    w.z->date_order = "D";
    w.driver.exec_answers = {kk_recording_driver::refusal("42P01", "relation does not exist")};
    EXPECT_EQ(w.sql->select_etc(w.z->fixed_settings, "@"), 1);
    EXPECT_EQ(w.z->count_da_i(w.z->fixed_settings), 0);
    EXPECT_EQ(w.z->error_text, "relation does not exist");
    EXPECT_EQ(w.z->date_order, "D");
}

// The row counts only in group "@" and only under DATE_ with the current language. Its first
// character, in capitals, is the order, where anything but D or M means Y; the second is the
// separator, "-" when it is missing. So "d/" gives D and "/", "D" gives D and "-", and an empty
// value gives Y and "-".
TEST(settings_table, the_date_row_of_the_language_sets_the_date_format) {
    struct date_case {
        const char* label;
        const char* key;
        const char* name;
        const char* value;
        const char* order;
        const char* separator;
    };
    // The format before each case: order "Y", separator "." (not a default).
    const date_case cases[] = {
        {"day_first_with_slash", "@", "DATE_JA", "d/", "D", "/"},
        {"month_first", "@", "DATE_JA", "M-", "M", "-"},
        {"other_letter_is_year_first", "@", "DATE_JA", "x/", "Y", "/"},
        {"empty_value", "@", "DATE_JA", "", "Y", "-"},
        {"one_character", "@", "DATE_JA", "D", "D", "-"},
        {"another_language", "@", "DATE_EN", "D/", "Y", "."},
        {"a_switch_row_sets_nothing", "%", "DATE_JA", "D/", "Y", "."},
    };
    for (const date_case& c : cases) {
        SCOPED_TRACE(c.label);
        kk_recorded_window w("P15");
        w.z->language = "JA";
        w.z->date_order = "Y";
        w.z->date_separator = ".";
        // A plain row comes first, so the date row is found by its name and not by its place.
        w.driver.exec_answers = {settings({{"A", "1"}, {c.name, c.value}})};
        ASSERT_EQ(w.sql->select_etc(w.z->fixed_settings, c.key), 0);
        EXPECT_EQ(w.z->date_order, c.order);
        EXPECT_EQ(w.z->date_separator, c.separator);
    }
}

TEST(settings_rows, read_etc_loads_switches_then_fixed_rows_then_checks) {
    kk_recorded_window w("P15");
    // A job that the version check does not exempt, so the success below needs the two version
    // rows of the second answer.
    w.z->job_code = "SALE010101";
    w.driver.exec_answers = {settings({{"S1", "on"}}),
                             settings({{"ZZZZZZ_VERSION1", "32"}, {"ZZZZZZ_VERSION2", "1"}})};
    ASSERT_TRUE(w.mt.read_etc_b()) << w.z->error_text.toStdString();
    EXPECT_EQ(items_of(w.z, w.z->switches), QStringList{"S1=on"});
    EXPECT_EQ(items_of(w.z, w.z->fixed_settings), (QStringList{"ZZZZZZ_VERSION1=32", "ZZZZZZ_VERSION2=1"}));
    EXPECT_TRUE(w.statements().value(0).contains("'ZZZZZZ_%'"));
    EXPECT_TRUE(w.statements().value(1).contains("'ZZZZZZ_@'"));

    // A failed load stops before the check: its message is the database's.
    kk_recorded_window failing("P15");
    failing.z->job_code = "SALE010101";
    // The first load succeeds without rows and the second is refused. Had the check still run on
    // the empty list, the message would be the one for a missing ZZZZZZ_VERSION1.
    failing.driver.exec_answers = {settings({}), kk_recording_driver::refusal("42P01", "no settings table")};
    EXPECT_FALSE(failing.mt.read_etc_b());
    EXPECT_EQ(failing.z->error_text, "no settings table");
    EXPECT_EQ(failing.statements().size(), 2);

    kk_recorded_window first("P15");
    first.driver.exec_answers = {kk_recording_driver::refusal("42P01", "no settings table")};
    EXPECT_FALSE(first.mt.read_etc_b());
    // One statement only: after a refused load of the switches the fixed rows are not asked for.
    EXPECT_EQ(first.statements().size(), 1);
}

TEST(settings_rows, the_version_check_exempts_menus_and_repair_jobs_and_names_the_job_to_run) {
    struct version_case {
        const char* job;
        QStringList fixed;
        const char* refusal;  // "" passes
    };
    // ZZZZZZ_VERSION1 must equal 32, while ZZZZZZ_VERSION2 may be at most 1: 0 and 1 pass, 2 is
    // refused. Names are found in either case. A value with a sign is not numeric, so -32 and -1
    // get that message and not the one for a mismatch. The exempt jobs pass even with no rows at
    // all or with a wrong version, as ZZZZ010511 does with 31.
    const version_case cases[] = {
        {"ZZZZ010121", {}, ""},
        {"ZZZZ010137", {}, ""},
        {"ZZZZ010511", {"ZZZZZZ_VERSION1=31"}, ""},
        {"ZZZZ010531", {}, ""},
        {"SALE010200", {}, ""},
        {"SALE010101", {"ZZZZZZ_VERSION1=32", "ZZZZZZ_VERSION2=0"}, ""},
        {"SALE010101", {"ZZZZZZ_VERSION1=32", "ZZZZZZ_VERSION2=1"}, ""},
        {"SALE010101", {"zzzzzz_version1=32", "zzzzzz_version2=1"}, ""},
        {"SALE010101", {"ZZZZZZ_VERSION1=32", "ZZZZZZ_VERSION2=2"}, "@ZZZZZZ_VERSION2(2) > 1 UNMATCH(RUN ZZZZ010511)"},
        {"SALE010101", {"ZZZZZZ_VERSION1=31", "ZZZZZZ_VERSION2=1"}, "@ZZZZZZ_VERSION1(31) != 32 UNMATCH"},
        {"SALE010101", {"ZZZZZZ_VERSION1=-32"}, "@ZZZZZZ_VERSION1 NOT NUMERIC"},
        {"SALE010101", {"ZZZZZZ_VERSION1=3x"}, "@ZZZZZZ_VERSION1 NOT NUMERIC"},
        {"SALE010101", {}, "@ZZZZZZ_VERSION1 NOT FOUND"},
        {"SALE010101", {"ZZZZZZ_VERSION1=32"},
         "@ZZZZZZ_VERSION2 NOT FOUND(ZZZZ010121,ZZZZ010137,ZZZZ010511,ZZZZ010531 SKIP)"},
        {"SALE010101", {"ZZZZZZ_VERSION1=32", "ZZZZZZ_VERSION2=one"}, "@ZZZZZZ_VERSION2 NOT NUMERIC(RUN ZZZZ010531)"},
        {"SALE010101", {"ZZZZZZ_VERSION1=32", "ZZZZZZ_VERSION2=-1"}, "@ZZZZZZ_VERSION2 NOT NUMERIC(RUN ZZZZ010531)"},
        // The second lookup starts from the top again, whatever the first one found.
        {"SALE010101", {"ZZZZZZ_VERSION2=1", "ZZZZZZ_VERSION1=32"}, ""},
    };
    for (const version_case& c : cases) {
        SCOPED_TRACE(std::string(c.job) + " " + c.fixed.join(",").toStdString());
        kk_system_window w("P15");
        set_fixed(w.z, c.fixed);
        // Put there to show that a passing check leaves an earlier message alone, so the text by
        // itself does not tell whether the check failed.
        w.z->error_text = "before";
        const bool passed = w.mt.version_check_b(c.job);
        // Looks at the first character of the expected text: it is the terminating zero just for
        // the empty text, which stands for a pass.
        EXPECT_EQ(passed, *c.refusal == 0);
        EXPECT_EQ(w.z->error_text, passed ? QString("before") : QString(c.refusal));
    }
}

TEST(settings_rows, the_version_check_works_before_the_first_program_level) {
    kk_system_window w("P15");
    // No program level exists yet at this point, so the check must get its answer from the fixed
    // rows and the job code given, without following this pointer.
    w.mt.kk_program_n = nullptr;
    set_fixed(w.z, {"ZZZZZZ_VERSION1=32", "ZZZZZZ_VERSION2=2"});
    EXPECT_FALSE(w.mt.version_check_b("SALE010101"));
    EXPECT_EQ(w.z->error_text, "@ZZZZZZ_VERSION2(2) > 1 UNMATCH(RUN ZZZZ010511)");
}

namespace {

// The parameter is the database product, so each test of this suite runs once for each server
// listed at the end.
class real_settings : public ::testing::TestWithParam<kk_test_db::product> {};

// The items of the fixture's rows of the settings table (tests/fixtures/system_tables_*.sql),
// of any group: other entries add rows of names of their own to the same groups, and take
// them away again, while this one reads them.
QStringList fixture_items(QStringList items) {
    // Names such as TST_CANCELLED and REMARK stay in the list although the test below expects no
    // such item. If their rows were loaded, the filter would keep them and the comparison would
    // fail; without the names here they would be dropped unnoticed.
    static const QStringList names = {
        "DATE_EN",    "DATE_JA",         "TST_SYSTEM",    "ZZZZZZ_VERSION1", "ZZZZZZ_VERSION2",
        "TST_SWITCH", "TST_SWITCH_SIDE", "TST_CANCELLED", "SELECT",          "ORDER",
        "USER",       "REMARK"};
    QStringList kept;
    for (const QString& item : items)
        if (names.contains(item.section('=', 0, 0)))
            kept << item;
    return kept;
}

// Only two products are passed to the suite, so everything but PostgreSQL can be labelled mariadb.
// A third product would need a branch of its own, because GoogleTest requires different names
// within a suite.
std::string product_label(const ::testing::TestParamInfo<kk_test_db::product>& info) {
    return info.param == kk_test_db::postgresql ? "postgresql" : "mariadb";
}

}  // namespace

TEST_P(real_settings, both_sides_load_their_live_rows_and_pass_the_check) {
    KK_REQUIRE_TEST_DB(GetParam());
    for (const char* side : {"REAL", "TEST"}) {
        SCOPED_TRACE(side);
        kk_system_window w(kk_test_db::product_text_s(GetParam()));
        w.z->system_environment = side;
        // Chooses DATE_EN, whose value "M/" gives the order M and the separator "/" checked below.
        // DATE_JA is loaded as well but must not have an effect.
        w.z->language = "EN";
        w.z->job_code = "TST0010101";
        ASSERT_TRUE(w.mt.read_etc_b()) << w.z->error_text.toStdString();
        // The side is part of a value in both groups, so rows read from the other side's table
        // would not match.
        EXPECT_EQ(fixture_items(items_of(w.z, w.z->switches)),
                  (QStringList{"TST_SWITCH=1", QString("TST_SWITCH_SIDE=") + side}));
        EXPECT_EQ(fixture_items(items_of(w.z, w.z->fixed_settings)),
                  (QStringList{"DATE_EN=M/", "DATE_JA=Y-", QString("TST_SYSTEM=Test system ") + side,
                               "ZZZZZZ_VERSION1=32", "ZZZZZZ_VERSION2=1"}));
        EXPECT_EQ(w.z->date_order, "M");
        EXPECT_EQ(w.z->date_separator, "/");
    }
}

INSTANTIATE_TEST_SUITE_P(servers, real_settings, ::testing::Values(kk_test_db::postgresql, kk_test_db::mariadb),
                         product_label);
