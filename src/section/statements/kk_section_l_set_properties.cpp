// What a SET assignment does with its value: the typed assignment of an item, or one
// of the item properties, each with the values it accepts and its refusal message.

#include "kk_section_l.h"

#include "kk_data_l.h"
#include "kk_program_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kk_zz_l.h"

namespace {

using S = kk_section_l;

QChar first_or_blank(const QString& value) {
    return value.isEmpty() ? QChar(' ') : value.at(0);
}

// Each returns the refusal message, or an empty text when the property was set.
QString mark2(S& s, kk_data_l* item, const QString& v) {
    // A fixed mark refuses before the value is looked at; the message then carries
    // the property's own test.
    if (item->mark2_c == QChar('N') || !s.z_p->e6s_b(v, "", " ", "/", "!", "O"))
        return "mark2='N' or " + s.z_p->mismatch_text + " (SET{..@MARK2=..})";
    item->mark2_c = first_or_blank(v);
    return QString();
}

QString mark3(S& s, kk_data_l* item, const QString& v) {
    if (!s.z_p->e9s_b(v, "", " ", "=", "<", ">", "<=", ">=", "<>"))
        return s.z_p->mismatch_text + " (SET{..@MARK3=..})";
    item->mark3_s = v == " " ? QString() : v;
    return QString();
}

QString mark4(S& s, kk_data_l* item, const QString& v) {
    if (!s.z_p->e4s_b(v, "", " ", "G"))
        return s.z_p->mismatch_text + " (SET{..@MARK4=..})";
    item->mark4_s = v == " " ? QString() : v;
    return QString();
}

QString type1(S&, kk_data_l* item, const QString& v) {
    item->type1_s = v.isEmpty() ? QString(" ") : v;
    return QString();
}

// A numeric item's modifier changes only within its group; a text item takes one of
// the text modifiers.
QString type2(S&, kk_data_l* item, const QString& v) {
    const QChar c = first_or_blank(v);
    const bool numeric = item->type1_s.startsWith('+') || item->type1_s.startsWith('-');
    bool ok = false;
    if (!numeric)
        ok = QString(" ILRK*X").contains(c);
    else if (item->type2_c == QChar(' ') || item->type2_c == QChar('Z'))
        ok = c == QChar(' ') || c == QChar('Z');
    else if (item->type2_c == QChar('C') || item->type2_c == QChar('E'))
        ok = c == QChar('C') || c == QChar('E');
    if (!ok)
        return "not set (SET{..@TYPE2='" + v + "')";
    item->type2_c = c;
    return QString();
}

// The number is stored before it is judged; a refused one then ends the statement
// with the converter's message.
QString length(S& s, int* field, const QString& v) {
    *field = s.z_p->to_int_check(v, QChar('+'), 0, 1);
    return s.z_p->conversion_ok ? QString() : s.z_p->error_text;
}

QString length0(S& s, kk_data_l* item, const QString& v) {
    if (!item->name_s.startsWith('W'))
        return "not use (W..@LENGTH0) (" + item->name_s + "@LENGTH0)";
    return length(s, &item->length0, v);
}

QString length1(S& s, kk_data_l* item, const QString& v) {
    if (!item->name_s.startsWith('W'))
        return "not use (W..@LENGTH1) (" + item->name_s + "@LENGTH1)";
    return length(s, &item->length1, v);
}

QString length2(S& s, kk_data_l* item, const QString& v) {
    if (item->type1_s != "+" && item->type1_s != "-")
        return "not use (type1!='+','-') (" + item->name_s + "@LENGTH2)";
    return length(s, &item->length2, v);
}

// Only form fields show a colour; other kinds keep just the trace line.
QString color(S& s, kk_data_l* item, const QString& v) {
    if (s.target_kind_s != "DATA" && s.target_kind_s != "SET")
        return QString();
    item->color_v(v);
    if (s.z_mt_p && s.z_mt_p->kk_program_n)
        s.z_mt_p->kk_program_n->display_v(2, item, s.target_kind_s);
    return QString();
}

QString where(S&, kk_data_l* item, const QString& v) {
    item->where_s = v;
    return QString();
}

QString select(S&, kk_data_l* item, const QString& v) {
    item->select_s = v;
    return QString();
}

struct property_row {
    const char* name;
    QString (*apply)(S& s, kk_data_l* item, const QString& value);
};

const property_row property_rows[] = {
    {"@MARK2", mark2},     {"@MARK3", mark3},     {"@MARK4", mark4},     {"@TYPE1", type1},
    {"@TYPE2", type2},     {"@LENGTH0", length0}, {"@LENGTH1", length1}, {"@LENGTH2", length2},
    {"@COLOR", color},     {"@WHERE", where},     {"@SELECT", select},
};

}  // namespace

bool kk_section_l::set_assign_b() {
    const QString value = set_sum_n->word_s + value_word_n->word_s;
    if (set_name_index_i >= 0)
        return set_name_b();
    // The test of the property against the empty text also leaves the mismatch text
    // that a fixed @MARK2 reports.
    if (z_p->e2s_b(property_s, "")) {
        if (w_set_data(value) != 0 && set_result_i == 0) {
            set_result_i = 5;
            set_error_s = z_p->error_text;
        }
        return true;
    }
    set_result_n->word_s = value;
    const QString property = z_p->upper_s(property_s);
    const property_row* row = nullptr;
    for (const property_row& r : property_rows)
        if (property == r.name)
            row = &r;
    if (!row) {
        z_p->error_text = "bad (propaty) \"" + property_s + "\"";
        sw = sw_error;
        return false;
    }
    const QString refused = row->apply(*this, target_item_n, value);
    if (!refused.isEmpty()) {
        z_p->error_text = refused;
        sw = sw_error;
        return false;
    }
    if (z_mt_p && z_mt_p->traced_b(0))
        z_mt_p->trace_v(0, ":" + target_prefix_s + target_item_n->name_s + property + "=\"" + set_result_n->word_s +
                               "\"");
    return true;
}
