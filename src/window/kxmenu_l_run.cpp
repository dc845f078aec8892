// The window's run loop around the form runtime's, the switch between a menu and the
// job chosen in it, the window's end and the error ending.

#include "kxmenu_l.h"

#include <QCloseEvent>
#include <QException>
#include <QTimer>

#include "kk_listbox_l.h"
#include "kk_menu_path_l.h"
#include "kk_program_l.h"
#include "kk_program_list_l.h"
#include "kk_run_loop_l.h"
#include "kk_sql2_l.h"
#include "kk_sql_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"

kk_program_l* kxmenu_l::program_n() const { return levels_i() > 0 ? z_mt_n->kk_program_n : nullptr; }

int kxmenu_l::levels_i() const {
    return z_mt_n && z_mt_n->program_list_n ? z_n->count_pr_i(z_mt_n->program_list_n->pr_list_n) : 0;
}

bool kxmenu_l::status_ok_b() const { return z_mt_n->status_code == z_n->result_codes[1]; }

bool kxmenu_l::busy_b() const { return loop_depth > 0 || z_mt_n->running_sections_i > 0; }

void kxmenu_l::new_loop_v() { run_loop_n.reset(new kk_run_loop_l(z_n, z_mt_n)); }

void kxmenu_l::main_v(int key, bool shift, int mode) {
    if (sw_closed)
        return;
    ++loop_depth;
    bool waiting = run_loop_n->main_v(key, shift, mode);
    for (;;) {
        if (sw_closed || sw_close_pending)
            break;
        if (waiting) {
            if (run_loop_n->refit_b())
                resize_v(1);
            break;
        }
        if (!status_ok_b()) {
            fin_v();
            if (sw_closed || sw_close_pending)
                break;
            run_loop_n->close_v();
        } else if (!run_loop_n->ended_b()) {
            // A removal inside a running section: the levels go when it returns.
            break;
        }
        if (!no_level_left_b())
            break;
        waiting = run_loop_n->main_v(0, shift, -1);
    }
    --loop_depth;
    if (loop_depth == 0 && sw_close_pending && !busy_b()) {
        sw_close_pending = false;
        close_v();
        return;
    }
    // The form waits for input from here on, whether or not the window has the keyboard:
    // the timers' Enter must not wait for a focus that a window behind another, or on a
    // display without a window manager, never gets.
    if (waiting && !busy_b() && !sw_closed && status_ok_b()) {
        refused_composition_again_v();
        caret_set_v();
    }
}

bool kxmenu_l::no_level_left_b() {
    z_mt_n->use_job(0);
    const QChar mode = z_mt_n->run_mode;
    if (mode == QChar('F') || mode == QChar('M') || z_n->job_mode == 9) {
        if (z_mt_n->sql_n)
            z_mt_n->sql_n->sql_close_v(z_n->rollback_code, 0);
        close_v();
        z_mt_n->title_bar_v();
        z_n->program_return = -1;
        return false;
    }
    z_mt_n->title_bar_v();
    z_n->program_return = 0;
    if (mode == QChar('S')) {
        z_mt_n->run_mode = QChar('J');
    } else {
        z_mt_n->run_mode = QChar('M');
        z_n->job_code = kk_menu_path_l::menu_s(z_n->job_code);
        z_mt_n->read_write_all_close_v();
    }
    new_loop_v();
    z_mt_n->program_list_n->add_last_v();
    repaint_v();
    if (read_etc_b() && z_mt_n->read_program_b()) {
        z_mt_n->title_bar_v();
        return true;
    }
    // The loader's message is reported by the next round's check, which ends the level.
    z_mt_n->status_code = z_n->result_codes[3];
    fin_v();
    if (sw_closed || sw_close_pending)
        return false;
    run_loop_n->close_v();
    return no_level_left_b();
}

// Nothing may run before the error ending: a later key, paste or click would run the
// INPUT text, or other statements, over the server's words.
bool kxmenu_l::input_failed_b(int status_before) {
    const int abort = z_n->result_codes[4];
    if (status_before == abort || z_mt_n->status_code != abort)
        return false;
    main_v(0, false, 1);
    return true;
}

void kxmenu_l::fin_v() {
    if (sw_error_shown)
        return;
    if (!status_ok_b())
        err_v();
    if ((z_mt_n->status_code == z_n->result_codes[4] && z_mt_n->run_mode != QChar('J')) ||
        z_n->program_return == -9)
        close_v();
}

