// Kept values: the read of the kept-value table and the "!" names that use it, on the
// recording stand-in and on both test servers.
#include <gtest/gtest.h>

#include "kk_recording_driver.h"
#include "kk_sql_l.h"
#include "kk_test_db.h"
#include "kk_program_window.h"

namespace {

// A window of the test system TST on the computer TST_PC, on a database product.
struct keep_window : kk_program_window {
    // The product text passed in, such as "M2019" or "P15", decides how the read is written, so
    // each test builds its own window per product.
    explicit keep_window(QString product) {
        kk_test_db::settings_v(z);
        z->machine_code = "TST_PC";
        mt.run_mode = QChar('J');
        mt.set_db_soft_v(product);
    }
    // The cells of the last read as one flat list, row after row: one row of the two columns gives
    // two entries, the kept value and then its cancel mark.
    QStringList rows() const { return QVector<QString>(mt.sql_n->s_result_n->v).toList(); }
};

using answer = kk_recording_driver::answer;

// Each row is given in the order of the SELECT list, kept value first and cancel mark second; a
// swapped pair would make a live row look cancelled.
answer kept_rows(QVector<QVector<QVariant>> rows) {
    return kk_recording_driver::rows({"SYSTEM_KEEP", "Z_CANCEL"}, rows);
}

}  // namespace

TEST(keep_read, the_read_names_this_computer_and_the_name_as_literals) {
    const struct {
        const char* product;
        const char* statement;
    } cases[] = {
        {"M2019",
         "SELECT SYSTEM_KEEP,Z_CANCEL FROM K_TST_R_M_ZZZZ.DBO.ZZZZZZ_KEEP_TABLE WHERE SYSTEM_COMPUTER='TST_PC' AND "
         "SYSTEM_NAME=N'O''X'"},
        {"P15",
         "SELECT SYSTEM_KEEP,Z_CANCEL FROM K_TST_R_M_ZZZZ.ZZZZZZ_KEEP_TABLE WHERE SYSTEM_COMPUTER='TST_PC' AND "
         "SYSTEM_NAME='O''X'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.product);
        keep_window w(c.product);
        kk_recording_driver driver(w.z);
        // The run started on TEST: its DBO login reads, the table stays the REAL one.
        w.z->system_environment = "TEST";
        w.z->environment = "REAL";
        driver.exec_answers = {kept_rows({{"kept", " "}})};
        // The name goes into the statement in capitals with its quote doubled, o'x as O''X, and
        // [1;3] then cuts the value read, "kept", to its first three characters.
        const kk_evaluation r = kk_evaluate(w.top(), "!o'x[1;3]");
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.value, "kep");
        EXPECT_EQ(r.kind, QChar(' '));
        // Comparing the whole list also proves that the evaluation ran one statement and no more.
        EXPECT_EQ(driver.lines("exec "), QStringList{QString("exec ") + c.statement});
        const QString opened = driver.lines("open ").value(0);
        EXPECT_TRUE(opened.contains("K_TST_T_D_ZZZZ", Qt::CaseInsensitive)) << opened.toStdString();
    }
}

TEST(keep_read, only_one_live_row_gives_a_value) {
    const struct {
        const char* label;
        answer reply;
        const char* value;
        const char* error;
    } cases[] = {
        {"live", kept_rows({{"kept", " "}}), "kept", ""},
        {"live_and_empty", kept_rows({{"", ""}}), "", ""},
        {"cancelled", kept_rows({{"old", "20240101000000000"}}), "", ""},
        {"none", kept_rows({}), "", ""},
        {"two_rows", kept_rows({{"a", " "}, {"b", " "}}), "", ""},
        {"refused", kk_recording_driver::refusal("42P01", "no kept-value table"), "", "no kept-value table"},
    };
    // A refused read still evaluates as ok with an empty value; just the error text tells it from
    // a missing, cancelled or doubled row, which leave the error empty.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        keep_window w("P15");
        kk_recording_driver driver(w.z);
        driver.exec_answers = {c.reply};
        const kk_evaluation r = kk_evaluate(w.top(), "!K");
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.value, c.value);
        EXPECT_EQ(r.error, c.error);
    }
}

TEST(keep_read, a_read_that_never_reaches_the_database_leaves_no_older_rows) {
    keep_window w("P15");
    // With a blank database kind the read stops early with status 5, before any statement could
    // replace the rows.
    w.z->db_kind = QChar(' ');
    // The two cells have the shape of one live row, a value and an empty cancel mark, so "!K"
    // would give "stale" if the failed read left them in place.
    for (const char* v : {"stale", ""})
        w.z->add_s(w.mt.sql_n->s_result_n, v);
    EXPECT_EQ(w.top()->get_keep("K"), 5);
    EXPECT_EQ(w.rows(), QStringList());
    const kk_evaluation r = kk_evaluate(w.top(), "!K");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.value, "");
    EXPECT_EQ(r.error, "not ready (rdbms)");
}

namespace {

class keep_servers : public ::testing::TestWithParam<kk_test_db::product> {};

// Test name suffixes must be unique and hold only letters, digits and underscores. Every product
// but postgresql is labelled mariadb, so a third one needs its own branch.
std::string product_label(const ::testing::TestParamInfo<kk_test_db::product>& info) {
    return info.param == kk_test_db::postgresql ? "postgresql" : "mariadb";
}

}  // namespace

TEST_P(keep_servers, kept_cancelled_and_missing_rows_of_the_fixture) {
    KK_REQUIRE_TEST_DB(GetParam());
    keep_window w(kk_test_db::product_text_s(GetParam()));
    ASSERT_EQ(w.top()->get_keep("TST_KEPT"), 0) << w.z->error_text.toStdString();
    EXPECT_EQ(w.rows(), (QStringList{"kept on REAL", ""}));
    // The read itself succeeds on a cancelled row and hands over its stamp; it is the evaluation
    // of the "!" name that turns such a row into an empty value.
    ASSERT_EQ(w.top()->get_keep("TST_CANCELLED"), 0) << w.z->error_text.toStdString();
    EXPECT_EQ(w.rows(), (QStringList{"not live", "20240101000000000"}));

    // A lower-case name finds the same row, and [6] without a length runs from the sixth character
    // to the end: "kept on REAL" gives "on REAL".
    const struct {
        QString name;
        QString value;
    } cases[] = {
        {"!TST_KEPT", "kept on REAL"},
        {"!tst_kept[6]", "on REAL"},
        {QString::fromUtf8("!TST_\xE5\x90\x8D\xE5\x89\x8D"), QString::fromUtf8("\xE5\x80\xA4 REAL")},
        {"!TST_CANCELLED", ""},
        {"!TST_NONE", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const kk_evaluation r = kk_evaluate(w.top(), c.name);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.value, c.value);
        EXPECT_EQ(r.kind, QChar(' '));
        EXPECT_EQ(r.error, "");
    }

    // Another computer keeps nothing under the same name.
    w.z->machine_code = "OTHER_PC";
    // The window is the same one that has just read this name, so the empty value also shows that
    // the earlier result is not reused once the computer changes.
    const kk_evaluation other = kk_evaluate(w.top(), "!TST_KEPT");
    EXPECT_TRUE(other.ok);
    EXPECT_EQ(other.value, "");
}

INSTANTIATE_TEST_SUITE_P(servers, keep_servers, ::testing::Values(kk_test_db::postgresql, kk_test_db::mariadb),
                         product_label);
