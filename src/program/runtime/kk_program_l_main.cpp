// The state machine of a running form: one call per key that ends a field and per
// internal turn. It moves through the current list's items, runs their sections,
// reads, updates and queries records, and ends either waiting at an input field or
// with a request to the window in the exit level (call a program, leave levels).

#include <Qt>

#include "kk_data_l.h"
#include "kk_keyboard_l.h"
#include "kk_listbox_l.h"
#include "kk_paint_list_l.h"
#include "kk_program_l.h"
#include "kk_program_list_l.h"
#include "kk_section_l.h"
#include "kk_sql_l.h"
#include "kk_window_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kk_zz_l.h"

namespace {

// A cursor can stop only at items whose mark2_c is one of these four. main_wait_item_i sends an
// item with another mark back to state 1, so its section runs and the walk goes on without a key.
bool input_mark_b(QChar mark) {
    return mark == QChar(' ') || mark == QChar('!') || mark == QChar('/') || mark == QChar('#');
}

// A step of the state loop that leaves the next state to the states after it.
const int go_on = 0;

}  // namespace

// Levels are counted from the program list; without a list the form counts as one level. Callers
// store the count minus 1 in program_return to leave this level, so 3 levels give 2.
int kk_program_l::level_count_i() {
    return z_mt_p && z_mt_p->program_list_n ? z_p->count_pr_i(z_mt_p->program_list_n->pr_list_n) : 1;
}

// The number is the negated return value of the step that ended main_v and serves only the trace.
// A new way out should get its own number, though 25 is already shared by the places where the
// form simply waits.
void kk_program_l::main_exit_v(int number) {
    z_p->t_v(5, "main_v)" + QString::number(number));
}

// Makes the confirmation item of da_section_n current in place of the record's fields. The caller
// must then fill that item's check_s and clear its value_s, and main_judge_end_v has to run when
// the question is left.
void kk_program_l::main_judge_v() {
    current_list_n = da_section_n;
    kind_s = "JUDGE";
    // The confirmation item belongs to no record, so the record offset is zeroed. States 11 to 14
    // compute it again through set_line_column_v.
    record_y_i = record_x_i = 0;
    data_index_i = section_judge_i;
    current_item_n = z_p->at_da(da_section_n, section_judge_i);
}

// The cell the answer was typed or chosen into would show it through every later paint.
// Where the step marked the cell it gets the form's colour back; else it keeps the
// field's own, which a search field sharing the place has as well.
void kk_program_l::main_judge_end_v() {
    if (program_kind_s == "NOT" || sw_input_set) {
        display_v("", 2, 1, 1, QChar('N'));
        return;
    }
    if (kk_data_l* judge = z_p->at_da(da_section_n, section_judge_i))
        paint_list_n->add_v("", judge->line, judge->column, judge->length0, judge->font_family_s, judge->font,
                            judge->org_brush);
}

// A positive state says where to enter the chain of steps below: each test is "sw <= n", so state
// 4 skips preparation, section and key check and begins with main_outcome_i. A step returns go_on
// to let the following one run, a positive state to start the chain again there, or a negative
// number to leave.
void kk_program_l::main_v(int key, bool shift, int mode) {
    z_p->t_v(5, "main_v(");
    key_mode_i = 0;
    // A stopped section or update has priority over the new key, and its stored key replaces the
    // one passed in. Only when it yields 0 does the key go through main_entry_i.
    int sw = main_resume_i(&key);
    if (sw == 0)
        sw = main_entry_i(&key, shift, mode);
    if (sw < 0)
        return main_exit_v(-sw);

    // Counts items passed without input over the whole call, not per round of the loop, so that
    // main_wait_item_i can end an endless walk.
    int walked = 0;
    for (;;) {
        z_p->t_v(11, "main_v(3/for(sw=" + QString::number(sw));
        int next = go_on;
        if (sw <= 1)
            next = main_prepare_i();
        if (next == go_on && sw <= 2)
            next = main_section_i(key);
        if (next == go_on && sw <= 3)
            main_key_check_v();
        if (next == go_on && sw <= 4)
            next = main_outcome_i(&key);
        // Takes sw by address because it may move the current pass forward to 6, 7 or 10 while
        // returning go_on; the tests below then choose between update and query.
        if (next == go_on && sw <= 5)
            next = main_list_end_i(&sw);
        if (next == go_on && sw <= 8)
            next = main_update_i(sw);
        if (next == go_on && sw <= 9)
            next = main_after_update_i();
        if (next == go_on && sw <= 10)
            next = main_query_i(&key);
        if (next == go_on) {
            if (sw <= 14)
                main_record_list_v(sw);
            // States 11 to 14 end in a plain wait, so they are passed on as 15, which drops the
            // key. main_wait_i never returns go_on, so next is decided after this line.
            next = main_wait_i(sw < 15 ? 15 : sw, &key, mode, &walked);
        }
        if (next < 0)
            return main_exit_v(-next);
        sw = next;
    }
}

// The code of the record is the value of item 0 of da_data_n. Without that item it is empty, which
// the code branches treat as no choice, except main_key_check_v, where empty counts like "2".
QString kk_program_l::main_code_s() {
    kk_data_l* start = z_p->at_da(da_data_n, 0);
    return start ? start->value_s : QString();
}

