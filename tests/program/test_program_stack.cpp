// The program level as it stands before compilation, and the program stack of a
// window: push, pop, the current level and the login a called level takes over.
#include <QFile>
#include <gtest/gtest.h>

#include "kk_paint_l.h"
#include "kk_read_l.h"
#include "kk_write_l.h"
#include "kk_program_window.h"

namespace {

// These tests pin down a program level as a new window offers it, and the stack that pushes and
// pops such levels. Each test builds its own window, takes the current level from w.top() and
// compares its fields with literal values. The later tests change a level, the window's shared
// data or the current-level pointer first, then push or pop and check what was carried over,
// cleared or left alone. Pointers to levels are therefore taken again after a push, and a popped
// level is not touched any more.
QStringList names_of(kk_z_l* z, da_l* list) {
    QStringList names;
    for (int i = 0; i < z->count_da_i(list); ++i)
        names << z->at_da(list, i)->name_s;
    return names;
}

}  // namespace

TEST(program_stack_level, a_new_level_holds_only_its_system_items) {
    kk_program_window w;
    kk_program_l* p = w.top();
    EXPECT_EQ(names_of(w.z, p->da_data_n), QStringList{"_START"});
    EXPECT_EQ(names_of(w.z, p->da_set_n), QStringList{"_DUMMY"});
    // The order matters as well as the names, because the section index constants checked below
    // point into this list. The leading blank is part of a name; "_END" has none.
    EXPECT_EQ(names_of(w.z, p->da_section_n),
              (QStringList{" BEGIN", " STOP_BEFORE", " STOP_AFTER", "_END", " SQL", " COLOR", " JUDGE"}));
    for (da_l* list : {p->da_work_n, p->da_form_n, p->da_table_n})
        EXPECT_EQ(w.z->count_da_i(list), 0);

    // The index constants name the sections they stand for.
    const struct {
        int index;
        const char* name;
    } sections[] = {{p->section_begin_i, " BEGIN"}, {p->section_end_i, "_END"}, {p->section_sql_i, " SQL"},
                    {p->section_judge_i, " JUDGE"}};
    // An item inserted or moved in the section list without its constant following would make the
    // index reach a different name here.
    for (const auto& s : sections)
        EXPECT_EQ(w.z->at_da(p->da_section_n, s.index)->name_s, s.name);

    // The items that take part in the form carry their place and size.
    const struct {
        kk_data_l* item;
        const char* type;
        int line, column, width, length;
        const char* title;
    } placed[] = {
        {w.z->at_da(p->da_section_n, p->section_judge_i), "9", 2, 1, 1, 1, " JUDGE"},
        {w.z->at_da(p->da_data_n, 0), " ", 0, 0, 1, 1, "_START"},
        {w.z->at_da(p->da_set_n, 0), "!", 2, 1, 2, 2, ""},
        {p->message_item, " ", 0, 0, 77, 77, ""},
    };
    // Width and length are equal in each row, so exchanging length0 and length1 would go unnoticed
    // here. The third length is 0 for all four items.
    for (const auto& c : placed) {
        SCOPED_TRACE(c.item->name_s.toStdString());
        EXPECT_EQ(c.item->type1_s, c.type);
        EXPECT_EQ(c.item->line, c.line);
        EXPECT_EQ(c.item->column, c.column);
        EXPECT_EQ(c.item->length0, c.width);
        EXPECT_EQ(c.item->length1, c.length);
        EXPECT_EQ(c.item->length2, 0);
        EXPECT_EQ(c.item->title_s, c.title);
        EXPECT_EQ(c.item->value_s, "");
    }
}

