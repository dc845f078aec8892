// SQL fragment names: the clauses a program composes from its own DATA and SET items
// and FROM list by running each numbered name from 1 to its counter, the clause state
// between the numbers, the helpers of the same shape and the refusals.
#include <gtest/gtest.h>

#include "kk_program_window.h"

namespace {

const QChar blank(' ');

// The blank after the closing parenthesis is part of the expected text. Errors are compared whole,
// so losing it would fail each refusal built here.
QString not_found(QString name) { return "not found (data name) (" + name + ") "; }

// A level of three DATA items and two SET items on a window of the product, with a
// FROM list of the main table and one join; the current alias is X1.
struct fragment_level : kk_program_window {
    // The product is set on the window before a name is evaluated, because the grouping and
    // one-row texts checked below depend on it.
    explicit fragment_level(QString product = "P15") {
        z->system_code = "TST";
        mt.set_db_soft_v(product);
        kk_program_l* p = top();
        // The third argument is the value and the fourth the kind. The query value test expects
        // the kinds C and N of the first two items back with its results.
        code = add(p->da_data_n, "CODE", "", "C");
        // A "G" here brings the item into the grouping. CODE and PART carry it and NAME does not,
        // hence GROUP BY X1.CODE,X1.PART.
        code->mark4_s = "G";
        name = add(p->da_data_n, "NAME", "", "N");
        // "C" keeps the item out of the ordering, "D" sorts it descending and an unset mark sorts
        // it plainly. The ordering uses column positions, so leaving out NAME gives 1,3 DESC and
        // not 1,2 DESC.
        name->mark3_s = "C";
        // This text replaces the plain column in the SELECT list. Its marker becomes X1.NAME and
        // the outer blanks are cut, which gives UPPER(X1.NAME).
        name->select_s = " UPPER(?_NAME_SQL?) ";
        part = add(p->da_data_n, "PART", "", "+");
        part->mark3_s = "D";
        part->mark4_s = "G";
        part->alias_mark_s = "&X5.";
        part->list_kind_s = "SELECT2";
        part->list_text_s = "PART_TABLE";
        // The leading column name is compared with the item's own column and the rest is appended
        // after its markers are resolved: X1.PART=X5.PART_NO AND X5.Z_CANCEL=' '.
        part->list_text2_s = "PART_NO AND ?_X?.Z_CANCEL=' '";
        first_set = add(p->da_set_n, "S_CODE", "");
        second_set = add(p->da_set_n, "S_NAME", "");
        second_set->where_s = " X1.NAME LIKE 'T%' ";
        // Aliases and FROM texts are two parallel lists, so both must be filled in the same order:
        // entry 1 is X1 with the main table, entry 2 is &B. with the join.
        z->add_s(p->join_alias_n, "X1");
        z->add_s(p->from_list_n, "FROM CUSTOMER_TABLE X1");
        z->add_s(p->join_alias_n, "&B.");
        z->add_s(p->from_list_n, "LEFT OUTER JOIN ?ORDERS? B\n ON  B.CODE=X1.CODE\n");
        add(p->da_work_n, "ORDERS", "ORDER_TABLE");
        // The alias a _LEFT name leaves for its ?_X? markers, as the system name gives it.
        add(p->da_work_n, "_X", "X5");
    }
    // Drops the ok flag, kind and error, so a refused name looks like an empty fragment. Cases
    // that must tell the two apart go through expect_cases.
    QString value(QString data_name) { return kk_evaluate(top(), data_name).value; }
    // One pass of a numbered name from 1 up to its counter.
    QString clause(QString prefix, QString counter) {
        QString text;
        // The counter is read once, before the first numbered name. A text that is no number
        // converts to 0, so the clause then stays empty.
        const int count = value(counter).toInt();
        // The numbers must rise from 1, because a fragment depends on those before it: the first
        // condition written takes WHERE and the later ones AND.
        for (int n = 1; n <= count; ++n)
            text += value(prefix + QString::number(n));
        return text;
    }

