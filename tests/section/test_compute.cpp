// COMPUTE and COMPUTE_CUT run in a section: the stored text of each operation, the
// result code, and what stays done when a later assignment fails.
#include <gtest/gtest.h>

#include "kk_section_window.h"

namespace {

std::string s(const QString& text) { return text.toStdString(); }

struct compute_case {
    const char* a;          // value of A before the run
    const char* b;          // value of B
    const char* operand;    // the text between the braces
    int result;             // compute's own result
    const char* target;     // the item looked at afterwards
    const char* expected;   // its value afterwards
};

}  // namespace

TEST(section_compute, operands_give_the_text_and_result_in_the_table) {
    const compute_case cases[] = {
        {"2", "3", "C=A+B", 0, "C", "5"},
        {"1", "3", "C=A/B", 0, "C", "0.333333333333333"},
        {"2", "3", "C=A-B", 0, "C", "-1"},
        {"2", "3", "C=A*B", 0, "C", "6"},
        {"1234567", "", "C=A+0", 0, "C", "1234567"},
        {"0.00001", "", "C=A+0", 0, "C", "0.00001"},
        // every digit of a count or an amount stays
        {"999999", "1", "C=A+B", 0, "C", "1000000"},
        {"1000000", "1", "C=A+B", 0, "C", "1000001"},
        {"12345.67", "1", "C=A*B", 0, "C", "12345.67"},
        {"1", "4", "C=A/B", 0, "C", "0.25"},
        {"", "4", "C=A+B", 0, "C", "4"},  // an empty value counts as 0
        {"", "", "C=7%3", 0, "C", "1"},
        {"-7", "3", "C=A%B", 0, "C", "-1"},  // the sign of the first operand
        {"2", "", "C=A", 9, "C", "x"},       // no operator
        {"2", "", "C=A*2,B=C-1", 0, "B", "3"},
        {"", "", "C=1/0", 0, "C", "inf"},  // a text target stores what the division gave
        {"abc", "", "C=A+1", 5, "C", "x"},
        {"2", "abc", "C=A+B", 5, "C", "x"},
        {"2", "", "C=A+1,+=5", 0, "C", "8"},  // an empty target continues with C
        {"2", "", "C+=A", 5, "C", "x"},       // the first operand is C's own text
    };
    for (const compute_case& c : cases) {
        for (const char* word : {"COMPUTE", "COMPUTE_CUT"}) {
            kk_section_window w;
            w.set("A", c.a);
            w.set("B", c.b);
            w.set("C", "x");
            const QString statement = QString(word) + "{" + c.operand + "}";
            SCOPED_TRACE(s(statement));
            const int run = w.run(statement);
            EXPECT_EQ(run, c.result == 0 ? 0 : 1) << s(w.z->error_text);
            EXPECT_EQ(s(w.value(c.target)), c.expected);

            // The same operand straight on the section object, for the result code.
            w.set("A", c.a);
            w.set("B", c.b);
            w.set("C", "x");
            kk_section_l* section = w.top()->section_n;
            section->operand_s = c.operand;
            section->operand_cursor_i = 0;
            const int code = section->compute(0);
            EXPECT_EQ(code, c.result);
        }
    }
}

TEST(section_compute, compound_forms_and_syntax_errors) {
    kk_section_window w;
    w.set("A", "10");
    EXPECT_EQ(w.run("COMPUTE{A+=1}COMPUTE{A-=3}COMPUTE{A*=2}COMPUTE{A/=4}COMPUTE{A%=3}"), 0)
        << s(w.z->error_text);
    EXPECT_EQ(s(w.value("A")), "1");  // (10+1-3)*2/4 = 4, and 4 % 3

    struct bad_case {
        const char* operand;
        const char* message;
    } const bad[] = {
        {"A", "not found ('+-*=/%')"},              // no target delimiter
        {"A+1", "not found ('=')"},                  // compound form without '='
        {"ZZ=1+1", "not found (data name) \"ZZ\""},  // unknown target
        {"A=1+1,", "not found ('+*-/%=')"},          // nothing after the comma
    };
    for (const bad_case& b : bad) {
        SCOPED_TRACE(b.operand);
        kk_section_window v;
        kk_section_l* section = v.top()->section_n;
        section->operand_s = b.operand;
        section->operand_cursor_i = 0;
        EXPECT_EQ(section->compute(0), 9);
        EXPECT_EQ(s(v.z->error_text), b.message);
    }
}

TEST(section_compute, assignments_before_a_failure_stay_and_a_numeric_target_refuses_inf) {
    kk_section_window w;
    w.set("A", "1");
    EXPECT_EQ(w.run("COMPUTE{A=A+1,B=A*3,C='q'+1}"), 1);
    EXPECT_EQ(s(w.value("A")), "2");
    EXPECT_EQ(s(w.value("B")), "6");

    // A numeric work item takes the typed assignment's refusal of a division by zero.
    kk_section_window v;
    EXPECT_EQ(v.run("COMPUTE{W2N=1+1}"), 0) << s(v.z->error_text);
    kk_section_l* section = v.top()->section_n;
    section->operand_s = "W2N=1/0";
    section->operand_cursor_i = 0;
    EXPECT_EQ(section->compute(0), 5);
    EXPECT_EQ(s(v.z->error_text), "not numeric \"inf\"");

    // A skipped COMPUTE assigns nothing.
    kk_section_window k;
    k.set("A", "1");
    EXPECT_EQ(k.run("IF{A=2}COMPUTE{A=5+5};NOP{}"), 0) << s(k.z->error_text);
    EXPECT_EQ(s(k.value("A")), "1");
}
