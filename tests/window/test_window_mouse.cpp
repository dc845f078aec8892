// Mouse routing on the real window through Qt's mouse and wheel events: field clicks
// along the chain and ahead, output fields, the title line, the caret, copy drags over
// full-width text, records of a record list, the wheel, and the clicks it drops.
#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <vector>

#include "kk_click_window.h"
#include "kk_data_l.h"
#include "kk_paint_list_l.h"
#include "kk_scroll_l.h"
#include "kk_test_print.h"

namespace {

std::string s(const QString& text) { return text.toStdString(); }

QString clipboard() { return QGuiApplication::clipboard()->text(); }

// The one-record form: fields A, B and C at columns 1, 6 and 11 of line 4, the output
// field OUT at 16 whose CLICK section puts 77 into C, and "XYあいう" from column 1 of
// line 5.
struct mouse_form : kk_click_window {
    mouse_form() : kk_click_window(QString(KK_FIXTURES_DIR) + "/programs/mouse_not.txt") {}
};

}  // namespace

TEST(window_mouse_fields, a_click_goes_ahead_through_the_fields_between_and_back_only_along_the_chain) {
    mouse_form m;
    ASSERT_FALSE(m.w->closed_b()) << s(m.z->error_text);
    ASSERT_EQ(s(m.current()), "A");

    m.click(12, 4);
    EXPECT_EQ(s(m.current()), "C");
    // Every field between was entered on the way: the chain leads back through B.
    EXPECT_EQ(m.field("C")->next_index, 2);
    EXPECT_EQ(m.field("B")->next_index, 1);
    EXPECT_EQ(m.top()->jump_index_i, -1);

    m.click(2, 4);
    EXPECT_EQ(s(m.current()), "A");
    m.click(7, 4);
    EXPECT_EQ(s(m.current()), "B");
    m.click(14, 4);
    EXPECT_EQ(s(m.current()), "C");

    // C reached straight from A: B is not on the chain and cannot be chosen.
    m.field("C")->next_index = 1;
    m.click(7, 4);
    EXPECT_EQ(s(m.current()), "C");
    // A field's box is one cell wider than the field: the gap after A is A's.
    m.click(5, 4);
    EXPECT_EQ(s(m.current()), "A");
}

TEST(window_mouse_fields, an_output_field_runs_its_click_section_and_the_caret_cell_pastes) {
    mouse_form m;
    ASSERT_FALSE(m.w->closed_b()) << s(m.z->error_text);
    m.click(17, 4);
    EXPECT_EQ(s(m.field("C")->value_s), "77");
    EXPECT_EQ(s(m.current()), "A");
    EXPECT_EQ(m.w->z_mt_n->status_code, 0) << s(m.z->error_text);

    QGuiApplication::clipboard()->setText("xy");
    // Beside the caret nothing is pasted; on it the clipboard is typed in.
    m.click(2, 4);
    EXPECT_EQ(s(m.editor()->get_key_s()), "");
    m.click(1, 4);
    EXPECT_EQ(s(m.editor()->get_key_s()), "XY");
    EXPECT_EQ(s(m.current()), "A");
    EXPECT_EQ(m.w->z_mt_n->sw_keyboard, 1);
}

TEST(window_mouse_fields, a_click_on_the_title_line_is_escape_wherever_it_falls) {
    mouse_form m;
    ASSERT_FALSE(m.w->closed_b()) << s(m.z->error_text);
    // Escape leaves the only level of the form, and the window closes.
    m.click(40, 1);
    EXPECT_TRUE(m.w->closed_b());
}

TEST(window_mouse_fields, the_click_that_brings_the_focus_back_only_shows_the_caret) {
    mouse_form m;
    ASSERT_FALSE(m.w->closed_b()) << s(m.z->error_text);
    const QColor caret = m.z->Brush_n(QChar('X')).color();
    m.focus_out();
    const QColor own = m.cell_colour(m.grab(), 1, 4);
    EXPECT_NE(own, caret);

    m.click(12, 4);
    EXPECT_EQ(s(m.current()), "A");
    EXPECT_EQ(m.w->z_mt_n->caret_state, 1);
    EXPECT_EQ(m.cell_colour(m.grab(), 1, 4), caret);
    // The next click is routed.
    m.click(12, 4);
    EXPECT_EQ(s(m.current()), "C");
}

