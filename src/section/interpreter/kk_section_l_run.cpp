// The section interpreter's machine: the start of a run, the statement reader with its
// labels, "$" markers and prefixes, the three keyword chains, the evaluation of a
// statement's result and the error and exit states.

#include "kk_section_l.h"
#include "kk_section_l_run.h"

#include "kk_data_l.h"
#include "kk_program_l.h"
#include "kk_program_list_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kk_zz_l.h"

namespace {

// Whether the window context's trace writes a statement line: every line is written
// with the switch "1", and nothing during a timed job.
bool statement_traced_b(kk_z_l* z, kk_z_mt_l* z_mt) {
    // The null test of z_mt is part of the answer: trace_statement_v uses the pointer after a true
    // result without testing it again.
    return z_mt && z->time_job_flag == 0 && z->trace_switch == QLatin1String("1");
}

// word{operand}, made in one piece: every statement makes it.
QString statement_text(const QString& word, const QString& operand) {
    QString text;
    // The 2 makes room for the braces, so the appends fit the reserved space.
    text.reserve(word.size() + operand.size() + 2);
    text += word;
    text += QLatin1Char('{');
    text += operand;
    text += QLatin1Char('}');
    return text;
}

}  // namespace

// What a nested run must give back to the run around it.
struct kk_section_l::frame_l {
    // The text, its cursor and the delimiter live in objects reached through z_p, which a nested
    // run overwrites, so they are kept along with the interpreter's own fields.
    QString program_line;
    int program_cursor = 0;
    QChar program_delimiter;
    QString in_kind;
    kk_data_l* in_data = nullptr;
    QString command_word;
    QString command;
    QString owner;
    // Counted from 0 here, while operand_n_s and set_operand_v count from 1: operand 3 is in
    // operands[2].
    QString operands[7];
    QString operand;
    int operand_cursor = 0;
    QChar delimiter;
    QVector<QString> parameters;
    int statement_start = 0;
    int continue_flag = 0;
    int error_handler_flag = 0;
    int if_group_flag = 0;
    int semicolon_pos = 0;
    int result = 0;
    int state = 0;
    int set_result = 0;
    int set_name_index = 0;
    QString set_texts[3];
    bool set_flag = false;
    QString set_name;
    QChar if_kind[2];
    bool substitute_pending = true;
    // Goes by position alone: save_v and restore_v must list the seven counters in the same order.
    int counter[7] = {0, 0, 0, 0, 0, 0, 0};
    kk_data_l* target_item = nullptr;
    QString target_kind;
    QString target_prefix;
    // The level that was current at the save, so that its operand lists go back to it even if
    // another level is current by then.
    kk_program_l* program = nullptr;
    QVector<QString> raw_operands;
    QVector<QString> last_operands;
    QVector<given_operand_l> given_operands;
};

// Has to match restore_v field by field. A field handled in only one of the two would leak from
// the nested run into the outer statement or be reset to its default.
void kk_section_l::save_v(frame_l& f) {
    f.program_line = z_p->program_line->word_s;
    f.program_cursor = z_p->program_cursor->position_i;
    f.program_delimiter = z_p->program_delimiter->char_c;
    f.in_kind = in_kind_s;
    f.in_data = in_data_n;
    f.command_word = command_word_n->word_s;
    f.command = command_s;
    f.owner = owner_s;
    for (int n = 1; n <= 7; ++n)
        f.operands[n - 1] = operand_n_s(n);
    f.operand = operand_s;
    f.given_operands = given_operands;
    f.operand_cursor = operand_cursor_i;
    f.delimiter = delimiter_c;
    f.parameters = parameter_sx;
    f.statement_start = statement_start_i;
    f.continue_flag = continue_flag_i;
    f.error_handler_flag = error_handler_flag_i;
    f.if_group_flag = if_group_flag_i;
    f.semicolon_pos = semicolon_pos_i;
    f.result = result_i;
    f.state = sw;
    f.set_result = set_result_i;
    f.set_name_index = set_name_index_i;
    for (int i = 0; i < 3; ++i)
        f.set_texts[i] = set_texts_s[i];
    f.set_flag = set_flag_b;
    f.set_name = set_name_n->word_s;
    f.if_kind[0] = if_kind_c[0];
    f.if_kind[1] = if_kind_c[1];
    f.substitute_pending = substitute_pending_b;
    // The order here is the order of the pointers in restore_v. Swapping two entries in one place
    // would exchange a counter with a length.
    const int counter[7] = {repeat_counter_i,      counter_len_i,      counter_minus_len_i,     counter_plus_len_i,
                            prev_counter_len_i, prev_counter_minus_len_i, prev_counter_plus_len_i};
    for (int i = 0; i < 7; ++i)
        f.counter[i] = counter[i];
    f.target_item = target_item_n;
    f.target_kind = target_kind_s;
    f.target_prefix = target_prefix_s;
    f.program = program_n();
    if (f.program) {
        f.raw_operands = f.program->raw_operands_sx;
        f.last_operands = f.program->last_operands_sx;
    }
}