TEST(program_stack_level, start_values_of_options_clauses_and_form_state) {
    kk_program_window w;
    kk_program_l* p = w.top();
    // Option "3" starts at 2, every other word at 0.
    ASSERT_EQ(p->option_words[3], "3");
    for (int i = 0; i < 32; ++i) {
        SCOPED_TRACE(p->option_words[i].toStdString());
        // At the start the index table maps each word to its own place, so the value read through
        // the index and the value looked up by the word must agree: both give 2 for i = 3 and 0
        // for i = 5.
        EXPECT_EQ(p->option_index_i[i], i);
        EXPECT_EQ(p->option_values[p->option_index_i[i]], i == 3 ? 2 : 0);
        EXPECT_EQ(p->option_value_i(p->option_words[i]), i == 3 ? 2 : 0);
    }
    EXPECT_EQ(p->option_words[5], "ERROR");
    EXPECT_EQ(p->option_words[30], "ROLLUP");
    EXPECT_EQ(p->option_words[31], "CUBE");

    const struct {
        // A reference, so each row reads the level's own field; the table must not outlive the
        // level.
        const QString& member;
        const char* start;
    } texts[] = {{p->where_clause_s, "WHERE"},   {p->order_by_s, "ORDER BY "},   {p->group_by_s, "GROUP BY "},
                 {p->current_alias_s, "X1"},     {p->permission_code_s, "ZZZZ"}, {p->part_code_s, "ZZ"},
                 {p->sql_permission_s, "ZZZZ"},  {p->url_code_s, "UTF-8"},       {p->form_user_class_s, "INP"},
                 {p->form_environment_s, ""},    {p->main_table_s, ""},          {p->kind_s, ""},
                 {p->operator_chars_s, "+-*/%"}, {p->sign_chars_s, "+-"}};
    for (const auto& t : texts)
        EXPECT_EQ(t.member, t.start);
    EXPECT_EQ(p->jump_index_i, -1);
    EXPECT_EQ(p->record_message_i, -1);
    EXPECT_EQ(p->record_high_i, 1);
    EXPECT_EQ(p->begin_record_y_i, 4);
    EXPECT_EQ(p->random_i, 100);
    EXPECT_TRUE(p->sw_first_enter);
    EXPECT_TRUE(p->sw_esc);
    EXPECT_TRUE(p->sw_keep_operands);
    EXPECT_FALSE(p->sw_click);
    EXPECT_EQ(p->last_operands_sx, QVector<QString>(9, "?"));
    EXPECT_EQ(p->raw_operands_sx, QVector<QString>(9, "?"));
    for (int slot = 0; slot < 6; ++slot) {
        EXPECT_EQ(p->row_count_i[slot], 0);
        EXPECT_EQ(p->row_index_i[slot], 0);
        EXPECT_EQ(p->column_count_i[slot], 0);
        EXPECT_EQ(p->slot_state_i[slot], 0);
    }
    // These tables start one-based: stage_i runs from 1 to 8, and state_i[16] holds 17.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(p->stage_i[i], i + 1);
    EXPECT_EQ(p->state_i[16], 17);
    EXPECT_EQ(p->serialport_n[0], nullptr);
    EXPECT_EQ(p->serialport_n[1], nullptr);
}

TEST(program_stack_level, a_new_level_clears_the_last_command_and_the_statement_log) {
    kk_program_window w;
    // All three texts are filled before the push, otherwise an empty result would prove nothing.
    // The error text has to survive, so a message raised before a call can still be read after it.
    w.z->command_text = "SQL1";
    w.z->error_detail = "SQL1{SELECT 1}";
    w.z->error_text = "kept";
    w.stack.add_last_v();
    EXPECT_EQ(w.z->command_text, "");
    EXPECT_EQ(w.z->error_detail, "");
    EXPECT_EQ(w.z->error_text, "kept");
}