// Maps the kind stored at the stop to the state that continues it, or 0 when nothing is stopped.
// resume_position_i must still be set on return, since main_section_i hands it to run_section_i
// and clears it afterwards.
int kk_program_l::main_resume_i(int* key) {
    if (resume_position_i < 1)
        return 0;
    traced_section_s.clear();
    if (resume_kind_s == "START" || resume_kind_s == "SET" || resume_kind_s == "DATA") {
        *key = resume_key_i;
        // State 2 goes straight to the section. State 1 would read the record again and clear the
        // message before the section could continue.
        return 2;
    }
    if (resume_kind_s == "BEGIN") {
        begin2_v();
        return -1;
    }
    // Has to be tested before STOP: main_update_i appends _TEST to the stored kind, so a kind like
    // STOP_2_TEST matches both, and state 8 would continue it as the real update.
    if (resume_kind_s.endsWith("TEST"))
        return 6;
    if (resume_kind_s.startsWith("STOP"))
        return 8;
    // A call from the JUDGE item's section is not resumed.
    resume_position_i = 0;
    return 0;
}

// Translates a fresh key into a first state. Enter, Escape and plain Tab are settled here, so the
// key methods behind main_key_i see only what is left over.
int kk_program_l::main_entry_i(int* key, bool shift, int mode) {
    z_p->t_v(11, "main_v(1/for(sw=0");
    const int enter = Qt::Key_Enter;
    kk_listbox_l* list = z_mt_p->listbox_n;
    if (list && list->sw != 0)
        list->clear_v();
    // Mode 0 is an internal turn, not a key. With return_sql at 2 it starts the search list
    // afresh, unless the program kind is NOT; otherwise it goes on at state 5 with the item that
    // is current.
    if (mode == 0) {
        if (z_p->return_sql != 2)
            return 5;
        z_p->return_sql = 0;
        if (program_kind_s == "NOT")
            return 5;
        begin_set_b(set_begin_i);
        paging_s = "PAGE";
        display_v(2);
        *key = enter;
        return 1;
    }
    display_v(2);
    if (*key == enter)
        return 1;
    if (*key == Qt::Key_Escape) {
        // State 11 first restores the record from its row, then returns to the record list, so
        // Escape drops the edits.
        if (program_kind_s == "INPUT" && kind_s == "DATA")
            return 11;
        if (kind_s == "JUDGE") {
            main_judge_end_v();
            if (program_kind_s == "INPUT") {
                // The JUDGE step stands at no record: the record's own row shows again
                // what it showed before, not the lines of the form.
                data_show_sql0_v();
                return 12;
            }
            // With at least one input field in the record, Escape takes the user from the question
            // back to the fields. Without one there is nothing to go back to, and the level is
            // left below.
            if (last_data_input_i != -1) {
                begin_data_v();
                return 5;
            }
        }
        if (z_mt_p->run_mode == QChar('M')) {
            if (keyboard_n)
                keyboard_n->auto_v(1, "00");
            return 1;
        }
        z_p->program_return = level_count_i() - 1;
        return -2;
    }
    // Keys other than Enter and Escape do not answer the question; state 15 drops them and waits
    // again.
    if (kind_s == "JUDGE")
        return 15;
    if (*key == Qt::Key_Tab && !shift && (kind_s == "DATA" || kind_s == "SET"))
        return 1;
    return main_key_i(key, shift);
}

int kk_program_l::main_prepare_i() {
    // A failure that is already set skips the section: state 3 leads on to main_outcome_i, which
    // decides where the form waits. Continuing here would clear error_text and lose the message.
    if (z_mt_p->status_code != z_p->result_codes[1])
        return 3;
    z_p->error_text.clear();
    display_msg_v(0);
    if (kind_s == "START") {
        data_from_sql0_v();
        if (section("SQL", section_sql_i) != 0)
            return -7;
        const QString code = main_code_s();
        // The values are saved before the section and the fields can change them, for change and
        // delete codes alike. Code "1" saves later, in main_outcome_i.
        if (code == "2" || code == "3")
            data_save_v("DATA");
        if (main_code_s() == "1" && option_value_i("1_TABLE") != 0 && z_mt_p->sql_n &&
            z_mt_p->sql_n->table_1(key_columns_s, main_table_s) != 0) {
            if (z_mt_p->status_code == z_p->result_codes[4])
                return -8;
            jump_index_i = -1;
            return 15;
        }
    }
    current_item_n = z_p->at_da(current_list_n, data_index_i);
    if (current_item_n) {
        kk_zz_l hash, at, star, amp;
        z_p->work_text = z_mt_p->alias_s(&hash, &at, &star, &amp, current_item_n);
        // A search condition is built only when alias_s finds no star and the value is not blank.
        // In every other case where_s is emptied, so a condition from an earlier value cannot stay
        // behind.
        current_item_n->where_s = star.position_i == 0 && !z_p->trim_s(current_item_n->value_s).isEmpty()
                                      ? z_mt_p->set_where_s(current_item_n)
                                      : QString();
    }
    return go_on;
}

