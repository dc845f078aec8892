// How often each job is used, per month, computer and person, counted in the use table
// of the system's REAL tables. Runs started on TEST count nothing.

#include "kk_db_l.h"
#include "kk_sql_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"

namespace {

const QChar mariadb_kind = QChar('L');

}  // namespace

int kk_z_mt_l::use_job(int force) {
    if (force == 0 && sw_use_job == 0)
        return 0;
    sw_use_job = 0;
    if (z_p->system_environment == "TEST")
        return 0;

    const int failed = z_p->result_codes[3];
    const QString table = sql_n->m_real_dbo_zzzzzz_s() + "_K_USE_TABLE";
    const QString month = db_n->now6_s;
    const QString job = sql_char_s(z_p->job_code);
    const QString computer = sql_char_s(z_p->machine_code);
    const QString person = sql_char_s(z_p->person.isEmpty() ? QString("?") : z_p->person);
    const QString columns = "(Z_ADD,SYSTEM_YEAR_MONTH,SYSTEM_JOB,SYSTEM_COMPUTER,SYSTEM_PERSON,SYSTEM_USE)";
    const QString values = db_n->now17_s + "," + month + "," + job + "," + computer + "," + person;

    // Two statements would lose a use whenever the row already exists, because the
    // insert then fails on the table's key: one statement inserts or counts.
    if (z_p->db_kind == mariadb_kind) {
        const QString count = "INSERT INTO " + table + columns + " VALUES(" + values +
                              ",1) ON DUPLICATE KEY UPDATE SYSTEM_USE=SYSTEM_USE+1,Z_CANCEL=' '";
        return sql_n->sql_dbo_zzzz1(count) == 0 ? 0 : failed;
    }

    const QString key = "SYSTEM_YEAR_MONTH=" + month + " AND SYSTEM_JOB=" + job + " AND SYSTEM_COMPUTER=" + computer +
                        " AND SYSTEM_PERSON=" + person;
    QString dual = db_n->from_dual_s;
    dual.replace("*", z_p->system_code + z_p->environment.left(1));
    const QString insert = "INSERT INTO " + table + columns + " SELECT " + values + ",0" +
                           (dual.isEmpty() ? QString() : " " + dual) + " WHERE NOT EXISTS (SELECT 'A' FROM " + table +
                           " WHERE " + key + ")";
    if (sql_n->sql_dbo_zzzz1(insert) != 0)
        return failed;
    const QString update = "UPDATE " + table + " SET SYSTEM_USE=SYSTEM_USE+1,Z_CANCEL=' ' WHERE " + key;
    return sql_n->sql_dbo_zzzz1(update) == 0 ? 0 : failed;
}
