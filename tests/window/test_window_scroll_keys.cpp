// The vertical scroll keys and context-menu entries: a page each, a line with Shift, and
// the end of an aborted run after the scroll: the window reports the error and closes,
// unless it runs a job, which its run loop ends; a failure short of the abort, and the
// horizontal keys, report nothing.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

#include "kk_keyboard_l.h"
#include "kk_form_window.h"
#include "kk_program_l.h"
#include "kk_scroll_l.h"
#include "kk_test_print.h"

namespace {

// A key (key >= 0) or a context-menu entry (key = -1 - its index), with input open.
void press_or_choose(kxmenu_l* w, int key, Qt::KeyboardModifiers modifiers) {
    w->z_mt_n->sw_keyboard = 1;
    if (key >= 0) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(w, &event);
    } else {
        w->menu_actions[-1 - key]->trigger();
    }
}

}  // namespace

TEST(window_scroll_keys, vertical_scrolls_end_an_aborted_window) {
    const struct {
        const char* label;
        int key;  // the key, or -1 - the context-menu entry's index
        Qt::KeyboardModifiers modifiers;
        char mode;
        int status;
        bool closed;
        int lines;  // abort-file lines
    } cases[] = {
        {"F5", Qt::Key_F5, Qt::NoModifier, 'F', 9, true, 1},
        {"Shift+F6", Qt::Key_F6, Qt::ShiftModifier, 'F', 9, true, 1},
        {"F6 in a job", Qt::Key_F6, Qt::NoModifier, 'J', 9, false, 1},
        {"F5 without an abort", Qt::Key_F5, Qt::NoModifier, 'F', 0, false, 0},
        {"Shift+F5 after a failure", Qt::Key_F5, Qt::ShiftModifier, 'F', 5, false, 0},
        {"F7 has no check", Qt::Key_F7, Qt::NoModifier, 'F', 9, false, 0},
        {"Scroll Up Line entry", -1 - 1, Qt::NoModifier, 'F', 9, true, 1},
        {"Scroll Down Page entry", -1 - 2, Qt::NoModifier, 'F', 9, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        kk_form_home h;
        kxmenu_l* w = h.open({h.fixture("run_not.txt"), "ZZZZZZ_ABORT=NO"});
        ASSERT_FALSE(w->closed_b()) << h.z->error_text.toStdString();
        w->z_mt_n->run_mode = QChar(c.mode);
        w->z_mt_n->status_code = c.status;
        h.z->error_text = "aborted";
        press_or_choose(w, c.key, c.modifiers);
        EXPECT_EQ(w->closed_b(), c.closed);
        const QStringList lines = h.abort_lines();
        EXPECT_EQ(lines.size(), c.lines);
        if (c.lines > 0 && !lines.isEmpty()) {
            EXPECT_TRUE(lines.at(0).startsWith("aborted ")) << lines.at(0).toStdString();
        }
    }
}

TEST(window_scroll_keys, f5_and_f6_and_their_entries_scroll_a_page_or_a_line) {
    kk_form_home h;
    QStringList lines = {"PROGRAM=NOT", "DATA=A{4}", "FORM=@@@@"};
    for (int i = 0; i < 60; ++i)
        lines << QString("FORM=line %1").arg(i);
    kxmenu_l* w = h.open({h.program("LONG.TXT", lines)});
    ASSERT_FALSE(w->closed_b()) << h.z->error_text.toStdString();
    kk_program_l* p = h.top();
    ASSERT_EQ(p->sw_y_scroll, 1);
    ASSERT_EQ(p->page_records_i, 29);
    const struct {
        const char* label;
        int key;  // the key, or -1 - the context-menu entry's index
        Qt::KeyboardModifiers modifiers;
        int position;  // the form line at the top after the step
    } steps[] = {
        {"F6", Qt::Key_F6, Qt::NoModifier, 30},
        {"F6 to the last page", Qt::Key_F6, Qt::NoModifier, 59},
        {"Shift+F5", Qt::Key_F5, Qt::ShiftModifier, 58},
        {"F5", Qt::Key_F5, Qt::NoModifier, 29},
        {"Shift+F6", Qt::Key_F6, Qt::ShiftModifier, 30},
        {"Scroll Down Line entry", -1 - 3, Qt::NoModifier, 31},
        {"Scroll Up Page entry", -1 - 0, Qt::NoModifier, 2},
        {"F5 stops at the first line", Qt::Key_F5, Qt::NoModifier, 1},
        {"Shift+F5 at the first line", Qt::Key_F5, Qt::ShiftModifier, 1},
    };
    for (const auto& c : steps) {
        SCOPED_TRACE(c.label);
        press_or_choose(w, c.key, c.modifiers);
        EXPECT_EQ(p->y_position_i, c.position);
        EXPECT_EQ(w->y_scroll_value_i(), c.position - 1);
    }
    EXPECT_FALSE(w->closed_b());
}

TEST(window_scroll_keys, a_key_in_the_field_scrolls_only_when_the_field_is_off_screen) {
    kk_form_home h;
    QStringList lines = {"PROGRAM=NOT", "DATA=A{4}"};
    for (int i = 0; i < 40; ++i)
        lines << QString("FORM=line %1").arg(i);
    lines << "FORM=@@@@";
    for (int i = 0; i < 30; ++i)
        lines << QString("FORM=more %1").arg(i);
    kxmenu_l* w = h.open({h.program("FIELD41.TXT", lines)});
    ASSERT_FALSE(w->closed_b()) << h.z->error_text.toStdString();
    kk_program_l* p = h.top();
    ASSERT_EQ(p->sw_y_scroll, 1);
    // The field stands below the first page.
    const int line = p->keyboard_n->caret_line();
    ASSERT_GT(line, p->form_high_i + 2);
    const int upper = line - p->y_fixed_line_i;  // the field on the first line below the fixed ones
    const int lower = line - p->form_high_i;     // the field on the last line
    // The start scrolls the field into view, and the window's refit keeps the form and
    // its bar there. The user drags the bar back to the top.
    EXPECT_EQ(p->y_offset_i, lower);
    EXPECT_EQ(w->y_scroll_value_i(), lower);
    w->scroll_y_n->setValue(0);
    ASSERT_EQ(p->y_offset_i, 0);
    const struct {
        const char* label;
        int key;
        Qt::KeyboardModifiers modifiers;
        int offset;  // the vertical offset after the key
    } steps[] = {
        {"Shift+F6 scrolls a line", Qt::Key_F6, Qt::ShiftModifier, 1},
        {"Enter with the field below the page", Qt::Key_Enter, Qt::NoModifier, lower},
        {"Shift+F6 with the field still on the page", Qt::Key_F6, Qt::ShiftModifier, lower + 1},
        {"Enter keeps the page", Qt::Key_Enter, Qt::NoModifier, lower + 1},
        {"a typed digit keeps the page", Qt::Key_1, Qt::NoModifier, lower + 1},
        {"F6 past the field", Qt::Key_F6, Qt::NoModifier, lower + 1 + p->y_page_i},
        {"Enter with the field above the page", Qt::Key_Enter, Qt::NoModifier, upper},
    };
    for (const auto& c : steps) {
        SCOPED_TRACE(c.label);
        w->caret_set_v();
        QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers);
        QApplication::sendEvent(w, &event);
        EXPECT_EQ(p->y_offset_i, c.offset);
        EXPECT_EQ(w->y_scroll_value_i(), c.offset);
    }
}
