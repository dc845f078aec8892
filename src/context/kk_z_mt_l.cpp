/*
 * Builds and tears down the window context around a borrowed kk_z_l, which must outlive it because
 * closing the files goes through that object.
 */
#include "kk_z_mt_l.h"

#include <QStringList>

#include "kk_data_l.h"
#include "kk_db_l.h"
#include "kk_format_l.h"
#include "kk_read_l.h"
#include "kk_socket_l.h"
#include "kk_sql_l.h"
#include "kk_url_l.h"
#include "kk_write_l.h"
#include "kk_z_l.h"
#include "kk_zip_l.h"

kk_z_mt_l::kk_z_mt_l(kk_window_l* window, kk_window_l* widget, kk_z_l* z)
    : read_list_n(new re_l), write_list_n(new wr_l) {
    set_v(z);
    lock_write_n = new kk_write_l(z);
    // format_n receives this object half built: z_p and the services from set_v are in place, but
    // window_n is still null.
    format_n = new kk_format_l(z, this);
    window_n = window;
    widget_n = widget;
    screen_columns = z->min_columns;
    screen_rows = z->min_rows;
}

kk_z_mt_l::~kk_z_mt_l() {
    // Comes first because reporting a lost file can still need the services deleted below.
    read_write_all_close_v();
    delete read_list_n;
    delete write_list_n;
    delete format_n;
    delete lock_write_n;
    delete socket_n;
    delete spare_data_n;
    delete zip_n;
    delete url_n;
    delete sql_n;
    delete db_n;
}

void kk_z_mt_l::set_v(kk_z_l* z) {
    z_p = z;
    db_n = new kk_db_l(z);
    sql_n = new kk_sql_l(z, this);
    url_n = new kk_url_l(z, this);
    zip_n = new kk_zip_l(z);
    spare_data_n = new kk_data_l(z);
    // Until the first lookup, found_data_n points at this empty item instead of null.
    found_data_n = spare_data_n;
    socket_n = new kk_socket_l(z);
}

void kk_z_mt_l::read_write_all_close_v() {
    for (int i = 0; i < z_p->count_re_i(read_list_n); ++i)
        z_p->at_re(read_list_n, i)->read_close_v();
    // error_text holds one message, so each failure is copied at once; two failed writers out of
    // three give two reports, made after both lists are cleared.
    QStringList lost;
    for (int i = 0; i < z_p->count_wr_i(write_list_n); ++i)
        if (!z_p->at_wr(write_list_n, i)->write_close_b())
            lost.append(z_p->error_text);
    z_p->clear_re_v(read_list_n);
    z_p->clear_wr_v(write_list_n);
    for (const QString& text : lost)
        file_lost_v(text);
}
