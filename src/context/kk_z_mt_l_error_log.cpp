// Every error of a real run goes into the error table of the system's REAL tables, with
// time, job and computer; every error of any run goes into the trace.

#include "kk_db_l.h"
#include "kk_sql2_l.h"
#include "kk_sql_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kk_zz_l.h"

namespace {

// The widest error text the error table keeps, in cells.
const int error_cells = 49998;

}  // namespace

void kk_z_mt_l::error_log_v(QString text) {
    trace_v(0, z_p->replace_c_s(z_p->replace_c_s(text, QChar('\r'), QChar(' ')), QChar('\n'), QChar(' ')));
    if (z_p->system_environment != "REAL")
        return;

    // Whole characters only: one that would pass the limit is left out with the rest.
    kk_zz_l cursor;
    int cells = 0;
    while (cursor.position_i < text.size()) {
        const int start = cursor.position_i;
        const int width = z_p->form_length(&cursor, text.at(start));
        if (cells + width > error_cells) {
            cursor.position_i = start;
            break;
        }
        cells += width;
        ++cursor.position_i;
    }
    const QString cut = z_p->substring3_s(text, 0, cursor.position_i);

    // The insert runs under the system's own login; changing to it would commit the
    // failed work's open transaction, so that work is rolled back first.
    if (sql_n->sw_ready != 0 && sql_n->sql2_n)
        sql_n->sql2_n->transaction(z_p->rollback_code, "(ERROR LOG)");

    sql_n->sql_dbo_zzzz1("INSERT INTO " + sql_n->m_real_dbo_zzzzzz_s() + "_K_ERROR_TABLE(" + z_insert_name_s() +
                         ",SYSTEM_TIME,SYSTEM_JOB,SYSTEM_COMPUTER,SYSTEM_ERROR) VALUES(" + z_insert_value_s() + "," +
                         db_n->now17_s + "," + sql_char_s(z_p->job_code) + "," + sql_char_s(z_p->machine_code) + "," +
                         sql_nchar_s(cut) + ")");
}

void kk_z_mt_l::file_lost_v(QString text) {
    z_p->error_text = text;
    // The report's own trace line may be lost as well; it is not reported again.
    sw_reporting_lost = true;
    trace_v(1, "*?(ERROR)?*;" + text);
    sw_reporting_lost = false;
    if (z_p->system_environment != "REAL" || z_p->job_code == "ZZZZ000000")
        return;
    if (sql_n && sql_n->sql2_n && sql_n->sql2_n->sw_transaction != 0)
        return;
    sw_reporting_lost = true;
    error_log_v(text);
    sw_reporting_lost = false;
    z_p->error_text = text;
}

void kk_z_mt_l::trace_lost_v() {
    if (trace_lost_s.isEmpty())
        return;
    const QString text = trace_lost_s;
    trace_lost_s.clear();
    file_lost_v(text);
}
