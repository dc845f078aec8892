// Scrolling a form larger than the window: whole columns across, lines or record
// pages down, the header lines fixed in both directions; and where a cell of the form
// lands on the screen.

#include <Qt>

#include "kk_program_l.h"
#include "kk_window_l.h"
#include "kk_z_mt_l.h"
#include "kk_zz_l.h"

namespace {

void repaint(kk_z_mt_l* mt) {
    if (mt->window_n)
        mt->window_n->repaint_v();
}

}  // namespace

// The moves across below end here: the column is bounded and kept in x_offset_i, which offset_x_i
// and scroll_set_b read, and the bar follows. An unchanged column repaints nothing.
void kk_program_l::scroll_x_v(int column) {
    kk_window_l* window = z_mt_p->window_n;
    if (sw_x_scroll == 0 || !window)
        return;
    column = qBound(0, column, qMax(0, window->x_scroll_max_i()));
    if (column == x_offset_i)
        return;
    x_offset_i = column;
    window->x_scroll_set_value_v(column);
    repaint(z_mt_p);
}

void kk_program_l::scroll_x_page_up_v() { scroll_x_v(x_offset_i - form_width_i - 1); }

void kk_program_l::scroll_x_line_up_v() { scroll_x_v(x_offset_i - 1); }

// True means that something lay to the right, not how far the form moved. With a width of 80 and a
// maximum of 120, a page down from 0 asks for 81 and gets 40; from 40 the answer is false.
bool kk_program_l::scroll_x_check_b(int column) {
    kk_window_l* window = z_mt_p->window_n;
    if (!window)
        return false;
    const int maximum = window->x_scroll_max_i();
    // Only while something lies to the right of the visible part.
    if (form_width_i + x_offset_i >= maximum)
        return false;
    scroll_x_v(qMin(column, maximum - form_width_i));
    return true;
}

void kk_program_l::scroll_x_page_down_v() { scroll_x_check_b(x_offset_i + form_width_i + 1); }

void kk_program_l::scroll_x_line_down_v() { scroll_x_check_b(x_offset_i + 1); }

// position counts from 1, top from 0. With sw_y_scroll 1 only the line offset moves; otherwise top
// stands for a record, and the page from it on is loaded anew.
void kk_program_l::scroll_y_v(int position, int mode) {
    kk_window_l* window = z_mt_p->window_n;
    if (sw_y_scroll == 0 || !window || window->y_scroll_max_i() == 0)
        return;
    const int maximum = window->y_scroll_max_i();
    int top = qMax(position, 1) - 1;
    // A maximum of 39 and a page step of 10 give 30, the top at which the last full step is shown.
    const int last_top = maximum - window->y_scroll_large_i() + 1;
    if (top > last_top)
        top = last_top;
    // A page step larger than the range never scrolls above the first line.
    top = qMax(top, 0);
    if (top + 1 == y_position_i)
        return;
    if (mode == 2 && kind_s == "START" && key_runner)
        key_runner(Qt::Key_Left, false, 1);
    y_position_i = top + 1;
    if (sw_y_scroll == 1) {
        y_offset_i = top;
        window->y_scroll_set_value_v(top);
        repaint(z_mt_p);
        return;
    }
    row_index_i[0] = column_count_i[0] * top;
    if (mode == 1 || mode == 2) {
        record_no_i = top + 1;
        record_column_i = 1;
        record_row_i = 1;
    }
    const int n = top + 1;
    if (page_records_i <= 1) {
        page_no_i = n;
        page_base_i = n - (n - 1) * page_records_i;
    } else {
        // Record 25 at 10 a page gives page 3 and base 5, record 30 gives page 4 and base 0;
        // form_data_b gets the record back as (page_no_i - 1) * page_records_i + page_base_i.
        page_no_i = n / page_records_i + 1;
        page_base_i = n - (page_no_i - 1) * page_records_i;
    }
    form_data_b(1);
    display_page_v();
    window->y_scroll_set_value_v(top);
    repaint(z_mt_p);
}

void kk_program_l::scroll_y_page_down_v(int mode) { scroll_y_v(y_position_i + page_records_i, mode); }

void kk_program_l::scroll_y_page_up_v(int mode) { scroll_y_v(y_position_i - page_records_i, mode); }

void kk_program_l::scroll_y_line_down_v(int mode) { scroll_y_v(y_position_i + 1, mode); }

void kk_program_l::scroll_y_line_up_v(int mode) { scroll_y_v(y_position_i - 1, mode); }

int kk_program_l::offset_x_i(int line) { return sw_x_scroll == 1 && line > x_fixed_line_i ? x_offset_i : 0; }

int kk_program_l::offset_y_i(int line, int) { return sw_y_scroll == 1 && line >= y_fixed_line_i ? y_offset_i : 0; }

// Turns a form cell into its screen place within the arguments themselves. False means that the
// cell is not to be shown, and the arguments may have changed by then.
bool kk_program_l::scroll_set_b(kk_zz_l* column, kk_zz_l* line) {
    if (sw_y_scroll == 1) {
        if (line->position_i < y_fixed_line_i)
            return true;
        line->position_i -= y_offset_i;
        if (line->position_i < y_fixed_line_i)
            return false;
    }
    if (sw_x_scroll == 0 || line->position_i <= x_fixed_line_i)
        return true;
    column->position_i -= x_offset_i;
    return column->position_i <= form_width_i;
}
