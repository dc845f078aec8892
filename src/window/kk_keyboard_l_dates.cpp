/*
 * Converts a field's stored text into the form the user types and back, and decides whether
 * finished input is valid. set_key_s fills c_key_n from the stored value, with dates rearranged to
 * the user's order. fin_check_b brings the list it is given into normal form and passes date types
 * to date_time_b, which restores year-month-day order and takes missing parts from clock_s. Both
 * may have rewritten the list by the time they refuse it, so the callers pass a work list instead
 * of c_key_n and reload it after a refusal.
 */
#include "c_l.h"
#include "kk_data_l.h"
#include "kk_keyboard_l.h"
#include "kk_sql_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"

namespace {

// Leading zeros go up to the last digit before the point, trailing zeros of the
// decimals go, and so does a point left at the end: 007.50 becomes 7.5.
QString normal_number_s(QString t) {
    // A minus sign is stepped over, so -007.50 loses its two zeros and becomes -7.5.
    const int start = t.startsWith('-') ? 1 : 0;
    int point = t.indexOf('.');
    const int whole_end = point < 0 ? t.length() : point;
    int zeros = 0;
    // Stopping one short of the end keeps the last digit of the whole part: 000 becomes 0, and
    // 0.50 keeps the 0 before its point.
    while (start + zeros < whole_end - 1 && t.at(start + zeros) == QChar('0'))
        ++zeros;
    t.remove(start, zeros);
    point = t.indexOf('.');
    // Without a point the trailing zeros carry value, so 100 must stay 100.
    if (point >= 0) {
        while (t.endsWith('0'))
            t.chop(1);
        if (t.endsWith('.'))
            t.chop(1);
    }
    return t;
}

bool all_digits_b(const QString& text) {
    for (QChar c : text)
        if (!c.isDigit())
            return false;
    // The loop alone would let an empty text pass.
    return !text.isEmpty();
}

}  // namespace

QString kk_keyboard_l::set_key_s(QString value, int index, int mode) {
    c_key_n->v.clear();
    const int width = data_n ? data_n->length0 : 0;
    if (date_type_b() && z_p->date_order != "Y" && value.length() >= 8) {
        // Each entry is an index into the stored YYYYMMDD text: 20240315 becomes 03152024 for
        // order M and 15032024 for the other one.
        const int order_m[] = {4, 5, 6, 7, 0, 1, 2, 3};
        const int order_d[] = {6, 7, 4, 5, 0, 1, 2, 3};
        const int* order = z_p->date_order == "M" ? order_m : order_d;
        for (int i = 0; i < 8; ++i)
            c_key_n->v.append(value.at(order[i]));
        if ((types_s == "T" || types_s == "E") && value.length() > 8)
            for (int i = 8; i < value.length() && i < width; ++i)
                c_key_n->v.append(value.at(i));
    } else {
        for (int i = 0; i < value.length() && i < width; ++i)
            c_key_n->v.append(value.at(i));
    }
    w_from_key_v();
    // Other modes leave the caret alone. The index counts text units, while caret_cell_i counts
    // screen cells, so a full-width character moves it by two.
    if (mode == 0) {
        caret_i = index;
        caret_cell_i = index == 0 ? 0 : z_p->form_length(value, index);
    }
    return QString();
}

QString kk_keyboard_l::get_key_s() {
    if (!date_type_b())
        return z_p->to_ca_s(c_key_n);
    // The conversion runs on a copy so that the field goes on showing what was typed. Its result
    // is not looked at: a refused text is returned as far as date_time_b got with it.
    c_l copy;
    z_p->to_ca_v(&copy, c_key_n);
    date_time_b(z_p->to_ca_s(&copy).length(), &copy);
    return z_p->to_ca_s(&copy);
}

// The server's date (8 digits) or time (17 digits); the local clock when the server
// cannot tell.
QString kk_keyboard_l::clock_s(bool date) {
    const int digits = date ? 8 : 17;
    QString base;
    if (z_mt_p->sql_n)
        base = date ? z_mt_p->sql_n->sql_date_s() : z_mt_p->sql_n->sql_time_s();
    // A reply that is too short or holds anything but digits counts as no answer, which also
    // covers the missing connection, where base is still empty.
    if (base.length() < digits || !all_digits_b(base.left(digits)))
        base = z_p->date_time_s(z_p->date_time_now_s(), 0);
    return base.left(digits);
}

