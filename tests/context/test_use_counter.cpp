// The use counter: when it counts, the statements per kind, and the counts on the real
// servers.
#include <gtest/gtest.h>
#include <memory>

#include "kk_db_l.h"
#include "kk_system_window.h"

namespace {

// The caller owns the window and has to delete it; the tests hand it to a unique_ptr at once. Job
// and person are fixed here because they appear word for word in the expected statements.
kk_recorded_window* use_window(const char* product) {
    auto* w = new kk_recorded_window(product);
    w->z->job_code = "SALE010203";
    w->z->person = "P01";
    return w;
}

}  // namespace

TEST(use_counter, counts_only_when_forced_or_flagged_and_never_in_a_test_run) {
    struct when_case {
        const char* label;
        int force;
        int flag;
        const char* environment;
        int statements;
    };
    // Product P15 needs two statements for one use, an insert and an update, hence the 2. A TEST
    // run sends none even when both force and flag are set.
    const when_case cases[] = {
        {"nothing_to_count", 0, 0, "REAL", 0},
        {"flag_raised", 0, 1, "REAL", 2},
        {"forced", 1, 0, "REAL", 2},
        {"test_run", 1, 1, "TEST", 0},
    };
    for (const when_case& c : cases) {
        SCOPED_TRACE(c.label);
        std::unique_ptr<kk_recorded_window> w(use_window("P15"));
        w->mt.sw_use_job = c.flag;
        w->z->system_environment = c.environment;
        EXPECT_EQ(w->mt.use_job(c.force), 0);
        EXPECT_EQ(w->statements().size(), c.statements);
        // The flag is down after each case, also when nothing was counted. A flag raised in a test
        // run is thus used up and does not count later.
        EXPECT_EQ(w->mt.sw_use_job, 0);
    }
}

TEST(use_counter, other_kinds_insert_when_missing_then_add_one) {
    struct kind_case {
        const char* product;
        const char* prefix;
        const char* dual;
    };
    // The last column is what follows the selected values in the insert. Kinds O and H select from
    // a dual table there, while M and P need no table at all.
    const kind_case cases[] = {
        {"M2019", "K_TST_R_M_ZZZZ.DBO.ZZZZZZ", ""},
        {"O19", "K_TST_R_D_ZZZZ.ZZZZZZ", " FROM DUAL"},
        {"P15", "K_TST_R_M_ZZZZ.ZZZZZZ", ""},
        // The dual table of kind H lies in the system's own schema of the environment.
        {"H1", "KTSTRDZZZZ.ZZZZZZ", " FROM KTSTRDZZZZ.ZZZZZZ_DUAL_TABLE"},
    };
    for (const kind_case& c : cases) {
        SCOPED_TRACE(c.product);
        std::unique_ptr<kk_recorded_window> w(use_window(c.product));
        EXPECT_EQ(w->mt.use_job(1), 0) << w->z->error_text.toStdString();
        const QString table = QString(c.prefix) + "_K_USE_TABLE";
        // The same expression for the month stands in the inserted values and in the key, so the
        // update finds the row that the insert has just made.
        const QString n6 = w->mt.db_n->now6_s;
        const QString key = "SYSTEM_YEAR_MONTH=" + n6 +
                            " AND SYSTEM_JOB='SALE010203' AND SYSTEM_COMPUTER='TESTPC' AND SYSTEM_PERSON='P01'";
        // The insert makes a row with the count 0 only when the key is missing, and the update
        // then adds one. A first use gives 0 + 1 = 1, and a later one finds the row and turns 5
        // into 6. The update also sets Z_CANCEL back to a blank.
        EXPECT_EQ(
            w->statements(),
            (QStringList{"INSERT INTO " + table +
                             "(Z_ADD,SYSTEM_YEAR_MONTH,SYSTEM_JOB,SYSTEM_COMPUTER,SYSTEM_PERSON,SYSTEM_USE) SELECT " +
                             w->mt.db_n->now17_s + "," + n6 + ",'SALE010203','TESTPC','P01',0" + c.dual +
                             " WHERE NOT EXISTS (SELECT 'A' FROM " + table + " WHERE " + key + ")",
                         "UPDATE " + table + " SET SYSTEM_USE=SYSTEM_USE+1,Z_CANCEL=' ' WHERE " + key}));
    }
}

TEST(use_counter, mariadb_inserts_or_counts_in_one_statement) {
    std::unique_ptr<kk_recorded_window> w(use_window("MRDB10"));
    // The person is O'N followed by one backslash. In the statement both the quote and the
    // backslash are doubled, since MariaDB by default treats a backslash in a text as an escape.
    w->z->person = "O'N\\";
    EXPECT_EQ(w->mt.use_job(1), 0);
    // Here a new row starts at 1 and not at 0, because no update follows the insert: an existing
    // key takes the branch that adds one instead.
    EXPECT_EQ(w->statements(),
              QStringList{"INSERT INTO k_tst_r_m_zzzz.ZZZZZZ_K_USE_TABLE(Z_ADD,SYSTEM_YEAR_MONTH,SYSTEM_JOB,"
                          "SYSTEM_COMPUTER,SYSTEM_PERSON,SYSTEM_USE) VALUES(" +
                          w->mt.db_n->now17_s + "," + w->mt.db_n->now6_s +
                          ",'SALE010203','TESTPC','O''N\\\\',1) ON DUPLICATE KEY UPDATE "
                          "SYSTEM_USE=SYSTEM_USE+1,Z_CANCEL=' '"});
}