// Undoes save_v after the nested run. What that run should hand on, such as its result and the
// replaced lengths, must be read out by section before this call.
void kk_section_l::restore_v(const frame_l& f) {
    z_p->program_line->word_s = f.program_line;
    z_p->program_cursor->position_i = f.program_cursor;
    z_p->program_delimiter->char_c = f.program_delimiter;
    in_kind_s = f.in_kind;
    in_data_n = f.in_data;
    command_word_n->word_s = f.command_word;
    command_s = f.command;
    owner_s = f.owner;
    for (int n = 1; n <= 7; ++n)
        set_operand_v(n, f.operands[n - 1]);
    operand_s = f.operand;
    given_operands = f.given_operands;
    operand_cursor_i = f.operand_cursor;
    delimiter_c = f.delimiter;
    parameter_sx = f.parameters;
    statement_start_i = f.statement_start;
    continue_flag_i = f.continue_flag;
    error_handler_flag_i = f.error_handler_flag;
    if_group_flag_i = f.if_group_flag;
    semicolon_pos_i = f.semicolon_pos;
    result_i = f.result;
    sw = f.state;
    set_result_i = f.set_result;
    set_name_index_i = f.set_name_index;
    for (int i = 0; i < 3; ++i)
        set_texts_s[i] = f.set_texts[i];
    set_flag_b = f.set_flag;
    set_name_n->word_s = f.set_name;
    if_kind_c[0] = f.if_kind[0];
    if_kind_c[1] = f.if_kind[1];
    substitute_pending_b = f.substitute_pending;
    int* counter[7] = {&repeat_counter_i,      &counter_len_i,      &counter_minus_len_i,     &counter_plus_len_i,
                       &prev_counter_len_i, &prev_counter_minus_len_i, &prev_counter_plus_len_i};
    for (int i = 0; i < 7; ++i)
        *counter[i] = f.counter[i];
    target_item_n = f.target_item;
    target_kind_s = f.target_kind;
    target_prefix_s = f.target_prefix;
    // Uses the remembered level and not program_n(), because the run may have changed which level
    // is current.
    if (f.program) {
        f.program->raw_operands_sx = f.raw_operands;
        f.program->last_operands_sx = f.last_operands;
    }
}

QString kk_section_l::operand_n_s(int n) {
    // The table of addresses turns the number into one of the seven separate fields. A number
    // outside 1 to 7 gives an empty text, not an error.
    const QString* operands[7] = {&operand1_s, &operand2_s, &operand3_s, &operand4_s,
                                  &operand5_s, &operand6_s, &operand7_s};
    return n >= 1 && n <= 7 ? *operands[n - 1] : QString();
}

void kk_section_l::set_operand_v(int n, QString text) {
    QString* operands[7] = {&operand1_s, &operand2_s, &operand3_s, &operand4_s,
                            &operand5_s, &operand6_s, &operand7_s};
    // A number outside 1 to 7 is dropped without a sign to the caller.
    if (n >= 1 && n <= 7)
        *operands[n - 1] = text;
}

int kk_section_l::stack_count_i() {
    // Without a level list the depth can only be 1 or 0, depending on whether there is a current
    // program. The number ends up in error_location.
    if (!z_mt_p || !z_mt_p->program_list_n)
        return program_n() ? 1 : 0;
    return z_p->count_pr_i(z_mt_p->program_list_n->pr_list_n);
}

// A statement outside the running mode (skipped by IF or a label search) only moves on.
bool kk_section_l::skipped_b(run_l& run) {
    if (run.mode == mode_run)
        return false;
    // True means that sw is already set, so the caller must return at once, as sql1_menu_v does.
    // Going past done_command_v leaves the IF_ERROR_ handling untouched.
    sw = sw_next;
    return true;
}

// After a flow statement the next statement reads its operands afresh.
void kk_section_l::keep_no_operands_v() {
    // statement_v sets this flag before each dispatch. Cleared here, it stops the next statement
    // from copying raw_operands_sx into last_operands_sx.
    if (kk_program_l* program = program_n())
        program->sw_keep_operands = false;
}

