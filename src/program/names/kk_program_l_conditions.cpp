// The comparison condition names (_VE&CODE and its family). Not built yet, so every
// name goes on down the chain.

#include "kk_name_l.h"
#include "kk_program_l.h"

int kk_program_l::condition_name_i(kk_name_l* e) {
    (void)e;
    return family_pass;
}
