// Assignment targets: what a data name resolves to, and the kept-value store behind "!"
// names on both test servers.
#include <gtest/gtest.h>

#include "kk_paint_l.h"
#include "kk_paint_list_l.h"
#include "kk_section_window.h"

namespace {

std::string s(const QString& text) { return text.toStdString(); }

class section_keep : public ::testing::TestWithParam<kk_test_db::product> {};

}  // namespace

TEST(section_targets, names_resolve_to_their_items) {
    struct target_case {
        const char* name;
        bool ok;
        const char* kind;
        const char* prefix;
        const char* type;  // of a new work item
        int decimals;
        const char* error;
    };
    const target_case cases[] = {
        {"A", true, "WORK", "", " ", 0, ""},
        {"F1", true, "DATA", "", " ", 0, ""},
        {"W2AMOUNT", true, "WORK", "", "-", 2, ""},
        {"WE1", true, "WORK", "", "E", 0, ""},
        {"WCNAME", true, "WORK", "", " ", 0, ""},
        {"WXY", true, "WORK", "", "!", 0, ""},
        {"#N", true, "COMMON", "#", "", 0, ""},
        {"%S", true, "SW", "%", "", 0, ""},
        {"!K", true, "KEEP", "", "", 0, ""},
        {"@TITLE", false, "", "", "", 0, "not set (data name @..) \"@TITLE\""},
        {"Q", false, "", "", "", 0, "not found (data name) \"Q\""},
        {"", false, "", "", "", 0, "not found (data name) \"\""},
        {"QQ", false, "", "", "", 0, "not found (data name) \"QQ\""},
    };
    for (const target_case& c : cases) {
        SCOPED_TRACE(c.name);
        kk_section_window w(1, "");
        kk_section_l* sec = w.top()->section_n;
        w.z->error_text = "";
        EXPECT_EQ(sec->w_set_name_b(c.name), c.ok);
        EXPECT_EQ(s(w.z->error_text), c.error);
        if (!c.ok)
            continue;
        EXPECT_EQ(s(sec->target_kind_s), c.kind);
        EXPECT_EQ(s(sec->target_prefix_s), c.prefix);
        if (*c.type) {
            EXPECT_EQ(s(sec->target_item_n->type1_s), c.type);
            EXPECT_EQ(sec->target_item_n->length2, c.decimals);
        }
    }

    kk_section_window w(1, "");
    kk_section_l* sec = w.top()->section_n;
    // A second assignment to an undeclared W name finds the item made first.
    ASSERT_TRUE(sec->w_set_name_b("WNEW"));
    kk_data_l* made = sec->target_item_n;
    ASSERT_TRUE(sec->w_set_name_b("WNEW"));
    EXPECT_EQ(sec->target_item_n, made);
    // Resolving a common name empties it before any value comes.
    w.mt.common_set_data_n("#OLD", "kept");
    ASSERT_TRUE(sec->w_set_name_b("#OLD"));
    EXPECT_EQ(s(sec->target_item_n->value_s), "");
    // The repeat counter asks for a new "$" replacement.
    sec->substitute_pending_b = false;
    ASSERT_TRUE(sec->w_set_name_b("_COUNTER"));
    EXPECT_TRUE(sec->substitute_pending_b);
    EXPECT_EQ(sec->target_item_n, w.z->at_da(w.z->common_data, 0));
    // A SET field assigned outside the SET phase keeps counting as unchanged.
    kk_data_l* field = w.z->add_da(w.top()->da_set_n, new kk_data_l("S1", w.z));
    field->line = 3;
    field->column = 5;
    field->length0 = 4;
    ASSERT_TRUE(sec->w_set_name_b("S1"));
    EXPECT_EQ(sec->w_set_data("v"), 0);
    EXPECT_EQ(s(field->old_s), "v");
    // The field shows its new value at once; a work item is shown nowhere.
    kk_paint_l* cell = w.top()->paint_list_n->find_n(3, 5);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(s(cell->text_s.trimmed()), "v");
    const int cells = w.top()->paint_list_n->count_i();
    ASSERT_TRUE(sec->w_set_name_b("A"));
    EXPECT_EQ(sec->w_set_data("x"), 0);
    EXPECT_EQ(w.top()->paint_list_n->count_i(), cells);
    w.top()->kind_s = "SET";
    EXPECT_EQ(sec->w_set_data("w"), 0);
    EXPECT_EQ(s(field->old_s), "v");
    // No kept value is written from a STOP section.
    w.top()->kind_s = "STOP_BEFORE";
    EXPECT_FALSE(sec->w_set_name_b("!K"));
    EXPECT_EQ(s(w.z->error_text), "not use (data name STOP.. !..) \"!K\"");
}

