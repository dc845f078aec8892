// The items made from a dictionary row: their names and order, the type and length
// normalisation written back into the row, the column, declaration and SET texts, the
// update in place of a second request, and requests by name through the recording
// stand-in and on the real servers.
#include <gtest/gtest.h>

#include "kk_dictionary_items.h"
#include "kk_dictionary_window.h"

namespace {

using answer = kk_recording_driver::answer;

// One word for each column of a row, in column order, so the index of a word is also the position
// of its value. The first is spelt NANE because the items carry that name, and a lookup by name
// depends on it.
const char* const words[23] = {
    "NANE",    "TABLE_TYPE", "TABLE_LENGTH1", "TABLE_LENGTH2", "DEFAULT", "NULL",    "NO",
    "TYPE1",   "TYPE2",      "LENGTH1",       "LENGTH2",       "TITLE",   "MESSAGE", "CHECK",
    "CHECK61", "CHECK62",    "CHECK63",       "CHECK64",       "CHECK65", "CHECK66", "DICTIONARY_TYPE",
    "DICTIONARY_LENGTH1", "DICTIONARY_LENGTH2",
};

// The 35 names of the items of one data name, in the order they are made.
QStringList item_names(const QString& prefix, const QString& name) {
    QStringList names;
    for (const char* word : words)
        names << prefix + word + "&" + name;
    // These twelve items are composed from several columns of the row and have no column of their
    // own. With the 23 above they make 35, so prefix & and name A give &NANE&A first and &DEFINE&A
    // last.
    for (const char* word : {"C", "C2", "C3", "CHECK1", "CHECK2", "SECTION", "LEFT", "DATA", "DATA2", "SET", "SET2",
                             "DEFINE"})
        names << prefix + word + "&" + name;
    return names;
}

// The items of one row built with prefix "&", and the row afterwards.
struct built_row {
    // The order matters: the row is put in first, the call makes the items and writes the
    // normalised values back, and only then is the row copied. A test can so compare the items
    // with the row they left behind.
    built_row(kk_dictionary_window& w, const QVector<QString>& row) {
        w.sql->rows_n->v = row;
        EXPECT_EQ(w.sql->set_dictionary2_da_i(&items.list, 0, "&", "not read"), 0);
        after = w.sql->rows_n->v;
    }
    // The name part is fixed to ITEM, so a row that overrides position 0 would find nothing
    // through this method.
    QString item(const char* word) const { return items.value(QString("&") + word + "&ITEM"); }
    kk_item_list items;
    QVector<QString> after;
};

TEST(dictionary_items, a_row_gives_35_items_in_order_under_its_prefix) {
    kk_dictionary_window w;
    // The pairs passed to the row helper are a position and its new value, so this second row
    // differs from the first in its name only.
    w.sql->rows_n->v = kk_dictionary_row() + kk_dictionary_row({{0, "OTHER"}});
    kk_item_list items;
    // The row at 23 is the second one.
    w.sql->set_dictionary2_da_i(&items.list, 23, "&A.", "");
    EXPECT_EQ(items.names(), item_names("&A.", "OTHER"));
    // Items made from a row all get a blank type, whatever type letter the row itself holds.
    for (const kk_data_l* item : items.list.v)
        EXPECT_EQ(kk_std(item->type1_s), " ") << kk_std(item->name_s);
    EXPECT_EQ(kk_std(items.value("&A.TITLE&OTHER")), "T");
    // The three column texts build on each other: name, kind and length, then the same without the
    // name, then the type as it is written in a table definition.
    EXPECT_EQ(kk_std(items.value("&A.C&OTHER")), "OTHER,C,10");
    EXPECT_EQ(kk_std(items.value("&A.C2&OTHER")), "C,10");
    EXPECT_EQ(kk_std(items.value("&A.C3&OTHER")), "CHAR(10)");
    // The first braces hold length, decimals, type and modifier. The message M has a group of its
    // own, and the title T follows after the last brace.
    EXPECT_EQ(kk_std(items.value("&A.DATA&OTHER")), "OTHER{10,0,X,}{}{}{M}{}{}{}{{}}T");
    // The SET text leaves the decimals of a CHAR empty and has the kind H where the row has X.
    // SET2 below is the same text without the name and the length.
    EXPECT_EQ(kk_std(items.value("&A.SET&OTHER")), "OTHER{10,,H,}T");
    EXPECT_EQ(kk_std(items.value("&A.SET2&OTHER")), "OTHER{,,H,}T");
    EXPECT_EQ(kk_std(items.value("&A.DEFINE&OTHER")), "10,0,X,");
    // The first row is untouched.
    EXPECT_EQ(w.sql->rows_n->v.mid(0, 23), kk_dictionary_row());

    // A base that leaves no whole row reads empty columns and writes nothing.
    kk_item_list short_items;
    w.sql->rows_n->v = {"ONLY"};
    w.sql->set_dictionary2_da_i(&short_items.list, 0, "&", "");
    // All 35 items are still made from a row of one value, with empty texts for the columns that
    // are not there. The list is not lengthened to a whole row either, as the last check shows.
    EXPECT_EQ(short_items.list.v.size(), 35);
    EXPECT_EQ(kk_std(short_items.value("&NANE&ONLY")), "ONLY");
    EXPECT_EQ(w.sql->rows_n->v, QVector<QString>{"ONLY"});
}

TEST(dictionary_items, types_and_lengths_are_normalised_into_the_row) {
    struct norm_case {
        const char* table_type;
        // The upper limit for the length of the row: with 10 here, a length of 5 stays, while 20,
        // an empty text or the letter x becomes 10. FLOAT is the exception, where 20 stays
        // although the table has 10.
        const char* table_length1;
        // The limit for the decimals of a DECIMAL: with 2 here, 4 and an empty text both become 2,
        // and 1 stays. The integer and FLOAT cases end at 0, even where the row asks for 3.
        const char* table_length2;
        // The type letter must fit the table type. Integer and DECIMAL columns keep a plus and get
        // a minus for anything else tried here, FLOAT gets F, and the date and time types get E.
        const char* type1;
        const char* length1;
        const char* length2;
        // afterwards
        const char* type1_after;
        const char* length1_after;
        const char* length2_after;
    };
    // For character columns an allowed letter such as X stays. A letter of the other groups is
    // replaced: E becomes T, and both + and F become 9.
    const norm_case cases[] = {
        {"INT", "10", "0", "", "", "3", "-", "10", "0"},
        {"INT", "10", "0", "+", "", "3", "+", "10", "0"},
        {"BIGINT", "10", "0", "F", "5", "1", "-", "5", "0"},
        {"DECIMAL", "9", "2", "", "9", "4", "-", "9", "2"},
        {"DECIMAL", "9", "2", "+", "9", "", "+", "9", "2"},
        {"DECIMAL", "9", "2", "-", "9", "1", "-", "9", "1"},
        {"CHAR", "10", "0", "X", "", "0", "X", "10", "0"},
        {"CHAR", "10", "0", "X", "5", "0", "X", "5", "0"},
        {"CHAR", "10", "0", "X", "20", "0", "X", "10", "0"},
        {"CHAR", "10", "0", "X", "x", "0", "X", "10", "0"},
        {"FLOAT", "10", "0", "", "20", "3", "F", "20", "0"},
        {"VARCHAR", "10", "0", "E", "", "0", "T", "10", "0"},
        {"VARCHAR", "10", "0", "+", "", "0", "9", "10", "0"},
        {"NCHAR", "10", "0", "F", "", "0", "9", "10", "0"},
        {"DATE", "8", "0", "X", "", "0", "E", "8", "0"},
        {"TIMESTAMP", "17", "0", "", "", "", "E", "17", ""},
        {"DATETIME", "17", "0", "+", "", "", "E", "17", ""},
    };
    for (const norm_case& c : cases) {
        SCOPED_TRACE(std::string(c.table_type) + " " + c.type1 + " " + c.length1 + " " + c.length2);
        kk_dictionary_window w;
        kk_sql_l* s = w.sql;
        // Only the six columns of the case are overridden. The dictionary type is the same in
        // every case, so the different results come from the table type.
        const built_row b(w, kk_dictionary_row({{s->pos_table_type_i, c.table_type},
                                                {s->pos_table_length1_i, c.table_length1},
                                                {s->pos_table_length2_i, c.table_length2},
                                                {s->pos_type1_i, c.type1},
                                                {s->pos_length1_i, c.length1},
                                                {s->pos_length2_i, c.length2}}));
        // The row must hold the corrected values, not only the items, because the texts composed
        // later are read from the row.
        EXPECT_EQ(kk_std(b.after.at(s->pos_type1_i) + "|" + b.after.at(s->pos_length1_i) + "|" +
                         b.after.at(s->pos_length2_i)),
                  std::string(c.type1_after) + "|" + c.length1_after + "|" + c.length2_after);
        EXPECT_EQ(kk_std(b.item("TYPE1")), c.type1_after);
        EXPECT_EQ(kk_std(b.item("LENGTH1")), c.length1_after);
        // The text ends in a comma because the modifier after it is empty. The TIMESTAMP case has
        // no decimals either and gives 17,,E, here.
        EXPECT_EQ(kk_std(b.item("DEFINE")), std::string(c.length1_after) + "," + c.length2_after + "," +
                                                c.type1_after + ",");
    }
}

TEST(dictionary_items, a_lone_blank_becomes_an_empty_value_in_item_and_row) {
    kk_dictionary_window w;
    kk_sql_l* s = w.sql;
    // Three columns hold one blank and the message holds two, so one row shows both sides of the
    // rule.
    const built_row b(w, kk_dictionary_row({{s->pos_no_i, " "},
                                            {s->pos_type2_i, " "},
                                            {s->pos_message_i, "  "},
                                            {s->pos_check_i, " "}}));
    EXPECT_EQ(kk_std(b.item("NO")), "");
    // The declaration reads the row as it is afterwards: a blank directive is empty there too.
    EXPECT_EQ(kk_std(b.item("CHECK")), "");
    // The modifier is empty in the first braces, where a blank left in the row would give {10,0,X,
    // }. The two blanks of the message are kept as they are.
    EXPECT_EQ(kk_std(b.item("DATA2")), "{10,0,X,}{}{}{  }{}{}{}{{}}T");
    EXPECT_EQ(kk_std(b.after.at(s->pos_no_i)), "");
    EXPECT_EQ(kk_std(b.item("TYPE2")), "");
    // Two blanks are no lone blank.
    EXPECT_EQ(kk_std(b.item("MESSAGE")), "  ");
    // The default is a blank within quotes, three characters in all, so the rule for a lone blank
    // does not apply to it.
    EXPECT_EQ(kk_std(b.item("DEFAULT")), "' '");
}

TEST(dictionary_items, set_texts_take_kind_decimals_modifier_and_length_from_the_normalised_row) {
    struct set_case {
        const char* table_type;
        // The letter decides the kind in the SET text: A, X and an empty one give H, N and J give
        // a slash, and an exclamation mark stays itself. Number and date columns show their
        // normalised letter.
        const char* type1;
        const char* type2;
        // An empty length falls back to the 10 of the table. A length of 1 is written as 2 in the
        // SET text, while DEFINE keeps the 1.
        const char* length1;
        // Decimals appear for INT and DECIMAL only. The CHAR, FLOAT and DATE cases leave the place
        // between the commas empty, although the row holds a 0 there.
        const char* set;
        const char* set2;
        // Length, decimals, letter and modifier of the normalised row without any further change,
        // which makes it the text to compare the SET text against.
        const char* define;
    };
    const set_case cases[] = {
        {"INT", "", "", "", "ITEM{10,0,-,}T", "ITEM{,0,-,}T", "10,0,-,"},
        {"CHAR", "A", "", "", "ITEM{10,,H,}T", "ITEM{,,H,}T", "10,0,A,"},
        {"NCHAR", "N", "K", "", "ITEM{10,,/,K}T", "ITEM{,,/,K}T", "10,0,N,K"},
        {"CHAR", "!", "", "", "ITEM{10,,!,}T", "ITEM{,,!,}T", "10,0,!,"},
        {"CHAR", "J", "I", "", "ITEM{10,,/,}T", "ITEM{,,/,}T", "10,0,J,I"},
        {"CHAR", "X", "X", "", "ITEM{10,,H,}T", "ITEM{,,H,}T", "10,0,X,X"},
        {"CHAR", "", "", "", "ITEM{10,,H,}T", "ITEM{,,H,}T", "10,0,,"},
        {"CHAR", "X", "", "1", "ITEM{2,,H,}T", "ITEM{,,H,}T", "1,0,X,"},
        {"DECIMAL", "+", "", "", "ITEM{10,0,+,}T", "ITEM{,0,+,}T", "10,0,+,"},
        {"FLOAT", "", "", "", "ITEM{10,,F,}T", "ITEM{,,F,}T", "10,0,F,"},
        {"DATE", "", "", "", "ITEM{10,,E,}T", "ITEM{,,E,}T", "10,0,E,"},
    };
    for (const set_case& c : cases) {
        SCOPED_TRACE(std::string(c.table_type) + " " + c.type1 + " " + c.type2 + " " + c.length1);
        kk_dictionary_window w;
        kk_sql_l* s = w.sql;
        // Both types are set alike, so the effective type is the table type in each case and the
        // dictionary cannot shift the result.
        const built_row b(w, kk_dictionary_row({{s->pos_table_type_i, c.table_type},
                                                {s->pos_dictionary_type_i, c.table_type},
                                                {s->pos_type1_i, c.type1},
                                                {s->pos_type2_i, c.type2},
                                                {s->pos_length1_i, c.length1}}));
        EXPECT_EQ(kk_std(b.item("SET")), c.set);
        EXPECT_EQ(kk_std(b.item("SET2")), c.set2);
        EXPECT_EQ(kk_std(b.item("DEFINE")), c.define);
    }
}

TEST(dictionary_items, column_texts_follow_the_effective_type) {
    struct column_case {
        const char* table_type;
        const char* dictionary_type;
        const char* length1;
        const char* length2;
        // The kind letter follows the effective type. CHAR with a dictionary type of NCHAR counts
        // as NCHAR, which has no letter, so the text is ITEM,10 and not ITEM,C,10.
        const char* c;
        const char* c2;
        // This text follows the table type, even where the dictionary type wins for the other two:
        // VARCHAR with NVARCHAR gives NV,40 above but VARCHAR(40) here. INT and FLOAT carry no
        // length, and DATE shows both of its lengths.
        const char* c3;
    };
    const column_case cases[] = {
        {"DECIMAL", "DECIMAL", "9", "2", "ITEM,D,9,2", "D,9,2", "DECIMAL(9,2)"},
        {"CHAR", "CHAR", "10", "0", "ITEM,C,10", "C,10", "CHAR(10)"},
        {"INT", "INT", "10", "0", "ITEM,I", "I", "INT"},
        {"CHAR", "NCHAR", "10", "0", "ITEM,10", "10", "CHAR(10)"},
        {"VARCHAR", "NVARCHAR", "40", "0", "ITEM,NV,40", "NV,40", "VARCHAR(40)"},
        {"DATE", "DATE", "8", "0", "ITEM,DATE", "DATE", "DATE(8,0)"},
        {"FLOAT", "FLOAT", "10", "0", "ITEM,F", "F", "FLOAT"},
    };
    for (const column_case& c : cases) {
        kk_dictionary_window w;
        kk_sql_l* s = w.sql;
        const built_row b(w, kk_dictionary_row({{s->pos_table_type_i, c.table_type},
                                                {s->pos_dictionary_type_i, c.dictionary_type},
                                                {s->pos_table_length1_i, c.length1},
                                                {s->pos_table_length2_i, c.length2}}));
        EXPECT_EQ(kk_std(b.item("C")), c.c) << c.table_type << " " << c.dictionary_type;
        EXPECT_EQ(kk_std(b.item("C2")), c.c2) << c.table_type << " " << c.dictionary_type;
        EXPECT_EQ(kk_std(b.item("C3")), c.c3) << c.table_type << " " << c.dictionary_type;
    }
}

TEST(dictionary_items, a_second_request_updates_the_items_in_place) {
    kk_dictionary_window w;
    kk_item_list items;
    // An item that belongs to no dictionary row stands first, to show that requests neither move
    // nor change what others put in the list.
    items.list.v << new kk_data_l("&KEEP", "kept", "+", w.z);
    w.sql->rows_n->v = kk_dictionary_row();
    w.sql->set_dictionary2_da_i(&items.list, 0, "&", "");
    // Every item, the foreign one included, gets the type 9. After the second request a blank type
    // marks an item that was written again, and a 9 one that was left alone.
    for (kk_data_l* item : items.list.v)
        item->type1_s = "9";
    w.sql->rows_n->v = kk_dictionary_row({{w.sql->pos_title_i, "New title"}});
    w.sql->set_dictionary2_da_i(&items.list, 0, "&", "");
    // The names and their order are those of the first request, so the second one added no
    // duplicates.
    EXPECT_EQ(items.names(), QStringList{"&KEEP"} + item_names("&", "ITEM"));
    EXPECT_EQ(kk_std(items.value("&TITLE&ITEM")), "New title");
    // The composed texts are made anew too: the title at the end of the SET text is the one of the
    // second row.
    EXPECT_EQ(kk_std(items.value("&SET&ITEM")), "ITEM{10,,H,}New title");
    EXPECT_EQ(kk_std(items.type("&TITLE&ITEM")), " ");
    EXPECT_EQ(kk_std(items.type("&KEEP")), "9");

    // A name given in lower case finds the item that holds it in upper case.
    w.sql->set_table_add_da_v(&items.list, "&title&item", "lower", "");
    // A type that is passed in is stored as given, whereas the empty one in the call before
    // becomes a blank.
    w.sql->set_table_add_da_v(&items.list, "&keep", "again", "+");
    EXPECT_EQ(items.list.v.size(), 36);
    EXPECT_EQ(kk_std(items.value("&TITLE&ITEM")), "lower");
    EXPECT_EQ(kk_std(items.value("&KEEP") + items.type("&KEEP")), "again+");
    // No item has this name in either case, so one is added at the end, with its name in upper
    // case and a blank for the empty type.
    w.sql->set_table_add_da_v(&items.list, "&new", "v", "");
    EXPECT_EQ(kk_std(items.names().last() + "=" + items.value("&NEW") + "|" + items.type("&NEW")), "&NEW=v| ");
}

// A dictionary answer of the stand-in: one row of 23 text fields.
answer dictionary_answer(const QVector<QString>& row) {
    QStringList fields;
    QVector<QVariant> values;
    // The number of fields follows the row passed in, so the row must already have its 23 values.
    for (int i = 0; i < row.size(); ++i) {
        fields << "C" + QString::number(i);
        values << QVariant(row.at(i));
    }
    return kk_recording_driver::rows(fields, {values});
}

TEST(dictionary_items, a_request_looks_up_each_name_and_stops_at_the_first_missing_one) {
    kk_dictionary_recorded w("P15");
    // The answers are used up in the order of the statements, so the first belongs to A and the
    // second to B.
    w.driver.exec_answers = {dictionary_answer(kk_dictionary_row({{0, "A"}})),
                             dictionary_answer(kk_dictionary_row({{0, "B"}}))};
    kk_item_list items;
    ASSERT_EQ(w.sql->set_dictionary_da_i(&items.list, "A,B", "INP", "ABCD"), 0) << kk_std(w.z->error_text);
    EXPECT_EQ(items.names(), item_names("&", "A") + item_names("&", "B"));
    ASSERT_EQ(w.statements().size(), 2);
    // The second statement is the one checked, to show that the permission reaches every name of
    // the list and not just the first.
    EXPECT_TRUE(
        w.statements().at(1).contains("T.SYSTEM_DATA_NAME='B' AND T.Z_CANCEL=' '  AND T.SYSTEM_PERMISSION='ABCD'"))
        << kk_std(w.statements().at(1));

    // The name after the comma keeps its blank: no such name, the items of A stay.
    kk_dictionary_recorded m("P15");
    // Only A has an answer. The second lookup then finds no row and ends the request.
    m.driver.exec_answers = {dictionary_answer(kk_dictionary_row({{0, "A"}}))};
    kk_item_list some;
    EXPECT_EQ(m.sql->set_dictionary_da_i(&some.list, "A, B,C", "INP", "ZZZZ"), 1);
    EXPECT_EQ(kk_std(m.z->error_text), "not found dictionary ( B)");
    EXPECT_EQ(some.names(), item_names("&", "A"));
    // Two statements for three names: C is never looked up once the name before it is missing.
    EXPECT_EQ(m.statements().size(), 2);

    // A refused statement: its status, and nothing made.
    kk_dictionary_recorded r("P15");
    r.driver.exec_answers = {kk_recording_driver::refusal("42P01", "relation does not exist")};
    kk_item_list none;
    // The status of the lookup is passed on unchanged, 5 for a refused statement as against 1 for
    // a missing name.
    EXPECT_EQ(r.sql->set_dictionary_da_i(&none.list, "A", "INP", "ZZZZ"), 5);
    EXPECT_TRUE(none.list.v.isEmpty());
    // An audit column needs no statement.
    EXPECT_EQ(r.sql->set_dictionary_da_i(&none.list, "Z_ADD", "INP", "ZZZZ"), 0);
    // The built-in row has the type CHAR and the length 17, and the items are made from it just as
    // from a row of the database.
    EXPECT_EQ(kk_std(none.value("&C3&Z_ADD")), "CHAR(17)");
}

// On the real servers, against the dictionary rows of tests/fixtures/system_tables_*.sql.
class dictionary_items_server : public ::testing::TestWithParam<kk_test_db::product> {};

TEST_P(dictionary_items_server, a_request_makes_the_items_of_each_dictionary_row) {
    KK_REQUIRE_TEST_DB(GetParam());
    kk_dictionary_window w(GetParam());
    kk_item_list items;
    ASSERT_EQ(w.sql->set_dictionary_da_i(&items.list, "TST_DICT_CODE,TST_DICT_QTY", "INP", "ZZZZ"), 0)
        << kk_std(w.z->error_text);
    EXPECT_EQ(items.names(), item_names("&", "TST_DICT_CODE") + item_names("&", "TST_DICT_QTY"));
    const QString code_title = QString::fromUtf8("コード");
    EXPECT_EQ(items.value("&TITLE&TST_DICT_CODE"), code_title);
    EXPECT_EQ(kk_std(items.value("&DEFAULT&TST_DICT_CODE")), "' '");
    EXPECT_EQ(kk_std(items.value("&CHECK61&TST_DICT_CODE")), "C61");
    EXPECT_EQ(kk_std(items.value("&C&TST_DICT_CODE")), "TST_DICT_CODE,C,8");
    // The entry has length 8, type X and modifier K. The X gives the kind H, the decimals of a
    // CHAR are left out, and the title follows the brace.
    EXPECT_EQ(items.value("&SET&TST_DICT_CODE"), "TST_DICT_CODE{8,,H,K}" + code_title);
    // Of the checks, CHECK and CHECK61 appear in this text. The row also holds C62 to C66, but the
    // group after C61 stays empty.
    EXPECT_EQ(items.value("&DATA2&TST_DICT_CODE"), "{8,0,X,K}{}{}" + QString::fromUtf8("{コード (REAL)}") +
                                                       "{C0}{C61}{}{{}}" + code_title);
    EXPECT_EQ(kk_std(items.value("&C3&TST_DICT_QTY")), "DECIMAL(9,2)");
    EXPECT_EQ(kk_std(items.value("&DEFINE&TST_DICT_QTY")), "9,2,+,");
    EXPECT_EQ(kk_std(items.value("&DEFAULT&TST_DICT_QTY")), "(0)");

    // A name without a live row: 1, and the items of the first stay as they were.
    kk_item_list first;
    // The missing name is in the middle on purpose: the items of the name before it stay, and the
    // name after it makes none although it has an entry.
    EXPECT_EQ(w.sql->set_dictionary_da_i(&first.list, "TST_DICT_DAY,TST_DICT_GONE,TST_DICT_QTY", "INP", "ZZZZ"), 1);
    EXPECT_EQ(kk_std(w.z->error_text), "not found dictionary (TST_DICT_GONE)");
    EXPECT_EQ(first.names(), item_names("&", "TST_DICT_DAY"));
    // The letter E is the one date columns get by normalisation, and the column text of a DATE
    // carries both lengths.
    EXPECT_EQ(kk_std(first.value("&TYPE1&TST_DICT_DAY") + "|" + first.value("&C3&TST_DICT_DAY")), "E|DATE(8,0)");
}

INSTANTIATE_TEST_SUITE_P(servers, dictionary_items_server,
                         ::testing::Values(kk_test_db::postgresql, kk_test_db::mariadb), kk_server_name);

}  // namespace
