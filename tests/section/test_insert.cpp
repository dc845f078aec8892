// INSERT and the name lists of the record statements: the SQL text through the
// recording stand-in, the operand checks of both forms, and one real row per server.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include "kk_recording_driver.h"
#include "kk_refusal_cases.h"
#include "kk_section_window.h"

namespace {

std::string s(const QString& text) { return text.toStdString(); }

// The expected texts take the audit columns from the same window, so the tests pin where these
// stand in the statement and not what they contain.
QString audit_names(kk_section_window& w) { return w.mt.z_insert_name_s(); }
QString audit_values(kk_section_window& w) { return w.mt.z_insert_value_s(); }

// Copies the list entry by entry, so that one comparison covers its length, order and content.
QStringList list_of(kk_z_l* z, s_l* list) {
    QStringList out;
    for (int i = 0; i < z->count_s_i(list); ++i)
        out << z->at_s(list, i);
    return out;
}

class section_insert_db : public ::testing::TestWithParam<kk_test_db::product> {};

}  // namespace

TEST(section_insert_text, audit_columns_first_then_the_named_columns) {
    const struct {
        const char* text;
        const char* columns;
        const char* values;
    } cases[] = {
        {"INSERT{ORDERS,A='7',X1.PRICE='10'}", ",A,PRICE", ",'7','10'"},
        {"INSERT{ ORDERS }{A='7', X1.PRICE}", ",A,PRICE", ",'7','p'"},
        {"INSERT{ORDERS,A='a,b',B}", ",A,B", ",'a,b','b0'"},
        {"INSERT{ORDERS,A='it''s'}", ",A", ",'it''s'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        kk_section_window w;
        // Declared after the window, so it is destroyed before the window whose w.z it was given.
        kk_recording_driver driver(w.z);
        // An operand without "=" sends the value of the item: X1.PRICE gives 'p' under the column
        // PRICE, its alias dropped.
        w.set("X1.PRICE", "p");
        w.set("B", "b0");
        ASSERT_EQ(w.run(c.text), 0) << s(w.z->error_text);
        // The texts of the cases begin with a comma because they continue the audit list. For
        // A='a,b',B the names end in ",A,B" and the values in ",'a,b','b0'": the quoted comma
        // splits nothing.
        const QString expected = "exec INSERT INTO ORDERS(" + audit_names(w) + c.columns + ")VALUES(" +
                                 audit_values(w) + c.values + ")";
        EXPECT_EQ(driver.lines("exec "), QStringList{expected});
    }
}

TEST(section_insert_text, operand_checks_send_nothing) {
    // The two forms word the same fault differently: a space in the table name is a parameter
    // error in the one-brace form and a table name error in the two-brace form. There a blank name
    // counts as the same fault.
    const kk_refusal_case cases[] = {
        {"INSERT{ORDERS}", 'J', 5, "under (parameter count)<2"},
        {"INSERT{OR DERS,A='1'}", 'J', 5, "find (parameter1) (' ')"},
        {"INSERT{,A='1'}", 'J', 5, "(parameter1) is null"},
        {"INSERT{OR DERS}{A='1'}", 'J', 9, "table name space found [INSERT{OR DERS}]"},
        {"INSERT{ }{A='1'}", 'J', 9, "table name space found [INSERT{}]"},
        {"INSERT{ORDERS}{ZZ='1'}", 'J', 5, "not found (data name) \"ZZ\""},
        {"INSERT{ORDERS}{A='1',ZZ}", 'J', 9, "data name (ZZ) not found"},
        {"INSERT{ORDERS}{}", 'J', 9, "data name () not found"},
        {"INSERT{ORDERS,A='1'}", 'M', 9, "menu not use(INSERT{})"},
    };
    expect_refusals(cases);
    // A skipped INSERT assigns nothing.
    kk_section_window w;
    kk_recording_driver driver(w.z);
    w.set("A", "1");
    // A is 1, so the condition fails. Had the operands been evaluated anyway, A would have become
    // 5.
    EXPECT_EQ(w.run("IF{A=2}INSERT{ORDERS,A='5'};NOP{}"), 0) << s(w.z->error_text);
    EXPECT_EQ(s(w.value("A")), "1");
    EXPECT_EQ(driver.lines("exec "), QStringList());
}

TEST(section_insert_text, name_lists_and_their_texts) {
    kk_section_window w;
    // The helpers are called directly on the section, without running a statement.
    kk_section_l* section = w.top()->section_n;
    w.set("K1", "1");
    w.set("X1.K2", "2");
    w.set("D1", "a,b");
    const QString line_end = w.z->new_line_s();

    // Line ends go, a quoted comma stays, an alias names its column.
    ASSERT_TRUE(section->split_data_b(section->sql_list1_n, section->sql_list4_n, "K1," + line_end + "X1.K2"))
        << s(w.z->error_text);
    // Lists 1 and 4 run in parallel, name and quoted value at the same index. The name keeps its
    // alias here; it is dropped only when the SQL text is built.
    EXPECT_EQ(list_of(w.z, section->sql_list1_n), (QStringList{"K1", "X1.K2"}));
    EXPECT_EQ(list_of(w.z, section->sql_list4_n), (QStringList{"'1'", "'2'"}));
    // The first text is put once in front, the second between the pairs and the "=" inside each;
    // without a value list only the names are joined.
    EXPECT_EQ(s(section->sql_data_s(" WHERE ", " AND ", section->sql_list1_n, "=", section->sql_list4_n)),
              " WHERE K1='1' AND K2='2'");
    EXPECT_EQ(s(section->sql_data_s("", ",", section->sql_list1_n)), "K1,K2");
    // The second pair of lists is filled while the first keeps its entries, as sql_insert_s below
    // reads both.
    ASSERT_TRUE(section->split_data_b(section->sql_list2_n, section->sql_list5_n, "D1"));

    // The flag decides whether lists 2 and 5 follow lists 1 and 4: with it D1 is appended, without
    // it D1 is left out although its lists are still filled. The argument puts the audit columns
    // in front.
    section->program_flag_b = true;
    EXPECT_EQ(s(section->sql_insert_s(false)), "(K1,K2,D1)VALUES('1','2','a,b')");
    EXPECT_EQ(s(section->sql_insert_s(true)), s("(" + audit_names(w) + ",K1,K2,D1)VALUES(" + audit_values(w) +
                                                ",'1','2','a,b')"));
    section->program_flag_b = false;
    EXPECT_EQ(s(section->sql_insert_s(false)), "(K1,K2)VALUES('1','2')");

    // The fill stops at the first name that is no item; earlier names keep their entries.
    EXPECT_FALSE(section->split_data_b(section->sql_list1_n, section->sql_list4_n, "K1, ZZ ,D1"));
    EXPECT_EQ(s(w.z->error_text), "not found (name) \" ZZ \"");
    // The '2' of the first fill is gone, so each fill starts from an empty list.
    EXPECT_EQ(list_of(w.z, section->sql_list4_n), (QStringList{"'1'"}));
}

TEST_P(section_insert_db, one_row_with_its_audit_columns) {
    KK_REQUIRE_TEST_DB(GetParam());
    kk_section_window w(1, kk_test_db::product_text_s(GetParam()));
    const QString table = w.mt.sql_n->m_real_dbo_zzzzzz_s() + "_I20_INSERT";
    // Clears a table left by a run that stopped at an ASSERT before the final drop; otherwise the
    // CREATE would fail.
    w.dbo("DROP TABLE IF EXISTS " + table);
    ASSERT_EQ(w.dbo("CREATE TABLE " + table + " (N VARCHAR(5) NOT NULL PRIMARY KEY, T VARCHAR(20) NOT NULL," +
                  w.mt.z_create_s() + ")"),
              0)
        << s(w.z->error_text);
    // Must be set before the INSERT, which stores it in Z_LAST_JOB; it is read back as WJ.
    w.z->job_code = "AB12000000";
    // The operands N and T must exist as items, since an unknown name is refused before anything
    // is sent.
    w.set("N", "");
    w.set("T", "");
    EXPECT_EQ(w.run("DBO_INSERT{" + table + ",N='7',T='it''s'}DBO_SQL1{SELECT N,T,Z_ADD_PERSON,Z_LAST_JOB,"
                    "Z_CANCEL FROM " + table + "}SQL1_NEXT{WN,WT,WP,WJ,WC}NOP{};"),
              0)
        << s(w.z->error_text);
    // The doubled quote of the statement is stored as a single one.
    EXPECT_EQ(s(w.value("WN") + "|" + w.value("WT") + "|" + w.value("WJ")), "7|it's|AB12000000");
    EXPECT_EQ(s(w.z->trim_s(w.value("WC"))), "");
    // The same key again: the server's refusal is the statement's failure.
    w.top()->option_values[5] = 1;
    EXPECT_EQ(w.run("DBO_INSERT{" + table + ",N='7',T='x'}"), 1);
    EXPECT_NE(w.mt.status_code, 0);
    w.dbo("DROP TABLE IF EXISTS " + table);
}

INSTANTIATE_TEST_SUITE_P(servers, section_insert_db, ::testing::Values(kk_test_db::postgresql, kk_test_db::mariadb),
                         [](const ::testing::TestParamInfo<kk_test_db::product>& info) {
                             // The suffix must be letters, digits or underscores for googletest,
                             // and different for each server.
                             return kk_test_db::product_name_s(info.param).toStdString();
                         });
