// The password of a login statement as it goes into the statement text.

#include "kk_sql2_l.h"

#include <QCryptographicHash>

#include "kk_sql_driver_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"

namespace {

const QChar postgresql_kind = QChar('P');
const QChar mariadb_kind = QChar('L');

// The products whose login statements hold the password in a single-quoted literal.
bool quoted_kind_b(QChar kind) { return kind == mariadb_kind || kind == QChar('M') || kind == postgresql_kind; }

// What MariaDB keeps of a password of its native method: "*" and the capital hex of the
// SHA-1 of its SHA-1. An empty password is kept as no password: the hash of the empty
// text would refuse the empty one.
QString native_password_hash_s(const QString& password) {
    if (password.isEmpty())
        return QString();
    const QByteArray once = QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha1);
    return "*" + QString::fromLatin1(QCryptographicHash::hash(once, QCryptographicHash::Sha1).toHex().toUpper());
}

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
        password = native_password_hash_s(password);
    }
    statement_password_s = quoted_kind_b(kind) ? z_mt_p->sql_string_s(password) : password;
    return true;
}
