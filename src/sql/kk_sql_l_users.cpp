// Logins and grantee lists: the statement that creates a generated login with its
// stored password, and the lists of logins that a GRANT or REVOKE names.

#include "kk_sql_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"

namespace {

const QChar sql_server_kind = QChar('M');
const QChar oracle_kind = QChar('O');
const QChar db2_kind = QChar('I');
const QChar postgresql_kind = QChar('P');
const QChar mariadb_kind = QChar('L');
const QChar windows_platform = QChar('W');

// The MariaDB ODBC driver takes the blanks off both ends of a password at every login,
// braced or not, so a login made with them could never log in.
bool blank_at_an_end_b(const QString& password) {
    const auto blank = [](QChar c) { return QStringLiteral(" \t\n\v\f\r").contains(c); };
    return !password.isEmpty() && (blank(password.front()) || blank(password.back()));
}

}  // namespace

void kk_sql_l::add_user_v(QString environment, QString user_class, QString permission, QString executing) {
    // The login that runs the grant holds its rights already, and may not grant to itself.
    const QString class_letter = user_class.isEmpty() ? QString("*") : user_class.left(1);
    if (environment == z_p->environment && executing.left(1) == class_letter &&
        z_mt_p->sql_permission_s() == permission)
        return;
    const QString login = get_login_id_s(environment, user_class, permission);
    if (!grant_users_s.isEmpty())
        grant_users_s += ",";
    grant_users_s += login;
    // An account of MariaDB is a name and a host: any host and the database server's.
    if (z_p->db_kind == mariadb_kind)
        grant_users_s += "@'%'," + login + "@'" + z_p->server_name + "'";
}

void kk_sql_l::add_user2_v(QString environment, QString user_class, QString permission, QString executing) {
    if (environment != "REAL")
        add_user_v("REAL", user_class, permission, executing);
    add_user_v(environment, user_class, permission, executing);
}

void kk_sql_l::add_user2_v(QString user_class, QString permission, QString executing) {
    add_user2_v(table_environment_s, user_class, permission, executing);
}

void kk_sql_l::add_user2_v(QString user_class, QString executing) {
    add_user2_v(table_environment_s, user_class, table_permission_s, executing);
}

void kk_sql_l::add_user4_v(QString user_class, QString executing) {
    if (table_permission_s != "ZZZZ")
        add_user2_v(user_class, "ZZZZ", executing);
    add_user2_v(user_class, table_permission_s, executing);
}

void kk_sql_l::add_user2_permission_v(QString link_mark, QString permission, QString executing) {
    if (!link_mark.isEmpty()) {
        add_user2_v("LNK", permission, executing);
        return;
    }
    for (const char* user_class : {"DBO", "INP", "OUT"})
        add_user2_v(user_class, permission, executing);
}

int kk_sql_l::zz_addlogin(QString password_key, QString login, QString extra, QString user_class) {
    const QChar kind = z_p->db_kind;
    const int failed = z_p->result_codes[3];
    // The text before the password and the text after it; the entry puts the stored
    // password between them only when it sends the statement.
    QString text;
    QString tail;
    if (kind == mariadb_kind) {
        if (blank_at_an_end_b(z_mt_p->password_s(password_key))) {
            z_p->error_text = "ZZ_ADDLOGIN: the stored " + password_key +
                              " password begins or ends with a blank, which the MariaDB ODBC driver drops at every "
                              "login: the login could never log in";
            return failed;
        }
        // The password arrives as the hash that the native method keeps.
        text = "CREATE USER " + login + (extra.isEmpty() ? QString() : "@'" + extra + "'") +
               " IDENTIFIED WITH mysql_native_password AS '";
        tail = "'";
    } else if (kind == sql_server_kind) {
        text = "EXEC SP_ADDLOGIN '" + login + "','";
        tail = "','" + extra + "'";
    } else if (kind == oracle_kind) {
        // Between double quotes nothing escapes a double quote: such a password would
        // end the name early and let the rest of it run as SQL.
        if (z_mt_p->password_s(password_key).contains('"')) {
            z_p->error_text = "ZZ_ADDLOGIN: the stored " + password_key + " password holds a double quote";
            return failed;
        }
        text = "CREATE USER " + login + " IDENTIFIED BY \"";
        tail = "\" DEFAULT TABLESPACE " + extra;
    } else if (kind == postgresql_kind) {
        text = "CREATE USER " + login.toLower() + " WITH " + extra + " PASSWORD '";
        tail = "'";
    } else if (kind == db2_kind) {
        // The accounts of DB2 are the operating system's; only Windows runs the command.
        if (z_p->platform_letter != windows_platform) {
            z_p->error_text = "ZZ_ADDLOGIN (DB2) runs on Windows only";
            return failed;
        }
        text = "NET USER " + login + " ";
        tail = " /ADD /EXPIRES:NEVER /PASSWORDCHG:NO";
    }
    // No form for the other products: the empty statement is the entry's "sql is null".
    statement_extra_s = extra;
    const int result = sql(s_result_n, "SQL", z_p->environment, user_class, "", text, "", tail, "", password_key);
    statement_extra_s.clear();
    return result;
}
