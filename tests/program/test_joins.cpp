// The FROM list of a program: the JOIN clause of each joined table with its ON
// conditions, JOIN_KEY and JOIN_ON texts and the live-row test.
#include <gtest/gtest.h>

#include "kk_program_window.h"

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
