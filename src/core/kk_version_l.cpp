#include "kk_version_l.h"

kk_version_l::kk_version_l(kk_z_l* z) : z_p(z) {}
