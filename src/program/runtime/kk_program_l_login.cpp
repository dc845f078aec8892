// The login of a person on the login form and the right to run the current job: by
// rule, by a job right of the person or by a group right. Every granting row gets the
// use stamp of today and this computer.

#include "kk_data_l.h"
#include "kk_db_l.h"
#include "kk_password_l.h"
#include "kk_paint_list_l.h"
#include "kk_program_l.h"
#include "kk_sql_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"

namespace {

// The login line, where the validity text and the error counter stand.
const int login_line = 2;
// The texts on the login line carry "/5" as a literal, so a new limit has to be changed there too.
const int most_errors = 5;
// The program that lets a person set a new password.
const char* const password_program = "ZZZZ010121";

// The whole password in the person's stored form is 16 characters.
const int stored_password_length = 16;

}  // namespace

// Decides by rule alone, without the database. ADMIN, or PERSON on a menu of security "P", passes
// when the menu's permission is "ZZZZ" or the person's own. On the test system marks other than
// GUEST pass as well, and a person's permission of "ZZZZ" also fits, but menu security "A" still
// asks for ADMIN.
bool kk_program_l::security_check_b() {
    const QString s = z_p->security;
    const QString m = z_p->menu_security;
    const QString mp = z_p->menu_permission;
    const QString pp = z_p->person_permission;
    const QString e = z_p->system_environment;
    if ((s == "ADMIN" || (m == "P" && s == "PERSON")) && (mp == "ZZZZ" || mp == pp))
        return true;
    return e == "TEST" && s != "GUEST" && (pp == "ZZZZ" || pp == mp || mp == "ZZZZ") && (m != "A" || s == "ADMIN");
}

