// The list half of the paint list: adding, replacing, removing and reading the cells
// of a level's form. The walks are linear; the place of a new item is found by halving,
// as a generated form may hold many thousands.

#include "kk_paint_list_l.h"

#include "kk_paint_l.h"
#include "kk_z_l.h"

kk_paint_l::kk_paint_l(int row, int column, int width, QString text, QString family, QFont font, QBrush brush,
                       kk_z_l* z, kk_z_mt_l* z_mt)
    : z_p(z), z_mt_p(z_mt) {
    set_b(row, column, width, text, family, font, brush);
}

bool kk_paint_l::set_b(int row, int column, int width, QString text, QString family, QFont font, QBrush brush) {
    (void)font;
    row_i = row;
    column_i = column;
    width_i = width;
    text_s = text;
    family_s = family;
    brush_n = brush;
    // Visible only inside a paint of the window or a page; otherwise the item shows at
    // the next paint of the list.
    on_paint_v();
    return true;
}

kk_paint_list_l::kk_paint_list_l(kk_z_l* z, kk_z_mt_l* z_mt) : z_p(z), z_mt_p(z_mt), items_n(new pa_l) {}

kk_paint_list_l::~kk_paint_list_l() {
    clear_v();
    delete items_n;
}

void kk_paint_list_l::add_v(QString text, int row, int column, int width, QString family, QFont font,
                            QBrush brush) {
    text = z_p->replace_rn_s(z_p->replace_c_s(text, QChar('\t'), QChar('?')), QChar('?'));
    // The first item at or after (row, column): the list is in that order, so halving
    // finds it, and a form laid out from its top goes on at the end at once.
    const int count = z_p->count_pa_i(items_n);
    const auto before = [&](int at) {
        const kk_paint_l* item = z_p->at_pa(items_n, at);
        return item->row_i < row || (item->row_i == row && item->column_i < column);
    };
    int i = count;
    if (count > 0 && !before(count - 1)) {
        int low = 0;
        for (int high = count - 1; low < high;) {
            const int middle = low + (high - low) / 2;
            if (before(middle))
                low = middle + 1;
            else
                high = middle;
        }
        i = low;
    }
    kk_paint_l* stop = z_p->at_pa(items_n, i);
    if (stop && stop->row_i == row && stop->column_i == column) {
        stop->set_b(row, column, width, text, family, font, brush);
        return;
    }
    kk_paint_l* item = new kk_paint_l(row, column, width, text, family, font, brush, z_p, z_mt_p);
    if (i < count)
        z_p->insert_pa_v(items_n, i, item);
    else
        z_p->add_pa(items_n, item);
}

void kk_paint_list_l::remove_v(int row) {
    for (int i = 0; i < z_p->count_pa_i(items_n);) {
        if (z_p->at_pa(items_n, i)->row_i == row)
            z_p->remove_pa_v(items_n, i);
        else
            ++i;
    }
}

void kk_paint_list_l::clear_v() { z_p->clear_pa_v(items_n); }

int kk_paint_list_l::count_i() { return z_p->count_pa_i(items_n); }

kk_paint_l* kk_paint_list_l::at_n(int i) { return z_p->at_pa(items_n, i); }

kk_paint_l* kk_paint_list_l::find_n(int row, int column) {
    for (int i = 0; i < count_i(); ++i) {
        kk_paint_l* item = at_n(i);
        if (item->row_i == row && item->column_i == column)
            return item;
    }
    return nullptr;
}
