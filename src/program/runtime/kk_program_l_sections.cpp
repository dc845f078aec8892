// Running a level's sections: the one seam to the section interpreter, program
// sections with the level's position kept around them, and the record counter.

#include "kk_data_l.h"
#include "kk_program_l.h"
#include "kk_program_list_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kk_zz_l.h"

namespace {

int stack_count_i(kk_z_l* z, kk_z_mt_l* mt) {
    if (!mt || !mt->program_list_n)
        return 0;
    return z->count_pr_i(mt->program_list_n->pr_list_n);
}

}  // namespace

int kk_program_l::run_section_i(QString kind, kk_data_l* item, int position) {
    if (section_runner)
        return section_runner(kind, item, position);
    if (!item || (item->section1_s.isEmpty() && item->section2_s.isEmpty()))
        return 0;
    z_p->error_text = "no section interpreter (" + kind + ")";
    return 9;
}

bool kk_program_l::section_text_b(int index) {
    kk_data_l* item = z_p->at_da(da_section_n, index);
    return item && (!item->section1_s.isEmpty() || !item->section2_s.isEmpty());
}

int kk_program_l::section(QString kind, int index) {
    z_mt_p->trace_v(5, "section(");
    saved_kind_s = kind_s;
    saved_list_n = current_list_n;
    saved_index_i = data_index_i;
    // Nested program sections would overwrite the saved members; keep our own copy.
    const QString kind_before = kind_s;
    da_l* const list_before = current_list_n;
    const int index_before = data_index_i;
    kind_s = kind;
    data_index_i = index;
    current_list_n = da_section_n;
    if (traced_section_s != kind) {
        z_mt_p->trace_v(0, "*=(" + QString::number(stack_count_i(z_p, z_mt_p)) + "," + kind + ")=*");
        traced_section_s = kind;
    }
    z_p->set_mark.clear();
    const int result = run_section_i(kind, z_p->at_da(da_section_n, index), resume_position_i);
    resume_position_i = 0;
    if (z_p->program_return == -2) {
        resume_position_i = z_p->program_cursor ? z_p->program_cursor->position_i : 0;
        resume_kind_s = kind;
    }
    kind_s = kind_before;
    current_list_n = list_before;
    data_index_i = index_before;
    z_mt_p->trace_v(5, "section)");
    return result;
}

void kk_program_l::set_record_cnt_v(int mode) {
    record_no_i = (page_no_i - 1) * page_records_i + page_base_i;
    if (mode == 0) {
        record_column_i = 1;
        record_row_i = 1;
        return;
    }
    record_no_i += (record_column_i - 1) * record_rows_i + record_row_i - 1;
}

void kk_program_l::set_record_cnt_first_v() { set_record_cnt_v(0); }

void kk_program_l::set_record_cnt_v() { set_record_cnt_v(1); }

int kk_program_l::section_color() {
    if (kind_s != "DATA" && kind_s != "SQL" && kind_s != "START")
        return 0;
    const QString kind = kind_s;
    const QString environment = z_p->environment;
    const QString trace_switch = z_p->trace_switch;
    kind_s = "COLOR";
    // A COLOR section runs for every painted record: only level-1 traces.
    z_p->trace_switch = "0";
    const int result = run_section_i("COLOR", z_p->at_da(da_section_n, section_color_i), 0);
    kind_s = kind;
    z_p->environment = environment;
    z_p->trace_switch = trace_switch;
    return result;
}
