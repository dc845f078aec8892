// The function names: the dialect's function map with its half forms "_(" and "_)",
// the built-in functions and the calls passed through to the database. None is built
// yet, so every name goes on down the chain.

#include "kk_name_l.h"
#include "kk_program_l.h"

int kk_program_l::function_map_i(kk_name_l* e) {
    (void)e;
    return family_pass;
}

int kk_program_l::function_call_i(kk_name_l* e) {
    (void)e;
    return family_pass;
}