int kk_section_l::section(int position) {
    kk_program_l* program = program_n();
    kk_data_l* item =
        program && program->current_list_n ? z_p->at_da(program->current_list_n, program->data_index_i) : nullptr;
    // An index off the list would otherwise run an empty text and report success.
    if (!item) {
        z_p->error_text = "no current item";
        return 1;
    }
    // The kind "?" picks the two section texts as the program and makes exit_steps_v clear
    // receive_fields[6] at the end.
    return section("?", item, position);
}

// Runs one text of the item from start and returns 0 for a normal end and 1 for an error. The
// state around it is saved first, the fields are reset, run_v works until sw_return, exit_steps_v
// closes the run and restore_v puts the outer state back. Commands can therefore start a section
// from within a section.
int kk_section_l::section(QString kind, kk_data_l* item, int start) {
    frame_l frame;
    save_v(frame);
    // Must be asked before the count goes up below, or the outermost run would take itself for a
    // nested one.
    const bool nested = z_mt_p && z_mt_p->running_sections_i > 0;
    // The repeat counter lives as text in the first common_data entry, outside the frame, so it is
    // kept separately.
    const QString counter_value =
        z_p->count_da_i(z_p->common_data) > 0 ? z_p->at_da(z_p->common_data, 0)->value_s : QString();
    const QString environment = z_p->environment;
    kk_program_l* entry_program = program_n();
    const QString permission = entry_program ? entry_program->permission_code_s : QString();
    if (z_mt_p)
        ++z_mt_p->running_sections_i;
    z_p->t_v(6, "section(");

    run_l run;
    in_kind_s = kind;
    in_data_n = item;
    if_kind_c[0] = if_kind_c[1] = QChar(' ');
    set_result_i = set_name_index_i = 0;
    result_i = 0;
    for (QString& text : set_texts_s)
        text.clear();
    set_flag_b = false;
    run.mode = mode_run;
    kk_program_l* program = program_n();
    if (program) {
        for (int n = 1; n <= 7; ++n) {
            // The lists may be shorter than eight entries, hence the test for each index. Entry 0
            // is not touched, since operands count from 1.
            if (n < program->raw_operands_sx.size())
                program->raw_operands_sx[n] = "";
            if (n < program->last_operands_sx.size())
                program->last_operands_sx[n] = "";
        }
    }
    z_p->program_cursor->position_i = start;
    statement_start_i = 0;
    // Any kind other than CLICK and INPUT runs section1_s and section2_s joined, so positions
    // count through both as one text.
    if (item)
        run.unreplaced = kind == QLatin1String("CLICK")   ? item->click_s
                         : kind == QLatin1String("INPUT") ? item->input_s
                                                          : item->section1_s + item->section2_s;
    z_p->program_line->word_s = run.unreplaced;
    if (run.unreplaced.isEmpty()) {
        sw = sw_end;
    } else {
        // The counter is set in the field as well as in common_data: the field serves the first
        // replacement, and later rounds read the entry again at sw_next.
        repeat_counter_i = 1;
        substitute_pending_b = true;
        if (z_p->count_da_i(z_p->common_data) > 0)
            z_p->at_da(z_p->common_data, 0)->value_s = "1";
        sw = sw_substitute;
    }

    run_v(run);
    // Must come before restore_v, since it reads the cursor and in_kind_s of the run that has just
    // ended.
    exit_steps_v(run);
    // Taken now because restore_v puts the outer statement's result back into result_i.
    const int result = result_i;
    // The resume point of a call is a position in the text as last replaced; the next
    // start maps it to the new replacement by these lengths, so a run that is not nested
    // leaves them as its text had them.
    const int lengths[3] = {prev_counter_len_i, prev_counter_minus_len_i, prev_counter_plus_len_i};

    restore_v(frame);
    if (!nested) {
        prev_counter_len_i = lengths[0];
        prev_counter_minus_len_i = lengths[1];
        prev_counter_plus_len_i = lengths[2];
    } else {
        // The nested start set the repeat counter to 1; a loop around it that counts on
        // the counter would otherwise start over, and never end.
        if (z_p->count_da_i(z_p->common_data) > 0)
            z_p->at_da(z_p->common_data, 0)->value_s = counter_value;
        // The nested end put back the run's environment and job permission; what the
        // outer section set lasts until it ends, or its next statement would reach the
        // other environment's data.
        z_p->environment = environment;
        // Put back only if the same level is current again. If the run opened or closed a level,
        // the permission saved at entry does not belong to the current one.
        if (entry_program && entry_program == program_n())
            entry_program->permission_code_s = permission;
    }
    kk_z_mt_l* mt = z_mt_p;
    // The count drops for each section that ends, and only the outermost brings it to 0. The local
    // mt is used because z_mt_p is a member of an object that may vanish in the loop.
    if (mt && --mt->running_sections_i == 0) {
        // Levels whose removal came while statements ran go now that none runs; this
        // object may be one of them, so nothing of it is used from here on.
        while (mt->deferred_removals_i > 0 && mt->program_list_n) {
            --mt->deferred_removals_i;
            mt->program_list_n->del_last_v();
        }
        mt->deferred_removals_i = 0;
    }
    // A local copy, so it can still be returned when this object has been removed above.
    return result;
}

