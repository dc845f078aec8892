// Grants and permissions: the standard privileges of an object for the owner, input
// and output logins, PUBLIC, the link logins and the permissions that the permission
// table lists, and the grant or revoke of one permission. A statement that fails does
// not stop the others; the last untolerated failure is what the operation reports.

#include "kk_db_l.h"
#include "kk_sql_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kk_zz_l.h"

namespace {

const QChar db2_kind = QChar('I');
const QChar sql_server_kind = QChar('M');
const QChar postgresql_kind = QChar('P');
const QChar mariadb_kind = QChar('L');
const QChar firebird_kind = QChar('D');
const QChar kind_h = QChar('H');

// Failures of a grant that leave the privileges as the operation wants them: nothing
// to revoke, or an account that holds no such grant. MariaDB answers a revoke from an
// account that does not exist (PUBLIC@'%', a link login not made) with 1141 where it
// answers 1147 for one that holds nothing on the table: nothing is held either way.
bool tolerated_b(const QString& code, bool revoke) {
    for (const char* c : {"L1403", "L1147", "L1144", "I-556", "F-3512", "F-3505"})
        if (code == QLatin1String(c))
            return true;
    return revoke && code == QLatin1String("L1141");
}

bool routine_b(const QString& object_kind) { return object_kind == "FUNCTION" || object_kind == "PROCEDURE"; }

}  // namespace

QString kk_sql_l::get_grant_s(QString kind_word, QString privileges) {
    const QString extra = z_mt_p->db_n->grant_view_s;
    if (kind_word == "TABLE" || kind_word.isEmpty())
        return extra + privileges;
    if (kind_word == "SELECT" || kind_word == "VIEW")
        return extra + "SELECT";
    return "EXECUTE";
}

void kk_sql_l::grant_sql_v(kk_zz_l* holder, QString object, QString executing) {
    const QChar kind = z_p->db_kind;
    if (grant_users_s.isEmpty())
        return;
    if ((kind == postgresql_kind || kind == kind_h) && routine_b(object_kind_s))
        return;

    int result = 0;
    if (kind == mariadb_kind && grant_users_s == "PUBLIC") {
        // MariaDB's PUBLIC is no account: the system's own logins stand in for it. The
        // name PUBLIC@'%' is left out, as the server refuses the whole statement for an
        // account that does not exist, and would otherwise make one without a password.
        const QString system = z_p->system_code;
        const bool test_too = table_environment_s != "REAL" ||
                              object == "k_" + system.toLower() + "_r_m_zzzz.ZZZZZZ_K_DICTIONARY_TABLE";
        s_l users;
        result = sql_usr3(&users,
                          "SELECT DISTINCT user FROM mysql.user WHERE LEFT(user," + QString::number(system.size() + 4) +
                              ") IN('K_" + system + "_R'" + (test_too ? ",'K_" + system + "_T'" : QString()) + ")",
                          executing);
        grant_users_s.clear();
        for (const QString& user : users.v)
            grant_users_s +=
                (grant_users_s.isEmpty() ? "" : ",") + user + "@'%'," + user + "@'" + z_p->server_name + "'";
        if (result == 0 && grant_users_s.isEmpty())
            return;
    }

    const bool grant = grant_verb_s == "GRANT";
    // The failure of a statement: kept unless tolerated, and taken out of the context
    // either way, so that the later statements run as if it had not been.
    const auto failed = [&](int code) {
        if (!tolerated_b(z_p->db_error_code, !grant)) {
            holder->position_i = code;
            grant_error_s = z_p->error_text;
            grant_error_code_s = z_p->db_error_code;
            grant_status_s = z_p->status_word;
        }
        z_p->error_text.clear();
        z_p->db_error_code.clear();
    };
    if (result == 0)
        result = use_on(executing);
    if (result != 0) {
        failed(result);
        return;
    }

    const bool revoke_all = !grant && grant_rights_s == "ALL PRIVILEGES";
    const bool db2_revoke_all = kind == db2_kind && revoke_all && object_kind_s == "PROCEDURE";
    // Firebird knows a routine only by its kind word and has no ALL PRIVILEGES on
    // one; its grantees here are logins, never procedures or triggers.
    const bool firebird_revoke_all = kind == firebird_kind && revoke_all && routine_b(object_kind_s);
    const bool kind_word =
        (kind == db2_kind || kind == mariadb_kind || kind == firebird_kind) && routine_b(object_kind_s);
    const QString head =
        grant_verb_s + " " + (db2_revoke_all || firebird_revoke_all ? QString("EXECUTE") : grant_rights_s) + " ON " +
        (kind_word ? object_kind_s + " " : QString()) + (kind == sql_server_kind ? schema_table_s : object) + " " +
        (grant ? "TO" : "FROM") + (kind == db2_kind && grant_users_s != "PUBLIC" ? QString(" USER") : QString()) + " ";
    const QString tail = db2_revoke_all ? QString(" RESTRICT") : QString();
    // MariaDB ends a REVOKE at the first account that holds nothing on the object (or
    // does not exist) and takes nothing from the accounts after it: one account a
    // statement, so that such an answer speaks for the account it names alone.
    const QStringList grantees =
        kind == mariadb_kind && !grant ? grant_users_s.split(',', Qt::SkipEmptyParts) : QStringList{grant_users_s};
    bool all_done = true;
    for (const QString& grantee : grantees) {
        result = sql_usr2(head + grantee + tail, executing);
        if (result != 0) {
            all_done = false;
            failed(result);
        }
    }
    if (all_done)
        use_off(executing);
}

