// Moving the window by cells with Control and the arrow keys: ten cells a step, one with
// Shift, the bounds that keep part of the window on the desktop, and the selection list
// that opens beside the moved window.
#include <QApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

#include "kk_data_l.h"
#include "kk_form_window.h"
#include "kk_listbox2_l.h"
#include "kk_listbox_l.h"
#include "kk_test_print.h"

TEST(window_move, control_arrows_move_the_window_within_the_desktop) {
    kk_form_home h;
    kxmenu_l* w = h.open({h.fixture("run_not.txt")});
    ASSERT_FALSE(w->closed_b()) << h.z->error_text.toStdString();
    const int cw = h.z->cell_size[0];
    const int ch = h.z->cell_size[1];
    const int left = 2 * cw - w->width();
    const int right = w->z_mt_n->x_desktop_size() - 5 * cw;
    const int top = 2 * ch - w->height();
    const int bottom = w->z_mt_n->y_desktop_size() - 2 * ch;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers fine = Qt::ControlModifier | Qt::ShiftModifier;
    const struct {
        const char* label;
        int key;
        Qt::KeyboardModifiers modifiers;
        QPoint from, to;
    } cases[] = {
        {"right ten cells", Qt::Key_Right, ctrl, {100, 100}, {100 + 10 * cw, 100}},
        {"right one cell", Qt::Key_Right, fine, {100, 100}, {100 + cw, 100}},
        {"down ten cells", Qt::Key_Down, ctrl, {100, 100}, {100, 100 + 10 * ch}},
        {"up one cell", Qt::Key_Up, fine, {100, 100}, {100, 100 - ch}},
        {"left stops with two cells on the desktop", Qt::Key_Left, ctrl, {left + 3 * cw, 100}, {left, 100}},
        {"right stops five cells before the edge", Qt::Key_Right, ctrl, {right - cw, 100}, {right, 100}},
        {"up stops with two lines on the desktop", Qt::Key_Up, ctrl, {100, top + ch}, {100, top}},
        {"down stops two lines before the edge", Qt::Key_Down, ctrl, {100, bottom - ch}, {100, bottom}},
        // A direction without a step keeps its place, even outside the bounds.
        {"down leaves x alone", Qt::Key_Down, ctrl, {right + 50, 100}, {right + 50, 100 + 10 * ch}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        w->move(c.from);
        ASSERT_EQ(w->pos(), c.from);
        w->z_mt_n->sw_keyboard = 1;
        QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers);
        QApplication::sendEvent(w, &event);
        EXPECT_EQ(w->pos(), c.to);
    }
}

TEST(window_move, a_selection_list_opens_beside_the_moved_window) {
    kk_form_home h;
    const QString program =
        h.program("LIST.TXT", {"PROGRAM=NOT", "DATA=A{4}", "DATA=B{2}", "CHECK=1,one,2,two", "FORM=@@@@ @@"});
    kxmenu_l* w = h.open({program});
    ASSERT_FALSE(w->closed_b()) << h.z->error_text.toStdString();
    const QPoint before = w->pos();
    w->z_mt_n->sw_keyboard = 1;
    QKeyEvent event(QEvent::KeyPress, Qt::Key_Right, Qt::ControlModifier);
    QApplication::sendEvent(w, &event);
    ASSERT_EQ(w->pos(), before + QPoint(10 * h.z->cell_size[0], 0));

    // The next field has a list: it opens at the window's new place.
    h.top()->current_item_n->set_i("1");
    w->main_v(Qt::Key_Enter, false, 1);
    ASSERT_EQ(h.top()->current_item_n->name_s.toStdString(), "B");
    kk_listbox_l* list = w->z_mt_n->listbox_n;
    ASSERT_NE(list->sw, 0);
    EXPECT_EQ(list->list_n->pos(), w->pos() + QPoint(list->x_i, list->line_px_i));
}
