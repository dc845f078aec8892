#include "kk_url_l.h"

kk_url_l::kk_url_l(kk_z_l* z, kk_z_mt_l* z_mt) : z_p(z), z_mt_p(z_mt) {}