TEST(window_mouse_fields, clicks_are_dropped_while_busy_and_for_other_buttons_the_wheel_scrolls_always) {
    mouse_form m;
    ASSERT_FALSE(m.w->closed_b()) << s(m.z->error_text);
    m.click(2, 4);  // a left click: the last button used is the left one

    // A section at work, a button of its own, the middle button: C is not chosen.
    m.w->z_mt_n->running_sections_i = 1;
    m.click(12, 4);
    EXPECT_EQ(m.w->z_mt_n->running_sections_i, 1);
    m.w->z_mt_n->running_sections_i = 0;
    EXPECT_EQ(s(m.current()), "A");
    m.click(12, 4, Qt::BackButton);
    EXPECT_EQ(s(m.current()), "A");
    m.click(12, 4, Qt::MiddleButton);
    EXPECT_EQ(s(m.current()), "A");

    // The wheel: one line a step, up for a turn away from the user, also while a section
    // is at work or input is closed.
    kk_program_l* p = m.top();
    p->sw_y_scroll = 1;
    m.w->scroll_y_n->set_max_large_v(40, 10);
    const struct {
        bool up;
        bool busy;
        int line;
    } steps[] = {{false, false, 2}, {false, false, 3}, {true, false, 2}, {false, true, 3}, {true, true, 2}};
    for (const auto& step : steps) {
        m.w->z_mt_n->running_sections_i = step.busy ? 1 : 0;
        m.w->z_mt_n->sw_keyboard = step.busy ? 0 : 1;
        m.wheel(step.up);
        EXPECT_EQ(p->y_position_i, step.line) << step.up << step.busy;
    }
    m.w->z_mt_n->running_sections_i = 0;
    m.w->z_mt_n->sw_keyboard = 1;
}

TEST(window_mouse_copy, a_drag_to_the_right_copies_the_painted_text_whole_characters_at_both_ends) {
    struct drag_case {
        int line;
        int from;
        std::vector<int> to;
        QString copied;  // "-" nothing copied
    };
    const QString a = QString::fromUtf8("あ"), i = QString::fromUtf8("い"), u = QString::fromUtf8("う");
    const drag_case cases[] = {
        {5, 2, {3}, "Y"},
        {5, 2, {4}, "Y" + a},              // onto the second cell of a full-width character
        {5, 2, {7}, "Y" + a + i},
        {5, 2, {8}, "Y" + a + i + u},      // the last character of the text too
        {5, 2, {12}, "Y" + a + i + u},     // beyond the text's cells
        {5, 4, {6}, a + i},                // from the second cell of a full-width character
        {5, 8, {9}, u},                    // ... the text's last one too
        {5, 2, {7, 3}, "Y" + a + i},       // back to the left: the copy does not shrink
        {5, 3, {2}, "-"},                  // to the left of the press
        {6, 2, {5}, "-"},                  // from a line with nothing painted
    };
    mouse_form m;
    ASSERT_FALSE(m.w->closed_b()) << s(m.z->error_text);
    for (const drag_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " " + s(c.copied));
        QGuiApplication::clipboard()->setText("-");
        m.press(c.from, c.line);
        for (int column : c.to)
            m.move(column, c.line);
        m.release(c.to.back(), c.line);
        EXPECT_EQ(clipboard(), c.copied);
        EXPECT_EQ(m.z->mouse_mode, 0);
        EXPECT_EQ(s(m.current()), "A");
    }
    // A drag over a field's cells chooses no field.
    m.press(11, 4);
    m.move(13, 4);
    m.release(13, 4);
    EXPECT_EQ(s(m.current()), "A");

    // The text under a drag leaves the form during the drag: the drag holds nothing.
    m.press(2, 5);
    m.move(4, 5);
    EXPECT_EQ(clipboard(), "Y" + a);
    QGuiApplication::clipboard()->setText("-");
    m.top()->paint_list_n->remove_v(5);
    m.move(8, 5);
    m.release(8, 5);
    EXPECT_EQ(clipboard(), "-");
    EXPECT_EQ(m.w->z_mt_n->mouse_paint_n, nullptr);
}

