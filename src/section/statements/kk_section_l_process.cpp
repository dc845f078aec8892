// The process, screen and timing statements: COMMAND, EXE, EXE_WAIT, EXE_K, MESSAGE,
// BEEP, TIMER, TIMER_BEEP, SLEEP and SMTP.

#include <limits>

#include "kk_section_l.h"
#include "kk_section_l_run.h"

#include "kk_program_l.h"
#include "kk_window_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kk_zz_l.h"

namespace {

// Seconds as milliseconds, false when they do not fit the timer's int.
bool milliseconds_b(int seconds, int& milliseconds) {
    // The product is formed in the wider type, so it cannot overflow before the test: 2147483
    // seconds still fit an int as milliseconds, 2147484 do not. On failure the caller's variable
    // keeps its old value.
    const long long ms = static_cast<long long>(seconds) * 1000;
    if (ms > std::numeric_limits<int>::max() || ms < std::numeric_limits<int>::min())
        return false;
    milliseconds = static_cast<int>(ms);
    return true;
}

}  // namespace

void kk_section_l::command_v(run_l& run) {
    if (skipped_b(run))
        return;
    const QString line = z_p->replace_rn_s(operand1_s, QChar(' '));
    // Only Windows has the command interpreter that runs the line; elsewhere nothing
    // runs, and saying so keeps a section from taking that for success.
    const QString message = "error (command{" + operand1_s + "})";
    if (z_p->platform_letter == QChar('W')) {
        result_i = z_p->command(line);
        // A message already set by the call is kept, and the general one only fills the gap.
        if (result_i != 0 && z_p->error_text.isEmpty())
            z_p->error_text = message;
    } else {
        result_i = z_p->result_codes[3];
        z_p->error_text = message;
    }
    if (z_mt_p && z_mt_p->window_n)
        z_mt_p->window_n->repaint_v();
    sw = sw_done_command;
}

// The command word selects the way of starting: EXE goes on at once, EXE_WAIT asks process to
// wait, and EXE_K goes through z_mt_p with the system environment.
void kk_section_l::exe_v(run_l& run) {
    if (skipped_b(run))
        return;
    QString program = operand1_s;
    QString arguments = operand2_s;
    if (run.operands == 1) {
        program = parameter_sx.value(0);
        // With one operand the program ends at the first comma, and all that follows goes on as
        // arguments, further commas included.
        arguments = shift_comma_s(operand1_s, 1);
    }
    if (command_s == "EXE_K")
        result_i = z_mt_p->process_i(program, arguments, z_p->system_environment);
    else
        result_i = z_p->process(program, arguments, command_s == "EXE_WAIT");
    sw = sw_done_command;
}

void kk_section_l::message_v(run_l& run) {
    keep_no_operands_v();
    if (skipped_b(run))
        return;
    // Without a text the current error text is shown, so a bare MESSAGE tells what went wrong
    // last.
    const QString text = operand1_s.isEmpty() ? z_p->error_text : z_p->replace_rn_s(operand1_s, QChar(' '));
    if (kk_program_l* program = program_n())
        program->display_msg_v(text);
    sw = sw_done_command;
}

void kk_section_l::beep_v(run_l& run) {
    keep_no_operands_v();
    if (skipped_b(run))
        return;
    z_p->beep_v();
    sw = sw_done_command;
}

void kk_section_l::timer_v(run_l& run) {
    if (skipped_b(run))
        return;
    keep_no_operands_v();
    if (command_s == "TIMER_BEEP")
        z_p->timer_beep = 1;
    const int seconds = z_p->to_int_check(operand1_s, '-', 0, 0);
    int milliseconds = 0;
    // Set before the checks, so a bad number still ends as a done command with an error result;
    // sleep_v ends in sw_error instead.
    sw = sw_done_command;
    if (!z_p->conversion_ok || !milliseconds_b(seconds, milliseconds)) {
        z_p->error_text = "not numeric (" + command_word_n->word_s + "{" + operand1_s + "})";
        result_i = z_p->result_codes[3];
        return;
    }
    kk_window_l* window = z_mt_p ? z_mt_p->window_n : nullptr;
    // A negative interval would make a timer that never fires: it stops it like 0.
    if (milliseconds > 0) {
        // The interval is kept in z_p even when there is no window to run a timer.
        z_p->timer_ms = milliseconds;
        if (window)
            window->timer_v(milliseconds);
        return;
    }
    if (window)
        window->timer_v(0);
    // Stopping also ends the beep, including the flag that a TIMER_BEEP with 0 has just set above.
    if (z_p->timer_beep == 1)
        z_p->timer_beep = 0;
}

void kk_section_l::sleep_v(run_l& run) {
    keep_no_operands_v();
    if (skipped_b(run))
        return;
    const int seconds = z_p->to_int_check(operand1_s, '+', 0, 0);
    int milliseconds = 0;
    // conversion_ok tells about the conversion just made, so it is tested before anything else is
    // converted. Negative seconds are refused here, while for a timer they mean stop.
    if (!z_p->conversion_ok || seconds < 0 || !milliseconds_b(seconds, milliseconds)) {
        z_p->error_text = "not numeric (" + operand1_s + ")";
        sw = sw_error;
        return;
    }
    z_p->sleep_v(milliseconds);
    sw = sw_done_command;
}

void kk_section_l::smtp_v(run_l& run) {
    if (skipped_b(run))
        return;
    sw = sw_done_command;
}
