// The data-name evaluator: literals, the substring suffix, the property split, the
// prefixes and the plain lookup, walked as numbered stages. The families of "_" names
// hang off one chain (family_rows) and hand their results back into the stages.

#include <QtNumeric>

#include "kk_data_l.h"
#include "kk_name_l.h"
#include "kk_program_l.h"
#include "kk_sql_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kk_zz_l.h"

namespace {

QChar type_letter_c(kk_data_l* item) {
    return item->type1_s.isEmpty() ? QChar(' ') : item->type1_s.at(0);
}

// The shapes of "_" names that decide which families are offered a name.
bool any_shape_b(const QString&) { return true; }
bool map_shape_b(const QString& name) {
    return name.startsWith("_(") || name.startsWith("_)") || name.indexOf('(', 2) >= 2;
}
// Only a name with an opening parenthesis can be a call; one that merely ends with ")"
// goes on down the chain.
bool call_shape_b(const QString& name) { return name.endsWith(')') && name.contains('('); }
bool condition_shape_b(const QString& name) { return name.indexOf('&', 1) >= 1; }
// The prefix names that stand among the SQL fragments: neither calls nor conditions.
bool prefix_shape_b(const QString& name) { return !name.endsWith(')') && !condition_shape_b(name); }

// Evaluations that are running at once, in every level. A value may hold a marker that
// names the value again (an item holding ?ITEM@EDIT_ERROR?); without a bound such a
// name would nest until the stack runs out. Only the GUI thread evaluates.
const int most_nested = 100;
int nested = 0;
struct nesting_guard {
    nesting_guard() { ++nested; }
    ~nesting_guard() { --nested; }
    nesting_guard(const nesting_guard&) = delete;
    nesting_guard& operator=(const nesting_guard&) = delete;
};

}  // namespace

// The chain of the "_" names after "_", "_$" and "_#", in the order they are tried; the
// first family that takes a name (or fails it) ends the chain.
const kk_program_l::family_row_l kk_program_l::family_rows[] = {
    {any_shape_b, &kk_program_l::system_name_i},
    {map_shape_b, &kk_program_l::function_map_i},
    {call_shape_b, &kk_program_l::o_function_i},
    {call_shape_b, &kk_program_l::function_call_i},
    {condition_shape_b, &kk_program_l::condition_name_i},
    {prefix_shape_b, &kk_program_l::object_prefix_i},
    {prefix_shape_b, &kk_program_l::o_table_i},
    {any_shape_b, &kk_program_l::fragment_name_i},
};

bool kk_program_l::get_data_b(kk_zz_l* value, kk_zz_l* kind, QString prefix, QString name, int sw,
                              const QString& given_case) {
    kk_name_l e;
    e.value_n = value;
    e.kind_n = kind;
    e.name_s = name;
    e.full_s = prefix.isEmpty() ? name : prefix + name;
    if (!given_case.isEmpty())
        e.given_case_s = prefix + given_case;
    e.test_sw_i = sw;
    return evaluate_b(&e);
}

bool kk_program_l::get_data_b(kk_zz_l* value, kk_zz_l* kind, QString name, int sw, const QString& given_case) {
    if (get_data_b(value, kind, QString(), name, sw, given_case))
        return true;
    const QChar first = name.isEmpty() ? QChar(' ') : name.at(0);
    // System names, settings, common and kept values belong to no caller, nor does a
    // literal.
    if (QLatin1String("%_#!@^ '").contains(first))
        return false;
    const int callers = caller_count_i();
    // A caller's name in a level that has no caller counts as found, and empty.
    if (first == QChar('$'))
        return callers == 0;
    return callers > 0 && get_data_b(value, kind, QStringLiteral("$"), name, sw, given_case);
}

bool kk_program_l::get_data_b(kk_zz_l* value, kk_zz_l* kind, QString name) {
    return get_data_b(value, kind, name, 0);
}

QString kk_program_l::get_data_s(QString name) {
    z_p->t_v(5, "get_data_s(");
    kk_zz_l value;
    kk_zz_l kind;
    return get_data_b(&value, &kind, name, 0) ? value.word_s : QString();
}

