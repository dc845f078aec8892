// Kept values: short named texts stored per computer in the system's kept-value table,
// which outlive the program and the run.

#include "kk_program_l.h"
#include "kk_sql_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"

// Runs the read and returns its result code; the row itself stays in sql->s_result_n, text first
// and Z_CANCEL second, where the caller has to pick it up before another statement replaces it.
// Without a database object the answer is result_codes[3] with an error text.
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

// Checks both lengths, reads the present row through get_keep and then updates or inserts. It
// answers true when the write statement returns 0. The limits are inclusive: a name of 30 passes,
// one of 31 is refused before the database is touched.
bool kk_program_l::set_keep_b(QString name, QString value) {
    if (z_p->form_length(name) > 30) {
        z_p->error_text = "over (from length(NAME)>30) (!" + name + ")";
        return false;
    }
    if (z_p->form_length(value) > 80) {
        z_p->error_text = "over (from length(VALUE)>80) (!" + name + ")";
        return false;
    }
    kk_sql_l* sql = z_mt_p ? z_mt_p->sql_n : nullptr;
    if (!sql) {
        z_p->error_text = "not ready (rdbms)";
        return false;
    }
    get_keep(name);
    const QString table = sql->m_real_dbo_zzzzzz_s() + "_KEEP_TABLE";
    const QString computer = z_mt_p->sql_char_s(z_p->machine_code);
    QString statement;
    // One row of two columns gives two entries, so a count of 2 means that the name is already
    // stored for this computer.
    if (z_p->count_s_i(sql->s_result_n) == 2) {
        // A row with a filled Z_CANCEL is still in the table, so it is updated instead of inserted
        // again, but stamped as an addition.
        const QString mode = z_p->trim_s(z_p->at_s(sql->s_result_n, 1)).isEmpty() ? "CHANGE" : "ADD";
        statement = "UPDATE " + table + " SET " + z_mt_p->z_update_s(mode, "", "") +
                    ",SYSTEM_KEEP=" + z_mt_p->sql_nchar_s(value) + " WHERE SYSTEM_COMPUTER=" + computer +
                    " AND SYSTEM_NAME=" + z_mt_p->sql_nchar_s(name);
    } else {
        statement = "INSERT INTO " + table + "(" + z_mt_p->z_insert_name_s() +
                    ",SYSTEM_COMPUTER,SYSTEM_NAME,SYSTEM_KEEP)VALUES(" + z_mt_p->z_insert_value_s() + "," +
                    computer + "," + z_mt_p->sql_nchar_s(name) + "," + z_mt_p->sql_nchar_s(value) + ")";
    }
    return sql->sql_dbo_zzzz_real_test(statement) == 0;
}
