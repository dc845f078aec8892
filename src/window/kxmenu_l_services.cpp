// The window's services: refit to the form, moves, paint, resize and focus handlers,
// the two timers, the context menu and what it starts, copy and print.

#include "kxmenu_l.h"

#include <QAction>
#include <QException>
#include <QListWidget>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>

#include "kk_keyboard_l.h"
#include "kk_menu_path_l.h"
#include "kk_paint_l.h"
#include "kk_paint_list_l.h"
#include "kk_program_l.h"
#include "kk_scroll_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"

// Keeps the window in step with the program that program_n gives, and works from that program's
// sizes, offsets and paint list. Screen painting and printing draw the same list through the one
// painter pointer in z_n, so the flags screen_painting and printing keep each out while the other
// holds it. The caret state passes through the handlers: losing focus makes it -1, getting it back
// 0, and the next paint 1. Both timers end in an injected Enter, so a timed input takes the path
// of a typed key. The menu entries call the same methods that other callers can use.
void kxmenu_l::set_title_v(QString title) { setWindowTitle(title); }

QPoint kxmenu_l::position_n() { return pos(); }

void kxmenu_l::resize_v(int width, int height) { resize(width, height); }

void kxmenu_l::repaint_v() { repaint(); }

// The argument is not read; it only picks this overload over the one with width and height. Both
// scroll bars must exist, as they are used without a test. The window is resized only when the
// computed size differs from the recorded one, so a refit of an unchanged form just sets the bars
// and the position.
void kxmenu_l::resize_v(int) {
    kk_program_l* program = program_n();
    if (!program)
        return;
    const int w = z_n->cell_size[0];
    const int h = z_n->cell_size[1];
    // A shown horizontal bar counts as one more line. With 24 lines, a flag of 1 and cells 20
    // high, the height is 25 * 20 = 500.
    const int height = (program->sw_x_scroll + program->form_high_i) * h;
    // One spare column is added, and a vertical bar takes a strip as wide as a line is high: 80
    // columns of 10 with that bar and lines of 20 give 81 * 10 + 20 = 830.
    const int width = (program->form_width_i + 1) * w + (program->sw_y_scroll != 0 ? h : 0);
    // The position is stored before the size changes, because the move at the end puts the window
    // back to it.
    z_mt_n->window_point_v();
    if (height != z_n->saved_geometry[3] || width != z_n->saved_geometry[1]) {
        z_mt_n->window_size_v(width, height);
        resize(z_mt_n->window_size);
    }
    // Setting a bar scrolls nothing, so the bars take the form's own place: a refit
    // after the caret's field was scrolled into view keeps it there.
    if (program->sw_x_scroll == 0) {
        scroll_x_n->hide_v();
    } else {
        const int page = program->form_width_i + 1;
        // Rounds up to whole pages: 200 columns on pages of 81 give (200 + 80) / 81 = 3 pages, so
        // the bar's maximum is 3 * 81 - 1 = 242. A form of width 0 still gets one page.
        const int pages = (program->form_width_all_i + page - 1) / page;
        scroll_x_n->set_max_large_v((pages > 0 ? pages : 1) * page - 1, page);
        scroll_x_n->set_value_v(program->x_offset_i);
        scroll_x_n->show_v();
    }
    if (program->sw_y_scroll == 0) {
        scroll_y_n->hide_v();
    } else {
        scroll_y_n->set_max_large_v(program->y_max_i, program->y_page_i);
        // The bar counts from 0 and the form's position from 1, hence the difference of one.
        scroll_y_n->set_value_v(program->y_position_i - 1);
        scroll_y_n->show_v();
    }
    // Slots 1 and 3 are what the size test above compares with on the next refit, so they must
    // hold the computed size, not the one the window really got.
    z_n->saved_geometry[0] = program->sw_x_scroll;
    z_n->saved_geometry[1] = width;
    z_n->saved_geometry[2] = program->sw_y_scroll;
    z_n->saved_geometry[3] = height;
    move(z_mt_n->window_point);
}