TEST(use_counter, a_failed_insert_fails_without_the_update_and_the_flag_stays_down) {
    std::unique_ptr<kk_recorded_window> w(use_window("P15"));
    w->mt.sw_use_job = 1;
    w->driver.exec_answers = {kk_recording_driver::refusal("42P01", "no use table")};
    // A database failure is reported as 5, and the one statement recorded shows that the update
    // was not tried after the refused insert.
    EXPECT_EQ(w->mt.use_job(0), 5);
    EXPECT_EQ(w->statements().size(), 1);
    EXPECT_EQ(w->z->error_text, "no use table");
    // The flag is lowered although the use was not counted, so a failed count is not repeated at
    // the next call.
    EXPECT_EQ(w->mt.sw_use_job, 0);

    // The first answer accepts the insert and the second refuses the update. The statements add up
    // over the test: one from the call above and two from this one make 3.
    w->driver.exec_answers = {kk_recording_driver::answer(), kk_recording_driver::refusal("40001", "locked")};
    EXPECT_EQ(w->mt.use_job(1), 5);
    EXPECT_EQ(w->statements().size(), 3);
}

namespace {

class real_use : public ::testing::TestWithParam<kk_test_db::product> {};

std::string product_label(const ::testing::TestParamInfo<kk_test_db::product>& info) {
    return info.param == kk_test_db::postgresql ? "postgresql" : "mariadb";
}

}  // namespace

TEST_P(real_use, each_use_adds_one_to_the_row_of_month_job_computer_and_person) {
    KK_REQUIRE_TEST_DB(GetParam());
    kk_system_window w(kk_test_db::product_text_s(GetParam()));
    w.z->job_code = "QUSE010101";
    const QString table = w.prefix() + "_K_USE_TABLE";
    // Runs before the counting as well as after it. Rows left by a run that stopped halfway would
    // otherwise add to the counts. The job code belongs to this test, so no other job's rows are
    // deleted.
    const QString cleanup = "DELETE FROM " + table + " WHERE SYSTEM_JOB='QUSE010101'";
    ASSERT_EQ(w.run(cleanup), 0) << w.z->error_text.toStdString();

    struct person_case {
        const char* person;  // as the context holds it
        // Placed between quotes in the SELECT below, so a quote in it is doubled: O''N finds the
        // person O'N. An empty person is stored as "?".
        const char* stored;  // as the row holds it
        int uses;
    };
    const person_case cases[] = {{"P01", "P01", 2}, {"", "?", 1}, {" ", " ", 3}, {"O'N", "O''N", 2}};
    // All the uses are counted before the first row is checked, so a use added to another person's
    // row would show as a wrong number.
    for (const person_case& c : cases) {
        w.z->person = c.person;
        for (int i = 0; i < c.uses; ++i) {
            // Needed before each call, because use_job lowers the flag and without force would
            // count only the first use.
            w.mt.sw_use_job = 1;
            ASSERT_EQ(w.mt.use_job(0), 0) << w.z->error_text.toStdString();
        }
    }
    for (const person_case& c : cases) {
        SCOPED_TRACE(c.person);
        ASSERT_EQ(w.run("SELECT SYSTEM_USE,SYSTEM_COMPUTER,SYSTEM_YEAR_MONTH,Z_CANCEL FROM " + table +
                        " WHERE SYSTEM_JOB='QUSE010101' AND SYSTEM_PERSON='" + c.stored + "'"),
                  0)
            << w.z->error_text.toStdString();
        const QStringList row = w.rows();
        // Four values mean one row of four columns. A missing or second row stops the test here,
        // before the values are read by position.
        ASSERT_EQ(row.size(), 4);
        EXPECT_EQ(row.at(0), QString::number(c.uses));
        EXPECT_EQ(row.at(1), "TESTPC");
        // The month is compared with the first six characters of the database's own time, not with
        // the clock of the machine that runs the test.
        EXPECT_EQ(row.at(2), w.sql->sql_time_s().left(6));
        EXPECT_EQ(row.at(3), "");
    }
    ASSERT_EQ(w.run("SELECT COUNT(*) FROM " + table + " WHERE SYSTEM_JOB='QUSE010101'"), 0);
    // The uses add up to 2 + 1 + 3 + 2 = 8, but there is one row for each of the four persons. It
    // also shows that the empty person and the blank one have separate rows.
    EXPECT_EQ(w.rows(), QStringList{"4"});
    EXPECT_EQ(w.run(cleanup), 0);
}

INSTANTIATE_TEST_SUITE_P(servers, real_use, ::testing::Values(kk_test_db::postgresql, kk_test_db::mariadb),
                         product_label);