// The state machine behind section. Each handler leaves the next state in sw, and the order of the
// tests carries weight: sw_next falls through to sw_substitute and sw_statement in one pass, and
// an error falls from sw_error through sw_error_a, sw_error_context and sw_fail to sw_return.
// Moving a test up or down would break these chains.
void kk_section_l::run_v(run_l& run) {
    while (sw != sw_return) {
        sw_handled = false;
        if (sw == sw_skip_next) {
            if (z_mt_p)
                z_mt_p->trace_v(0, ":(skip)");
            // mode_skip lasts until statement_v meets the next ';', so it can pass over several
            // commands and not just one.
            run.mode = mode_skip;
            sw = sw_next;
        }
        if (sw == sw_next) {
            // The counter is read again only when a replacement is due. Otherwise the text keeps
            // the numbers it already has.
            if (substitute_pending_b && z_p->count_da_i(z_p->common_data) > 0)
                repeat_counter_i = z_p->to_int_check(z_p->at_da(z_p->common_data, 0)->value_s, '+', 1, 0);
            sw = sw_substitute;
        }
        if (sw == sw_substitute) {
            if (substitute_pending_b)
                substitute_v(run);
            sw = sw_statement;
        }
        if (sw == sw_statement) {
            statement_v(run);
            continue;
        }
        if (sw == sw_after_if) {
            after_if_v(run);
            continue;
        }
        if (sw == sw_server_call) {
            server_call_v(run);
            continue;
        }
        // These states have no step of their own and are reported as a command error.
        if (sw == sw_unused17 || sw == 7 || sw == 9 || sw == 16)
            sw = sw_command_error;
        if (sw == sw_rows) {
            rows_v(run);
            continue;
        }
        if (sw == sw_done_command) {
            done_command_v(run);
            continue;
        }
        // Relies on the operand states being numbered in a row: a state two above sw_operand_null
        // gives "operand3 is null". It goes through done_command_v with result 1, so an IF_ERROR_
        // prefix can still catch it.
        if (sw >= sw_operand_null && sw <= sw_operand5_null) {
            z_p->error_text = " operand" + QString::number(sw - sw_operand_null + 1) + " is null";
            result_i = 1;
            sw = sw_done_command;
            continue;
        }
        const QString word = command_word_n->word_s;
        if (sw == sw_set_error) {
            z_p->error_text = "(SET{" + set_name_n->word_s + "=...})error";
            sw = sw_error;
        }
        if (sw == sw_job_error) {
            z_p->error_text = (z_mt_p && z_mt_p->run_mode == QChar('M') ? "menu-job command (" : "file-job command (") +
                              word + ") error";
            sw = sw_error;
        }
        if (sw == sw_command_error) {
            z_p->error_text = "command(" + word + ") error";
            sw = sw_error;
        }
        if (sw == sw_table_space) {
            z_p->error_text = "table name space found [" + word + "{" + operand1_s + "}]";
            sw = sw_error;
        }
        if (sw == sw_object_space) {
            z_p->error_text = "object name space found [" + word + "{" + operand1_s + "}]";
            sw = sw_error;
        }
        if (sw == sw_menu_not_use) {
            z_p->error_text = "menu not use(" + word + "{})";
            sw = sw_error;
        }
        if (sw == sw_error) {
            // An error found by the interpreter has no database code. Clearing an old one also
            // lets sw_error_context below record the failing text.
            z_p->db_error_code = "";
            sw = sw_error_a;
        }
        if (sw == sw_error_a) {
            // sw_error_a and sw_error_b differ only in the status code they leave. done_command_v
            // takes the second when the ERROR option is on.
            if (z_mt_p)
                z_mt_p->status_code = z_p->result_codes[4];
            sw = sw_error_context;
        }
        if (sw == sw_error_b) {
            if (z_mt_p)
                z_mt_p->status_code = z_p->result_codes[3];
            sw = sw_error_context;
        }
        if (sw == sw_error_context) {
            z_p->error_location = "[" + QString::number(stack_count_i()) + "," +
                                  (in_data_n ? in_data_n->name_s : QString()) + "]";
            // The text from the failing statement onward is kept only when there is no database
            // code, and masked, because it may hold a password.
            if (z_p->db_error_code.isEmpty())
                z_p->error_source = mask_s(z_p->program_line->word_s.mid(statement_start_i));
            sw = sw_fail;
        }
        if (sw == sw_fail) {
            // Whatever a command left in result_i, such as 9, the caller of section sees 1.
            result_i = 1;
            sw = sw_return;
        }
        if (sw == sw_end) {
            // A normal end also wipes the messages of errors that were caught on the way, so the
            // caller finds no stale text beside a result of 0.
            result_i = 0;
            z_p->error_text = "";
            z_p->db_error_code = "";
            z_p->status_word = "";
            sw = sw_return;
        }
        // A state outside the known range becomes a command error. Its test lies above, so it is
        // taken up in the next pass.
        if (sw > sw_return || sw < sw_skip_next)
            sw = sw_command_error;
    }
}