    // The tests use these pointers to change an item after the level is built. The next evaluation
    // sees the change, so no new window is needed.
    kk_data_l* code = nullptr;
    kk_data_l* name = nullptr;
    kk_data_l* part = nullptr;
    kk_data_l* first_set = nullptr;
    kk_data_l* second_set = nullptr;
};

struct name_case {
    const char* name;
    bool ok;
    const char* value;
    QChar kind;
    QString error;  // the error text after the call
};

// The cases run in the given order on one level, so clause state left by one name is still there
// for the next. Reordering a list can change its results.
void expect_cases(kk_program_l* p, const std::vector<name_case>& cases) {
    for (const name_case& c : cases) {
        SCOPED_TRACE(c.name);
        const kk_evaluation r = kk_evaluate(p, c.name);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.value, QString(c.value));
        EXPECT_EQ(r.kind, c.kind);
        // Compared for successes too, where the expected text is empty: a name that succeeds must
        // not leave an error behind.
        EXPECT_EQ(r.error, c.error);
    }
}

}  // namespace

TEST(fragments_clauses, each_clause_composed_from_one_to_its_counter) {
    fragment_level w;
    kk_program_l* p = w.top();
    EXPECT_EQ(w.clause("_SELECT", "_SELECT_COUNT"), "SELECT X1.CODE,UPPER(X1.NAME),X1.PART");
    // Evaluating a _SELECT name also moves the current item. After _SELECT3 it is the third DATA
    // item, PART.
    EXPECT_EQ(p->current_item_n, w.part);
    // The FROM texts are joined with nothing between them, which is why X1 and LEFT run together
    // in the expected text.
    EXPECT_EQ(w.clause("_FROM", "_FROM_COUNT"),
              "FROM CUSTOMER_TABLE X1LEFT OUTER JOIN ORDER_TABLE B\n ON  B.CODE=X1.CODE\n");
    // The last FROM entry leaves its alias here without the mark and the dot: &B. becomes B.
    EXPECT_EQ(w.z->work_text, "B");
    // CODE and NAME have no joined alias and add nothing, so the whole text comes from _LEFT3.
    EXPECT_EQ(w.clause("_LEFT", "_LEFT_COUNT"),
              "LEFT OUTER JOIN PART_TABLE X5\n ON  X1.PART=X5.PART_NO AND X5.Z_CANCEL=' '");
    EXPECT_EQ(w.z->work_text, "X5");
    // A SET item without a condition writes nothing and leaves the keyword to the next.
    EXPECT_EQ(w.clause("_WHERE", "_WHERE_COUNT"), " WHERE(X1.NAME LIKE 'T%')");
    // With both conditions set, the first takes WHERE and the second AND. The pass before ended in
    // the AND state, so this also shows that a new pass starts with WHERE again.
    w.first_set->where_s = "X1.CODE='A'";
    EXPECT_EQ(w.clause("_WHERE", "_WHERE_COUNT"), " WHERE(X1.CODE='A') AND  (X1.NAME LIKE 'T%')");
    EXPECT_EQ(w.clause("_GROUP", "_GROUP_COUNT"), "GROUP BY X1.CODE,X1.PART");
    EXPECT_EQ(w.clause("_ORDER", "_ORDER_COUNT"), "ORDER BY 1,3 DESC");
    // The first number gives nothing, since UNION stands between parts: a count of 3 gives two of
    // them.
    EXPECT_EQ(w.clause("_UNION", "_DATA_COUNT"), "UNIONUNION");
    EXPECT_EQ(w.clause("_UNION_ALL", "_DATA_COUNT"), "UNION ALLUNION ALL");

    // The SQL_SELECT text stands between SELECT and the first column.
    p->sql_select_s = "DISTINCT ?ORDERS?";
    EXPECT_EQ(w.clause("_SELECT", "_SELECT_COUNT"), "SELECT DISTINCT ORDER_TABLE X1.CODE,UPPER(X1.NAME),X1.PART");

    // An ordered item after a skipped first one still writes the keyword.
    w.code->mark3_s = "C";
    w.name->mark3_s = "D";
    EXPECT_EQ(w.clause("_ORDER", "_ORDER_COUNT"), "ORDER BY 2 DESC,3 DESC");
    // A mark count set on the level takes the place of the earlier count, which had to reach 3 for
    // the third column to be written.
    p->order_mark_count_i = 2;
    EXPECT_EQ(w.value("_ORDER_COUNT"), "2");
}

