// UPDATE from a source query: the text per database kind (recording stand-in), the
// operand checks of both forms, and rows changed on both servers with the count that
// _SQL_COUNT_123 gives.
#include <QCoreApplication>
#include <gtest/gtest.h>

#include "kk_recording_driver.h"
#include "kk_refusal_cases.h"
#include "kk_section_window.h"

namespace {

// Turns Qt text into std::string so that GoogleTest prints it readably in failure messages and
// takes it with <<.
std::string s(const QString& text) { return text.toStdString(); }

// Adds nothing to the GoogleTest base. Its parameter is the server product, so each TEST_P below
// runs once for each product listed at the end.
class section_update_db : public ::testing::TestWithParam<kk_test_db::product> {};

}  // namespace

TEST(section_update_text, the_statement_per_kind) {
    // The source query stands twice. The first gives the new values; the EXISTS limits the update
    // to rows that have a source row, since a subquery without a row would otherwise set A and B
    // to NULL.
    const QString row_form = "UPDATE T O SET (A,B)=(SELECT X.A,X.B FROM X WHERE X.K=O.K) WHERE EXISTS(SELECT X.A,X.B "
                             "FROM X WHERE X.K=O.K)";
    // Starts after the table name, so that a case can put "UPDATE T O" or just "UPDATE T" in
    // front. Each column gets a subquery of its own with the same WHERE, while the EXISTS keeps
    // the full value list. The two blanks after SET belong to the expected text.
    const QString per_column = " SET  A=(SELECT X.A FROM X WHERE X.K=O.K),B=(SELECT X.B FROM X WHERE X.K=O.K) WHERE "
                               "EXISTS(SELECT X.A,X.B FROM X WHERE X.K=O.K)";
    const struct {
        const char* product;
        // Names and values pair by position after the table name: A takes X.A and B takes X.B.
        QString three;  // UPDATE{T,A,B}{X.A,X.B}{X WHERE X.K=O.K}
        // The blanks around T are dropped, and the comma inside 'a,b' does not split the literal:
        // one column gets one value. The qualifier of O.A stays for O112EX, I11 and H1 and is cut
        // to A for the others.
        QString four;   // UPDATE{ T }{O.A}{'a,b'}{X}
    } cases[] = {
        {"P15", "UPDATE T O SET  A=X.A,B=X.B FROM X WHERE X.K=O.K", "UPDATE T O SET  A='a,b' FROM X"},
        {"M2019", "UPDATE O SET  A=X.A,B=X.B FROM T O,X WHERE X.K=O.K", "UPDATE O SET  A='a,b' FROM T O,X"},
        {"O112EX", row_form, "UPDATE T O SET O.A=(SELECT 'a,b' FROM X) WHERE EXISTS(SELECT 'a,b' FROM X)"},
        {"I11", row_form, "UPDATE T O SET O.A=(SELECT 'a,b' FROM X) WHERE EXISTS(SELECT 'a,b' FROM X)"},
        {"H1", row_form, "UPDATE T O SET O.A=(SELECT 'a,b' FROM X) WHERE EXISTS(SELECT 'a,b' FROM X)"},
        {"MRDB10", "UPDATE T O" + per_column,
         "UPDATE T O SET  A=(SELECT 'a,b' FROM X) WHERE EXISTS(SELECT 'a,b' FROM X)"},
        {"D3", "UPDATE T O" + per_column, "UPDATE T O SET  A=(SELECT 'a,b' FROM X) WHERE EXISTS(SELECT 'a,b' FROM X)"},
        // No correlation name for the updated table: the standard subquery form.
        {"SYMF12", "UPDATE T" + per_column, "UPDATE T SET  A=(SELECT 'a,b' FROM X) WHERE EXISTS(SELECT 'a,b' FROM X)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.product);
        kk_section_window w(1, c.product);
        kk_recording_driver driver(w.z);
        // Both forms run from one text, so the recording must hold two statements in this order.
        ASSERT_EQ(w.run("UPDATE{T,A,B}{X.A,X.B}{X WHERE X.K=O.K}UPDATE{ T }{O.A}{'a,b'}{X}"), 0)
            << s(w.z->error_text);
        // Compares the whole list, so an additional, missing or reordered statement fails as well
        // as a wrong text.
        EXPECT_EQ(driver.lines("exec "), (QStringList{"exec " + c.three, "exec " + c.four}));
    }
}

TEST(section_update_text, operand_checks_send_nothing) {
    // In the three-operand form the table is not counted as a name: T,A,B against X.A gives
    // name_count=2,values_count=1. The quoted 'a,b' counts as one value there too. The leading
    // blank in " operand2 is null" appears only for the four-operand form. The last statement is
    // well formed and differs from the others in its letter, 'M' instead of 'J'.
    const kk_refusal_case cases[] = {
        {"UPDATE{T}{X.A}{X}", 'J', 5, "under patameter count < 2"},
        {"UPDATE{T T,A}{X.A}{X}", 'J', 5, "patameter1 is null"},
        {"UPDATE{,A}{X.A}{X}", 'J', 5, "patameter1 is null"},
        {"UPDATE{T, }{X.A}{X}", 'J', 5, "patameter2 is null"},
        {"UPDATE{T,A}{}{X}", 'J', 5, "operand2 is null"},
        {"UPDATE{T,A}{X.A}{}", 'J', 5, "operand3 is null"},
        {"UPDATE{T,A,B}{X.A}{X}", 'J', 5, "name_count=2,values_count=1"},
        {"UPDATE{T,A,B}{'a,b'}{X}", 'J', 5, "name_count=2,values_count=1"},
        {"UPDATE{T T}{A}{X.A}{X}", 'J', 9, "table name space found [UPDATE{T T}]"},
        {"UPDATE{ }{A}{X.A}{X}", 'J', 9, "table name space found [UPDATE{}]"},
        {"UPDATE{T}{}{X.A}{X}", 'J', 5, " operand2 is null"},
        {"UPDATE{T}{A}{}{X}", 'J', 5, " operand3 is null"},
        {"UPDATE{T}{A}{X.A}{}", 'J', 5, " operand4 is null"},
        {"UPDATE{T}{A,B}{X.A}{X}", 'J', 5, "name_count=2,values_count=1"},
        {"UPDATE{T,A}{X.A}{X}", 'M', 9, "menu not use(UPDATE{})"},
    };
    expect_refusals(cases);
    // A skipped statement of either form reads all its operands and sends nothing.
    for (const char* text : {"IF{A=2}UPDATE{T}{A}{X.A}{X};NOP{}", "IF{A=2}UPDATE{T,A}{X.A}{X};NOP{}"}) {
        SCOPED_TRACE(text);
        kk_section_window w;
        kk_recording_driver driver(w.z);
        EXPECT_EQ(w.run(text), 0) << s(w.z->error_text);
        EXPECT_EQ(driver.lines("exec "), QStringList());
    }
}

TEST_P(section_update_db, rows_from_a_source_query) {
    KK_REQUIRE_TEST_DB(GetParam());
    kk_section_window w(1, kk_test_db::product_text_s(GetParam()));
    // Test processes run side by side on the shared servers: each keeps its tables apart.
    const QString own = QString::number(QCoreApplication::applicationPid());
    const QString prefix = w.mt.sql_n->m_real_dbo_zzzzzz_s();
    const QString target = prefix + "_I20_UPD_" + own;
    const QString source = prefix + "_I20_UPDSRC_" + own;
    // Runs set-up SQL directly on the window's SQL object instead of through a program text. A
    // query leaves its values in s_result_n, where rows() picks them up.
    const auto dbo = [&](const QString& text) {
        return w.mt.sql_n->sql(w.mt.sql_n->s_result_n, "SQL", "REAL", "DBO", "ZZZZ", text, "", "", "", "");
    };
    // Dropping first clears a table left under the same name, which would make the CREATE fail.
    for (const QString& t : {target, source}) {
        dbo("DROP TABLE IF EXISTS " + t);
        ASSERT_EQ(dbo("CREATE TABLE " + t + " (K VARCHAR(5) NOT NULL, A VARCHAR(10) NOT NULL, B VARCHAR(10) NOT NULL)"),
                  0)
            << s(w.z->error_text);
    }
    // Keys 1 and 2 stand in both tables, 3 only in the target and 4 only in the source. An update
    // must change two rows, leave 3 alone and not insert 4.
    dbo("INSERT INTO " + target + " (K,A,B) VALUES ('1','a1','b1'),('2','a2','b2'),('3','a3','b3')");
    dbo("INSERT INTO " + source + " (K,A,B) VALUES ('1','x1','y1'),('2','x2','y2'),('4','x4','y4')");
    // Gives the table as one flat text, three values a row. ORDER BY is needed because a server
    // may return updated rows in another order.
    const auto rows = [&]() {
        dbo("SELECT K,A,B FROM " + target + " ORDER BY K");
        return w.mt.sql_n->s_result_n->v.toList().join("|");
    };

    // The rows with a source row change; the one without keeps its values.
    ASSERT_EQ(w.run("DBO_UPDATE{" + target + ",A,B}{X.A,X.B}{" + source + " X WHERE X.K=O.K}"), 0)
        << s(w.z->error_text);
    EXPECT_EQ(s(w.value("_SQL_COUNT_123")), "2");
    EXPECT_EQ(s(rows()), "1|x1|y1|2|x2|y2|3|a3|b3");

    // The four-operand form with a qualified column and a literal value.
    ASSERT_EQ(w.run("DBO_UPDATE{ " + target + " }{O.B}{'q,r'}{" + source + " X WHERE X.K=O.K AND X.K='2'}"), 0)
        << s(w.z->error_text);
    EXPECT_EQ(s(w.value("_SQL_COUNT_123")), "1");
    // Only B of key 2 changes: its comma is part of the value, and key 1 keeps y1 because the
    // source condition leaves it out.
    EXPECT_EQ(s(rows()), "1|x1|y1|2|x2|q,r|3|a3|b3");

    // A refused statement changed no row, whatever the statement before it did.
    w.top()->option_values[5] = 1;
    // The source table has no column NONE, so the refusal comes from the server and not from the
    // operand checks.
    EXPECT_EQ(w.run("DBO_UPDATE{" + target + ",A}{X.NONE}{" + source + " X WHERE X.K=O.K}"), 1);
    EXPECT_NE(w.mt.status_code, 0);
    // The statement before left "1" here, so "0" shows that a failing statement resets the count.
    EXPECT_EQ(s(w.value("_SQL_COUNT_123")), "0");
    EXPECT_EQ(s(rows()), "1|x1|y1|2|x2|q,r|3|a3|b3");

    for (const QString& t : {target, source})
        dbo("DROP TABLE IF EXISTS " + t);
}

// The suffix from product_name_s names the server in the test's name, so one server's tests can be
// picked by a filter.
INSTANTIATE_TEST_SUITE_P(servers, section_update_db, ::testing::Values(kk_test_db::postgresql, kk_test_db::mariadb),
                         [](const ::testing::TestParamInfo<kk_test_db::product>& info) {
                             return kk_test_db::product_name_s(info.param).toStdString();
                         });