// Runs the section of the current item and sorts its endings: a call to another program, a
// failure, or success, which leaves the next item to main_outcome_i.
int kk_program_l::main_section_i(int key) {
    const int ok = z_p->result_codes[1];
    const int abort = z_p->result_codes[4];
    section_result_i = run_section_i(kind_s, z_p->at_da(current_list_n, data_index_i), resume_position_i);
    // Cleared at once, because the next section must begin at its start and main_resume_i would
    // otherwise take the next key for a continuation.
    resume_position_i = 0;
    if (z_p->program_return == -2) {
        // Position, kind and key are kept together so that main_resume_i can enter this same
        // section again with the same key once the called program is done.
        resume_position_i = section_n ? section_n->stop_position_i : 0;
        resume_kind_s = kind_s;
        resume_key_i = key;
        return -9;
    }
    if (section_result_i != 0) {
        if (z_mt_p->status_code == abort)
            return -10;
        // After an EXIT2 jump the form returns to the item that jumped. If item 4 jumped to item 7
        // and the section of 7 fails, the wait is at 4. Index 0 stands for no jump.
        if (exit2_index_i > 0)
            data_index_i = exit2_index_i;
        exit2_index_i = 0;
        jump_index_i = -1;
        return 15;
    }
    exit2_index_i = 0;
    if (kind_s == "START" && main_code_s() == "0" && z_mt_p->status_code == ok &&
        (z_p->program_return == -1 || z_p->program_return == level_count_i())) {
        // Code "0" also asks for a call, but resume_position_i is 0 here, so the next key is
        // handled as a new one and the section is not continued.
        z_p->program_return = -2;
        z_mt_p->sw_exit = 0;
        return -11;
    }
    if (section_color() != 0)
        return -12;
    return go_on;
}

// Checks the key typed for a record with code "2" or no code, by running the Z_CANCEL select. The
// status changes only on failure: a bad result, or a first row whose first value is empty. An
// answer without rows passes.
void kk_program_l::main_key_check_v() {
    const int failed = z_p->result_codes[3];
    kk_data_l* item = z_p->at_da(current_list_n, data_index_i);
    const QString code = main_code_s();
    if (data_index_i == key_index_i && kind_s == "DATA" && (code == "2" || code.isEmpty()) &&
        option_value_i("2") == 0 && option_value_i("2_KEY") == 0 && !main_table_s.isEmpty() && item &&
        item->mark2_c != QChar('O') && item->mark2_c != QChar('N') && z_mt_p->sql_n) {
        const int result = z_mt_p->sql_n->sql_usr2(get_sql_select_s("Z_CANCEL", 0), z_p->default_owner);
        s_l* rows = z_mt_p->sql_n->s_result_n;
        if (result != 0) {
            z_mt_p->status_code = failed;
        } else if (z_p->count_s_i(rows) >= 1 && z_p->at_s(rows, 0).isEmpty()) {
            z_p->error_text = language_text_s(z_mt_p->ng_find_index);
            z_mt_p->status_code = failed;
        }
    }
}

// Turns status_code and sw_exit into the next item. Failures are settled first, then a request to
// leave, then the start of a record, and last the step or jump inside a list.
int kk_program_l::main_outcome_i(int* key) {
    const int ok = z_p->result_codes[1];
    const int failed = z_p->result_codes[3];
    const int abort = z_p->result_codes[4];
    if (z_mt_p->status_code == failed) {
        jump_index_i = -1;
        // State 16 puts the cursor back at the last field that waited. If no field has waited yet,
        // an INPUT form returns to the record list, and for other cases the failure becomes an
        // abort that ends the call.
        if (last_index_i != -1)
            return 16;
        if (program_kind_s == "INPUT" && kind_s == "DATA")
            return 11;
        z_mt_p->status_code = abort;
    }
    if (z_mt_p->status_code != ok || z_p->program_return != -1) {
        z_mt_p->sw_exit = 0;
        return -13;
    }
    if (kind_s == "START") {
        // Forgets the fields of the previous record. Otherwise a failure before the first field of
        // this one would send the form back to a stale index.
        last_index_i = -1;
        kk_window_l* window = z_mt_p->window_n;
        const QString code = main_code_s();
        if (code == "2" || code == "3") {
            // The scroll range is set to 0 while one record is being worked on; state 12 puts
            // y_max_i and y_page_i back. Both places need the same sw_y_scroll test.
            if (sw_y_scroll != 0 && window)
                window->y_scroll_set_max_large_v(0, window->y_scroll_large_i());
            kind_s = "DATA";
            // An exit from the START section chooses the first field itself; otherwise entry
            // begins behind the START item, so index 0 becomes 1.
            data_index_i = z_mt_p->sw_exit != 0 ? exit_index_i : data_index_i + 1;
            first_index_i = -1;
        } else if (code == "1") {
            data_save_v("DATA");
            if (sw_y_scroll != 0 && window)
                window->y_scroll_set_max_large_v(0, window->y_scroll_large_i());
            main_judge_v();
            current_item_n->check_s = "1," + z_p->lang_find_s("STOP_1");
            current_item_n->value_s.clear();
            if (program_kind_s == "NOT" || sw_input_set)
                display_v("", 2, 1, 1, QChar('W'));
        } else {
            // A code that changes nothing leaves the record list where it is:
            // handing the key on would pick the same code again, for ever.
            *key = 0;
        }
        z_mt_p->sw_exit = 0;
        return 5;
    }
    exit2_index_i = 0;
    switch (z_mt_p->sw_exit) {
    case 0:
        ++data_index_i;
        break;
    case 1:
        // A jump to the item itself has to drop the key. With Enter kept, a search field would
        // pass the wait and run the same section again without end.
        if (data_index_i == exit_index_i)
            *key = 0;
        data_index_i = exit_index_i;
        z_mt_p->sw_exit = 0;
        break;
    case 2:
        exit2_index_i = data_index_i;
        data_index_i = exit_index_i;
        current_item_n = z_p->at_da(current_list_n, data_index_i);
        z_mt_p->sw_exit = 0;
        z_mt_p->trace_v(0, "*=(" + QString::number(level_count_i()) + "," + kind_s + "=" +
                               (current_item_n ? current_item_n->name_s : QString()) + ")(SECTION_1,EXIT2)=*");
        // EXIT2 runs the target's section at once, without a wait there, while exit2_index_i
        // remembers where to return on failure.
        return 1;
    default:
        // sw_exit stays set here on purpose. The wait step accepts the target whatever its mark,
        // records it as the last field, clears sw_exit and then runs its section without a key.
        data_index_i = exit_index_i;
        break;
    }
    return go_on;
}

