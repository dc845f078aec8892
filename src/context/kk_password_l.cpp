#include "kk_password_l.h"

kk_password_l::kk_password_l(kk_z_l* z) : z_p(z) {}
