/*
 * Draws the field and its caret, and hands the text to the clipboard and to the field's stored
 * value. display_v puts the whole text on the paint list, while caret_v paints a single box over
 * it: the character under the caret, the input method's composition, or the plain character again
 * to remove the caret. Two flags in z_mt_p rule the caret: sw_on_keyboard marks a field just
 * opened, caret_set_v turns that into sw_keyboard, and keyboard_ok_v clears the latter when the
 * field is done. With both at 0 no caret is drawn.
 */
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

// Shows the pending refusal and clears it, so that it does not count against the next key. A
// status other than 5 is left untouched together with its text, for the code that handles it
// later.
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
        // The next key sees this flag, calls display_msg_v again and resets it.
        sw_message = 1;
    }
}

// Gives the caret's place after scrolling. On false the caret has no place on the screen and the
// two outputs are left unset, so the result must be checked first.
bool kk_keyboard_l::caret_cell_b(int* column, int* line) {
    kk_zz_l at_column;
    kk_zz_l at_line;
    at_column.position_i = column_i + caret_cell_i;
    at_line.position_i = line_i;
    if (program_p && !program_p->scroll_set_b(&at_column, &at_line))
        return false;
    *column = at_column.position_i;
    *line = at_line.position_i;
    return true;
}

// The box starts at the character's own cell, where its glyph is drawn, and is a field
// box high: the font entry's offsets make that box hold the glyph.
void kk_keyboard_l::caret_box_v(QString text, int column, int line, QColor colour, QBrush brush) {
    const int cell_width = z_p->cell_size[0];
    const int cell_height = z_p->cell_size[1];
    // An empty text still gets a box one cell wide.
    const int cells = text.isEmpty() ? 1 : z_p->form_length(text);
    // Columns and lines count from 1 and pixels from 0: with cells 10 wide, a two-cell character
    // in column 5 fills x 40 to 60. The fill must come first, and the glyph is drawn without a
    // brush so that the fill stays visible around it.
    z_mt_p->fill_rect_geta_v(z_p->screen_painter_arg, brush, (column - 1) * cell_width, (line - 1) * cell_height,
                             cells * cell_width, cell_height - 1);
    z_mt_p->text_renderer_b(z_p->screen_painter_arg, text, column, line, data_n->font, colour, QBrush(Qt::NoBrush),
                            0.0f, 0.0f, 0);
}

QRect kk_keyboard_l::caret_rect_n() {
    int column = 0;
    int line = 0;
    if (!data_n || !caret_cell_b(&column, &line))
        return QRect();
    const int cell_width = z_p->cell_size[0];
    const int cell_height = z_p->cell_size[1];
    // Behind the last character there is nothing to measure, so the caret is one cell wide.
    const int cells = caret_i < c_key_n->v.size() ? cells_at(c_key_n, caret_i) : 1;
    return QRect(static_cast<int>((column - 1) * cell_width + z_p->form_offsets[0] + z_p->get_x_offset2_f()),
                 static_cast<int>((line - 1) * cell_height + z_p->form_offsets[1] + z_p->get_y_offset2_f()),
                 cells * cell_width, cell_height - 1);
}

// The composition stays within the field: its leading whole characters that fit in the
// cells from the caret to the field's end, a blank when not even the first one does.
// Drawn past the end it would cover the cells that follow, which only a paint of their
// own clears again.
QString kk_keyboard_l::preedit_shown_s() const {
    // With length0 10 and the caret at cell 7 there is room for 3 cells: of two full-width
    // characters the first is shown, and the second, ending at 4, stops the loop.
    const int room = data_n->length0 - caret_cell_i;
    QString shown;
    int cells = 0;
    for (int i = 0; i < preedit_s.size(); ++i) {
        // A surrogate pair is measured and added as one character; cutting it would leave half a
        // character on the screen.
        const bool pair =
            preedit_s.at(i).isHighSurrogate() && i + 1 < preedit_s.size() && preedit_s.at(i + 1).isLowSurrogate();
        const QString character = preedit_s.mid(i, pair ? 2 : 1);
        cells += z_p->form_length(character);
        if (cells > room)
            break;
        shown += character;
        if (pair)
            ++i;
    }
    return shown.isEmpty() ? QStringLiteral(" ") : shown;
}

// State 1 draws the caret; any other state repaints the character in the field's own colours,
// which wipes the caret away.
void kk_keyboard_l::caret_v(int state) {
    if (z_mt_p->sw_keyboard == 0 && z_mt_p->sw_on_keyboard == 0)
        return;
    // No field has been opened yet: there is no caret to draw.
    if (!data_n)
        return;
    int column = 0;
    int line = 0;
    if (!caret_cell_b(&column, &line))
        return;
    QString text = " ";
    // Zero stands for a caret behind the text, and end_position_b relies on it. The value is only
    // as fresh as the last call that got this far.
    caret_width_i = 0;
    if (caret_i < c_key_n->v.size()) {
        text = text_of(c_key_n, caret_i, caret_i + units_at(c_key_n, caret_i));
        caret_width_i = cells_at(c_key_n, caret_i);
    }
    // The character under the caret must be masked too, or moving through the field would reveal
    // it one character at a time.
    if (masked_b() && caret_width_i != 0)
        text = z_p->set_display_s(data_n->type2_c, text);
    if (state == 1 && !preedit_s.isEmpty())
        caret_box_v(preedit_shown_s(), column, line, QColor(Qt::black), z_p->Brush_n(QChar('Y')));
    else if (state == 1)
        caret_box_v(text, column, line, QColor(Qt::white), z_p->Brush_n(sw_insert ? QChar('D') : QChar('X')));
    else
        caret_box_v(text, column, line, QColor(Qt::black), data_n->brush);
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
    // This comes before the flags change, though either flag alone is enough for caret_v to draw.
    caret_v();
    z_mt_p->sw_keyboard = 1;
    z_mt_p->sw_on_keyboard = 0;
    z_p->t_v(11, "z_mt_p->sw_on_keyboard=0;caret_set_v()");
    z_p->t_v(11, "z_mt_p->sw_keyboard=1;caret_set_v()");
}

// This is the first column behind the field: one of length 3 starting in column 5 gives 8.
int kk_keyboard_l::caret_column_end_b() const { return column_i + (data_n ? data_n->length0 : 0); }

int kk_keyboard_l::caret_length() const {
    const int cells = cells_at(c_key_n, caret_i);
    return cells == 0 ? 1 : cells;
}

// True behind the text, and also on a character that reaches the field's last cell: at cell 8 with
// width 2 in a field of length 10.
bool kk_keyboard_l::end_position_b() const {
    return caret_width_i == 0 || caret_cell_i + caret_width_i >= (data_n ? data_n->length0 : 0);
}

// Highlights and copies the text from the selection's start up to the caret, plus extra units from
// the caret on. Nothing happens while the caret is at or before the start.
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
    // This takes the text from the caret to the end and pays no heed to a selection.
    z_p->set_clipboard_v(text_of(c_key_n, caret_i, c_key_n->v.size()));
}

void kk_keyboard_l::keyboard_ok_v() {
    if (!data_n)
        return;
    // The value comes from the work buffer, not from c_key_n, because the finishing checks leave
    // their normalized number or reordered date there.
    data_n->value_s = z_p->to_ca_s(c_w_n);
    // The caret is wiped while sw_keyboard is still set; once the flags are 0, caret_v returns
    // without painting.
    caret_v(0);
    z_mt_p->sw_keyboard = 0;
    z_p->t_v(11, "z_mt_p->sw_keyboard=0;keyboard_ok_v()");
}