bool kk_program_l::evaluate_b(kk_name_l* e) {
    z_p->t_v(5, "get_data_b(");
    e->value_n->word_s = "";
    e->kind_n->char_c = QChar(' ');
    const nesting_guard nesting;
    if (nested > most_nested) {
        z_p->error_text = "over (data name nesting>" + QString::number(most_nested) + ") (" + e->name_s + ")";
        return false;
    }
    const QString full = e->full_s;
    if (full.isEmpty())
        return true;
    if (full.size() >= 2 && full.startsWith('\'') && full.endsWith('\'')) {
        // A quote inside is written twice. One alone would have ended the literal there:
        // '<'+A+'>' is an expression, which a name list does not take, and no text.
        const QString inside = full.mid(1, full.size() - 2);
        for (int i = 0; i < inside.size(); ++i) {
            if (inside.at(i) != QChar('\''))
                continue;
            if (i + 1 == inside.size() || inside.at(i + 1) != QChar('\'')) {
                z_p->error_text = "bad (lone quote in literal) (" + e->name_s + ")";
                return false;
            }
            ++i;
        }
        e->value_n->word_s = QString(inside).replace("''", "'");
        return true;
    }
    if (!suffix_b(e))
        return false;

    const int analysis = stage_i[0];
    const int lookup = stage_i[1];
    const int matched = stage_i[2];
    const int item_found = stage_i[3];
    const int number = stage_i[4];
    const int no_item = stage_i[5];
    const int apply = stage_i[6];
    const int literal = stage_i[7];

    if (e->sw_i == 0) {
        z_p->t_v(11, "get_data_b(/for(sw=0");
        const double number = z_p->to_double_o(full, QChar('-'), 0.0, 0);
        // The conversion also reads INF and NAN, which are names a program may give its
        // items; a literal number is a finite one.
        if (z_p->conversion_ok && qIsFinite(number)) {
            e->value_n->word_s = full;
            e->kind_n->char_c = QChar('-');
            e->sw_i = literal;
        } else {
            const QString upper = z_p->upper_s(full);
            if (upper.startsWith("0X") && upper.size() >= 3 && upper.size() <= 6) {
                ushort code = 0;
                for (int i = 2; i < upper.size(); ++i) {
                    const int digit = QString("0123456789ABCDEF").indexOf(upper.at(i));
                    if (digit < 0)
                        break;
                    code = ushort(code * 16 + digit);
                }
                e->value_n->word_s = QString(QChar(code));
                e->sw_i = literal;
            }
        }
    }

    if (e->sw_i <= analysis) {
        // A leading "@" belongs to the name: @TAX@LENGTH is the setting TAX's length.
        const int at = e->name_part_s.indexOf('@', 1);
        if (e->name_part_s.size() > 2 && at >= 1) {
            e->property_s = e->name_part_s.mid(at);
            e->name_part_s = e->name_part_s.left(at);
        }
        int answer = family_pass;
        if (e->name_part_s.startsWith('_'))
            answer = underscore_name_i(e);
        if (answer == family_pass)
            answer = prefix_name_i(e);
        if (answer == family_failed)
            return false;
        if (answer == family_pass)
            e->sw_i = lookup;
    }
    if (e->sw_i <= lookup) {
        const QString name = e->name_part_s;
        if (set_data_data_b(name, da_data_n) || set_data_data_b(name, da_set_n) ||
            set_data_data_b(name, da_work_n)) {
            e->sw_i = matched;
        } else {
            set_data_err_b(e->name_s);
            return false;
        }
    }
    if (e->sw_i <= matched) {
        e->work_s = matched_value_s;
        e->kind_n->char_c = matched_kind_c;
        e->item_n = matched_item_n;
        e->sw_i = apply;
    }
    if (e->sw_i <= item_found) {
        if (e->item_n) {
            e->work_s = e->item_n->value_s;
            e->kind_n->char_c = type_letter_c(e->item_n);
        }
        e->sw_i = apply;
    }
    if (e->sw_i <= number)
        e->kind_n->char_c = QChar('+');
    if (e->sw_i <= no_item)
        e->item_n = nullptr;
    if (e->sw_i <= apply) {
        e->value_n->word_s =
            e->start_i < 0 ? e->work_s : z_p->set_unicode_s(e->work_s, e->start_i, e->count_i, e->mode_i);
        return property_step_b(e);
    }
    return true;
}

