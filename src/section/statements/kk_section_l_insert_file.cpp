// INSERT_FILE: a CSV or TAB text file loaded into a table in batches.

#include "kk_section_l.h"
#include "kk_section_l_run.h"

void kk_section_l::insert_file_v(run_l& run) {
    pending_v(run);
}

void kk_section_l::insert_file4_v(run_l& run) {
    pending_v(run);
}
