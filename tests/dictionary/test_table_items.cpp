// The items of a table under an alias: per column, by role, per index, the counts and
// the audit flags, from column and index rows scripted through the recording stand-in
// and from tables of the real servers; the refused aliases and table names.
#include <gtest/gtest.h>

#include <QSet>

#include "kk_dictionary_items.h"
#include "kk_dictionary_window.h"
#include "kk_scratch_tables.h"

namespace {

using answer = kk_recording_driver::answer;

// A column row of depth 2: name, type, lengths, key position, and the dictionary's
// input type, title and type; the other values empty.
QVector<QVariant> column(const QString& name, const QString& type, const QString& length1, const QString& length2,
                         const QString& key, const QString& dictionary_type) {
    // The row starts as 23 empty strings, so a position not set below reads as an empty text. The
    // positions are a contract with the code that reads the column query: moving a value here
    // without moving it there shifts its meaning.
    QVector<QVariant> row(23, QVariant(QString()));
    row[0] = name;
    row[1] = type;
    row[2] = length1;
    row[3] = length2;
    row[5] = "0";
    // The key position is "0" for the first key column and empty for a column outside the key,
    // which is how the items are divided into KEY and DATA.
    row[6] = key;
    row[7] = "X";
    row[11] = "Title " + name;
    // The dictionary type may differ from the type of the table, whereas the two lengths below
    // repeat those of the table, so only the type can disagree in these rows.
    row[20] = dictionary_type;
    row[21] = length1;
    row[22] = length2;
    return row;
}

// The field names are just F0, F1 and so on and say nothing about the content, so the values can
// be found only by position.
answer fields_answer(int width, const QVector<QVector<QVariant>>& rows) {
    QStringList fields;
    for (int i = 0; i < width; ++i)
        fields << "F" + QString::number(i);
    return kk_recording_driver::rows(fields, rows);
}

// A table with a key, two audit columns and columns of the common types, with indexes 0 and 2.
answer example_columns() {
    // NAME and KANA have a national type in the dictionary but a plain one in the table, and come
    // out as NVARCHAR and NCHAR. QTY is INT in the table and DECIMAL in the dictionary, and stays
    // INT. The two audit columns stand between and behind the others to show that they are left
    // out wherever they are.
    return fields_answer(23, {column("CODE", "CHAR", "10", "0", "0", "CHAR"),
                              column("NAME", "VARCHAR", "40", "0", "", "NVARCHAR"),
                              column("Z_CANCEL", "CHAR", "17", "0", "", "CHAR"),
                              column("PRICE", "DECIMAL", "9", "2", "", "DECIMAL"),
                              column("QTY", "INT", "0", "0", "", "DECIMAL"),
                              column("DAY", "DATE", "8", "0", "", "DATE"),
                              column("KANA", "CHAR", "10", "0", "", "NCHAR"),
                              column("Z_ADD", "CHAR", "17", "0", "", "CHAR")});
}
answer example_indexes() {
    // Each row holds the index number, a position and a column. The position also tells the kind:
    // index 0 starts at position 0 and is reported as UNIQUE, while index 2 counts from 1 and is
    // not.
    return fields_answer(3, {{"0", "0", "CODE"}, {"2", "1", "PRICE"}, {"2", "2", "QTY"}});
}

// The order is that of system_column_flags and of the last eight items made, so it must not be
// sorted.
const char* const audit_columns[8] = {"Z_CANCEL", "Z_CANCEL_PERSON", "Z_CHANGE",        "Z_CHANGE_PERSON",
                                      "Z_ADD",    "Z_ADD_PERSON",    "Z_LAST_COMPUTER", "Z_LAST_JOB"};

struct table_recorded : kk_dictionary_recorded {
    table_recorded() : kk_dictionary_recorded("P15") {}
    // The answers are handed out in order, the column rows to the first statement and the index
    // rows to the second. They are set anew at each call, so one window can make the items several
    // times.
    int make(const QString& alias, int sw, answer columns = example_columns(), answer indexes = example_indexes()) {
        driver.exec_answers = {columns, indexes};
        return sql->set_table_da_i(&items.list, alias, "K_TST_R_M_ZZZZ.TST_EX_TABLE", "INP", sw);
    }
    std::string v(const QString& name) const { return kk_std(items.value(name)); }
    // Kept across calls of make, which lets a test check that a second call updates the list and
    // that a failed one leaves it alone.
    kk_item_list items;
};

TEST(table_items, the_example_table_gives_its_items_by_column_role_and_index) {
    table_recorded w;
    ASSERT_EQ(w.make("A", 0), 0) << kk_std(w.z->error_text);
    EXPECT_EQ(w.v("&A.TABLE"), "K_TST_R_M_ZZZZ.TST_EX_TABLE");
    EXPECT_EQ(w.v("&A.KEY"), "CODE");
    // The audit columns are missing from the lists although the table has them; they show up only
    // as flags.
    EXPECT_EQ(w.v("&A.DATA"), "NAME,PRICE,QTY,DAY,KANA");
    EXPECT_EQ(w.v("&A.ALL"), "CODE,NAME,PRICE,QTY,DAY,KANA");
    // The part before the point follows the settled type: WC for CHAR, WN for national texts, WD
    // for DATE, and W with the number of decimals for numbers, so DECIMAL(9,2) gives W2 and INT
    // gives W0.
    EXPECT_EQ(w.v("&A.WORK"), "WC.CODE,WN.NAME,W2.PRICE,W0.QTY,WD.DAY,WN.KANA");
    EXPECT_EQ(w.v("&A.WORK_KEY"), "WC.CODE");
    EXPECT_EQ(w.v("&A.WORK_DATA"), "WN.NAME,W2.PRICE,W0.QTY,WD.DAY,WN.KANA");
    EXPECT_EQ(w.v("&A.KEY_CREATE"), "CODE,C,10");
    // Each column adds its name, its short type code and its lengths. INT and DATE go without a
    // length, DECIMAL has two, and NCHAR leaves out the code, so KANA is followed directly by 10.
    EXPECT_EQ(w.v("&A.DATA_CREATE"), "NAME,NV,40,PRICE,D,9,2,QTY,I,DAY,DATE,KANA,10");

    struct item_case {
        const char* name;
        const char* value;
    };
    // For one column, C gives the name with the definition, C2 the definition alone and C3 the SQL
    // type. The numbered items count from 1 within their own list, so PRICE is number 3 in WORK
    // but 2 in DATA_CREATE. The text (none) marks an item that does not exist, as opposed to an
    // empty one.
    const item_case cases[] = {
        {"&A.C&CODE", "CODE,C,10"},    {"&A.C2&NAME", "NV,40"},        {"&A.C3&CODE", "CHAR(10)"},
        {"&A.C&KANA", "KANA,10"},      {"&A.C2&KANA", "10"},           {"&A.C3&KANA", "NCHAR(10)"},
        // The settled type replaces the one of the dictionary items.
        {"&A.C3&NAME", "NVARCHAR(40)"}, {"&A.C3&PRICE", "DECIMAL(9,2)"}, {"&A.C3&QTY", "INT"},
        {"&A.C3&DAY", "DATE(8,0)"},    {"&A.C&DAY", "DAY,DATE"},       {"&A.C&QTY", "QTY,I"},
        {"&A.KEY&CODE", "K"},          {"&A.KEY&NAME", ""},
        {"&A.ALL_1", "CODE"},          {"&A.ALL_2", "NAME"},           {"&A.ALL_6", "KANA"},
        {"&A.WORK_1", "WC.CODE"},      {"&A.WORK_3", "W2.PRICE"},
        {"&A.KEY_1", "CODE"},          {"&A.KEY_KEY_1", "K"},          {"&A.KEY_CREATE_1", "CODE,C,10"},
        {"&A.DATA_1", "NAME"},         {"&A.DATA_KEY_1", ""},          {"&A.DATA_CREATE_2", "PRICE,D,9,2"},
        {"&A.DATA_5", "KANA"},
        // The dictionary items of each column, under the same prefix.
        {"&A.TITLE&CODE", "Title CODE"}, {"&A.TYPE1&QTY", "-"},        {"&A.DEFINE&PRICE", "9,2,-,"},
        {"&A.INDEX_0", "CODE"},        {"&A.INDEX_UNIQUE_0", "UNIQUE"}, {"&A.INDEX_1", ""},
        {"&A.INDEX_2", "PRICE,QTY"},   {"&A.INDEX_UNIQUE_2", ""},       {"&A.INDEX_9", ""},
        {"&A.ALL_COUNT", "6"},         {"&A.KEY_COUNT", "1"},          {"&A.DATA_COUNT", "5"},
        {"&A.INDEX_COUNT", "2"},
        {"&A.Z_CANCEL", "1"},          {"&A.Z_ADD", "1"},              {"&A.Z_LAST_JOB", "0"},
        // Audit columns have no items of their own.
        {"&A.TITLE&Z_CANCEL", "(none)"}, {"&A.ALL_7", "(none)"},       {"&A.KEY&Z_ADD", "(none)"},
    };
    for (const item_case& c : cases)
        EXPECT_EQ(w.v(c.name), c.value) << c.name;
    // The counts and the audit flags are numeric items, while a list such as ALL has the blank
    // type checked further down.
    for (const char* name : {"&A.ALL_COUNT", "&A.KEY_COUNT", "&A.DATA_COUNT", "&A.INDEX_COUNT"})
        EXPECT_EQ(kk_std(w.items.type(name)), "+") << name;
    for (const char* name : audit_columns) {
        EXPECT_EQ(kk_std(w.items.type("&A." + QString(name))), "+") << name;
        EXPECT_EQ(w.v("&A." + QString(name)), QString(name) == "Z_CANCEL" || QString(name) == "Z_ADD" ? "1" : "0");
    }
    // The same flags are also kept on the SQL object, one per name of audit_columns: 1 in the
    // first place for Z_CANCEL and in the fifth for Z_ADD.
    EXPECT_EQ(kk_std(w.sql->system_column_flags.toList().join(',')), "1,0,0,0,1,0,0,0");
    EXPECT_EQ(kk_std(w.items.type("&A.ALL")), " ");

    // 41 items per column, the table, 8 lists, 20 index items, 4 counts and 8 flags,
    // each name once; the last ones in the order they are made.
    const QStringList names = w.items.names();
    // Six of the eight columns have items, since the two audit columns are left out: 246 for the
    // columns and 41 for the rest make 287. The 20 index items are two for each number from 0 to
    // 9, whether or not the index exists.
    EXPECT_EQ(names.size(), 6 * 41 + 1 + 8 + 20 + 4 + 8);
    // A set drops duplicates, so equal sizes mean that no name was made twice.
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size());
    EXPECT_EQ(kk_std(names.first()), "&A.TABLE");
    EXPECT_EQ(names.mid(names.size() - 12),
              (QStringList{"&A.ALL_COUNT", "&A.KEY_COUNT", "&A.DATA_COUNT", "&A.INDEX_COUNT", "&A.Z_CANCEL",
                           "&A.Z_CANCEL_PERSON", "&A.Z_CHANGE", "&A.Z_CHANGE_PERSON", "&A.Z_ADD", "&A.Z_ADD_PERSON",
                           "&A.Z_LAST_COMPUTER", "&A.Z_LAST_JOB"}));

