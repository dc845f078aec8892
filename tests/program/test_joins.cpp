// The FROM list of a program: the main table with its items, the JOIN clause of each
// joined table with its ON conditions, JOIN_KEY and JOIN_ON texts and the live-row
// test; on the real servers the whole SELECT a program composes from it.
#include <gtest/gtest.h>

#include <QStringList>

#include "../dictionary/kk_dictionary_window.h"
#include "../dictionary/kk_scratch_tables.h"
#include "kk_program_window.h"
#include "kk_sql_l.h"

namespace {

// A level whose main table CUSTOMER_TABLE A is in the FROM list and which has a
// pending join of ORDER_TABLE B to A on the index columns CODE and NO, as the program
// loader leaves it.
struct join_level : kk_program_window {
    explicit join_level(QString kind) {
        kk_program_l* p = top();
        p->current_alias_s = "A";
        z->add_s(p->join_alias_n, "A");
        z->add_s(p->join_partner_n, "");
        z->add_s(p->from_list_n, "FROM CUSTOMER_TABLE A");
        z->add_s(p->join_alias_n, "B");
        z->add_s(p->join_partner_n, "A");
        p->join_kind_s = kind;
        p->join_table_s = "ORDER_TABLE";
        for (const char* column : {"CODE", "NO"}) {
            z->add_s(p->join_column_n, column);
            z->add_s(p->join_partner_column_n, column);
        }
    }
    QString joined() {
        top()->s_join_after_v();
        return z->at_s(top()->from_list_n, 1);
    }
};

}  // namespace

TEST(joins_clauses, head_conditions_and_live_row_test_by_style) {
    struct style_case {
        const char* kind;
        const char* key;
        const char* on;
        const char* clause;
    } const cases[] = {
        {"LEFT", "", "", "LEFT OUTER JOIN ORDER_TABLE B\n ON  B.CODE=A.CODE\n AND B.NO=A.NO\n AND B.Z_CANCEL=' '\n"},
        {"LEFT2", "", "", "LEFT OUTER JOIN ORDER_TABLE B\n ON  B.CODE=A.CODE\n AND B.NO=A.NO\n"},
        {"INNER", "", "", "INNER JOIN ORDER_TABLE B\n ON  B.CODE=A.CODE\n AND B.NO=A.NO\n AND B.Z_CANCEL=' '\n"},
        {"INNER2", "", "", "INNER JOIN ORDER_TABLE B\n ON  B.CODE=A.CODE\n AND B.NO=A.NO\n"},
        {"RIGHT", "", "", "RIGHT OUTER JOIN ORDER_TABLE B\n ON  B.CODE=A.CODE\n AND B.NO=A.NO\n AND B.Z_CANCEL=' '\n"},
        {"FULL2", "", "", "FULL OUTER JOIN ORDER_TABLE B\n ON  B.CODE=A.CODE\n AND B.NO=A.NO\n"},
        {"COMMA", ",X", "B.QTY>0", ",ORDER_TABLE B\n"},
        // JOIN_KEY names partner columns by position; an empty piece keeps the index's.
        {"LEFT", ",ORDER_NO", "",
         "LEFT OUTER JOIN ORDER_TABLE B\n ON  B.CODE=A.CODE\n AND B.NO=A.ORDER_NO\n AND B.Z_CANCEL=' '\n"},
        {"LEFT2", " K1 , K2 ,K3", "", "LEFT OUTER JOIN ORDER_TABLE B\n ON  B.CODE=A.K1\n AND B.NO=A.K2\n"},
        // JOIN_ON and JOIN_WHERE stand, in parentheses, before the live-row test.
        {"LEFT", "", "B.QTY>0",
         "LEFT OUTER JOIN ORDER_TABLE B\n ON  B.CODE=A.CODE\n AND B.NO=A.NO\n AND (B.QTY>0)\n AND B.Z_CANCEL=' '\n"},
        {"INNER2", "", "B.QTY>0\nB.X=1",
         "INNER JOIN ORDER_TABLE B\n ON  B.CODE=A.CODE\n AND B.NO=A.NO\n AND (B.QTY>0\nB.X=1)\n"},
        {"LEFT2", "", "  ", "LEFT OUTER JOIN ORDER_TABLE B\n ON  B.CODE=A.CODE\n AND B.NO=A.NO\n"},
    };
    for (const style_case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " key " + c.key + " on " + c.on);
        join_level w(c.kind);
        w.top()->join_key_s = c.key;
        w.top()->join_where_s = c.on;
        EXPECT_EQ(w.joined(), QString(c.clause));
        EXPECT_EQ(w.z->count_s_i(w.top()->from_list_n), 2);
    }
}

