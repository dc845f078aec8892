#include "kk_zip_l.h"

#include "kk_z_l.h"

kk_zip_l::kk_zip_l(kk_z_l* z) : z_p(z) {}

int kk_zip_l::zip(QString path) {
    result_i = 0;
    path_s = path;
    return path.toLower().endsWith(".zip") ? zip_to_dir() : dir_to_zip();
}

// Archives are neither read nor written: both directions report the path and 1.
int kk_zip_l::zip_to_dir() {
    z_p->error_text = "not file (" + path_s + ")";
    return 1;
}

int kk_zip_l::dir_to_zip() {
    z_p->error_text = "not directory (" + path_s + ")";
    return 1;
}
