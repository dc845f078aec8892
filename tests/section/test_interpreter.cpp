// The section interpreter without a database: operand readers, the statement reader with
// its labels, comments, groups and prefixes, flow control, nested runs and the program
// sections of a level.
#include <gtest/gtest.h>

#include "kk_section_window.h"

namespace {

// Lets gtest print readable text when a comparison fails and compare it directly with string
// literals.
std::string s(const QString& text) { return text.toStdString(); }

}  // namespace

TEST(section_readers, operands_come_apart_as_the_statements_expect) {
    kk_section_window w;
    kk_section_l* sec = w.top()->section_n;
    // The number counts commas to pass, and the result is the whole trimmed remainder, not one
    // operand: after one comma "a, b ,c" gives "b ,c". With too few commas the result is empty,
    // and with 0 only the outer white space goes, so a trailing comma stays.
    EXPECT_EQ(sec->shift_comma_s("a, b ,c", 1), "b ,c");
    EXPECT_EQ(sec->shift_comma_s("a,b", 2), "");
    EXPECT_EQ(sec->shift_comma_s("  x, \n", 0), "x,");
    EXPECT_EQ(sec->shift_comma_s("  x \n", 0), "x");

    sec->operand1_s = "a, 'x,y' ,b";
    sec->opt1_sx_v();
    // The split is made at each comma without regard to quotes, so the quoted 'x,y' falls into two
    // pieces that each keep one quote.
    EXPECT_EQ(sec->parameter_sx, (QVector<QString>{"a", "'x", "y'", "b"}));

    kk_zz_l word;
    sec->operand_s = "A,B";
    sec->operand_cursor_i = 0;
    // A word runs up to one of the stop characters in the second argument, and delimiter_c tells
    // which one ended it. The end of the text counts as a closing brace, so B succeeds although
    // "A,B" holds none. Only a further call, with nothing left to read, fails and quotes the stop
    // characters.
    ASSERT_TRUE(sec->edit_word_b(&word, ",}"));
    EXPECT_EQ(s(word.word_s), "A");
    EXPECT_EQ(sec->delimiter_c, QChar(','));
    ASSERT_TRUE(sec->edit_word_b(&word, ",}"));
    EXPECT_EQ(s(word.word_s), "B");
    EXPECT_EQ(sec->delimiter_c, QChar('}'));
    EXPECT_FALSE(sec->edit_word_b(&word, ",}"));
    EXPECT_EQ(s(w.z->error_text), "not found (',}')");

    sec->operand_s = "  TO x";
    sec->operand_cursor_i = 0;
    // A failed match must leave the cursor where it was, so that a caller can try another word at
    // the same place. The match below ignores case and skips leading blanks: two blanks and two
    // letters put the cursor at 4.
    EXPECT_FALSE(sec->edit_left_b("T X"));
    EXPECT_EQ(sec->operand_cursor_i, 0);
    EXPECT_TRUE(sec->edit_left_b("to"));
    EXPECT_EQ(sec->operand_cursor_i, 4);

    w.set("A", "a1");
    w.set("B", "b1");
    sec->operand_s = "A,,B";
    sec->operand_cursor_i = 0;
    kk_zz_l joined;
    // Names are replaced by their values and joined from left to right, so the value of A is
    // already in the result when the empty name between the commas stops the call. A caller can't
    // take a filled result as a sign of success.
    EXPECT_FALSE(sec->edit_opt_b(&joined));
    EXPECT_EQ(s(joined.word_s), "a1");
    EXPECT_EQ(s(w.z->error_text), "data name is null");
    sec->operand_s = "A,B";
    sec->operand_cursor_i = 0;
    // Drops the a1 left by the failed call, so that the expected a1b1 comes from the next call
    // alone.
    joined.word_s = "";
    EXPECT_TRUE(sec->edit_opt_b(&joined));
    EXPECT_EQ(s(joined.word_s), "a1b1");

    // A statement word whose next operand is not there.
    w.z->program_line->word_s = "X{a}";
    w.z->program_cursor->position_i = 0;
    sec->command_word_n->word_s = "SEE";
    // The cursor stands on X instead of an opening brace. The message takes its word from
    // command_word_n, which is why it names SEE although the line does not hold that word.
    EXPECT_FALSE(sec->prog_edit2_b());
    EXPECT_EQ(s(w.z->error_text), "not found \"{\" or bad command \"SEE\"");
    // Quotes keep a brace inside the operand.
    w.z->program_line->word_s = " {'a}b'}rest";
    w.z->program_cursor->position_i = 0;
    // Steps over the blank to the opening brace; prog_edit2_b then reads the operand from there.
    // The quotes stay part of operand_s, while the closing brace and the text after it do not.
    EXPECT_TRUE(sec->next_operand_b());
    EXPECT_TRUE(sec->prog_edit2_b());
    EXPECT_EQ(s(sec->operand_s), "'a}b'");
}