TEST(joins_clauses, a_completed_join_clears_the_pending_one_and_reads_back_as_from2) {
    join_level w("LEFT");
    kk_program_l* p = w.top();
    p->join_key_s = ",ORDER_NO";
    p->join_where_s = "B.QTY>0";
    const QString clause = w.joined();
    EXPECT_EQ(p->join_kind_s, "");
    EXPECT_EQ(p->join_key_s, "");
    EXPECT_EQ(p->join_where_s, "");
    EXPECT_EQ(w.z->count_s_i(p->join_column_n), 0);
    EXPECT_EQ(w.z->count_s_i(p->join_partner_column_n), 0);
    // Nothing pending: nothing added.
    p->s_join_after_v();
    EXPECT_EQ(w.z->count_s_i(p->from_list_n), 2);

    EXPECT_EQ(kk_evaluate(p, "_FROM_COUNT").value, "2");
    EXPECT_EQ(kk_evaluate(p, "_FROM2").value, clause);
    EXPECT_EQ(w.z->work_text, "B");

    // A second join to the first joined table follows in declaration order.
    w.z->add_s(p->join_alias_n, "C");
    w.z->add_s(p->join_partner_n, "B");
    p->join_kind_s = "COMMA";
    p->join_table_s = "ITEM_TABLE";
    p->s_join_after_v();
    EXPECT_EQ(kk_evaluate(p, "_FROM3").value, ",ITEM_TABLE C\n");
}

namespace {

// On the real servers: a customer table, its orders keyed by customer and number, the
// parts the orders name, and a table without the audit columns. Live rows have a blank
// Z_CANCEL; each customer has one order at most, so the LEFT join keeps one row each.
// Each test names its tables by its own tag, as tests run side by side.
struct join_tables : kk_scratch_tables {
    join_tables(kk_dictionary_window& w, QString test_tag) : kk_scratch_tables(w), tag(test_tag) {
        const QString audit = ", Z_CANCEL CHAR(17) DEFAULT ' ' NOT NULL";
        ok = create(table("CUSTOMER"), "CODE CHAR(2) NOT NULL, NO INT NOT NULL, NAME VARCHAR(20)" + audit +
                                             ", PRIMARY KEY (CODE, NO)") == 0 &&
             create(table("ORDER"), "CODE CHAR(2) NOT NULL, NO INT NOT NULL, QTY INT, PART CHAR(2)" + audit +
                                          ", PRIMARY KEY (CODE, NO)") == 0 &&
             create(table("PART"), "PART_CODE CHAR(2) NOT NULL PRIMARY KEY, TITLE VARCHAR(20)" + audit) == 0 &&
             create(table("PLAIN"), "CODE CHAR(2) NOT NULL PRIMARY KEY, NAME VARCHAR(20)") == 0 &&
             run("INSERT INTO " + name(table("CUSTOMER")) +
                 " (CODE, NO, NAME, Z_CANCEL) VALUES ('C1', 1, 'One', ' '), ('C2', 1, 'Two', ' '),"
                 " ('C3', 1, 'Three', ' '), ('C4', 1, 'Four', '20261215000000000'), ('C5', 1, 'Five', ' ')") == 0 &&
             // C2's order is cancelled, C3's fails the JOIN_ON condition, C5's part is
             // cancelled.
             run("INSERT INTO " + name(table("ORDER")) +
                 " (CODE, NO, QTY, PART, Z_CANCEL) VALUES ('C1', 1, 5, 'P1', ' '),"
                 " ('C2', 1, 7, 'P1', '20261215000000000'), ('C3', 1, 0, 'P1', ' '), ('C4', 1, 9, 'P1', ' '),"
                 " ('C5', 1, 2, 'P2', ' ')") == 0 &&
             run("INSERT INTO " + name(table("PART")) +
                 " (PART_CODE, TITLE, Z_CANCEL) VALUES ('P1', 'Bolt', ' '), ('P2', 'Nut', '20261215000000000')") == 0;
    }
    QString table(const QString& base) const { return "TST_" + tag + "_" + base; }
    QString tag;
    bool ok = false;
};

// A program on the server's window whose table names are data names of its WORK list,
// as a program text writes them (?T_CUSTOMER?).
struct server_program {
    explicit server_program(kk_dictionary_window& window, join_tables& t) : w(window) {
        for (const char* base : {"CUSTOMER", "ORDER", "PART", "PLAIN"})
            add(p->da_work_n, QString("T_") + base, t.name(t.table(base)));
        // What the loader sets for an OUTPUT program before the FROM declaration.
        w.mt.set_name_data_b(w.z->switches, "Z_CANCEL_WHERE", "+");
    }
    kk_data_l* add(da_l* list, QString name, QString value = "") {
        return w.z->add_da(list, new kk_data_l(name, value, "", w.z));
    }
    QString value(QString data_name) {
        const kk_evaluation r = kk_evaluate(p, data_name);
        EXPECT_TRUE(r.ok) << kk_std(data_name) << ": " << kk_std(r.error);
        return r.value;
    }
    QString switch_value(QString name) {
        return w.mt.get_name_b(w.z->switches, name) ? w.mt.found_data_n->value_s : QString("(none)");
    }
    // The loader's part of a join declaration: the table's items under its alias, its
    // place in the chain and, pending, the columns of the table's index 0.
    void declare_join(QString kind, QString alias, QString table, QString partner) {
        w.z->add_s(p->table_alias_n, alias);
        w.z->add_s(p->table_name_n, table);
        ASSERT_EQ(w.sql->set_table_da_i(p->da_table_n, "&" + alias, w.mt.edit_s(table), w.z->default_owner, 0), 0)
            << kk_std(w.z->error_text);
        w.z->add_s(p->join_alias_n, alias);
        w.z->add_s(p->join_partner_n, partner);
        p->join_kind_s = kind;
        p->join_table_s = table;
        const QVector<QString>& rows = w.sql->index_rows->v;
        for (int i = 0; i + 2 < rows.size(); i += 3) {
            if (rows.at(i) != "0")
                continue;
            w.z->add_s(p->join_column_n, rows.at(i + 2));
            w.z->add_s(p->join_partner_column_n, rows.at(i + 2));
        }
    }
    // The numbered names from 1 up to the counter, one a line as a program text writes
    // its markers.
    QString clause(QString prefix, QString counter) {
        QStringList lines;
        const int count = value(counter).toInt();
        for (int n = 1; n <= count; ++n)
            lines << value(prefix + QString::number(n));
        return lines.join('\n');
    }