bool kk_program_l::suffix_b(kk_name_l* e) {
    const QString full = e->full_s;
    const int open = full.indexOf('[');
    if (open >= 1)
        e->name_part_s = z_p->upper_s(z_p->trim_s(full.left(open)));
    if (open < 1 || e->name_part_s.isEmpty()) {
        e->name_part_s = z_p->upper_s(z_p->trim_s(full));
        return true;
    }
    kk_zz_l word;
    kk_zz_l cursor;
    kk_zz_l delimiter;
    cursor.position_i = open + 1;
    if (!z_p->word_b(&word, &cursor, &delimiter, full, ";]", 1))
        return false;
    const QString start_text = word.word_s;
    const bool has_count = delimiter.char_c == QChar(';');
    int mode = 1;
    if (has_count) {
        int at = cursor.position_i;
        while (at < full.size() && full.at(at).unicode() < 32)
            ++at;
        // ";;" counts UTF-16 units.
        if (at < full.size() && full.at(at) == QChar(';')) {
            ++at;
            mode = 0;
        }
        cursor.position_i = at;
    }
    if (!compute_b(start_text))
        return false;
    const int start = compute_result_i;
    if (start == 0) {
        z_p->error_text = "bad (position) (" + start_text + ") ";
        return false;
    }
    int count = -1;
    if (has_count) {
        if (!z_p->word_b(&word, &cursor, &delimiter, full, "]", 1))
            return false;
        if (!compute_b(word.word_s))
            return false;
        count = compute_result_i;
    }
    e->start_i = start;
    e->count_i = count;
    e->mode_i = mode;
    e->sw_i = stage_i[0];
    return true;
}

QString kk_program_l::given_case_part_s(const kk_name_l* e) {
    // The name part as suffix_b and the property split cut it, from the name as given.
    QString part = e->given_case_s;
    if (part.isEmpty())
        return e->name_part_s;
    const int open = part.indexOf('[');
    if (open >= 1 && !z_p->trim_s(part.left(open)).isEmpty())
        part = part.left(open);
    part = z_p->trim_s(part);
    const int at = part.indexOf('@', 1);
    if (!e->property_s.isEmpty() && at >= 1)
        part = part.left(at);
    return z_p->upper_s(part) == e->name_part_s ? part : e->name_part_s;
}

int kk_program_l::underscore_name_i(kk_name_l* e) {
    const QString escapes[3][2] = {{"_", " "}, {"_$", "$"}, {"_#", "#"}};
    for (const auto& escape : escapes) {
        if (e->name_part_s == escape[0]) {
            e->work_s = escape[1];
            e->item_n = nullptr;
            e->sw_i = stage_i[5];
            return family_taken;
        }
    }
    for (const family_row_l& row : family_rows) {
        if (!row.shape_b(e->name_part_s))
            continue;
        const int answer = (this->*row.family_i)(e);
        if (answer != family_pass)
            return answer;
    }
    return family_pass;
}