TEST_P(section_keep, kept_values_are_stored_per_computer_and_name) {
    KK_REQUIRE_TEST_DB(GetParam());
    kk_section_window w(1, kk_test_db::product_text_s(GetParam()));
    w.z->machine_code = "I18_PC";
    kk_sql_l* sql = w.mt.sql_n;
    const QString table = sql->m_real_dbo_zzzzzz_s() + "_KEEP_TABLE";
    const auto clean = [&] {
        sql->sql(sql->s_result_n, "SQL", "REAL", "DBO", "ZZZZ",
                 "DELETE FROM " + table + " WHERE SYSTEM_COMPUTER IN ('I18_PC','I18_PC2')", "", "", "", "");
    };
    clean();
    kk_section_l* sec = w.top()->section_n;
    const QString name30 = QString(26, QChar('N')) + "I18A";
    const QString value80(80, QChar('v'));
    ASSERT_TRUE(sec->w_set_name_b("!" + name30));
    EXPECT_EQ(sec->w_set_data(value80), 0) << s(w.z->error_text);
    EXPECT_EQ(s(w.value("!" + name30)), s(value80));
    // A second store changes the row; a cancelled row is revived.
    ASSERT_TRUE(sec->w_set_name_b("!I18_K"));
    EXPECT_EQ(sec->w_set_data("one"), 0) << s(w.z->error_text);
    ASSERT_TRUE(sec->w_set_name_b("!I18_K"));
    EXPECT_EQ(sec->w_set_data("two"), 0) << s(w.z->error_text);
    EXPECT_EQ(s(w.value("!I18_K")), "two");
    sql->sql(
        sql->s_result_n, "SQL", "REAL", "DBO", "ZZZZ",
        "UPDATE " + table + " SET Z_CANCEL='20240101000000000' WHERE SYSTEM_COMPUTER='I18_PC' AND SYSTEM_NAME='I18_K'",
        "", "", "", "");
    EXPECT_EQ(s(w.value("!I18_K")), "");
    ASSERT_TRUE(sec->w_set_name_b("!I18_K"));
    EXPECT_EQ(sec->w_set_data("three"), 0) << s(w.z->error_text);
    EXPECT_EQ(s(w.value("!I18_K")), "three");
    // Another computer keeps its own row.
    w.z->machine_code = "I18_PC2";
    EXPECT_EQ(s(w.value("!I18_K")), "");
    // Too wide a name or value is refused with 9 and writes nothing.
    ASSERT_TRUE(sec->w_set_name_b("!" + name30 + "X"));
    EXPECT_EQ(sec->w_set_data("x"), 9);
    EXPECT_EQ(s(w.z->error_text), "over (from length(NAME)>30) (!" + s(name30) + "X)");
    ASSERT_TRUE(sec->w_set_name_b("!I18_WIDE"));
    EXPECT_EQ(sec->w_set_data(value80 + "v"), 9);
    EXPECT_EQ(s(w.z->error_text), "over (from length(VALUE)>80) (!I18_WIDE)");
    const QString wide = QString(16, QChar(0x540D));
    ASSERT_TRUE(sec->w_set_name_b("!" + wide));
    EXPECT_EQ(sec->w_set_data("x"), 9);
    EXPECT_EQ(s(w.value("!I18_WIDE")), "");
    clean();
}

INSTANTIATE_TEST_SUITE_P(servers, section_keep, ::testing::Values(kk_test_db::postgresql, kk_test_db::mariadb),
                         [](const ::testing::TestParamInfo<kk_test_db::product>& info) {
                             return info.param == kk_test_db::postgresql ? "postgresql" : "mariadb";
                         });