    kk_dictionary_window& w;
    kk_program_l* p = &w.program;
};

class joins_server : public ::testing::TestWithParam<kk_test_db::product> {};

TEST_P(joins_server, a_from_list_with_a_left_join_runs_as_the_programs_select) {
    KK_REQUIRE_TEST_DB(GetParam());
    kk_dictionary_window w(GetParam());
    join_tables t(w, "JOIN");
    ASSERT_TRUE(t.ok) << kk_std(w.z->error_text);
    server_program s(w, t);
    kk_program_l* p = s.p;

    p->current_alias_s = "A";
    p->main_table_s = "?T_CUSTOMER?";
    ASSERT_TRUE(p->set_table_b()) << kk_std(w.z->error_text);
    s.declare_join("LEFT", "B", "?T_ORDER?", "A");
    p->join_where_s = "B.QTY>0";
    p->s_join_after_v();

    const QString lf = w.z->new_line_s();
    EXPECT_EQ(QVector<QString>(p->from_list_n->v).toList(),
              (QStringList{"FROM ?T_CUSTOMER? A", "LEFT OUTER JOIN ?T_ORDER? B" + lf + " ON  B.CODE=A.CODE" + lf +
                                                      " AND B.NO=A.NO" + lf + " AND (B.QTY>0)" + lf +
                                                      " AND B.Z_CANCEL=' '" + lf}));
    EXPECT_EQ(QVector<QString>(p->join_alias_n->v).toList(), (QStringList{"A", "B"}));
    EXPECT_EQ(QVector<QString>(p->join_partner_n->v).toList(), (QStringList{"", "A"}));
    EXPECT_EQ(QVector<QString>(p->table_alias_n->v).toList(), (QStringList{"A", "B"}));
    EXPECT_EQ(QVector<QString>(p->table_name_n->v).toList(), (QStringList{"?T_CUSTOMER?", "?T_ORDER?"}));
    // The main table's items, read from the server's views under the expanded name.
    EXPECT_EQ(kk_std(s.value("&A.TABLE")), kk_std(t.name(t.table("CUSTOMER"))));
    EXPECT_EQ(kk_std(s.value("&A.KEY")), "CODE,NO");
    EXPECT_EQ(kk_std(s.value("&A.DATA")), "NAME");
    EXPECT_EQ(kk_std(s.value("&A.Z_CANCEL")), "1");
    EXPECT_EQ(kk_std(s.value("&B.INDEX_0")), "CODE,NO");
    // The table has the live-row column: the switch keeps the loader's value.
    EXPECT_EQ(kk_std(s.switch_value("Z_CANCEL_WHERE")), "+");

    // The select list, the FROM list, the outer join of a checked item, the conditions
    // and the ordering, as the program's own SELECT composes them.
    s.add(p->da_data_n, "A.CODE");
    for (const char* name : {"A.NAME", "B.QTY", "B.PART", "P.TITLE"})
        s.add(p->da_data_n, name)->mark3_s = "C";
    kk_data_l* part = p->da_data_n->v.at(4);
    part->alias_mark_s = "&P.";
    part->list_kind_s = "SELECT2";
    part->list_text_s = "?T_PART?";
    part->list_text2_s = "PART_CODE AND ?_X?.Z_CANCEL=' '";
    s.add(p->da_set_n, "S_CODE");
    s.add(p->da_set_n, "S_LIVE")->where_s = "A.Z_CANCEL=' '";
    const QString statement = s.clause("_SELECT", "_SELECT_COUNT") + "\n" + s.clause("_FROM", "_FROM_COUNT") + "\n" +
                              s.clause("_LEFT", "_LEFT_COUNT") + "\n" + s.clause("_WHERE", "_WHERE_COUNT") + "\n" +
                              s.clause("_ORDER", "_ORDER_COUNT");
    s_l rows;
    ASSERT_EQ(w.sql->sql(&rows, "SQL", "REAL", "DBO", "ZZZZ", statement, "", "", "", ""), 0)
        << kk_std(w.z->error_text) << "\n" << kk_std(statement);
    EXPECT_EQ(QVector<QString>(rows.v).toList(),
              (QStringList{"C1", "One", "5", "P1", "Bolt", "C2", "Two", "", "", "", "C3", "Three", "", "", "",
                           "C5", "Five", "2", "P2", ""}))
        << kk_std(statement);
}

TEST_P(joins_server, a_main_table_without_alias_or_live_row_column_and_a_missing_one) {
    KK_REQUIRE_TEST_DB(GetParam());
    kk_dictionary_window w(GetParam());
    join_tables t(w, "JOIN2");
    ASSERT_TRUE(t.ok) << kk_std(w.z->error_text);
    server_program s(w, t);
    kk_program_l* p = s.p;

    // No alias: X1, and the items under &X1. with its dot.
    p->current_alias_s = "";
    p->main_table_s = "?T_PLAIN?";
    ASSERT_TRUE(p->set_table_b()) << kk_std(w.z->error_text);
    EXPECT_EQ(p->current_alias_s, "X1");
    EXPECT_EQ(kk_std(w.z->at_s(p->from_list_n, 0)), "FROM ?T_PLAIN? X1");
    EXPECT_EQ(kk_std(s.value("&X1.TABLE")), kk_std(t.name(t.table("PLAIN"))));
    EXPECT_EQ(kk_std(s.value("&X1.Z_CANCEL")), "0");
    // No live-row column: the switch is off even in an OUTPUT program.
    EXPECT_EQ(kk_std(s.switch_value("Z_CANCEL_WHERE")), "-");

    // A table the server does not have: false with the read's message; the lists
    // already hold it.
    kk_program_l other(w.z, &w.mt);
    other.current_alias_s = "M";
    other.main_table_s = t.name(t.table("NONE"));
    EXPECT_FALSE(other.set_table_b());
    EXPECT_EQ(kk_std(w.z->error_text), "not found table (TST_JOIN2_NONE)");
    EXPECT_EQ(kk_std(w.z->at_s(other.from_list_n, 0)), kk_std("FROM " + t.name(t.table("NONE")) + " M"));
    EXPECT_EQ(kk_std(w.z->at_s(other.table_name_n, 0)), kk_std(t.name(t.table("NONE"))));
    EXPECT_EQ(w.z->count_da_i(other.da_table_n), 0);
}

INSTANTIATE_TEST_SUITE_P(servers, joins_server, ::testing::Values(kk_test_db::postgresql, kk_test_db::mariadb),
                         kk_server_name);

}  // namespace