// Moves by whole cells, one when fine and ten otherwise. An axis with a zero step is left alone,
// even if it lies outside the limits.
void kxmenu_l::form_move_v(int dx, int dy, bool fine) {
    const int steps = fine ? 1 : 10;
    const int w = z_n->cell_size[0];
    const int h = z_n->cell_size[1];
    QPoint point = pos();
    // Keeps part of the window within reach: with cells of 10, a width of 830 and a desktop of
    // 1920, x stays between 20 - 830 = -810 and 1920 - 50 = 1870.
    if (dx != 0)
        point.setX(qBound(2 * w - width(), point.x() + dx * w * steps, z_mt_n->x_desktop_size() - 5 * w));
    if (dy != 0)
        point.setY(qBound(2 * h - height(), point.y() + dy * h * steps, z_mt_n->y_desktop_size() - 2 * h));
    move(point);
    // The selection list opens beside the stored position: it must be where the window
    // now is, not where it stood before the move.
    z_mt_n->window_point_v();
}

void kxmenu_l::paintEvent(QPaintEvent* event) {
    // While printing, the shared painter pointer belongs to the printer, and a screen paint would
    // replace it and then clear it.
    if (z_n->printing == 1)
        return;
    QPainter painter(this);
    z_n->current_painter = &painter;
    z_n->screen_painting = 1;
    try {
        // Completes a return of the focus: from 1 on, mousePressEvent takes a click as a real one
        // instead of only showing the caret.
        if (z_mt_n->caret_state == 0)
            z_mt_n->caret_state = 1;
        if (kk_program_l* program = program_n())
            program->paint_list_n->on_paint_v();
    } catch (const QException&) {
    }
    // Reached also after a caught QException, so the flag does not stay set and block print_v, and
    // the pointer does not outlive the local painter.
    z_n->screen_painting = 0;
    z_n->current_painter = nullptr;
    // A paint of only a part of the window does not count as painted.
    if (event->rect().contains(rect()))
        painted_v();
}

void kxmenu_l::resizeEvent(QResizeEvent*) {
    // Resize events that come before the window is ready are dropped, since resize_v relies on the
    // bars.
    if (sw_ready)
        resize_v(1);
}

void kxmenu_l::focusInEvent(QFocusEvent*) {
    // Only the negative states go to 0; a state of 1 is kept, so a repeated focus event does not
    // cost the user a click.
    if (z_mt_n->caret_state == -2 || z_mt_n->caret_state == -1)
        z_mt_n->caret_state = 0;
    caret_set_v();
}

void kxmenu_l::focusOutEvent(QFocusEvent*) {
    // Focus that goes to the open selection list is not a loss: caret and mouse state stay as they
    // are.
    if (z_mt_n->sw_listbox == 1)
        return;
    // A release in mode -1 still counts as a click in mouseReleaseEvent; in mode 0 it does
    // nothing.
    if (z_n->mouse_mode == -1)
        z_n->mouse_mode = 0;
    z_mt_n->caret_state = -1;
    if (z_mt_n->sw_keyboard != 0)
        if (kk_program_l* program = program_n())
            program->keyboard_n->caret_v();
}

// Zero stops the timer, any other value starts it again with that interval. The error ending and
// the close both stop it this way.
void kxmenu_l::timer_v(int milliseconds) {
    z_n->timer_ms = milliseconds;
    if (milliseconds != 0) {
        input_timer->start(milliseconds);
        return;
    }
    // Only the value 1 is cleared with the stop; another non-zero beep setting stays for the next
    // start.
    if (z_n->timer_beep == 1)
        z_n->timer_beep = 0;
    input_timer->stop();
}

void kxmenu_l::on_timer_v() {
    // Leaves before the stop, so a tick that finds input closed does not switch the timer off.
    if (z_mt_n->sw_keyboard != 1)
        return;
    // Stopped before the Enter goes in: work started by that key may call timer_v for the next
    // input, and a later stop would undo it.
    input_timer->stop();
    if (z_n->timer_beep != 0)
        z_n->beep_v();
    key_down_single_v(Qt::Key_Enter, false, false, false);
    repaint();
}

void kxmenu_l::timer_udp_v() { udp_timer->start(100); }

