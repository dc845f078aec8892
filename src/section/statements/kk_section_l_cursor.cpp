// CURSOR and CURSOR2: a loop over one table's rows generated as a block of the
// database's procedural SQL and run in the server.

#include "kk_section_l.h"
#include "kk_section_l_run.h"

void kk_section_l::cursor_v(run_l& run) {
    pending_v(run);
}