// Checks the password and then the right to the job; mode 1 skips the password and relies on the
// mark and permission set by an earlier login. The person comes from the login item in both cases.
// True also means that the use stamps are written, the error counter is 0 and sw_login is set.
bool kk_program_l::password_b(int mode) {
    kk_sql_l* sql = z_mt_p->sql_n;
    kk_db_l* db = z_mt_p->db_n;
    const QString today = db->now8_s;
    const QString prefix = sql->m_real_dbo_zzzzzz_s();
    kk_data_l* person_item = z_p->at_da(z_p->login_items, person_index_i);
    kk_data_l* password_item = z_p->at_da(z_p->login_items, password_item_i);
    const QString typed_person = person_item ? person_item->value_s : QString();
    const QString person = z_mt_p->sql_char_s(typed_person);
    const QString job = z_mt_p->sql_char_s(z_p->job_code);
    const QString use_stamp =
        "SYSTEM_USE_DATE17=" + db->now17_s + ",SYSTEM_USE_COMPUTER=" + z_mt_p->sql_char_s(z_p->machine_code);
    // An open CASE that each query finishes with its own THEN and END. It gives the begin date
    // when that is still to come and the end date when that has passed; a blank result means valid
    // today.
    const QString validity = "CASE WHEN SYSTEM_BEGIN_DATE>" + today + " THEN SYSTEM_BEGIN_DATE " +
                             " WHEN SYSTEM_END_DATE!=' ' AND SYSTEM_END_DATE<" + today;
    // The counter covers three cells from offset 6 and the status text starts at offset 10, so one
    // cell stays free between them.
    const int status_column = (password_item ? password_item->column : 0) + z_mt_p->password_width + 10;
    const int counter_column = (password_item ? password_item->column : 0) + z_mt_p->password_width + 6;
    // Looks at the result list anew on each call. The next statement replaces that list, so values
    // needed later are copied out first.
    const auto rows = [&]() { return sql->s_result_n; };

    if (mode != 1) {
        // The typed password lives only as long as one check.
        const QString typed_password = password_item ? password_item->value_s : QString();
        if (password_item)
            password_item->value_s.clear();

        const bool firebird = z_p->db_kind == QChar('D');
        const QString password_column =
            firebird ? QString("CAST(SYSTEM_PASSWORD AS VARCHAR(16))") : QString("SYSTEM_PASSWORD");
        const QString permission_column =
            firebird ? QString("CAST(SYSTEM_PERMISSION AS VARCHAR(4))") : QString("SYSTEM_PERMISSION");
        const QString query = "SELECT " + password_column + ",SYSTEM_SECURITY_MARK,SYSTEM_PERSON_NAME," +
                              permission_column + "," + validity + " THEN SYSTEM_END_DATE" +
                              " WHEN SYSTEM_PASSWORD_LIMIT_DATE!=' ' AND SYSTEM_PASSWORD_LIMIT_DATE<" + today +
                              " THEN 'LIMIT' ELSE ' ' END" + ",SYSTEM_ERROR_COUNT FROM " + prefix +
                              "_K_SECURITY_TABLE WHERE SYSTEM_PERSON=" + person +
                              " AND SYSTEM_SECURITY_MARK IN('PERSON','ADMIN','GUEST') AND Z_CANCEL=' '";
        // Anything but exactly one live row with its six columns ends the check, without a message
        // and without raising a counter.
        if (sql->sql_dbo_zzzz1(query) != 0 || z_p->sql_counts[kk_z_l::rows_fetched] != 1 || z_p->count_s_i(rows()) < 6)
            return false;
        const QString stored = z_p->at_s(rows(), 0);
        const QString security = z_p->trim_s(z_p->at_s(rows(), 1));
        const QString person_name = z_p->at_s(rows(), 2);
        const QString permission = z_p->trim_s(z_p->at_s(rows(), 3));
        const QString state = z_p->trim_s(z_p->at_s(rows(), 4));
        const QString count_text = z_p->trim_s(z_p->at_s(rows(), 5));

        QString state_text;
        if (state == "LIMIT")
            state_text = "Change Password";
        else if (!state.isEmpty())
            state_text = "Person " + z_p->date_time_edit_s(state, 1);
        // An empty state is shown too, which wipes the text of an earlier try.
        display_v(state_text, login_line, status_column, 17, state.isEmpty() ? QChar('N') : QChar('R'));

        const int errors = z_p->to_int_check(count_text, QChar('+'), 0, 0);
        // Exactly five errors or a password past its limit date starts the password program. The
        // checks below still refuse this login.
        if (errors == most_errors || state == "LIMIT")
            z_mt_p->process_i(password_program, "ZZZZZZ_ARG_PERSON=" + z_p->arg_set_s(typed_person), "REAL");
        display_v(errors < 1 ? QString() : count_text + "/5", login_line, counter_column, 3,
                  errors > most_errors - 1 ? QChar('R') : QChar('N'));
        // Leaves before the counter is raised again, so wrong tries stop it at 5: a count of 4
        // becomes 5 and shows "5/5" in red, and the next try ends here.
        if (errors > most_errors - 1)
            return false;
        if (!state.isEmpty())
            return false;

        const QString typed_stored = z_p->password->pwd_s(typed_person, z_p->setup_text, typed_password);
        // The stored text is filled up to its 16 characters first, so a value that comes back
        // shorter still compares over the full length.
        if (typed_stored != z_p->pad_end_s(stored, stored_password_length)) {
            // The database adds to its own count, while the number shown is worked out from the
            // count read above.
            sql->sql_dbo_zzzz1("UPDATE " + prefix + "_K_SECURITY_TABLE SET " + use_stamp +
                               ",SYSTEM_ERROR_COUNT=SYSTEM_ERROR_COUNT+1 WHERE SYSTEM_PERSON=" + person);
            display_v(QString::number(errors + 1) + "/5", login_line, counter_column, 3,
                      errors + 1 == most_errors ? QChar('R') : QChar('N'));
            return false;
        }
        // Must be set before security_check_b, which reads the mark and the permission from here.
        z_p->security = security;
        z_p->person_name = person_name;
        z_p->person_permission = permission;
        if (z_p->person != typed_person)
            z_p->person = typed_person;
        display_v(person_name, 1, 1, 16, QChar('N'));
        // The same clock as the check of the login day at the start of a program.
        z_mt_p->pass_day_s = z_p->date_time_s(z_p->date_time_now_s(), 0).left(8);
    }

    // The rule comes first, then the job right, then the group right. A job row outside its dates
    // refuses at once, and the groups are not asked.
    if (!security_check_b()) {
        const QString job_query = "SELECT " + validity + " THEN SYSTEM_END_DATE ELSE ' ' END FROM " + prefix +
                                  "_K_SECURITY_J_TABLE WHERE SYSTEM_PERSON=" + person + " AND SYSTEM_JOB=" + job +
                                  " AND Z_CANCEL=' '";
        if (sql->sql_dbo_zzzz1(job_query) != 0)
            return false;
        if (z_p->sql_counts[kk_z_l::rows_fetched] > 0) {
            const QString state = z_p->trim_s(z_p->at_s(rows(), 0));
            if (!state.isEmpty()) {
                display_v("Job " + z_p->date_time_edit_s(state, 1), login_line, status_column, 17, QChar('R'));
                return false;
            }
            sql->sql_dbo_zzzz1("UPDATE " + prefix + "_K_SECURITY_J_TABLE SET " + use_stamp +
                               "  WHERE SYSTEM_PERSON=" + person + " AND SYSTEM_JOB=" + job);
        } else {
            // ORDER BY 1 puts a blank state first, so a group right valid today comes before an
            // expired one, and reading the first row is enough.
            const QString group_query =
                "SELECT " + validity + " THEN SYSTEM_END_DATE ELSE ' ' END,G2.SYSTEM_GROUP FROM " + prefix +
                "_K_SECURITY_G_TABLE G2," + prefix + "_K_SECURITY_G_J_TABLE G3 WHERE SYSTEM_PERSON=" + person +
                " AND SYSTEM_JOB=" + job +
                " AND G2.SYSTEM_GROUP=G3.SYSTEM_GROUP AND G2.Z_CANCEL=' ' AND G3.Z_CANCEL=' ' ORDER BY 1";
            if (sql->sql_dbo_zzzz1(group_query) != 0 || z_p->sql_counts[kk_z_l::rows_fetched] == 0 ||
                z_p->count_s_i(rows()) < 2)
                return false;
            const QString state = z_p->trim_s(z_p->at_s(rows(), 0));
            if (!state.isEmpty()) {
                display_v("Group " + z_p->date_time_edit_s(state, 1), login_line, status_column, 17, QChar('R'));
                return false;
            }
            // Stamps the group that granted the right; its name is taken from the result list
            // while the statement is built, before the update runs.
            sql->sql_dbo_zzzz1("UPDATE " + prefix + "_K_SECURITY_G_TABLE SET " + use_stamp +
                               " WHERE SYSTEM_PERSON=" + person +
                               " AND SYSTEM_GROUP=" + z_mt_p->sql_char_s(z_p->at_s(rows(), 1)));
        }
    }

    // Reached after the job right is granted, not after the password alone, so a refused job
    // leaves the error counter as it was.
    sql->sql_dbo_zzzz1("UPDATE " + prefix + "_K_SECURITY_TABLE SET " + use_stamp +
                       ",SYSTEM_ERROR_COUNT=0 WHERE SYSTEM_PERSON=" + person);
    paint_list_n->remove_v(login_line);
    sw_login = true;
    return true;
}
