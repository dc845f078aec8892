#include "kk_read_l.h"

kk_read_l::kk_read_l(kk_z_l* z) : z_p(z) {}
kk_read_l::~kk_read_l() = default;
