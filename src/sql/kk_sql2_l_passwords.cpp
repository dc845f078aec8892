// The password of a login statement as it goes into the statement text.

#include "kk_sql2_l.h"

#include "kk_native_password_l.h"
#include "kk_sql_driver_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"

namespace {

const QChar postgresql_kind = QChar('P');
const QChar mariadb_kind = QChar('L');

// The products whose login statements hold the password in a single-quoted literal.
bool quoted_kind_b(QChar kind) { return kind == mariadb_kind || kind == QChar('M') || kind == postgresql_kind; }

}  // namespace

bool kk_sql2_l::login_password_b(QString password_key) {
    QString password = z_mt_p->password_s(password_key);
    const QChar kind = z_p->db_kind;
    // Both servers write the statements they receive into their logs, where the clear
    // password would stand; the stored form logs in the same and gives the password to
    // no one.
    if (kind == postgresql_kind) {
        password = driver_n->password_verifier_s(password);
        if (password.isEmpty()) {
            statement_password_s.clear();
            z_p->error_text = "the password verifier (scram-sha-256) could not be made";
            return false;
        }
    } else if (kind == mariadb_kind) {
        password = kk_native_password_l::hash_s(password);
    }
    statement_password_s = quoted_kind_b(kind) ? z_mt_p->sql_string_s(password) : password;
    return true;
}
