// The vertical scroll keys and context-menu entries end an aborted run: after the scroll
// the window reports the error and closes, unless it runs a job, which its run loop
// ends; a failure short of the abort, and the horizontal keys, report nothing.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

#include "kk_form_window.h"
#include "kk_test_print.h"

TEST(window_scroll_abort, vertical_scrolls_end_an_aborted_window) {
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
        w->z_mt_n->sw_keyboard = 1;
        if (c.key >= 0) {
            QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers);
            QApplication::sendEvent(w, &event);
        } else {
            w->menu_actions[-1 - c.key]->trigger();
        }
        EXPECT_EQ(w->closed_b(), c.closed);
        const QStringList lines = h.abort_lines();
        EXPECT_EQ(lines.size(), c.lines);
        if (c.lines > 0 && !lines.isEmpty()) {
            EXPECT_TRUE(lines.at(0).startsWith("aborted ")) << lines.at(0).toStdString();
        }
    }
}