int kk_program_l::main_list_end_i(int* sw) {
    // State 17 waits like 15 but keeps the key, so Down or Enter can carry on through further
    // items.
    if (data_index_i < z_p->count_da_i(current_list_n))
        return 17;
    if (kind_s == "DATA" && program_kind_s == "NOT" && !main_table_s.isEmpty() && option_value_i("PROGRAM") == 0) {
        main_judge_v();
        kk_data_l* start = z_p->at_da(da_data_n, 0);
        const struct {
            const char* option;
            const char* code;
            const char* text;
        } choices[] = {{"2", "2", "STOP_2"}, {"3", "3", "STOP_3"}, {"1", "1", "STOP_1"}};
        bool chosen = false;
        // The first option that is 0 wins, in the order 2, 3, 1. With option 2 set to 1 and
        // options 3 and 1 at 0, code "3" is stored and "1" is no longer looked at.
        for (const auto& choice : choices)
            if (!chosen && option_value_i(choice.option) == 0) {
                current_item_n->check_s = QString(choice.code) + "," + z_p->lang_find_s(choice.text);
                if (start)
                    start->value_s = choice.code;
                chosen = true;
            }
        if (!chosen && start)
            start->value_s.clear();
        current_item_n->value_s.clear();
        // With option JUDGE at 0 the form waits for an answer. Otherwise control falls through
        // with kind_s already JUDGE, and the update below runs without a question.
        if (option_value_i("JUDGE") == 0) {
            display_v(0);
            return 5;
        }
    }
    if ((kind_s == "JUDGE" || kind_s == "DATA") && program_kind_s != "OUTPUT") {
        // main_update_i skips the real run when this is not 0, so the result of an earlier section
        // must not reach it.
        section_result_i = 0;
        if (kind_s == "JUDGE")
            main_judge_end_v();
        if (option_value_i("PROGRAM_TEST") != 0 && z_p->environment == "REAL" && z_p->system_environment == "REAL")
            *sw = 6;
        else
            *sw = 7;
    } else {
        *sw = 10;
    }
    return go_on;
}

// State 6 runs the TEST update and then the real one, 7 only the real one, and 8 continues a real
// one that was stopped. State 8 therefore ignores section_result_i, which may be left from before
// the stop.
int kk_program_l::main_update_i(int sw) {
    const int ok = z_p->result_codes[1];
    const int failed = z_p->result_codes[3];
    const int abort = z_p->result_codes[4];
    if (sw <= 6) {
        section_result_i = program_i(1, "TEST");
        if (z_p->program_return == -2) {
            // The suffix is what lets main_resume_i continue in state 6 and still run the real
            // update afterwards.
            resume_kind_s += "_TEST";
            return -15;
        }
        if (section_result_i != 0 && z_mt_p->status_code == abort)
            return -16;
    }
    // A test run that failed skips the real update.
    if (sw <= 7 && section_result_i != 0)
        return go_on;
    section_result_i = program_i(option_value_i("PROGRAM_ERROR"), z_p->system_environment);
    if (z_p->program_return == -2)
        return -17;
    if (section_result_i != 0) {
        if (z_mt_p->status_code == abort)
            return -18;
        // A failed update that left the status at ok is marked as failed, so that later steps do
        // not take it for success.
        if (z_mt_p->status_code == ok)
            z_mt_p->status_code = failed;
    }
    return go_on;
}

