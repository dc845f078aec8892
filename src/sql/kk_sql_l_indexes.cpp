// Indexes: index 0 is the primary key, indexes 1 to 9 are named after their table and
// number; DB2 generates its names and finds them again in its catalogue.

#include "kk_db_l.h"
#include "kk_sql_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"

namespace {

const QChar sql_server_kind = QChar('M');
const QChar oracle_kind = QChar('O');
const QChar db2_kind = QChar('I');
const QChar mariadb_kind = QChar('L');
const QChar firebird_kind = QChar('D');
const QChar symfoware_kind = QChar('F');
const QChar kind_h = QChar('H');

// A single digit keeps DB2 lookups apart: drop_index searches for 'X1%', which would also match an
// index numbered 10.
const int highest_index = 9;
// DB2's running numbers of a generated index name.
const int db2_names = 9999;
// Width given to set_form_length_s for the table part of a DB2 name, which stands between the
// index number and the running number.
const int db2_table_cells = 11;
// Oracle's answer when the column list already has an index: the index is there.
const char* const oracle_already_indexed = "O1408";

}  // namespace

// Relies on an earlier define_table_b for the same table, since table_name_s is read here and not
// set. Every failure comes back as result_codes[3], whatever code the statement itself returned.
int kk_sql_l::create_index(QString table, QString number, QString columns, QString unique, QString user_class,
                           int start) {
    kk_db_l* db = z_mt_p->db_n;
    const QChar kind = z_p->db_kind;
    const int failed = z_p->result_codes[3];

    // Runs before the test for empty keys below, so that test judges the converted list and not
    // the caller's text.
    columns = z_mt_p->set_column_names_s(columns, start);
    if (number.isEmpty()) {
        z_p->error_text = "index(" + number + ") is null";
        return failed;
    }
    const int n = z_p->to_int_check(number, '+', 0, 1);
    if (!z_p->conversion_ok)
        return failed;
    if (n > highest_index) {
        z_p->error_text = "over (9) index(" + number + ")";
        return failed;
    }
    // On Firebird define_table_b cuts the two-letter prefix off table_name_s, so RDAAAA_X and
    // TDAAAA_X would both give AAAA_X1. The full table name keeps them apart as RDAAAA_X1 and
    // TDAAAA_X1.
    QString name = (kind == firebird_kind ? table : table_name_s) + QString::number(n);

    QString uniqueness = unique.toUpper();
    if (!uniqueness.isEmpty() && uniqueness != "UNIQUE" && uniqueness != "U") {
        z_p->error_text = "not (space or 'UNIQUE')(" + unique + ")";
        return failed;
    }
    if (!uniqueness.isEmpty())
        uniqueness = "UNIQUE";

    // Tries X, the index number, the table part and a counter from 0 until the catalogue holds no
    // such name. Each probe overwrites s_result_n, and a failing probe ends the whole operation.
    // The leading X and number must stay as they are, because drop_index finds the index by them.
    if (kind == db2_kind) {
        bool free = false;
        for (int k = 0; k < db2_names && !free; ++k) {
            name = "X" + QString::number(n) + z_p->set_form_length_s(table_name_s, db2_table_cells) +
                   QString::number(k);
            if (sql_usr2("SELECT TBNAME FROM SYSIBM.SYSINDEXES WHERE NAME='" + name + "'", user_class) != 0)
                return failed;
            free = z_p->count_s_i(s_result_n) == 0;
        }
        if (!free) {
            z_p->error_text = "over index name(" + table_name_s + ")";
            return failed;
        }
    }

    if (columns.isEmpty()) {
        z_p->error_text = "index keys is null";
        return failed;
    }
    // Symfoware keeps an index as storage objects only.
    if (kind == symfoware_kind)
        return f_index_dso_dsi(n, columns, table, user_class) == 0 ? 0 : failed;

    QString statement;
    // Index 0 of S.T on A,B becomes ALTER TABLE S.T ADD CONSTRAINT T0 PRIMARY KEY(A,B). Kind H
    // takes the CREATE branch for index 0 too, so there it is unique only if the caller asked for
    // it.
    if (n == 0 && kind != kind_h)
        statement = "ALTER TABLE " + table + " ADD CONSTRAINT " + name + " PRIMARY KEY";
    else
        statement = "CREATE " + uniqueness + (uniqueness.isEmpty() ? QString() : QString(" ")) + "INDEX " + name +
                    " ON " + table;
    statement += "(" + columns + ")" + db->index_space_s;
    if (sql_usr2(statement, user_class) == 0)
        return 0;
    if (kind == oracle_kind && z_p->db_error_code == QLatin1String(oracle_already_indexed))
        return 0;
    return failed;
}