TEST(program_stack_login, only_the_login_is_taken_over_by_a_pushed_level) {
    kk_program_window w;
    kk_program_l* first = w.top();
    EXPECT_EQ(first->login_id_s, "");
    EXPECT_EQ(first->login_password_s, "");
    EXPECT_FALSE(first->sw_login);

    first->login_id_s = "CLERK";
    first->login_password_s = "secret";
    first->sw_login = true;
    // Neither value is a start value ("ZZZZ" and 0), so a push that copied more than the login
    // would show up in the called level.
    first->permission_code_s = "SALE";
    first->option_values[5] = 1;
    w.stack.add_last_v();
    kk_program_l* called = w.top();
    // Without a separate object the login checks below would merely compare the level with itself.
    ASSERT_NE(called, first);
    EXPECT_EQ(called->login_id_s, "CLERK");
    EXPECT_EQ(called->login_password_s, "secret");
    EXPECT_TRUE(called->sw_login);
    EXPECT_EQ(called->permission_code_s, "ZZZZ");
    EXPECT_EQ(called->option_values[5], 0);

    // A change in the called level stays there.
    called->login_id_s = "OTHER";
    w.stack.del_last_v();
    EXPECT_EQ(w.top(), first);
    EXPECT_EQ(first->login_id_s, "CLERK");
}

TEST(program_stack_list, push_and_pop_move_the_current_level_down_to_none) {
    kk_program_window w;
    kk_paint_l painted;
    ASSERT_EQ(w.z->count_pr_i(w.stack.pr_list_n), 1);
    EXPECT_EQ(w.top(), w.level(0));

    // The paint pointer is set anew before the push and before the pop, so each of the two has to
    // clear it by itself.
    w.mt.mouse_paint_n = &painted;
    w.stack.add_last_v();
    EXPECT_EQ(w.z->count_pr_i(w.stack.pr_list_n), 2);
    EXPECT_EQ(w.top(), w.level(1));
    EXPECT_EQ(w.mt.mouse_paint_n, nullptr);

    w.mt.mouse_paint_n = &painted;
    w.stack.del_last_v();
    EXPECT_EQ(w.top(), w.level(0));
    EXPECT_EQ(w.mt.mouse_paint_n, nullptr);

    w.stack.del_last_v();
    EXPECT_EQ(w.z->count_pr_i(w.stack.pr_list_n), 0);
    EXPECT_EQ(w.top(), nullptr);

    // Popping an empty stack only leaves no current level.
    kk_program_l outside(w.z, &w.mt);
    w.mt.kk_program_n = &outside;
    w.mt.mouse_paint_n = &painted;
    w.stack.del_last_v();
    EXPECT_EQ(w.top(), nullptr);
    EXPECT_EQ(w.mt.mouse_paint_n, &painted);

    // A stack emptied so can be filled again; the new level has no parent.
    w.stack.add_last_v();
    EXPECT_EQ(w.top(), w.level(0));
    EXPECT_FALSE(w.top()->sw_login);
}

TEST(program_stack_list, a_lower_levels_files_stay_open_until_it_is_popped) {
    kk_program_window w;
    const QString in = w.home.path("in.txt");
    const QString out = w.home.path("out.txt");
    {
        // The inner block closes the file at its end, so both lines are on disk before the reader
        // opens it.
        QFile file(in);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("first\nsecond\n");
    }
    kk_program_l* lower = w.top();
    ASSERT_TRUE(lower->read_n[0]->open_b(in, "UTF-8"));
    ASSERT_TRUE(lower->write_n[1]->open_b(out, "OT", "UTF-8,U"));
    // One line is consumed before the push. The next read after the return must then give
    // "second"; a reader that was reopened would give "first" again.
    ASSERT_EQ(lower->read_n[0]->read(), 0);
    ASSERT_TRUE(lower->write_n[1]->write_b("written below"));

    w.stack.add_last_v();
    w.stack.del_last_v();
    ASSERT_EQ(w.top(), lower);
    // The reader goes on where it stood, the writer still writes.
    ASSERT_EQ(lower->read_n[0]->read(), 0);
    EXPECT_EQ(lower->read_n[0]->line_s, "second");
    EXPECT_TRUE(lower->write_n[1]->write_b("after the call"));

    // The file is compared after its level is gone, when the writer has finished with it. Both
    // lines must be there, each with its line end, including the one written after the called
    // level returned.
    w.stack.del_last_v();
    QFile written(out);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("written below\nafter the call\n"));
}
