// Program events: a program section run with the level's position kept, the start of a
// level with its BEGIN section, the END section, and the record counter.

#include <Qt>

#include "kk_program_l.h"
#include "kk_program_list_l.h"
#include "kk_section_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"

// Points kind_s, the current list and the index at the section while it runs, then puts them back
// from local copies. Callers read 0 as success.
int kk_program_l::section(QString kind, int index) {
    z_p->t_v(5, "section(");
    saved_kind_s = kind_s;
    saved_list_n = current_list_n;
    saved_index_i = data_index_i;
    const QString kept_kind = kind_s;
    da_l* kept_list = current_list_n;
    const int kept_index = data_index_i;
    kind_s = kind;
    data_index_i = index;
    current_list_n = da_section_n;
    if (traced_section_s != kind) {
        // The number of levels is only for the trace, which is written when the section kind
        // differs from the one traced last.
        const int levels = z_mt_p && z_mt_p->program_list_n ? z_p->count_pr_i(z_mt_p->program_list_n->pr_list_n) : 1;
        if (z_mt_p)
            z_mt_p->trace_v(0, "*=(" + QString::number(levels) + "," + kind + ")=*");
        traced_section_s = kind;
    }
    z_p->set_mark = "";
    const int result = run_section_i(kind, z_p->at_da(da_section_n, index), resume_position_i);
    // Cleared as soon as the run has used it, so that a position is left behind only when this run
    // ended in a call.
    resume_position_i = 0;
    if (z_p->program_return == -2) {
        // The section called another program: it goes on after the calling statement
        // when that level returns.
        resume_position_i = section_n ? section_n->stop_position_i : 0;
        resume_kind_s = kind;
    }
    // A nested program section may have used the saved members in between.
    kind_s = kept_kind;
    current_list_n = kept_list;
    data_index_i = kept_index;
    z_p->t_v(5, "section)");
    return result;
}

void kk_program_l::begin2_v() {
    z_p->t_v(5, "begin2_v(");
    record_y_i = begin_record_y_i;
    if (section("BEGIN", section_begin_i) != 0) {
        if (z_mt_p)
            z_mt_p->status_code = z_p->result_codes[4];
        return;
    }
    const int levels = z_mt_p && z_mt_p->program_list_n ? z_p->count_pr_i(z_mt_p->program_list_n->pr_list_n) : 1;
    // The level goes no further when BEGIN has called another program (-2) or asked to return to a
    // level other than this one.
    if (z_p->program_return == -2 || (z_p->program_return >= 0 && z_p->program_return != levels))
        return;
    if (!z_mt_p)
        return;
    if (z_mt_p->run_mode == QChar('M') || program_kind_s == "NOT") {
        begin_data_v();
        data_save_v("DATA");
    } else {
        if (set_begin_i == 0)
            display_v(0, z_p->at_da(da_set_n, 0), "SET");
        begin_set_b(1);
    }
    // main_v starts as if Enter had been pressed when BEGIN_ENTER is on, or when a called level
    // has no SET item open for input and so nothing to wait for.
    const int enter = Qt::Key_Enter;
    if (option_value_i("BEGIN_ENTER") != 0)
        main_v(enter, false, 0);
    else if (program_kind_s == "NOT" || levels == 1)
        main_v(0, false, 0);
    else if (last_set_input_i == -1)
        main_v(enter, false, 0);
    else
        main_v(0, false, 0);
}

bool kk_program_l::end_b() {
    z_p->t_v(5, "end_b(");
    return section("END", section_end_i) == 0;
}

// With page 2, 20 records a page and base 1, mode 0 gives (2 - 1) * 20 + 1 = 21 and moves to the
// first cell. Mode 1 keeps the cell: column 2, row 3 with 10 rows adds 10 + 2 and gives 33.
void kk_program_l::set_record_cnt_v(int mode) {
    record_no_i = (page_no_i - 1) * page_records_i + page_base_i;
    if (mode == 0) {
        record_column_i = 1;
        record_row_i = 1;
    } else {
        record_no_i += (record_column_i - 1) * record_rows_i + record_row_i - 1;
    }
}

void kk_program_l::set_record_cnt_first_v() {
    set_record_cnt_v(0);
}

void kk_program_l::set_record_cnt_v() {
    set_record_cnt_v(1);
}