TEST(section_statements, results_status_and_messages_per_text) {
    struct statement_case {
        const char* text;
        int error_option;     // the program's option ERROR
        int if_error_option;  // the program's option IF_ERROR
        int result;
        // 0 after success and 9 after a failure, which the program's option ERROR lowers to 5.
        int status;
        const char* error;
        const char* location;
        // Stays -1 when no EXIT was carried out; otherwise it holds the level number that EXIT
        // worked out. With one level, EXIT{_END} gives 0.
        int program_return;
    };
    // An unknown word is not refused at once: the reader goes on asking for operands, so FOO{}
    // fails on a missing brace, and only the row with seven operands gets as far as an error about
    // the word itself. In the marker rows the counter is 1, so JUMP{L$$} goes to L1 and EXIT{$$}
    // gives 1, while $- stands for one less and gives 0.
    const statement_case cases[] = {
        {"", 0, 0, 0, 0, "", "", -1},
        {"NOP{}", 0, 0, 0, 0, "", "", -1},
        {"NOP{};;\nNOP{}", 0, 0, 0, 0, "", "", -1},
        {"X;", 0, 0, 1, 9, "X", "[1,F1]", -1},
        {"*a note*NOP{}", 0, 0, 0, 0, "", "", -1},
        {"*see {x}*", 0, 0, 1, 9, "not found \"{\" or bad command \"SEE\"", "[1,F1]", -1},
        {"FOO{}", 0, 0, 1, 9, "not found \"{\" or bad command \"FOO\"", "[1,F1]", -1},
        {"FOO{a}{b}{c}{d}{e}{f}{g}", 0, 0, 1, 9, "commnd (FOO) error", "[1,F1]", -1},
        {"NOP{}X", 0, 0, 1, 9, "command(X) error", "[1,F1]", -1},
        {":NOP{}", 0, 0, 1, 9, "tag is null(:NOP{})", "[1,F1]", -1},
        {"{x}", 0, 0, 1, 9, "command is space {x}", "[1,F1]", -1},
        {"SET{A}", 0, 0, 1, 9, "'=' not found", "[1,F1]", -1},
        {"COMPUTE{A=1}", 0, 0, 1, 9, "not found ('+*-/%')", "[1,F1]", -1},
        {"JUMP{NOWHERE}", 0, 0, 1, 9, "not found (tag) \"NOWHERE:\"", "[1,F1]", -1},
        {"JUMP{NOWHERE}", 1, 0, 1, 5, "not found (tag) \"NOWHERE:\"", "[1,F1]", -1},
        // A failing IF_ERROR_ statement runs its handler; a succeeding one skips it.
        {"IF_ERROR_JUMP{NOWHERE}EXIT{_END};", 0, 0, 0, 0, "", "", 0},
        {"IF_ERROR_NOP{}EXIT{_END};", 0, 0, 0, 0, "", "", -1},
        {"IF_ERROR_JUMP{NOWHERE};", 0, 0, 1, 9, "not found (tag) \"NOWHERE:\"", "[1,F1]", -1},
        {"IF_ERROR_JUMP{NOWHERE};", 1, 0, 1, 5, "not found (tag) \"NOWHERE:\"", "[1,F1]", -1},
        // With the option IF_ERROR every statement handles its failure, CONTINUE_ none.
        {"CONTINUE_NOP{}EXIT{_END};", 0, 1, 0, 0, "", "", 0},
        {"NOP{}EXIT{_END};", 0, 1, 0, 0, "", "", -1},
        {"CONTINUE_JUMP{NOWHERE}EXIT{_END};", 0, 1, 1, 9, "not found (tag) \"NOWHERE:\"", "[1,F1]", -1},
        // A statement a skipped group holds is only consumed, built or not.
        {"IF{A=1}MESSAGE{x}SQL_FILE{a}{b}{c}{d}EXIT{2};EXIT{_END}", 0, 0, 0, 0, "", "", 0},
        {"MESSAGE{x}", 0, 0, 0, 0, "", "", -1},
        // An unknown word of three operands looks for a fourth.
        {"SPLIT{x}{y}{z}", 0, 0, 1, 9, "not found \"{\" or bad command \"SPLIT\"", "[1,F1]", -1},
        // "$" markers stand for the repeat counter, which a section starts at 1.
        {"JUMP{L$$}NOP{}L1:EXIT{$$}", 0, 0, 0, 0, "", "", 1},
        {"EXIT{$-}", 0, 0, 0, 0, "", "", 0},
    };
    for (const statement_case& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh window for each row keeps options, status and error text of one statement out of
        // the next.
        kk_section_window w;
        w.top()->option_values[5] = c.error_option;
        w.top()->option_values[7] = c.if_error_option;
        // The options are set by slot number, so these checks tie slots 5 and 7 to their words. If
        // the order of the slots changed, the test would stop here instead of trying the rows with
        // the wrong option.
        ASSERT_EQ(s(w.top()->option_words[5]), "ERROR");
        ASSERT_EQ(s(w.top()->option_words[7]), "IF_ERROR");
        // Makes the test A=1 in the skipped-group row false.
        w.set("A", "0");
        w.z->error_location = "";
        EXPECT_EQ(w.run(c.text), c.result);
        EXPECT_EQ(w.mt.status_code, c.status);
        EXPECT_EQ(s(w.z->error_text), c.error);
        EXPECT_EQ(s(w.z->error_location), c.location);
        EXPECT_EQ(w.z->program_return, c.program_return);
    }
}