void kk_section_l::exit_steps_v(run_l& run) {
    // restore_v resets the cursor afterwards, so the place where the run stopped is kept in a
    // field that the frame does not hold.
    stop_position_i = z_p->program_cursor->position_i;
    // What the section set for permission and environment ends with it. For a nested run, section
    // then puts back the values of the run around it.
    if (kk_program_l* program = program_n())
        program->permission_code_s = program->menu_permission_s;
    z_p->environment = z_p->system_environment;
    if (in_kind_s == QLatin1String("?"))
        z_p->receive_fields[6] = "";
    run.label_names.clear();
    run.label_positions.clear();
    z_p->t_v(6, "section)");
}

// Writes the repeat counter into the text: "$$" becomes the counter, "$-" one less and "$+" one
// more. Since these numbers can change width, the cursor is moved so that it stays behind the same
// statement.
void kk_section_l::substitute_v(run_l& run) {
    substitute_pending_b = false;
    const QString now = QString::number(repeat_counter_i);
    const QString minus = QString::number(repeat_counter_i - 1);
    const QString plus = QString::number(repeat_counter_i + 1);
    counter_len_i = now.size();
    counter_minus_len_i = minus.size();
    counter_plus_len_i = plus.size();
    // Only widths matter. From 3 to 4 every position holds, but from 9 to 10 "$$" grows from one
    // character to two.
    const bool lengths_differ = counter_len_i != prev_counter_len_i ||
                                counter_minus_len_i != prev_counter_minus_len_i ||
                                counter_plus_len_i != prev_counter_plus_len_i;
    int cursor = z_p->program_cursor->position_i;
    // Walks the unreplaced text while counting the position in the old and in the new replacement.
    // For "A{$$};B" with the counter going from 9 to 10, a cursor of 5 behind the ';' becomes 6. A
    // cursor of 0 needs no move.
    if (cursor != 0 && lengths_differ) {
        const QString& text = run.unreplaced;
        int old_position = 0;
        int new_position = 0;
        int i = 0;
        while (old_position < cursor && i < text.size()) {
            const QChar next = i + 1 < text.size() ? text.at(i + 1) : QChar(0);
            if (text.at(i) == QChar('$') && (next == QChar('$') || next == QChar('-') || next == QChar('+'))) {
                old_position += next == QChar('$') ? prev_counter_len_i
                                : next == QChar('-') ? prev_counter_minus_len_i
                                                     : prev_counter_plus_len_i;
                new_position += next == QChar('$') ? counter_len_i
                                : next == QChar('-') ? counter_minus_len_i
                                                     : counter_plus_len_i;
                // A marker takes two characters in the unreplaced text, whatever the width of its
                // number.
                i += 2;
            } else {
                ++old_position;
                ++new_position;
                ++i;
            }
        }
        z_p->program_cursor->position_i = new_position;
        if (new_position != cursor)
            run.labels_built = false;
    }
    // Label positions count in the replaced text, so a new width shifts the labels behind a marker
    // and they must be collected again.
    if (lengths_differ)
        run.labels_built = false;
    // Starts from the unreplaced text because the markers are gone from program_line after the
    // first round.
    QString text = run.unreplaced;
    text.replace("$$", now);
    text.replace("$-", minus);
    text.replace("$+", plus);
    z_p->program_line->word_s = text;
    // Kept as the old widths for the next mapping. They must describe the text now in
    // program_line, or the cursor would land inside another statement.
    prev_counter_len_i = counter_len_i;
    prev_counter_minus_len_i = counter_minus_len_i;
    prev_counter_plus_len_i = counter_plus_len_i;
}

