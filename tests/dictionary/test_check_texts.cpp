// The check, list, section and join texts that a dictionary row's check directive gives,
// as the items of the row carry them, and the extra condition on its own.
#include <gtest/gtest.h>

#include "kk_dictionary_items.h"
#include "kk_dictionary_window.h"

namespace {

const QString nl = "\n";

// A window whose program has the main table ORDERS_TABLE and permission ABCD.
struct check_window : kk_dictionary_window {
    // The main table matters to these tests because a check on the program's own table normally
    // gives no query. ITEM_TABLE, used in most cases, differs from it, so their texts are
    // generated.
    check_window() {
        program.main_table_s = "ORDERS_TABLE";
        program.permission_code_s = "ABCD";
    }
    // Builds the items of a row ITEM with the directive and the six check columns.
    void build(const QString& directive, const QStringList& checks) {
        // The changes are keyed by column position. The check columns must lie next to each other
        // from pos_check61_i on, since the list index is simply added; a shorter list leaves the
        // later columns to the values of kk_dictionary_row.
        QMap<int, QString> changes{{sql->pos_check_i, directive}};
        for (int i = 0; i < checks.size(); ++i)
            changes[sql->pos_check61_i + i] = checks.at(i);
        sql->rows_n->v = kk_dictionary_row(changes);
        // One window is built several times in a row, so the items are emptied first. Otherwise a
        // text made by an earlier directive could pass for a result of the current one.
        items.clear();
        sql->set_dictionary2_da_i(&items.list, 0, "&", "");
    }
    // Items are stored under the prefix given to set_dictionary2_da_i, so item("DATA2") looks up
    // &DATA2&ITEM.
    QString item(const QString& word) const { return items.value("&" + word + "&ITEM"); }
    kk_item_list items;
};

// The declaration text of ITEM (CHAR(10), input type X, message M, title T) with the
// generated texts in their brace groups.
QString declaration(const QString& check, const QString& check2, const QString& directive, const QString& table,
                    const QString& join, const QString& section) {
    // The groups stand in a fixed order, and empty ones keep their braces. A SELECT on ITEM_TABLE
    // reads {10,0,X,}{}{query}{M}{SELECT}{ITEM_TABLE}{}{{}}T, so a text that lands in the wrong
    // group fails the comparison.
    return "{10,0,X,}{" + check + "}{" + check2 + "}{M}{" + directive + "}{" + table + "}{" + join + "}{{" + section +
           "}}T";
}

// The six check columns in order: table, key column, second column, and the further pieces of the
// condition. For a plain SELECT the third serves twice, as the second listed column and as the
// start of the condition, giving ITEM_NAME<>' '.
const QStringList item_table{"ITEM_TABLE", "ITEM_CODE", "ITEM_NAME", "<>' '", "", ""};

TEST(check_texts, a_select_lists_key_and_second_column_and_keeps_the_query_in_the_declaration_only) {
    check_window w;
    w.build("SELECT", item_table);
    const QString query = "SELECT DISTINCT ?_X?.ITEM_CODE,?_X?.ITEM_NAME FROM ITEM_TABLE ?_X?" + nl +
                          " WHERE ?_X?.Z_CANCEL=' ' " + nl + " AND(ITEM_NAME<>' ')" + nl + " ORDER BY 1";
    EXPECT_EQ(kk_std(w.item("DATA2")), kk_std(declaration("", query, "SELECT", "ITEM_TABLE", "", "")));
    EXPECT_EQ(kk_std(w.item("DATA")), kk_std("ITEM" + declaration("", query, "SELECT", "ITEM_TABLE", "", "")));
    for (const char* word : {"CHECK1", "CHECK2", "SECTION", "LEFT"})
        EXPECT_EQ(kk_std(w.item(word)), "") << word;
}

TEST(check_texts, the_second_column_forms_copy_it_and_join_on_the_key) {
    const QStringList checks{"ITEM_TABLE", "ITEM_CODE", "ITEM_NAME", "KIND='A'", "", ""};
    const QString condition = " AND(KIND='A')" + nl;
    // The join text is the key column, the condition and the Z_CANCEL test, separated by line
    // feeds. The condition already ends with one, so two follow each other here, and they remain
    // even when the condition is empty.
    const QString join = "ITEM_CODE" + nl + condition + nl + " AND ?_X?.Z_CANCEL=' '";
    check_window w;
    w.build("SELECT2", checks);
    const QString query = "SELECT DISTINCT ?_X?.ITEM_CODE,?_X?.ITEM_NAME FROM ITEM_TABLE ?_X?" + nl +
                          " WHERE ?_X?.Z_CANCEL=' ' " + nl + condition + " ORDER BY 1";
    EXPECT_EQ(kk_std(w.item("DATA2")), kk_std(declaration("", query, "SELECT2", "ITEM_TABLE", join,
                                                          "SET{?_SET??_X?.ITEM_NAME=_CHECK2};")));
    EXPECT_EQ(kk_std(w.item("LEFT")), kk_std(join));

    // The copying check section reads the second column of the row it finds.
    w.build("SECTION2", checks);
    // Unlike the list query, this one looks up a single key: it compares ITEM_CODE with the typed
    // value, selects just the second column, and has no ORDER BY. The first brace group names the
    // target that receives the column.
    const QString section =
        "IF_ERROR_SQL_SET{?_SET??_X?.ITEM_NAME}{SELECT DISTINCT ?_X?.ITEM_NAME FROM ITEM_TABLE ?_X?" + nl +
        " WHERE ?_X?.ITEM_CODE='?_DATA?'" + nl + condition + " AND ?_X?.Z_CANCEL=' '}ERROR{};";
    EXPECT_EQ(kk_std(w.item("DATA2")), kk_std(declaration("", "", "SECTION2", "ITEM_TABLE", join, section)));
    // Only the directive SECTION itself fills the item's section text.
    EXPECT_EQ(kk_std(w.item("SECTION")), "");
}

TEST(check_texts, the_existence_section_tests_the_typed_value_with_the_whole_condition) {
    check_window w;
    w.build("SECTION1", {"ITEM_TABLE", "ITEM_CODE", "", "KIND='A'", "", ""});
    // Only the existence of a row matters, so a constant blank is selected and the target group
    // stays empty. No join text is made either, as there is no second column to copy.
    const QString section = "IF_ERROR_SQL_SET{}{SELECT DISTINCT ' ' FROM ITEM_TABLE ?_X?" + nl +
                            " WHERE ?_X?.ITEM_CODE='?_DATA?'" + nl + " AND(KIND='A')" + nl +
                            " AND ?_X?.Z_CANCEL=' '}ERROR{};";
    EXPECT_EQ(kk_std(w.item("DATA2")), kk_std(declaration("", "", "SECTION1", "ITEM_TABLE", "", section)));
    // CHECK63 stands right in front of the other pieces.
    w.build("SECTION1", {"ITEM_TABLE", "ITEM_CODE", "X=1", "AND KIND='A'", "", ""});
    EXPECT_TRUE(w.item("DATA2").contains(nl + " AND(X=1AND KIND='A')" + nl + " AND ?_X?.Z_CANCEL=' '}"))
        << kk_std(w.item("DATA2"));
}

TEST(check_texts, list_forms_pick_columns_order_and_direction_by_their_modifiers) {
    struct list_case {
        const char* directive;
        bool two_columns;
        const char* ending;
        bool second_check;  // the query also becomes the second check text
        bool copy_form;     // a SELECT2 or LISTBOX2 form: CHECK63 is copied, not a condition
    };
    // A 1 after the form lists the key alone, a 2 makes it a copying form, and 22 also orders by
    // the second column. A final D sorts downwards, so SELECT22D copies the second column and ends
    // with ORDER BY 2 DESC.
    const list_case cases[] = {
        {"SELECT1D", false, " ORDER BY 1 DESC", true, false}, {"LISTBOX22", true, " ORDER BY 2", true, true},
        {"LISTBOX1", false, " ORDER BY 1", true, false},       {"SELECT22D", true, " ORDER BY 2 DESC", true, true},
        {"SELECT", true, " ORDER BY 1", true, false},          {"SELECT2D", true, " ORDER BY 1 DESC", true, true},
        // Plain LISTBOX forms make their query, but no text takes it.
        {"LISTBOX", true, " ORDER BY 1", false, false},        {"LISTBOXD", true, " ORDER BY 1 DESC", false, false},
    };
    for (const list_case& c : cases) {
        check_window w;
        w.build(c.directive, {"ITEM_TABLE", "ITEM_CODE", "ITEM_NAME", "", "", ""});
        // In the forms that do not copy, CHECK63 is part of the condition even when it stands
        // alone, so ITEM_NAME gives AND(ITEM_NAME). In the copying forms it names the column to
        // copy and is left out.
        const QString condition = c.copy_form ? QString() : " AND(ITEM_NAME)" + nl;
        const QString query = QString("SELECT DISTINCT ?_X?.ITEM_CODE") + (c.two_columns ? ",?_X?.ITEM_NAME" : "") +
                              " FROM ITEM_TABLE ?_X?" + nl + " WHERE ?_X?.Z_CANCEL=' ' " + nl + condition + c.ending;
        const QString join = c.copy_form ? "ITEM_CODE" + nl + nl + " AND ?_X?.Z_CANCEL=' '" : QString();
        const QString section = c.copy_form ? "SET{?_SET??_X?.ITEM_NAME=_CHECK2};" : "";
        EXPECT_EQ(kk_std(w.item("DATA2")),
                  kk_std(declaration("", c.second_check ? query : "", c.directive, "ITEM_TABLE", join, section)))
            << c.directive;
    }
}

TEST(check_texts, the_programs_own_table_gives_no_texts_unless_it_declares_same) {
    struct own_case {
        const char* main_table;
        const char* check_table;
        bool own;
    };
    // The main table is compared in a rewritten form: ?_MM?ORDERS counts as ?_MP_ABCD?ZZORDERS,
    // with the program's permission and the menu part ZZ, and ?_M?ORDERS as ?_MP_ABCD?ORDERS. That
    // is why the identical ?_MM? names do not match. Letter case matters too.
    const own_case cases[] = {
        {"ORDERS_TABLE", "ORDERS_TABLE", true},
        {"?_MM?ORDERS", "?_MP_ABCD?ZZORDERS", true},
        {"?_M?ORDERS", "?_MP_ABCD?ORDERS", true},
        {"?_MM?ORDERS", "?_MM?ORDERS", false},
        {"?_M?ORDERS", "?_MP_ABCD?ZZORDERS", false},
        {"ORDERS_TABLE", "orders_table", false},
    };
    for (const own_case& c : cases) {
        for (int same : {0, 1}) {
            SCOPED_TRACE(std::string(c.main_table) + " " + c.check_table + " SAME=" + std::to_string(same));
            check_window w;
            w.program.main_table_s = c.main_table;
            // Option 13 is the SAME switch. When it is set, the query is made even for the
            // program's own table.
            w.program.option_values[13] = same;
            w.build("LISTBOX1", {c.check_table, "ITEM_CODE", "X=1", "", "", ""});
            const bool texts = !c.own || same;
            const QString query = "SELECT DISTINCT ?_X?.ITEM_CODE FROM " + QString(c.check_table) + " ?_X?" + nl +
                                  " WHERE ?_X?.Z_CANCEL=' ' " + nl + " AND(X=1)" + nl + " ORDER BY 1";
            // The gate removes just the query. The directive and the check table stay in the
            // declaration in both cases.
            EXPECT_EQ(kk_std(w.item("DATA2")),
                      kk_std(declaration("", texts ? query : "", "LISTBOX1", c.check_table, "", "")));
        }
    }
    // The join text is made whatever the gate decided.
    check_window w;
    w.build("SELECT2", {"ORDERS_TABLE", "ORDER_NO", "ORDER_NAME", "", "", ""});
    EXPECT_EQ(kk_std(w.item("LEFT")), kk_std("ORDER_NO" + nl + nl + " AND ?_X?.Z_CANCEL=' '"));
    EXPECT_FALSE(w.item("DATA2").contains("SELECT DISTINCT")) << kk_std(w.item("DATA2"));
    // A menu part other than ZZ goes into the comparison name.
    w.z->menu_part = "AB";
    w.program.main_table_s = "?_MM?ORDERS";
    w.build("LISTBOX1", {"?_MP_ABCD?ZZORDERS", "ITEM_CODE", "", "", "", ""});
    EXPECT_TRUE(w.item("DATA2").contains("SELECT DISTINCT")) << kk_std(w.item("DATA2"));
}

TEST(check_texts, joined_check_forms_run_the_six_columns_together_and_make_no_query) {
    check_window w;
    // All six columns are joined without a separator, so the comma has to come from the columns
    // themselves. The first column is not taken as a check table here, and the table group stays
    // empty.
    w.build("CHECK", {"A,B", ",C", "", "", "", ""});
    EXPECT_EQ(kk_std(w.item("CHECK1")), "A,B,C");
    EXPECT_EQ(kk_std(w.item("DATA2")), kk_std(declaration("A,B,C", "", "CHECK", "", "", "")));

    // The outer blanks of the joined text are trimmed, so " X", "=" and "1 " give X=1. The digit
    // decides where the text goes: CHECK fills the first check group and item, CHECK2 the second.
    w.build("CHECK2", {" X", "=", "1 ", "", "", ""});
    EXPECT_EQ(kk_std(w.item("CHECK2")), "X=1");
    EXPECT_EQ(kk_std(w.item("CHECK1")), "");
    EXPECT_EQ(kk_std(w.item("DATA2")), kk_std(declaration("", "X=1", "CHECK2", "", "", "")));

    w.build("SECTION", {"SET{A=1};", "SET{B=2};", "", "", "", ""});
    EXPECT_EQ(kk_std(w.item("SECTION")), "SET{A=1};SET{B=2};");
    EXPECT_EQ(kk_std(w.item("DATA2")), kk_std(declaration("", "", "SECTION", "", "", "SET{A=1};SET{B=2};")));

    // A directive outside the table makes nothing, though its check table is kept.
    w.build("SELECTION", {"ITEM_TABLE", "ITEM_CODE", "", "", "", ""});
    EXPECT_TRUE(w.item("DATA2").contains("SELECT DISTINCT")) << "SELECTION begins with SELECT";
    w.build("PICK", {"ITEM_TABLE", "ITEM_CODE", "", "", "", ""});
    EXPECT_EQ(kk_std(w.item("DATA2")), kk_std(declaration("", "", "PICK", "ITEM_TABLE", "", "")));
    // No check table, no list.
    w.build("SELECT", {"", "ITEM_CODE", "", "", "", ""});
    EXPECT_EQ(kk_std(w.item("DATA2")), kk_std(declaration("", "", "SELECT", "", "", "")));
}

TEST(check_texts, the_extra_condition_joins_trims_and_wraps_its_pieces) {
    struct condition_case {
        const char* directive;
        QStringList pieces;  // CHECK63 .. CHECK66
        QString condition;
    };
    // The copying forms leave out the first piece, so SELECT2 with A and B=1 gives AND(B=1), and
    // SECTION2 with A alone gives nothing. The form is recognised by case: select2 keeps the A.
    // The marker ?_AND_SPACE? is recognised after joining, even when split over two columns, and
    // is not wrapped. Blank pieces give an empty text without a line feed.
    const condition_case cases[] = {
        {"SELECT", {"A", "<>' '", "", ""}, " AND(A<>' ')" + nl},
        {"SELECT2", {"A", "B=1", "", ""}, " AND(B=1)" + nl},
        {"SELECT22", {"A", "B=1", "", ""}, " AND(B=1)" + nl},
        {"LISTBOX22D", {"A", "B", "=", "1"}, " AND(B=1)" + nl},
        {"SECTION2", {"A", "", "", ""}, ""},
        {"SECTION1", {"A", "", "", ""}, " AND(A)" + nl},
        {"SELECT", {"?_AND", "_SPACE?", "", ""}, "?_AND_SPACE?" + nl},
        {"SELECT", {" ", "  ", "\t", ""}, ""},
        {"SELECT", {"", "", "", ""}, ""},
        {"select2", {"A", "B", "", ""}, " AND(AB)" + nl},
    };
    kk_dictionary_window w;
    for (const condition_case& c : cases)
        EXPECT_EQ(kk_std(w.mt.check_and_s(c.directive, c.pieces.at(0), c.pieces.at(1), c.pieces.at(2), c.pieces.at(3))),
                  kk_std(c.condition))
            << c.directive << " " << kk_std(c.pieces.join('|'));

    // In a list query the bare marker stands alone on its line.
    check_window cw;
    cw.build("SELECT1", {"ITEM_TABLE", "ITEM_CODE", "", "?_AND_SPACE?", "", ""});
    EXPECT_TRUE(cw.item("DATA2").contains(" WHERE ?_X?.Z_CANCEL=' ' " + nl + "?_AND_SPACE?" + nl + " ORDER BY 1"))
        << kk_std(cw.item("DATA2"));
}

}  // namespace