TEST(section_statements, owner_prefixes_follow_menu_kind_and_security) {
    struct owner_case {
        const char* text;
        const char* menu_kind;
        const char* menu_security;
        const char* menu_permission;
        int result;
        const char* error;  // its start
    };
    // DBO_ is refused for a wrong menu kind and, with the right kind, for a wrong security. The
    // last three rows share one menu: OUT_ and LOGIN_ are refused there, yet plain NOP passes, so
    // the check belongs to the prefix and not to the statement behind it.
    const owner_case cases[] = {
        {"DBO_NOP{}", "INPUT", "A", "ZZZZ", 0, ""},
        {"OUT_NOP{}", "OUTPUT", "A", "ZZZZ", 0, ""},
        {"DBO_NOP{}", "OUTPUT", "A", "ZZZZ", 1, "BAD DBO_...(MENU_KIND='OUTPUT')"},
        {"DBO_NOP{}", "INPUT", "X", "ZZZZ", 1, "BAD DBO_...(MENU_SECURITY='X')"},
        {"OUT_NOP{}", "INPUT", "P", "ABCD", 1, "(OUT_NOP{) _MENU_"},
        {"LOGIN_NOP{}", "INPUT", "P", "ABCD", 1, "(LOGIN_NOP{) _MENU_"},
        {"NOP{}", "INPUT", "P", "ABCD", 0, ""},
    };
    for (const owner_case& c : cases) {
        SCOPED_TRACE(c.text);
        kk_section_window w;
        w.z->menu_kind = c.menu_kind;
        w.z->menu_security = c.menu_security;
        w.z->menu_permission = c.menu_permission;
        EXPECT_EQ(w.run(c.text), c.result);
        // An empty expected start matches any text, so for the rows that succeed the result and
        // the status carry the proof.
        EXPECT_TRUE(w.z->error_text.startsWith(c.error)) << s(w.z->error_text);
        EXPECT_EQ(w.mt.status_code, c.result ? 9 : 0);
    }
}

