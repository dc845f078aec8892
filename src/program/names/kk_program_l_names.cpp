#include "kk_program_l.h"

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
