// PROGRAM and PROGRAM2: look up, cancel, add or change the record that key items
// identify. An existence query on the keys (locking what it reads) decides whether the
// operation is allowed; then exactly one statement is written, or none. PROGRAM works
// on tables with audit columns, PROGRAM2 on tables without them.

#include "kk_section_l.h"
#include "kk_section_l_run.h"

#include "kk_db_l.h"
#include "kk_program_l.h"
#include "kk_sql_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kk_zz_l.h"

namespace {

// The result slot of PROGRAM in the program level.
const int slot = 3;

}  // namespace

// The first character of op chooses the work: 0 looks up, 1 cancels, 2 adds, 3 changes. The lists
// and the E, P and N flags must already be set by program_v. Returns 0 when done or when there is
// rightly nothing to do, 1 or the database status on an error, and 9 when a data item cannot be
// set.
int kk_section_l::program(QString op, QString data, QString table, QString keys, QString condition) {
    Q_UNUSED(data);
    kk_program_l* level = program_n();
    if (!level || !z_mt_p || !z_mt_p->sql_n || !z_mt_p->db_n) {
        z_p->error_text = "no current program";
        return 1;
    }
    const bool audit = command_s != "PROGRAM2";
    const QChar digit = op.isEmpty() ? QChar(' ') : op.at(0);
    level->row_index_i[slot] = 0;

    QString condition_text;
    // The parentheses keep an OR inside the condition from loosening the key filter: "A=1 OR B=2"
    // becomes " AND (A=1 OR B=2) " after the keys.
    if (!condition.isEmpty())
        condition_text = QString(keys.isEmpty() ? " WHERE" : " AND") + " (" + condition + ") ";
    QString live_filter;
    // A lookup and the P option see only records that are not cancelled. The other operations must
    // see cancelled ones too, since adding revives such a record instead of inserting a second
    // one.
    if ((digit == QChar('0') || program_p_b) && audit)
        live_filter = QString(keys.isEmpty() && condition.isEmpty() ? " WHERE" : " AND") + " Z_CANCEL=' '";
    const QString key_filter =
        keys.isEmpty() ? QString() : sql_data_s(" WHERE ", " AND ", sql_list1_n, "=", sql_list4_n);
    // program_v puts a single empty entry into the list before any data is read, so a lone blank
    // name means that no data was given.
    const bool no_data_names =
        z_p->count_s_i(sql_list2_n) == 1 && z_p->trim_s(z_p->at_s(sql_list2_n, 0)).isEmpty();
    QString columns;
    if (digit == QChar('0') && !no_data_names)
        columns = sql_data_s("", ",", sql_list2_n);
    else
        columns = audit ? "Z_CANCEL" : "' '";

    kk_sql_l* sql = z_mt_p->sql_n;
    const QString query = "SELECT " + columns + " FROM " + table + z_mt_p->db_n->lock1_s + key_filter +
                          condition_text + live_filter + z_mt_p->db_n->lock2_s;
    s_l found_rows;
    s_l* rows = &found_rows;
    if (sql->sql_usr3(rows, query, owner_s) != 0)
        return 1;
    const int found = z_p->sql_counts[kk_z_l::rows_fetched];
    level->row_count_i[slot] = found;
    const bool live = found > 0 && z_p->trim_s(z_p->at_s(rows, 0)).isEmpty();

    if (digit == QChar('0')) {
        if (no_data_names)
            return 0;
        const int n = z_p->count_s_i(sql_list2_n);
        for (int i = 0; i < n; ++i) {
            if (!w_set_name_b(z_p->upper_s(z_p->trim_s(z_p->at_s(sql_list2_n, i)))))
                return 9;
            // When nothing was found, the items are emptied, so they do not keep the values of an
            // earlier record.
            if (w_set_data(found > 0 ? z_p->at_s(rows, i) : QString()) != 0)
                return 9;
        }
        return 0;
    }

    // With N, an operation that does not fit the record's state is passed over in silence:
    // cancelling or changing what is not live, or adding what is.
    if (program_n_b && (((digit == QChar('1') || digit == QChar('3')) && !live) || (digit == QChar('2') && live)))
        return 0;
    // Without P the keys must single out one record. Adding over a live one is an error too,
    // unless E turns the add into a change.
    if (!program_p_b && (found > 1 || (live && digit == QChar('2') && !program_e_b))) {
        z_p->error_text = "over (data count) \"" + QString::number(found) + "\"";
        return 1;
    }
    if (!live && (digit == QChar('1') || digit == QChar('3'))) {
        if (!program_e_b) {
            z_p->error_text = "bad (data count is zero) \"0\"";
            return 1;
        }
        // With E a missing record is no error. A cancel then has nothing left to do, and neither
        // has a change of many; a change of one goes on and inserts or revives the record.
        if (digit == QChar('1') || program_p_b)
            return 0;
    }

    QString text;
    if (digit == QChar('1')) {
        // A table with audit columns keeps the cancelled record and only marks it; PROGRAM2
        // deletes it. The appended AND needs a WHERE before it, which is there because program_v
        // demands keys for every operation but 0.
        text = audit ? "UPDATE " + table + " SET " + z_mt_p->z_update_s("CANCEL", "", "") + key_filter +
                           condition_text + " AND Z_CANCEL=' '"
                     : "DELETE FROM " + table + key_filter + condition_text;
    } else if (found == 0 && (digit == QChar('2') || program_e_b)) {
        text = "INSERT INTO " + table + sql_insert_s(audit);
    } else if (program_flag_b || !live) {
        // Reached for a change, for an add with E over a live record, and for an add that finds a
        // cancelled record and brings it back.
        text = "UPDATE " + table + " SET ";
        if (audit)
            text += z_mt_p->z_update_s("ADD_CHANGE_PROGRAM", "", "");
        if (program_flag_b)
            text += sql_data_s(audit ? "," : "", ",", sql_list2_n, "=", sql_list5_n);
        text += key_filter + condition_text;
        if (digit == QChar('3') && program_p_b && audit)
            text += " AND Z_CANCEL=' '";
        // The record is written only when a value differs or it was cancelled: with A=1 and B=2
        // the text ends in " AND(A<>1 OR B<>2 OR Z_CANCEL<>' ')". An unchanged record gives a
        // count of 0 rows.
        if (program_flag_b)
            text += sql_data_s(" AND(", " OR ", sql_list2_n, "<>", sql_list5_n) + (audit ? " OR Z_CANCEL<>' '" : "") +
                    ")";
    } else {
        // Adding over a live record without data changes nothing.
        text = query;
    }
    const int status = sql->sql_usr2(text, owner_s);
    // The number of rows found, stored earlier, gives way to the number of rows written; after a
    // failure the former stays.
    if (status == 0)
        level->row_count_i[slot] = z_p->sql_counts[kk_z_l::rows_affected];
    return status;
}

