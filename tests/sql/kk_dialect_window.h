#ifndef KK_DIALECT_WINDOW_H
#define KK_DIALECT_WINDOW_H

#include <QString>

#include "kk_db_l.h"
#include "kk_sql_l.h"
#include "kk_test_home.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"

// A window context in a temporary home whose dialect record is set to one product.
struct kk_dialect_window {
    kk_test_home home;
    kk_z_mt_l mt{nullptr, nullptr, home.z};

    kk_z_l* z() { return home.z; }
    kk_db_l* db() { return mt.db_n; }
    kk_sql_l* sql() { return mt.sql_n; }
    // What the window context does when the product changes: the kind letter in the
    // context, then the record rebuilt.
    void use(QChar kind, QString system = "S", QString product = "") {
        home.z->db_kind = kind;
        mt.db_n->set_b(kind, system, product);
    }
};

// The eight kind letters.
inline const QString kk_all_kinds = "MOIPLDFH";

#endif
