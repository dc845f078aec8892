// INSERT: one row from the current values of named data items, and the name lists
// that the record statements build their SQL texts from. Values reach the SQL only as
// the literals of their items; the table is the program's own text.

#include "kk_section_l.h"
#include "kk_section_l_run.h"

#include "kk_program_l.h"
#include "kk_sql_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kk_zz_l.h"

// Fills two parallel lists, so that values[i] is the SQL literal of the item called names[i]. Line
// breaks are removed first, which lets a list span lines. An unknown name ends the work with false
// and leaves values shorter than names.
bool kk_section_l::split_data_b(s_l* names, s_l* values, QString text) {
    z_p->clear_s_v(names);
    z_p->clear_s_v(values);
    text.remove(z_p->new_line_s());
    z_p->split_comma_s_v(names, text);
    kk_program_l* program = program_n();
    const int n = z_p->count_s_i(names);
    for (int i = 0; i < n; ++i) {
        const QString name = z_p->at_s(names, i);
        // The lookup leaves its item in found_item_n, which is read below before the next lookup
        // can replace it.
        if (!program || !program->find_name_b(z_p->trim_s(name))) {
            z_p->error_text = "not found (name) \"" + name + "\"";
            return false;
        }
        z_p->add_s(values, z_mt_p->sql_data_s(program->found_item_n, ""));
    }
    return true;
}

// Joins names, each with its value if values are given: separator "," and op "=" turn A,B and 1,2
// into "A=1,B=2" after the text of first. With no names the result is empty, and first is left out
// too.
QString kk_section_l::sql_data_s(QString first, QString separator, s_l* names, QString op, s_l* values) {
    QString text;
    const int n = z_p->count_s_i(names);
    const int m = values ? z_p->count_s_i(values) : 0;
    for (int i = 0; i < n; ++i) {
        text += (i == 0 ? first : separator) + z_p->trim_s(z_p->dot_string_s(z_p->at_s(names, i)));
        if (values)
            text += op + (i < m ? z_p->at_s(values, i) : QString());
    }
    return text;
}

QString kk_section_l::sql_data_s(QString first, QString separator, s_l* names) {
    return sql_data_s(first, separator, names, QString(), nullptr);
}

// Builds the part of an INSERT after the table name. Lists 1 and 2 hold the columns, 4 and 5 their
// values, so both halves must add them in the same order and under the same conditions.
QString kk_section_l::sql_insert_s(bool audit) {
    QString text = "(";
    QString separator;
    if (audit) {
        text += z_mt_p->z_insert_name_s();
        separator = ",";
    }
    // The separator goes in as the leading text: a comma after audit columns, nothing at the start
    // of the list.
    text += sql_data_s(separator, ",", sql_list1_n);
    if (z_p->count_s_i(sql_list1_n) > 0)
        separator = ",";
    if (program_flag_b)
        text += sql_data_s(separator, ",", sql_list2_n);
    text += ")VALUES(";
    separator = "";
    if (audit) {
        text += z_mt_p->z_insert_value_s();
        separator = ",";
    }
    for (int i = 0; i < z_p->count_s_i(sql_list4_n); ++i) {
        text += separator + z_p->at_s(sql_list4_n, i);
        separator = ",";
    }
    if (program_flag_b)
        for (int i = 0; i < z_p->count_s_i(sql_list5_n); ++i)
            text += "," + z_p->at_s(sql_list5_n, i);
    return text + ")";
}

// Both loops walk the same parts, so columns and values stay paired behind the audit ones. Returns
// 9 for an unknown name, 5 without an SQL entry, otherwise the code of sql_usr2.
int kk_section_l::insert(QString table, QString names) {
    QString text = "INSERT INTO " + table + "(" + z_mt_p->z_insert_name_s();
    const QVector<QString> parts = z_p->split_sx(names, QChar(','));
    for (const QString& part : parts)
        text += "," + z_p->trim_s(z_p->dot_string_s(part));
    text += ")VALUES(" + z_mt_p->z_insert_value_s();
    kk_program_l* program = program_n();
    for (const QString& part : parts) {
        const QString name = z_p->trim_s(part);
        if (!program || !program->find_name_b(name)) {
            z_p->error_text = "data name (" + name + ") not found";
            return 9;
        }
        text += "," + z_mt_p->sql_data_s(program->found_item_n, "");
    }
    text += ")";
    if (!z_mt_p->sql_n) {
        z_p->error_text = "not found (SQL)";
        return 5;
    }
    return z_mt_p->sql_n->sql_usr2(text, owner_s);
}

// Runs the list through set_set_b; any end state but sw_done_command becomes a finished statement
// with result 5.
bool kk_section_l::set_list_b(QString list) {
    operand_s = list;
    operand_cursor_i = 0;
    set_set_b(false);
    if (sw == sw_done_command)
        return true;
    result_i = 5;
    sw = sw_done_command;
    sw_handled = true;
    return false;
}

void kk_section_l::insert_v(run_l& run) {
    if (sql_refused_b(run))
        return;
    if (skipped_b(run))
        return;
    QString table;
    QString items;
    // The table and items come either as two operands or as one list, where "T,A,B" gives table T
    // and items "A,B".
    if (run.operands >= 2) {
        operand1_s = z_p->trim_s(operand1_s);
        if (operand1_s.isEmpty() || operand1_s.contains(QChar(' '))) {
            sw = sw_table_space;
            return;
        }
        table = operand1_s;
        items = operand2_s;
    } else {
        opt1_sx_v();
        if (parameter_sx.size() < 2)
            return check_failed_v("under (parameter count)<2");
        if (!parameter1_name_b(parameter_sx.at(0)))
            return;
        table = parameter_sx.at(0);
        items = shift_comma_s(operand1_s, 1);
    }
    if (!set_list_b(items))
        return;
    // insert looks each part up as an item name, so the list is first reduced by name_only_s.
    result_i = insert(table, z_p->name_only_s(items));
    run.db_trace = true;
    sw = sw_done_command;
}