// Collects the labels of the whole text before a statement runs, so that one further down can be
// found too. On false sw is already sw_error and the caller must only return.
bool kk_section_l::label_scan_b(run_l& run) {
    // The scan uses the same cursor as the statement reader, so the place is kept and put back
    // after a full scan.
    const int kept = z_p->program_cursor->position_i;
    run.label_names.clear();
    run.label_positions.clear();
    z_p->program_cursor->position_i = 0;
    kk_zz_l word;
    while (z_p->prog_word_b(&word, QStringLiteral("{}:;*"))) {
        const QChar found = z_p->program_delimiter->char_c;
        if (found == QChar(':')) {
            // The position just behind the ':', where the label's statements begin.
            const int at = z_p->program_cursor->position_i;
            if (word.word_s.isEmpty()) {
                z_p->error_text = "tag is null(:" + z_p->program_line->word_s.mid(at, 25) + ")";
                sw_handled = true;
                sw = sw_error;
                return false;
            }
            // The word reaches back to the previous delimiter and may span lines, and only its
            // last line is the label: "note", a line break and "AGAIN:" give AGAIN.
            QString label = word.word_s.mid(word.word_s.lastIndexOf(QChar('\n')) + 1);
            kk_zz_l expanded;
            z_mt_p->edit_b(&expanded, z_p->trim_s(label));
            // Stored trimmed, expanded and in upper case, so a name looked up here must be in the
            // same form.
            run.label_names.append(z_p->upper_s(expanded.word_s));
            run.label_positions.append(at);
        } else if (found == QChar('{')) {
            // Operands are jumped over, so a ':' inside braces does not count as a label.
            z_p->prog_skip_b(QStringLiteral("}"));
        }
    }
    // Running out of words is the normal way out of the loop, so a message left by the reading is
    // dropped.
    z_p->error_text = "";
    z_p->program_cursor->position_i = kept;
    run.labels_built = true;
    return true;
}

