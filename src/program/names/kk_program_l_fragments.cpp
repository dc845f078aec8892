// The numbered SQL fragment names (_SELECT3, _WHERE2, _FROM1, ...) and the object-name
// and trigger-text prefixes that stand among them. Not built yet, so every name goes
// on to the prefix dispatch and the plain lookup.

#include "kk_name_l.h"
#include "kk_program_l.h"

int kk_program_l::fragment_name_i(kk_name_l* e) {
    (void)e;
    return family_pass;
}