// With mode 0 the name parts of an earlier define_table_b are used. SQL Server parses again in any
// mode, as its statement and use_on depend on table_name_s and database_s. Unlike create_index,
// the codes of the final statements are passed on unchanged.
int kk_sql_l::drop_index(QString table, int number, int mode, QString user_class) {
    const QChar kind = z_p->db_kind;
    const int failed = z_p->result_codes[3];
    if (mode == 1 || kind == sql_server_kind)
        define_table_b(table, user_class);
    const QString n = QString::number(number);

    QString found;
    // The generated name can't be rebuilt, so the catalogue is asked for it. The creator is the
    // text before the first dot; a bare name gets a built one, such as K_AB_R_D_DBO for system AB,
    // REAL, a MAST table and class DBO.
    if (kind == db2_kind) {
        const int dot = table.indexOf('.');
        const QString creator = dot > 0 ? table.left(dot)
                                        : "K_" + z_p->system_code + "_" + table_environment_s.left(1) +
                                              (table_class_s == "MAST" ? "_D_" : "_I_") + user_class;
        if (sql_usr2("SELECT NAME FROM SYSIBM.SYSINDEXES WHERE TBNAME='" + table_name_s + "'" + " AND NAME LIKE 'X" +
                         n + "%' AND TBCREATOR='" + creator + "'",
                     user_class) != 0)
            return failed;
        // On DB2 an index that isn't there counts as dropped, and no DROP is sent.
        if (z_p->count_s_i(s_result_n) == 0)
            return 0;
        found = z_p->at_s(s_result_n, 0);
    }

    // The names must match those create_index gave. SQL Server gets the bare table name because
    // use_on selects the database first. In the last branch the index keeps the table's qualifier,
    // as in S.T3, while the constraint is the bare T0.
    QString statement;
    if (kind == sql_server_kind)
        statement = number == 0 ? "ALTER TABLE " + table_name_s + " DROP CONSTRAINT " + table_name_s + "0"
                                : "DROP INDEX " + table_name_s + "." + table_name_s + n;
    else if (kind == mariadb_kind)
        statement = number == 0 ? "ALTER TABLE " + table + " DROP PRIMARY KEY"
                                : "DROP INDEX " + table_name_s + n + " on " + table;
    else if (kind == db2_kind)
        statement = number == 0 ? "ALTER TABLE " + table + " DROP CONSTRAINT " + found : "DROP INDEX " + found;
    else if (kind == kind_h)
        statement = "DROP INDEX " + table + n;
    else if (kind == firebird_kind)
        statement =
            number == 0 ? "ALTER TABLE " + table + " DROP CONSTRAINT " + table + "0" : "DROP INDEX " + table + n;
    else
        statement = number == 0 ? "ALTER TABLE " + table + " DROP CONSTRAINT " + table_name_s + "0"
                                : "DROP INDEX " + table + n;

    int result = use_on(user_class);
    if (result != 0)
        return result;
    result = sql_usr2(statement, user_class);
    if (result != 0)
        return result;
    return use_off(user_class);
}

// Parses the name at most once, then tries all ten numbers even after a failure. The result tells
// only that at least one drop failed, not which.
int kk_sql_l::drop_index(QString table, int mode, QString user_class) {
    if (mode == 1)
        define_table_b(table, user_class);
    bool any_failed = false;
    for (int n = 0; n <= highest_index; ++n)
        if (drop_index(table, n, 0, user_class) != 0)
            any_failed = true;
    return any_failed ? z_p->result_codes[3] : 0;
}
