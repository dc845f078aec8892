// Mouse routing: clicks on fields, records, page markers, the title line and the
// caret, copy drags over painted text, and the wheel. Most clicks end as keys injected
// through key_down_single_v, so that the program's state machine does the work as for
// typed keys.

#include "kxmenu_l.h"

#include <QColor>
#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>

#include "kk_data_l.h"
#include "kk_keyboard_l.h"
#include "kk_paint_l.h"
#include "kk_paint_list_l.h"
#include "kk_program_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kk_zz_l.h"

namespace {

// 1 when the cell offset falls inside a double-width character of the text, the last
// one included, so that a copy drag from the second cell of a text's last full-width
// character takes it whole. (kk_z_l::form_position_code answers 0 for the last one.)
int inside_wide_i(kk_z_l* z, QString text, int cell) {
    kk_zz_l cursor;
    z->form_position_sub(&cursor, text, cell);
    return cursor.position_i > qMax(cell, 0) ? 1 : 0;
}

// The button codes of the routing; 0 for a button it does not know.
int button_code_i(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return 1;
    case Qt::MiddleButton:
        return 2;
    case Qt::RightButton:
        return 3;
    default:
        return 0;
    }
}

bool limited_records_b(kk_program_l* p) {
    return (p->program_kind_s == "OUTPUT" && p->option_value_i("0") == 1) ||
           (p->program_kind_s == "INPUT" && p->option_value_i("2") == 1);
}