// Reads one statement up to its delimiter, works out from run.mode whether it runs, is skipped or
// is an error, and hands a command to dispatch_v. Each way out leaves the next state in sw for
// run_v.
void kk_section_l::statement_v(run_l& run) {
    if (!run.labels_built && !label_scan_b(run))
        return;
    kk_program_l* program = program_n();
    // Taken after the label scan, which moves the cursor. The error states cut the failing text
    // from here.
    statement_start_i = z_p->program_cursor->position_i;
    if (!z_p->prog_word_b(command_word_n, QStringLiteral("{:;*"))) {
        const QString rest = command_word_n->word_s;
        // No delimiter is left. A blank rest is the normal end of the text, anything else is a
        // command without its brace.
        if (rest.isEmpty() || rest == z_p->new_line_s()) {
            sw = sw_end;
        } else {
            command_word_n->word_s = rest;
            sw = sw_command_error;
        }
        return;
    }
    const QString word = z_p->upper_s(command_word_n->word_s);
    command_word_n->word_s = word;
    continue_flag_i = 0;
    // The option gives the default for each statement, and an IF_ERROR_ prefix found later in
    // prefixes_b raises it to 1.
    error_handler_flag_i = program ? program->option_value_i(QStringLiteral("IF_ERROR")) : 0;
    const QChar found = z_p->program_delimiter->char_c;
    // A label or a word ended by '*' does nothing itself and leaves run.mode alone, so an IF still
    // applies to the command after it.
    if (found == QChar(':') || found == QChar('*')) {
        sw = sw_next;
        return;
    }
    if (found == QChar(';')) {
        semicolon_pos_i = z_p->program_cursor->position_i;
        // With the group flag on, the first ';' only closes the group and does not change the
        // mode.
        if (if_group_flag_i == 1) {
            if_group_flag_i = 0;
            sw = sw_next;
            return;
        }
        // An IF was just decided and no command followed it, so there is nothing the condition
        // could steer.
        if (run.mode == mode_none || run.mode == mode_else) {
            z_p->error_text = "find \";\" (IF...{...})";
            sw = sw_error;
            return;
        }
        // The command before failed under IF_ERROR_ and no handling command stands before the ';',
        // so the failure becomes an error after all.
        if (run.mode == mode_error_handler) {
            sw = program && program->option_value_i(QStringLiteral("ERROR")) != 0 ? sw_error_b : sw_error;
            return;
        }
        // The ';' ends what an IF or a skip has covered, and statements run again from here.
        run.mode = mode_run;
    }
    // The first command after the caught failure is its handler, and it runs like any other.
    if (run.mode == mode_error_handler)
        run.mode = mode_run;
    if (found == QChar(';')) {
        if (word.isEmpty() || word == QLatin1String("\n")) {
            sw = sw_next;
        } else {
            z_p->error_text = word;
            sw = sw_error;
        }
        return;
    }
    // The delimiter is '{'.
    if (word.isEmpty()) {
        z_p->error_text = "command is space {" + z_p->program_line->word_s.mid(z_p->program_cursor->position_i);
        sw = sw_error;
        return;
    }
    // The outcome of the IF is turned into a mode that lasts to the next ';': mode_none lets the
    // commands run, mode_else skips them.
    if (run.mode == mode_none)
        run.mode = mode_run;
    else if (run.mode == mode_else)
        run.mode = mode_skip;
    // Must come before entry 1 is overwritten below, while raw_operands_sx still holds the
    // operands of the previous statement.
    if (program && program->sw_keep_operands) {
        for (int n = 1; n <= 7 && n < program->raw_operands_sx.size() && n < program->last_operands_sx.size(); ++n)
            program->last_operands_sx[n] = program->raw_operands_sx[n];
    }
    given_operands.clear();
    const bool read = prog_edit1_b(word == QLatin1String("BODY_FORM") || word == QLatin1String("BODY") ||
                                       word == QLatin1String("HEAD"),
                                   evaluated_operand_b(bare_word_s(word), 1));
    operand1_s = operand_s;
    if (program && program->raw_operands_sx.size() > 1)
        program->raw_operands_sx[1] = operand_raw_n->word_s;
    const QString& raw = operand_raw_n->word_s;
    // An operand that expands to nothing is shown as written, so the detail does not hide what was
    // asked for.
    const QString& shown = operand1_s.isEmpty() ? raw : operand1_s;
    run.detail = statement_text(word, shown);
    // run.detail keeps the operand in the clear, so what goes to z_p is a masked copy.
    z_p->error_detail = mask_s(run.detail);
    // An operand without markers is its own expansion: the last command is the detail.
    if (word != QLatin1String("JUMP") && word != QLatin1String("BACK") && word != QLatin1String("ERROR") &&
        !word.endsWith(QLatin1String("_CLOSE")))
        z_p->command_text = shown == raw ? z_p->error_detail : mask_s(statement_text(word, raw));
    // A skipped statement is read too, because the cursor must get past its operand, but a failed
    // expansion counts only when the statement would run.
    if (!read && run.mode == mode_run) {
        sw = sw_error;
        return;
    }
    // The trace line is only made for a trace that writes it.
    run.trace.clear();
    if (statement_traced_b(z_p, z_mt_p))
        run.trace =
            word + "{" + QString(operand1_s).replace(QChar('\r'), QChar(' ')).replace(QChar('\n'), QChar(' ')) + "}";
    command_s = word;
    if (!prefixes_b(run))
        return;
    if (command_s.isEmpty()) {
        z_p->error_text = "command is null" + z_p->program_line->word_s.mid(z_p->program_cursor->position_i);
        sw = sw_error;
        return;
    }
    // Preset to success, so a command that does not touch result_i counts as done.
    result_i = 0;
    // Set before the dispatch, so that a flow statement can clear it again through
    // keep_no_operands_v.
    if (program)
        program->sw_keep_operands = true;
    dispatch_v(run);
}

// Strips the prefixes from command_s, while command_word_n keeps the full word for messages. False
// means that the statement is refused and sw is already sw_error.
bool kk_section_l::prefixes_b(run_l& run) {
    Q_UNUSED(run);
    kk_program_l* program = program_n();
    const QString word = command_word_n->word_s;
    const word_prefixes_l parts = word_prefixes(command_s);
    command_s = parts.bare;
    if (parts.restore_db && z_mt_p && program)
        z_mt_p->restore_db_s = program->system_value_s.value("_RESTORE_DB");
    if (parts.error_handler)
        error_handler_flag_i = 1;
    if (parts.continue_on)
        continue_flag_i = 1;
    if (parts.owner) {
        // DBO_ is refused by the menu's kind and security before owner_s is changed, so a refused
        // statement leaves the owner as it was.
        if (qstrcmp(parts.owner, "DBO") == 0) {
            if (z_p->menu_kind == "OUTPUT") {
                z_p->error_text = "BAD DBO_...(MENU_KIND='OUTPUT')";
                sw = sw_error;
                return false;
            }
            if (z_p->menu_security == "X") {
                z_p->error_text = "BAD DBO_...(MENU_SECURITY='X')";
                sw = sw_error;
                return false;
            }
        }
        owner_s = parts.owner;
        if (z_mt_p && !z_mt_p->menu_check_b(word + "{")) {
            sw = sw_error;
            return false;
        }
        return true;
    }
    // Set for each statement without an owner prefix, or the owner of an earlier statement would
    // carry over.
    owner_s = z_p->default_owner;
    return true;
}

