// The field editor's display through the paint list, the caret's bookkeeping, the
// keyboard switches, and copying to the clipboard.
#include <QClipboard>
#include <QGuiApplication>
#include <gtest/gtest.h>

#include "kk_keyboard_window.h"
#include "kk_window_l.h"

namespace {

QString clipboard() { return QGuiApplication::clipboard()->text(); }

// A window that counts the repaints asked of it.
struct counting_window : kk_window_l {
    void repaint_v() override { ++repaints; }
    int repaints = 0;
};

}  // namespace

TEST(keyboard_display, the_field_is_painted_at_its_place_masked_when_asked) {
    struct display_case {
        char modifier;
        QString typed;
        QString painted;
    };
    const display_case cases[] = {
        {' ', "ab c", "AB C"},
        {'*', "abc", "***"},
        {'#', QString("a") + QChar(0x3042), QString("*") + QChar(0xFF0A)},
    };
    for (const display_case& c : cases) {
        SCOPED_TRACE(c.modifier);
        kk_keyboard_window w("/", 8, 8, 0, QChar(c.modifier));
        w.item->brush = QBrush(Qt::yellow);
        w.open();
        ASSERT_EQ(w.type(c.typed), 2);
        EXPECT_EQ(w.painted(), c.painted);
        kk_paint_l* painted = w.p->paint_list_n->find_n(3, 5);
        ASSERT_NE(painted, nullptr);
        EXPECT_EQ(painted->width_i, 8);
        EXPECT_EQ(painted->brush_n.color(), QColor(Qt::yellow));
    }
}

TEST(keyboard_display, the_field_is_painted_at_the_offsets_and_repainted_at_once) {
    kk_keyboard_window w("S", 5, 5, 0);
    counting_window window;
    w.mt.widget_n = &window;
    w.k->keyboard_v(w.item, 2, 10, 0, "DATA");
    EXPECT_EQ(w.k->caret_line(), 5);
    EXPECT_EQ(w.k->caret_column(), 15);
    EXPECT_EQ(w.k->caret_column_end_b(), 20);
    const int before = window.repaints;
    ASSERT_EQ(w.type("a"), 2);
    EXPECT_EQ(window.repaints, before + 1);
    EXPECT_EQ(w.p->paint_list_n->find_n(5, 15)->text_s, QString("A"));
    EXPECT_EQ(w.k->caret_column_form(), 16);
    // While the window paints, nothing asks for another paint.
    w.z->screen_painting = 1;
    ASSERT_EQ(w.type("b"), 2);
    w.k->caret_v();
    EXPECT_EQ(window.repaints, before + 1);
    w.z->screen_painting = 0;
    w.mt.widget_n = nullptr;
}

TEST(keyboard_display, the_caret_reads_the_cell_under_it) {
    kk_keyboard_window w("/", 3, 8, 0, QChar(' '), QString("a") + QChar(0x3042));
    w.open();
    w.k->caret_v();
    EXPECT_EQ(w.k->caret_width_i, 1);
    EXPECT_EQ(w.k->caret_length(), 1);
    EXPECT_FALSE(w.k->end_position_b());
    ASSERT_EQ(w.key(Qt::Key_Right), 1);
    w.k->caret_v();
    EXPECT_EQ(w.k->caret_width_i, 2);
    EXPECT_EQ(w.k->caret_length(), 2);
    EXPECT_TRUE(w.k->end_position_b());  // on the last cells of a full field
    // Behind the text of a field with room.
    kk_keyboard_window v("S", 6, 6, 0, QChar(' '), "ab");
    v.open();
    v.load("ab", 2);
    v.k->caret_v();
    EXPECT_EQ(v.k->caret_width_i, 0);
    EXPECT_EQ(v.k->caret_length(), 1);
    EXPECT_TRUE(v.k->end_position_b());
    // A caret scrolled out of sight keeps what it knew.
    v.load("ab", 0);
    v.p->sw_y_scroll = 1;
    v.p->y_fixed_line_i = 1;
    v.p->y_offset_i = 5;
    v.k->caret_v();
    EXPECT_EQ(v.k->caret_width_i, 0);
}

TEST(keyboard_display, the_keyboard_switches_open_and_close_with_the_field) {
    kk_keyboard_window w("S", 3, 3, 0);
    w.open();
    EXPECT_EQ(w.mt.sw_on_keyboard, 1);
    w.k->caret_set_v();
    EXPECT_EQ(w.mt.sw_keyboard, 1);
    EXPECT_EQ(w.mt.sw_on_keyboard, 0);
    ASSERT_EQ(w.key(Qt::Key_Enter), 0);
    EXPECT_EQ(w.mt.sw_keyboard, 0);
    // A closed field stays closed until the program opens it again.
    w.k->caret_set_v();
    EXPECT_EQ(w.mt.sw_keyboard, 0);
    EXPECT_EQ(w.mt.sw_on_keyboard, 0);
}

TEST(keyboard_display, shift_selections_and_ctrl_c_reach_the_clipboard) {
    kk_keyboard_window w("S", 8, 8, 0, QChar(' '), "ABCDE");
    w.open();
    QGuiApplication::clipboard()->setText("untouched");
    EXPECT_EQ(w.key(Qt::Key_Right, true), 1);
    EXPECT_EQ(clipboard(), QString("A"));
    EXPECT_EQ(w.key(Qt::Key_Right, true), 1);
    EXPECT_EQ(clipboard(), QString("AB"));
    EXPECT_EQ(w.key(Qt::Key_Left, true), 1);
    EXPECT_EQ(clipboard(), QString("A"));
    EXPECT_EQ(w.key(Qt::Key_End, true), 1);
    EXPECT_EQ(clipboard(), QString("ABCDE"));
    // Any other key ends the selection.
    EXPECT_EQ(w.key(Qt::Key_Home), 1);
    EXPECT_EQ(w.k->select_i, -1);
    EXPECT_EQ(w.key(Qt::Key_Right), 1);
    EXPECT_EQ(w.key(Qt::Key_Right), 1);
    w.k->ctrl_c_v();
    EXPECT_EQ(clipboard(), QString("CDE"));
    // Shift+Left alone starts no selection.
    QGuiApplication::clipboard()->setText("untouched");
    EXPECT_EQ(w.key(Qt::Key_Left, true), 1);
    EXPECT_EQ(clipboard(), QString("untouched"));
}

TEST(keyboard_display, a_masked_field_is_never_copied) {
    kk_keyboard_window w("S", 8, 8, 0, QChar('*'), "SECRET");
    w.open();
    QGuiApplication::clipboard()->setText("untouched");
    EXPECT_EQ(w.key(Qt::Key_Right, true), 1);
    EXPECT_EQ(w.key(Qt::Key_End, true), 1);
    w.k->ctrl_c_v();
    EXPECT_EQ(clipboard(), QString("untouched"));
    // Ending the selection redraws the field, masked.
    EXPECT_EQ(w.key(Qt::Key_Home), 1);
    EXPECT_EQ(w.painted(), QString("******"));
}
