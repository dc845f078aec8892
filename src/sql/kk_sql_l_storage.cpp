// The storage objects of Symfoware: a table and each of its indexes need a DSO, the
// storage structure, and a DSI, which allocates it in the database space that the
// table's schema names.

#include "kk_sql_l.h"
#include "kk_z_l.h"

int kk_sql_l::f_table_dso_dsi(QString table, QString user_class) {
    const int result = sql_usr2("CREATE DSO " + table_name_s + "DSO FROM " + table +
                                    " TYPE SEQUENTIAL(PAGESIZE(16),ORDER(1))",
                                user_class);
    if (result != 0)
        return result;
    return sql_usr2("CREATE DSI " + table_name_s + "DSI DSO " + table_name_s + "DSO ALLOCATE DATA ON " + schema_s +
                        " SIZE 400K,FORMAT",
                    user_class);
}

int kk_sql_l::f_index_dso_dsi(int number, QString columns, QString table, QString user_class) {
    const int failed = z_p->result_codes[3];
    const QString n = QString::number(number);
    if (sql_usr2("CREATE DSO " + table_name_s + n + " INDEX ON " + table + "(" + columns +
                     ") TYPE BTREE(PAGESIZE1(16),PAGESIZE2(8),REALIGNMENT)",
                 user_class) != 0)
        return failed;
    if (sql_usr2("CREATE DSI " + table_name_s + n + "DSI INDEX DSO " + table_name_s + n + " ALLOCATE BASE ON " +
                     schema_s + " SIZE 400K,INDEX ON " + schema_s + " SIZE 200K",
                 user_class) != 0)
        return failed;
    return 0;
}
