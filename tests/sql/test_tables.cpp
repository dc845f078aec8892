// Tables: the CREATE TABLE text of each product, the compiler's
// checks and lookups, the copy of a table read from the catalogue, and the tables made
// on the real engines.
#include <gtest/gtest.h>

#include "kk_engine_window.h"
#include "kk_zz_l.h"

namespace {

// The comparison is by exact text, so even the two blanks before AND matter. n goes directly in
// front of the opening quote, and name must come already escaped, the way it is sent.
QString reserved_query(const QString& prefix, const QString& n, const QString& name) {
    return "SELECT 0 FROM " + prefix + "_ETC_TABLE WHERE SYSTEM_KEY1='ZZZZZZ_RESERVED' AND SYSTEM_KEY2=" + n + "'" +
           name + "'  AND Z_CANCEL=' '";
}

// The statements are recorded in the order they are sent, and that order is part of the check: the
// lookups of the names, the table, then its key.
TEST(tables_text, the_list_form_of_each_product_with_its_primary_key_on_the_key_columns) {
    struct product_case {
        char kind;
        const char* table;
        QStringList after_reserved;  // the statements after the three reserved-word queries
    };
    // Shared by the rows of SQL Server and Oracle. The other products spell the national column in
    // their own way; the 60 of DB2 is 20 characters of 3 bytes.
    const QString columns_m = "CODE CHAR(8) DEFAULT ' ' NOT NULL,NAME NCHAR(20) DEFAULT ' ' NOT NULL";
    // The audit columns stand as @.
    const product_case cases[] = {
        {'M', "ZZZZ_A_TABLE",
         {"CREATE TABLE ZZZZ_A_TABLE(@" + columns_m + ") ",
          "ALTER TABLE ZZZZ_A_TABLE ADD CONSTRAINT ZZZZ_A_TABLE0 PRIMARY KEY(CODE)"}},
        {'O', "K_TST_R_D_ZZZZ.ZZZZ_A_TABLE",
         {"CREATE TABLE K_TST_R_D_ZZZZ.ZZZZ_A_TABLE(@" + columns_m + ") ",
          "ALTER TABLE K_TST_R_D_ZZZZ.ZZZZ_A_TABLE ADD CONSTRAINT ZZZZ_A_TABLE0 PRIMARY KEY(CODE)"}},
        // DB2 looks for a free index name first; the length of a national column counts bytes.
        {'I', "K_TST_R_M_ZZZZ.ZZZZ_A_TABLE",
         {"CREATE TABLE K_TST_R_M_ZZZZ.ZZZZ_A_TABLE(@CODE CHAR(8) DEFAULT ' ' NOT NULL,"
          "NAME CHAR(60) DEFAULT ' ' NOT NULL) ",
          "SELECT TBNAME FROM SYSIBM.SYSINDEXES WHERE NAME='X0ZZZZ_A_TABL0'",
          "ALTER TABLE K_TST_R_M_ZZZZ.ZZZZ_A_TABLE ADD CONSTRAINT X0ZZZZ_A_TABL0 PRIMARY KEY(CODE)"}},
        {'P', "K_TST_R_M_ZZZZ.ZZZZ_A_TABLE",
         {"CREATE TABLE K_TST_R_M_ZZZZ.ZZZZ_A_TABLE(@CODE CHAR(8) DEFAULT ' ' NOT NULL,"
          "NAME CHAR(20) DEFAULT ' ' NOT NULL) ",
          "ALTER TABLE K_TST_R_M_ZZZZ.ZZZZ_A_TABLE ADD CONSTRAINT ZZZZ_A_TABLE0 PRIMARY KEY(CODE)"}},
        {'D', "RDZZZZ_A_TABLE",
         {"CREATE TABLE RDZZZZ_A_TABLE(@CODE CHAR(8) DEFAULT ' ' NOT NULL,"
          "NAME CHAR(20) CHARACTER SET UTF8  DEFAULT ' ' NOT NULL) ",
          "ALTER TABLE RDZZZZ_A_TABLE ADD CONSTRAINT RDZZZZ_A_TABLE0 PRIMARY KEY(CODE)"}},
        // Symfoware: the table's storage objects after the table, before the index's.
        {'F', "KTSTRMZZZZ.ZZZZ_A_TABLE",
         {"CREATE TABLE KTSTRMZZZZ.ZZZZ_A_TABLE(@CODE CHAR(8) DEFAULT ' ' NOT NULL,"
          "NAME CHAR(20) DEFAULT ' ' NOT NULL) ",
          "CREATE DSO ZZZZ_A_TABLEDSO FROM KTSTRMZZZZ.ZZZZ_A_TABLE TYPE SEQUENTIAL(PAGESIZE(16),ORDER(1))",
          "CREATE DSI ZZZZ_A_TABLEDSI DSO ZZZZ_A_TABLEDSO ALLOCATE DATA ON KTSTRMZZZZ SIZE 400K,FORMAT",
          "CREATE DSO ZZZZ_A_TABLE0 INDEX ON KTSTRMZZZZ.ZZZZ_A_TABLE(CODE) "
          "TYPE BTREE(PAGESIZE1(16),PAGESIZE2(8),REALIGNMENT)",
          "CREATE DSI ZZZZ_A_TABLE0DSI INDEX DSO ZZZZ_A_TABLE0 ALLOCATE BASE ON KTSTRMZZZZ "
          "SIZE 400K,INDEX ON KTSTRMZZZZ SIZE 200K"}},
        {'H', "KTSTRDZZZZ.ZZZZ_A_TABLE",
         {"CREATE TABLE KTSTRDZZZZ.ZZZZ_A_TABLE(@CODE CHAR(8) DEFAULT ' ' NOT NULL,"
          "NAME MCHAR(20) DEFAULT ' ' NOT NULL)  IN(RDDATA10)",
          "CREATE UNIQUE INDEX ZZZZ_A_TABLE0 ON KTSTRDZZZZ.ZZZZ_A_TABLE(CODE) IN(RDINDX10)"}},
    };
    for (const product_case& c : cases) {
        kk_record_window w(QChar(c.kind));
        const QString prefix = w.sql->m_real_dbo_zzzzzz_s();
        const QString n = w.mt.db_n->n_s;
        // The key list carries its type and length items; the key is made on CODE alone.
        ASSERT_EQ(w.sql->create_table(c.table, "CODE,C,8", "NAME,N,20", "", "DBO", "CREATE_TABLE"), 0)
            << c.kind << " " << kk_s(w.z->error_text);
        // One lookup for each data name, the key column before the others, so CODE is asked before
        // NAME. The lookups go to the system tables of REAL.
        QStringList expected = QStringList{reserved_query(prefix, n, "CODE"), reserved_query(prefix, n, "NAME")};
        // The loop takes each text by value because replace changes it in place. The comma is
        // added here, as the texts above have none after the @.
        for (QString text : c.after_reserved)
            expected.append(text.replace("@", w.mt.z_create_s() + ","));
        // Comparing the joined text also catches an additional statement or a changed order.
        EXPECT_EQ(w.sent_s(), kk_s(expected.join("\n"))) << c.kind;
    }
}

TEST(tables_text, the_columns_of_each_group_and_the_words_that_change_the_table) {
    struct list_case {
        const char* label;
        const char* word;
        const char* keys;
        // Blanks around a name are dropped, and so is everything up to its last point: " X.Y.A "
        // becomes column A.
        const char* data;
        const char* create;  // the CREATE TABLE text on SQL Server, the audit columns as @
    };
    const list_case cases[] = {
        {"audit columns first", "CREATE_TABLE", "CODE,C,8", "NAME,N,20,PRICE,D,9,2",
         "CREATE TABLE T(@,CODE CHAR(8) DEFAULT ' ' NOT NULL,NAME NCHAR(20) DEFAULT ' ' NOT NULL,"
         "PRICE DECIMAL(9,2) DEFAULT 0 NOT NULL) "},
        {"CREATE_TABLE2 without them", "CREATE_TABLE2", "", "NAME,C,4",
         "CREATE TABLE T(NAME CHAR(4) DEFAULT ' ' NOT NULL) "},
        {"a number as the type", "CREATE_TABLE2", "", "A,10,B,I",
         "CREATE TABLE T(A NCHAR(10) DEFAULT ' ' NOT NULL,B INT DEFAULT 0 NOT NULL) "},
        {"an empty type is CHAR", "CREATE_TABLE2", "", "A,,3", "CREATE TABLE T(A CHAR(3) DEFAULT ' ' NOT NULL) "},
        {"a qualified data name", "CREATE_TABLE2", "", " X.Y.A ,V,30",
         "CREATE TABLE T(A VARCHAR(30) DEFAULT ' ' NOT NULL) "},
        {"dates and floats", "CREATE_TABLE2", "", "A,E,B,DATE,C,F",
         "CREATE TABLE T(A DATETIME DEFAULT GETDATE() NOT NULL,B DATE DEFAULT GETDATE() NOT NULL,"
         "C FLOAT DEFAULT 0 NOT NULL) "},
    };
    for (const list_case& c : cases) {
        kk_record_window w('M');
        ASSERT_EQ(w.sql->create_table("T", c.keys, c.data, "", "DBO", c.word), 0) << c.label;
        const QStringList sent = w.sent();
        ASSERT_FALSE(sent.isEmpty()) << c.label;
        QString create = c.create;
        // Here the texts carry the comma after @ themselves, so the audit columns go in without
        // one.
        create.replace("@", w.mt.z_create_s());
        // Lookups and the key statement are filtered out. value(0) gives an empty text if no
        // CREATE TABLE was sent, so the comparison fails instead of reading past the end of the
        // list.
        EXPECT_EQ(kk_s(sent.filter("CREATE TABLE").value(0)), kk_s(create)) << c.label;
    }
}

// The user of each connection that the stand-in opened.
QStringList opened_users(const kk_record_window& w) {
    // The user is the third field of a recorded line, section counting from 0 between the bars.
    QStringList users;
    for (const QString& line : w.driver.lines("open "))
        users.append(line.section('|', 2, 2));
    return users;
}

// Both calls pass the same two columns. CREATE_TABLE0 sends the CREATE alone, CREATE_TABLE2 two
// lookups and the CREATE, which makes 1 and 3 statements.
TEST(tables_text, create_table0_skips_the_reserved_words_the_others_ask_in_real_as_the_user_class) {
    kk_record_window w('P');
    w.z->environment = "TEST";
    ASSERT_EQ(w.sql->create_table("T", "", "A,I,B,I", "", "OUT", "CREATE_TABLE0"), 0);
    EXPECT_EQ(w.sent().size(), 1) << w.sent_s();
    // Without this the statement and the connection of the first call would be counted again
    // below.
    w.clear();
    ASSERT_EQ(w.sql->create_table("T", "", "A,I,B,I", "", "OUT", "CREATE_TABLE2"), 0);
    EXPECT_EQ(w.sent().size(), 3) << w.sent_s();
    // The lookups run in REAL, the table in the current environment.
    EXPECT_EQ(kk_s(opened_users(w).join(",")), "k_tst_r_o_zzzz,k_tst_t_o_zzzz");
}

// The lookup uses the whole name X.AMOUNT, while the column is called only AMOUNT. The permission
// ABCD comes from the table being made, although the dictionary itself lies under ZZZZ.
TEST(tables_text, a_star_type_takes_type_and_lengths_from_the_dictionary) {
    kk_record_window w('M');
    w.z->language = "EN";
    // Answers are given to the statements in order, so this row answers the dictionary lookup: D,
    // 7 and 1 become DECIMAL(7,1).
    w.driver.exec_answers = {kk_recording_driver::rows({"T", "L1", "L2"}, {{"D", "7", "1"}})};
    ASSERT_EQ(w.sql->create_table("K_TST_R_M_ABCD.DBO.ABCD_X_TABLE", "", "X.AMOUNT,*", "", "DBO", "CREATE_TABLE2"), 0)
        << kk_s(w.z->error_text);
    EXPECT_EQ(w.sent_s(),
              "SELECT SYSTEM_DEFAULT_TYPE,SYSTEM_DEFAULT_LENGTH1,SYSTEM_DEFAULT_LENGTH2 FROM "
              "K_TST_R_M_ZZZZ.DBO.ZZZZZZ_K_DICTIONARY_TABLE WHERE SYSTEM_DATA_NAME=N'X.AMOUNT' AND SYSTEM_LANG='EN' "
              "AND Z_CANCEL=' ' AND SYSTEM_PERMISSION='ABCD'\n"
              "CREATE TABLE K_TST_R_M_ABCD.DBO.ABCD_X_TABLE(AMOUNT DECIMAL(7,1) DEFAULT 0 NOT NULL) ")
        << "no reserved-word query for a dictionary name";
}

TEST(tables_text, names_in_the_lookups_are_literals_that_cannot_end_early) {
    kk_record_window w('L');
    ASSERT_EQ(w.sql->create_table("k_tst_r_m_zzzz.ZZZZ_X_TABLE", "", "A'B\\,I", "", "DBO", "CREATE_TABLE2"), 0);
    EXPECT_EQ(kk_s(w.sent().value(0)), kk_s(reserved_query("k_tst_r_m_zzzz.ZZZZZZ", "", "A''B\\\\")));
    w.clear();
    // An answer with columns but no row means that the dictionary does not know the name, and
    // create_table gives 5.
    w.driver.exec_answers = {kk_recording_driver::rows({"T", "L1", "L2"}, {})};
    EXPECT_EQ(w.sql->create_table("k_tst_r_m_zzzz.ZZZZ_X_TABLE", "", "O'K,*", "", "DBO", "CREATE_TABLE2"), 5);
    EXPECT_TRUE(w.sent().value(0).contains("SYSTEM_DATA_NAME='O''K'")) << w.sent_s();
}

// The number in brackets in a message is the place in the flat list where the column's group
// begins, counted from 0: in A,I,B,V,x the group of B starts at 2.
struct compiler_case {
    const char* label;
    const char* keys;
    const char* data;
    const char* message;  // T stands for the base table name
    // Given to the lookups in the order they are sent; an empty list leaves each with the default
    // answer, which has no row.
    QList<kk_recording_driver::answer> answers;
};

// A row in the answer to a reserved-word lookup means the word is reserved: A gets the default
// answer and passes, SELECT gets a row and is refused. A lookup that fails is treated like a hit,
// so an unreadable table of reserved words stops the creation.
QVector<compiler_case> compiler_cases() {
    return {
        {"decimals -1", "", "P,D,9,-1", "define_s(T)[0]not digit(-1)", {}},
        {"decimals not a number", "", "P,D,9,x", "define_s(T)[0]not digit(x)", {}},
        {"length 0", "", "N,C,0", "define_s(T)[0]not digit or zero(0)", {}},
        {"length of the second group", "", "A,I,B,V,x", "define_s(T)[2]not digit or zero(x)", {}},
        {"the list ends after a data name", "", "A,I,B", " define count miss table(T)", {}},
        {"a DECIMAL without decimals", "", "A,D,9", " define count miss table(T)", {}},
        {"an empty data name", "", " ,C,5", "define_s(T)[0]data name is null", {}},
        {"an empty key name", " ,C,5", "A,I", "define_s(T)[0]data name is null", {}},
        {"a reserved word", "", "A,I,SELECT,C,2", "SQL reserved word (SELECT)",
         {kk_recording_driver::answer(), kk_recording_driver::rows({"0"}, {{"0"}})}},
        {"the reserved-word query fails", "", "A,I", "SQL reserved word (A)",
         {kk_recording_driver::refusal("42P01", "no table")}},
        {"not in the dictionary", "", "A,*", "not found dictionary (A)", {kk_recording_driver::rows({"T"}, {})}},
        {"the dictionary query fails", "", "A,*", "not found dictionary (A)",
         {kk_recording_driver::refusal("42P01", "no table")}},
    };
}

// Lookups may have been sent before the refusal; what must not appear is a CREATE of any sort.
TEST(tables_text, a_bad_definition_list_runs_no_create) {
    for (const compiler_case& c : compiler_cases()) {
        kk_record_window w('P');
        w.driver.exec_answers = c.answers;
        EXPECT_EQ(w.sql->create_table("K_TST_R_M_ZZZZ.T", c.keys, c.data, "", "DBO", "CREATE_TABLE"), 5) << c.label;
        EXPECT_EQ(kk_s(w.z->error_text), c.message) << c.label;
        EXPECT_TRUE(w.sent().filter("CREATE").isEmpty()) << c.label << ": " << w.sent_s();
    }
}

// The name is checked before the list, so not even a lookup goes out. The code 9 keeps a refused
// name apart from the 5 of a refused list or statement.
TEST(tables_text, a_table_name_that_define_table_b_refuses_gives_9_and_runs_nothing) {
    kk_record_window w('P');
    const QString name = "K_TST_R_M_ZZZZ." + QString(29, 'A');  // 35 cells with _TABLE
    EXPECT_EQ(w.sql->create_table(name + "_TABLE", "A,I", "", "", "DBO", "CREATE_TABLE"), 9);
    EXPECT_EQ(kk_s(w.z->error_text), "length(form) > 28 (" + std::string(29, 'A') + "_TABLE)");
    EXPECT_TRUE(w.sent().isEmpty());
}

TEST(tables_text, declaration_mode_writes_variables_with_the_caller_s_prefix_and_separator) {
    struct declaration_case {
        char kind;
        const char* prefix;
        const char* declarations;
    };
    const declaration_case cases[] = {
        // Field variables get no initial value, work variables the type's default.
        {'P', "F_", "F_A CHAR(2);F_B DECIMAL(5,1);F_C CHAR(4);"},
        {'P', "W_", "W_A CHAR(2):=' ';W_B DECIMAL(5,1):=0;W_C CHAR(4):=' ';"},
        {'L', "W_", "DECLARE W_A CHAR(2) DEFAULT ' ';DECLARE W_B DECIMAL(5,1) DEFAULT 0;"
                    "DECLARE W_C CHAR(4) DEFAULT ' ';"},
        {'D', "F_", "DECLARE F_A CHAR(2);DECLARE F_B DECIMAL(5,1);DECLARE F_C CHAR(4) CHARACTER SET UTF8 ;"},
        {'M', "@F_", "DECLARE @F_A CHAR(2);DECLARE @F_B DECIMAL(5,1);DECLARE @F_C NCHAR(4);"},
    };
    for (const declaration_case& c : cases) {
        kk_record_window w(QChar(c.kind));
        // text receives the declarations and prefix is only read. separator stays empty, the
        // semicolons being part of the declarations.
        kk_zz_l text;
        kk_zz_l prefix;
        kk_zz_l separator;
        prefix.word_s = c.prefix;
        // The nine items are A,C,2 then B,D,5,1 then C,4. A letter has its meaning from its place:
        // the first C is the type CHAR, the second a column name whose type 4 makes it national
        // with length 4.
        ASSERT_EQ(w.sql->create_table(&text, &prefix, w.z->split_sx("A,C,2,B,D,5,1,C,4", ','), "", "DBO",
                                      &separator, 1, ""),
                  0)
            << c.kind << " " << kk_s(w.z->error_text);
        EXPECT_EQ(kk_s(text.word_s), c.declarations) << c.kind << " " << c.prefix;
        EXPECT_EQ(kk_s(prefix.word_s), c.prefix) << "no key columns are gathered";
        EXPECT_EQ(kk_s(separator.word_s), "");
    }
}

// This form takes no definition list; it reads the columns from rows_n and the indexes from
// index_rows, which get_table fills in the engine test at the end.
TEST(tables_text, the_copy_form_makes_the_columns_then_each_index_of_the_rows) {
    struct copy_case {
        char kind;
        const char* table;
        // Compared in full for SQL Server; for Symfoware only the beginnings of the first
        // statements are compared.
        QStringList statements;
    };
    // Index rows as the catalogue gives them: a unique index numbers its columns from 0.
    const QVector<QString> index_rows = {"0", "1", "A", "0", "2", "B", "1", "1", "C", "1", "2", "D", "2", "0", "E"};
    const copy_case cases[] = {
        {'M', "ZZZZ_B_TABLE",
         {"CREATE TABLE ZZZZ_B_TABLE(A CHAR(4) NOT NULL,B DECIMAL(9,2) DEFAULT 0 NULL,C NCHAR(3) DEFAULT ' ' NOT NULL,"
          "D INT DEFAULT 0 NOT NULL,E VARCHAR(10) DEFAULT ' ' NOT NULL)",
          "ALTER TABLE ZZZZ_B_TABLE ADD CONSTRAINT ZZZZ_B_TABLE0 PRIMARY KEY(A,B)",
          "CREATE INDEX ZZZZ_B_TABLE1 ON ZZZZ_B_TABLE(C,D)", "CREATE UNIQUE INDEX ZZZZ_B_TABLE2 ON ZZZZ_B_TABLE(E)"}},
        // Symfoware: the table's storage objects before any index.
        {'F', "KTSTRMZZZZ.ZZZZ_B_TABLE", {"CREATE TABLE", "CREATE DSO ZZZZ_B_TABLEDSO", "CREATE DSI ZZZZ_B_TABLEDSI",
                                          "CREATE DSO ZZZZ_B_TABLE0", "CREATE DSI ZZZZ_B_TABLE0DSI"}},
    };
    for (const copy_case& c : cases) {
        kk_record_window w(QChar(c.kind));
        // Seven items for each column. B,DECIMAL,9,2,0,1,2 gives B DECIMAL(9,2) DEFAULT 0 NULL,
        // the 1 meaning nullable; the empty default of A leaves out the DEFAULT clause.
        w.sql->rows_n->v = {"A", "CHAR", "4", "0", "", "0", "1", "B", "DECIMAL", "9", "2", "0", "1", "2",
                            "C", "NCHAR", "3", "0", "' '", "0", "", "D", "INT", "0", "0", "0", "0", "",
                            "E", "VARCHAR", "10", "0", "' '", "0", ""};
        // Three items for each index column: index number, position, name. Index 0 becomes the
        // primary key over A and B, index 1 a plain one over C and D, and index 2, whose position
        // starts at 0, a unique one on E.
        w.sql->index_rows->v = index_rows;
        // A leftover value, to show that create_table empties s_link_n.
        w.sql->s_link_n->v = {"OLD"};
        ASSERT_EQ(w.sql->create_table(c.table, "", "DBO"), 0) << c.kind << " " << kk_s(w.z->error_text);
        EXPECT_TRUE(w.sql->s_link_n->v.isEmpty());
        const QStringList sent = w.sent();
        // Must end the test when too few statements were sent, since sent.at(i) below may not go
        // past the end; more are allowed.
        ASSERT_GE(sent.size(), c.statements.size()) << w.sent_s();
        for (int i = 0; i < c.statements.size(); ++i)
            EXPECT_TRUE(sent.at(i).startsWith(c.statements.at(i))) << c.kind << " " << kk_s(sent.at(i));
        if (c.kind == 'M') {
            EXPECT_EQ(w.sent_s(), kk_s(c.statements.join("\n")));
        }
    }
    // A refused index ends the walk with 5; the table stays.
    kk_record_window w('P');
    w.sql->rows_n->v = {"A", "CHAR", "4", "0", "", "0", "0"};
    w.sql->index_rows->v = index_rows;
    // The first answer lets CREATE TABLE pass and the second refuses the primary key.
    w.driver.exec_answers = {kk_recording_driver::answer(), kk_recording_driver::refusal("42P07", "exists")};
    EXPECT_EQ(w.sql->create_table("K_TST_R_M_ZZZZ.ZZZZ_B_TABLE", "", "DBO"), 5);
    // Two statements show that indexes 1 and 2 were not tried and that no DROP was sent.
    EXPECT_EQ(w.sent().size(), 2) << w.sent_s();
    // A name that define_table_b refuses runs nothing.
    w.clear();
    EXPECT_EQ(w.sql->create_table("K_TST_R_M_ZZZZ." + QString(29, 'A') + "_TABLE", "", "DBO"), 9);
    EXPECT_TRUE(w.sent().isEmpty());
}

// ---- the real engines ----

class tables_engine : public ::testing::TestWithParam<kk_engine> {};

// Drops a table when it exists, quietly; Firebird's files are new for every test.
void drop_table(kk_engine_window& w, const QString& table) {
    // The result of run is not looked at, so on Firebird, where the plain DROP is sent, the
    // refusal for a missing table has no effect on the test.
    if (w.engine != kk_engine::firebird)
        w.run("DROP TABLE IF EXISTS " + table);
    else
        w.run("DROP TABLE " + table);
}

// Any failure of the query reads as false, not just a missing table. An empty table still counts
// as existing, because COUNT(*) gives a row for it.
bool table_exists(kk_engine_window& w, const QString& table) {
    s_l out;
    return w.sql->sql_usr3(&out, "SELECT COUNT(*) FROM " + table, "DBO") == 0;
}

// Checks on a server what the text tests only compare: that the statements are accepted and that
// defaults and key work.
TEST_P(tables_engine, the_list_form_makes_the_table_with_its_audit_columns_and_primary_key) {
    kk_engine_window w(GetParam());
    KK_REQUIRE_ENGINE(w);
    const QString table = w.prefix() + "ZZZZ_KK16L_TABLE";
    drop_table(w, table);
    // A failing ASSERT returns from the test at once, so the table is dropped by an object that
    // goes out of scope. It is declared after w, which its lambda uses by reference, and is
    // therefore destroyed before w.
    kk_finally drop{[&] { drop_table(w, table); }};

    ASSERT_EQ(w.sql->create_table(table, "CODE,C,8", "NAME,N,20,PRICE,D,9,2", "", "DBO", "CREATE_TABLE"), 0)
        << kk_s(w.z->error_text);
    ASSERT_EQ(w.run("INSERT INTO " + table + " (CODE,NAME,PRICE) VALUES ('A1','x',1.25)"), 0) << kk_s(w.z->error_text);
    // The INSERT names no audit column, so the three empty values at the end come from the
    // defaults.
    EXPECT_EQ(kk_s(w.rows("SELECT CODE,NAME,PRICE,Z_CANCEL,Z_ADD,Z_LAST_JOB FROM " + table).join("|")), "A1|x|1.25|||");
    // The key is CODE alone: another name under the same code is refused.
    EXPECT_EQ(w.run("INSERT INTO " + table + " (CODE,NAME,PRICE) VALUES ('A1','y',2)"), 5);
    // Firebird's message of a key violation has no "SQL error code = ", which its
    // status word needs; through QIBASE it stays ERROR.
    if (w.engine != kk_engine::firebird) {
        EXPECT_EQ(kk_s(w.z->status_word), "DUPLICATE_KEY") << kk_s(w.z->error_text);
    }
    // The name x is already stored under A1; that it is accepted again shows that NAME is not part
    // of the key.
    EXPECT_EQ(w.run("INSERT INTO " + table + " (CODE,NAME,PRICE) VALUES ('A2','x',2)"), 0) << kk_s(w.z->error_text);
}

TEST_P(tables_engine, create_table2_leaves_out_the_audit_columns_and_a_number_type_is_national) {
    kk_engine_window w(GetParam());
    KK_REQUIRE_ENGINE(w);
    const QString table = w.prefix() + "ZZZZ_KK16T_TABLE";
    drop_table(w, table);
    kk_finally drop{[&] { drop_table(w, table); }};

    ASSERT_EQ(
        w.sql->create_table(table, "", "NAME,10,N,I,STAMP,E,DAY1,DATE,R,F,REMARK,V,5", "", "DBO", "CREATE_TABLE2"), 0)
        << kk_s(w.z->error_text);
    // Only NAME is given, so the row is accepted only if each of the other NOT NULL columns has a
    // default that works on the engine.
    ASSERT_EQ(w.run("INSERT INTO " + table + " (NAME) VALUES ('abcdefghij')"), 0) << kk_s(w.z->error_text);
    EXPECT_EQ(kk_s(w.rows("SELECT NAME,N,R,REMARK FROM " + table).join("|")), "abcdefghij|0|0|");
    // Eleven characters, one more than the row above, so the limit is exactly ten.
    EXPECT_EQ(w.run("INSERT INTO " + table + " (NAME) VALUES ('abcdefghijk')"), 5) << "NCHAR(10)";
    // The query fails because CREATE_TABLE2 made no Z_CANCEL column.
    EXPECT_EQ(w.run("SELECT Z_CANCEL FROM " + table), 5);
}

TEST_P(tables_engine, a_reserved_word_or_a_bad_list_is_refused_before_anything_is_made) {
    kk_engine_window w(GetParam());
    KK_REQUIRE_ENGINE(w);
    const QString table = w.prefix() + "ZZZZ_KK16R_TABLE";
    drop_table(w, table);
    kk_finally drop{[&] { drop_table(w, table); }};

    // SELECT and ORDER are found by a lookup on the server, so its table of reserved words has to
    // hold both.
    struct refusal_case {
        const char* data;
        const char* message;
    };
    const refusal_case cases[] = {
        {"A,I,SELECT,C,2", "SQL reserved word (SELECT)"},
        {"A,I,ORDER,C,2", "SQL reserved word (ORDER)"},
        {"P,D,9,-1", "define_s(ZZZZ_KK16R_TABLE)[0]not digit(-1)"},
        {"N,C,0", "define_s(ZZZZ_KK16R_TABLE)[0]not digit or zero(0)"},
        {"A,I,B", " define count miss table(ZZZZ_KK16R_TABLE)"},
        {" ,C,5", "define_s(ZZZZ_KK16R_TABLE)[0]data name is null"},
    };
    for (const refusal_case& c : cases) {
        EXPECT_EQ(w.sql->create_table(table, "", c.data, "", "DBO", "CREATE_TABLE"), 5) << c.data;
        EXPECT_EQ(kk_s(w.z->error_text), c.message);
        // Asked after each case, so that a table made by mistake is reported with the list that
        // made it.
        EXPECT_FALSE(table_exists(w, table)) << c.data;
    }
    // A cancelled reserved word is none.
    EXPECT_EQ(w.sql->create_table(table, "", "REMARK,C,2", "", "DBO", "CREATE_TABLE2"), 0) << kk_s(w.z->error_text);
}

TEST_P(tables_engine, a_star_type_is_read_from_the_dictionary) {
    kk_engine_window w(GetParam());
    KK_REQUIRE_ENGINE(w);
    const QString table = w.prefix() + "ZZZZ_KK16D_TABLE";
    const QString dictionary = w.sql->m_real_dbo_zzzzzz_s() + "_K_DICTIONARY_TABLE";
    drop_table(w, table);
    // The dictionary table of the fixtures when there is one, else one of this test's.
    const bool own_dictionary = !table_exists(w, dictionary);
    // Decided before anything is created, because the cleanup below depends on it too.
    if (own_dictionary) {
        // The seven columns are those the lookup uses: three that it selects and four in its
        // condition.
        ASSERT_EQ(w.run("CREATE TABLE " + dictionary +
                        " (SYSTEM_DATA_NAME VARCHAR(40) NOT NULL, SYSTEM_LANG CHAR(2) NOT NULL,"
                        " SYSTEM_PERMISSION CHAR(4) NOT NULL, SYSTEM_DEFAULT_TYPE VARCHAR(10) NOT NULL,"
                        " SYSTEM_DEFAULT_LENGTH1 INT NOT NULL, SYSTEM_DEFAULT_LENGTH2 INT NOT NULL,"
                        " Z_CANCEL CHAR(17) DEFAULT ' ' NOT NULL)"),
                  0)
            << kk_s(w.z->error_text);
    }
    const QString remove = "DELETE FROM " + dictionary + " WHERE SYSTEM_DATA_NAME='KK16_AMOUNT'";
    // A dictionary that was there before loses only the row of this test, since others may need
    // the rest; one made here is dropped whole.
    kk_finally drop{[&] {
        drop_table(w, table);
        w.run(own_dictionary ? "DROP TABLE " + dictionary : remove);
    }};
    // Takes away the row of an aborted run, so that the lookup can find only the one inserted
    // next.
    w.run(remove);
    // The values have to meet the lookup's condition: the language of this window, the permission
    // ZZZZ with which the table name begins, and a blank Z_CANCEL.
    ASSERT_EQ(w.run("INSERT INTO " + dictionary +
                    " (SYSTEM_DATA_NAME,SYSTEM_LANG,SYSTEM_PERMISSION,SYSTEM_DEFAULT_TYPE,SYSTEM_DEFAULT_LENGTH1,"
                    "SYSTEM_DEFAULT_LENGTH2,Z_CANCEL) VALUES ('KK16_AMOUNT','" +
                    w.z->language + "','ZZZZ','D',9,2,' ')"),
              0)
        << kk_s(w.z->error_text);

    ASSERT_EQ(w.sql->create_table(table, "CODE,C,4", "KK16_AMOUNT,*", "", "DBO", "CREATE_TABLE"), 0)
        << kk_s(w.z->error_text);
    ASSERT_EQ(w.run("INSERT INTO " + table + " (CODE,KK16_AMOUNT) VALUES ('A',1234567.89)"), 0)
        << kk_s(w.z->error_text);
    // Cast on the server, so the comparison does not depend on how a driver hands over a decimal.
    // The value uses all nine digits, seven before the point and two after it.
    EXPECT_EQ(kk_s(w.rows("SELECT CAST(KK16_AMOUNT AS CHAR(12)) FROM " + table).join("|")), "1234567.89");
    // Nine digits in all: one more before the point does not fit (Firebird keeps a
    // DECIMAL(9,2) in a 32-bit integer and takes it).
    if (w.engine != kk_engine::firebird) {
        // Eight digits stand before the point, and DECIMAL(9,2) has room for 9 - 2 = 7.
        EXPECT_EQ(w.run("INSERT INTO " + table + " (CODE,KK16_AMOUNT) VALUES ('B',12345678.9)"), 5);
    }
}

// The source is made with plain SQL and create_index, read with get_table, made again under
// another name and read once more; the two readings must agree.
TEST_P(tables_engine, a_copy_has_the_columns_primary_key_and_indexes_that_the_catalogue_read) {
    kk_engine_window w(GetParam());
    KK_REQUIRE_ENGINE(w);
    const QString source = w.prefix() + "ZZZZ_KK16S_TABLE";
    const QString copy = w.prefix() + "ZZZZ_KK16C_TABLE";
    drop_table(w, copy);
    drop_table(w, source);
    kk_finally drop{[&] {
        drop_table(w, copy);
        drop_table(w, source);
    }};
    // PRICE has neither a default nor NOT NULL, so the copy has to keep a nullable column without
    // a default apart from the others.
    ASSERT_EQ(w.run("CREATE TABLE " + source +
                    " (CODE CHAR(8) NOT NULL, NAME VARCHAR(20) DEFAULT ' ' NOT NULL, PRICE DECIMAL(9,2),"
                    " QTY INT DEFAULT 0 NOT NULL)"),
              0)
        << kk_s(w.z->error_text);
    // The index generator names its indexes after the table last taken apart.
    ASSERT_TRUE(w.sql->define_table_b(source, "DBO"));
    // The second argument is the index number that the catalogue reading gives back below, where 2
    // stands for the plain index over QTY and PRICE.
    ASSERT_EQ(w.sql->create_index(source, "0", "CODE", "UNIQUE", "DBO", 0), 0) << kk_s(w.z->error_text);
    ASSERT_EQ(w.sql->create_index(source, "1", "NAME", "UNIQUE", "DBO", 0), 0) << kk_s(w.z->error_text);
    ASSERT_EQ(w.sql->create_index(source, "2", "QTY,PRICE", "", "DBO", 0), 0) << kk_s(w.z->error_text);

    ASSERT_EQ(w.sql->get_table(source, 1, "DBO"), 0) << kk_s(w.z->error_text);
    // Copies, because the second get_table fills the same members again. Between the first reading
    // and create_table nothing else may change them, since the copy is built from them.
    const QVector<QString> columns = w.sql->rows_n->v;
    const QVector<QString> indexes = w.sql->index_rows->v;
    // Name, type, length, decimals, default, nullable, key position.
    ASSERT_EQ(kk_s(QStringList(columns.toList()).join("|")),
              "CODE|CHAR|8|0||0|0|NAME|VARCHAR|20|0|' '|0||PRICE|DECIMAL|9|2||1||QTY|INT|0|0|0|0|");
    // A unique index numbers its columns from 0, a plain one from 1.
    ASSERT_EQ(kk_s(QStringList(indexes.toList()).join("|")), "0|0|CODE|1|0|NAME|2|1|QTY|2|2|PRICE");
    ASSERT_EQ(w.sql->create_table(copy, "", "DBO"), 0) << kk_s(w.z->error_text);

    ASSERT_EQ(w.sql->get_table(copy, 1, "DBO"), 0) << kk_s(w.z->error_text);
    // Both sides are joined into one text, so a difference is shown as two readable lines.
    EXPECT_EQ(kk_s(QStringList(w.sql->rows_n->v.toList()).join("|")), kk_s(QStringList(columns.toList()).join("|")));
    EXPECT_EQ(kk_s(QStringList(w.sql->index_rows->v.toList()).join("|")),
              kk_s(QStringList(indexes.toList()).join("|")));
}

// Three products run on real engines; for the others this file checks only the text that would be
// sent.
INSTANTIATE_TEST_SUITE_P(engines, tables_engine,
                         ::testing::Values(kk_engine::postgresql, kk_engine::mariadb, kk_engine::firebird),
                         [](const ::testing::TestParamInfo<kk_engine>& info) { return kk_engine_name(info.param); });

}  // namespace