int kk_program_l::main_after_update_i() {
    if (z_mt_p->run_mode == QChar('J'))
        z_mt_p->sw_use_job = 1;
    // The code is used up with the update; left in place it would apply to the next record.
    if (kk_data_l* start = z_p->at_da(da_data_n, 0))
        start->value_s.clear();
    // State 12 and not 11: the record is not read back from its row as it is after Escape.
    if (program_kind_s == "INPUT")
        return 12;
    // A record that was not stored stays for correction: its message shows at
    // the next wait instead of the next program running as if it had been.
    if (program_block_i != 0 && section_result_i == 0) {
        z_p->program_return = -2;
        // The confirmation step left the section list current; the level
        // takes the next record in the DATA list when it is top again.
        begin_data_v();
        return -19;
    }
    if (last_data_input_i == -1) {
        z_p->program_return = level_count_i() - 1;
        return -20;
    }
    begin_data_v();
    data_save_v("DATA");
    return 17;
}

int kk_program_l::main_query_i(int* key) {
    if (kind_s == "PASSWORD") {
        if (password_b(0)) {
            begin2_v();
            return -21;
        }
        data_index_i = person_index_i;
        return 17;
    }
    if (kind_s == "SET" && *key != 0) {
        // Only an abort ends the call. After any other outcome of the query the form returns to
        // the search fields.
        if (!run_sql_b() && z_mt_p->status_code == z_p->result_codes[4])
            return -22;
        if (z_mt_p->run_mode == QChar('J'))
            z_mt_p->sw_use_job = 1;
        // Dropping the key matters here: Enter passes the wait in kind SET, and the same query
        // would run again.
        begin_set_b(set_begin_i);
        *key = 0;
        return 17;
    }
    data_index_i = set_begin_i;
    return 15;
}

// Brings the form to the record list from four depths: 11 restores the record first, 12 only
// returns to the list, 13 comes from the search fields, and 14 just moves to another record.
void kk_program_l::main_record_list_v(int sw) {
    // The try's own edits are dropped: the record shows what its row holds, what was
    // typed in a try left not done included.
    if (sw <= 11)
        data_show_sql0_v();
    if (sw <= 12) {
        kind_s = "START";
        data_index_i = 0;
        current_list_n = da_data_n;
        if (sw_y_scroll != 0 && z_mt_p->window_n)
            z_mt_p->window_n->y_scroll_set_max_large_v(y_max_i, y_page_i);
    } else if (sw <= 13) {
        set_cancel_v();
        kind_s = "START";
        data_index_i = 0;
        current_list_n = da_data_n;
        if (option_value_i("0") != 0) {
            if (kk_data_l* start = z_p->at_da(da_data_n, 0))
                start->check_s = "0," + z_p->lang_find_s("START_0");
        }
        paging_s = "LINE";
    }
    // All four states need this, since row or column may have changed. Row 3 with a height of 2
    // and a first line of 5 gives line offset 2 * 2 + 5 = 9.
    set_line_column_v();
}

int kk_program_l::main_key_i(int* key, bool shift) {
    z_p->t_v(11, "main_v(2/for(sw=0");
    if (kind_s == "SET" && data_index_i == set_first_i)
        return main_key_paging_i(*key, shift);
    if (kind_s == "DATA" || kind_s == "SET")
        return main_key_field_i(*key, shift);
    if (kind_s == "START")
        return main_key_record_i(key, shift);
    if (kind_s == "PASSWORD")
        return main_key_password_i(*key);
    return 0;
}

// Keys at the first search item page through the result. Down goes forward, Left changes to the
// record list or switches between PAGE and LINE, and whatever key remains goes back. Shift forces
// line steps for one key.
int kk_program_l::main_key_paging_i(int k, bool shift) {
    const int abort = z_p->result_codes[4];
    if (k == 0)
        return 15;
    const bool line = paging_s == "LINE" || shift;
    if (k == Qt::Key_Down) {
        line ? scroll_y_line_down_v(1) : scroll_y_page_down_v(1);
        return z_mt_p->status_code == abort ? -4 : 15;
    }
    if (k == Qt::Key_Left) {
        const bool to_list = program_kind_s == "INPUT" || (program_kind_s == "OUTPUT" && option_value_i("0") == 1);
        if (to_list) {
            int records = record_count_i;
            // In this case the number of rows on the screen decides whether there is a list to
            // enter, not the number of records found.
            if (program_kind_s == "INPUT" && option_value_i("2") != 1 && option_value_i("MAX") != 1)
                records = column_count_i[0];
            return records > 0 ? 13 : 15;
        }
        paging_s = paging_s == "PAGE" ? "LINE" : "PAGE";
        return 15;
    }
    line ? scroll_y_line_up_v(1) : scroll_y_page_up_v(1);
    return z_mt_p->status_code == abort ? -3 : 15;
}

int kk_program_l::main_key_field_i(int k, bool shift) {
    if (k == Qt::Key_Up) {
        if (first_index_i != -1) {
            data_index_i = first_index_i;
            return 5;
        }
        return 0;
    }
    if (k == Qt::Key_Left || (k == Qt::Key_Tab && shift) || k == Qt::Key_Backtab) {
        kk_data_l* item = z_p->at_da(current_list_n, data_index_i);
        // Despite its name, next_index holds the field that waited before this one, set in
        // main_wait_at_i; -1 means there is none.
        if (item && item->next_index != -1)
            data_index_i = item->next_index;
        return 15;
    }
    return k == 0 ? 15 : 0;
}

