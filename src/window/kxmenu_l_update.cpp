// A key's repaint: the field editor's display and caret steps ask for a paint, and the
// window paints once, when the key's events are done, the cells whose items differ
// from what it last painted, with the field of the caret then and now.

#include "kxmenu_l.h"

#include <QMetaObject>
#include <QRegion>

#include "kk_data_l.h"
#include "kk_keyboard_l.h"
#include "kk_paint_l.h"
#include "kk_paint_list_l.h"
#include "kk_program_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kk_zz_l.h"

namespace {

// The window pixels that the cells of a form line can reach: a box reaches one cell
// left and right of its text, a glyph rises into the line above and hangs into the one
// below, and both sit at the form's offsets.
QRect cells_rect_n(kk_z_l* z, kk_program_l* program, int column, int row, int width) {
    kk_zz_l at_column;
    kk_zz_l at_row;
    at_column.position_i = column;
    at_row.position_i = row;
    if (program)
        program->scroll_set_b(&at_column, &at_row);
    const int cw = z->cell_size[0];
    const int ch = z->cell_size[1];
    const int x = z->form_offsets[0];
    const int y = z->form_offsets[1];
    const int left = (at_column.position_i - 2) * cw + x + qMin(0, z->form_offsets[2]);
    const int right = (at_column.position_i + width + 1) * cw + x + qMax(0, z->form_offsets[2]);
    const int top = (at_row.position_i - 2) * ch + y + qMin(0, z->form_offsets[3]);
    const int bottom = (at_row.position_i + 1) * ch + y + qMax(0, z->form_offsets[3]);
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace

void kxmenu_l::update_changed_v() {
    // What the paint event does at once when it paints: the caret state rises.
    if (z_n->printing == 1 || !isVisible() || !updatesEnabled())
        return;
    if (z_mt_n->caret_state == 0)
        z_mt_n->caret_state = 1;
    if (sw_update_pending)
        return;
    sw_update_pending = true;
    QMetaObject::invokeMethod(this, [this] { update_flush_v(); }, Qt::QueuedConnection);
}

QRect kxmenu_l::caret_rect_n(kk_program_l* program) {
    kk_keyboard_l* editor = program ? program->keyboard_n : nullptr;
    if (!editor || !editor->data_n)
        return QRect();
    return cells_rect_n(z_n, program, editor->column_i, editor->line_i, editor->data_n->length0);
}

void kxmenu_l::update_flush_v() {
    sw_update_pending = false;
    kk_program_l* program = program_n();
    const int view[4] = {program ? program->x_offset_i : 0, program ? program->y_offset_i : 0,
                         program ? program->form_width_i : 0, program ? program->form_high_i : 0};
    bool same_view = sw_painted && program && program == painted_program;
    for (int i = 0; i < 4; ++i)
        same_view = same_view && view[i] == painted_view[i];
    if (!same_view) {
        update();
        return;
    }
    // Both lists are in row and column order: a walk pairs the items at one place.
    QRegion region;
    kk_paint_list_l* list = program->paint_list_n;
    const int count = list->count_i();
    int i = 0;
    int j = 0;
    while (i < count || j < painted_items.size()) {
        kk_paint_l* item = i < count ? list->at_n(i) : nullptr;
        const painted_item_l* old = j < painted_items.size() ? &painted_items.at(j) : nullptr;
        const bool item_first =
            item && (!old || item->row_i < old->row || (item->row_i == old->row && item->column_i < old->column));
        const bool old_first =
            old && (!item || old->row < item->row_i || (old->row == item->row_i && old->column < item->column_i));
        if (item_first) {
            region += cells_rect_n(z_n, program, item->column_i, item->row_i, item->width_i);
            ++i;
        } else if (old_first) {
            region += cells_rect_n(z_n, program, old->column, old->row, old->width);
            ++j;
        } else {
            if (item->width_i != old->width || item->text_s != old->text || item->brush_n != old->brush) {
                region += cells_rect_n(z_n, program, old->column, old->row, old->width);
                region += cells_rect_n(z_n, program, item->column_i, item->row_i, item->width_i);
            }
            ++i;
            ++j;
        }
    }
    region += painted_caret;
    region += caret_rect_n(program);
    painted_v();
    update(region);
}

void kxmenu_l::painted_v() {
    kk_program_l* program = program_n();
    painted_items.clear();
    painted_program = program;
    sw_painted = program != nullptr;
    if (!program)
        return;
    painted_view[0] = program->x_offset_i;
    painted_view[1] = program->y_offset_i;
    painted_view[2] = program->form_width_i;
    painted_view[3] = program->form_high_i;
    kk_paint_list_l* list = program->paint_list_n;
    const int count = list->count_i();
    painted_items.reserve(count);
    for (int i = 0; i < count; ++i) {
        const kk_paint_l* item = list->at_n(i);
        painted_items.append({item->row_i, item->column_i, item->width_i, item->text_s, item->brush_n});
    }
    painted_caret = caret_rect_n(program);
}
