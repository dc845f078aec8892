#include "kk_test_home.h"

#include "kk_z_l.h"

kk_test_home::kk_test_home(QString name) {
    z = new kk_z_l(name);
    z->home_root = dir.path();
}

kk_test_home::~kk_test_home() { delete z; }