    // A second call with the same alias updates in place.
    ASSERT_EQ(w.make("&A", 0), 0);
    // Here the alias is given with its leading &, which leads to the same names; an unchanged list
    // also shows that neither the order nor the number of items moved.
    EXPECT_EQ(w.items.names(), names);
}

TEST(table_items, the_prefix_follows_the_alias) {
    struct prefix_case {
        const char* alias;
        const char* table_item;
        const char* key_item;
    };
    // Without an alias the point is dropped as well, giving &TABLE instead of &A.TABLE. Lower case
    // is raised to upper case. SUMS, S and ST are accepted although they begin like refused words,
    // so only the whole word is refused.
    const prefix_case cases[] = {
        {"", "&TABLE", "&KEY&CODE"},     {"A", "&A.TABLE", "&A.KEY&CODE"}, {"&A", "&A.TABLE", "&A.KEY&CODE"},
        {"SUMS", "&SUMS.TABLE", "&SUMS.KEY&CODE"}, {"S", "&S.TABLE", "&S.KEY&CODE"},
        {"ST", "&ST.TABLE", "&ST.KEY&CODE"}, {"abc", "&ABC.TABLE", "&ABC.KEY&CODE"},
    };
    for (const prefix_case& c : cases) {
        // A new window for each alias, so that items of an earlier prefix cannot satisfy a later
        // check.
        table_recorded w;
        ASSERT_EQ(w.make(c.alias, 0), 0) << c.alias << " " << kk_std(w.z->error_text);
        EXPECT_EQ(w.v(c.table_item), "K_TST_R_M_ZZZZ.TST_EX_TABLE") << c.alias;
        EXPECT_EQ(w.v(c.key_item), "K") << c.alias;
    }
    // The numbered and the per-column items also go without the point when there is no alias, so
    // &C&CODE has two & signs and nothing between them but the C.
    table_recorded e;
    ASSERT_EQ(e.make("", 0), 0);
    EXPECT_EQ(e.v("&ALL_1"), "CODE");
    EXPECT_EQ(e.v("&C&CODE"), "CODE,C,10");
}

