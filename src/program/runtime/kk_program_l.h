#ifndef KK_PROGRAM_L_H
#define KK_PROGRAM_L_H

#include <QString>

class kk_z_l;
class kk_z_mt_l;
class kk_data_l;

// One running program level of a window.
class kk_program_l {
public:
    kk_program_l(kk_z_l* z, kk_z_mt_l* z_mt);
    ~kk_program_l();

    kk_z_l* z_p = nullptr;
    kk_z_mt_l* z_mt_p = nullptr;

    QString permission_code_s = "ZZZZ";
    QString part_code_s = "ZZ";
    QString menu_permission_s = "ZZZZ";
    QString sql_permission_s = "ZZZZ";
    QString login_id_s;
    QString login_password_s;
    int find_index_i = 0;
    kk_data_l* found_item_n = nullptr;
};

#endif
