// The usage check before a master record is cancelled and the item fragments it takes
// its key condition from: the statements through the recording stand-in, and the check
// on the real servers against tables that hold the key in live and cancelled rows.
#include <gtest/gtest.h>

#include "kk_data_l.h"
#include "kk_dictionary_window.h"
#include "kk_scratch_tables.h"
#include "kk_zz_l.h"

namespace {

using answer = kk_recording_driver::answer;

// Adds an item to a list of the program, marked as given.
kk_data_l* add_item(kk_dictionary_window& w, da_l* list, const QString& name, const QString& value,
                    const QString& type, QChar mark) {
    kk_data_l* item = new kk_data_l(name, value, type, w.z);
    item->mark1_c = mark;
    w.z->add_da(list, item);
    return item;
}

answer single_column(const QStringList& values) {
    QVector<QVector<QVariant>> rows;
    for (const QString& v : values)
        rows << QVector<QVariant>{v};
    return kk_recording_driver::rows({"V"}, rows);
}

TEST(item_fragments, marked_items_give_conditions_and_lists) {
    kk_dictionary_window w("M2019");
    add_item(w, w.program.da_data_n, "A", "1", "+", 'K');
    add_item(w, w.program.da_data_n, "X.B", "O'B", "X", 'K');
    add_item(w, w.program.da_data_n, "C", "c", "N", ' ');
    add_item(w, w.program.da_data_n, "D", "", "E", ' ');
    add_item(w, w.program.da_data_n, "T", "20240102030405006", "E", 'K');
    add_item(w, w.program.da_set_n, "S", "s", "X", 'K');
    add_item(w, w.program.da_set_n, "U", "u", "X", ' ');
    // The system items at 0 take no part, whatever their mark.
    w.z->at_da(w.program.da_data_n, 0)->mark1_c = 'K';
    w.z->at_da(w.program.da_set_n, 0)->mark1_c = 'K';

    struct fragment_case {
        const char* separator;
        char mark;
        int with_name;
        const char* result;
    };
    const fragment_case cases[] = {
        {" AND ", 'K', 1, " S='s' AND A=1 AND B='O''B' AND T='2024-01-02 03:04:05.006'"},
        {",", 'K', 0, " 's',1,'O''B','2024-01-02 03:04:05.006'"},
        // Other marks take the DATA items alone.
        {",", ' ', 1, " C=N'c',D=NULL"},
        {",", ' ', 0, " N'c',NULL"},
        {",", 'Z', 1, ""},
    };
    for (const fragment_case& c : cases)
        EXPECT_EQ(kk_std(w.program.sql_data_all_s(c.separator, QChar(c.mark), c.with_name, "")), c.result)
            << c.separator << " " << c.mark << " " << c.with_name;
}

TEST(item_fragments, a_change_of_an_input_program_leaves_out_what_did_not_change) {
    kk_dictionary_window w("P15");
    kk_data_l* a = add_item(w, w.program.da_data_n, "A", "new", "X", ' ');
    kk_data_l* b = add_item(w, w.program.da_data_n, "B", "same", "X", ' ');
    kk_data_l* n = add_item(w, w.program.da_data_n, "N", "1.50", "+", ' ');
    a->old_s = "old";
    b->old_s = "same";
    // Equal as numbers.
    n->old_s = "1.5";
    w.program.program_kind_s = "INPUT";
    EXPECT_EQ(kk_std(w.program.sql_data_all_s(",", ' ', 1, "CHANGE")), " A='new'");
    EXPECT_EQ(kk_std(w.program.sql_data_all_s(",", ' ', 1, "ADD")), " A='new',B='same',N=1.50");
    // Nothing changed: an empty fragment, the holder untouched.
    a->old_s = "new";
    EXPECT_EQ(kk_std(w.program.sql_data_all_s(",", ' ', 1, "CHANGE")), "");
    kk_zz_l holder;
    holder.word_s = "before";
    EXPECT_EQ(kk_std(w.program.sql_data_s(&holder, a, ",", 1, "CHANGE")), "");
    EXPECT_EQ(kk_std(holder.word_s), "before");
    EXPECT_EQ(kk_std(w.program.sql_data_s(&holder, a, " AND ", 1, "")), "beforeA='new'");
    EXPECT_EQ(kk_std(holder.word_s), " AND ");
    // Other programs write every column.
    w.program.program_kind_s = "OUTPUT";
    EXPECT_EQ(kk_std(w.program.sql_data_all_s(",", ' ', 1, "CHANGE")), " A='new',B='same',N=1.50");
}

TEST(usage_check, statements_find_candidates_and_count_their_live_rows) {
    kk_dictionary_recorded w("M2019");
    add_item(w, w.program.da_data_n, "A", "1", "+", 'K');
    add_item(w, w.program.da_data_n, "B", "x'y", "X", 'K');
    add_item(w, w.program.da_data_n, "C", "c", "X", ' ');
    w.driver.exec_answers = {single_column({"U1", "U2", "U3"}), single_column({"0"}), single_column({"3"})};
    EXPECT_EQ(w.sql->table_1("A,B'C", "K_TST_R_M_ZZZZ.DBO.O'M_TABLE"), 5);
    EXPECT_EQ(kk_std(w.z->error_text), "1_TABLE(U2) coun(3)");
    EXPECT_EQ(w.mt.status_code, 5);
    const QString views = "K_TST_R_M_ZZZZ.DBO.ZZZZZZ_M_ZZZZ_";
    EXPECT_EQ(w.statements(),
              (QStringList{"SELECT SYSTEM_NAME FROM " + views +
                               "OBJECT_VIEW O WHERE SYSTEM_KIND='TABLE' AND SYSTEM_NAME<>N'O''M_TABLE' AND "
                               "EXISTS(SELECT SYSTEM_NAME FROM " + views +
                               "COLUMN_VIEW C WHERE C.SYSTEM_DATA_NAME=N'A' AND C.SYSTEM_NAME=O.SYSTEM_NAME) AND "
                               "EXISTS(SELECT SYSTEM_NAME FROM " + views +
                               "COLUMN_VIEW C WHERE C.SYSTEM_DATA_NAME=N'B''C' AND C.SYSTEM_NAME=O.SYSTEM_NAME)",
                           "SELECT COUNT(*) FROM K_TST_R_M_ZZZZ.DBO.U1 WHERE Z_CANCEL=' ' AND  A=1 AND B='x''y'",
                           "SELECT COUNT(*) FROM K_TST_R_M_ZZZZ.DBO.U2 WHERE Z_CANCEL=' ' AND  A=1 AND B='x''y'"}));
    // As the default owner class, in the run's environment.
    EXPECT_TRUE(w.opened_as(w.sql->get_login_id_s("REAL", "INP", "ZZZZ")))
        << kk_std(w.driver.log.join('\n'));
    EXPECT_EQ(kk_std(w.z->at_s(w.sql->s_result_n, 0)), "3");
}

TEST(usage_check, no_use_a_work_table_or_no_names_let_the_record_go) {
    // Every count 0, or no candidate: 0, and the window's status as it was.
    kk_dictionary_recorded w("P15");
    add_item(w, w.program.da_data_n, "A", "1", "+", 'K');
    w.driver.exec_answers = {single_column({"U1"}), single_column({"0"}), single_column({})};
    EXPECT_EQ(w.sql->table_1("A", "K_TST_R_M_ZZZZ.M_TABLE"), 0);
    EXPECT_EQ(w.sql->table_1("A", "K_TST_R_M_ZZZZ.M_TABLE"), 0);
    EXPECT_EQ(w.statements().size(), 3);
    EXPECT_EQ(w.mt.status_code, 0);

    // A work table, or an empty name list: no statement at all.
    kk_dictionary_recorded n("P15");
    EXPECT_EQ(n.sql->table_1("A", "K_TST_R_W_ZZZZ.M_TABLE"), 0);
    EXPECT_EQ(n.sql->table_1("", "K_TST_R_M_ZZZZ.M_TABLE"), 0);
    EXPECT_TRUE(n.driver.log.isEmpty()) << kk_std(n.driver.log.join('\n'));

    // No key item: the candidates are found, but no count can name the record.
    kk_dictionary_recorded k("P15");
    add_item(k, k.program.da_data_n, "A", "1", "+", ' ');
    k.driver.exec_answers = {single_column({"U1", "U2"})};
    EXPECT_EQ(k.sql->table_1("A", "K_TST_R_M_ZZZZ.M_TABLE"), 0);
    ASSERT_EQ(k.statements().size(), 1);
    EXPECT_TRUE(k.statements().at(0).startsWith("SELECT SYSTEM_NAME FROM ")) << kk_std(k.statements().at(0));
    EXPECT_EQ(k.mt.status_code, 0);

    // MariaDB names its databases in lower case, in the views and in the count alike.
    kk_dictionary_recorded l("MRDB10");
    add_item(l, l.program.da_data_n, "A", "1", "+", 'K');
    l.driver.exec_answers = {single_column({"U1"}), single_column({"0"})};
    EXPECT_EQ(l.sql->table_1("A", "k_tst_r_m_zzzz.M_TABLE"), 0);
    ASSERT_EQ(l.statements().size(), 2);
    EXPECT_TRUE(l.statements().at(0).startsWith("SELECT SYSTEM_NAME FROM k_tst_r_m_zzzz.ZZZZZZ_M_ZZZZ_OBJECT_VIEW O "
                                                 "WHERE SYSTEM_KIND='TABLE' AND SYSTEM_NAME<>'M_TABLE' AND EXISTS("))
        << kk_std(l.statements().at(0));
    EXPECT_EQ(kk_std(l.statements().at(1)), "SELECT COUNT(*) FROM k_tst_r_m_zzzz.U1 WHERE Z_CANCEL=' ' AND  A=1");
}

TEST(usage_check, a_failed_read_or_table_name_stops_the_cancel) {
    kk_dictionary_recorded w("P15");
    w.driver.exec_answers = {kk_recording_driver::refusal("42P01", "relation does not exist")};
    EXPECT_EQ(w.sql->table_1("A", "K_TST_R_M_ZZZZ.M_TABLE"), 5);
    EXPECT_EQ(kk_std(w.z->error_text), "relation does not exist");
    EXPECT_EQ(w.mt.status_code, 5);

    kk_dictionary_recorded c("P15");
    add_item(c, c.program.da_data_n, "A", "1", "+", 'K');
    c.driver.exec_answers = {single_column({"U1"}), kk_recording_driver::refusal("42703", "no such column")};
    EXPECT_EQ(c.sql->table_1("A", "K_TST_R_M_ZZZZ.M_TABLE"), 5);
    EXPECT_EQ(kk_std(c.z->error_text), "no such column");
    EXPECT_EQ(c.mt.status_code, 5);

    // A table name whose markers cannot be expanded names no table to check.
    kk_dictionary_recorded m("P15");
    EXPECT_EQ(m.sql->table_1("A", "?TST_NO_SUCH_NAME?M_TABLE"), 9);
    EXPECT_EQ(m.mt.status_code, 9);
    EXPECT_TRUE(m.driver.log.isEmpty()) << kk_std(m.driver.log.join('\n'));
}

// On the real servers: the master table TST_UM_TABLE, TST_UU_TABLE holding its key and a
// second key column, and TST_UV_TABLE holding the key but not the second column.
class usage_server : public ::testing::TestWithParam<kk_test_db::product> {};

TEST_P(usage_server, a_live_row_of_another_table_refuses_the_cancel) {
    KK_REQUIRE_TEST_DB(GetParam());
    kk_dictionary_window w(GetParam());
    kk_scratch_tables t(w);
    const QString audit = "Z_CANCEL CHAR(17) DEFAULT ' ' NOT NULL";
    ASSERT_EQ(t.create("TST_UM_TABLE", "TST_UKEY CHAR(4) NOT NULL, TST_USUB INT NOT NULL, " + audit), 0)
        << kk_std(w.z->error_text);
    ASSERT_EQ(t.create("TST_UU_TABLE", "ID INT NOT NULL, TST_UKEY CHAR(4) NOT NULL, TST_USUB INT NOT NULL, " + audit),
              0)
        << kk_std(w.z->error_text);
    ASSERT_EQ(t.create("TST_UV_TABLE", "TST_UKEY CHAR(4) NOT NULL, " + audit), 0) << kk_std(w.z->error_text);
    ASSERT_EQ(t.run("INSERT INTO " + t.name("TST_UM_TABLE") +
                    " (TST_UKEY, TST_USUB) VALUES ('A1', 1), ('B2', 1), ('C3', 1), ('D4', 1)"),
              0)
        << kk_std(w.z->error_text);
    ASSERT_EQ(t.run("INSERT INTO " + t.name("TST_UU_TABLE") +
                    " (ID, TST_UKEY, TST_USUB, Z_CANCEL) VALUES (1, 'A1', 1, ' '), (2, 'A1', 1, ' '), "
                    "(3, 'B2', 1, '20240101000000000'), (4, 'C3', 2, ' ')"),
              0)
        << kk_std(w.z->error_text);
    ASSERT_EQ(t.run("INSERT INTO " + t.name("TST_UV_TABLE") + " (TST_UKEY) VALUES ('D4')"), 0)
        << kk_std(w.z->error_text);

    kk_data_l* key = add_item(w, w.program.da_data_n, "TST_UKEY", "", "X", 'K');
    kk_data_l* sub = add_item(w, w.program.da_data_n, "TST_USUB", "1", "+", 'K');
    const QString master = t.name("TST_UM_TABLE");
    struct use_case {
        const char* key;
        int result;
        const char* message;
    };
    const use_case cases[] = {
        // Two live rows use A1.
        {"A1", 5, "1_TABLE(TST_UU_TABLE) coun(2)"},
        // Only a cancelled row uses B2; C3 is used with another second key; the table
        // that holds D4 lacks the second column and is no candidate.
        {"B2", 0, ""},
        {"C3", 0, ""},
        {"D4", 0, ""},
    };
    for (const use_case& c : cases) {
        key->value_s = c.key;
        w.mt.status_code = 0;
        w.z->error_text.clear();
        EXPECT_EQ(w.sql->table_1("TST_UKEY,TST_USUB", master), c.result) << c.key << " " << kk_std(w.z->error_text);
        EXPECT_EQ(w.mt.status_code, c.result) << c.key;
        if (c.result != 0) {
            EXPECT_EQ(kk_std(w.z->error_text), c.message);
        }
    }
    // With the key column alone, the third table counts too.
    key->value_s = "D4";
    sub->mark1_c = ' ';
    EXPECT_EQ(w.sql->table_1("TST_UKEY", master), 5);
    EXPECT_EQ(kk_std(w.z->error_text), "1_TABLE(TST_UV_TABLE) coun(1)");

    // A work table and an empty list are not checked.
    w.mt.status_code = 0;
    kk_scratch_tables work(w, "REAL", "W");
    EXPECT_EQ(w.sql->table_1("TST_UKEY", work.name("TST_UM_TABLE")), 0);
    EXPECT_EQ(w.sql->table_1("", master), 0);
    EXPECT_EQ(w.mt.status_code, 0);
}

INSTANTIATE_TEST_SUITE_P(servers, usage_server, ::testing::Values(kk_test_db::postgresql, kk_test_db::mariadb),
                         kk_server_name);

}  // namespace
