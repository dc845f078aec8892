// The lookups of data items by name: in one list, in the level's own lists, and in the
// lists of the calling levels. They fail silently; their results stay in the level's
// found and matched members until the next lookup of the same family.

#include "kk_data_l.h"
#include "kk_program_l.h"
#include "kk_program_list_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"

namespace {

QChar type_letter_c(kk_data_l* item) {
    return item->type1_s.isEmpty() ? QChar(' ') : item->type1_s.at(0);
}

}  // namespace

bool kk_program_l::find_name_b(QString name, da_l* list) {
    name = z_p->upper_s(name);
    const int count = list ? z_p->count_da_i(list) : 0;
    for (int i = find_index_i < 0 ? 0 : find_index_i; i < count; ++i) {
        kk_data_l* item = z_p->at_da(list, i);
        if (item && item->name_s == name) {
            found_item_n = item;
            find_index_i = i;
            return true;
        }
    }
    find_index_i = -1;
    found_item_n = nullptr;
    return false;
}

bool kk_program_l::find_name_b(QString name) {
    z_p->t_v(5, "find_name_b(");
    // DATA starts after _START, which is no name of the program's own.
    static const QString words[4] = {QStringLiteral("DATA"), QStringLiteral("SET"), QStringLiteral("WORK"),
                                     QStringLiteral("TABLE")};
    struct {
        da_l* list;
        const QString& word;
        int start;
    } const searches[] = {
        {da_data_n, words[0], 1}, {da_set_n, words[1], 0}, {da_work_n, words[2], 0}, {da_table_n, words[3], 0}};
    // The name is upper-cased once for the four lists; the numbered exit marks are of
    // level 5, which the console trace never prints, and are not made.
    name = z_p->upper_s(name);
    for (const auto& search : searches) {
        find_index_i = search.start;
        find_list_s = search.word;
        if (find_name_b(name, search.list)) {
            z_p->t_v(5, "find_name_b)");
            return true;
        }
    }
    z_p->t_v(5, "find_name_b)");
    return false;
}

bool kk_program_l::set_data_data_b(QString name, da_l* list) {
    z_p->t_v(5, "set_data_data_b(");
    const int count = list ? z_p->count_da_i(list) : 0;
    for (int i = 0; i < count; ++i) {
        kk_data_l* item = z_p->at_da(list, i);
        if (item && item->name_s == name) {
            matched_item_n = item;
            matched_value_s = item->value_s;
            matched_kind_c = type_letter_c(item);
            z_p->t_v(5, "set_data_data_b)1");
            return true;
        }
    }
    matched_item_n = nullptr;
    matched_value_s = "";
    matched_kind_c = QChar(' ');
    z_p->t_v(5, "set_data_data_b)2");
    return false;
}

bool kk_program_l::set_old_data_data_b(QString name) {
    matched_item_n = nullptr;
    matched_value_s = "";
    matched_kind_c = QChar(' ');
    const int callers = caller_count_i();
    if (name.isEmpty() || callers == 0)
        return false;
    for (int k = 0; k < callers; ++k) {
        kk_program_l* caller = caller_n(k);
        const QString key = name.startsWith("&.") ? "&" + caller->current_alias_s + name.mid(1) : name;
        for (da_l* list : {caller->da_data_n, caller->da_set_n, caller->da_work_n, caller->da_table_n})
            // The match is recorded in this level's members, and names the caller's item.
            if (set_data_data_b(key, list))
                return true;
    }
    matched_item_n = nullptr;
    matched_value_s = "";
    matched_kind_c = QChar(' ');
    return false;
}

bool kk_program_l::set_data_err_b(QString name) {
    z_p->error_text = "not found (data name) (" + name + ") ";
    return false;
}

bool kk_program_l::set_data_err2_b(QString name) {
    z_p->error_text = "not found (property name) (" + name + ") ";
    return false;
}

bool kk_program_l::now_kind_b() {
    return kind_s == "DATA" || kind_s == "SET" || kind_s == "PASSWORD" || kind_s == "START";
}

int kk_program_l::caller_count_i() {
    if (!z_mt_p || !z_mt_p->program_list_n)
        return 0;
    pr_l* levels = z_mt_p->program_list_n->pr_list_n;
    const int count = z_p->count_pr_i(levels);
    for (int i = count - 1; i >= 0; --i)
        if (z_p->at_pr(levels, i) == this)
            return i;
    return 0;
}

kk_program_l* kk_program_l::caller_n(int nearest) {
    const int callers = caller_count_i();
    if (nearest < 0 || nearest >= callers)
        return nullptr;
    return z_p->at_pr(z_mt_p->program_list_n->pr_list_n, callers - 1 - nearest);
}
