// Assignment targets: a data name resolved to the item that takes a value, and the
// typed assignment with what the kind of item asks for afterwards.

#include "kk_section_l.h"

#include "kk_data_l.h"
#include "kk_program_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"

namespace {

// The repeat counter and the KEEP carrier are the first two common items; a window
// context makes them, and they are made here when a caller has not.
kk_data_l* common_item(kk_z_l* z, kk_z_mt_l* z_mt, int index) {
    if (z->count_da_i(z->common_data) < 1 && z_mt)
        z_mt->common_counter_v();
    while (z->count_da_i(z->common_data) <= index)
        z->add_da(z->common_data, new kk_data_l("!", z));
    return z->at_da(z->common_data, index);
}

}  // namespace

bool kk_section_l::w_set_name_b(QString name) {
    z_p->t_v(6, "w_set_name_b(");
    target_prefix_s = "";
    // The numbered exits are marks of level 6, which the console trace never prints;
    // they are not made.
    const auto fail = [&](QString message, int) {
        z_p->error_text = message;
        return false;
    };
    const auto take = [&](kk_data_l* item, QString kind, int) {
        target_item_n = item;
        target_kind_s = kind;
        return item != nullptr;
    };
    if (name.isEmpty())
        return fail("not found (data name) \"" + name + "\"", 1);
    if (name == QLatin1String("_COUNTER")) {
        substitute_pending_b = true;
        return take(common_item(z_p, z_mt_p, 0), "WORK", 2);
    }
    kk_program_l* program = program_n();
    if (program && program->find_name_b(name))
        return take(program->found_item_n, program->find_list_s, 3);
    if (program && z_p->to_upper_c(name.at(0)) == QChar('W')) {
        kk_data_l* item = z_p->add_da(program->da_work_n, new kk_data_l(name, z_p));
        if (name.size() >= 2) {
            const QChar second = name.at(1);
            if (second.isDigit()) {
                int end = 1;
                while (end < name.size() && name.at(end).isDigit())
                    ++end;
                item->length2 = name.mid(1, end - 1).toInt();
                item->type1_s = "-";
            } else if (second == QChar('E') || second == QChar('F')) {
                item->type1_s = QString(second);
            } else if (second != QChar('C')) {
                item->type1_s = "!";
            }
        }
        return take(item, "WORK", 4);
    }
    if (name.size() == 1)
        return fail("not found (data name) \"" + name + "\"", 5);
    const QChar first = name.at(0);
    if (first == QChar('#')) {
        target_prefix_s = "#";
        return take(z_mt_p->common_set_data_n(name, ""), "COMMON", 6);
    }
    if (first == QChar('%')) {
        z_mt_p->get_name_add_b(z_p->switches, name.mid(1));
        target_prefix_s = "%";
        return take(z_mt_p->found_data_n, "SW", 7);
    }
    if (first == QChar('!')) {
        if (program && program->kind_s.startsWith("STOP"))
            return fail("not use (data name STOP.. !..) \"" + name + "\"", 8);
        kk_data_l* carrier = common_item(z_p, z_mt_p, 1);
        carrier->name_s = name;
        return take(carrier, "KEEP", 9);
    }
    if (first == QChar('@'))
        return fail("not set (data name @..) \"" + name + "\"", 10);
    return fail("not found (data name) \"" + name + "\"", 11);
}

int kk_section_l::w_set_data(QString value) {
    z_p->t_v(6, "w_set_data(");
    kk_data_l* item = target_item_n;
    int result = item->set_i(value);
    if (z_mt_p && z_mt_p->traced_b(0))
        z_mt_p->trace_v(0, ":" + target_prefix_s + item->name_s + "=\"" + item->value_s + "\"");
    kk_program_l* program = program_n();
    if (result != 9 && program) {
        // A shown form field, common item or switch shows its new value at once.
        if (target_kind_s != QLatin1String("KEEP") && target_kind_s != QLatin1String("WORK"))
            program->display_v(2, item, target_kind_s);
        if (target_kind_s == QLatin1String("SET") && program->kind_s != QLatin1String("SET"))
            item->old_s = item->value_s;
        if (target_kind_s == QLatin1String("KEEP") && !program->set_keep_b(item->name_s.mid(1), item->value_s))
            result = 9;
    }
    z_p->t_v(6, "w_set_data)");
    return result;
}