// Checks the operands, sets the flags and fills the lists that program reads as shared state. The
// order matters, since program itself takes the names and values for granted.
void kk_section_l::program_v(run_l& run) {
    if (sql_refused_b(run))
        return;
    if (skipped_b(run))
        return;
    const bool five = run.operands >= 5;
    QString code;
    QString table;
    QString data;
    QString keys;
    QString condition;
    // The options are members, so those of an earlier PROGRAM would still be on without this.
    program_e_b = program_p_b = program_n_b = false;
    if (five) {
        code = operand1_s;
        data = operand2_s;
        table = z_p->trim_s(operand3_s);
        keys = operand4_s;
        condition = operand5_s;
        if (table.isEmpty() || table.contains(QChar(' '))) {
            operand1_s = table;
            sw = sw_table_space;
            return;
        }
        // Only a lookup may go without keys; a write without them would reach the whole table.
        if (keys.isEmpty() && !code.startsWith(QChar('0'))) {
            sw = sw_operand4_null;
            return;
        }
    } else {
        opt1_sx_v();
        if (parameter_sx.size() < 2)
            return check_failed_v("under patameter count < 2");
        code = parameter_sx.at(0);
        table = parameter_sx.at(1);
        data = shift_comma_s(operand1_s, 2);
        keys = operand2_s;
        condition = operand3_s;
        if (table.isEmpty() || table.contains(QChar(' ')))
            return check_failed_v("patameter2 is null");
        if (keys.isEmpty() && !operand1_s.startsWith(QChar('0')))
            return check_failed_v("operand2 is null");
    }
    z_p->clear_s_v(sql_list1_n);
    z_p->clear_s_v(sql_list2_n);
    z_p->add_s(sql_list1_n, "");
    z_p->add_s(sql_list2_n, "");
    if (code.isEmpty()) {
        if (five) {
            sw = sw_operand_null;
            return;
        }
        return check_failed_v("patameter1 is null");
    }
    program_flag_b = !data.isEmpty();
    // A change must say what to change, while an add may go without data and a cancel does not
    // write any.
    if (!program_flag_b && code.startsWith(QChar('3')))
        return check_failed_v(five ? "operand2 is null[CHANGE]" : "parameter2 is null[CHANGE]");
    const QChar digit = code.at(0);
    // One digit and at most two option letters, as in "3EP". The code is known not to be empty by
    // now, so taking its first character is allowed.
    if (code.size() > 3 || !QString("0123").contains(digit))
        return check_failed_v("operand1 {" + code + "} error");
    // An add may end in an INSERT, which has no place for a condition.
    if (digit == QChar('2') && !condition.isEmpty())
        return check_failed_v(five ? "operand5 {" + condition + "}{2 not space"
                         : "operand3 {" + condition + "}{operand3 is not space (2)");
    // E goes with every digit but 0, P only with 1 and 3, and N with all four; "2P" is therefore
    // refused.
    for (int i = 1; i < code.size(); ++i) {
        const QChar letter = code.at(i);
        if (letter == QChar('E') && digit != QChar('0'))
            program_e_b = true;
        else if (letter == QChar('P') && (digit == QChar('1') || digit == QChar('3')))
            program_p_b = true;
        else if (letter == QChar('N'))
            program_n_b = true;
        else
            return check_failed_v("operand1 {" + QString(letter) + "} error");
    }
    if (!keys.isEmpty()) {
        if (!set_list_b(keys))
            return;
        // Key names go to list 1 and their values to list 4, in matching order; the data below
        // uses lists 2 and 5 in the same way.
        if (!split_data_b(sql_list1_n, sql_list4_n, z_p->name_only_s(keys)))
            return check_failed_v(z_p->error_text);
    }
    if (!set_list_b(data))
        return;
    if (program_flag_b && !split_data_b(sql_list2_n, sql_list5_n, z_p->name_only_s(data)))
        return check_failed_v(z_p->error_text);
    // The section sees only 0 or 5; the different error values of program are not passed on.
    result_i = program(code, data, table, keys, condition) != 0 ? 5 : 0;
    run.db_trace = true;
    sw = sw_done_command;
}