int kk_program_l::prefix_name_i(kk_name_l* e) {
    QString& name = e->name_part_s;
    if (name.size() < 2)
        return family_pass;
    QChar first = name.at(0);
    const int item_found = stage_i[3];
    const int no_item = stage_i[5];

    if (first == QChar('^')) {
        const int u = name.indexOf('_');
        const QString environment = z_p->environment.left(1);
        if (u >= 2 && u != name.size() - 1)
            name = "@ZZZZZZ_LINK_" + name.mid(1, u - 1) + "_" + environment + "_" + name.mid(u + 1);
        else
            name = "@ZZZZZZ_LINK_" + name.mid(1) + "_" + environment + "_" + permission_code_s;
        e->sw_link = true;
        first = QChar('@');
    }
    if (first == QChar('@')) {
        if (z_mt_p && z_mt_p->run_mode == QChar('F')) {
            z_p->error_text = "bad (data name file-job @..) (" + e->name_s + ")";
            return family_failed;
        }
        find_index_i = 0;
        if (find_name_b(name.mid(1), z_p->fixed_settings)) {
            if (e->sw_link) {
                e->work_s = "K_" + z_p->system_code + "_" + found_item_n->value_s;
                e->item_n = nullptr;
                e->sw_i = no_item;
            } else {
                e->item_n = found_item_n;
                e->sw_i = item_found;
            }
            return family_taken;
        }
        if (option_value_i("ERROR") == 0) {
            set_data_err_b(e->name_s);
            return family_failed;
        }
        e->work_s = "";
        e->item_n = nullptr;
        e->sw_i = no_item;
        return family_taken;
    }
    if (first == QChar('&')) {
        const QString key = name.startsWith("&.") ? "&" + current_alias_s + name.mid(1) : name;
        find_index_i = 0;
        if (!find_name_b(key, da_table_n)) {
            set_data_err_b(e->name_s);
            return family_failed;
        }
        e->item_n = found_item_n;
        e->sw_i = item_found;
        return family_taken;
    }
    if (first == QChar('$')) {
        const bool found = set_old_data_data_b(name.mid(1));
        e->work_s = matched_value_s;
        e->kind_n->char_c = matched_kind_c;
        if (!found)
            return caller_result_i(e);
        e->item_n = nullptr;
        e->sw_i = no_item;
        return family_taken;
    }
    if (first == QChar('#')) {
        find_index_i = 0;
        if (find_name_b(name, z_p->common_data)) {
            e->item_n = found_item_n;
            e->sw_i = item_found;
            return family_taken;
        }
        if (e->test_sw_i == 1) {
            z_p->error_text = "not found (data name) (#" + e->name_s + ")";
            return family_failed;
        }
        e->work_s = "";
        e->item_n = nullptr;
        e->sw_i = no_item;
        return family_taken;
    }
    if (first == QChar('!')) {
        if (kind_s.startsWith("STOP")) {
            z_p->error_text = "bad (data name STOP.. !..) (" + e->name_s + ")";
            return family_failed;
        }
        get_keep(name.mid(1));
        e->work_s = "";
        s_l* row = z_mt_p && z_mt_p->sql_n ? z_mt_p->sql_n->s_result_n : nullptr;
        if (row && z_p->count_s_i(row) == 2 && z_p->at_s(row, 1).isEmpty())
            e->work_s = z_p->at_s(row, 0);
        e->item_n = nullptr;
        e->sw_i = no_item;
        return family_taken;
    }
    return family_pass;
}

int kk_program_l::caller_result_i(kk_name_l* e) {
    const QString name = e->name_part_s;
    const bool row_count = name == "$_SQL_COUNT";
    const bool column_count = name == "$_SQL_COLUMN";
    const bool value = name.startsWith("$_SQL_VALUE_");
    if (row_count || column_count) {
        e->work_s = "0";
        e->sw_i = stage_i[4];
    } else if (value) {
        e->work_s = "";
        e->sw_i = stage_i[5];
    } else {
        set_data_err_b(e->name_s);
        return family_failed;
    }
    e->item_n = nullptr;

    // The nearest caller that is not a NOT program answers; without one the value
    // stays as it is.
    kk_program_l* caller = nullptr;
    for (int k = 0; k < caller_count_i() && !caller; ++k)
        if (caller_n(k)->program_kind_s != "NOT")
            caller = caller_n(k);
    if (!caller)
        return family_taken;

    if (row_count || column_count) {
        e->work_s = z_p->to_i_s(row_count ? caller->row_count_i[0] : caller->column_count_i[0]);
        return family_taken;
    }
    int n = 0;
    if (name.size() >= 13)
        n = z_p->to_int_check(name.mid(12), QChar('-'), 0, 0);
    if (name.size() < 13 || !z_p->conversion_ok) {
        set_data_err_b(e->name_s);
        return family_failed;
    }
    if (n <= 0) {
        set_data_err_b(e->name_s);
        return family_failed;
    }
    s_l* rows = caller->s_rows_n;
    const int columns = caller->column_count_i[0];
    int index = n;
    if (n <= z_p->count_s_i(rows)) {
        e->work_s = z_p->at_s(rows, n - 1);
        index = n - 1;
    }
    if (columns > 0) {
        // The type letter of the caller's DATA item that stands for the value's column.
        const int j = index % columns + 1;
        if (j < z_p->count_da_i(caller->da_data_n))
            e->kind_n->char_c = type_letter_c(z_p->at_da(caller->da_data_n, j));
    } else {
        e->kind_n->char_c = QChar(' ');
    }
    return family_taken;
}

bool kk_program_l::property_step_b(kk_name_l* e) {
    if (e->property_s.isEmpty())
        return true;
    int answer = value_property_i(e);
    if (answer == family_taken)
        return true;
    if (answer == family_failed)
        return false;
    if (!e->item_n) {
        set_data_err2_b(e->property_s);
        return false;
    }
    answer = item_property_i(e);
    if (answer == family_taken)
        return true;
    if (answer == family_failed)
        return false;
    set_data_err2_b(e->property_s);
    return false;
}
