// UPDATE: columns of a table set from a source query. The columns, value expressions
// and the source are the program's own text; the statement is shaped for the database
// kind, since the products differ in how an UPDATE may join another table.

#include "kk_section_l.h"
#include "kk_section_l_run.h"

#include "kk_sql_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"

namespace {

bool one_of(QChar kind, const char* kinds) { return QString(kinds).contains(kind); }

}  // namespace

QString kk_section_l::update_s(QChar kind, QString table, QString columns, QString values, QString source) {
    const QVector<QString> names = z_p->split_sx(columns, QChar(','));
    s_l value_list;
    z_p->split_comma_s_v(&value_list, values);
    QString text = "UPDATE";
    if (kind != QChar('M'))
        text += " " + table;
    if (kind != QChar('F'))
        text += " O";
    text += " SET ";
    if (one_of(kind, "OIH")) {
        text += (names.size() > 1 ? "(" + columns + ")" : columns) + "=(SELECT " + values + " FROM " + source + ")";
    } else if (one_of(kind, "PM")) {
        for (int i = 0; i < names.size(); ++i)
            text += QString(i == 0 ? " " : ",") + z_p->dot_string_s(names.at(i)) + "=" + z_p->at_s(&value_list, i);
        text += " FROM ";
        if (kind == QChar('M'))
            text += table + " O,";
        text += source;
    } else {
        // A kind without a join form of its own takes one subquery per column, which
        // every product reads.
        for (int i = 0; i < names.size(); ++i)
            text += QString(i == 0 ? " " : ",") + z_p->dot_string_s(names.at(i)) + "=(SELECT " +
                    z_p->at_s(&value_list, i) + " FROM " + source + ")";
    }
    if (!one_of(kind, "PM"))
        text += " WHERE EXISTS(SELECT " + values + " FROM " + source + ")";
    return text;
}

void kk_section_l::update_v(run_l& run) {
    if (sql_refused_b(run))
        return;
    if (skipped_b(run))
        return;
    QString table;
    QString columns;
    QString values;
    QString source;
    if (run.operands >= 4) {
        if (!table_operand_b(table))
            return;
        columns = operand2_s;
        values = operand3_s;
        source = operand4_s;
        for (int n = 2; n <= 4; ++n) {
            if (operand_n_s(n).isEmpty()) {
                sw = sw_operand_null + n - 1;
                return;
            }
        }
        parameter_sx = z_p->split_sx(columns, QChar(','));
    } else {
        opt1_sx_v();
        if (parameter_sx.size() < 2)
            return check_failed_v("under patameter count < 2");
        table = parameter_sx.at(0);
        if (table.isEmpty() || table.contains(QChar(' ')))
            return check_failed_v("patameter1 is null");
        columns = shift_comma_s(operand1_s, 1);
        values = operand2_s;
        source = operand3_s;
        if (columns.isEmpty())
            return check_failed_v("patameter2 is null");
        if (values.isEmpty())
            return check_failed_v("operand2 is null");
        if (source.isEmpty())
            return check_failed_v("operand3 is null");
    }
    const int n = z_p->split_sx(columns, QChar(',')).size();
    s_l value_list;
    z_p->split_comma_s_v(&value_list, values);
    const int m = z_p->count_s_i(&value_list);
    if (n != m)
        return check_failed_v("name_count=" + QString::number(n) + ",values_count=" + QString::number(m));
    if (!z_mt_p || !z_mt_p->sql_n)
        return check_failed_v("not found (SQL)");
    // A failed statement changed no row; the counter must not show the one before it.
    z_p->sql_counts[kk_z_l::rows_affected] = 0;
    result_i = z_mt_p->sql_n->sql_usr2(update_s(z_p->db_kind, table, columns, values, source), owner_s);
    z_p->sql_count = z_p->sql_counts[kk_z_l::rows_affected];
    run.db_trace = true;
    sw = sw_done_command;
}
