#include "kk_z_mt_l.h"

#include "kk_db_l.h"
#include "kk_sql_l.h"

kk_z_mt_l::kk_z_mt_l(kxmenu_l* window, kxmenu_l* widget, kk_z_l* z) {
    set_v(z);
    window_n = window;
    widget_n = widget;
}

kk_z_mt_l::~kk_z_mt_l() {
    delete sql_n;
    delete db_n;
}

void kk_z_mt_l::set_v(kk_z_l* z) {
    z_p = z;
    db_n = new kk_db_l(z);
    sql_n = new kk_sql_l(z, this);
}
