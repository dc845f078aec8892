// The two halves of the property step: the properties that transform the value work
// for every name; those that read the item the name resolved to need one. Each half is
// one table, looked up by the property part as the evaluator upper-cased it.

#include <QVector>

#include "kk_data_l.h"
#include "kk_name_l.h"
#include "kk_program_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kk_zz_l.h"

namespace {

using P = kk_program_l;

// The kind a property leaves: a text, a number, the kind the name had, or the type
// letter of the item (the kind an item's value has).
enum property_kind { as_text, as_number, as_before, as_item };

struct value_property_row {
    const char* name;
    QString (*value)(P& p, const QString& v);
    property_kind kind;
};

struct item_property_row {
    const char* name;
    QString (*value)(kk_data_l& item);
    property_kind kind;
};

QString number_s(int n) { return QString::number(n); }

QString space_s(P&, const QString& v) {
    QString spaced = v;
    for (QChar& c : spaced)
        if (c.unicode() < 32)
            c = QChar(' ');
    return spaced;
}

QString edit_error_s(P& p, const QString& v) {
    // The expansion's own outcome is not asked: its message stays in the error text.
    kk_zz_l out;
    if (!p.z_mt_p)
        return v;
    p.z_mt_p->edit_b(&out, v);
    return out.word_s;
}

const QVector<value_property_row>& value_properties() {
    static const QVector<value_property_row> rows = {
        {"@COUNT", [](P& p, const QString& v) { return number_s(p.z_p->unicode_length(v)); }, as_number},
        {"@FORM_LENGTH", [](P& p, const QString& v) { return number_s(p.z_p->form_length(v)); }, as_number},
        {"@LENGTH", [](P& p, const QString& v) { return number_s(p.z_p->length(v)); }, as_number},
        {"@LOWER", [](P& p, const QString& v) { return p.z_p->lower_s(v); }, as_text},
        {"@UPPER", [](P& p, const QString& v) { return p.z_p->upper_s(v); }, as_text},
        {"@ARG", [](P& p, const QString& v) { return p.z_p->arg_set_s(v); }, as_text},
        // Past the end of a text stands a blank, whose code is that of ASCII.
        {"@CODE", [](P& p, const QString& v) { return number_s(p.z_p->kind_code(p.z_p->at_s_c(v, 0))); }, as_number},
        {"@CODE39", [](P& p, const QString& v) { return p.z_p->code39_s(v); }, as_text},
        {"@DATE_GOOD", [](P& p, const QString& v) { return p.z_p->date_good_s(v, 0); }, as_text},
        {"@DATETIME", [](P& p, const QString& v) { return p.z_p->date_time_edit_s(v, 2); }, as_text},
        {"@DATETIME_GOOD", [](P& p, const QString& v) { return p.z_p->date_time_good_s(v); }, as_text},
        {"@DIGIT11", [](P& p, const QString& v) { return p.z_p->digit11_s(v); }, as_text},
        {"@EDIT_ERROR", edit_error_s, as_text},
        {"@FULL_SIZE", [](P& p, const QString& v) { return p.z_p->full_size_s(v); }, as_text},
        {"@JAN", [](P& p, const QString& v) { return p.z_p->jan_s(v); }, as_text},
        {"@NEXT", [](P& p, const QString& v) { return p.z_p->next_s(v); }, as_text},
        {"@SPACE", space_s, as_before},
        {"@SPACE_ERASE", [](P&, const QString& v) { return QString(v).remove(QChar(' ')); }, as_text},
        {"@TRIM", [](P& p, const QString& v) { return p.z_p->trim_s(v); }, as_text},
        {"@URL_DECODE", [](P& p, const QString& v) { return p.z_p->url_decode_s(v, p.url_code_s); }, as_text},
        {"@URL_ENCODE", [](P& p, const QString& v) { return p.z_p->url_encode_s(v, p.url_code_s); }, as_text},
    };
    return rows;
}

const QVector<item_property_row>& item_properties() {
    static const QVector<item_property_row> rows = {
        {"@LENGTH0", [](kk_data_l& d) { return number_s(d.length0); }, as_number},
        {"@LENGTH1", [](kk_data_l& d) { return number_s(d.length1); }, as_number},
        {"@LENGTH2", [](kk_data_l& d) { return number_s(d.length2); }, as_number},
        {"@MARK1", [](kk_data_l& d) { return QString(d.mark1_c); }, as_text},
        {"@MARK2", [](kk_data_l& d) { return QString(d.mark2_c); }, as_text},
        {"@MARK3", [](kk_data_l& d) { return d.mark3_s; }, as_text},
        {"@MARK4", [](kk_data_l& d) { return d.mark4_s; }, as_text},
        {"@OLD", [](kk_data_l& d) { return d.old_s; }, as_item},
        {"@SELECT", [](kk_data_l& d) { return d.select_s; }, as_text},
        {"@TITLE", [](kk_data_l& d) { return d.title_s; }, as_text},
        {"@TYPE1", [](kk_data_l& d) { return d.type1_s; }, as_text},
        {"@TYPE2", [](kk_data_l& d) { return QString(d.type2_c); }, as_text},
        {"@WHERE", [](kk_data_l& d) { return d.where_s; }, as_text},
    };
    return rows;
}

void set_kind_v(kk_name_l* e, property_kind kind) {
    if (kind == as_number)
        e->kind_n->char_c = QChar('+');
    else if (kind == as_text)
        e->kind_n->char_c = QChar(' ');
    else if (kind == as_item)
        e->kind_n->char_c = e->item_n->type1_s.isEmpty() ? QChar(' ') : e->item_n->type1_s.at(0);
}

}  // namespace

int kk_program_l::value_property_i(kk_name_l* e) {
    for (const value_property_row& row : value_properties()) {
        if (e->property_s != row.name)
            continue;
        e->value_n->word_s = row.value(*this, e->value_n->word_s);
        set_kind_v(e, row.kind);
        return family_taken;
    }
    return family_pass;
}

int kk_program_l::item_property_i(kk_name_l* e) {
    for (const item_property_row& row : item_properties()) {
        if (e->property_s != row.name)
            continue;
        e->value_n->word_s = row.value(*e->item_n);
        set_kind_v(e, row.kind);
        return family_taken;
    }
    return family_pass;
}