int kk_sql_l::get_permission(QString executing) {
    const QString column = z_p->db_kind == firebird_kind ? QString(" CAST(SYSTEM_PERMISSION AS VARCHAR(4))")
                                                         : QString("SYSTEM_PERMISSION");
    s_l rows;
    const int result = sql(&rows, "SQL", "REAL", executing, "",
                           "SELECT " + column + ",SYSTEM_USER_X FROM " + m_real_dbo_zzzzzz_s() +
                               "_K_PERMISSION_TABLE WHERE SYSTEM_NAME=" + z_mt_p->db_n->n_s + "'" +
                               z_mt_p->sql_string_s(table_name_s) + "' AND Z_CANCEL=' ' ORDER BY 1",
                           "", "", "", "");
    if (result == 0)
        z_p->to_sa_v(rows_n, &rows);
    return result;
}

int kk_sql_l::grant_permission(QString verb, QString object, QString kind_word, QString permission,
                               QString link_mark, QString executing) {
    kk_zz_l holder;
    grant_rights_s.clear();
    object_kind_s = kind_s(kind_word);
    if (verb.startsWith("G")) {
        grant_verb_s = "GRANT";
        grant_rights_s = get_grant_s(kind_word, "SELECT");
    } else {
        grant_verb_s = "REVOKE";
        grant_rights_s = "ALL PRIVILEGES";
    }
    grant_users_s.clear();
    add_user2_permission_v(link_mark, permission, executing);
    grant_sql_v(&holder, object, executing);
    if (holder.position_i == 0)
        return 0;
    // A statement that succeeded after the failure set the status word back: the
    // failure's is the statement's.
    z_p->error_text = grant_error_s;
    z_p->db_error_code = grant_error_code_s;
    z_p->status_word = grant_status_s;
    return holder.position_i;
}

int kk_sql_l::grant_all(QString object, QString kind_word, QString mode, QString executing, int revoke) {
    kk_zz_l holder;
    grant_rights_s.clear();
    grant_error_s.clear();
    grant_error_code_s.clear();
    grant_status_s.clear();
    object_kind_s = kind_s(kind_word);
    if (object_kind_s == "TRIGGER")
        return 0;
    const auto held = [this, &holder]() {
        if (holder.position_i == 0)
            return 0;
        z_p->error_text = grant_error_s;
        z_p->db_error_code = grant_error_code_s;
        z_p->status_word = grant_status_s;
        return holder.position_i;
    };

    grant_rights_s = "ALL PRIVILEGES";
    const bool db2_routine = z_p->db_kind == db2_kind && routine_b(object_kind_s);
    if (revoke == 1 && !db2_routine) {
        grant_verb_s = "REVOKE";
        if (mode != "PUBLIC") {
            grant_users_s = z_p->db_kind == mariadb_kind ? "PUBLIC@'%'" : "PUBLIC";
            grant_sql_v(&holder, object, executing);
        }
        if (mode != "LINK") {
            grant_users_s.clear();
            add_user4_v("LNK", executing);
            grant_sql_v(&holder, object, executing);
        }
    }

    grant_verb_s = "GRANT";
    grant_users_s.clear();
    grant_rights_s = get_grant_s(kind_word, "ALL PRIVILEGES");
    if (!db2_routine) {
        add_user4_v("DBO", executing);
        grant_sql_v(&holder, object, executing);
        grant_rights_s = get_grant_s(kind_word, "SELECT,INSERT,UPDATE");
        grant_users_s.clear();
        add_user4_v("INP", executing);
        grant_sql_v(&holder, object, executing);
        grant_rights_s = get_grant_s(kind_word, "SELECT");
        grant_users_s.clear();
        add_user4_v("OUT", executing);
        grant_sql_v(&holder, object, executing);
    }
    if (mode == "PUBLIC" || db2_routine) {
        grant_users_s = "PUBLIC";
        grant_sql_v(&holder, object, executing);
    }
    if (db2_routine)
        return held();

    if (mode == "LINK") {
        grant_users_s.clear();
        add_user4_v("LNK", executing);
        grant_sql_v(&holder, object, executing);
    }

    if (mode != "PUBLIC" && table_class_s != "WORK" && holder.position_i == 0) {
        const int result = get_permission(executing);
        if (result != 0)
            return result;
        grant_users_s.clear();
        for (int i = 0; i + 1 < z_p->count_s_i(rows_n); i += 2)
            add_user2_permission_v(z_p->at_s(rows_n, i + 1), z_p->at_s(rows_n, i), executing);
        grant_sql_v(&holder, object, executing);
    }
    return held();
}
