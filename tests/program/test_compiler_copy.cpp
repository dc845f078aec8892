// COPY=@ sources: the lines of a source come from the settings table once per window,
// for every include and every level; a missing source and a refused read fail the
// compile; a quote in a name reaches the statement only inside its literal; a failing
// line of a source names the source.
#include <gtest/gtest.h>

#include "../sql/kk_engine_window.h"
#include "kk_compile_window.h"
#include "kk_recording_driver.h"
#include "kk_test_db.h"

namespace {

using answer = kk_recording_driver::answer;

// The column names stand in for those of the settings table read. An empty outer vector still
// gives a reply with columns, just without rows, which is how the missing source is played below.
answer copy_rows(QVector<QVector<QVariant>> rows) {
    return kk_recording_driver::rows({"F", "N", "SYSTEM_ETC"}, rows);
}

// The newline after the last line matters: section text ends each of its lines with one, so {"L1",
// "L2"} becomes "L1\nL2\n". An empty list would give a lone newline, not an empty text.
QString lf(QStringList lines) { return lines.join("\n") + "\n"; }

}  // namespace

// The products differ in how they cut and trim the key and in how they qualify the table, so the
// whole statement is compared for each. One read has to serve three includes spread over two
// levels.
TEST(compile_copy, a_source_is_read_once_for_every_include_and_level) {
    const struct {
        const char* product;
        const char* statement;
    } cases[] = {
        {"P15",
         "SELECT '9',SUBSTR(SYSTEM_KEY2,26,5),SYSTEM_ETC FROM K_TST_R_M_ZZZZ.ZZZZZZ_ETC_TABLE WHERE "
         "SYSTEM_KEY1='ZZZZZZ_COPY' AND RTRIM(SUBSTR(SYSTEM_KEY2,1,25))='LIB' AND Z_CANCEL=' ' ORDER BY 2"},
        {"M2019",
         "SELECT '9',SUBSTRING(SYSTEM_KEY2,26,5),SYSTEM_ETC FROM K_TST_R_M_ZZZZ.DBO.ZZZZZZ_ETC_TABLE WHERE "
         "SYSTEM_KEY1='ZZZZZZ_COPY' AND RTRIM(SUBSTRING(SYSTEM_KEY2,1,25))='LIB' AND Z_CANCEL=' ' ORDER BY 2"},
        {"F10",
         "SELECT '9',SUBSTRING(SYSTEM_KEY2 FROM 26 FOR 5),SYSTEM_ETC FROM KTSTRMZZZZ.ZZZZZZ_ETC_TABLE WHERE "
         "SYSTEM_KEY1='ZZZZZZ_COPY' AND TRIM(SUBSTRING(SYSTEM_KEY2 FROM 1 FOR 25))='LIB' AND Z_CANCEL=' ' ORDER BY 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.product);
        kk_compile_window w;
        kk_test_db::settings_v(w.z);
        w.mt.set_db_soft_v(c.product);
        kk_recording_driver driver(w.z);
        driver.exec_answers = {copy_rows({{"9", "00001", "=L1"}, {"9", "00002", "=L2"}})};
        // The first block includes the source twice, once in lower case, and the second block
        // includes it once more. If names were compared as written, "@lib" and "@LIB" would count
        // as two sources and cause two reads.
        w.load_lines({"PROGRAM=NOT", "FORM=@", "DATA=A{1}", "BEGIN", "copy=@lib", "COPY=@LIB", "PROGRAM=NOT",
                      "FORM=@", "BEGIN", "COPY=@LIB"});
        ASSERT_TRUE(w.fetch()) << kk_q(w.z->error_text) << " " << kk_q(w.z->error_location);
        // The leading "=" of a stored line marks section text and is dropped, so "=L1" arrives as
        // "L1". Two includes repeat both lines in order.
        EXPECT_EQ(kk_q(w.section(0)->section2_s), kk_q(lf({"L1", "L2", "L1", "L2"})));
        ASSERT_TRUE(w.fetch_next()) << kk_q(w.z->error_text);
        EXPECT_EQ(kk_q(w.section(0)->section2_s), kk_q(lf({"L1", "L2"})));
        // Counted only after fetch_next, so that a second read by the next level would show up
        // here too.
        const QStringList sent = driver.lines("exec ");
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(kk_q(sent.at(0)), kk_q(QString("exec ") + c.statement));
        EXPECT_EQ(kk_q(QVector<QString>(w.z->included_names->v).toList().join(",")), "@LIB");
        // Lines of a source are appended behind the program's own lines, so its range starts at
        // the old count. Each line takes three entries, and two rows make 2 * 3 = 6; the end is
        // therefore one past the last entry.
        EXPECT_EQ(w.z->at_i(w.z->include_starts, 0), w.z->program_line_count);
        EXPECT_EQ(w.z->at_i(w.z->include_ends, 0), w.z->program_line_count + 6);
    }
}

// Firebird has no RTRIM: the read of a source trims the standard way, and the engine
// finds the source's lines with it.
TEST(compile_copy, the_source_read_of_firebird_runs_on_the_engine) {
    kk_compile_window w;
    kk_test_db::settings_v(w.z);
    w.mt.set_db_soft_v("D3");
    kk_recording_driver driver(w.z);
    w.load_lines({"PROGRAM=NOT", "FORM=@", "BEGIN", "COPY=@LIB"});
    // The result is ignored on purpose: no answer was prepared for the driver, and only the
    // statement it recorded is of interest.
    w.fetch();
    const QStringList sent = driver.lines("exec ");
    ASSERT_EQ(sent.size(), 1);
    // Drops the five characters of "exec " so that the bare statement can be run on the engine.
    const QString statement = sent.at(0).mid(5);
    EXPECT_TRUE(statement.contains("TRIM(TRAILING FROM SUBSTRING(SYSTEM_KEY2 FROM 1 FOR 25))='LIB'"))
        << kk_q(statement);

    kk_engine_window engine(kk_engine::firebird);
    KK_REQUIRE_ENGINE(engine);
    // The key is one text: the name padded with blanks to 25 characters, then a five-digit line
    // number from position 26. Without the trim in the statement, the padded name would have to be
    // matched along with its blanks.
    ASSERT_EQ(engine.run("INSERT INTO RDZZZZZZ_ETC_TABLE (SYSTEM_KEY1, SYSTEM_KEY2, SYSTEM_ETC) VALUES "
                         "('ZZZZZZ_COPY', 'LIB                      00001', '=L1')"),
              0)
        << kk_q(engine.z->error_text);
    EXPECT_EQ(engine.rows(statement), (QStringList{"9", "00001", "=L1"}));
}

// An empty reply and a refused statement end in different messages, but both name the table, the
// key and the source, so the two causes can be told apart.
TEST(compile_copy, a_missing_or_unreadable_source_fails_the_compile) {
    const struct {
        const char* label;
        answer reply;
        const char* error;
    } cases[] = {
        {"no rows", copy_rows({}), "not found ZZZZZZ_ETC_TABLE/ZZZZZZ_COPY(LIB)"},
        {"refused", kk_recording_driver::refusal("42P01", "no table"),
         "bad (program) ZZZZZZ_ETC_TABLE/ZZZZZZ_COPY(LIB)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        kk_compile_window w;
        kk_test_db::settings_v(w.z);
        kk_recording_driver driver(w.z);
        driver.exec_answers = {c.reply};
        const QString path = w.load_lines({"PROGRAM=NOT", "COPY=@LIB"});
        EXPECT_FALSE(w.fetch());
        EXPECT_EQ(kk_q(w.z->error_text), c.error);
        // The place is the COPY line of the including program, since there is no line of the
        // source to point at.
        EXPECT_EQ(kk_q(w.z->error_location), kk_q(path + " [000002] COPY=@LIB"));
        // A source is entered in the list of names only when its read succeeded; otherwise a later
        // include could take it for already loaded.
        EXPECT_EQ(w.z->count_s_i(w.z->included_names), 0);
    }
}

TEST(compile_copy, a_quote_in_the_name_stays_inside_its_literal) {
    kk_compile_window w;
    kk_test_db::settings_v(w.z);
    kk_recording_driver driver(w.z);
    // The operand ends at its first blank.
    w.load_lines({"PROGRAM=NOT", "COPY=@A'OR'X'='X' tail"});
    // The compile fails, but the statement has been recorded by then, and that is what the test
    // looks at.
    EXPECT_FALSE(w.fetch());
    const QStringList sent = driver.lines("exec ");
    ASSERT_EQ(sent.size(), 1);
    // The operand is A'OR'X'='X' with five quotes. Each is doubled, and one more opens and one
    // closes the literal, which gives the three quotes at its end. The AND behind it shows that
    // the statement goes on where the literal stops.
    EXPECT_TRUE(sent.at(0).contains("RTRIM(SUBSTR(SYSTEM_KEY2,1,25))='A''OR''X''=''X''' AND")) << kk_q(sent.at(0));
}

namespace {

class compile_copy_servers : public ::testing::TestWithParam<kk_test_db::product> {};

// Any product other than PostgreSQL is labelled mariadb. A third product in the instantiation
// needs its own label here, because test names within a suite must be unique.
std::string product_label(const ::testing::TestParamInfo<kk_test_db::product>& info) {
    return info.param == kk_test_db::postgresql ? "postgresql" : "mariadb";
}

// Unlike the windows above it gets no recording driver, so its reads need the prepared rows of the
// test database.
struct server_window : kk_compile_window {
    explicit server_window(kk_test_db::product p) {
        kk_test_db::settings_v(z);
        mt.set_db_soft_v(kk_test_db::product_text_s(p));
    }
};

}  // namespace

TEST_P(compile_copy_servers, sources_of_the_settings_table) {
    KK_REQUIRE_TEST_DB(GetParam());
    server_window w(GetParam());
    // The name with a quote is included between two includes of the plain one. This checks the
    // quoting against a real server and that the lines of the first source can still be found
    // after another was appended.
    w.load_lines({"PROGRAM=NOT", "FORM=@", "DATA=A{1}", "BEGIN", "COPY=@TST_LIB", "COPY=@TST_O'Q", "COPY=@TST_LIB",
                  "PROGRAM=NOT", "FORM=@", "BEGIN", "COPY=@TST_LIB"});
    ASSERT_TRUE(w.fetch()) << kk_q(w.z->error_text) << " " << kk_q(w.z->error_location);
    EXPECT_EQ(kk_q(w.section(0)->section2_s), kk_q(lf({"LIB1 REAL", "LIB2 REAL", "QUOTED", "LIB1 REAL", "LIB2 REAL"})));
    // Taken after the first level has loaded both sources, as the base for showing that the next
    // level appends nothing.
    const int entries = w.z->count_s_i(w.z->program_lines);
    ASSERT_TRUE(w.fetch_next()) << kk_q(w.z->error_text);
    EXPECT_EQ(kk_q(w.section(0)->section2_s), kk_q(lf({"LIB1 REAL", "LIB2 REAL"})));
    // The second level read nothing more.
    EXPECT_EQ(w.z->count_s_i(w.z->program_lines), entries);
    // Names stand in the order of their first include, and the repeated one is listed once.
    EXPECT_EQ(kk_q(QVector<QString>(w.z->included_names->v).toList().join(",")), "@TST_LIB,@TST_O'Q");

    server_window missing(GetParam());
    missing.load_lines({"PROGRAM=NOT", "COPY=@TST_NONE"});
    EXPECT_FALSE(missing.fetch());
    EXPECT_EQ(kk_q(missing.z->error_text), "not found ZZZZZZ_ETC_TABLE/ZZZZZZ_COPY(TST_NONE)");
}

TEST_P(compile_copy_servers, a_failing_line_of_a_source_names_the_source) {
    KK_REQUIRE_TEST_DB(GetParam());
    server_window w(GetParam());
    w.load_lines({"PROGRAM=NOT", "COPY=@TST_BAD"});
    EXPECT_FALSE(w.fetch());
    EXPECT_EQ(kk_q(w.z->error_text), "bad (command) (BAD LINE)");
    // For a line of a source the place shows the include name instead of a path, and the number
    // stored with the line, here 7, instead of its position in the program.
    EXPECT_EQ(kk_q(w.z->error_location), "@TST_BAD [000007] BAD LINE");
    EXPECT_EQ(w.mt.status_code, 9);
}

INSTANTIATE_TEST_SUITE_P(both, compile_copy_servers, ::testing::Values(kk_test_db::postgresql, kk_test_db::mariadb),
                         product_label);
