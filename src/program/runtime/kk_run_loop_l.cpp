// The form window's run loop: the key to the top level, then calls and returns
// between levels as the exit level asks.

#include "kk_run_loop_l.h"

#include "kk_program_l.h"
#include "kk_program_list_l.h"
#include "kk_sql_l.h"
#include "kk_window_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"

int kk_run_loop_l::levels_i() const {
    return z_mt_p->program_list_n ? z_p->count_pr_i(z_mt_p->program_list_n->pr_list_n) : 0;
}

kk_program_l* kk_run_loop_l::top_n() const {
    return levels_i() > 0 ? z_mt_p->kk_program_n : nullptr;
}

bool kk_run_loop_l::fetch_b() {
    kk_program_l* top = top_n();
    if (!top)
        return false;
    // The window status decides, not the result: a compile that fails sets it.
    top->fetch_b();
    if (z_mt_p->status_code != z_p->result_codes[1])
        return false;
    if (z_p->program_return != -2)
        sw_refit = true;
    return true;
}

bool kk_run_loop_l::main_v(int key, bool shift, int mode) {
    if (ended || !z_mt_p->program_list_n)
        return false;
    if (mode == -1) {
        z_p->program_return = -1;
        if (!fetch_b())
            return false;
        return act_b();
    }
    kk_program_l* top = top_n();
    if (z_mt_p->status_code == z_p->result_codes[4] || !top)
        return false;
    top->display_msg_v(z_p->at_s(z_p->lang_values, z_mt_p->run_index));
    top->main_v(key, shift, mode);
    return act_b();
}

bool kk_run_loop_l::act_b() {
    const int ok = z_p->result_codes[1];
    for (;;) {
        if (z_mt_p->status_code != ok)
            return false;
        const int exit_level = z_p->program_return;
        if (exit_level == -1) {
            if (z_mt_p->sql_n)
                z_mt_p->sql_n->sql_close_v(z_p->rollback_code, 1);
            return true;
        }
        if (exit_level == -2) {
            z_p->program_return = 0;
            z_mt_p->program_list_n->add_last_v();
            if (z_mt_p->window_n)
                z_mt_p->window_n->repaint_v();
            if (!fetch_b())
                return false;
            continue;
        }
        int keep = exit_level;
        if (z_mt_p->run_mode == QChar('M') && keep == 1) {
            keep = 0;
            z_mt_p->run_mode = QChar('S');
        }
        bool first = true;
        while (levels_i() > keep && levels_i() > 0) {
            top_n()->end_b();
            // An END section may ask to leave more levels than were asked for.
            if (first && z_p->program_return >= 0 && z_p->program_return < levels_i() &&
                z_p->program_return < keep)
                keep = z_p->program_return;
            first = false;
            const int before = levels_i();
            z_mt_p->program_list_n->del_last_v();
            // Inside a running section the removal waits for its end.
            if (levels_i() == before)
                return false;
            // The ended level's TIMER must not press Enter in the level below, and
            // the title counts the levels left.
            if (z_mt_p->window_n)
                z_mt_p->window_n->timer_v(0);
            z_mt_p->title_bar_v();
        }
        if (levels_i() == 0) {
            ended = true;
            return false;
        }
        sw_refit = true;
        if (z_p->return_sql == 1)
            z_p->return_sql = 2;
        z_p->program_return = -1;
        top_n()->main_v(0, false, 0);
    }
}

void kk_run_loop_l::close_v() {
    if (!z_mt_p->program_list_n)
        return;
    while (levels_i() > 0) {
        top_n()->end_b();
        z_mt_p->program_list_n->del_last_v();
    }
    ended = true;
}
