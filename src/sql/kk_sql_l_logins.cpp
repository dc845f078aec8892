// Generated logins, the common argument sets of the SQL entry, the server clock and
// the current database of SQL Server.

#include "kk_db_l.h"
#include "kk_program_l.h"
#include "kk_sql_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"

namespace {

const QChar sql_server_kind = QChar('M');

// A server answer shorter than a date is no clock.
const int shortest_time = 8;
const char* const unknown_time = "????????????????";

}  // namespace

// For the classes DBO, INP and OUT, sql calls this after filling in an empty permission.
QString kk_sql_l::get_login_id_s(QString environment, QString user_class, QString permission) {
    return z_mt_p->db_n->login_s(z_p->db_kind, z_p->system_code, environment, user_class, permission);
}

// The rows land in the shared s_result_n, which the next call of this kind or of sql_usr2 reuses,
// so read them before that.
int kk_sql_l::sql_dbo_zzzz1(QString statement) { return sql_dbo_zzzz2(s_result_n, statement); }

int kk_sql_l::sql_dbo_zzzz2(s_l* out, QString statement) {
    return sql(out, "SQL", "REAL", "DBO", "ZZZZ", statement, "", "", "", "");
}

int kk_sql_l::sql_dbo_zzzz_real_test(QString statement) {
    return sql(s_result_n, "SQL", z_p->system_environment, "DBO", "ZZZZ", statement, "", "", "", "");
}

// The empty permission lets sql put in the current one for DBO, INP and OUT; other classes ignore
// it.
int kk_sql_l::sql_usr3(s_l* out, QString statement, QString user_class) {
    return sql(out, "SQL", z_p->environment, user_class, "", statement, "", "", "", "");
}

int kk_sql_l::sql_usr2(QString statement, QString user_class) {
    return sql_usr3(s_result_n, statement, user_class);
}

// An empty environment means the current one. Without a program the permission is ZZZZ.
int kk_sql_l::sql_sel(s_l* out, QString user_class, QString environment, QString statement) {
    if (environment.isEmpty())
        environment = z_p->environment;
    kk_program_l* program = z_mt_p->kk_program_n;
    const QString permission = program ? program->sql_permission_s : QString("ZZZZ");
    return sql(out, "SQL", environment, user_class, permission, statement, "", "", "", "");
}

// While the layer is not ready the local clock answers, because a statement would make sql open
// the connection just to tell the time. Otherwise the query overwrites s_result_n.
QString kk_sql_l::sql_time_s() {
    if (sw_ready == 0)
        return z_p->date_time_s(z_p->date_time_now_s(), 0);
    kk_db_l* db = z_mt_p->db_n;
    QString from = db->from_dual_s;
    // The star is a placeholder: system AB in REAL puts ABR in its place.
    from.replace("*", z_p->system_code + z_p->environment.left(1));
    if (sql_usr2("SELECT " + db->now17_s + " " + from, z_p->default_owner) == 0 &&
        z_p->count_s_i(s_result_n) >= 1) {
        const QString time = z_p->at_s(s_result_n, 0);
        if (time.size() >= shortest_time)
            return time;
    }
    return unknown_time;
}

QString kk_sql_l::sql_date_s() { return sql_time_s().left(8); }

// define_table_b fills database_s only from a name with two dots: DB.DBO.T gives DB. In all other
// cases this is a successful no-op, so callers need not test the kind.
int kk_sql_l::use_on(QString user_class) {
    if (z_p->db_kind != sql_server_kind || database_s.isEmpty())
        return 0;
    return sql_usr2("USE " + database_s, user_class);
}

// Has the same guard as use_on, so the two act as a pair as long as define_table_b doesn't run
// between them. The database is computed, not remembered: K_AB_R_M_ZZZZ for system AB, REAL and
// permission ZZZZ.
int kk_sql_l::use_off(QString user_class) {
    if (z_p->db_kind != sql_server_kind || database_s.isEmpty())
        return 0;
    return sql_usr2(" USE K_" + z_p->system_code + "_" + z_p->environment.left(1) + "_M_" +
                        z_mt_p->sql_permission_s(),
                    user_class);
}

QString kk_sql_l::m_real_dbo_zzzzzz_s() { return z_mt_p->db_n->system_tables_s("REAL", z_p->db_kind); }

QString kk_sql_l::m_test_dbo_zzzzzz_s() { return z_mt_p->db_n->system_tables_s("TEST", z_p->db_kind); }
