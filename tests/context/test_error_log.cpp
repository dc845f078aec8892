// The error log: the trace line, the row of the error table, the cut of long texts, the
// rollback of the failed work, and the row on the real servers.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "kk_db_l.h"
#include "kk_system_window.h"

namespace {

// The folder is made first because trace_lines later reads the trace file out of it. The switch
// has to be on before error_log_v runs, since the tests look for the line that call leaves.
void trace_on(kk_z_l* z) {
    QDir().mkpath(z->get_tmp_path_s(""));
    z->trace_switch = "1";
}

// An unreadable file gives an empty list, so the contains checks fail instead of stopping the run.
// The text is split at CR LF pairs, so a logged text whose own line break reached the file would
// come back as two entries and miss the one-line check.
QStringList trace_lines(kk_z_l* z) {
    QFile file(z->get_tmp_path_s(z->path_separator) + z->trace_file);
    if (!file.open(QIODevice::ReadOnly))
        return QStringList();
    return QString::fromUtf8(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
}

// The error text as the insert of a PostgreSQL window carries it.
QString logged_text(kk_recorded_window& w) {
    const QString insert = w.statements().value(0);
    // The error text is the last value, so the last ,' opens it, provided the text holds no ,'
    // itself. For an insert ending in ,'ab') start lands on the a, and the length leaves out the
    // closing quote and bracket, which gives ab.
    const int start = insert.lastIndexOf(",'") + 2;
    return insert.mid(start, insert.size() - start - 2).replace("''", "'");
}

}  // namespace

TEST(error_log, a_real_run_traces_on_one_line_and_inserts_the_row) {
    kk_recorded_window w("M2019");
    trace_on(w.z);
    w.z->job_code = "SALE010203";
    w.z->person = "P01";
    w.mt.error_log_v("it's broken\r\nsecond line");
    const QString now = w.mt.db_n->now17_s;
    EXPECT_EQ(w.statements(),
              QStringList{"INSERT INTO K_TST_R_M_ZZZZ.DBO.ZZZZZZ_K_ERROR_TABLE(Z_ADD,Z_ADD_PERSON,Z_LAST_COMPUTER,"
                          "Z_LAST_JOB,SYSTEM_TIME,SYSTEM_JOB,SYSTEM_COMPUTER,SYSTEM_ERROR) VALUES(" +
                          now + ",'P01','TESTPC','SALE010203'," + now +
                          ",'SALE010203','TESTPC',N'it''s broken\r\nsecond line')"});
    // The row keeps CR LF, while the trace gets one blank for each of the two characters, hence
    // the two blanks here. The quote is doubled in the SQL literal alone.
    EXPECT_TRUE(trace_lines(w.z).contains("it's broken  second line")) << trace_lines(w.z).join("|").toStdString();
}

TEST(error_log, a_run_started_on_test_traces_and_writes_no_row) {
    kk_recorded_window w("P15");
    trace_on(w.z);
    // The two members are set against each other: system_environment decides that no row is
    // written, even with environment on REAL.
    w.z->system_environment = "TEST";
    w.z->environment = "REAL";
    w.mt.error_log_v("failed");
    EXPECT_TRUE(w.driver.log.filter("exec").isEmpty());
    EXPECT_TRUE(trace_lines(w.z).contains("failed"));
}

TEST(error_log, the_failed_work_is_rolled_back_before_the_row_is_written) {
    kk_recorded_window w("P15");
    ASSERT_EQ(w.sql->sql_usr2("BEGIN TRAN", "INP"), 0);
    ASSERT_EQ(w.sql->sql_usr2("UPDATE T SET A=1", "INP"), 0);
    w.mt.error_log_v("failed");
    QStringList calls;
    // Cuts each driver call to its first two words, so "exec UPDATE T SET A=1" becomes "exec
    // UPDATE" and the list shows the order of calls without the SQL.
    for (const QString& line : w.driver.log)
        if (!line.startsWith("driver") && !line.startsWith("open"))
            calls << line.section(' ', 0, 1);
    // The order matters: a row inserted before the rollback would be undone together with the
    // failed UPDATE.
    EXPECT_EQ(calls, (QStringList{"begin", "exec UPDATE", "rollback", "exec INSERT"}));
    EXPECT_TRUE(w.driver.lines("commit").isEmpty());
}

TEST(error_log, long_texts_are_cut_at_49998_cells_between_characters) {
    const QString full = QString::fromUtf8("漢");
    const QString pair = QString::fromUtf8("😀");
    struct cut_case {
        const char* label;
        QString text;
        QString kept;
    };
    // A full-width character takes two cells and a line break character one. With a leading "a",
    // 24998 full-width characters reach 49997 cells and the next would end at 49999, so it is
    // dropped whole. The pair after 49996 letters ends exactly at 49998 and stays. After the
    // breaks, 49990 + 2 leaves room for 6 letters.
    const cut_case cases[] = {
        {"half_width", QString(60000, 'a'), QString(49998, 'a')},
        {"full_width", full.repeated(30000), full.repeated(24999)},
        {"limit_inside_a_full_width_character", "a" + full.repeated(30000), "a" + full.repeated(24998)},
        {"full_width_after_the_limit", QString(49997, 'a') + full + "b", QString(49997, 'a')},
        {"surrogate_pair_counts_once", QString(49996, 'a') + pair + "b", QString(49996, 'a') + pair},
        {"short_text_whole", "short", "short"},
        {"line_breaks_kept", QString(49990, 'a') + "\r\n" + QString(20, 'b'),
         QString(49990, 'a') + "\r\n" + QString(6, 'b')},
    };
    for (const cut_case& c : cases) {
        SCOPED_TRACE(c.label);
        kk_recorded_window w("P15");
        w.mt.error_log_v(c.text);
        const QString logged = logged_text(w);
        EXPECT_EQ(logged.size(), c.kept.size());
        // Comparing inside EXPECT_TRUE keeps a failing case from printing two texts of nearly
        // 50000 characters.
        EXPECT_TRUE(logged == c.kept);
    }
}

namespace {

class real_error_log : public ::testing::TestWithParam<kk_test_db::product> {};

// A product other than postgresql gets the label mariadb, so a third one needs its own branch
// here: test names within a suite must be unique.
std::string product_label(const ::testing::TestParamInfo<kk_test_db::product>& info) {
    return info.param == kk_test_db::postgresql ? "postgresql" : "mariadb";
}

}  // namespace

TEST_P(real_error_log, the_row_holds_the_text_cut_with_its_quotes_and_line_breaks) {
    KK_REQUIRE_TEST_DB(GetParam());
    kk_system_window w(kk_test_db::product_text_s(GetParam()));
    const QString table = w.prefix() + "_K_ERROR_TABLE";
    struct row_case {
        const char* job;
        const char* environment;
        QString text;
        QString stored;  // "" no row
    };
    const QString full = QString::fromUtf8("漢");
    // The first text carries a quote and a backslash because MariaDB reads a backslash in a
    // literal as an escape; it comes back unchanged only if both were escaped for the server.
    const row_case cases[] = {
        {"QERR010101", "REAL", "it's a \"quoted\" \\ text\nnext line", "it's a \"quoted\" \\ text\nnext line"},
        {"QERR010102", "REAL", QString(60000, 'x'), QString(49998, 'x')},
        {"QERR010103", "REAL", full.repeated(30000), full.repeated(24999)},
        {"QERR010104", "TEST", "not written", ""},
    };
    for (const row_case& c : cases) {
        SCOPED_TRACE(c.job);
        // Clears a row that a broken-off earlier run may have left, which would otherwise be read
        // as this case's result.
        ASSERT_EQ(w.run("DELETE FROM " + table + " WHERE SYSTEM_JOB='" + c.job + "'"), 0)
            << w.z->error_text.toStdString();
        w.z->job_code = c.job;
        w.z->system_environment = c.environment;
        w.mt.error_log_v(c.text);
        // Set back at once, so that just error_log_v runs under the case's environment and not the
        // statements that check and clean up.
        w.z->system_environment = "REAL";
        ASSERT_EQ(w.run("SELECT SYSTEM_ERROR,SYSTEM_COMPUTER,Z_LAST_JOB,Z_CANCEL FROM " + table +
                        " WHERE SYSTEM_JOB='" + c.job + "'"),
                  0)
            << w.z->error_text.toStdString();
        const QStringList row = w.rows();
        if (c.stored.isEmpty()) {
            EXPECT_TRUE(row.isEmpty());
        } else {
            // Four values are one row of the four selected columns; a second row for the job would
            // make the list longer.
            ASSERT_EQ(row.size(), 4);
            EXPECT_EQ(row.at(0).size(), c.stored.size());
            EXPECT_TRUE(row.at(0) == c.stored) << row.at(0).left(80).toStdString();
            EXPECT_EQ(row.at(1), "TESTPC");
            EXPECT_EQ(row.at(2), c.job);
            EXPECT_EQ(row.at(3), "");
        }
        EXPECT_EQ(w.run("DELETE FROM " + table + " WHERE SYSTEM_JOB='" + c.job + "'"), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(servers, real_error_log, ::testing::Values(kk_test_db::postgresql, kk_test_db::mariadb),
                         product_label);