// On M2019 the keyword opens a parenthesis in the group that the ordering closes, while MRDB10
// appends the keyword afterwards. In both cases the ordering writes that ending in place of its
// own columns, so _GROUP has to run before _ORDER.
TEST(fragments_clauses, rollup_and_cube_groups_close_in_the_ordering) {
    struct group_case {
        const char* product;
        int option;  // 30 ROLLUP, 31 CUBE
        const char* group;
        const char* order;
    } const cases[] = {
        {"M2019", 30, "GROUP BY ROLLUP(X1.CODE,X1.PART", ")"},
        {"M2019", 31, "GROUP BY CUBE(X1.CODE,X1.PART", ")"},
        {"MRDB10", 30, "GROUP BY X1.CODE,X1.PART", " WITH ROLLUP "},
        {"MRDB10", 31, "GROUP BY X1.CODE,X1.PART", " WITH CUBE "},
    };
    for (const group_case& c : cases) {
        SCOPED_TRACE(std::string(c.product) + " " + std::to_string(c.option));
        fragment_level w(c.product);
        kk_program_l* p = w.top();
        // The option number is not itself the position of its value: option_index_i translates it
        // first.
        p->option_values[p->option_index_i[c.option]] = 1;
        EXPECT_EQ(w.clause("_GROUP", "_GROUP_COUNT"), c.group);
        EXPECT_EQ(w.clause("_ORDER", "_ORDER_COUNT"), c.order);
        // The group stays closed by the ordering until a new group starts without it.
        p->option_values[p->option_index_i[c.option]] = 0;
        EXPECT_EQ(w.clause("_GROUP", "_GROUP_COUNT"), "GROUP BY X1.CODE,X1.PART");
        EXPECT_EQ(w.clause("_ORDER", "_ORDER_COUNT"), "ORDER BY 1,3 DESC");
    }
}

TEST(fragments_clauses, neutral_forms_reset_their_clause) {
    fragment_level w;
    kk_program_l* p = w.top();
    // _WHERE2 and not _WHERE1, because the first SET item has no condition and would leave the
    // keyword at WHERE.
    w.value("_WHERE2");
    w.value("_ORDER1");
    w.value("_GROUP1");
    // Proves that the state has moved, so that finding WHERE again further down can be credited to
    // the neutral form.
    EXPECT_EQ(p->where_clause_s, "AND");
    expect_cases(p, {
        {"_WHERE$$", true, " ", blank, ""},
        {"_ORDER##", true, " ", blank, ""},
        {"_GROUP$$", true, " ", blank, ""},
        {"_SELECT##", true, "SELECT ' '", blank, ""},
        {"_NAME$$", true, "", blank, ""},
        {"_FROM##", true, " ", blank, ""},
        {"_LEFT$$", true, " ", blank, ""},
        {"_UNION$$", true, "", blank, ""},
        {"_UNION_ALL##", true, "", blank, ""},
        {"_ORDER_BY$$", true, " ", blank, ""},
    });
    // The texts are back at their keywords after the $$ and ## forms, so the next condition, order
    // or group opens its clause again. The last two keep their trailing blank.
    EXPECT_EQ(p->where_clause_s, "WHERE");
    EXPECT_EQ(p->order_by_s, "ORDER BY ");
    EXPECT_EQ(p->group_by_s, "GROUP BY ");
}

