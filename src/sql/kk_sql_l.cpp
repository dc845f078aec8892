#include "kk_sql_l.h"

kk_sql_l::kk_sql_l(kk_z_l* z, kk_z_mt_l* z_mt) : z_p(z), z_mt_p(z_mt) {
    s_result_n = new s_l;
    rows_n = new s_l;
    index_rows = new s_l;
    s_link_n = new s_l;
    length_types = {"CHAR", "DECIMAL", "VARCHAR", "VARCHAR2", "NCHAR", "NVARCHAR", "NVARCHAR2",
                    "MCHAR", "MVARCHAR"};
}

kk_sql_l::~kk_sql_l() {
    delete s_result_n;
    delete rows_n;
    delete index_rows;
    delete s_link_n;
}
