#include "kk_sql_l.h"

#include "kk_sql2_l.h"

// Not ready and without a connection object: the first statement that finds a database
// kind set makes one. The row positions, the table-name and the grant members take
// their values from their declarations.
kk_sql_l::kk_sql_l(kk_z_l* z, kk_z_mt_l* z_mt) : z_p(z), z_mt_p(z_mt) {
    s_result_n = new s_l;
    rows_n = new s_l;
    index_rows = new s_l;
    s_link_n = new s_l;
    length_types = {"CHAR", "DECIMAL", "VARCHAR", "VARCHAR2", "NCHAR", "NVARCHAR", "NVARCHAR2",
                    "MCHAR", "MVARCHAR"};
}

// A run keeps the object until the process ends; tests make and drop many windows.
kk_sql_l::~kk_sql_l() {
    delete sql2_n;
    delete s_result_n;
    delete rows_n;
    delete index_rows;
    delete s_link_n;
}
