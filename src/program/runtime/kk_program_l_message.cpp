// The message line, the status line and the server time, which share the program's
// message item, and the places of the record-bound items on the screen.

#include "kk_data_l.h"
#include "kk_program_l.h"
#include "kk_sql_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kk_zz_l.h"

namespace {

// Screen places of the shared lines: line, column, width.
const int time_line = 1, time_column = 62, time_width = 16;
const int message_line = 2, message_column = 4;
const int status_line = 3, status_column = 1;
// The status line is built to this many cells; the message item shows its own 77.
const int status_cells = 80;

}  // namespace

void kk_program_l::display_v(int mode, kk_data_l* item, QString list) {
    if (list == "DATA" || list == "START")
        display_v(mode, item, record_y_i, record_x_i);
    else
        display_v(mode, item, 0, 0);
}

void kk_program_l::display_v(int mode) { display_v(mode, current_item_n, record_y_i, record_x_i); }

QString kk_program_l::language_text_s(int index) {
    return z_p->at_s(z_p->lang_values, index).mid(1);
}

void kk_program_l::display_msg_v(QString text) {
    message_item->value_s = text;
    display_msg_v(-1);
}

void kk_program_l::display_msg_v(int mode) {
    // The login form owns the message line while it is shown.
    if (kind_s == "PASSWORD")
        return;
    QString colour = "N";
    if (mode == 0) {
        message_item->value_s.clear();
    } else if (mode == -1) {
        colour = message_item->value_s.isEmpty() ? "N" : "L";
    } else if (z_mt_p->status_code == 0) {
        message_item->value_s = current_item_n ? z_mt_p->edit_s(current_item_n->message_s) : QString();
        colour = message_item->value_s.isEmpty() ? "N" : "L";
    } else {
        message_item->value_s = z_p->error_text;
        colour = "R";
        if (!z_p->db_error_code.isEmpty())
            z_mt_p->trace_v(1, "*?(DB_ERROR)?*" + z_p->db_error_code);
        z_mt_p->trace_v(1, "*?(ERROR)?*" + z_p->error_text);
    }
    message_item->org_color_v(colour);
    display_v(0, message_item, message_line, message_column);
}

void kk_program_l::display_page_v() {
    message_item->org_color_v("N");
    QString page;
    if (!paging_s.isEmpty())
        page = paging_s + " " + QString::number(page_no_i) + "(" + QString::number(page_base_i) + ")/" +
               QString::number(page_count_i) + " " + QString::number(record_no_i) + "/" +
               QString::number(record_count_i);
    QString text = "{" + page + "}{";
    if (kk_data_l* item = current_item_n) {
        text += QString::number(item->length1) + ",";
        if (item->length2 != 0)
            text += QString::number(item->length2);
        text += "," + item->type1_s;
        if (item->type2_c != QChar(' '))
            text += "," + QString(item->type2_c);
        text += "}{" + z_mt_p->edit_s(item->check_s) + "}" + item->title_s;
    } else {
        text += "}{}";
    }
    while (z_p->form_length(text) < status_cells)
        text += " ";
    message_item->value_s = text;
    display_v(0, message_item, status_line, status_column);
}

void kk_program_l::display_time_v() {
    const QString time = z_p->date_time_edit_s(z_mt_p->sql_n->sql_time_s(), 1).left(time_width);
    z_mt_p->display_time_s = time;
    display_v(time, time_line, time_column, time_width, QChar('N'));
}

void kk_program_l::set_line_column_v() {
    record_y_i = (record_row_i - 1) * record_high_i + record_line_i;
    record_x_i = (record_column_i - 1) * record_width_i;
}