TEST(fragments_names, counters_helpers_and_refusals) {
    fragment_level w;
    kk_program_l* p = w.top();
    w.z->exe_param_parts = {"30", "600"};
    p->kind_s = "DATA";
    // _NAME and _NAME_SQL answer for the current item, so it must be set before the list runs.
    p->current_item_n = w.name;
    // The substring suffix is start and length: [1;2] on PART gives PA. An execution parameter
    // past the end of its list is empty but still succeeds, whereas an item number out of range is
    // refused.
    expect_cases(p, {
        {"_DATA_COUNT", true, "3", '+', ""},
        {"_SELECT_COUNT", true, "3", '+', ""},
        {"_SET_COUNT", true, "2", '+', ""},
        {"_FROM_COUNT", true, "2", '+', ""},
        {"_FROM_WORK", true, "", '+', ""},
        {"_FROM_DUAL", true, "", blank, ""},
        {"_NAME", true, "NAME", blank, ""},
        {"_NAME_SQL", true, "X1.NAME", blank, ""},
        {"_A_A", true, "1", '+', ""},
        {"_A_Z", true, "26", '+', ""},
        {"_A1", true, "A", blank, ""},
        {"_A26", true, "Z", blank, ""},
        {"_NAME1", true, "CODE", blank, ""},
        {"_NAME3[1;2]", true, "PA", blank, ""},
        {"_EXE_PARAMETER1", true, "30", blank, ""},
        {"_EXE_PARAMETER2", true, "600", blank, ""},
        {"_EXE_PARAMETER3", true, "", blank, ""},
        {"_ORDER_BY1", true, "ORDER BY 1", blank, ""},
        {"_ORDER_BY3", true, ",3", blank, ""},
        {"_ORDER_BY", true, ",", blank, ""},
        {"_UNION1", true, "", blank, ""},
        {"_UNION_ALL1", true, "", blank, ""},
        {"_1", true, "X1.CODE", blank, ""},
        {"_3", true, "X1.PART", blank, ""},
        // Not found, or a bad number.
        {"_A_AB", false, "", blank, not_found("_A_AB")},
        {"_A_1", false, "", blank, not_found("_A_1")},
        {"_A27", false, "", blank, not_found("_A27")},
        {"_A0", false, "", blank, not_found("_A0")},
        {"_AX", false, "", blank, not_found("_AX")},
        {"_NAME4", false, "", blank, "bad number count[4]"},
        {"_NAME0", false, "", blank, "bad number count[0]"},
        {"_NAMEX", false, "", blank, not_found("_NAMEX")},
        {"_SELECT4", false, "", blank, "bad number count[4]"},
        {"_SELECT0", false, "", blank, "bad number count[0]"},
        {"_SELECT", false, "", blank, not_found("_SELECT")},
        {"_FROM3", false, "", blank, "over (_FROM3 > _FROM_COUNT(2))"},
        {"_FROM0", false, "", blank, "over (_FROM0 > _FROM_COUNT(2))"},
        {"_WHERE3", false, "", blank, "over (_WHERE3 > _SET_COUNT(2))"},
        {"_LEFT4", false, "", blank, "over (_LEFT4 > _DATA_COUNT(3))"},
        {"_GROUP4", false, "", blank, "bad number count[4]"},
        {"_GROUP-1", false, "", blank, "bad number count[-1]"},
        {"_ORDER-1", false, "", blank, "bad number count[-1]"},
        {"_4", false, "", blank, "bad (data count[4])"},
        {"_0", false, "", blank, "bad (data count[0])"},
        // A rest that is no number sends _ORDER, _GROUP, _FROM, _WHERE and _LEFT on.
        {"_ORDERX", false, "", blank, not_found("_ORDERX")},
        {"_WHEREX", false, "", blank, not_found("_WHEREX")},
    });
    // _NAME belongs to the running phases.
    p->kind_s = "JUDGE";
    expect_cases(p, {{"_NAME", false, "", blank, not_found("_NAME")}});
    p->kind_s = "SET";
    // Even in a phase where _NAME is allowed there must be an item to name; without one both forms
    // are refused.
    p->current_item_n = nullptr;
    expect_cases(p, {{"_NAME", false, "", blank, not_found("_NAME")},
                     {"_NAME_SQL", false, "", blank, not_found("_NAME_SQL")}});
}

TEST(fragments_names, a_failing_name_leaves_the_clause_state) {
    fragment_level w;
    kk_program_l* p = w.top();
    w.value("_WHERE2");
    w.value("_ORDER1");
    w.value("_GROUP1");
    for (const char* name : {"_WHERE3", "_ORDER-1", "_GROUP4", "_GROUP-1", "_LEFT0"})
        EXPECT_FALSE(kk_evaluate(p, name).ok) << name;
    // Had a refused name reset the keyword, the next condition would write a second WHERE into the
    // same statement.
    EXPECT_EQ(p->where_clause_s, "AND");
    EXPECT_EQ(p->order_by_s, ",");
    EXPECT_EQ(p->group_by_s, ",");
}

