// The exact system names: person, rights and run state; clocks, machine and paths;
// results, counters and program texts; escapes, constants and dialect texts; the fixed
// object-name prefixes, the plain trigger and statement texts and the exact SQL
// fragment names. None is built yet, so every name goes on down the chain.

#include "kk_name_l.h"
#include "kk_program_l.h"

int kk_program_l::system_name_i(kk_name_l* e) {
    (void)e;
    return family_pass;
}
