// Tables of a program text: the main table opens the FROM list, TABLE= makes items
// only, each join word leaves a pending join that JOIN_KEY=, JOIN_WHERE= and JOIN_ON=
// refine and the next declaration or the end of the source completes. The clause texts
// of every join kind come through the recording stand-in; on both servers the texts of
// a FROM and a LEFT join read the application tables of the fixture, and the table
// lines that need a real table fail with their messages.
#include <gtest/gtest.h>

#include "kk_compile_window.h"
#include "kk_recording_driver.h"
#include "kk_sql_l.h"
#include "kk_test_db.h"

namespace {

using answer = kk_recording_driver::answer;

// A column row as the catalogue read gives it: name and type, the other values empty.
QVector<QVariant> column_row(const QString& name) {
    // The row starts with as many empty strings as columns() makes field names, so the two counts
    // of 23 must change together.
    QVector<QVariant> row(23, QVariant(QString()));
    row[0] = name;
    row[1] = "CHAR";
    row[2] = "8";
    row[3] = "0";
    row[5] = "0";
    return row;
}

// Builds the answer to one column read: fields F0 to F22 and one row per name, in the order given.
answer columns(const QStringList& names) {
    QStringList fields;
    for (int i = 0; i < 23; ++i)
        fields << "F" + QString::number(i);
    QVector<QVector<QVariant>> rows;
    for (const QString& name : names)
        rows.append(column_row(name));
    return kk_recording_driver::rows(fields, rows);
}

// A row is index number, place within that index, and column, so {"2", "2", "E"} makes E the
// second column of index 2. An empty list is a table without indexes.
answer indexes(const QVector<QVector<QVariant>>& rows) { return kk_recording_driver::rows({"N", "P", "C"}, rows); }

QStringList list_of(s_l* list) { return QVector<QString>(list->v).toList(); }

// The main table T (alias X1) and the joined table U (alias X2): index 0 on K, index 1
// on C, index 2 on C and E.
struct recorded_window : kk_compile_window {
    // The flag decides whether T has a Z_CANCEL column. U has one either way, so a test can tell
    // the effect of the main table's columns from that of the other table's.
    explicit recorded_window(bool main_has_cancel = true) {
        kk_test_db::settings_v(z);
        mt.set_db_soft_v("P15");
        QStringList main{"K", "C", "D", "F"};
        if (main_has_cancel)
            main << "Z_CANCEL";
        // The answers stand in the order of the reads: columns, then indexes, first for the table
        // the program names first, then for the next. A test that names another table in between
        // has to insert its pair at the matching place.
        driver.exec_answers = {columns(main), indexes({{"0", "1", "K"}}), columns({"K", "C", "E", "Z_CANCEL"}),
                               indexes({{"0", "1", "K"}, {"1", "1", "C"}, {"2", "1", "C"}, {"2", "2", "E"}})};
    }
    // The base class is built before this member and this member before the constructor body, so z
    // exists when the driver takes it and the driver exists when its answers are assigned.
    kk_recording_driver driver{z};
};

const QStringList program_head{"PROGRAM=OUTPUT", "FORM=@", "DATA=A{1}", "FROM=X1,T"};

}  // namespace