int kk_program_l::main_key_record_i(int* key, bool shift) {
    const int k = *key;
    // An empty key that is no mouse click acts as Enter, so the START section runs for the current
    // record.
    if (k == 0 && !sw_click) {
        *key = Qt::Key_Enter;
        return 0;
    }
    kk_data_l* start = z_p->at_da(da_data_n, 0);
    // A code typed before the move must not be applied to the record moved to.
    if (start)
        start->value_s.clear();
    display_v(0);
    if (k == Qt::Key_Tab || k == Qt::Key_Backtab || k == Qt::Key_Right)
        return main_key_column_i(k, shift);
    if (sw_click) {
        sw_click = false;
        record_row_i = click_row_i;
        record_column_i = click_column_i;
        set_record_cnt_v();
        return 14;
    }
    if (k == Qt::Key_Down)
        return main_key_down_i();
    if (k == Qt::Key_Up)
        return main_key_up_i();
    if (k == Qt::Key_Left) {
        begin_set_b(set_begin_i);
        paging_s = "PAGE";
        return 15;
    }
    if (k == Qt::Key_Home) {
        set_record_cnt_first_v();
        return 14;
    }
    if (k == Qt::Key_End)
        return main_key_end_i();
    return 0;
}

// Moves sideways and wraps round at both ends. Where only existing records may be reached, columns
// without a record in the current row are passed over.
int kk_program_l::main_key_column_i(int k, bool shift) {
    if (record_columns_i < 2)
        return 14;
    const int rows = qMax(record_rows_i, 1);
    const bool to_last_record = program_kind_s == "OUTPUT" || option_value_i("2") == 1 || option_value_i("MAX") == 1;
    // The record number at the current row of a column.
    const auto record_at = [this, rows](int column) {
        // On page 2 with 12 records a page, base 1, 4 rows, column 3 and row 2 this is 12 + 1 + 8
        // + 2 - 1 = 22.
        return (page_no_i - 1) * page_records_i + page_base_i + (column - 1) * rows + record_row_i - 1;
    };
    if (shift || k == Qt::Key_Backtab) {
        if (record_column_i > 1) {
            --record_column_i;
        } else if (to_last_record) {
            int column = record_columns_i;
            // Looks leftwards for the last column that has a record. With 20 records, column 3
            // would be record 22 in the example above and is refused; column 2 is record 18 and is
            // taken.
            while (column > 1 && record_at(column) > record_count_i)
                --column;
            if (column == record_column_i)
                return 0;
            record_column_i = column;
        } else {
            record_column_i = record_columns_i;
        }
    } else if (record_column_i >= record_columns_i) {
        record_column_i = 1;
    } else {
        ++record_column_i;
        if (to_last_record && record_at(record_column_i) > record_count_i)
            record_column_i = 1;
    }
    set_record_cnt_v();
    return 14;
}

// Records run down a column and then on to the next. From row 4 of 4 in column 1 the cursor goes
// to row 1 of column 2. In the last cell the list scrolls instead, and row and column stay.
int kk_program_l::main_key_down_i() {
    if (record_no_i >= record_last_i)
        return 15;
    ++record_no_i;
    if (record_row_i < record_rows_i) {
        ++record_row_i;
    } else if (record_column_i < record_columns_i) {
        ++record_column_i;
        record_row_i = 1;
    } else if (row_index_i[0] + column_count_i[0] < z_p->count_s_i(s_rows_n) - 1) {
        scroll_y_line_down_v(0);
        if (z_mt_p->status_code == z_p->result_codes[4])
            return -5;
    }
    return 14;
}

int kk_program_l::main_key_up_i() {
    if (record_no_i <= 1)
        return 15;
    --record_no_i;
    if (record_row_i > 1) {
        --record_row_i;
    } else if (record_column_i > 1) {
        --record_column_i;
        record_row_i = record_rows_i;
    } else if (row_index_i[0] > 0) {
        scroll_y_line_up_v(0);
        if (z_mt_p->status_code == z_p->result_codes[4])
            return -6;
    }
    return 14;
}

int kk_program_l::main_key_end_i() {
    const int rows = qMax(record_rows_i, 1);
    // Page 2 with 12 records a page and base 1 ends at 12 + 12 + 1 - 1 = 24.
    record_no_i = page_records_i + (page_no_i - 1) * page_records_i + page_base_i - 1;
    if (record_no_i > record_count_i && program_kind_s != "INPUT") {
        record_no_i = record_count_i;
        // Offset of the last record on its page, from 0. With 20 records it is 20 - 12 - 1 = 7,
        // and 4 rows give row 7 % 4 + 1 = 4 and column 7 / 4 + 1 = 2.
        const int n = record_count_i - (page_no_i - 1) * page_records_i - page_base_i;
        record_row_i = n % rows + 1;
        record_column_i = n / rows + 1;
    } else {
        record_row_i = record_rows_i;
        record_column_i = record_columns_i;
    }
    return 14;
}

int kk_program_l::main_key_password_i(int k) {
    if (k == Qt::Key_Left || k == Qt::Key_Up) {
        data_index_i = person_index_i;
        return 15;
    }
    return k == 0 ? 15 : 0;
}

