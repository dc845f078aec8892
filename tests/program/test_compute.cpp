// Integer expressions, the EXIT target search and the compiler's switch columns.
#include <gtest/gtest.h>

#include "kk_program_window.h"

TEST(compute_expression, one_operand_or_two_with_one_operator) {
    kk_program_window w;
    kk_program_l* p = w.top();
    w.add(p->da_data_n, "A", " 7 ");
    w.add(p->da_data_n, "NEG", "-7");
    w.add(p->da_data_n, "BIG", "3000000000");
    // This still fits a signed 64-bit number, whose limit is 9223372036854775807, but HUGE+HUGE
    // and HUGE*HUGE do not. Overflow must therefore be caught in the wide arithmetic too, not just
    // when the result is narrowed to an int.
    w.add(p->da_data_n, "HUGE", "9000000000000000000");
    w.add(p->da_data_n, "TEXT", "seven");
    // Operands may be negative but the result may not: NEG+10 gives 3, while NEG alone is refused.
    // The substring is cut before blanks are trimmed, so A[2;1] takes the 7 out of " 7 ". A
    // remainder has the sign of the left operand, as in C++, hence NEG%2=-1. Range is judged
    // before sign: 0-BIG is -3000000000 and reports an overflow, not a negative result.
    const struct {
        const char* text;
        bool ok;
        int result;
        const char* error;
    } cases[] = {
        {"3", true, 3, ""},
        {"", true, 0, ""},
        {" 12 ", true, 12, ""},
        {"A", true, 7, ""},
        {"A+1", true, 8, ""},
        {"A[2;1]", true, 7, ""},
        {"7/2", true, 3, ""},
        {"7%2", true, 1, ""},
        {"NEG+10", true, 3, ""},
        {"NEG/2+", false, 0, "only one (+-*/%)"},
        {"NEG%2", false, 0, "not plus (NEG%2=-1)"},
        {"2.5", false, 0, "not numeric (2.5)"},
        {"TEXT", false, 0, "not numeric (seven)"},
        {"NEG", false, 0, "not plus (NEG=-7)"},
        {"2-5", false, 0, "not plus (2-5=-3)"},
        {"-5", false, 0, "not plus (-5=-5)"},
        {"1+2+3", false, 0, "only one (+-*/%)"},
        {"3+-2", false, 0, "only one (+-*/%)"},
        {"X+1", false, 0, "not found (data name) (X) "},
        {"1+X", false, 0, "not found (data name) (X) "},
        {"X", false, 0, "not found (data name) (X) "},
        {"7/0", false, 0, "divide by zero (7/0)"},
        {"7%0", false, 0, "divide by zero (7%0)"},
        // Operands and results are worked wide; only the result must fit an int.
        {"2147483647", true, 2147483647, ""},
        {"2147483647+1", false, 0, "over flow (2147483647+1)"},
        {"BIG", false, 0, "over flow (BIG)"},
        {"BIG-1000000000", true, 2000000000, ""},
        {"65536*65536", false, 0, "over flow (65536*65536)"},
        {"HUGE*HUGE", false, 0, "over flow (HUGE*HUGE)"},
        {"HUGE+HUGE", false, 0, "over flow (HUGE+HUGE)"},
        {"0-BIG", false, 0, "over flow (0-BIG)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The 99 shows that a refused expression sets the result to 0 instead of leaving the old
        // value. The error text is cleared so that a success is not compared with the message of
        // the case before.
        p->compute_result_i = 99;
        w.z->error_text.clear();
        EXPECT_EQ(p->compute_b(c.text), c.ok);
        EXPECT_EQ(p->compute_result_i, c.result);
        EXPECT_EQ(w.z->error_text, c.error);
    }
}

TEST(compute_exit, the_target_is_the_current_item_or_a_later_one) {
    kk_program_window w;
    kk_program_l* p = w.top();
    for (const char* name : {"A", "B", "C", "D"})
        w.add(p->da_set_n, name, "");
    p->current_list_n = p->da_set_n;
    p->data_index_i = 2;  // B
    // Positions count from 1, so B is 2 and D is 4, and names match in either case. EXIT may name
    // the current item again, while EXIT2 and EXIT3 need a later one; A lies before B and is
    // refused. Under JUDGE, PASSWORD and STOP_BEFORE even an item that is otherwise reachable is
    // refused.
    const struct {
        const char* kind;
        const char* name;
        const char* word;
        bool ok;
        int target;
    } cases[] = {
        {"SET", "d", "EXIT2", true, 4},
        {"SET", "C", "EXIT3", true, 3},
        {"SET", "B", "EXIT", true, 2},
        {"DATA", "b", "EXIT", true, 2},
        {"START", "D", "EXIT", true, 4},
        {"SET", "B", "EXIT2", false, -1},
        {"SET", "B", "EXIT3", false, -1},
        {"SET", "A", "EXIT", false, -1},
        {"SET", "_DUMMY", "EXIT", false, -1},
        {"SET", "NONE", "EXIT", false, -1},
        {"JUDGE", "D", "EXIT", false, -1},
        {"PASSWORD", "D", "EXIT", false, -1},
        {"STOP_BEFORE", "B", "EXIT", false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.word + " " + c.name);
        p->kind_s = c.kind;
        p->exit_index_i = -1;
        w.z->error_text.clear();
        EXPECT_EQ(p->exit_b(c.name, c.word), c.ok);
        EXPECT_EQ(p->exit_index_i, c.target);
        const QString refusal = QString("not found (data name) ") + c.word + "[" + c.name + "]";
        EXPECT_EQ(w.z->error_text, c.ok ? QString() : refusal);
    }
    // A failed search leaves no position behind, also when it met the current item.
    p->kind_s = "SET";
    // EXIT with A looks for an item before the current one; EXIT2 with B meets the current item
    // and still has to refuse it.
    for (const char* word : {"EXIT", "EXIT2"}) {
        EXPECT_FALSE(p->exit_b(word == QString("EXIT") ? "A" : "B", word));
        EXPECT_EQ(p->find_index_i, -1);
        EXPECT_EQ(p->found_item_n, nullptr);
    }

    // No current list, or a position past its end: no target, and no fault.
    p->current_list_n = nullptr;
    EXPECT_FALSE(p->exit_b("B", "EXIT"));
    p->current_list_n = p->da_set_n;
    p->data_index_i = 40;
    EXPECT_FALSE(p->exit_b("B", "EXIT"));
}

TEST(compute_switch, a_switch_column_states_whether_it_names_a_value_of_the_run) {
    kk_program_window w;
    kk_program_l* p = w.top();
    // The result is 0 for no switch column, 1 for off and 2 for on. A + is on when the column
    // holds one of the words, a - when it holds none. In "xxJA  +rest" at 2, JA fills places 2 and
    // 3, blanks are skipped and the sign stands at 6, so the cursor ends at 7. With result 0 the
    // cursor stays where it was, even at a position outside the line.
    const struct {
        const char* line;
        int at;
        int width;
        const char* word1;
        const char* word2;
        int result;
        int cursor;
    } cases[] = {
        {"JA+", 0, 2, "JA", "", 2, 3},
        {"EN+", 0, 2, "JA", "", 1, 3},
        {"EN -", 0, 2, "JA", "", 2, 4},
        {"JA -", 0, 2, "JA", "", 1, 4},
        {"EN+", 0, 2, "JA", "EN", 2, 3},
        {"en+", 0, 2, "JA", "EN", 2, 3},
        {"xxJA  +rest", 2, 2, "JA", "", 2, 7},
        {"J=+", 0, 2, "JA", "", 0, 0},
        {"JA", 0, 2, "JA", "", 0, 0},
        {"JA  ", 0, 2, "JA", "", 0, 0},
        {"JA*", 0, 2, "JA", "", 0, 0},
        {"J", 0, 2, "JA", "", 0, 0},
        {"JA+", 5, 2, "JA", "", 0, 5},
        {"JA+", -1, 2, "JA", "", 0, -1},
        {"JA+", 0, -1, "JA", "", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " at " + std::to_string(c.at));
        w.z->program_line->word_s = c.line;
        w.z->program_cursor->position_i = c.at;
        EXPECT_EQ(p->sw_check_b(c.width, c.word1, c.word2), c.result);
        EXPECT_EQ(w.z->program_cursor->position_i, c.cursor);
    }
}