TEST(section_flow, conditions_jumps_and_exits) {
    struct flow_case {
        const char* text;
        const char* a;
        const char* b;
        // Number of program levels on the stack, which bounds the targets EXIT accepts.
        int levels;
        // Handed to the run as the kind of event; INPUT and CLICK refuse EXIT{+1}.
        const char* kind;
        // The program's own kind_s during the run; END refuses EXIT{+1} as well.
        const char* phase;
        int result;
        int program_return;
        const char* error;
    };
    // A comma in a test means "or", and IF_NOT negates the whole, so it needs both parts false.
    // JUMP finds labels only further on, hence the failing JUMP{L}, while BACK finds earlier ones.
    // A plain EXIT number names a level and fails above the stack height; a negative one counts
    // down from the current level and stops at 0: with three levels EXIT{-1} gives 2, with two
    // EXIT{-5} gives 0. EXIT{+1} gives -2, the mark of a call, and +2 is refused.
    const flow_case cases[] = {
        {"IF{A=1,B=2}EXIT{1};", "1", "0", 1, "?", "DATA", 0, 1, ""},
        {"IF{A=1,B=2}EXIT{1};", "0", "2", 1, "?", "DATA", 0, 1, ""},
        {"IF{A=1,B=2}EXIT{1};", "0", "0", 1, "?", "DATA", 0, -1, ""},
        {"IF_NOT{A=1,B=2}EXIT{1};", "0", "0", 1, "?", "DATA", 0, 1, ""},
        {"IF_NOT{A=1,B=2}EXIT{1};", "1", "0", 1, "?", "DATA", 0, -1, ""},
        {"IF{A/B}EXIT{1};", "abc", "ab", 1, "?", "DATA", 0, 1, ""},
        {"IF{A!/B}EXIT{1};", "abc", "ab", 1, "?", "DATA", 0, -1, ""},
        {"IF{A%B}EXIT{1};", "abc", "bc", 1, "?", "DATA", 0, 1, ""},
        {"IF{A<>B}EXIT{1};", "x", "y", 1, "?", "DATA", 0, 1, ""},
        {"IF{A>=B}EXIT{1};", "b", "a", 1, "?", "DATA", 0, 1, ""},
        {"IF{A=1};", "1", "0", 1, "?", "DATA", 1, -1, "find \";\" (IF...{...})"},
        // A false test skips its whole group, nested tests included.
        {"IF{A=1}EXIT{2}EXIT{2};EXIT{_END}", "0", "0", 2, "?", "DATA", 0, 1, ""},
        {"IF{A=1}IF{B=1}EXIT{2};EXIT{_END}", "1", "0", 2, "?", "DATA", 0, 1, ""},
        {"L:NOP{}JUMP{L}", "0", "0", 1, "?", "DATA", 1, -1, "not found (tag) \"L:\""},
        {"IF{A=1}JUMP{M};L:EXIT{1};M:BACK{L}", "1", "0", 1, "?", "DATA", 0, 1, ""},
        // JUMP{} skips the rest of its group and the whole next group.
        {"JUMP{}EXIT{1};EXIT{1};EXIT{_END}", "0", "0", 3, "?", "DATA", 0, 2, ""},
        {"EXIT{3}", "0", "0", 2, "?", "DATA", 1, -1, "orver \"EXIT[3]\">2"},
        {"EXIT{-5}", "0", "0", 2, "?", "DATA", 0, 0, ""},
        // Numbers too long for an int still lie beyond the stack.
        {"EXIT{99999999999}", "0", "0", 2, "?", "DATA", 1, -1, "orver \"EXIT[99999999999]\">2"},
        {"EXIT{-99999999999}", "0", "0", 2, "?", "DATA", 0, 0, ""},
        {"EXIT{-1}", "0", "0", 3, "?", "DATA", 0, 2, ""},
        {"EXIT{2}", "0", "0", 3, "?", "DATA", 0, 2, ""},
        {"EXIT{+2}", "0", "0", 1, "?", "DATA", 1, -1, "bad number \"EXIT{+2}\""},
        {"EXIT{+1}", "0", "0", 1, "?", "DATA", 0, -2, ""},
        {"EXIT{+1}", "0", "0", 1, "INPUT", "DATA", 1, -1, "not use (INPUT) \"EXIT{+1}\""},
        {"EXIT{+1}", "0", "0", 1, "CLICK", "DATA", 1, -1, "not use (CLICK) \"EXIT{+1}\""},
        {"EXIT{+1}", "0", "0", 1, "?", "END", 1, -1, "not use (END) \"EXIT{+1};\""},
        {"ERROR{boom}", "0", "0", 1, "?", "DATA", 1, -1, "boom"},
        {"IF_ERROR_JUMP{Q}ERROR{};", "0", "0", 1, "?", "DATA", 1, -1, "not found (tag) \"Q:\" IF_ERROR_JUMP{Q}"},
    };
    for (const flow_case& c : cases) {
        SCOPED_TRACE(c.text);
        kk_section_window w(c.levels);
        w.set("A", c.a);
        w.set("B", c.b);
        w.top()->kind_s = c.phase;
        EXPECT_EQ(w.run(c.text, c.kind), c.result);
        EXPECT_EQ(w.z->program_return, c.program_return);
        EXPECT_EQ(s(w.z->error_text), c.error);
        // Picks only the plain ERROR row; the text of the last row begins with IF_ and is left
        // out.
        if (QString(c.text).startsWith("ERROR")) {
            // ERROR fails with status 5 and records no location.
            EXPECT_EQ(w.mt.status_code, 5);
            EXPECT_EQ(s(w.z->error_location), "");
        }
    }
}