// Rounds toward minus infinity, so that a press above the first record gives a row
// below 1.
int floor_div_i(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

int kxmenu_l::x_mouse(int x) {
    const int w = z_n->cell_size[0];
    const int column = (x - z_n->form_offsets[6] + w / 2) / w;
    return column <= 0 ? 1 : column;
}

int kxmenu_l::y_mouse(int y) {
    const int line = (y - z_n->form_offsets[7]) / z_n->cell_size[1] + 1;
    return line <= 0 ? 1 : line;
}

void kxmenu_l::mouse_point_v(QMouseEvent* event) {
    mouse_x = event->pos().x();
    mouse_y = event->pos().y();
    if (event->type() != QEvent::MouseMove)
        mouse_button = button_code_i(event->button());
}

void kxmenu_l::press_offsets_v() {
    kk_program_l* program = program_n();
    press_x_offset = program ? program->offset_x_i(press_row) : 0;
    press_y_offset = program ? program->offset_y_i(press_row, press_column) : 0;
}

void kxmenu_l::mousePressEvent(QMouseEvent* event) {
    // A click while a run or a section is at work is dropped, as a key is; other
    // buttons than the three are not taken for the last one used.
    if (busy_b() || button_code_i(event->button()) == 0)
        return;
    // Whatever the click does, the composition stays with the field it was made in.
    refused_composition_s.clear();
    commit_composition_v();
    mouse_point_v(event);
    if (mouse_button == 0)
        return;
    press_column = x_mouse(mouse_x);
    press_row = y_mouse(mouse_y);
    if (z_mt_n->caret_state < 1) {
        // The click that brings the focus back only shows the caret.
        z_mt_n->caret_state = 1;
        kk_program_l* program = program_n();
        if (z_mt_n->sw_keyboard != 0 && program)
            program->keyboard_n->caret_v();
        return;
    }
    z_n->mouse_mode = 1;
}

void kxmenu_l::mouseMoveEvent(QMouseEvent* event) {
    if (busy_b())
        return;
    mouse_point_v(event);
    if (mouse_button != 1)
        return;
    const int column = x_mouse(mouse_x);
    if ((z_n->mouse_mode == 0 || z_n->mouse_mode == 1) && column != press_column) {
        z_n->mouse_mode = 2;
        copy_search_v();
    } else if (z_n->mouse_mode == 2) {
        copy_search_v();
    } else if (z_n->mouse_mode == 3) {
        mouse_copy_v(column);
    }
}

// The item under a copy drag may have left the paint list meanwhile (a key during the
// drag that removes its line): the drag then holds nothing.
kk_paint_l* kxmenu_l::mouse_paint_item_n() {
    kk_paint_l* item = z_mt_n->mouse_paint_n;
    kk_program_l* program = program_n();
    if (item && program && program->paint_list_n) {
        kk_paint_list_l* list = program->paint_list_n;
        for (int i = 0; i < list->count_i(); ++i)
            if (list->at_n(i) == item)
                return item;
    }
    z_mt_n->mouse_paint_n = nullptr;
    return nullptr;
}

void kxmenu_l::copy_search_v() {
    const int column = x_mouse(mouse_x);
    if (column <= press_column)
        return;
    if (mouse_paint_item_n()) {
        z_mt_n->mouse_paint_n->on_paint_v();
        z_mt_n->mouse_paint_n = nullptr;
    }
    kk_program_l* program = program_n();
    if (!program || !program->paint_list_n)
        return;
    press_offsets_v();
    kk_paint_list_l* list = program->paint_list_n;
    for (int i = 0; i < list->count_i(); ++i) {
        kk_paint_l* item = list->at_n(i);
        const int row = item->row_i - press_y_offset;
        if (row > press_row)
            break;
        if (row != press_row || item->column_i - press_x_offset > press_column ||
            press_column >= item->column_i + item->width_i - press_x_offset)
            continue;
        z_mt_n->mouse_paint_n = item;
        z_n->mouse_mode = 3;
        // The copy starts on the first cell of a double-width character.
        press_column -= inside_wide_i(z_n, item->text_s, press_column - item->column_i + press_x_offset);
        copy_start_index = z_n->form_position(item->text_s, press_column - item->column_i + press_x_offset);
        copy_end_column = press_column;
        mouse_copy_v(column);
        return;
    }
}

void kxmenu_l::mouse_copy_v(int column) {
    kk_paint_l* item = mouse_paint_item_n();
    if (!item)
        return;
    press_offsets_v();
    column = qMin(column, item->column_i + item->width_i - press_x_offset);
    const int offset = column - item->column_i + press_x_offset;
    const int end_column = column + inside_wide_i(z_n, item->text_s, offset);
    if (end_column > copy_end_column)
        copy_end_column = end_column;
    const int end_index = z_n->form_position(item->text_s, copy_end_column - item->column_i + press_x_offset);
    if (copy_start_index >= end_index)
        return;
    const QString part = item->text_s.mid(copy_start_index, end_index - copy_start_index);
    // Drawn only while the window paints: the copied range is not shown.
    z_mt_n->text_renderer_b(z_n->screen_painter_arg, part, press_column, press_row, z_n->main_font,
                            QColor(Qt::black), z_n->Brush_n(QChar('D')), 0.0f, 0.0f, 0);
    z_n->set_clipboard_v(part);
}

void kxmenu_l::mouseReleaseEvent(QMouseEvent* event) {
    if (busy_b() || button_code_i(event->button()) == 0)
        return;
    mouse_point_v(event);
    switch (mouse_button) {
    case 3:
        context_menu_n->move(event->globalPos());
        context_menu_n->exec(event->globalPos());
        return;
    case 2:
        mouse_fin_v();
        return;
    case 1:
        break;
    default:
        return;
    }
    if (z_n->mouse_mode == 3) {
        z_n->mouse_mode = 0;
        mouse_copy_v(x_mouse(mouse_x));
        return;
    }
    if (z_n->mouse_mode == 2 || z_mt_n->sw_keyboard == 0) {
        z_n->mouse_mode = 0;
        return;
    }
    press_offsets_v();
    if (z_n->mouse_mode != 1 && z_n->mouse_mode != -1)
        return;
    z_n->mouse_mode = 0;
    kk_program_l* program = program_n();
    if (!program)
        return;
    if (press_row == 1) {
        key_down_single_v(Qt::Key_Escape, false, false, false);
        mouse_fin_v();
        return;
    }
    kk_keyboard_l* editor = program->keyboard_n;
    const int caret_column = editor->caret_column_form() - press_x_offset;
    if (press_row == editor->caret_line() - press_y_offset &&
        (press_column == caret_column || (editor->caret_length() == 2 && press_column == caret_column + 1))) {
        paste_v();
        mouse_fin_v();
        return;
    }
    if (program->kind_s == "START" || program->kind_s == "SET")
        record_click_v(event);
    else
        mouse_ng_v(event);
}

void kxmenu_l::record_click_v(QMouseEvent* event) {
    kk_program_l* p = program_n();
    if (press_row == p->ruler_top_i) {
        p->scroll_y_page_up_v(1);
        mouse_fin_v();
        return;
    }
    if (press_row == p->ruler_bottom_i) {
        if (!limited_records_b(p) || p->record_count_i > p->page_no_i * p->page_records_i + p->page_base_i)
            p->scroll_y_page_down_v(1);
        mouse_fin_v();
        return;
    }
    // The records stand below the header labels of the FORM lines before the first
    // record line, as the record list paints them.
    const int first_line = p->record_line_i + qMax(p->record_start_line_i, 0);
    click_record_row = floor_div_i(press_row - first_line, qMax(p->record_high_i, 1)) + 1;
    click_record_column = press_column / (p->record_width_i > 0 ? p->record_width_i : 1) + 1;
    if (click_record_column > p->record_columns_i)
        click_record_column = p->record_columns_i;
    click_record_number = (click_record_column - 1) * p->record_rows_i + click_record_row;
    if ((limited_records_b(p) && (p->page_no_i - 1) * p->page_records_i + click_record_number > p->record_count_i) ||
        click_record_row < 1 || click_record_row > p->record_rows_i) {
        mouse_ng_v(event);
        return;
    }
    p->click_row_i = click_record_row;
    p->click_column_i = click_record_column;
    const bool output = p->program_kind_s == "OUTPUT";
    if (p->kind_s == "SET") {
        // Only from the record line, before a SET field has been entered.
        if (p->data_index_i != p->set_first_i || (output && p->option_value_i("0") != 1)) {
            mouse_fin_v();
            return;
        }
        key_down_single_v(Qt::Key_Left, false, false, false);
        if (!(p = program_n()))
            return;
        // The record list has opened its field; input opens as after every key, or the
        // next injected key would wait its whole bound for it.
        caret_set_v();
        p->sw_click = true;
        key_down_single_v(0, false, false, false);
    } else if (p->record_row_i != click_record_row || p->record_column_i != click_record_column) {
        p->sw_click = true;
        key_down_single_v(0, false, false, false);
    } else if (p->program_kind_s == "INPUT" && p->option_value_i("0") == 1) {
        key_press_v(QChar('0'));
        mouse_fin_v();
        return;
    }
    if (output) {
        // The operation code "0" in the START field opens the chosen record.
        key_press_v(QChar('0'));
        mouse_fin_v();
        return;
    }
    mouse_ng_v(event);
}

void kxmenu_l::mouse_ng_v(QMouseEvent*) {
    kk_program_l* p = program_n();
    if (p) {
        const QString phase = p->kind_s;
        if (phase == "START" && 1 < press_row && press_row < p->ruler_top_i) {
            key_down_single_v(Qt::Key_Left, false, false, false);
        } else if (phase == "SET" && p->set_first_line_i <= press_row && press_row <= p->x_fixed_line_i) {
            mouse_move_v(p->da_set_n, mouse_x, 0, 0);
        } else if (phase == "DATA") {
            // The fields of the current record stand where the form paints them and
            // opens them for input: at the record's own line and column offsets. (The
            // first fixed line of line scrolling is no record line: a record list has
            // none at all.)
            mouse_move_v(p->da_data_n, mouse_x, press_x_offset - p->record_x_i, press_y_offset - p->record_y_i);
        }
    }
    mouse_fin_v();
}

void kxmenu_l::mouse_move_v(da_l* list, int x, int dx, int dy) {
    kk_program_l* p = program_n();
    const int count = z_n->count_da_i(list);
    const int current = p->data_index_i;
    if (current != -1) {
        // The chain leads to lower indexes only; the bound keeps a damaged one finite.
        int index = current;
        for (int steps = 0; index > 0 && index < count && steps <= count; ++steps) {
            kk_data_l* item = z_n->at_da(list, index);
            if (mouse_move2_b(index, 1, item, x, dx, dy))
                return;
            index = item->next_index;
        }
    }
    for (int index = qMax(current, 0); index < count; ++index)
        if (mouse_move2_b(index, 1, z_n->at_da(list, index), x, dx, dy))
            return;
    for (int index = 1; index < current && index < count; ++index)
        if (mouse_move2_b(index, 0, z_n->at_da(list, index), x, dx, dy))
            return;
}

bool kxmenu_l::mouse_move2_b(int index, int step, kk_data_l* item, int x, int dx, int dy) {
    if (!item || item->mark2_c == QChar('N') || !mouse_point_b(x, item, dx, dy))
        return false;
    kk_program_l* p = program_n();
    if (item->mark2_c == QChar('O')) {
        if (p->program_kind_s == "NOT" || p->kind_s == "SET") {
            p->run_section_i("CLICK", item, 0);
            if (z_n->click_flag || z_mt_n->status_code != 0) {
                z_n->click_flag = false;
                key_press_v();
            }
        }
        return true;
    }
    if (index == p->data_index_i) {
        if (p->kind_s == "SET")
            key_down_single_v(Qt::Key_Enter, false, false, false);
        return true;
    }
    if (step == 0)
        return true;
    if (index < p->data_index_i)
        p->data_index_i = index;
    else
        p->jump_index_i = index;
    key_down_single_v(0, false, false, false);
    return true;
}

bool kxmenu_l::mouse_point_b(int x, kk_data_l* item, int dx, int dy) {
    const int w = z_n->cell_size[0];
    const int shown = item->column - dx;
    return item->line - dy == press_row && x >= (shown - 1) * w - 1 && x < (shown + item->length0) * w - 1;
}

void kxmenu_l::wheelEvent(QWheelEvent* event) {
    // The wheel scrolls also while input is closed or a run is at work.
    if (kk_program_l* program = program_n()) {
        if (event->angleDelta().y() > 0)
            program->scroll_y_line_up_v(2);
        else
            program->scroll_y_line_down_v(2);
    }
    caret_set_v();
}