TEST(table_items, refused_aliases_and_tables_read_nothing_and_make_nothing) {
    struct refusal_case {
        const char* alias;
        const char* table;
        int result;
        const char* message;
    };
    // SUM, EXP and TAX are refused with or without the &. "SUM " with a trailing blank is reported
    // for its blank, not for the word. The last table name has 39 characters after the point; the
    // part before it does not count, as the message shows, and this case returns 9 instead of 5.
    const refusal_case cases[] = {
        {"SUM", "K_TST_R_M_ZZZZ.T", 5, "find string alias (&S or &E or &T)"},
        {"&EXP", "K_TST_R_M_ZZZZ.T", 5, "find string alias (&S or &E or &T)"},
        {"TAX", "K_TST_R_M_ZZZZ.T", 5, "find string alias (&S or &E or &T)"},
        {"A B", "K_TST_R_M_ZZZZ.T", 5, "find space alias"},
        {"SUM ", "K_TST_R_M_ZZZZ.T", 5, "find space alias"},
        {"A", "K_TST_R_M_ZZZZ.T X", 5, "find space table"},
        {"A", "K_TST_R_M_ZZZZ.TST_A_NAME_FAR_LONGER_THAN_THIRTY_CELLS", 9,
         "length(form) > 30 (TST_A_NAME_FAR_LONGER_THAN_THIRTY_CELLS)"},
    };
    for (const refusal_case& c : cases) {
        kk_dictionary_recorded w("P15");
        kk_item_list items;
        EXPECT_EQ(w.sql->set_table_da_i(&items.list, c.alias, c.table, "INP", 0), c.result) << c.alias;
        EXPECT_EQ(kk_std(w.z->error_text), c.message) << c.alias;
        EXPECT_TRUE(items.list.v.isEmpty()) << c.alias;
        // The arguments are checked before anything is sent, so a refused call costs no round trip
        // to the database.
        EXPECT_TRUE(w.statements().isEmpty()) << c.alias;
    }
}

