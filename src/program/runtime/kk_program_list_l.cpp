#include "kk_program_list_l.h"

#include "kk_z_l.h"

kk_program_list_l::kk_program_list_l(kk_z_l* z, kk_z_mt_l* z_mt)
    : z_p(z), z_mt_p(z_mt), pr_list_n(new pr_l) {}

kk_program_list_l::~kk_program_list_l() {
    z_p->clear_pr_v(pr_list_n);
    delete pr_list_n;
}