// Places the form at an item, shows it, and then either stops for the user or passes the item with
// a key of its own. The field editor is opened before that decision, because passing sends the key
// to it.
int kk_program_l::main_wait_i(int state, int* key, int mode, int* walked) {
    main_wait_enter_v(state, key, mode);
    int next = main_wait_item_i(walked);
    if (next == go_on)
        next = main_wait_at_i(key);
    if (next != go_on)
        return next;
    main_wait_show_v();
    main_wait_keyboard_v(key);
    if (!main_wait_passes_b(*key))
        return main_wait_stop_i();
    return main_wait_pass_i(key);
}

void kk_program_l::main_wait_enter_v(int state, int* key, int mode) {
    if (state == 15) {
        *key = 0;
    } else if (state == 16) {
        z_mt_p->sw_exit = 0;
        key_mode_i = mode;
        data_index_i = last_index_i;
        // After a failure Down is replaced by Tab, since Down would pass the very field that needs
        // correcting.
        if (*key == Qt::Key_Down)
            *key = Qt::Key_Tab;
    }

    z_mt_p->sw_on_keyboard = 0;
    z_p->t_v(11, "z_mt_p->sw_on_keyboard=0");
    z_mt_p->sw_keyboard = 0;
    z_p->t_v(11, "z_mt_p->sw_keyboard=0");
}

int kk_program_l::main_wait_item_i(int* walked) {
    current_item_n = z_p->at_da(current_list_n, data_index_i);
    if (!current_item_n) {
        // A list with no item there (a form without search lines): the form waits with
        // no field, and the next key moves it on.
        jump_index_i = -1;
        if (z_mt_p->sql_n)
            z_mt_p->sql_n->sql_close_v(z_p->commit_code, 1);
        return -25;
    }
    z_mt_p->trace_v(0, "*=(" + QString::number(level_count_i()) + "," + kind_s + "=" + current_item_n->name_s + ")=*");
    traced_section_s.clear();
    {
        kk_zz_l hash, at, star, amp;
        z_p->work_text = z_mt_p->alias_s(&hash, &at, &star, &amp, current_item_n);
    }
    z_p->set_mark = kind_s == "SET" ? "S" : "";

    if (!input_mark_b(current_item_n->mark2_c) && z_mt_p->sw_exit != 3) {
        // A list without any input item would be walked round for ever: after two
        // rounds the form waits at the item it stands on.
        if (++*walked > 2 * (z_p->count_da_i(current_list_n) + 2)) {
            jump_index_i = -1;
            return -25;
        }
        return 1;
    }
    return go_on;
}

int kk_program_l::main_wait_at_i(int* key) {
    // When deleting, K items need no input. State 4 steps past them without running their section
    // or key check.
    if (current_item_n->mark1_c == QChar('K') && main_code_s() == "3")
        return 4;
    if ((*key == Qt::Key_Down &&
         (current_item_n->mark2_c == QChar('/') || current_item_n->mark2_c == QChar('#'))) ||
        z_mt_p->run_mode == QChar('M'))
        *key = 0;

    // Must come before the status and error text are reset below, because it reads both to choose
    // between the item's own message and the error.
    display_msg_v(1);
    // The way back is recorded only on a forward move. Going from field 2 to 5 stores 2 in item 5;
    // returning to 2 stores nothing, so the chain cannot turn into a circle.
    if (last_index_i < data_index_i)
        current_item_n->next_index = last_index_i;
    if (first_index_i == -1)
        first_index_i = data_index_i;
    last_index_i = data_index_i;
    z_mt_p->status_code = z_p->result_codes[1];
    z_p->error_text.clear();

    if (z_mt_p->sw_exit != 0) {
        data_index_i = exit_index_i;
        z_mt_p->sw_exit = 0;
        return 1;
    }
    return go_on;
}

void kk_program_l::main_wait_show_v() {
    kk_window_l* window = z_mt_p->window_n;
    if (sw_y_scroll == 2 && window) {
        // First visible record row, from 0: page 3 with 4 rows and base 1 gives 8. The result is
        // then limited to the range of the scroll bar.
        const int value = (page_no_i - 1) * record_rows_i + page_base_i - 1;
        window->y_scroll_set_value_v(qBound(0, value, qMax(0, window->y_scroll_max_i())));
    }
    // The status line shows the choices of the record as it stands after the step.
    const bool input = program_kind_s == "INPUT";
    if (record_message_i != -1 && input)
        record_state_set_v(record_no_i, record_message_i);
    main_wait_choices_v();
    // The status line is built in message_item as well, so a record message has to be put there
    // after this call or it would be overwritten.
    display_page_v();
    if (record_message_i != -1) {
        if (!input) {
            message_item->value_s = language_text_s(record_message_i);
            display_msg_v(-1);
        } else {
            kk_data_l* first = z_p->at_da(da_data_n, 0);
            display_v(language_text_s(record_message_i), record_y_i + (first ? first->line : 0), record_x_i + 1, 10,
                      QChar('L'));
        }
        record_message_i = -1;
    }
}

