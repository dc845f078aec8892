// What a loop of statements leaves besides its values: the trace lines when the trace
// writes every line, none when it is off, and the error detail and last command of the
// last statement, expanded and as written.
#include <gtest/gtest.h>

#include "kk_section_window.h"

namespace {

std::string s(const QString& text) { return text.toStdString(); }

const char* const loop = "L:SET{B=A}COMPUTE{A=A+1}IF{A<3}BACK{L};";

}  // namespace

TEST(statement_texts, a_traced_loop_writes_each_statement_assignment_and_comparison) {
    struct trace_case {
        const char* switch_value;
        bool written;
    } const cases[] = {{"1", true}, {"", false}, {"0", false}};
    for (const trace_case& c : cases) {
        kk_section_window w;
        w.z->trace_switch = c.switch_value;
        w.set("A", "0");
        w.top()->find_name_b("A");
        w.top()->found_item_n->type1_s = "+";
        ASSERT_EQ(w.run(loop), 0) << s(w.z->error_text);
        EXPECT_EQ(s(w.value("A")), "3");
        EXPECT_EQ(s(w.value("B")), "2");
        const QString trace = w.trace();
        const char* const lines[] = {"=SET{B=A}",  ":B=\"0\"",        ":B=\"2\"",  "=COMPUTE{A=A+1}",
                                     ":A=\"1\"",   ":A=\"3\"",        "=IF{A<3}",  ":(+)\"1\"<\"3\"",
                                     ":(+)\"3\"=\"3\"", "=BACK{L}"};
        for (const char* line : lines)
            EXPECT_EQ(trace.contains(line), c.written) << c.switch_value << " " << line << "\n" << s(trace);
        // The skipped BACK is the last statement read; the last command is never a BACK.
        EXPECT_EQ(s(w.z->error_detail), "BACK{L}") << c.switch_value;
        EXPECT_EQ(s(w.z->command_text), "IF{A<3}") << c.switch_value;
    }
}

TEST(statement_texts, a_marker_shows_expanded_in_the_detail_and_as_written_in_the_last_command) {
    struct text_case {
        const char* text;
        const char* detail;
        const char* command;
    } const cases[] = {
        {"SET{B=A}", "SET{B=A}", "SET{B=A}"},
        {"SET{B='?A?'}", "SET{B='7'}", "SET{B='?A?'}"},
        {"SET{B='?A?'}SET{B=A}", "SET{B=A}", "SET{B=A}"},
        {"SET{B=A}SET{B='?A?'}", "SET{B='7'}", "SET{B='?A?'}"},
        {"SET{_PASSWORD='?A?'}", "SET{_PASSWORD=???}", "SET{_PASSWORD=???}"},
    };
    for (const text_case& c : cases) {
        kk_section_window w;
        w.set("A", "7");
        w.run(c.text);
        EXPECT_EQ(s(w.z->error_detail), c.detail) << c.text;
        EXPECT_EQ(s(w.z->command_text), c.command) << c.text;
    }
}
