// Window services: the refit's bar ranges, the input and datagram timers that press
// Enter once the form waits, and the context menu's entries.
#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

#include "kk_data_l.h"
#include "kk_form_window.h"
#include "kk_keyboard_l.h"
#include "kk_scroll_l.h"
#include "kk_test_print.h"

namespace {

std::string s(const QString& text) { return text.toStdString(); }

// Counts the keys that reach the field, which they never leave.
struct counting_editor : kk_keyboard_l {
    using kk_keyboard_l::kk_keyboard_l;
    int key_down_v(int key, bool, bool) override {
        keys << key;
        return 1;
    }
    // Input stays as the test puts it.
    void caret_set_v() override {}
    QList<int> keys;
};

struct timer_window : kk_form_home {
    timer_window() {
        w = open({fixture("run_not.txt")});
        editor = new counting_editor(z, w->z_mt_n);
        delete top()->keyboard_n;
        top()->keyboard_n = editor;
    }
    kxmenu_l* w = nullptr;
    counting_editor* editor = nullptr;
};

}  // namespace

TEST(window_services, refit_sets_the_bars_from_the_form) {
    kk_form_home h;
    kxmenu_l* w = h.open({h.fixture("run_not.txt")});
    ASSERT_FALSE(w->closed_b());
    kk_program_l* p = h.top();
    p->form_width_i = 80;
    p->form_width_all_i = 100;
    p->sw_x_scroll = 1;
    w->resize_v(1);
    EXPECT_EQ(w->scroll_x_n->get_large(), 81);
    EXPECT_EQ(w->scroll_x_n->get_max(), 161);
    EXPECT_TRUE(w->scroll_x_n->isVisible());
    EXPECT_FALSE(w->scroll_y_n->isVisible());
    // One more line for the bar.
    EXPECT_EQ(h.z->saved_geometry[3], (1 + p->form_high_i) * h.z->cell_size[1]);
}

TEST(window_services, the_input_timer_presses_enter_once_when_the_form_waits) {
    timer_window t;
    ASSERT_FALSE(t.w->closed_b());
    QSignalSpy ticks(t.w->input_timer, &QTimer::timeout);
    t.w->z_mt_n->sw_keyboard = 2;
    t.w->timer_v(10);
    // A key is at work: the ticks pass.
    ASSERT_TRUE(ticks.wait(5000));
    EXPECT_TRUE(t.editor->keys.isEmpty());
    EXPECT_TRUE(t.w->input_timer->isActive());
    t.w->z_mt_n->sw_keyboard = 1;
    ASSERT_TRUE(ticks.wait(5000));
    EXPECT_EQ(t.editor->keys, QList<int>({Qt::Key_Enter}));
    EXPECT_FALSE(t.w->input_timer->isActive());
    EXPECT_EQ(t.z->timer_ms, 10);
}

TEST(window_services, the_datagram_timer_presses_enter_for_a_message_and_stops_on_an_error) {
    const struct {
        int flag;
        QList<int> keys;
    } cases[] = {{1, {Qt::Key_Enter}}, {-1, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag);
        timer_window t;
        ASSERT_FALSE(t.w->closed_b());
        QSignalSpy ticks(t.w->udp_timer, &QTimer::timeout);
        t.w->z_mt_n->sw_keyboard = 1;
        t.w->z_mt_n->sw_udp = c.flag;
        t.w->timer_udp_v();
        ASSERT_TRUE(ticks.wait(5000));
        EXPECT_EQ(t.editor->keys, c.keys);
        EXPECT_FALSE(t.w->udp_timer->isActive());
    }
}

TEST(window_services, the_datagram_timer_keeps_its_enter_while_a_section_is_at_work) {
    timer_window t;
    ASSERT_FALSE(t.w->closed_b());
    QSignalSpy ticks(t.w->udp_timer, &QTimer::timeout);
    kk_z_mt_l* mt = t.w->z_mt_n;
    mt->sw_keyboard = 1;
    mt->sw_udp = 1;
    // A section runs (a statement's own wait serves the timer): the ticks pass, and the
    // Enter is not spent on a form that cannot take it.
    ++mt->running_sections_i;
    t.w->timer_udp_v();
    ASSERT_TRUE(ticks.wait(5000));
    EXPECT_TRUE(t.editor->keys.isEmpty());
    EXPECT_TRUE(t.w->udp_timer->isActive());
    --mt->running_sections_i;
    ASSERT_TRUE(ticks.wait(5000));
    EXPECT_EQ(t.editor->keys, QList<int>({Qt::Key_Enter}));
    EXPECT_FALSE(t.w->udp_timer->isActive());
}

TEST(window_services, the_context_menu_has_thirteen_entries_on_files_and_seventeen_else) {
    kk_form_home h;
    kxmenu_l* w = h.open({h.fixture("run_not.txt")});
    ASSERT_FALSE(w->closed_b());
    auto texts = [&]() {
        QStringList list;
        for (QAction* action : w->context_menu_n->actions())
            list << action->text();
        return list;
    };
    const QStringList on_files = texts();
    ASSERT_EQ(on_files.size(), 13);
    EXPECT_EQ(s(on_files.first()), "Scroll Up Page (F5)");
    EXPECT_EQ(s(on_files.at(4)), "Scroll Rigth Page (F7)");
    EXPECT_EQ(s(on_files.last()), "Off IME");

    // The same table for a menu window.
    w->z_mt_n->run_mode = QChar('M');
    w->action_index = 0;
    w->context_menu_v();
    const QStringList on_menu = texts();
    ASSERT_EQ(on_menu.size(), 17);
    EXPECT_EQ(s(on_menu.at(0)), "Help (F1)");
    EXPECT_EQ(s(on_menu.at(3)), "Menu List (F4)");
    EXPECT_EQ(s(on_menu.at(15)), "On  IME");
    EXPECT_EQ(w->action_index, 17);
}

TEST(window_services, a_print_sizes_its_cells_for_all_lines_of_a_program_without_a_table) {
    // Sixty lines, more than the window shows.
    QStringList lines = {"PROGRAM=NOT", "DATA=A{4}"};
    for (int i = 1; i < 60; ++i)
        lines << "FORM=";
    lines << "FORM=@@@@";
    kk_form_home h;
    kxmenu_l* w = h.open({h.program("LONG.TXT", lines)});
    ASSERT_FALSE(w->closed_b()) << s(h.z->error_text);
    kk_program_l* p = h.top();
    const int last_line = p->keyboard_n->caret_line();
    ASSERT_GT(last_line, p->form_high_i);
    // A program without a table puts them all on the page: a page 4800 wide and 6000
    // high is as high as they need.
    const int rows = kxmenu_l::print_rows_i(p);
    EXPECT_GE(rows, last_line);
    EXPECT_DOUBLE_EQ(kxmenu_l::print_cell_o(p, QRect(0, 0, 4800, 6000)), 6000.0 / (2.0 * rows));
    // A list program prints the lines the window shows.
    p->program_kind_s = "OUTPUT";
    EXPECT_EQ(kxmenu_l::print_rows_i(p), p->form_high_i);
}
