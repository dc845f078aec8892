#include "kk_write_l.h"

kk_write_l::kk_write_l(kk_z_l* z) : z_p(z) {}
kk_write_l::~kk_write_l() = default;
