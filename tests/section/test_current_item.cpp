// The section of the item the current program stands on: its own texts run under the
// kind "?", from the caller's start, and an index that names no item runs nothing.
#include <gtest/gtest.h>

#include "kk_section_window.h"

namespace {

std::string s(const QString& text) { return text.toStdString(); }

}  // namespace

TEST(section_current_item, the_items_own_text_runs_from_the_start_given) {
    kk_section_window w;
    kk_program_l* p = w.top();
    kk_data_l* begin = w.z->at_da(p->da_section_n, p->section_begin_i);
    begin->section1_s = "COMPUTE{A=1+0}";
    begin->section2_s = "COMPUTE{B=2+0}";
    begin->click_s = "COMPUTE{C=3+0}";
    begin->input_s = "COMPUTE{C=4+0}";
    p->current_list_n = p->da_section_n;
    p->data_index_i = p->section_begin_i;
    EXPECT_EQ(p->section_n->section(0), 0) << s(w.z->error_text);
    EXPECT_EQ(s(w.value("A")), "1");
    EXPECT_EQ(s(w.value("B")), "2");
    EXPECT_EQ(s(w.value("C")), "");

    // Resumed after the first statement, as after a call.
    w.set("A", "");
    w.set("B", "");
    EXPECT_EQ(p->section_n->section(QString("COMPUTE{A=1+0}").size()), 0);
    EXPECT_EQ(s(w.value("A")), "");
    EXPECT_EQ(s(w.value("B")), "2");

    // A failure comes back as 1 with the interpreter's message and nothing added.
    begin->section1_s = "COMPUTE{A=1}";
    begin->section2_s = "";
    EXPECT_EQ(p->section_n->section(0), 1);
    const QString failed = w.z->error_text;
    EXPECT_EQ(p->section_n->section("?", begin, 0), 1);
    EXPECT_EQ(s(w.z->error_text), s(failed));
}

TEST(section_current_item, no_item_gives_1_and_runs_nothing) {
    kk_section_window w;
    kk_program_l* p = w.top();
    w.item()->section1_s = "COMPUTE{A=1+0}";
    const auto no_item = [&](const char* how) {
        SCOPED_TRACE(how);
        w.z->error_text = "";
        EXPECT_EQ(p->section_n->section(0), 1);
        EXPECT_EQ(s(w.z->error_text), "no current item");
        EXPECT_EQ(s(p->get_data_s("A")), "");
    };
    p->data_index_i = 99;
    no_item("index past the list");
    p->data_index_i = -1;
    no_item("negative index");
    p->data_index_i = 1;
    p->current_list_n = nullptr;
    no_item("no current list");
    p->current_list_n = p->da_data_n;
    kk_program_l* kept = w.mt.kk_program_n;
    w.mt.kk_program_n = nullptr;
    no_item("no current program");
    w.mt.kk_program_n = kept;
    EXPECT_EQ(p->section_n->section(0), 0);  // back on F1, which runs
    EXPECT_EQ(s(w.value("A")), "1");
}
