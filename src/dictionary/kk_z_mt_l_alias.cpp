// Column references written alias.column, the search condition of a form item, and
// comma lists of qualified names reduced to bare column names.

#include <QStringList>

#include "kk_data_l.h"
#include "kk_program_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kk_zz_l.h"

namespace {

// The marks of @MARK3 that order a column: they compare nothing.
bool order_mark_b(const QString& mark) { return mark == "A" || mark == "D" || mark == "C"; }

bool like_mark_b(const QString& mark) { return mark == "L" || mark == "I" || mark == "E"; }

}  // namespace

QString kk_z_mt_l::alias_s(QString text) {
    if (text.startsWith(QChar('&')))
        text.remove(0, 1);
    if (text.endsWith(QChar('.')))
        text.chop(1);
    return text;
}

QString kk_z_mt_l::set_alias_s(QString reference) {
    const QVector<QString> parts = z_p->split_sx(reference, QChar('.'));
    QString alias;
    if (parts.size() >= 2) {
        const QString first = z_p->trim_s(parts.at(0));
        // SX1.CODE, EX1.CODE and TX1.CODE read the column of alias X1.
        if (parts.size() == 2 && first.size() == 3 &&
            (first.startsWith(QChar('S')) || first.startsWith(QChar('E')) || first.startsWith(QChar('T'))))
            alias = first.mid(1);
        else
            alias = z_p->trim_s(parts.at(parts.size() - 2));
    }
    if (alias.isEmpty())
        alias = kk_program_n ? kk_program_n->current_alias_s : QString("X1");
    return alias;
}

QString kk_z_mt_l::set_alias_column_name_s(QString reference) {
    const QString alias = set_alias_s(reference);
    return alias + (alias.isEmpty() ? QString() : QString(".")) + z_p->dot_string_s(reference);
}

QString kk_z_mt_l::alias_s(kk_zz_l* hash, kk_zz_l* at, kk_zz_l* star, kk_zz_l* amp, kk_data_l* item) {
    hash->position_i = 0;
    at->position_i = 0;
    star->position_i = 0;
    amp->position_i = 0;
    const QString& text = item->alias_mark_s;
    int i = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QChar('#'))
            ++hash->position_i;
        else if (c == QChar('@'))
            ++at->position_i;
        else if (c == QChar('*'))
            ++star->position_i;
        else if (c == QChar('&'))
            ++amp->position_i;
        else
            break;
    }
    // A column reference (&A.CUST_NO) and a bare alias text (&*X2.) both name their
    // alias before the first ".".
    QString alias = text.mid(i);
    const int point = alias.indexOf(QChar('.'));
    if (point >= 0)
        alias.truncate(point);
    return alias.isEmpty() ? set_alias_s(item->name_s) : alias;
}

QString kk_z_mt_l::set_where_s(kk_data_l* item) {
    const QChar type = item->type1_s.isEmpty() ? QChar(' ') : item->type1_s.at(0);
    const QString& mark3 = item->mark3_s;
    QString op = " LIKE ";
    QString mode = "L";
    if (type == QChar('+') || type == QChar('-') || type == QChar('F') || type == QChar('E')) {
        op = ">=";
        mode.clear();
    }
    if (item->mark2_c == QChar('O') || item->mark1_c == QChar('K')) {
        op = "=";
        mode.clear();
    }
    // Any other @MARK3 is the comparison operator itself, as the program wrote it.
    if (!mark3.isEmpty() && !order_mark_b(mark3)) {
        op = mark3;
        mode.clear();
    }
    if (like_mark_b(mark3)) {
        op = " LIKE ";
        mode = mark3;
    }

    QString left;
    if (!item->select_s.isEmpty()) {
        left = edit_s(item->select_s);
    } else {
        left = set_alias_column_name_s(item->name_s);
        // A value that ends the column must not be hidden by the column's padding.
        if (mark3 == "E")
            left = sql_trim_end_s(left);
    }
    return left + op + sql_data_s(item, mode);
}

QString kk_z_mt_l::set_column_names_s(QString list, int start) {
    list = z_p->trim_s(list);
    if (list.isEmpty())
        return QString();
    const QStringList items = list.split(QChar(','));
    QStringList names;
    for (int i = qMax(start, 0); i < items.size(); ++i)
        names.append(z_p->dot_string_s(items.at(i)));
    return names.join(QChar(','));
}

QString kk_z_mt_l::set_column_names_s(QString list) { return set_column_names_s(list, 0); }

QString kk_z_mt_l::space_cut_s(QString text) {
    const int i = text.indexOf(QChar(' '));
    return i < 0 ? text : text.left(i);
}
