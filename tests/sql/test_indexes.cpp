// Indexes and Symfoware's storage objects: the statements of each product, the checks
// of the arguments, and indexes made and dropped on the real engines.
#include <gtest/gtest.h>

#include "kk_engine_window.h"

namespace {

// create_index checks the number, the uniqueness word and the columns before it sends anything.
// Each bad argument gives 5 and its own message and leaves the log empty, so the table is
// untouched.
TEST(indexes_text, bad_arguments_fail_before_any_statement) {
    struct argument_case {
        const char* label;
        const char* number;
        const char* columns;
        const char* unique;
        QString message;
    };
    // The texts for -1 and x are taken from to_int_check itself, so the test follows its wording.
    // Each text is copied at once, because the next failing check replaces it.
    kk_test_home scratch;
    scratch.z->to_int_check("-1", '+', 0, 1);
    const QString minus_one = scratch.z->error_text;
    scratch.z->to_int_check("x", '+', 0, 1);
    const QString not_a_number = scratch.z->error_text;
    // Index numbers run from 0 to 9, so 10 is the first one too high. Columns made of blanks alone
    // count as missing, although the text is not empty.
    const argument_case cases[] = {
        {"no number", "", "A", "", "index() is null"},
        {"number 10", "10", "A", "", "over (9) index(10)"},
        {"number -1", "-1", "A", "", minus_one},
        {"not a number", "x", "A", "", not_a_number},
        {"uniqueness YES", "1", "A", "YES", "not (space or 'UNIQUE')(YES)"},
        {"no columns", "1", "", "", "index keys is null"},
        {"only blanks as columns", "1", "  ", "U", "index keys is null"},
    };
    for (const argument_case& c : cases) {
        kk_record_window w('P');
        EXPECT_EQ(w.sql->create_index("K_TST_R_M_ZZZZ.ZZZZ_A_TABLE", c.number, c.columns, c.unique, "DBO", 0), 5)
            << c.label;
        EXPECT_EQ(kk_s(w.z->error_text), kk_s(c.message)) << c.label;
        EXPECT_TRUE(w.sent().isEmpty()) << c.label;
    }
}

// Index 0 is the primary key and is added as a constraint on most products, while 1 to 9 are
// ordinary indexes. The index is named after the table with its number added, so number 3 of
// ZZZZ_A_TABLE is ZZZZ_A_TABLE3.
TEST(indexes_text, the_index_statements_of_each_product) {
    struct index_case {
        char kind;
        const char* table;
        // The number is read as a value and not pasted into the name: 03 gives the same
        // ZZZZ_A_TABLE3 as 3 does.
        const char* number;
        // U and UNIQUE ask for a unique index, in upper or lower case. Index 0 needs neither,
        // since a primary key is unique by itself.
        const char* unique;
        const char* sent;
    };
    const index_case cases[] = {
        {'O', "K_TST_R_D_ZZZZ.ZZZZ_A_TABLE", "0", "",
         "ALTER TABLE K_TST_R_D_ZZZZ.ZZZZ_A_TABLE ADD CONSTRAINT ZZZZ_A_TABLE0 PRIMARY KEY(A,B)"},
        {'P', "K_TST_R_M_ZZZZ.ZZZZ_A_TABLE", "3", "u",
         "CREATE UNIQUE INDEX ZZZZ_A_TABLE3 ON K_TST_R_M_ZZZZ.ZZZZ_A_TABLE(A,B)"},
        {'P', "K_TST_R_M_ZZZZ.ZZZZ_A_TABLE", "03", "",
         "CREATE INDEX ZZZZ_A_TABLE3 ON K_TST_R_M_ZZZZ.ZZZZ_A_TABLE(A,B)"},
        {'L', "k_tst_r_m_zzzz.ZZZZ_A_TABLE", "9", "unique",
         "CREATE UNIQUE INDEX ZZZZ_A_TABLE9 ON k_tst_r_m_zzzz.ZZZZ_A_TABLE(A,B)"},
        // Firebird names the index after the table name as given.
        {'D', "RDZZZZ_A_TABLE", "1", "", "CREATE INDEX RDZZZZ_A_TABLE1 ON RDZZZZ_A_TABLE(A,B)"},
        {'D', "RDZZZZ_A_TABLE", "0", "", "ALTER TABLE RDZZZZ_A_TABLE ADD CONSTRAINT RDZZZZ_A_TABLE0 PRIMARY KEY(A,B)"},
        {'M', "K_TST_R_M_ZZZZ.DBO.ZZZZ_A_TABLE", "2", "",
         "CREATE INDEX ZZZZ_A_TABLE2 ON K_TST_R_M_ZZZZ.DBO.ZZZZ_A_TABLE(A,B)"},
        // Kind H makes its primary key as an index, in its index space.
        {'H', "KTSTRDZZZZ.ZZZZ_A_TABLE", "0", "U",
         "CREATE UNIQUE INDEX ZZZZ_A_TABLE0 ON KTSTRDZZZZ.ZZZZ_A_TABLE(A,B) IN(RDINDX10)"},
        // Symfoware: the storage objects of the index and no index statement.
        {'F', "KTSTRMZZZZ.ZZZZ_A_TABLE", "0", "",
         "CREATE DSO ZZZZ_A_TABLE0 INDEX ON KTSTRMZZZZ.ZZZZ_A_TABLE(A,B) "
         "TYPE BTREE(PAGESIZE1(16),PAGESIZE2(8),REALIGNMENT)\n"
         "CREATE DSI ZZZZ_A_TABLE0DSI INDEX DSO ZZZZ_A_TABLE0 ALLOCATE BASE ON KTSTRMZZZZ "
         "SIZE 400K,INDEX ON KTSTRMZZZZ SIZE 200K"},
    };
    for (const index_case& c : cases) {
        kk_record_window w(QChar(c.kind));
        w.sql->define_table_b(c.table, "DBO");
        // Qualified column names are reduced to their last part.
        EXPECT_EQ(w.sql->create_index(c.table, c.number, "X.A, Y.Z.B ", c.unique, "DBO", 0), 0)
            << c.kind << " " << kk_s(w.z->error_text);
        // The column text passed in has qualifiers and stray blanks, and each expected statement
        // holds a plain A,B. A blank or a qualifier left over would show here for every product.
        EXPECT_EQ(w.sent_s(), c.sent) << c.kind << " " << c.number;
    }
}

// Oracle refuses a second index on the same columns with 1408. The wanted index is in effect
// there, so this counts as done. 955 says that the name is taken, perhaps by something quite
// different, so it stays a failure with the status word EXIST.
TEST(indexes_text, oracle_counts_an_already_indexed_column_list_as_done) {
    kk_record_window w('O');
    w.sql->define_table_b("K_TST_R_D_ZZZZ.ZZZZ_A_TABLE", "DBO");
    w.driver.exec_answers = {kk_recording_driver::refusal("1408", "such column list already indexed")};
    EXPECT_EQ(w.sql->create_index("K_TST_R_D_ZZZZ.ZZZZ_A_TABLE", "1", "A", "", "DBO", 0), 0);
    w.driver.exec_answers = {kk_recording_driver::refusal("955", "name is already used")};
    EXPECT_EQ(w.sql->create_index("K_TST_R_D_ZZZZ.ZZZZ_A_TABLE", "1", "A", "", "DBO", 0), 5);
    EXPECT_EQ(kk_s(w.z->status_word), "EXIST");
}

// The generated name is X, the index number, the first eleven characters of the table name and a
// counter: X1, ZZZZ_LONG_N and 0 give fourteen characters. Long table names can share these, so
// the catalogue is asked before a name is used.
TEST(indexes_text, db2_takes_the_first_generated_name_its_catalogue_does_not_hold) {
    kk_record_window w('I');
    const QString table = "K_TST_R_M_ZZZZ.ZZZZ_LONG_NAME_TABLE";
    w.sql->define_table_b(table, "DBO");
    // The first probe returns a row, so the name ending in 0 belongs to another table; the second
    // returns none, so the name ending in 1 is free and is used.
    w.driver.exec_answers = {kk_recording_driver::rows({"TBNAME"}, {{"OTHER"}}),
                             kk_recording_driver::rows({"TBNAME"}, {})};
    EXPECT_EQ(w.sql->create_index(table, "1", "A", "", "DBO", 0), 0) << kk_s(w.z->error_text);
    EXPECT_EQ(w.sent_s(),
              "SELECT TBNAME FROM SYSIBM.SYSINDEXES WHERE NAME='X1ZZZZ_LONG_N0'\n"
              "SELECT TBNAME FROM SYSIBM.SYSINDEXES WHERE NAME='X1ZZZZ_LONG_N1'\n"
              "CREATE INDEX X1ZZZZ_LONG_N1 ON K_TST_R_M_ZZZZ.ZZZZ_LONG_NAME_TABLE(A)");
    // A failing probe fails the index.
    w.clear();
    w.driver.exec_answers = {kk_recording_driver::refusal("-204", "no catalogue")};
    EXPECT_EQ(w.sql->create_index(table, "1", "A", "", "DBO", 0), 5);
    // The probe is the only statement: with the catalogue unreadable, no name is known to be free
    // and no CREATE INDEX is tried.
    EXPECT_EQ(w.sent().size(), 1);
}

// Dropping mirrors creating: index 0 goes as a constraint and the others with DROP INDEX. MariaDB
// drops its primary key without a name, and kind H drops index 0 as an index because create_index
// makes it as one.
TEST(indexes_text, the_drop_statements_of_each_product) {
    struct drop_case {
        char kind;
        const char* table;
        const char* index0;
        const char* index4;
    };
    const drop_case cases[] = {
        {'M', "K_TST_R_M_ZZZZ.DBO.ZZZZ_A_TABLE",
         "USE K_TST_R_M_ZZZZ\nALTER TABLE ZZZZ_A_TABLE DROP CONSTRAINT ZZZZ_A_TABLE0\n USE K_TST_R_M_ZZZZ",
         "USE K_TST_R_M_ZZZZ\nDROP INDEX ZZZZ_A_TABLE.ZZZZ_A_TABLE4\n USE K_TST_R_M_ZZZZ"},
        {'O', "K_TST_R_D_ZZZZ.ZZZZ_A_TABLE", "ALTER TABLE K_TST_R_D_ZZZZ.ZZZZ_A_TABLE DROP CONSTRAINT ZZZZ_A_TABLE0",
         "DROP INDEX K_TST_R_D_ZZZZ.ZZZZ_A_TABLE4"},
        {'P', "K_TST_R_M_ZZZZ.ZZZZ_A_TABLE", "ALTER TABLE K_TST_R_M_ZZZZ.ZZZZ_A_TABLE DROP CONSTRAINT ZZZZ_A_TABLE0",
         "DROP INDEX K_TST_R_M_ZZZZ.ZZZZ_A_TABLE4"},
        {'L', "k_tst_r_m_zzzz.ZZZZ_A_TABLE", "ALTER TABLE k_tst_r_m_zzzz.ZZZZ_A_TABLE DROP PRIMARY KEY",
         "DROP INDEX ZZZZ_A_TABLE4 on k_tst_r_m_zzzz.ZZZZ_A_TABLE"},
        {'D', "RDZZZZ_A_TABLE", "ALTER TABLE RDZZZZ_A_TABLE DROP CONSTRAINT RDZZZZ_A_TABLE0",
         "DROP INDEX RDZZZZ_A_TABLE4"},
        {'F', "KTSTRMZZZZ.ZZZZ_A_TABLE", "ALTER TABLE KTSTRMZZZZ.ZZZZ_A_TABLE DROP CONSTRAINT ZZZZ_A_TABLE0",
         "DROP INDEX KTSTRMZZZZ.ZZZZ_A_TABLE4"},
        {'H', "KTSTRDZZZZ.ZZZZ_A_TABLE", "DROP INDEX KTSTRDZZZZ.ZZZZ_A_TABLE0", "DROP INDEX KTSTRDZZZZ.ZZZZ_A_TABLE4"},
    };
    for (const drop_case& c : cases) {
        kk_record_window w(QChar(c.kind));
        EXPECT_EQ(w.sql->drop_index(c.table, 0, 1, "DBO"), 0) << c.kind;
        EXPECT_EQ(w.sent_s(), c.index0) << c.kind;
        // Emptying the log keeps the statements for index 0 out of the comparison for index 4.
        w.clear();
        EXPECT_EQ(w.sql->drop_index(c.table, 4, 1, "DBO"), 0) << c.kind;
        EXPECT_EQ(w.sent_s(), c.index4) << c.kind;
    }
}

// The name of a DB2 index ends in a counter, so it cannot be worked out from the table name.
// drop_index asks the catalogue for names that begin with X and the index number, within the given
// table and creator.
TEST(indexes_text, db2_drops_the_index_its_catalogue_names_and_nothing_when_there_is_none) {
    struct db2_case {
        const char* table;
        const char* user_class;
        const char* creator;
    };
    const db2_case cases[] = {
        {"K_TST_R_M_ZZZZ.ZZZZ_A_TABLE", "DBO", "K_TST_R_M_ZZZZ"},
        // No qualifier: the creator is made of the system, environment, class and user class.
        {"ZZZZ_A_TABLE", "INP", "K_TST_R_D_INP"},
    };
    for (const db2_case& c : cases) {
        kk_record_window w('I');
        // Two names match, and just the first is dropped; the expected log ends after that one
        // DROP INDEX.
        w.driver.exec_answers = {kk_recording_driver::rows({"NAME"}, {{"X3ZZZZ_A_TABL0"}, {"X3ZZZZ_A_TABL1"}})};
        EXPECT_EQ(w.sql->drop_index(c.table, 3, 1, c.user_class), 0);
        EXPECT_EQ(w.sent_s(), "SELECT NAME FROM SYSIBM.SYSINDEXES WHERE TBNAME='ZZZZ_A_TABLE' AND NAME LIKE 'X3%' AND "
                              "TBCREATOR='" +
                                  std::string(c.creator) + "'\nDROP INDEX X3ZZZZ_A_TABL0")
            << c.table;
        w.clear();
        w.driver.exec_answers = {kk_recording_driver::rows({"NAME"}, {{"X0ZZZZ_A_TABL0"}})};
        EXPECT_EQ(w.sql->drop_index(c.table, 0, 1, c.user_class), 0);
        // The catalogue query is entry 0 and the drop entry 1. Index 0 is removed as a constraint
        // here too, under the name found in the catalogue.
        EXPECT_EQ(kk_s(w.sent().value(1)), "ALTER TABLE " + kk_s(QString(c.table)) + " DROP CONSTRAINT X0ZZZZ_A_TABL0");
        w.clear();
        w.driver.exec_answers = {kk_recording_driver::rows({"NAME"}, {})};
        // An index that is not there counts as dropped: the result is 0 although no DROP was sent.
        EXPECT_EQ(w.sql->drop_index(c.table, 3, 1, c.user_class), 0);
        EXPECT_EQ(w.sent().size(), 1) << "no DROP";
    }
}

// Without an index number drop_index goes through 0 to 9. A failure does not end the loop, it only
// turns the result into 5, so a table with fewer than ten indexes normally gives 5 even though all
// it had are gone.
TEST(indexes_text, dropping_all_ten_reports_5_when_any_drop_failed) {
    kk_record_window w('P');
    // The first answer lets the drop of the primary key succeed; the nine refusals after it are
    // for indexes 1 to 9.
    QList<kk_recording_driver::answer> answers{kk_recording_driver::answer()};
    for (int n = 1; n <= 9; ++n)
        answers.append(kk_recording_driver::refusal("42704", "index does not exist"));
    w.driver.exec_answers = answers;
    EXPECT_EQ(w.sql->drop_index("K_TST_R_M_ZZZZ.ZZZZ_A_TABLE", 1, "DBO"), 5);
    const QStringList sent = w.sent();
    ASSERT_EQ(sent.size(), 10);
    EXPECT_EQ(kk_s(sent.last()), "DROP INDEX K_TST_R_M_ZZZZ.ZZZZ_A_TABLE9");
    EXPECT_EQ(kk_s(w.z->status_word), "NOT_EXIST");
    w.clear();
    // With no refusals queued all ten drops succeed, and the result is 0.
    EXPECT_EQ(w.sql->drop_index("K_TST_R_M_ZZZZ.ZZZZ_A_TABLE", 1, "DBO"), 0);
}

// The storage objects carry the table's name with DSO and DSI added, and the space is allocated on
// the schema of the table. The DSI is built on the DSO, so it can only come second.
TEST(indexes_text, symfoware_storage_objects_are_allocated_in_the_table_s_schema) {
    kk_record_window w('F');
    w.sql->define_table_b("K_S_R_M.ZZZZ_A_TABLE", "DBO");
    EXPECT_EQ(w.sql->f_table_dso_dsi("K_S_R_M.ZZZZ_A_TABLE", "DBO"), 0);
    EXPECT_EQ(w.sent_s(),
              "CREATE DSO ZZZZ_A_TABLEDSO FROM K_S_R_M.ZZZZ_A_TABLE TYPE SEQUENTIAL(PAGESIZE(16),ORDER(1))\n"
              "CREATE DSI ZZZZ_A_TABLEDSI DSO ZZZZ_A_TABLEDSO ALLOCATE DATA ON K_S_R_M SIZE 400K,FORMAT");
    // A failing DSO stops before the DSI and gives its code; a failing index DSI gives 5.
    w.clear();
    w.driver.exec_answers = {kk_recording_driver::refusal("-3003", "exists")};
    EXPECT_EQ(w.sql->f_table_dso_dsi("K_S_R_M.ZZZZ_A_TABLE", "DBO"), 5);
    EXPECT_EQ(w.sent().size(), 1);
    w.clear();
    // Here the DSO succeeds and the DSI is refused, so both statements are in the log and the
    // result still has to be 5.
    w.driver.exec_answers = {kk_recording_driver::answer(), kk_recording_driver::refusal("-3003", "exists")};
    EXPECT_EQ(w.sql->f_index_dso_dsi(2, "A", "K_S_R_M.ZZZZ_A_TABLE", "DBO"), 5);
    EXPECT_EQ(w.sent().size(), 2);
}

// ---- the real engines ----

class indexes_engine : public ::testing::TestWithParam<kk_engine> {};

// The result is ignored, since the table may not exist when this clears the ground before a test.
// For Firebird the statement goes without IF EXISTS and simply fails in that case.
void drop_table(kk_engine_window& w, const QString& table) {
    w.run(w.engine == kk_engine::firebird ? "DROP TABLE " + table : "DROP TABLE IF EXISTS " + table);
}

// The database itself is the proof here: an index exists if a duplicate is refused, and it is gone
// once the same row goes in.
TEST_P(indexes_engine, a_unique_index_refuses_a_duplicate_until_it_is_dropped) {
    kk_engine_window w(GetParam());
    KK_REQUIRE_ENGINE(w);
    const QString table = w.prefix() + "ZZZZ_KK16I_TABLE";
    drop_table(w, table);
    kk_finally drop{[&] { drop_table(w, table); }};
    ASSERT_EQ(w.sql->create_table(table, "CODE,C,4", "NAME,C,8", "", "DBO", "CREATE_TABLE2"), 0)
        << kk_s(w.z->error_text);
    const auto insert = [&](const char* code, const char* name) {
        return w.run("INSERT INTO " + table + " (CODE,NAME) VALUES ('" + code + "','" + name + "')");
    };

    // The qualifier in T.NAME must be cut, because the engines take plain column names in an
    // index.
    ASSERT_EQ(w.sql->create_index(table, "1", "T.NAME", "UNIQUE", "DBO", 0), 0) << kk_s(w.z->error_text);
    ASSERT_EQ(insert("A", "x"), 0) << kk_s(w.z->error_text);
    // The code B is new, so only the unique index on NAME can refuse this row, not the primary key
    // on CODE.
    EXPECT_EQ(insert("B", "x"), 5) << "index 1 is unique";
    ASSERT_EQ(w.sql->drop_index(table, 1, 1, "DBO"), 0) << kk_s(w.z->error_text);
    EXPECT_EQ(insert("B", "x"), 0) << kk_s(w.z->error_text);

    // Index 0, the primary key, dropped: a second row of the same code goes in.
    EXPECT_EQ(insert("A", "y"), 5) << "the primary key";
    ASSERT_EQ(w.sql->drop_index(table, 0, 1, "DBO"), 0) << kk_s(w.z->error_text);
    // The table now holds two rows with the code A. The plain index made next accepts them, and
    // then also a second row that is equal in both of its columns.
    EXPECT_EQ(insert("A", "y"), 0) << kk_s(w.z->error_text);
    // A plain index takes duplicates.
    ASSERT_EQ(w.sql->create_index(table, "2", "CODE,NAME", "", "DBO", 0), 0) << kk_s(w.z->error_text);
    EXPECT_EQ(insert("A", "y"), 0) << kk_s(w.z->error_text);
    EXPECT_EQ(w.sql->drop_index(table, 2, 1, "DBO"), 0) << kk_s(w.z->error_text);
}

// create_table has already made the primary key, which is index 0, so the first of the ten drops
// succeeds and the nine others find nothing. The 5 therefore does not mean that the key is still
// there.
TEST_P(indexes_engine, dropping_all_indexes_of_a_table_with_only_a_key_drops_the_key_and_reports_5) {
    kk_engine_window w(GetParam());
    KK_REQUIRE_ENGINE(w);
    const QString table = w.prefix() + "ZZZZ_KK16A_TABLE";
    drop_table(w, table);
    kk_finally drop{[&] { drop_table(w, table); }};
    ASSERT_EQ(w.sql->create_table(table, "CODE,C,4", "", "", "DBO", "CREATE_TABLE2"), 0) << kk_s(w.z->error_text);
    // This row has to be in the table before the drop, so that inserting the same code again
    // afterwards shows whether the key still exists.
    ASSERT_EQ(w.run("INSERT INTO " + table + " (CODE) VALUES ('A')"), 0);

    EXPECT_EQ(w.sql->drop_index(table, 1, "DBO"), 5);
    // The context holds the outcome of the last drop, that of index 9.
    EXPECT_TRUE(w.z->sql_text.contains("KK16A_TABLE9")) << kk_s(w.z->sql_text);
    // The word itself is left open, since three engines answer here; what matters is that the
    // failed last drop left one.
    EXPECT_FALSE(w.z->status_word.isEmpty());
    EXPECT_EQ(w.run("INSERT INTO " + table + " (CODE) VALUES ('A')"), 0) << "the key is gone";
}

// The same three engines as in the grant tests. An engine added to the list runs both tests of the
// suite without further changes here, provided drop_table knows how to drop its tables.
INSTANTIATE_TEST_SUITE_P(engines, indexes_engine,
                         ::testing::Values(kk_engine::postgresql, kk_engine::mariadb, kk_engine::firebird),
                         [](const ::testing::TestParamInfo<kk_engine>& info) { return kk_engine_name(info.param); });

}  // namespace
