#ifndef KK_FORM_RUN_WINDOW_H
#define KK_FORM_RUN_WINDOW_H

#include <gtest/gtest.h>

#include "kk_compile_window.h"
#include "kk_run_loop_l.h"

// A compiled form driven through the run loop: keys fed one at a time and values typed
// into the field the level waits at.
struct kk_form_run_window : kk_compile_window {
    // The editor ends a field by storing what was typed in the current item.
    void type(QString text) {
        ASSERT_NE(top()->current_item_n, nullptr);
        top()->current_item_n->set_i(text);
    }
    bool key(int code, bool shift = false) { return loop.main_v(code, shift, 1); }
    QString waiting() {
        kk_data_l* item = top()->current_item_n;
        return top()->kind_s + "=" + (item ? item->name_s : QString("?"));
    }
    kk_run_loop_l loop{z, &mt};
};

#endif