bool kk_keyboard_l::date_time_b(int typed, c_l* list) {
    const int length1 = data_n ? data_n->length1 : 0;
    const int length2 = data_n ? data_n->length2 : 0;
    const bool date = types_s == "D" || (types_s == "E" && length1 < 17);
    // Only these lengths end on a complete part of a date or time; 12, 14 and 17 need a type that
    // has a time.
    const bool accepted = typed == 0 || typed == 2 || typed == 4 || typed == 8 ||
                          (!date && (typed == 12 || typed == 14 || typed == 17));
    if (!accepted)
        return false;
    const QString base = clock_s(date);
    if (typed == 0) {
        // An empty D or T field may stay empty when length2 is 0; otherwise, and in every E field,
        // empty input takes the current date or time.
        if ((types_s == "D" || types_s == "T") && length2 == 0)
            return true;
        list->v.clear();
        for (QChar c : base)
            list->v.append(c);
    } else {
        // Today's date is the starting point and the typed digits overwrite parts of it: on
        // 20240315, typing 07 gives 20240307, and 0704 gives 20240407 in order D but 20240704 in
        // the others.
        QString d = base.left(8);
        QVector<QChar>& v = list->v;
        auto put = [&](int to, int from, int count) {
            for (int i = 0; i < count; ++i)
                d[to + i] = v.value(from + i, QChar('0'));
        };
        if (typed == 2) {
            put(6, 0, 2);
        } else if (typed == 4) {
            if (z_p->date_order == "D") {
                put(6, 0, 2);
                put(4, 2, 2);
            } else {
                put(4, 0, 2);
                put(6, 2, 2);
            }
        } else if (z_p->date_order == "Y") {
            put(0, 0, 8);
        } else if (z_p->date_order == "M") {
            put(4, 0, 2);
            put(6, 2, 2);
            put(0, 4, 4);
        } else {
            put(6, 0, 2);
            put(4, 2, 2);
            put(0, 4, 4);
        }
        // The date passes only if date_good_s returns it unchanged.
        if (z_p->date_good_s(d, 0) != d)
            return false;
        // Only the first eight places are replaced, so time digits typed behind a full date stay
        // where they are.
        for (int i = 0; i < 8; ++i) {
            if (i < v.size())
                v[i] = d.at(i);
            else
                v.append(d.at(i));
        }
    }
    if (date)
        return true;
    // Missing time digits become zeros: 202403150930 grows to 20240315093000000.
    while (list->v.size() < 17)
        list->v.append(QChar('0'));
    QString text;
    for (QChar c : list->v)
        text.append(c);
    return text == z_p->date_time_good_s(text);
}

bool kk_keyboard_l::fin_check_b(c_l* list) {
    QString t = z_p->to_ca_s(list);
    int n = t.length();
    if (types_s == "+" || types_s == "-") {
        t = normal_number_s(t);
        list->v.clear();
        for (QChar c : t)
            list->v.append(c);
        n = t.length();
    }
    // A minus needs a digit other than zero behind it, so -0.00, already shortened to -0, is
    // refused.
    if (types_s == "-" && n > 0 && t.startsWith('-')) {
        bool digit = false;
        for (QChar c : t)
            digit = digit || (c >= QChar('1') && c <= QChar('9'));
        if (!digit)
            return false;
    }
    if (types_s == "+" && t.contains('-'))
        return false;
    if (types_s == "F") {
        if (t.isEmpty())
            return true;
        const double value = z_p->to_double_o(t, QChar('-'), 0, 0);
        if (!z_p->conversion_ok)
            return false;
        return z_p->to_o_s(value).length() <= (data_n ? data_n->length0 : 0);
    }
    // In a number length2 limits the decimals, and in a date it decides whether empty input is
    // allowed, so neither may be held to it as a minimum length.
    const bool unchecked_length = types_s == "+" || types_s == "-" || date_type_b();
    if (!unchecked_length && data_n && n < data_n->length2)
        return false;
    if (date_type_b())
        return date_time_b(n, list);
    return true;
}
