#include "kk_program_l.h"

#include "da_l.h"
#include "kk_data_l.h"
#include "kk_db_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"

QString kk_program_l::_pmx_s(QString kind, QString mode, QString dir, QString permission,
                             QString part) {
    // Only a code whose third character is the class letter is taken as it stands, so
    // "_M" and "_MX" read as single-form codes of class M.
    const QChar third = z_p->at_s_c(kind, 2);
    if (kind.size() < 3 || (third != QChar('M') && third != QChar('W')))
        kind = "_" + kind;
    if (mode != "REAL")
        mode = "TEST";
    if (dir != "OUT" && dir != "O")
        dir = "I";
    if (!z_mt_p || !z_mt_p->db_n)
        return QString();
    return z_mt_p->db_n->db_s(kind, mode, dir, permission, part, z_p->db_kind);
}

bool kk_program_l::find_name_b(QString name, da_l* list) {
    name = z_p->upper_s(name);
    const int count = list ? z_p->count_da_i(list) : 0;
    for (int i = find_index_i < 0 ? 0 : find_index_i; i < count; ++i) {
        kk_data_l* item = z_p->at_da(list, i);
        if (item && item->name_s == name) {
            found_item_n = item;
            find_index_i = i;
            return true;
        }
    }
    find_index_i = -1;
    found_item_n = nullptr;
    return false;
}