// Polls sw_udp at the interval of 100 ms set in timer_udp_v. At 0 the polling goes on, at 1 it
// stops and an Enter is sent, and at another value it stops without a key.
void kxmenu_l::on_timer_udp_v() {
    const int flag = z_mt_n->sw_udp;
    // A section at work is no form waiting: the Enter waits for the next tick.
    if (z_mt_n->sw_keyboard != 1 || busy_b() || flag == 0)
        return;
    udp_timer->stop();
    if (flag != 1)
        return;
    if (z_n->udp_beep != 0)
        z_n->beep_v();
    key_down_single_v(Qt::Key_Enter, false, false, false);
    repaint();
}

void kxmenu_l::context_menu_v() {
    // With this policy Qt does not open a menu by itself; mouseReleaseEvent opens it on the right
    // button.
    menu_parent->setContextMenuPolicy(Qt::CustomContextMenu);
    context_menu_n = new QMenu(menu_parent);
    const struct {
        const char* text;
        void (kxmenu_l::*slot)();
        bool child;  // starts another program: not in a window on program files
    } entries[] = {
        {"Help (F1)", &kxmenu_l::help_v, true},
        {"Menu (F2)", &kxmenu_l::menu_v, true},
        {"Program Source (F3)", &kxmenu_l::prog_v, true},
        {"Menu List (F4)", &kxmenu_l::job_v, true},
        {"Scroll Up Page (F5)", &kxmenu_l::scroll_y_page_up_v, false},
        {"Scroll Up Line (Shift+F5)", &kxmenu_l::scroll_y_line_up_v, false},
        {"Scroll Down Page (F6)", &kxmenu_l::scroll_y_page_down_v, false},
        {"Scroll Down Line (Shift+F6)", &kxmenu_l::scroll_y_line_down_v, false},
        {"Scroll Rigth Page (F7)", &kxmenu_l::scroll_x_page_up_v, false},
        {"Scroll Rigth Line (Shift+F7)", &kxmenu_l::scroll_x_line_up_v, false},
        {"Scroll Left Page (F8)", &kxmenu_l::scroll_x_page_down_v, false},
        {"Scroll Left Line (Shift+F8)", &kxmenu_l::scroll_x_line_down_v, false},
        {"Print (Ctrl+P)", &kxmenu_l::print_v, false},
        {"Copy Page (Ctrl+A)", &kxmenu_l::copy_v, false},
        {"Paste (Ctrl+V)", &kxmenu_l::paste_v, false},
        {"On  IME", &kxmenu_l::ime_on_v, false},
        {"Off IME", &kxmenu_l::ime_off_v, false},
    };
    for (const auto& entry : entries) {
        // In run mode 'F' the four child entries drop out, which leaves 13 of the 17.
        if (entry.child && z_mt_n->run_mode == QChar('F'))
            continue;
        QAction* action = new QAction(QString::fromLatin1(entry.text), menu_parent);
        // The index moves on only for entries really made, so the stored actions have no gaps when
        // some are skipped.
        menu_actions[action_index] = action;
        context_menu_n->addAction(action);
        connect(action, &QAction::triggered, this, entry.slot);
        ++action_index;
    }
}

namespace {

// The programs of the context menu that start a child runtime.
const char* const begin_enter = "ZZZZZZ_ARG_BEGIN_ENTER=BEGIN_ENTER ZZZZZZ_ARG_JOB=";

}  // namespace

// The mode is tested again because the method can be called without the menu, which already leaves
// the entry out. The child gets this window's job code as an argument and runs in "REAL", unlike
// the retry in err_v, which keeps the environment of the failed run.
void kxmenu_l::help_v() {
    if (z_mt_n->run_mode != QChar('F'))
        z_mt_n->process_i("ZZZZ010101", begin_enter + z_n->job_code + " ", "REAL");
}

void kxmenu_l::menu_v() {
    // The program to start is derived from the current job code by head_s, and no arguments go
    // with it.
    if (z_mt_n->run_mode != QChar('F'))
        z_mt_n->process_i(kk_menu_path_l::head_s(z_n->job_code), "", "REAL");
}

void kxmenu_l::prog_v() {
    if (z_mt_n->run_mode != QChar('F'))
        z_mt_n->process_i("ZZZZ010201", begin_enter + z_n->job_code + " ", "REAL");
}