TEST(table_items, switch_1_makes_only_the_column_definitions) {
    table_recorded w;
    ASSERT_EQ(w.make("A", 1), 0) << kk_std(w.z->error_text);
    // Comparing the whole list of names shows that nothing else was made: no table item, no counts
    // and no index items, and none for the audit columns.
    EXPECT_EQ(w.items.names(),
              (QStringList{"&A.C&CODE", "&A.C&NAME", "&A.C&PRICE", "&A.C&QTY", "&A.C&DAY", "&A.C&KANA"}));
    EXPECT_EQ(w.v("&A.C&NAME"), "NAME,NV,40");
    // The audit flags are still found.
    EXPECT_EQ(kk_std(w.sql->system_column_flags.toList().join(',')), "1,0,0,0,1,0,0,0");
}

TEST(table_items, index_numbers_fill_the_gaps_up_to_9) {
    struct index_case {
        QVector<QVector<QVariant>> rows;
        QStringList indexes;  // INDEX_0 .. INDEX_9
        QStringList unique;   // INDEX_UNIQUE_0 .. 9
        const char* count;
    };
    // A vector of ten default strings is ten empty texts, which compare equal to the empty values
    // of the items.
    const QStringList none = QVector<QString>(10).toList();
    // The count is the highest index number found, not the number of indexes: indexes 1 and 3 give
    // 3, a lone index 9 gives 9, index 0 alone gives 0, and no index at all gives -1. The missing
    // numbers in between get empty items, so a caller can loop from 0 up to the count.
    const index_case cases[] = {
        {{}, none, none, "-1"},
        {{{"1", "1", "A"}, {"1", "2", "B"}, {"3", "0", "C"}},
         {"", "A,B", "", "C", "", "", "", "", "", ""},
         {"", "", "", "UNIQUE", "", "", "", "", "", ""},
         "3"},
        {{{"9", "0", "A"}}, {"", "", "", "", "", "", "", "", "", "A"},
         {"", "", "", "", "", "", "", "", "", "UNIQUE"}, "9"},
        // A row without an index number belongs to no index.
        {{{"", "1", "X"}, {"0", "0", "A"}}, {"A", "", "", "", "", "", "", "", "", ""},
         {"UNIQUE", "", "", "", "", "", "", "", "", ""}, "0"},
    };
    for (const index_case& c : cases) {
        table_recorded w;
        // The columns stay those of the example, because the index items depend on the index rows
        // alone; columns A, B and C are not even in the table.
        ASSERT_EQ(w.make("A", 0, example_columns(), fields_answer(3, c.rows)), 0) << kk_std(w.z->error_text);
        QStringList indexes, unique;
        for (int n = 0; n < 10; ++n) {
            indexes << w.items.value("&A.INDEX_" + QString::number(n));
            unique << w.items.value("&A.INDEX_UNIQUE_" + QString::number(n));
        }
        EXPECT_EQ(indexes, c.indexes);
        EXPECT_EQ(unique, c.unique);
        EXPECT_EQ(w.v("&A.INDEX_COUNT"), c.count);
        // The index items end at 9, so no name with a higher number may appear.
        EXPECT_EQ(w.items.count("&A.INDEX_10"), 0);
    }
}

