// Values turned into SQL text for the connected product.

#include <QRegularExpression>

#include "kk_data_l.h"
#include "kk_db_l.h"
#include "kk_program_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"

namespace {

// The type codes whose values are numbers.
bool numeric_type_b(const QString& type) { return type == "+" || type == "-" || type == "F"; }

// A value made only of zeros, signs and points stands for nothing but zero.
bool zero_b(const QString& value) {
    for (const QChar c : value)
        if (c != QChar('0') && c != QChar('+') && c != QChar('-') && c != QChar('.'))
            return false;
    return true;
}

// Only such a text may enter a statement without quotes: anything else in a numeric
// item, typed or computed, could carry SQL of its own.
bool plain_number_b(const QString& value) {
    static const QRegularExpression number("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)$");
    return number.match(value).hasMatch();
}

}  // namespace

QString kk_z_mt_l::sql_string_s(QString text) { return kk_db_l::string_s(text, z_p->db_kind, z_p->db_soft); }

QString kk_z_mt_l::sql_char_s(QString text) {
    // No empty literal is ever written: some products read '' as NULL.
    if (text.isEmpty())
        return "' '";
    return "'" + sql_string_s(text) + "'";
}

QString kk_z_mt_l::sql_nchar_s(QString text) { return db_n->n_s + sql_char_s(text); }

QString kk_z_mt_l::sql_nchar_s(kk_data_l* item) {
    const QChar type = item->type1_s.isEmpty() ? QChar(' ') : item->type1_s.at(0);
    const QString& national_types = z_p->type_legends[3];
    const QString& national_modifiers = z_p->type_legends[9];
    if (national_types.contains(type) || national_modifiers.contains(item->type2_c))
        return db_n->n_s;
    return QString();
}

QString kk_z_mt_l::sql_data_s(kk_data_l* item, QString mode) {
    const QString& type = item->type1_s;
    QString value = item->value_s;

    if (mode.isEmpty() && numeric_type_b(type)) {
        const QString number = z_p->trim_s(value);
        if (zero_b(number))
            return "0";
        if (plain_number_b(number))
            return number;
        // Not a number: it goes in as text, which the database then refuses or compares.
        return sql_nchar_s(item) + "'" + sql_string_s(value) + "'";
    }

    if (type == "E")
        value = sql_string_s(z_p->date_time_edit_s(value, 2));
    else if (mode.isEmpty() && value.isEmpty())
        value = " ";
    else
        value = sql_string_s(value);

    const QString lead = mode == "I" || mode == "E" ? QString("%") : QString();
    const QString trail = mode == "L" || mode == "I" ? QString("%") : QString();
    return sql_nchar_s(item) + "'" + lead + value + trail + "'";
}

QString kk_z_mt_l::sql_permission_s() {
    return kk_program_n ? kk_program_n->permission_code_s : QString("ZZZZ");
}

QString kk_z_mt_l::sql_trim_end_s(QString expression) {
    // Firebird knows the standard form only.
    if (z_p->db_kind == QChar('D'))
        return "TRIM(TRAILING FROM " + expression + ")";
    return "RTRIM(" + expression + ")";
}