const kk_section_l::word_row_l* kk_section_l::find_word(int chain, int operands) {
    // The table ends at a row with a null word, and the first match wins. The operand count is
    // compared in chain 3 only, where one word may have several rows.
    for (const word_row_l* row = word_rows; row->word; ++row) {
        if (row->chain == chain && (chain != 3 || row->operands == operands) && command_s == QLatin1String(row->word))
            return row;
    }
    return nullptr;
}

void kk_section_l::trace_statement_v(run_l& run) {
    // Skipped statements leave no line here, and the text is masked before it is written.
    if (run.mode == mode_run && statement_traced_b(z_p, z_mt_p))
        z_mt_p->trace_v(0, "=" + mask_s(run.trace));
}

// A word of several forms reads on to its longer one when more operands are written,
// and a row whose form is only a waypoint always does.
bool kk_section_l::reads_on_b(const word_row_l* row, int operands) {
    // read_on_v serves as a mark: a row pointing to it has no command of its own at this operand
    // count.
    if (row->run_v == &kk_section_l::read_on_v)
        return true;
    if (row->chain != 3 || !next_operand_b())
        return false;
    // With chain 3 rows for 2 and 4 operands, a word that has a further operand after the second
    // reads on toward the row for 4.
    for (const word_row_l* longer = word_rows; longer->word; ++longer) {
        if (longer->chain == 3 && longer->operands > operands && command_s == QLatin1String(longer->word))
            return true;
    }
    return false;
}

void kk_section_l::read_on_v(run_l& run) {
    // Has no work to do. The method must stay distinct because reads_on_b compares its address.
    Q_UNUSED(run);
}

// Finds the command's row and calls its method. Chain 1 is tried first, chain 2 only when no
// second operand follows, and chain 3 while operands 2 to 7 are read one by one. The method is
// called for a skipped statement too, so it has to ask skipped_b before acting, as sql1_menu_v
// does.
void kk_section_l::dispatch_v(run_l& run) {
    run.db_trace = false;
    run.operands = 1;
    const word_row_l* row = find_word(1, 0);
    if (row && reads_on_b(row, 1))
        row = nullptr;
    if (!row && !next_operand_b()) {
        opt1_sx_v();
        row = find_word(2, 0);
    }
    if (row) {
        trace_statement_v(run);
        (this->*row->run_v)(run);
        return;
    }
    for (int n = 2; n <= 7; ++n) {
        // The trace line comes before the error, so a statement whose operand cannot be read still
        // shows up in the trace.
        if (!operand_read_b(run, n)) {
            trace_statement_v(run);
            sw = sw_error;
            return;
        }
        row = find_word(3, n);
        // A row found too early is passed over, and the loop reads the next operand before looking
        // again.
        if (row && !reads_on_b(row, n)) {
            run.operands = n;
            trace_statement_v(run);
            (this->*row->run_v)(run);
            return;
        }
    }
    z_p->error_text = "commnd (" + command_word_n->word_s + ") error";
    sw = sw_error;
}

void kk_section_l::done_command_v(run_l& run) {
    if (run.db_trace && result_i != 0 && z_mt_p)
        z_mt_p->trace_v(0, "*?(db_error)?*=" + z_p->db_error_code);
    run.db_trace = false;
    // Result 9 is tested first, so neither IF_ERROR_ nor the ERROR option has a say in it.
    if (result_i == 9) {
        sw = sw_error_a;
    } else if (result_i == 0) {
        // On success a handler flag skips the handling commands up to the ';'. CONTINUE_ cancels
        // that skip and goes straight on.
        sw = continue_flag_i ? sw_next : error_handler_flag_i != 0 ? sw_skip_next : sw_next;
    } else if (error_handler_flag_i == 1 && !continue_flag_i) {
        // The failure is held back: the next command runs as the handler, while a ';' instead of
        // one raises the error. With continue_flag_i set, or a flag other than 1, a failure goes
        // to the error states below.
        run.mode = mode_error_handler;
        sw = sw_next;
    } else {
        kk_program_l* program = program_n();
        sw = program && program->option_value_i(QStringLiteral("ERROR")) != 0 ? sw_error_b : sw_error_a;
    }
}

void kk_section_l::after_if_v(run_l& run) {
    // A word ending in _NOT swaps the outcome: mode_else becomes mode_none and the next command
    // runs, and any other mode becomes mode_else and it is skipped.
    if (command_s.endsWith(QLatin1String("_NOT")))
        run.mode = run.mode == mode_else ? mode_none : mode_else;
    if (run.mode == mode_else && z_mt_p)
        z_mt_p->trace_v(0, ":(skip)");
    sw = sw_next;
}
