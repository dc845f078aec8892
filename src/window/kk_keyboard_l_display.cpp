#include <QColor>

#include "c_l.h"
#include "kk_data_l.h"
#include "kk_keyboard_l.h"
#include "kk_paint_list_l.h"
#include "kk_program_l.h"
#include "kk_window_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kk_zz_l.h"

void kk_keyboard_l::display_v() {
    if (!data_n)
        return;
    const QString text = z_p->set_display_s(data_n->type2_c, z_p->to_ca_s(c_key_n));
    if (program_p && program_p->paint_list_n)
        program_p->paint_list_n->add_v(text, line_i, column_i, data_n->length0, data_n->font.family(), data_n->font,
                                       data_n->brush);
    if (z_p->screen_painting != 1 && z_mt_p->widget_n)
        z_mt_p->widget_n->update_changed_v();
}

void kk_keyboard_l::display_err() {
    if (z_mt_p->status_code == 0)
        z_mt_p->status_code = 5;
    if (z_p->error_text.isEmpty())
        z_p->error_text = "*(input)*";
    if (z_mt_p->status_code == 5) {
        if (program_p)
            program_p->display_msg_v(1);
        z_mt_p->status_code = 0;
        z_p->error_text = "";
        sw_message = 1;
    }
}

void kk_keyboard_l::caret_v(int state) {
    if (z_mt_p->sw_keyboard == 0 && z_mt_p->sw_on_keyboard == 0)
        return;
    // No field has been opened yet: there is no caret to draw.
    if (!data_n)
        return;
    kk_zz_l column;
    kk_zz_l line;
    column.position_i = column_i + caret_cell_i;
    line.position_i = line_i;
    if (program_p && !program_p->scroll_set_b(&column, &line))
        return;
    QString text = " ";
    caret_width_i = 0;
    if (caret_i < c_key_n->v.size()) {
        text = text_of(c_key_n, caret_i, caret_i + units_at(c_key_n, caret_i));
        caret_width_i = cells_at(c_key_n, caret_i);
    }
    if (masked_b() && caret_width_i != 0)
        text = z_p->set_display_s(data_n->type2_c, text);
    if (state == 1)
        z_mt_p->text_renderer_b(z_p->screen_painter_arg, text, column.position_i, line.position_i, data_n->font,
                                QColor(Qt::white), z_p->Brush_n(sw_insert ? QChar('D') : QChar('X')), 0.0f, 0.0f, 0);
    else
        z_mt_p->text_renderer_b(z_p->screen_painter_arg, text, column.position_i, line.position_i, data_n->font,
                                QColor(Qt::black), data_n->brush, 0.0f, 0.0f, 0);
    if (z_p->screen_painting != 1 && z_mt_p->widget_n)
        z_mt_p->widget_n->update_changed_v();
}

void kk_keyboard_l::caret_v() {
    if (z_mt_p->caret_state == -1)
        caret_v(0);
    else
        caret_v(z_mt_p->sw_on_keyboard != 0 || z_mt_p->sw_keyboard != 0 ? 1 : 0);
}

void kk_keyboard_l::caret_set_v() {
    if (z_mt_p->sw_keyboard == 0 && z_mt_p->sw_on_keyboard == 0)
        return;
    caret_v();
    z_mt_p->sw_keyboard = 1;
    z_mt_p->sw_on_keyboard = 0;
    z_p->t_v(11, "z_mt_p->sw_on_keyboard=0;caret_set_v()");
    z_p->t_v(11, "z_mt_p->sw_keyboard=1;caret_set_v()");
}

int kk_keyboard_l::caret_column_end_b() const { return column_i + (data_n ? data_n->length0 : 0); }

int kk_keyboard_l::caret_length() const {
    const int cells = cells_at(c_key_n, caret_i);
    return cells == 0 ? 1 : cells;
}

bool kk_keyboard_l::end_position_b() const {
    return caret_width_i == 0 || caret_cell_i + caret_width_i >= (data_n ? data_n->length0 : 0);
}

void kk_keyboard_l::key_copy_v(int extra) {
    if (!data_n || select_i == -1 || select_i >= caret_i + extra)
        return;
    const QString text = text_of(c_key_n, select_i, caret_i + extra);
    if (text.isEmpty())
        return;
    // A masked field shows its mask in the highlight and never reaches the clipboard.
    const bool masked = masked_b();
    z_mt_p->text_renderer_b(z_p->screen_painter_arg, masked ? z_p->set_display_s(data_n->type2_c, text) : text,
                            column_i + select_cell_i, line_i, data_n->font, QColor(Qt::black), z_p->Brush_n('D'),
                            0.0f, 0.0f, 0);
    if (!masked)
        z_p->set_clipboard_v(text);
}

void kk_keyboard_l::ctrl_c_v() {
    if (!data_n || masked_b())
        return;
    z_p->set_clipboard_v(text_of(c_key_n, caret_i, c_key_n->v.size()));
}

void kk_keyboard_l::keyboard_ok_v() {
    if (!data_n)
        return;
    data_n->value_s = z_p->to_ca_s(c_w_n);
    caret_v(0);
    z_mt_p->sw_keyboard = 0;
    z_p->t_v(11, "z_mt_p->sw_keyboard=0;keyboard_ok_v()");
}
