// SQL fragments of the program's marked items: key conditions, assignment lists and
// value lists of the record statements and of the usage check.

#include "kk_data_l.h"
#include "kk_program_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kk_zz_l.h"

QString kk_program_l::sql_data_all_s(QString separator, QChar mark, int with_name, QString mode) {
    QString result;
    kk_zz_l holder;
    holder.word_s = " ";
    // Item 0 of both lists is a system item.
    if (mark == QChar('K'))
        for (int i = 1; i < z_p->count_da_i(da_set_n); ++i) {
            kk_data_l* item = z_p->at_da(da_set_n, i);
            if (item->mark1_c == QChar('K'))
                result += sql_data_s(&holder, item, separator, with_name, mode);
        }
    for (int i = 1; i < z_p->count_da_i(da_data_n); ++i) {
        kk_data_l* item = z_p->at_da(da_data_n, i);
        if (item->mark1_c == mark)
            result += sql_data_s(&holder, item, separator, with_name, mode);
    }
    return result;
}

QString kk_program_l::sql_data_s(kk_zz_l* holder, kk_data_l* item, QString separator, int with_name, QString mode) {
    // A change writes only the columns that changed.
    if (mode == "CHANGE" && program_kind_s == "INPUT" &&
        (item->value_s == item->old_s || item->compare_save_b(item->value_s)))
        return QString();
    QString fragment = holder->word_s;
    const bool empty_time = item->type1_s == "E" && item->value_s.isEmpty();
    // An empty date-time has no literal that a product takes: it is NULL, compared
    // with IS in a condition and assigned with = in a list of assignments.
    if (with_name == 1) {
        fragment += z_p->dot_string_s(item->name_s);
        if (!empty_time)
            fragment += "=" + z_mt_p->sql_data_s(item, "");
        else
            fragment += separator == "," ? QString("=NULL") : QString(" IS NULL");
    } else {
        fragment += empty_time ? QString("NULL") : z_mt_p->sql_data_s(item, "");
    }
    holder->word_s = separator;
    return fragment;
}
