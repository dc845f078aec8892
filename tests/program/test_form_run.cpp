// The running form driven through the run loop: program texts compiled from fixture
// files, keys fed one at a time, values typed into the field the level waits at, and
// the sections run by the real section interpreter.
#include <gtest/gtest.h>

#include <Qt>

#include "kk_form_run_window.h"

namespace {

std::string s(const QString& text) { return text.toStdString(); }

}  // namespace

TEST(form_run_loop, a_not_program_takes_fields_calls_the_next_block_and_returns) {
    kk_form_run_window w;
    ASSERT_TRUE(w.load("run_not.txt"));
    ASSERT_TRUE(w.loop.main_v(0, false, -1)) << s(w.z->error_text);
    EXPECT_EQ(s(w.waiting()), "DATA=A");
    EXPECT_EQ(w.z->program_return, -1);

    // A field section's EXIT to a later field moves the input there; Left follows
    // the input path back.
    w.type("9");
    ASSERT_TRUE(w.key(Qt::Key_Enter)) << w.mt.status_code << " " << s(w.z->error_text);
    EXPECT_EQ(s(w.waiting()), "DATA=C");
    ASSERT_TRUE(w.key(Qt::Key_Left));
    EXPECT_EQ(s(w.waiting()), "DATA=A");
    w.type("1");
    ASSERT_TRUE(w.key(Qt::Key_Enter)) << w.mt.status_code << " " << s(w.z->error_text);
    EXPECT_EQ(s(w.waiting()), "DATA=B");

    // A failing field section keeps the input at that field, its message shown.
    w.type("7");
    ASSERT_TRUE(w.key(Qt::Key_Enter)) << w.mt.status_code << " " << s(w.z->error_text) << " " << w.z->program_return;
    EXPECT_EQ(s(w.waiting()), "DATA=B");
    EXPECT_EQ(s(w.cell(2, 4).trimmed()), "bad B");
    EXPECT_EQ(w.mt.status_code, 0);

    w.type("Y");
    ASSERT_TRUE(w.key(Qt::Key_Enter)) << w.mt.status_code << " " << s(w.z->error_text) << " " << w.z->program_return;
    EXPECT_EQ(s(w.waiting()), "DATA=C");
    // Left goes back along the input path.
    ASSERT_TRUE(w.key(Qt::Key_Left));
    EXPECT_EQ(s(w.waiting()), "DATA=B");
    ASSERT_TRUE(w.key(Qt::Key_Tab));
    EXPECT_EQ(s(w.waiting()), "DATA=C");

    // The end of the record calls the second block on a level of its own.
    kk_program_l* first = w.top();
    ASSERT_TRUE(w.key(Qt::Key_Enter)) << w.mt.status_code << " " << s(w.z->error_text) << " " << w.z->program_return;
    ASSERT_EQ(w.z->count_pr_i(w.stack.pr_list_n), 2);
    EXPECT_NE(w.top(), first);
    EXPECT_EQ(s(w.waiting()), "DATA=D");

    // Escape leaves that level; the first waits at its first field again.
    ASSERT_TRUE(w.key(Qt::Key_Escape));
    ASSERT_EQ(w.z->count_pr_i(w.stack.pr_list_n), 1);
    EXPECT_EQ(w.top(), first);
    EXPECT_EQ(s(w.waiting()), "DATA=A");
    EXPECT_FALSE(w.loop.ended_b());

    // Escape on the last level ends the run.
    EXPECT_FALSE(w.key(Qt::Key_Escape));
    EXPECT_TRUE(w.loop.ended_b());
    EXPECT_EQ(w.z->count_pr_i(w.stack.pr_list_n), 0);
}

TEST(form_run_loop, search_lines_without_input_leave_the_form_waiting) {
    kk_form_run_window w;
    w.load_lines({"PROGRAM=OUTPUT", "SET={O}S{1}", "DATA=B{1}", "FORM=@"});
    ASSERT_TRUE(w.loop.main_v(0, false, -1)) << s(w.z->error_text);
    ASSERT_NE(w.set(1), nullptr);
    ASSERT_EQ(w.set(1)->mark2_c, QChar('O'));
    EXPECT_EQ(s(w.top()->kind_s), "SET");
    EXPECT_EQ(w.z->program_return, -1);
}

TEST(form_run_loop, a_call_from_a_field_section_goes_on_after_the_call_with_the_key) {
    kk_form_run_window w;
    ASSERT_TRUE(w.load("run_calls.txt"));
    ASSERT_TRUE(w.loop.main_v(0, false, -1)) << s(w.z->error_text);
    kk_program_l* first = w.top();
    w.type("1");
    ASSERT_TRUE(w.key(Qt::Key_Enter)) << s(w.z->error_text);
    ASSERT_EQ(w.z->count_pr_i(w.stack.pr_list_n), 2);
    EXPECT_EQ(s(w.waiting()), "DATA=D");
    // The called level ends; the statement after the call runs and the Enter that was
    // being handled moves the input on.
    ASSERT_TRUE(w.key(Qt::Key_Escape)) << s(w.z->error_text);
    ASSERT_EQ(w.top(), first);
    EXPECT_EQ(s(w.waiting()), "DATA=B");
    EXPECT_EQ(s(w.data(3)->value_s), "7");

    // EXIT2 runs the next field's section at once; it fails, so the input stays at
    // the field that issued the EXIT2.
    w.type("2");
    ASSERT_TRUE(w.key(Qt::Key_Enter)) << s(w.z->error_text);
    EXPECT_EQ(s(w.waiting()), "DATA=B");
    EXPECT_EQ(w.z->count_pr_i(w.stack.pr_list_n), 1);
    w.type("3");
    ASSERT_TRUE(w.key(Qt::Key_Enter)) << s(w.z->error_text);
    EXPECT_EQ(s(w.waiting()), "DATA=C");
}

TEST(form_run_loop, escape_leaves_a_job_and_accepts_the_field_of_a_menu) {
    // A job, no login asked: Escape on its only level ends the run.
    {
        kk_form_run_window w;
        w.mt.run_mode = QChar('J');
        w.z->menu_security = "X";
        ASSERT_TRUE(w.load("run_not.txt"));
        ASSERT_TRUE(w.loop.main_v(0, false, -1)) << s(w.z->error_text);
        EXPECT_EQ(s(w.waiting()), "DATA=A");
        EXPECT_FALSE(w.key(Qt::Key_Escape));
        EXPECT_TRUE(w.loop.ended_b());
    }
    // The menu stays: its field is accepted as by Enter.
    {
        kk_form_run_window w;
        w.mt.run_mode = QChar('M');
        w.load_lines({"DATA=A{4}", "DATA=B{4}", "FORM=@@@@ @@@@"});
        ASSERT_TRUE(w.loop.main_v(0, false, -1)) << s(w.z->error_text);
        EXPECT_EQ(s(w.waiting()), "DATA=A");
        ASSERT_TRUE(w.key(Qt::Key_Escape)) << s(w.z->error_text);
        EXPECT_FALSE(w.loop.ended_b());
        EXPECT_EQ(w.z->count_pr_i(w.stack.pr_list_n), 1);
        EXPECT_EQ(s(w.waiting()), "DATA=B");
    }
}
