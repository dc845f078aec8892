// Small steps of the state machine around the phases: entering the DATA and SET
// phases, keeping and restoring the shown values, and carrying values between the
// record and the result rows, which hold what each record of the list shows.

#include "kk_data_l.h"
#include "kk_program_l.h"
#include "kk_z_l.h"

void kk_program_l::begin_data_v() {
    kind_s = "DATA";
    first_index_i = -1;
    data_index_i = program_index_i;
    current_list_n = da_data_n;
    record_y_i = qMax(record_line_i, 1) - 1 + record_high_i;
    record_x_i = record_width_i;
}

bool kk_program_l::begin_set_b(int index) {
    kind_s = "SET";
    data_index_i = index;
    first_index_i = -1;
    record_x_i = record_y_i = 0;
    current_list_n = da_set_n;
    last_index_i = set_first_i;
    data_save_v("SET");
    return true;
}

void kk_program_l::data_save_v(QString list) {
    if (list == "DATA")
        for (int i = 0; i < z_p->count_da_i(da_data_n); ++i)
            section_color();
    da_l* items = list == "SET" ? da_set_n : da_data_n;
    for (int i = 0; i < z_p->count_da_i(items); ++i) {
        kk_data_l* item = z_p->at_da(items, i);
        item->old_s = item->value_s;
    }
    // What was typed in a try left not done is shown, but it is no value of the table.
    if (list == "DATA" && program_kind_s == "INPUT")
        refused_records_n.restore_v(z_p, items, record_no_i);
}

void kk_program_l::set_cancel_v() {
    for (int i = 1; i < z_p->count_da_i(da_set_n); ++i) {
        kk_data_l* item = z_p->at_da(da_set_n, i);
        item->value_s = item->old_s;
        display_v(2, item, 0, 0);
    }
    section_color();
}

void kk_program_l::data_to_sql0_v() {
    if (program_kind_s != "INPUT")
        return;
    const int columns = column_count_i[0];
    const int last = qMin(columns, z_p->count_da_i(da_data_n) - 1);
    const int values = z_p->count_s_i(s_rows_n);
    for (int i = 1; i <= last; ++i) {
        const int at = (record_no_i - 1) * columns + i - 1;
        // Only places the rows hold: a record beyond them keeps nothing.
        if (at >= 0 && at < values)
            z_p->set_s_v(s_rows_n, at, z_p->at_da(da_data_n, i)->value_s);
    }
}

void kk_program_l::data_from_sql0_v() {
    const int columns = column_count_i[0];
    const int values = z_p->count_s_i(s_rows_n);
    for (int i = 1; i < z_p->count_da_i(da_data_n); ++i) {
        const int at = (record_no_i - 1) * columns + i - 1;
        kk_data_l* item = z_p->at_da(da_data_n, i);
        item->value_s = i > columns || at < 0 || at >= values ? QString() : z_p->at_s(s_rows_n, at);
    }
}

void kk_program_l::data_show_sql0_v() {
    if (program_kind_s != "INPUT")
        return;
    // The COLOR section ends by clearing them; the message line is still to show them.
    const QString text = z_p->error_text, code = z_p->db_error_code, word = z_p->status_word;
    data_from_sql0_v();
    // The record offsets of the JUDGE step are not the record's.
    set_line_column_v();
    for (int i = 1; i < z_p->count_da_i(da_data_n); ++i)
        display_v(2, z_p->at_da(da_data_n, i), "DATA");
    section_color();
    z_p->error_text = text;
    z_p->db_error_code = code;
    z_p->status_word = word;
}

void kk_program_l::record_state_set_v(int record, int state) {
    if (record < 0)
        return;
    while (z_p->count_i_i(record_state_n) <= record)
        z_p->add_i(record_state_n, -1);
    z_p->set_i_v(record_state_n, record, state);
}
