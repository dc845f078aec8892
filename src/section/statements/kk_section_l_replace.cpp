// The REPLACE family: brings an output table in line with an input table, matched on
// key columns, in up to three statements run in a fixed order - cancel output rows the
// input no longer has, change or revive matched rows, insert the rows still missing. A
// failing step ends the statement, so a later step never works from a half-done one.
// Tables, keys, columns and conditions are the program's own text.

#include "kk_section_l.h"
#include "kk_section_l_run.h"

#include "kk_program_l.h"
#include "kk_sql_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"

namespace {

bool one_of(QChar kind, const char* kinds) { return QString(kinds).contains(kind); }

}  // namespace

// Returns 1 for a missing name, 5 without an SQL object, otherwise the status of the last
// statement run.
int kk_section_l::replace(QString output_table, QString input_table, QString keys, QString columns,
                          QString output_condition, QString input_condition) {
    const QChar kind = z_p->db_kind;
    // The output table's alias: its own name where the dialect gives the updated table
    // no correlation name.
    QString alias = "O.";
    // For F, a table S.T1 gives the alias T1. and a name without a dot is taken whole, because
    // lastIndexOf then returns -1.
    if (kind == QChar('P'))
        alias = output_table + ".";
    else if (kind == QChar('F'))
        alias = output_table.mid(output_table.lastIndexOf(QChar('.')) + 1) + ".";
    if (kk_program_l* level = program_n())
        level->o_qualifier_s = alias;
    // Output conditions mark their columns with *O*. because the qualifier depends on the dialect;
    // the input side has the fixed alias I.
    output_condition.replace("*O*.", alias);

    if (output_table.isEmpty() || input_table.isEmpty() || keys.isEmpty()) {
        z_p->error_text = output_table.isEmpty() ? "output table name is null"
                          : input_table.isEmpty() ? "input table name is null"
                                                  : "keys name is null";
        return 1;
    }
    if (!z_mt_p || !z_mt_p->sql_n) {
        z_p->error_text = "not found (SQL)";
        return 5;
    }

    QVector<QString> key_names = z_p->split_sx(keys, QChar(','));
    for (QString& key : key_names)
        key = z_p->dot_string_s(key);
    QVector<QString> column_names;
    if (!z_p->trim_s(columns).isEmpty()) {
        column_names = z_p->split_sx(columns, QChar(','));
        for (QString& column : column_names)
            column = z_p->dot_string_s(column);
    }
    // The brackets hold an OR inside the condition together; without them a=1 OR b=2 would match
    // rows that fail the tests before it.
    const QString co = output_condition.isEmpty() ? QString() : " AND (" + output_condition + ")";
    const QString ci = input_condition.isEmpty() ? QString() : " AND (" + input_condition + ")";
    QString key_join;
    // Keys A and B with the alias O. give O.A=I.A AND O.B=I.B.
    for (const QString& key : key_names)
        key_join += (key_join.isEmpty() ? "" : " AND ") + alias + key + "=I." + key;

    const QString word = command_s;
    // A trailing 2 takes input rows whatever their Z_CANCEL; without it the change and insert
    // steps accept live input rows only.
    const bool all_rows = word.endsWith(QChar('2'));
    const bool correlated = !one_of(kind, "PF");
    kk_sql_l* sql = z_mt_p->sql_n;

    // REPLACE_ALL cancels output rows that have no live input row, REPLACE_ALL2 those with no
    // input row at all. The two PART commands turn the test round: they cancel where the input row
    // is itself cancelled, so an output row absent from the input stays as it is.
    if (word == "REPLACE_ALL" || word == "REPLACE_ALL2" || word == "REPLACE_PART" || word == "REPLACE_PART_CANCEL") {
        QString text = "UPDATE ";
        if (kind != QChar('M'))
            text += output_table + " ";
        if (correlated)
            text += "O ";
        text += " SET " + z_mt_p->z_update_s("CANCEL", "", "");
        if (kind == QChar('M'))
            text += " FROM " + output_table + " O";
        text += " WHERE";
        if (word == "REPLACE_ALL" || word == "REPLACE_ALL2")
            text += " NOT";
        text += " EXISTS(SELECT " + key_names.at(0) + " FROM " + input_table + " I WHERE " + key_join;
        if (word == "REPLACE_PART" || word == "REPLACE_PART_CANCEL")
            text += " AND I.Z_CANCEL<>' '";
        else if (word == "REPLACE_ALL")
            text += " AND I.Z_CANCEL=' '";
        // The input condition belongs inside the subquery, where it narrows the rows looked for;
        // the output condition stands outside and limits which rows may be cancelled.
        text += ci + ")AND " + alias + "Z_CANCEL=' '" + co;
        const int status = sql->sql_usr2(text, owner_s);
        if (status != 0 || word == "REPLACE_PART_CANCEL")
            return status;
    }

    {
        const QString join = " FROM " + (kind == QChar('M') ? output_table + " O," : QString()) + input_table +
                             " I WHERE " + key_join;
        QString change_test;
        // With no columns to compare, a matched row needs work only if it is cancelled and has to
        // be revived.
        if (column_names.isEmpty()) {
            change_test = " AND " + alias + "Z_CANCEL<>' '";
        } else {
            QString differs;
            // In SQL a comparison with NULL is neither true nor false, so <> alone would miss a
            // change from or to NULL; the two IS NULL pairs catch it. AND binds tighter than OR,
            // so the pairs need no brackets.
            for (const QString& c : column_names) {
                const QString o = alias + c;
                const QString i = "I." + c;
                differs += (differs.isEmpty() ? "" : " OR ") + o + "<>" + i + " OR " + o + " IS NULL AND " + i +
                           " IS NOT NULL OR " + o + " IS NOT NULL AND " + i + " IS NULL";
            }
            change_test = " AND(" + differs + " OR " + alias + "Z_CANCEL<>' ')";
        }
        QString where = join + change_test;
        if (!all_rows)
            where += " AND I.Z_CANCEL=' '";
        where += ci;
        // Closes the EXISTS before the output condition. M and P open no EXISTS here, and L and F
        // close theirs at the very end, so each dialect gets exactly one closing bracket per
        // opening one.
        if (!one_of(kind, "MPLF"))
            where += ")";
        where += co;
        // The CHANGE commands touch live output rows and the ADD commands revive cancelled ones;
        // the rest do both in one statement.
        if (word == "REPLACE_PART_CHANGE" || word == "REPLACE_PART_CHANGE2")
            where += " AND " + alias + "Z_CANCEL=' '";
        else if (word == "REPLACE_PART_ADD" || word == "REPLACE_PART_ADD2")
            where += " AND " + alias + "Z_CANCEL<>' '";

        QString text = "UPDATE ";
        if (kind != QChar('M'))
            text += output_table;
        if (correlated)
            text += " O";
        text += " SET ";
        // These kinds join the input table in the UPDATE itself, so a column can be set straight
        // from I.
        if (one_of(kind, "MP")) {
            text += z_mt_p->z_update_s("ADD_CHANGE", alias, "");
            for (const QString& c : column_names)
                text += "," + c + "=I." + c;
            text += where;
        } else if (one_of(kind, "OI")) {
            // One subquery fills the whole column list. The outer EXISTS is needed because a row
            // without a match would otherwise be set to NULL.
            text += "(" + z_mt_p->z_update_s("ADD_CHANGE1", alias, "");
            for (const QString& c : column_names)
                text += "," + c;
            text += ")=(SELECT " + z_mt_p->z_update_s("ADD_CHANGE2", alias, "");
            for (const QString& c : column_names)
                text += ",I." + c;
            text += " FROM " + input_table + " I WHERE " + key_join + ci + ") WHERE EXISTS(SELECT 'X' " + where;
        } else {
            text += z_mt_p->z_update_s("ADD_CHANGE", alias, "");
            // One subquery per column; in standard SQL it may return one row at most, so the keys
            // must identify a single input row.
            for (const QString& c : column_names)
                text += "," + c + "=(SELECT I." + c + join + ci + ")";
            text += " WHERE EXISTS(SELECT 'X' " + where;
            if (one_of(kind, "LF"))
                text += ")";
        }
        const int status = sql->sql_usr2(text, owner_s);
        if (status != 0 || word == "REPLACE_PART_CHANGE" || word == "REPLACE_PART_CHANGE2")
            return status;
    }

    // Every name brings its own leading comma, as the list follows the standard columns: key K and
    // column C give ,K,C.
    QString names;
    for (const QString& key : key_names)
        names += "," + key;
    for (const QString& c : column_names)
        names += "," + c;
    // The output condition is left out on purpose of this test: a row it excludes, or a cancelled
    // one, still counts as present and is not inserted twice.
    QString text = "INSERT INTO " + output_table + "(" + z_mt_p->z_insert_name_s() + names + ")SELECT " +
                   z_mt_p->z_insert_value_s() + names + " FROM " + input_table + " I WHERE NOT EXISTS(SELECT " +
                   key_names.at(0) + " FROM " + output_table + (correlated ? " O" : "") + " WHERE " + key_join + ")";
    if (!all_rows)
        text += "AND I.Z_CANCEL=' '";
    text += ci;
    return sql->sql_usr2(text, owner_s);
}

void kk_section_l::replace_v(run_l& run) {
    if (skipped_b(run))
        return;
    if (run.operands >= 6) {
        result_i = replace(operand1_s, operand2_s, operand3_s, operand4_s, operand5_s, operand6_s);
    } else {
        // In the short form the first operand holds the output table, the input table and then the
        // columns; keys and conditions follow as operands of their own.
        opt1_sx_v();
        // Cancelling returns before any column is used, so two parameters are enough for it.
        const bool cancel = command_s == "REPLACE_PART_CANCEL";
        if (parameter_sx.size() < (cancel ? 2 : 3))
            return check_failed_v(cancel ? "under (parameter count)<2" : "under (parameter count)<3");
        result_i = replace(parameter_sx.at(0), parameter_sx.at(1), operand2_s, shift_comma_s(operand1_s, 2), operand3_s,
                           operand4_s);
    }
    run.db_trace = true;
    sw = sw_done_command;
}
