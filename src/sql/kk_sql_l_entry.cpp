// The one road of every statement: the user class becomes a login and a password, the
// connection object is made when the layer is not ready, and the statement goes to it.

#include <QException>

#include "kk_db_l.h"
#include "kk_program_l.h"
#include "kk_sql2_l.h"
#include "kk_sql_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"

namespace {

// The user classes whose login is generated from the environment and the permission.
bool generated_class_b(const QString& user_class) {
    for (const char* name : {"DBO", "INP", "OUT"})
        if (user_class == QLatin1String(name))
            return true;
    return false;
}

const QChar no_kind = QChar(' ');

}  // namespace

int kk_sql_l::sql(s_l* out, QString kind, QString environment, QString user_class, QString permission,
                  QString statement, QString file_name, QString file_mode, QString file_options,
                  QString password_key) {
    const int failed = z_p->result_codes[3];
    const int refused = z_p->result_codes[4];
    // A window whose stack is still empty runs as a program that set nothing.
    kk_program_l* program = z_mt_p->kk_program_n;

    if (generated_class_b(user_class)) {
        if (permission.isEmpty())
            permission = z_mt_p->sql_permission_s();
        login_s = get_login_id_s(environment, user_class, permission);
        password_env_s = environment;
    } else if (user_class == "LOGIN") {
        login_s = program ? program->login_id_s : QString();
        if (login_s.isEmpty())
            login_s = z_mt_p->db_n->login_id_admin_s;
        password_env_s.clear();
    } else {
        login_s = user_class;
        password_env_s.clear();
    }

    if (statement.isEmpty() && kind.toUpper().startsWith("SQL")) {
        z_p->error_text = "sql is null";
        return refused;
    }

    if (sw_ready == 0) {
        if (z_p->db_kind == no_kind) {
            z_p->error_text = "not ready (rdbms)";
            return failed;
        }
        // The old object goes first, so that its connection has ended before the new
        // one takes the connection name over.
        delete sql2_n;
        sql2_n = nullptr;
        try {
            sql2_n = new kk_sql2_l(z_p, z_mt_p);
        } catch (const QException& e) {
            z_p->error_text = "rdbms(" + QString(z_p->db_kind) + ")" + z_p->message_s(e);
            return failed;
        }
        sw_ready = 1;
    }

    const QString password = password_env_s.isEmpty() ? (program ? program->login_password_s : QString())
                                                      : z_mt_p->password_s(password_env_s);
    sql2_n->statement_extra_s = password_key.isEmpty() ? QString() : statement_extra_s;
    try {
        return sql2_n->sql(out, kind, login_s, password, statement, file_name, file_mode, file_options,
                           password_key);
    } catch (const QException& e) {
        z_p->error_text = z_p->message_s(e);
        return failed;
    }
}

void kk_sql_l::sql_close_v(int mode, int ready) {
    if (sw_ready == 0)
        return;
    // Staying ready changes nothing: a transaction that BEGIN TRAN opened stays open
    // until the program's own COMMIT or ROLLBACK, so an input wait or the end of a
    // request never ends a caller's half-done work. Dropping the layer ends the
    // connection's use, and its transaction by the mode, so the next statement opens
    // it again.
    if (ready != 0)
        return;
    if (sql2_n && sql2_n->close_v(mode) != 0)
        z_mt_p->status_code = z_p->result_codes[3];
    sw_ready = ready;
}