TEST(compile_tables, each_join_kind_gives_its_clause_text) {
    // Each column of U's index is compared with the partner's column of the same name unless
    // JOIN_KEY= gives another. Index 2 is C,E, so JOIN_KEY=,F keeps C for the first place and puts
    // F in the second: X2.C=X1.C and X2.E=X1.F. A missing or empty index word means index 0, while
    // * drops the key conditions. The kinds ending in 2 leave out the Z_CANCEL condition, and
    // COMMA= has no ON clause at all, even with an index given.
    const struct {
        const char* name;
        // A second JOIN_KEY= line continues the first, so D followed by ,F reads as D,F. The
        // BEGIN, =STATEMENT and * lines in between leave the join pending.
        QStringList lines;
        // The texts of JOIN_WHERE= and JOIN_ON= share one pair of parentheses, so an OR in the
        // second cannot loosen the key and Z_CANCEL conditions that are tied on with AND.
        const char* clause;
    } cases[] = {
        {"left", {"LEFT=X2,U,X1,1"}, "LEFT OUTER JOIN U X2\n ON  X2.C=X1.C\n AND X2.Z_CANCEL=' '\n"},
        {"left2 with a key", {"LEFT2=X2,U,X1,1", "JOIN_KEY=D"}, "LEFT OUTER JOIN U X2\n ON  X2.C=X1.D\n"},
        {"inner without partner, with a condition",
         {"INNER=X2,U,,1", "JOIN_WHERE=X2.E>'A'"},
         "INNER JOIN U X2\n ON  X2.C=X1.C\n AND (X2.E>'A')\n AND X2.Z_CANCEL=' '\n"},
        {"inner2 with a blank key and two conditions",
         {"INNER2=X2,U,X1,2", "JOIN_KEY=,F", "JOIN_WHERE=X2.E>'A'", "JOIN_ON= OR X2.E<'Z'"},
         "INNER JOIN U X2\n ON  X2.C=X1.C\n AND X2.E=X1.F\n AND (X2.E>'A'\n OR X2.E<'Z')\n"},
        {"right2 without index", {"RIGHT2=X2,U,X1,*"}, "RIGHT OUTER JOIN U X2\n"},
        {"right with the key over two lines, headers and statements between",
         {"RIGHT=X2,U,X1,2", "BEGIN", "=STATEMENT", "JOIN_KEY=D", "* note", "JOIN_KEY=,F"},
         "RIGHT OUTER JOIN U X2\n ON  X2.C=X1.D\n AND X2.E=X1.F\n AND X2.Z_CANCEL=' '\n"},
        {"full on index 0 by default", {"FULL=X2,U"}, "FULL OUTER JOIN U X2\n ON  X2.K=X1.K\n AND X2.Z_CANCEL=' '\n"},
        {"full2 on an empty index word", {"FULL2=X2,U,X1,"}, "FULL OUTER JOIN U X2\n ON  X2.K=X1.K\n"},
        {"comma", {"COMMA=X2,U,X1,1"}, ",U X2\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Completed at the end of the source, and by the declaration that follows.
        for (const bool declaration_after : {false, true}) {
            // A new window for each run, because the answers are meant for one compilation and the
            // lists and error text would carry over.
            recorded_window w;
            QStringList lines = program_head + c.lines;
            if (declaration_after)
                lines << "DATA=B{1}";
            w.load_lines(lines);
            ASSERT_TRUE(w.fetch()) << kk_q(w.z->error_text) << " " << kk_q(w.z->error_location);
            kk_program_l* p = w.top();
            EXPECT_EQ(list_of(p->from_list_n), (QStringList{"FROM T X1", c.clause}));
            EXPECT_EQ(list_of(p->join_alias_n), (QStringList{"X1", "X2"}));
            // The main table has no partner. A join that leaves the partner out, as INNER=X2,U,,1
            // and FULL=X2,U do, gets the main alias X1.
            EXPECT_EQ(list_of(p->join_partner_n), (QStringList{"", "X1"}));
            EXPECT_EQ(list_of(p->table_alias_n), (QStringList{"X1", "X2"}));
            EXPECT_EQ(list_of(p->table_name_n), (QStringList{"T", "U"}));
            // An empty kind and no columns show that completing the join also cleared the pending
            // state; anything left over could mix into the next join.
            EXPECT_TRUE(p->join_kind_s.isEmpty());
            EXPECT_EQ(w.z->count_s_i(p->join_column_n), 0);
        }
    }
}

TEST(compile_tables, the_main_table_sets_the_live_row_switch_and_table_lines_make_items_only) {
    for (const bool has_cancel : {true, false}) {
        SCOPED_TRACE(has_cancel ? "with Z_CANCEL" : "without Z_CANCEL");
        recorded_window w(has_cancel);
        // The PROGRAM= line names alias and table itself here; &X5. is stored as X5, without the &
        // and the point.
        w.load_lines({"PROGRAM=OUTPUT,&X5.,T", "FORM=@", "DATA=A{1}", "TABLE=X2,U"});
        ASSERT_TRUE(w.fetch()) << kk_q(w.z->error_text) << " " << kk_q(w.z->error_location);
        kk_program_l* p = w.top();
        EXPECT_EQ(kk_q(p->current_alias_s), "X5");
        EXPECT_EQ(kk_q(p->main_table_s), "T");
        EXPECT_EQ(list_of(p->from_list_n), QStringList{"FROM T X5"});
        EXPECT_EQ(list_of(p->join_alias_n), QStringList{"X5"});
        EXPECT_EQ(list_of(p->table_alias_n), (QStringList{"X5", "X2"}));
        // U has Z_CANCEL in both runs, yet the switch is - when T lacks it, so the main table
        // alone decides. get_name_b() leaves its hit in found_data_n, so each value has to be read
        // before the next lookup.
        ASSERT_TRUE(w.mt.get_name_b(w.z->switches, "Z_CANCEL_WHERE"));
        EXPECT_EQ(kk_q(w.mt.found_data_n->value_s), has_cancel ? "+" : "-");
        ASSERT_TRUE(w.mt.get_name_b(p->da_table_n, "&X2.TABLE"));
        EXPECT_EQ(kk_q(w.mt.found_data_n->value_s), "U");
        ASSERT_TRUE(w.mt.get_name_b(p->da_table_n, "&X5.ALL"));
        // The same list is expected in both runs: ALL leaves Z_CANCEL out even when the table has
        // it.
        EXPECT_EQ(kk_q(w.mt.found_data_n->value_s), "K,C,D,F");
    }
}

TEST(compile_tables, a_from_line_before_the_blocks_serves_every_level_and_one_in_a_block_its_own) {
    const struct {
        const char* name;
        QStringList lines;
        const char* level1;
        const char* level2;
    } cases[] = {
        {"before the first block",
         {"FROM=X1,T", "PROGRAM=NOT", "FORM=@", "DATA=A{1}", "PROGRAM=NOT", "FORM=@", "DATA=B{1}"},
         "FROM T X1",
         "FROM T X1"},
        {"one in each block",
         {"PROGRAM=NOT", "FROM=X1,T", "FORM=@", "DATA=A{1}", "PROGRAM=NOT", "FROM=X2,U", "FORM=@", "DATA=B{1}"},
         "FROM T X1",
         "FROM U X2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorded_window w;
        w.load_lines(c.lines);
        ASSERT_TRUE(w.fetch()) << kk_q(w.z->error_text) << " " << kk_q(w.z->error_location);
        EXPECT_EQ(list_of(w.top()->from_list_n), QStringList{c.level1});
        // fetch() compiles the first PROGRAM= block and fetch_next() the second. From then on
        // top() gives the second block's lists, so the first level has to be checked before this
        // call.
        ASSERT_TRUE(w.fetch_next()) << kk_q(w.z->error_text) << " " << kk_q(w.z->error_location);
        EXPECT_EQ(list_of(w.top()->from_list_n), QStringList{c.level2});
    }
}

TEST(compile_tables, table_lines_that_break_a_rule_fail_with_its_message) {
    // The fixed lines below give X1 to T and X2 to V, so TABLE=X2,U meets a used alias and
    // FROM=X3,U a second main table. An index runs from 0 to 9: 10 is out of range, 5 is in range
    // but U stops at 2, and -1 and A are no index numbers. JOIN_KEY=D,F brings two columns to
    // index 1, which has one. The JOIN_ lines need a pending join with an ON clause, and neither
    // COMMA= nor TABLE= leaves one.
    const struct {
        QStringList lines;
        const char* error;
    } cases[] = {
        {{"TABLE=X2,U"}, "find (same alias name) \"&X2\""},
        {{"LEFT=X3,U,X9,1"}, "not found (alias name) (&X9) "},
        {{"LEFT=X3,U,X1,5"}, "not found (index) (5)"},
        {{"LEFT=X3,U,X1,10"}, "over (index) (10>9)"},
        {{"LEFT=X3,U,X1,-1"}, "bad (index not plus) index2c_i(-1)"},
        {{"LEFT=X3,U,X1,A"}, "bad (index not plus) index2c_i(A)"},
        {{"LEFT=X3,U,X1,1", "JOIN_KEY=D,F"}, "over (JOIN_KEY=) (2 columns for the index's 1)"},
        {{"COMMA=X3,U", "JOIN_KEY=D"}, "not after (INNER=,LEFT=,RIGHT=,FULL=)"},
        {{"COMMA=X3,U", "JOIN_ON=X3.C=' '"}, "not after (INNER=,LEFT=,RIGHT=,FULL=)"},
        {{"JOIN_WHERE=X1.C=' '"}, "not after (INNER=,LEFT=,RIGHT=,FULL=)"},
        {{"FROM=X3,U"}, "only one (FROM)"},
        {{"LEFT=X3"}, "not found (,) (LEFT=X3: no table after the alias and a comma)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        recorded_window w;
        // The main table comes from the PROGRAM= line; TABLE= takes the second answers.
        w.load_lines(QStringList{"PROGRAM=OUTPUT,X1,T", "FORM=@", "DATA=A{1}", "TABLE=X2,V"} + c.lines);
        // T's answers stay at 0 and 1, V's go in at 2 and 3, and U's move to 4 and 5. Inserting
        // after load_lines() is early enough because the tables are read during fetch().
        w.driver.exec_answers.insert(2, columns({"K"}));
        w.driver.exec_answers.insert(3, indexes({}));
        EXPECT_FALSE(w.fetch());
        EXPECT_EQ(kk_q(w.z->error_text), c.error);
        EXPECT_EQ(w.mt.status_code, 9);
    }
}

// ---- on both servers ----

namespace {

class compile_tables_servers : public ::testing::TestWithParam<kk_test_db::product> {};

// The label becomes part of the test name, where gtest wants letters and digits and no duplicates
// within the suite. A third product would need a label of its own.
std::string product_label(const ::testing::TestParamInfo<kk_test_db::product>& info) {
    return info.param == kk_test_db::postgresql ? "postgresql" : "mariadb";
}

// The dictionary rows of the fixture are in the system language JA.
struct server_window : kk_compile_window {
    explicit server_window(kk_test_db::product p) {
        kk_test_db::settings_v(z);
        z->language_system = "JA";
        mt.set_db_soft_v(kk_test_db::product_text_s(p));
    }
};

// The schema of the application tables as each server spells it (MariaDB's database
// names are case-sensitive).
QString schema(kk_test_db::product p) { return p == kk_test_db::postgresql ? "K_TST_R_M_ZZZZ" : "k_tst_r_m_zzzz"; }

}  // namespace

TEST_P(compile_tables_servers, a_from_and_a_left_join_read_the_application_tables) {
    KK_REQUIRE_TEST_DB(GetParam());
    const QString customers = schema(GetParam()) + ".TST_CMP_CUST";
    const QString orders = schema(GetParam()) + ".TST_CMP_ORDER";
    server_window w(GetParam());
    // The orders table is read twice, as the joined X2 and as the items-only X3, so X3 has to
    // appear among the aliases but not in the FROM list.
    w.load_lines({"FROM=X1," + customers, "PROGRAM=OUTPUT", "FORM=@@@@@@@@", "DATA={K,&X1.CUST_NO}CUST_NO{8}",
                  "LEFT=X2," + orders + ",X1,1", "TABLE=X3," + orders, "DICTIONARY=tst_dict_code"});
    ASSERT_TRUE(w.fetch()) << kk_q(w.z->error_text) << " " << kk_q(w.z->error_location);
    kk_program_l* p = w.top();
    EXPECT_EQ(list_of(p->from_list_n),
              (QStringList{"FROM " + customers + " X1",
                           "LEFT OUTER JOIN " + orders + " X2\n ON  X2.CUST_NO=X1.CUST_NO\n AND X2.Z_CANCEL=' '\n"}));
    EXPECT_EQ(list_of(p->table_alias_n), (QStringList{"X1", "X2", "X3"}));
    const struct {
        const char* name;
        QString value;
    } items[] = {{"&X1.TABLE", customers},
                 {"&X1.KEY", "CUST_NO"},
                 {"&X1.INDEX_1", "CUST_KIND"},
                 {"&X2.KEY", "ORDER_NO"},
                 {"&X3.DATA", "CUST_NO,QTY"},
                 {"&X3.Z_CANCEL", "1"}};
    for (const auto& item : items) {
        ASSERT_TRUE(w.mt.get_name_b(p->da_table_n, item.name)) << item.name;
        EXPECT_EQ(kk_q(w.mt.found_data_n->value_s), kk_q(item.value)) << item.name;
    }
    ASSERT_TRUE(w.mt.get_name_b(w.z->switches, "Z_CANCEL_WHERE"));
    EXPECT_EQ(kk_q(w.mt.found_data_n->value_s), "+");
    // The dictionary line's items, under the name as the operand reader upper-cased it.
    ASSERT_TRUE(w.mt.get_name_b(p->da_table_n, "&TITLE&TST_DICT_CODE"));
    EXPECT_EQ(kk_q(w.mt.found_data_n->value_s), "コード");

    // The clause texts are the server's SQL, run as the form's own user class: the
    // cancelled order stays out of the join.
    const QString statement = "SELECT X1.CUST_NO,X2.ORDER_NO " + list_of(p->from_list_n).join("\n") +
                              " ORDER BY X1.CUST_NO,X2.ORDER_NO";
    s_l result;
    ASSERT_EQ(w.mt.sql_n->sql(&result, "SQL", "REAL", p->form_user_class_s, "ZZZZ", statement, "", "", "", ""), 0)
        << kk_q(w.z->error_text);
    QStringList rows;
    for (const QString& value : list_of(&result))
        rows << value.trimmed();
    // The values come back flat, two to a row: C1 with O1, C1 with O2, and C2 with an empty order
    // number. C2 stays because the Z_CANCEL condition belongs to ON; in a WHERE clause it would
    // remove a customer without a live order.
    EXPECT_EQ(rows, (QStringList{"C1", "O1", "C1", "O2", "C2", ""}));
}

TEST_P(compile_tables_servers, table_lines_on_missing_tables_and_indexes_fail) {
    KK_REQUIRE_TEST_DB(GetParam());
    const QString customers = schema(GetParam()) + ".TST_CMP_CUST";
    const QString orders = schema(GetParam()) + ".TST_CMP_ORDER";
    // The message gives the table name without its schema, so one expected text serves both
    // servers despite their different spelling.
    const struct {
        QStringList lines;
        const char* error;
    } cases[] = {
        {{"FROM=X1," + schema(GetParam()) + ".TST_CMP_NONE"}, "not found table (TST_CMP_NONE)"},
        {{"TABLE=X2," + schema(GetParam()) + ".TST_CMP_NONE"}, "not found table (TST_CMP_NONE)"},
        {{"FROM=X1," + customers, "LEFT=X2," + orders + ",X1,2"}, "not found (index) (2)"},
        {{"FROM=X1," + customers, "INNER=X2," + orders + ",X1,1", "JOIN_KEY=CUST_NO,CUST_KIND"}, "over (JOIN_KEY=) (2 columns for the index's 1)"},
        {{"DICTIONARY=TST_DICT_GONE"}, "not found dictionary (TST_DICT_GONE)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        server_window w(GetParam());
        w.load_lines(QStringList{"PROGRAM=OUTPUT", "FORM=@", "DATA=A{1}"} + c.lines);
        EXPECT_FALSE(w.fetch());
        EXPECT_EQ(kk_q(w.z->error_text), c.error);
        EXPECT_EQ(w.mt.status_code, 9);
    }
}

INSTANTIATE_TEST_SUITE_P(both, compile_tables_servers, ::testing::Values(kk_test_db::postgresql, kk_test_db::mariadb),
                         product_label);