TEST(table_items, failed_reads_leave_the_list_untouched) {
    table_recorded w;
    // No column row.
    EXPECT_EQ(w.make("A", 0, fields_answer(23, {}), example_indexes()), 1);
    // The message names the table without the part before the point.
    EXPECT_EQ(kk_std(w.z->error_text), "not found table (TST_EX_TABLE)");
    EXPECT_TRUE(w.items.list.v.isEmpty());
    // A refused index read.
    EXPECT_EQ(w.make("A", 0, example_columns(), kk_recording_driver::refusal("42P01", "no index view")), 5);
    // The text of the driver is passed on unchanged. The column read had succeeded by then, so the
    // empty list shows that items are written only after both reads have gone through.
    EXPECT_EQ(kk_std(w.z->error_text), "no index view");
    EXPECT_TRUE(w.items.list.v.isEmpty());
}

// On the real servers: a table of plain DDL with a two-column primary key, a unique
// index and a plain index, two of its columns with dictionary rows.
class table_items_server : public ::testing::TestWithParam<kk_test_db::product> {};

TEST_P(table_items_server, a_table_of_the_server_gives_its_items) {
    KK_REQUIRE_TEST_DB(GetParam());
    // The two servers describe an INT column differently; the flag selects the length expected for
    // it below.
    const bool pg = GetParam() == kk_test_db::postgresql;
    kk_dictionary_window w(GetParam());
    kk_scratch_tables t(w);
    ASSERT_EQ(
        t.create("TST_CAT2_TABLE",
                 "CODE CHAR(10) NOT NULL, TST_DICT_CODE CHAR(8) NOT NULL, NAME VARCHAR(40) DEFAULT ' ' NOT NULL, "
                 "PRICE DECIMAL(9,2) DEFAULT 0 NOT NULL, TST_DICT_QTY INT, Z_CANCEL CHAR(17) DEFAULT ' ' NOT NULL, "
                 "Z_ADD CHAR(17) DEFAULT ' ' NOT NULL, PRIMARY KEY (CODE, TST_DICT_CODE)"),
        0)
        << kk_std(w.z->error_text);
    // The full name is needed for the index statements, for the call under test and as the value
    // of the TABLE item.
    const QString table = t.name("TST_CAT2_TABLE");
    // The digit at the end of the index name matches the number expected in the items, 1 here and
    // 2 for the next one, while the primary key appears as index 0.
    ASSERT_EQ(t.run("CREATE UNIQUE INDEX TST_CAT2_TABLE1 ON " + table + " (NAME)"), 0) << kk_std(w.z->error_text);
    // The columns are named in the reverse of their order in the table, so the expected
    // "TST_DICT_QTY,PRICE" proves that the order of the index is kept.
    ASSERT_EQ(t.run("CREATE INDEX TST_CAT2_TABLE2 ON " + table + " (TST_DICT_QTY, PRICE)"), 0)
        << kk_std(w.z->error_text);

    kk_item_list items;
    ASSERT_EQ(w.sql->set_table_da_i(&items.list, "A", table, "INP", 0), 0) << kk_std(w.z->error_text);
    struct item_case {
        const char* name;
        QString value;
    };
    // Columns without a dictionary row still get their items: CODE has an empty title, and NAME
    // keeps the VARCHAR of the table, since no dictionary type replaces it. TST_DICT_QTY is the
    // one column declared without NOT NULL, and its NULL item is 1.
    const item_case cases[] = {
        {"&A.TABLE", table},
        {"&A.KEY", "CODE,TST_DICT_CODE"},
        {"&A.DATA", "NAME,PRICE,TST_DICT_QTY"},
        {"&A.ALL", "CODE,TST_DICT_CODE,NAME,PRICE,TST_DICT_QTY"},
        {"&A.WORK", "WC.CODE,WC.TST_DICT_CODE,WC.NAME,W2.PRICE,W0.TST_DICT_QTY"},
        {"&A.KEY_CREATE", "CODE,C,10,TST_DICT_CODE,C,8"},
        {"&A.DATA_CREATE", "NAME,V,40,PRICE,D,9,2,TST_DICT_QTY,I"},
        {"&A.KEY_2", "TST_DICT_CODE"},
        {"&A.DATA_CREATE_2", "PRICE,D,9,2"},
        {"&A.C3&PRICE", "DECIMAL(9,2)"},
        {"&A.C3&NAME", "VARCHAR(40)"},
        {"&A.INDEX_0", "CODE,TST_DICT_CODE"},
        {"&A.INDEX_UNIQUE_0", "UNIQUE"},
        {"&A.INDEX_1", "NAME"},
        {"&A.INDEX_UNIQUE_1", "UNIQUE"},
        {"&A.INDEX_2", "TST_DICT_QTY,PRICE"},
        {"&A.INDEX_UNIQUE_2", ""},
        {"&A.INDEX_3", ""},
        {"&A.INDEX_COUNT", "2"},
        {"&A.ALL_COUNT", "5"},
        {"&A.KEY_COUNT", "2"},
        {"&A.DATA_COUNT", "3"},
        {"&A.Z_CANCEL", "1"},
        {"&A.Z_CHANGE", "0"},
        {"&A.Z_ADD", "1"},
        // The dictionary rows of the columns, from REAL.
        {"&A.TITLE&TST_DICT_CODE", QString::fromUtf8("コード")},
        {"&A.TYPE2&TST_DICT_CODE", "K"},
        {"&A.TITLE&CODE", ""},
        {"&A.TYPE1&TST_DICT_QTY", "+"},
        {"&A.TABLE_LENGTH1&TST_DICT_QTY", pg ? "9" : "0"},
        {"&A.DEFAULT&NAME", "' '"},
        {"&A.NO&TST_DICT_CODE", "1"},
        {"&A.NULL&TST_DICT_QTY", "1"},
    };
    for (const item_case& c : cases)
        EXPECT_EQ(kk_std(items.value(c.name)), kk_std(c.value)) << c.name;

    // Only the column definitions, into an emptied list.
    items.clear();
    ASSERT_EQ(w.sql->set_table_da_i(&items.list, "A", table, "INP", 1), 0) << kk_std(w.z->error_text);
    // Five names for seven columns: the audit columns are left out on the real servers too, and
    // the order is that of the table.
    EXPECT_EQ(items.names(), (QStringList{"&A.C&CODE", "&A.C&TST_DICT_CODE", "&A.C&NAME", "&A.C&PRICE",
                                          "&A.C&TST_DICT_QTY"}));

    // A missing table: 1, and the list as it was.
    EXPECT_EQ(w.sql->set_table_da_i(&items.list, "A", t.name("TST_NONE_TABLE"), "INP", 0), 1);
    EXPECT_EQ(kk_std(w.z->error_text), "not found table (TST_NONE_TABLE)");
    // The five items are those of the call with switch 1 just before; the failed call has neither
    // removed nor added any.
    EXPECT_EQ(items.list.v.size(), 5);
}

INSTANTIATE_TEST_SUITE_P(servers, table_items_server, ::testing::Values(kk_test_db::postgresql, kk_test_db::mariadb),
                         kk_server_name);

}  // namespace