void kxmenu_l::job_v() {
    if (z_mt_n->run_mode != QChar('F'))
        z_mt_n->process_i("ZZZZ010111", "", "REAL");
}

// The vertical scrolls share one pattern: scroll with mode 2, as the wheel does, run the error
// ending if the abort status is set, then set the caret for the new position.
void kxmenu_l::scroll_y_page_up_v() {
    if (kk_program_l* program = program_n())
        program->scroll_y_page_up_v(2);
    if (z_mt_n->status_code == z_n->result_codes[4])
        fin_v();
    caret_set_v();
}

void kxmenu_l::scroll_y_page_down_v() {
    if (kk_program_l* program = program_n())
        program->scroll_y_page_down_v(2);
    if (z_mt_n->status_code == z_n->result_codes[4])
        fin_v();
    caret_set_v();
}

void kxmenu_l::scroll_y_line_up_v() {
    if (kk_program_l* program = program_n())
        program->scroll_y_line_up_v(2);
    if (z_mt_n->status_code == z_n->result_codes[4])
        fin_v();
    caret_set_v();
}

void kxmenu_l::scroll_y_line_down_v() {
    if (kk_program_l* program = program_n())
        program->scroll_y_line_down_v(2);
    if (z_mt_n->status_code == z_n->result_codes[4])
        fin_v();
    caret_set_v();
}

// Sideways scrolling is left to the form alone; no status is tested and no caret set here.
void kxmenu_l::scroll_x_page_up_v() {
    if (kk_program_l* program = program_n())
        program->scroll_x_page_up_v();
}

void kxmenu_l::scroll_x_page_down_v() {
    if (kk_program_l* program = program_n())
        program->scroll_x_page_down_v();
}

void kxmenu_l::scroll_x_line_up_v() {
    if (kk_program_l* program = program_n())
        program->scroll_x_line_up_v();
}

void kxmenu_l::scroll_x_line_down_v() {
    if (kk_program_l* program = program_n())
        program->scroll_x_line_down_v();
}

void kxmenu_l::ime_on_v() { z_mt_n->on_ime_v(); }

void kxmenu_l::ime_off_v() { z_mt_n->off_ime_v(); }

QString kxmenu_l::screen_text_s() {
    const QString nl = z_n->new_line_s();
    QString text = z_mt_n->window_title_s + nl;
    kk_program_l* program = program_n();
    if (program) {
        int line = 1;
        int column = 1;
        kk_paint_list_l* list = program->paint_list_n;
        for (int i = 0; i < list->count_i(); ++i) {
            kk_paint_l* item = list->at_n(i);
            bool broke = false;
            while (line < item->row_i) {
                text += nl;
                ++line;
                broke = true;
            }
            if (broke)
                column = 1;
            // An item that starts at or before the reached column is appended without blanks;
            // nothing already written is replaced.
            if (column < item->column_i)
                text += QString(item->column_i - column, QChar(' '));
            text += item->text_s;
            // Counted in cells by form_length, not in characters, because the items' columns are
            // cells too.
            column = item->column_i + z_n->form_length(item->text_s);
        }
    }
    return text + nl;
}

void kxmenu_l::copy_v() {
    if (program_n())
        z_n->set_clipboard_v(screen_text_s());
}

// A program without a table prints all its lines; the others what the window shows.
int kxmenu_l::print_rows_i(kk_program_l* program) {
    const int rows = program->program_kind_s == "NOT" ? program->form_high_all_i : program->form_high_i;
    // At least 1, as print_cell_o divides by it.
    return rows > 0 ? rows : 1;
}

// Gives the largest cell width at which the form fits the page, a line being two cell widths high.
// On a view of 800 by 1000 with 80 columns and 40 rows, the width allows 10 and the height 1000 /
// 80 = 12.5, so the result is 10.
double kxmenu_l::print_cell_o(kk_program_l* program, QRect view) {
    const int columns = program->form_width_i > 0 ? program->form_width_i : 1;
    const double by_width = static_cast<double>(view.width()) / columns;
    const double by_height = static_cast<double>(view.height()) / (2.0 * print_rows_i(program));
    return by_width < by_height ? by_width : by_height;
}

