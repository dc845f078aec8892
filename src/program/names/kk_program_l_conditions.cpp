// The comparison condition names: _VE&CODE and its family give a ready piece of SQL, a
// column, an operator and the literal of an item's value or another column.

#include "kk_data_l.h"
#include "kk_name_l.h"
#include "kk_program_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kk_zz_l.h"

namespace {

// Past the end this gives a null QChar, which equals no letter and not '&', so the parser can look
// ahead without a length check.
QChar char_at(const QString& text, int i) { return i < text.size() ? text.at(i) : QChar(); }

// The mode of the evaluation: the column with its alias, without it, or left out.
const int mode_value = -5;
// These modes share one int with a lastIndexOf result, which is -1 or more; -5 and -9 can't
// collide with it, and 0 means the bare column either way.
const int mode_bare = 0;
const int mode_no_column = -9;

}  // namespace

// Reads the name from left to right: kind letter, optional R, optional C, operator, then '&' and
// the target. _VGE&CODE gives the aliased column, ">=" and the item's value; _NE&A.B gives "B="
// and the column name of A.B.
int kk_program_l::condition_name_i(kk_name_l* e) {
    const QString& name = e->name_part_s;
    auto not_found = [&]() {
        set_data_err_b(e->name_s);
        return int(family_failed);
    };

    int p = 1;
    int r = mode_bare;
    QString like;
    bool value_kind = false;
    QString op1;
    QString op2;
    const QChar kind = char_at(name, p);
    if (kind == QChar('L') || kind == QChar('I') || kind == QChar('E')) {
        op1 = " LIKE ";
        like = kind;
        value_kind = true;
        r = mode_value;
    } else if (kind == QChar('N')) {
        r = mode_bare;
    } else if (kind == QChar('V')) {
        value_kind = true;
        r = mode_value;
    } else {
        return not_found();
    }
    ++p;
    if (char_at(name, p) == QChar('R')) {
        if (r != mode_value)
            return not_found();
        ++p;
        r = mode_bare;
    }
    // C comes after R and overrides it, so _VC&CODE gives the value alone.
    if (char_at(name, p) == QChar('C')) {
        r = mode_no_column;
        ++p;
    }
    if (op1.isEmpty()) {
        const QChar o = char_at(name, p);
        if (o == QChar('E')) {
            op1 = "=";
            ++p;
        } else if (o == QChar('G')) {
            op1 = ">";
            ++p;
            if (char_at(name, p) == QChar('E')) {
                op2 = "=";
                ++p;
            }
        } else if (o == QChar('L')) {
            op1 = "<";
            ++p;
            if (char_at(name, p) == QChar('E')) {
                op2 = "=";
                ++p;
            } else if (char_at(name, p) == QChar('G')) {
                op2 = ">";
                ++p;
            }
        }
    }
    if (char_at(name, p) != QChar('&'))
        return not_found();
    const QString target = name.mid(p + 1);
    if (r == mode_bare)
        r = target.lastIndexOf('.');

    QString value;
    kk_data_l* item = nullptr;
    if (value_kind) {
        bool found = target.startsWith('$') && set_old_data_data_b(target.mid(1));
        found = found || set_data_data_b(target, da_data_n) || set_data_data_b(target, da_set_n) ||
                set_data_data_b(target, da_work_n) || set_old_data_data_b(target);
        // A match without an item is refused, because the value is read from the item.
        if (!found || !matched_item_n)
            return not_found();
        item = matched_item_n;
        e->kind_n->char_c = matched_kind_c;
        value = z_mt_p ? z_mt_p->sql_data_s(item, like) : item->value_s;
    } else {
        value = z_mt_p ? z_mt_p->set_alias_column_name_s(target) : target;
        e->kind_n->char_c = QChar(' ');
    }

    // The "$" says where the value comes from; it is no part of the column.
    const QString column_name = value_kind && target.startsWith('$') ? target.mid(1) : target;
    QString column;
    if (r == mode_value)
        column = z_mt_p ? z_mt_p->set_alias_column_name_s(column_name) : column_name;
    else if (r != mode_no_column)
        column = column_name.mid(column_name.lastIndexOf('.') + 1);

    e->work_s = column + op1 + op2 + value;
    e->item_n = item;
    // Going straight to the apply stage keeps the kind and item set here, which a property after
    // the name may still need.
    e->sw_i = stage_i[6];
    return family_taken;
}
