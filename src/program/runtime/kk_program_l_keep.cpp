// Kept values: short named texts stored per computer in the system's kept-value table,
// which outlive the program and the run.

#include "kk_program_l.h"
#include "kk_sql_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"

int kk_program_l::get_keep(QString name) {
    kk_sql_l* sql = z_mt_p ? z_mt_p->sql_n : nullptr;
    if (!sql) {
        z_p->error_text = "not ready (rdbms)";
        return z_p->result_codes[3];
    }
    // A read that fails before it reaches the database leaves no earlier rows behind to
    // be taken for the kept row.
    z_p->clear_s_v(sql->s_result_n);
    return sql->sql_dbo_zzzz_real_test("SELECT SYSTEM_KEEP,Z_CANCEL FROM " + sql->m_real_dbo_zzzzzz_s() +
                                       "_KEEP_TABLE WHERE SYSTEM_COMPUTER=" +
                                       z_mt_p->sql_char_s(z_p->machine_code) +
                                       " AND SYSTEM_NAME=" + z_mt_p->sql_nchar_s(name));
}
