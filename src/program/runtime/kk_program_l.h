#ifndef KK_PROGRAM_L_H
#define KK_PROGRAM_L_H

#include <QString>

class kk_z_l;
class kk_z_mt_l;
class kk_data_l;
struct da_l;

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
    // The table alias of column references that name none.
    QString current_alias_s = "X1";
    QString login_id_s;
    QString login_password_s;
    int find_index_i = 0;
    kk_data_l* found_item_n = nullptr;

    // Data-name services (their sources are in program/names).
    // The qualified object prefix of a code for the window's database kind: a code
    // without 'M' or 'W' as its third character gets a leading "_", an environment
    // other than "REAL" counts as "TEST", a user class other than "O"/"OUT" as "I".
    QString _pmx_s(QString kind, QString mode, QString dir, QString permission, QString part);
    // Searches list from find_index_i (a negative start counts as 0) for the name in
    // upper case; leaves the position and the item, or -1 and null after a miss.
    bool find_name_b(QString name, da_l* list);
};

#endif