void kxmenu_l::abort_v() {
    z_mt_n->status_code = z_n->result_codes[4];
    z_n->program_return = -9;
    fin_v();
}

void kxmenu_l::mouse_fin_v() {
    // A run that the action ended has been reported already.
    if (sw_closed)
        return;
    caret_set_v();
    if (z_mt_n->status_code == z_n->result_codes[4])
        fin_v();
}

void kxmenu_l::close_v() {
    try {
        close();
    } catch (const QException&) {
    }
}

void kxmenu_l::closeEvent(QCloseEvent* event) {
    // A close asked while a run or a section is at work waits for the outermost run.
    if (busy_b()) {
        sw_close_pending = true;
        event->ignore();
        return;
    }
    if (!sw_closed) {
        if (run_loop_n)
            run_loop_n->close_v();
        timer_v(0);
        z_mt_n->use_job(0);
        z_mt_n->window_end_v();
        if (z_mt_n->listbox_n)
            z_mt_n->listbox_n->close_v();
        sw_closed = true;
    }
    event->accept();
}

void kxmenu_l::err_v() {
    // The failed work's open transaction ends first, so that no later COMMIT or change
    // of login can keep it.
    kk_sql_l* sql = z_mt_n->sql_n;
    if (sql && sql->sw_ready != 0 && sql->sql2_n)
        sql->sql2_n->transaction(z_n->rollback_code, "(ERROR)");
    if (sql)
        sql->sql_close_v(z_n->rollback_code, 1);
    if (!z_n->db_error_code.isEmpty()) {
        z_mt_n->trace_v(1, "*?(DB_ERROR)?*" + z_n->db_error_code);
        z_mt_n->trace_v(1, "*?(SQL_ERROR)?*" + z_n->sql_text);
    }
    QString location = z_n->error_location + " " + z_n->error_detail;
    if (location.size() > 80)
        location = z_n->set_form_length_s(location, 80);
    if (z_n->error_source.size() > 128)
        z_n->error_source = z_n->set_form_length_s(z_n->error_source, 128);
    z_mt_n->trace_v(1, "*?(ERROR)?*;" + z_n->error_text + " " + location + " " + z_n->error_source);
    if (sw_error_shown)
        return;
    sw_error_shown = true;
    ++error_endings_i;
    if (z_n->error_text.size() > 512)
        z_n->error_text = z_n->set_form_length_s(z_n->error_text, 512);
    timer_v(0);

    const QString prefix = z_n->db_error_code.isEmpty() ? QString() : "DB[" + z_n->db_error_code + "]";
    const QString line = z_n->error_text + " " + location + " " + z_n->error_source;
    if (z_n->system_environment == "REAL" && z_n->job_code != "ZZZZ000000")
        z_mt_n->error_log_v(prefix + line);

    bool ok = false;
    const int retries = retry_s.toInt(&ok, 10);
    if (!sw_abort) {
        // "/" is UTF-8 with the platform's line end ("UTF-8,W" would be CR LF everywhere).
        z_mt_n->write_b(z_mt_n->get_tmp_file_s("ZZZZZZ_ABORT.TXT"), "ADD", "/", line);
    } else if (ok && retries > 0 && retry_s.trimmed() == retry_s) {
        bool whole = false;
        const int seconds = sleep_s.toInt(&whole, 10);
        if (whole && seconds > 0)
            z_n->sleep_v(seconds * 1000);
        QString extra;
        if (!sleep_s.isEmpty())
            extra = "ZZZZZZ_ARG_SLEEP=" + z_n->arg_set_s(sleep_s);
        extra += " ZZZZZZ_ARG_RETRY=" + QString::number(retries - 1) + " ";
        // The retry runs where the failed run ran: a TEST run never retries in REAL.
        z_mt_n->process_i(z_n->job_code, extra, z_n->system_environment);
        return;
    } else {
        if (sql)
            sql->sql_close_v(z_n->rollback_code, 1);
        const QString nl = z_n->new_line_s();
        z_n->dialog_box_error_v(prefix + z_n->error_text + nl + location + nl + z_n->error_source, "");
        z_mt_n->status_code = z_n->result_codes[1];
    }
    z_n->error_source.clear();
    z_n->error_location = z_n->error_source;
    z_n->error_text = z_n->error_source;
    sw_error_shown = false;
    z_n->mouse_mode = 2;
}