TEST(fragments_names, query_values_take_the_kind_of_their_column) {
    fragment_level w;
    kk_program_l* p = w.top();
    // No query yet: nothing, and no column to divide by.
    expect_cases(p, {{"_SQL_VALUE_1", true, "", blank, ""}});
    // The result is stored flat, row after row. With two columns, value 3 is row 2, column 1, and
    // takes the kind of the first DATA item. Value 5 lies past the data, so it is empty but still
    // has the kind C.
    for (const char* v : {"r1c1", "r1c2", "r2c1", "r2c2"})
        w.z->add_s(p->s_rows_n, v);
    p->row_count_i[0] = 2;
    p->column_count_i[0] = 2;
    expect_cases(p, {
        {"_SQL_VALUE_1", true, "r1c1", 'C', ""},
        {"_SQL_VALUE_2", true, "r1c2", 'N', ""},
        {"_SQL_VALUE_3", true, "r2c1", 'C', ""},
        {"_SQL_VALUE_5", true, "", 'C', ""},
        {"_SQL_VALUE_0", false, "", blank, "bad _SQL_VALUE_[0]"},
        {"_SQL_VALUE_-2", false, "", blank, "bad _SQL_VALUE_[-2]"},
        {"_SQL_VALUE_X", false, "", blank, not_found("_SQL_VALUE_X")},
        {"_SQL_VALUE_", false, "", blank, not_found("_SQL_VALUE_")},
    });
    // A column beyond the DATA items has no kind to give.
    p->column_count_i[0] = 4;
    // With four columns, value 4 falls in column 4, but the level has three DATA items, so the
    // text comes back with a blank kind.
    expect_cases(p, {{"_SQL_VALUE_4", true, "r2c2", blank, ""}});
}

TEST(fragments_names, outer_joins_only_for_joined_items_with_a_list_check) {
    fragment_level w;
    struct left_case {
        const char* mark;
        const char* directive;
        bool joined;
    } const cases[] = {
        {"&X5.", "SELECT2", true},   {"&X5", "LISTBOX2_X", true}, {"&&X5.", "SECTION2", true},
        {"@X5.", "SELECT2", false},  {"&*X5.", "SELECT2", false}, {"#&X5.", "SELECT2", false},
        {"X5.", "SELECT2", false},   {"&X5.", "SELECT", false},   {"&X5.", "LISTBOX", false},
    };
    for (const left_case& c : cases) {
        SCOPED_TRACE(std::string(c.mark) + " " + c.directive);
        w.part->alias_mark_s = c.mark;
        w.part->list_kind_s = c.directive;
        // Cleared for each case, since the case before left the same alias and would hide a name
        // that no longer sets it.
        w.z->work_text.clear();
        EXPECT_EQ(w.value("_LEFT3").isEmpty(), !c.joined);
        // The alias is left behind even when no join is written, so an empty _LEFT3 does not mean
        // that nothing changed.
        EXPECT_EQ(w.z->work_text, "X5");
    }
}

TEST(fragments_names, the_one_row_from_clause_of_each_product) {
    struct dual_case {
        const char* product;
        const char* environment;
        const char* value;
    } const cases[] = {
        {"M2019", "REAL", ""},
        {"O112EX", "REAL", "FROM DUAL"},
        {"I11", "REAL", "FROM SYSIBM.SYSDUMMY1"},
        {"D3", "REAL", "FROM RDB$DATABASE"},
        {"H1", "REAL", "FROM KTSTRDZZZZ.ZZZZZZ_DUAL_TABLE"},
        {"H1", "TEST", "FROM KTSTTDZZZZ.ZZZZZZ_DUAL_TABLE"},
    };
    for (const dual_case& c : cases) {
        SCOPED_TRACE(std::string(c.product) + " " + c.environment);
        fragment_level w(c.product);
        // H1 is the product run in both environments: its table name has an R for REAL where TEST
        // has a T.
        w.z->environment = c.environment;
        EXPECT_EQ(w.value("_FROM_DUAL"), c.value);
    }
}