TEST(section_flow, find_repeat_searches_from_the_end) {
    struct find_case {
        const char* text;
        // Kept as text so that a count that is not a number can be tried too.
        const char* count;
        int result;
        const char* found;
        const char* error;
    };
    // The count limits which of L1 to L3 are compared with the second name. L2 and L3 both equal
    // X, so a count of 3 finds 3 and a count of 2 finds 2. Finding nothing is a success with "0";
    // the failing rows leave the found value empty.
    const find_case cases[] = {
        {"FIND_REPEAT{L,X}", "3", 0, "3", ""},
        {"FIND_REPEAT{L}{X}", "3", 0, "3", ""},
        {"FIND_REPEAT{L}{Y}", "3", 0, "0", ""},
        {"FIND_REPEAT{L,X}", "2", 0, "2", ""},
        {"FIND_REPEAT{L}", "3", 1, "", "not e (parameter count)<2"},
        {"FIND_REPEAT{L,X}", "abc", 1, "", "not numeric L_COUNT(abc)"},
    };
    for (const find_case& c : cases) {
        SCOPED_TRACE(c.text);
        kk_section_window w;
        w.set("L_COUNT", c.count);
        w.set("L1", "a");
        w.set("L2", "x");
        w.set("L3", "x");
        w.set("X", "x");
        w.set("Y", "y");
        EXPECT_EQ(w.run(c.text), c.result);
        EXPECT_EQ(s(w.top()->system_value_s.value("_FIND_REPEAT")), c.found);
        EXPECT_EQ(s(w.z->error_text), c.error);
    }
}

