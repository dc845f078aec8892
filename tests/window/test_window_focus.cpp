// The window's focus handlers on the real window: the caret state they leave, what the
// field editor is asked to draw, the selection list that keeps a focus loss from
// changing anything, and the input that a focus gain opens for the waiting timer.
#include <QApplication>
#include <QFocusEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "kk_form_window.h"
#include "kk_keyboard_l.h"
#include "kk_test_print.h"

namespace {

// Writes down the caret drawings and the keys the window asks for; the caret step
// itself is the real one.
struct caret_editor : kk_keyboard_l {
    caret_editor(kk_z_l* z, kk_z_mt_l* z_mt, QStringList* log) : kk_keyboard_l(z, z_mt), log(log) {}
    void caret_v(int state) override { *log << QString("caret %1").arg(state); }
    int key_down_v(int key, bool, bool) override {
        *log << QString("down %1").arg(key, 0, 16);
        return 1;
    }
    QStringList* log;
};

struct focus_window : kk_form_home {
    focus_window() {
        w = open({fixture("run_not.txt")});
        // The platform's own focus events of a new window come first, so that only the
        // test's events reach the handlers later.
        w->activateWindow();
        active = QTest::qWaitForWindowActive(w);
        delete top()->keyboard_n;
        top()->keyboard_n = new caret_editor(z, w->z_mt_n, &log);
    }
    QStringList send(QEvent::Type type) {
        log.clear();
        QFocusEvent event(type, Qt::OtherFocusReason);
        QApplication::sendEvent(w, &event);
        return log;
    }
    kxmenu_l* w = nullptr;
    bool active = false;
    QStringList log;
};

}  // namespace

TEST(window_focus, focus_in_and_out_set_the_caret_state_and_redraw_the_caret) {
    focus_window f;
    ASSERT_FALSE(f.w->closed_b()) << f.z->error_text.toStdString();
    ASSERT_TRUE(f.active);
    kk_z_mt_l* mt = f.w->z_mt_n;
    const struct {
        const char* label;
        QEvent::Type type;
        int caret, list, mouse, keyboard;              // before
        int caret_after, mouse_after, keyboard_after;  // after
        QStringList drawn;
    } cases[] = {
        {"gain at start-up", QEvent::FocusIn, -2, 0, 0, 2, 0, 0, 1, {"caret 1"}},
        {"gain after a loss", QEvent::FocusIn, -1, 0, 0, 1, 0, 0, 1, {"caret 1"}},
        {"gain after a paint, input closed", QEvent::FocusIn, 1, 0, 0, 0, 1, 0, 0, {}},
        {"loss while input waits", QEvent::FocusOut, 1, 0, -1, 1, -1, 0, 1, {"caret 0"}},
        {"loss with input closed", QEvent::FocusOut, 0, 0, 2, 0, -1, 2, 0, {}},
        {"loss while the list is shown", QEvent::FocusOut, 1, 1, -1, 1, 1, -1, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        mt->caret_state = c.caret;
        mt->sw_listbox = c.list;
        f.z->mouse_mode = c.mouse;
        mt->sw_keyboard = c.keyboard;
        mt->sw_on_keyboard = 0;
        EXPECT_EQ(f.send(c.type), c.drawn);
        EXPECT_EQ(mt->caret_state, c.caret_after);
        EXPECT_EQ(f.z->mouse_mode, c.mouse_after);
        EXPECT_EQ(mt->sw_keyboard, c.keyboard_after);
    }
    mt->sw_listbox = 0;
}

TEST(window_focus, a_focus_gain_opens_input_for_the_waiting_timer) {
    focus_window f;
    ASSERT_FALSE(f.w->closed_b());
    ASSERT_TRUE(f.active);
    kk_z_mt_l* mt = f.w->z_mt_n;
    QSignalSpy ticks(f.w->input_timer, &QTimer::timeout);
    // A key was being handled when the focus went: input stays at 2, the ticks pass.
    mt->sw_keyboard = 2;
    f.send(QEvent::FocusOut);
    f.w->timer_v(10);
    ASSERT_TRUE(ticks.wait(5000));
    EXPECT_TRUE(f.log.filter("down").isEmpty());
    EXPECT_TRUE(f.w->input_timer->isActive());
    // The focus comes back: its caret step opens input, and the next tick presses Enter.
    f.send(QEvent::FocusIn);
    EXPECT_EQ(mt->sw_keyboard, 1);
    ASSERT_TRUE(ticks.wait(5000));
    EXPECT_EQ(f.log.filter("down"), QStringList({QString("down %1").arg(Qt::Key_Enter, 0, 16)}));
    EXPECT_FALSE(f.w->input_timer->isActive());
}
