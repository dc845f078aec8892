#include "kk_data_l.h"

#include <QColor>
#include <QLocale>
#include <QtMath>

#include "kk_z_l.h"
#include "kk_zz_l.h"

kk_data_l::kk_data_l(kk_z_l* z) {
    init_v(z);
}

kk_data_l::kk_data_l(QString name, kk_z_l* z) : kk_data_l(z) {
    name_s = z_p->upper_s(name);
}

kk_data_l::kk_data_l(QString name, QString value, QString type, kk_z_l* z) : kk_data_l(name, z) {
    value_s = value;
    type1_s = type.isEmpty() ? QString(" ") : type;
}

kk_data_l::kk_data_l(QString name, QString value, QString type, int line, int column, int length0,
                     int length1, int length2, kk_z_l* z)
    : kk_data_l(name, value, type, z) {
    this->line = line;
    this->column = column;
    this->length0 = length0;
    this->length1 = length1;
    this->length2 = length2;
}

kk_data_l::kk_data_l(kk_data_l* other) : kk_data_l(*other) {}

kk_data_l::~kk_data_l() = default;

void kk_data_l::init_v(kk_z_l* z) {
    z_p = z;
    font_family_s = z_p->current_font_family;
    // Only the form runner has a form font and a palette to take colours from.
    if (z_p->program_name == "MENU") {
        font = z_p->main_font;
        brush = z_p->Brush_n(QChar('W'));
        org_brush = brush;
    }
}

// ---- colours ----

QBrush kk_data_l::set_color_Brush_n(QString colour_text) {
    // "R<digits>G<digits>B<digits>", letters in either case; anything else names a
    // palette letter by its first character.
    enum part_t { before_r, in_r, in_g, in_b };
    part_t part = before_r;
    int rgb[3] = {0, 0, 0};
    QString digits;
    bool walk_ok = colour_text.length() >= 6;
    for (int i = 0; walk_ok && i < colour_text.length(); ++i) {
        const QChar c = z_p->to_upper_c(colour_text.at(i));
        if (c == QChar('R') && part == before_r) {
            part = in_r;
        } else if (c == QChar('G') && part == in_r) {
            rgb[0] = z_p->to_int1s_i(digits);
            part = in_g;
        } else if (c == QChar('B') && part == in_g) {
            rgb[1] = z_p->to_int1s_i(digits);
            part = in_b;
        } else if (c >= QChar('0') && c <= QChar('9')) {
            digits.append(c);
            continue;
        } else {
            walk_ok = false;
            break;
        }
        digits.clear();
    }
    if (walk_ok && part == in_b) {
        rgb[2] = z_p->to_int1s_i(digits);
        for (int& value : rgb)
            value = qMin(value, 255);
        return QBrush(QColor(rgb[0], rgb[1], rgb[2], 255), Qt::SolidPattern);
    }
    if (colour_text.isEmpty())
        return z_p->Brush_n(QChar(' '));
    return z_p->Brush_n(colour_text.at(0));
}

void kk_data_l::color_v(QString colour_text) {
    brush = set_color_Brush_n(colour_text);
}

void kk_data_l::org_color_v(QString colour_text) {
    org_brush = set_color_Brush_n(colour_text);
    color_v(colour_text);
}

// ---- saved value ----

bool kk_data_l::compare_save_b(QString value) {
    kk_zz_l cursor;
    return z_p->compare(&cursor, value, z_p->at_s_c(type1_s, 0), 0, 1, 0, old_s) == 0;
}

// ---- typed assignment ----

int kk_data_l::set_i(QString value) {
    if (z_p->e3s_b(type1_s, QStringLiteral("+"), QStringLiteral("-")))
        return set_number_i(value);
    if (z_p->e2s_b(type1_s, QStringLiteral("F")))
        return set_float_i(value);
    return set_text_i(value);
}

int kk_data_l::under_flow(QString value) {
    z_p->error_text = "under flow (" + name_s + "{," + z_p->to_i_s(length2) + "}) \"" + value + "\"";
    return 5;
}

namespace {

// A numeric item's value may go into SQL unquoted, so "nan" and "inf", which the
// conversion accepts, are refused like any other non-number.
bool finite_number_b(kk_z_l* z, QString value, QChar sign, double* number) {
    *number = z->to_double_o(value, sign, 0.0, 1);
    if (!z->conversion_ok)
        return false;
    if (!qIsFinite(*number)) {
        z->error_text = "not numeric \"" + value + "\"";
        return false;
    }
    return true;
}

QString plain_number_s(QString value) {
    QString plain = value.trimmed();
    if (plain.startsWith(QChar('+')))
        plain.remove(0, 1);
    return plain;
}

}  // namespace

int kk_data_l::set_number_i(QString value) {
    double number = 0.0;
    if (!finite_number_b(z_p, value, z_p->at_s_c(type1_s, 0), &number))
        return 9;
    // The digit count below reads the text, so the value is brought to its plain form
    // first: the conversion accepts blanks around the number and a leading '+', which
    // would count as digits and stay in the value; an exponent form is written out in
    // plain digits, as its mantissa would otherwise be taken for the value.
    QString plain = plain_number_s(value);
    if (plain.contains(QChar('e'), Qt::CaseInsensitive))
        plain = QString::number(number, 'f', QLocale::FloatingPointShortest);
    value_s = z_p->numeric_revision_s(plain);
    const int point = z_p->index2c_i(value_s, QChar('.'));
    int digits = 0;
    int result = 0;
    if (point < 0) {
        digits = z_p->length(value_s) + length2;
    } else if (length2 == 0) {
        value_s = z_p->substring3_s(value_s, 0, point);
        result = under_flow(value);
        digits = point;
    } else {
        if (z_p->length(value_s) - point - 1 > length2) {
            value_s = z_p->substring3_s(value_s, 0, point + length2 + 1);
            result = under_flow(value);
        }
        digits = point + length2;
    }
    return length_test_i(value, digits, result);
}

int kk_data_l::set_float_i(QString value) {
    double number = 0.0;
    if (!finite_number_b(z_p, value, QChar('-'), &number))
        return 9;
    value_s = z_p->value_o_s(number);
    return length_test_i(value, length2, 0);
}

int kk_data_l::length_test_i(QString value, int digits, int result) {
    if (z_p->starts_with_b(plain_number_s(value), "-"))
        --digits;
    if (length1 != 0 && digits > length1) {
        z_p->error_text = "over flow (" + name_s + "{" + z_p->to_i_s(length1) + "}) \"" + value + "\"";
        return 5;
    }
    return result;
}

int kk_data_l::set_text_i(QString value) {
    value_s = value;
    if (length1 == 0)
        return 0;
    value_s = z_p->set_form_length_s(value, length1);
    if (value_s == value)
        return 0;
    z_p->error_text = "over length (" + name_s + "{" + z_p->to_i_s(length1) + "}<" +
                      z_p->to_i_s(z_p->form_length(value)) + ") \"" + value + "\"";
    return 5;
}