TEST(section_run, a_nested_run_leaves_the_outer_run_as_it_was) {
    kk_section_window w;
    kk_section_l* sec = w.top()->section_n;
    kk_data_l outer_item("OUTER", w.z);
    // From here on the state of an outer run is filled with values the nested run would not leave
    // behind by chance, so that anything it fails to put back shows up below.
    w.z->program_line->word_s = "OUTER{text}";
    w.z->program_cursor->position_i = 3;
    w.z->program_delimiter->char_c = QChar('x');
    kk_section_l::in_kind_s = "CLICK";
    kk_section_l::in_data_n = &outer_item;
    sec->command_word_n->word_s = "OUTER";
    sec->command_s = "OUTER";
    sec->operand1_s = "o1";
    sec->operand3_s = "o3";
    sec->operand_s = "op";
    sec->operand_cursor_i = 2;
    sec->result_i = 5;
    sec->sw = 10;
    sec->statement_start_i = 1;
    w.top()->raw_operands_sx[1] = "r1";
    w.top()->last_operands_sx[1] = "l1";

    // The text uses a test, a group, a jump, a label and an exit, so that the nested run moves the
    // shared cursor and operands in several ways before it returns.
    EXPECT_EQ(w.run("IF{A=A}JUMP{E};E:EXIT{-9}"), 0);
    EXPECT_EQ(s(w.z->program_line->word_s), "OUTER{text}");
    EXPECT_EQ(w.z->program_cursor->position_i, 3);
    EXPECT_EQ(w.z->program_delimiter->char_c, QChar('x'));
    EXPECT_EQ(s(kk_section_l::in_kind_s), "CLICK");
    EXPECT_EQ(kk_section_l::in_data_n, &outer_item);
    EXPECT_EQ(s(sec->command_word_n->word_s), "OUTER");
    EXPECT_EQ(s(sec->operand1_s), "o1");
    EXPECT_EQ(s(sec->operand3_s), "o3");
    EXPECT_EQ(s(sec->operand_s), "op");
    EXPECT_EQ(sec->operand_cursor_i, 2);
    EXPECT_EQ(sec->result_i, 5);
    EXPECT_EQ(sec->sw, 10);
    EXPECT_EQ(sec->statement_start_i, 1);
    EXPECT_EQ(s(w.top()->raw_operands_sx[1]), "r1");
    EXPECT_EQ(s(w.top()->last_operands_sx[1]), "l1");
    // A run inside a running one gives the outer run its repeat counter, environment and
    // job permission back.
    w.mt.running_sections_i = 1;
    w.z->at_da(w.z->common_data, 0)->value_s = "3";
    // The two environments differ on purpose: a run that left the system's value in place of the
    // outer one would be caught by the check for TEST.
    w.z->system_environment = "REAL";
    w.z->environment = "TEST";
    w.top()->permission_code_s = "WXYZ";
    EXPECT_EQ(w.run("NOP{}"), 0);
    EXPECT_EQ(s(w.z->at_da(w.z->common_data, 0)->value_s), "3");
    EXPECT_EQ(s(w.z->environment), "TEST");
    EXPECT_EQ(s(w.top()->permission_code_s), "WXYZ");
    w.mt.running_sections_i = 0;
    // The pointer is static and would outlive outer_item, which ends with this test; left set, it
    // would dangle for later tests.
    kk_section_l::in_data_n = nullptr;
}

TEST(section_run, a_level_removed_while_a_section_runs_goes_when_none_runs) {
    kk_section_window w(2);
    w.mt.running_sections_i = 1;  // an outer section waits in a statement
    // With a section counted as running the removal is only noted, so both levels are still on the
    // stack afterwards.
    w.stack.del_last_v();
    EXPECT_EQ(w.z->count_pr_i(w.stack.pr_list_n), 2);
    // The count goes from 1 to 2 and back to 1. As it does not reach 0, the noted removal has to
    // wait.
    EXPECT_EQ(w.run("NOP{}"), 0);  // a nested run: the outer one still runs
    EXPECT_EQ(w.z->count_pr_i(w.stack.pr_list_n), 2);
    EXPECT_EQ(w.mt.running_sections_i, 1);
    w.mt.running_sections_i = 0;
    // Here the count falls back to 0, which carries out the removal: one level is left, level(0)
    // is on top and no removal is pending.
    EXPECT_EQ(w.run("NOP{}"), 0);  // the outermost run returns
    EXPECT_EQ(w.z->count_pr_i(w.stack.pr_list_n), 1);
    EXPECT_EQ(w.top(), w.level(0));
    EXPECT_EQ(w.mt.deferred_removals_i, 0);
}

