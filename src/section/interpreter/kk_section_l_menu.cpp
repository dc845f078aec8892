// SQL1_MENU: the entries of the menu level below the current menu path, each with the
// access mark that the logged-in person's security and the security tables give it.

#include <QRegularExpression>

#include "kk_section_l.h"
#include "kk_section_l_run.h"

#include "kk_db_l.h"
#include "kk_menu_path_l.h"
#include "kk_program_l.h"
#include "kk_sql_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"

// Only builds the query text and runs nothing. The first of the two path parts m1 and m2 that is
// still at no_level decides the level listed, and highest is the upper limit there. An empty
// result means highest was refused and error_text is set.
QString kk_section_l::menu_query_s(QString highest) {
    static const QRegularExpression level_number("^[0-9]{1,2}$");
    if (!level_number.match(highest).hasMatch()) {
        z_p->error_text = "bad number \"SQL1_MENU{" + highest + "}\"";
        return QString();
    }
    // Entry numbers are two-digit texts: a lone digit compared as text would let "40"
    // pass a limit of 5.
    if (highest.size() == 1)
        highest.prepend(QChar('0'));
    kk_z_mt_l* mt = z_mt_p;
    kk_db_l* db = mt->db_n;
    const auto q = [mt](const QString& text) { return mt->sql_char_s(text); };
    // Three parts are read by at() below, so parts_sx has to give at least three for any job_code.
    const QStringList path = kk_menu_path_l::parts_sx(z_p->job_code);
    const QString sys4 = path.at(0);
    const QString m1 = path.at(1);
    const QString m2 = path.at(2);
    const QString n = q(highest);
    const QString today = db->now8_s;
    // Joins the four menu columns into one SQL expression, to be compared with SYSTEM_JOB in the
    // security tables.
    const QString job = db->concat_l_s + "SYSTEM_MENU0" + db->concat_s + "SYSTEM_MENU1" + db->concat_s +
                        "SYSTEM_MENU2" + db->concat_s + "SYSTEM_MENU3" + db->concat_r_s;
    const QString prefix = mt->sql_n->m_real_dbo_zzzzzz_s();

    int level = 3;
    // Starts with an operator because the where text puts it right behind SYSTEM_MENU1. With m1
    // 02, m2 03 and highest 5 it reads, quotes left aside, SYSTEM_MENU1=02 AND SYSTEM_MENU2
    // in(00,03) AND SYSTEM_MENU3<=05.
    QString condition = "=" + q(m1) + " AND SYSTEM_MENU2 in('00'," + q(m2) + ") AND SYSTEM_MENU3<=" + n;
    if (m1 == QLatin1String(kk_menu_path_l::no_level)) {
        level = 1;
        condition = "<=" + n + " AND SYSTEM_MENU2='00' AND SYSTEM_MENU3='00'";
    } else if (m2 == QLatin1String(kk_menu_path_l::no_level)) {
        level = 2;
        condition = "=" + q(m1) + " AND SYSTEM_MENU2<=" + n + " AND SYSTEM_MENU3='00'";
    }
    const QString test = z_p->system_environment == "REAL" ? QString() : QString(",'TEST'");
    const bool join_form = z_p->db_kind == QChar('H');
    const QString sec = q(z_p->security);
    const QString perm = q(z_p->person_permission);
    const QString person = q(z_p->person);

    // Without a security value each row gets this fixed mark. Otherwise the CASE takes the first
    // branch that fits: '-', then '+' where it is offered, then '*'.
    QString mark = "'='";
    if (!z_p->security.isEmpty()) {
        QString plus;
        if (z_p->system_environment != "REAL" && z_p->security != "GUEST")
            plus = "WHEN (" + perm + " IN ('ZZZZ',SYSTEM_PERMISSION) OR SYSTEM_PERMISSION IN('ZZZZ'," + perm +
                   ")) AND ('A'<>SYSTEM_SECURITY OR 'ADMIN'=" + sec + ") THEN '+' ";
        // Ends in OR because both forms below add the grants by job as the last alternatives of
        // the same WHEN.
        const QString open = "CASE WHEN SYSTEM_SECURITY IN('X',' ') OR (" + sec +
                             "='ADMIN' OR SYSTEM_SECURITY='P' AND " + sec +
                             "='PERSON') AND SYSTEM_PERMISSION IN('ZZZZ'," + perm + ") OR ";
        if (join_form) {
            mark = open + "X2.SYSTEM_JOB IS NOT NULL OR X3.SYSTEM_JOB IS NOT NULL THEN '-' " + plus + "ELSE '*' END";
        } else {
            // A job is granted to the person directly or through a group the person belongs to. A
            // blank begin or end date sets no bound on that side.
            mark = open + "(EXISTS (SELECT 'A' FROM " + prefix + "_K_SECURITY_J_TABLE X2 WHERE " + job +
                   "=SYSTEM_JOB AND SYSTEM_PERSON=" + person + " AND X2.Z_CANCEL=' ' AND (SYSTEM_END_DATE=' ' OR "
                   "SYSTEM_END_DATE>=" + today + ") AND (SYSTEM_BEGIN_DATE=' ' OR SYSTEM_BEGIN_DATE<=" + today +
                   ")) OR EXISTS (SELECT 'A' FROM " + prefix + "_K_SECURITY_G_J_TABLE X2 WHERE " + job +
                   "=SYSTEM_JOB  AND X2.Z_CANCEL=' ' AND EXISTS (SELECT 'A' FROM " + prefix +
                   "_K_SECURITY_G_TABLE X3 WHERE X3.SYSTEM_GROUP=X2.SYSTEM_GROUP AND X3.SYSTEM_PERSON=" + person +
                   " AND X3.Z_CANCEL=' ' AND (SYSTEM_END_DATE=' ' OR SYSTEM_END_DATE>=" + today +
                   ") AND (SYSTEM_BEGIN_DATE=' ' OR SYSTEM_BEGIN_DATE<=" + today + ")))) THEN '-' " + plus +
                   "ELSE '*' END";
        }
    }
    // ORDER BY 2,3,4 in both returns counts these columns, so SYSTEM_MENU1 to SYSTEM_MENU3 must
    // stay in second to fourth place.
    const QString select = "SELECT SYSTEM_MENU" + QString::number(level) +
                           ",SYSTEM_MENU1,SYSTEM_MENU2,SYSTEM_MENU3,SYSTEM_MENU,SYSTEM_SECURITY," + mark;
    // The bracket of the last IN stays open here, and each return closes it before its Z_CANCEL
    // test.
    const QString where = "SYSTEM_LANG=" + q(z_p->language) + " AND (SYSTEM_MENU0=" + q(sys4) + " AND (SYSTEM_MENU1" +
                          condition + " OR SYSTEM_MENU1='00' AND SYSTEM_MENU2='00') OR SYSTEM_MENU0=" + q(sys4) +
                          " AND SYSTEM_MENU1='00' AND SYSTEM_MENU2='00' AND SYSTEM_MENU3 IN('98','99'))" +
                          " AND SYSTEM_TEST IN(' '" + test;
    if (!join_form)
        return select + " FROM " + prefix + "_K_MENU_TABLE X1 WHERE " + where + ") AND Z_CANCEL=' ' ORDER BY 2,3,4";
    // The grant tests stand in the ON parts, not in WHERE, so an entry without a grant keeps its
    // row with X2 and X3 null and is marked by the later branches.
    return select + " FROM " + prefix + "_K_MENU_TABLE X1 LEFT OUTER JOIN " + prefix + "_K_SECURITY_J_TABLE X2 ON " +
           job + "=X2.SYSTEM_JOB AND X2.SYSTEM_PERSON=" + person + " AND X2.Z_CANCEL=' ' " +
           "AND (X2.SYSTEM_END_DATE=' '   OR X2.SYSTEM_END_DATE  >=" + today + ") " +
           "AND (X2.SYSTEM_BEGIN_DATE=' ' OR X2.SYSTEM_BEGIN_DATE<=" + today + ") " + " LEFT OUTER JOIN " + prefix +
           "_K_SECURITY_G_J_TABLE X3 ON " + job + "=X3.SYSTEM_JOB  AND X3.Z_CANCEL=' ' AND EXISTS (SELECT 'A' FROM " +
           prefix + "_K_SECURITY_G_TABLE X4 WHERE X4.SYSTEM_GROUP=X3.SYSTEM_GROUP AND X4.SYSTEM_PERSON=" + person +
           " AND X4.Z_CANCEL=' ' " + "AND (X4.SYSTEM_END_DATE=' '   OR X4.SYSTEM_END_DATE>=" + today + ") " +
           "AND (X4.SYSTEM_BEGIN_DATE=' ' OR X4.SYSTEM_BEGIN_DATE<=" + today + ")) " + " WHERE " + where +
           ") AND X1.Z_CANCEL=' ' ORDER BY 2,3,4";
}

void kk_section_l::sql1_menu_v(run_l& run) {
    if (skipped_b(run))
        return;
    const QString query = menu_query_s(z_p->trim_s(operand1_s));
    if (query.isEmpty()) {
        sw = sw_error;
        return;
    }
    kk_program_l* program = program_n();
    // From here on operand1_s holds the built query, no longer the limit that the statement gave.
    operand1_s = query;
    program->slot_state_i[1] = 1;
    program->row_index_i[1] = 0;
    result_i = z_mt_p->sql_n->sql_dbo_zzzz2(program->s_sql1_rows_n, query);
    program->row_count_i[1] = z_p->sql_counts[kk_z_l::rows_fetched];
    program->column_count_i[1] = z_p->sql_counts[kk_z_l::columns];
    // Set whatever the query returned: done_command_v turns result_i into the next statement, a
    // skip or an error.
    sw = sw_done_command;
}