void kxmenu_l::print_v() {
    kk_program_l* program = program_n();
    if (!program || z_n->screen_painting == 1)
        return;
    QPrinter printer(QPrinter::ScreenResolution);
    // The dialog goes through the context's answers, as every dialog of the window.
    if (!z_n->dialog_answers.isEmpty()) {
        // Each print uses up one prepared answer, also when it is a refusal, so the next dialog
        // finds its own answer in front.
        const bool accepted = z_n->dialog_answers.front();
        z_n->dialog_answers.pop_front();
        if (!accepted)
            return;
        // The printer opens its file itself, the plain way: a pipe planted at the name
        // in the shared folder would hold the window, a link would write elsewhere.
        const QString name = z_mt_n->get_tmp_file_s("ZZZZZZ_PRINT.PDF");
        if (z_n->planted_b(name))
            return;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(name);
    } else {
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    QPainter painter;
    // Nothing shared has been set yet, so a printer that fails to start leaves screen painting as
    // it was.
    if (!painter.begin(&printer))
        return;
    z_n->current_painter = &painter;
    z_n->printing = 1;
    const QRect view = painter.viewport();
    const int columns = program->form_width_i > 0 ? program->form_width_i : 1;
    const int rows = print_rows_i(program);
    const double s = print_cell_o(program, view);
    // Text is set in whole units while the background and the right edge keep the fraction: at
    // 10.7 the cell is 10, and 80 columns of background are 856 wide.
    const int cell = static_cast<int>(s);
    const QFont font = z_n->font_n(z_n->font_family, cell);
    z_mt_n->fill_rect_geta_v(&painter, z_n->Brush_n(QChar('N')), view.x(), view.y(),
                             static_cast<float>(columns * s), static_cast<float>(2 * s * rows));
    // The list starts one line, 2 * cell, below the top, because the window title is drawn there.
    program->paint_list_n->on_paint_v(&painter, 1, cell, 2 * cell, font, view.x(), view.y() + 2 * cell,
                                      static_cast<float>(view.x() + columns * s));
    z_mt_n->draw_string_geta_v(&painter, z_mt_n->window_title_s, font, QColor(Qt::black), view.x(), view.y());
    // Opens paintEvent again; until this line it returns at once.
    z_n->printing = 0;
    z_n->current_painter = nullptr;
    painter.end();
}

// The form's scrolling reads and sets the window's own bars (plain values until the
// bars exist).
int kxmenu_l::x_scroll_max_i() { return scroll_x_n ? scroll_x_n->get_max() : kk_window_l::x_scroll_max_i(); }
int kxmenu_l::x_scroll_large_i() { return scroll_x_n ? scroll_x_n->get_large() : kk_window_l::x_scroll_large_i(); }
int kxmenu_l::x_scroll_value_i() { return scroll_x_n ? scroll_x_n->get_value() : kk_window_l::x_scroll_value_i(); }
void kxmenu_l::x_scroll_set_max_large_v(int max, int page) {
    // Before the bar exists the call has no effect and the values are not kept here; resize_v sets
    // range and value itself when it shows a bar.
    if (scroll_x_n)
        scroll_x_n->set_max_large_v(max, page);
}
void kxmenu_l::x_scroll_set_value_v(int value) {
    if (scroll_x_n)
        scroll_x_n->set_value_v(value);
}
int kxmenu_l::y_scroll_max_i() { return scroll_y_n ? scroll_y_n->get_max() : kk_window_l::y_scroll_max_i(); }
int kxmenu_l::y_scroll_large_i() { return scroll_y_n ? scroll_y_n->get_large() : kk_window_l::y_scroll_large_i(); }
int kxmenu_l::y_scroll_value_i() { return scroll_y_n ? scroll_y_n->get_value() : kk_window_l::y_scroll_value_i(); }
void kxmenu_l::y_scroll_set_max_large_v(int max, int page) {
    if (scroll_y_n)
        scroll_y_n->set_max_large_v(max, page);
}
void kxmenu_l::y_scroll_set_value_v(int value) {
    if (scroll_y_n)
        scroll_y_n->set_value_v(value);
}