TEST(window_mouse_records, a_click_on_a_line_of_a_two_line_record_chooses_that_record) {
    // Two header label lines, then records of two lines from line 8.
    kk_click_window m(QString(KK_FIXTURES_DIR) + "/programs/form_list.txt");
    ASSERT_FALSE(m.w->closed_b()) << s(m.z->error_text);
    kk_program_l* p = m.top();
    ASSERT_EQ(s(p->kind_s), "SET");
    ASSERT_EQ(p->record_high_i, 2);

    // From the search line the click goes to the record list.
    m.click(3, 10);
    EXPECT_EQ(s(p->kind_s), "START");
    EXPECT_EQ(p->record_row_i, 2);
    const struct {
        int line;
        int record;
    } cases[] = {
        {9, 1},   // the second line of the first record
        {10, 2},  // the first line of the second
        {13, 3},
        {8, 1},
        {7, 1},   // a header label: no record
        {17, 5},
        {6, 5},
    };
    for (const auto& c : cases) {
        m.click(3, c.line);
        EXPECT_EQ(p->record_row_i, c.record) << c.line;
        EXPECT_FALSE(p->sw_click) << c.line;
    }
}

TEST(window_mouse_records, a_click_in_a_record_being_edited_finds_its_fields_on_their_lines) {
    kk_click_window m(QString(KK_FIXTURES_DIR) + "/programs/form_list.txt");
    ASSERT_FALSE(m.w->closed_b()) << s(m.z->error_text);
    // The second record of the page open for input at its CODE field (lines 10 and 11);
    // the editor writes down the keys and keeps them, so the form stays there.
    struct key_log : kk_keyboard_l {
        using kk_keyboard_l::kk_keyboard_l;
        int key_down_v(int key, bool, bool) override {
            keys << key;
            return 1;
        }
        QList<int> keys;
    };
    kk_program_l* p = m.top();
    key_log* editor = new key_log(m.z, m.w->z_mt_n);
    editor->program_p = p;
    delete p->keyboard_n;
    p->keyboard_n = editor;
    p->kind_s = "DATA";
    p->current_list_n = p->da_data_n;
    p->data_index_i = 1;
    p->record_row_i = 2;
    p->record_column_i = 1;
    p->set_line_column_v();
    ASSERT_EQ(p->record_y_i, 8);
    const struct {
        int column;
        int line;
        int jump;  // the field chosen ahead, -1 none
    } cases[] = {
        {10, 11, 3},  // NOTE on the record's second line
        {22, 10, 2},  // QTY
        {10, 9, -1},  // NOTE's line of the first record
        {22, 12, -1},
    };
    for (const auto& c : cases) {
        editor->keys.clear();
        p->jump_index_i = -1;
        m.click(c.column, c.line);
        EXPECT_EQ(p->jump_index_i, c.jump) << c.line;
        EXPECT_EQ(editor->keys, c.jump == -1 ? QList<int>() : QList<int>({0})) << c.line;
    }
}

TEST(window_mouse_fields, a_right_click_opens_the_context_menu_where_it_is_released) {
    mouse_form m;
    ASSERT_FALSE(m.w->closed_b()) << s(m.z->error_text);
    QPoint shown(-1, -1);
    // The menu runs modally: the first turn of its loop notes where it stands and
    // closes it.
    QTimer::singleShot(0, [&]() {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            shown = popup->pos();
            popup->close();
        }
    });
    m.press(12, 4, Qt::RightButton);
    m.release(12, 4, Qt::RightButton);
    EXPECT_EQ(shown, m.w->mapToGlobal(m.at(12, 4)));
    EXPECT_EQ(s(m.current()), "A");
}