TEST(program_events, begin_calls_another_level_and_resumes_after_the_call) {
    kk_section_window w(2);
    kk_program_l* p = w.top();
    w.z->at_da(p->da_section_n, p->section_begin_i)->section1_s = "NOP{}EXIT{+1}EXIT{_END}";
    p->kind_s = "DATA";
    // The trace line counts further down need tracing on before the first BEGIN.
    w.z->trace_switch = "1";
    p->begin2_v();
    // EXIT{+1} leaves -2 as the request to call another level. BEGIN stops there and keeps its
    // kind and the position behind the calling statement, 5 + 8 = 13 characters in, while kind_s,
    // the current list and the index are ready for the data phase again.
    EXPECT_EQ(w.z->program_return, -2);
    EXPECT_EQ(s(p->resume_kind_s), "BEGIN");
    EXPECT_EQ(p->resume_position_i, QString("NOP{}EXIT{+1}").size());
    EXPECT_EQ(s(p->kind_s), "DATA");
    EXPECT_EQ(p->current_list_n, p->da_data_n);
    EXPECT_EQ(p->data_index_i, 1);
    // The called level returned: BEGIN goes on after the calling statement.
    w.z->program_return = -1;
    p->begin2_v();
    // Only the last statement is left to run, and with two levels EXIT{_END} gives 1. The resume
    // position is then 0 again, so a later BEGIN starts at the top of its text.
    EXPECT_EQ(w.z->program_return, 1);
    EXPECT_EQ(p->resume_position_i, 0);
    EXPECT_EQ(w.mt.status_code, 0);

    // A failing BEGIN sets the abort status; one trace line per run of one kind.
    w.z->at_da(p->da_section_n, p->section_sql_i)->section1_s = "NOP{}";
    w.z->at_da(p->da_section_n, p->section_end_i)->section1_s = "X;";
    EXPECT_EQ(p->section("SQL", p->section_sql_i), 0);
    EXPECT_EQ(p->section("SQL", p->section_sql_i), 0);
    EXPECT_FALSE(p->end_b());
    EXPECT_EQ(s(p->kind_s), "DATA");
    // Taken before the last BEGIN below, so that run can't add to the counts. BEGIN ran twice, by
    // call and by resumption, and SQL twice in a row, yet each leaves one line; the failing END is
    // traced too.
    const QString trace = w.trace();
    EXPECT_EQ(trace.count("*=(2,BEGIN)=*"), 1) << s(trace);
    EXPECT_EQ(trace.count("*=(2,SQL)=*"), 1) << s(trace);
    EXPECT_EQ(trace.count("*=(2,END)=*"), 1) << s(trace);
    w.z->at_da(p->da_section_n, p->section_begin_i)->section1_s = "X;";
    p->begin2_v();
    EXPECT_EQ(w.mt.status_code, 9);
}

// The resume point lies in the text as the call left it; a counter raised before the
// call gives markers of another length there.
TEST(program_events, a_call_resumes_after_its_statement_whatever_the_counter) {
    kk_section_window w(2);
    kk_program_l* p = w.top();
    // The markers become 1 when the section starts but 10 once SET has run. With NOP{10} the call
    // ends at position 31, with NOP{1} at 30; a position taken from one text and used in the other
    // would start at "XIT" and fail.
    w.z->at_da(p->da_section_n, p->section_begin_i)->section1_s = "SET{_COUNTER=10}NOP{$$}EXIT{+1}EXIT{$$}";
    p->kind_s = "DATA";
    p->begin2_v();
    ASSERT_EQ(w.z->program_return, -2) << s(w.z->error_text);
    w.z->program_return = -1;
    p->begin2_v();
    EXPECT_EQ(w.mt.status_code, 0) << s(w.z->error_text);
    // EXIT{$$} must have been read as EXIT{1}: EXIT{10} would lie beyond the two levels and fail.
    EXPECT_EQ(w.z->program_return, 1);
}

TEST(program_events, the_record_counter_counts_pages_and_grid_positions) {
    kk_section_window w;
    kk_program_l* p = w.top();
    p->page_no_i = 2;
    p->page_records_i = 10;
    p->page_base_i = 1;
    p->record_rows_i = 5;
    p->record_column_i = 2;
    p->record_row_i = 3;
    p->set_record_cnt_v();
    // Full pages before this one, full columns before this one, then the row: (2-1)*10 + (2-1)*5 +
    // 3 = 18.
    EXPECT_EQ(p->record_no_i, 18);
    p->page_no_i = 3;
    // Goes to the first position of the page by setting row and column back to 1, which gives
    // (3-1)*10 + 1 = 21.
    p->set_record_cnt_first_v();
    EXPECT_EQ(p->record_no_i, 21);
    EXPECT_EQ(p->record_row_i, 1);
    EXPECT_EQ(p->record_column_i, 1);
}