// Builds check_s as alternating codes and texts. Code 0 is offered when its option is not 0, the
// others when theirs is 0. A record that is not present offers only 2, and one beyond the record
// states offers nothing.
void kk_program_l::main_wait_choices_v() {
    kk_data_l* start = z_p->at_da(da_data_n, 0);
    if (kind_s != "START" || program_kind_s != "INPUT" || !start)
        return;
    start->check_s.clear();
    if (record_no_i < z_p->count_i_i(record_state_n)) {
        const bool present = record_present_b(record_no_i);
        QStringList choices;
        if (present && option_value_i("0") != 0)
            choices << "0," + z_p->lang_find_s("START_0");
        if (present && option_value_i("1") == 0)
            choices << "1," + z_p->lang_find_s("START_1");
        if (option_value_i("2") == 0)
            choices << "2," + z_p->lang_find_s("START_2");
        if (present && option_value_i("3") == 0)
            choices << "3," + z_p->lang_find_s("START_3");
        start->check_s = choices.join(",");
    }
}

void kk_program_l::main_wait_keyboard_v(int* key) {
    kk_listbox_l* list = z_mt_p->listbox_n;
    if (list && list->listbox(record_y_i, record_x_i, *key) == 9)
        z_mt_p->status_code = 1;
    if (keyboard_n)
        keyboard_n->keyboard_v(current_item_n, record_y_i, record_x_i, key_mode_i, kind_s);
    if (kk_window_l* window = z_mt_p->window_n)
        window->keyboard_scroll_v();
    z_p->t_v(11, "z_mt_p->listbox_n->sw=" + QString::number(list ? list->sw : 0) + ")");

    // As many values as columns means the selection list has exactly one row. With 2 columns, 2
    // values are one row and are filled in; 4 values are two rows and the user has to choose.
    if (list && list->sw == 2 && list->columns_i > 0 && z_p->count_s_i(list->values_n) == list->columns_i &&
        !z_p->at_s(list->values_n, 0).isEmpty() && (kind_s == "SET" || kind_s == "DATA")) {
        const QString value = z_p->at_s(list->values_n, 0);
        const QString type = current_item_n->type1_s;
        // With length1 6 and length2 4, "12345" fits and "123" does not, unless the type is +, -
        // or F, for which the minimum is not applied.
        const bool fits = value.length() <= current_item_n->length1 &&
                          (current_item_n->length2 == 0 || value.length() >= current_item_n->length2 ||
                           type == "+" || type == "-" || type == "F");
        if (fits && keyboard_n) {
            keyboard_n->caret_v(0);
            keyboard_n->auto_v(1, value);
        }
    }
}

bool kk_program_l::main_wait_passes_b(int key) {
    const int enter = Qt::Key_Enter;
    // The record list waits at the same item after a code that changes nothing: only a
    // shown selection list can take the key there, handing it to the field editor
    // would run the same record again and again.
    kk_listbox_l* list = z_mt_p->listbox_n;
    const bool list_shown = list && list->sw != 0;
    // True means the item is passed without stopping: Down walks through fields, Enter leaves a
    // search field, items before jump_index_i are skipped, and a pending exit carries on.
    return (key == Qt::Key_Down && (kind_s == "SET" || kind_s == "DATA")) ||
           ((kind_s == "SET" || (kind_s == "START" && list_shown)) && (key == enter || data_index_i < jump_index_i)) ||
           (kind_s != "START" && kind_s != "SET" &&
            (data_index_i < jump_index_i ||
             (kind_s == "DATA" && program_kind_s == "NOT" && sw_first_enter && key == enter))) ||
           z_mt_p->sw_exit != 0;
}

int kk_program_l::main_wait_stop_i() {
    if (kind_s == "DATA")
        sw_first_enter = false;
    jump_index_i = -1;
    if (z_mt_p->sql_n)
        z_mt_p->sql_n->sql_close_v(z_p->commit_code, 1);
    if (z_p->return_sql == 2) {
        // Cleared before the nested call, so main_entry_i goes on at state 5 there and does not
        // start the search again.
        z_p->return_sql = 0;
        main_v(Qt::Key_Enter, false, 0);
    }
    return -25;
}

int kk_program_l::main_wait_pass_i(int* key) {
    const int enter = Qt::Key_Enter;
    kk_listbox_l* list = z_mt_p->listbox_n;
    kk_window_l* window = z_mt_p->window_n;
    z_mt_p->sw_exit = 0;
    int injected = Qt::Key_Tab;
    if (kind_s == "DATA" && program_kind_s == "NOT" && sw_first_enter) {
        sw_first_enter = false;
        if (keyboard_n)
            keyboard_n->caret_v(0);
        if (window)
            window->repaint_v();
        // The first Enter in such a form is handed to the editor as Enter; all other passes use
        // Tab. The flag is cleared first, so this happens once.
        injected = enter;
    }
    if (!list || list->sw == 0) {
        if (keyboard_n && keyboard_n->key_down_v(injected, false, false) != 0) {
            jump_index_i = -1;
            return -24;
        }
    } else if (!list->key_down_b(*key)) {
        // The selection list did not finish with this key, so it is shown again and the call ends,
        // leaving the user to go on choosing.
        if (z_mt_p->status_code == z_p->result_codes[1])
            list->listbox(record_y_i, record_x_i, 0);
        jump_index_i = -1;
        return -23;
    }
    display_v(2);
    z_mt_p->sw_on_keyboard = 0;
    z_mt_p->sw_keyboard = 0;
    // The item now counts as entered; state 1 prepares it and runs its section.
    return 1;
}
