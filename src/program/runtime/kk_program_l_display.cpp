// The cells a level paints onto its paint list: plain texts, items in their display
// form, the fixed texts of the form lines, and the growth of the form as the layout
// needs more columns or lines than the window shows.

#include "kk_data_l.h"
#include "kk_paint_list_l.h"
#include "kk_program_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"

namespace {

// The display form of a number: zero suppression, the decimals cut or filled, digit
// groups, right-aligned in the width with the zeros after the point hidden.
QString number_text_s(kk_z_l* z, kk_data_l* item, QString text) {
    const QChar modifier = item->type2_c;
    // A value made up of zeros, such as "0.00", is shown as an empty cell unless the modifier is Z
    // or E.
    if (modifier != QChar('Z') && modifier != QChar('E')) {
        bool only_zero = true;
        for (const QChar c : text)
            if (c != QChar('0') && c != QChar('.') && c != QChar('-'))
                only_zero = false;
        if (only_zero)
            return QString();
    }
    const int point = text.lastIndexOf(QChar('.'));
    const int p = point < 0 ? text.size() : point;
    if (item->length2 <= 0) {
        text = text.left(p);
    } else {
        if (point < 0)
            text += ".";
        const int dot = text.lastIndexOf(QChar('.'));
        // Decimals are cut, not rounded: with length2 = 2, "3.456" becomes "3.45" and "3.4"
        // becomes "3.40".
        QString fraction = text.mid(dot + 1).left(item->length2);
        fraction = z->pad_end_s(fraction, item->length2, QChar('0'));
        text = text.left(dot + 1) + fraction;
    }
    if (modifier != QChar('C') && modifier != QChar('E')) {
        const bool negative = text.startsWith(QChar('-'));
        const int sign = negative ? 1 : 0;
        const int dot = text.indexOf(QChar('.'));
        const int integer_end = dot < 0 ? text.size() : dot;
        const int digits = integer_end - sign;
        const int groups = digits > 0 ? (digits - 1) / 3 : 0;
        // Commas go in only when there is room for all of them. "1234567.50" has 10 characters and
        // needs 2 commas, so a width of 12 gives "1,234,567.50" and a width of 11 leaves it
        // ungrouped. Working from the right keeps the positions still to come valid.
        if (groups > 0 && item->length0 - text.size() >= groups) {
            for (int at = integer_end - 3; at > sign; at -= 3)
                text.insert(at, QChar(','));
        }
    }
    // A number that does not fit is replaced by question marks over the full width, since a cut
    // number would read as a different value.
    if (text.size() > item->length0)
        return QString(qMax(0, item->length0), QChar('?'));
    // Padding comes before the zeros are removed, so decimal points stay in one column: in a width
    // of 8, "12.50" becomes "   12.5" and "12.00" becomes "   12".
    text = z->pad_start_s(text, item->length0, QChar(' '));
    if (text.contains(QChar('.'))) {
        while (text.endsWith(QChar('0')))
            text.chop(1);
        if (text.endsWith(QChar('.')))
            text.chop(1);
    }
    return text;
}

// The display form of a date or timestamp, with separators when the width has room.
QString date_text_s(kk_z_l* z, kk_data_l* item, QString text) {
    const int n = text.size();
    // Only these lengths are taken as a date or timestamp; a text of another length is shown as it
    // is.
    if (n != 8 && n != 12 && n != 14 && n != 17)
        return text;
    if (z->at_s_c(item->type1_s, 0) == QChar('D') && n == 17)
        text = text.left(8);
    const int w = item->length0;
    const int size = text.size();
    const bool wide = (size == 8 && w > 9) || (size == 12 && w > 15) || (size == 14 && w > 18) ||
                      (size == 17 && w > 22);
    return z->date_time_edit_s(text, wide ? 1 : 0);
}

}  // namespace

void kk_program_l::display_v(QString text, int line, int column, int width, QChar colour) {
    paint_list_n->add_v(text, line, column, width, z_p->current_font_family, z_p->main_font,
                        z_p->Brush_n(colour));
}

// Mode 0 paints the value as stored, other modes edit numbers and dates first. Mode 2 keeps the
// item's current brush, while the others set it back to org_brush. The value itself is not
// changed, because the editing works on a copy.
void kk_program_l::display_v(int mode, kk_data_l* item, int line_offset, int column_offset) {
    if (!item || item->mark2_c == QChar('N'))
        return;
    QString text = item->value_s;
    if (mode != 0 && !text.isEmpty()) {
        const QChar type = z_p->at_s_c(item->type1_s, 0);
        if (type == QChar('+') || type == QChar('-'))
            text = number_text_s(z_p, item, text);
        else if (type == QChar('D') || type == QChar('T') || type == QChar('E'))
            text = date_text_s(z_p, item, text);
    }
    text = z_p->set_display_s(item->type2_c, z_p->set_form_length_s(text, item->length0));
    if (mode != 2)
        item->brush = item->org_brush;
    paint_list_n->add_v(text, line_offset + item->line, column_offset + item->column, item->length0,
                        item->font_family_s, item->font, item->brush);
}

// Both limits are inclusive and are compared with the label's own line, before the offset is
// added.
void kk_program_l::form_display_v(int first_line, int last_line, int line_offset) {
    for (int i = 0; i < z_p->count_da_i(da_form_n); ++i) {
        kk_data_l* label = z_p->at_da(da_form_n, i);
        if (label->line >= first_line && label->line <= last_line)
            display_v(label->value_s, label->line + line_offset, label->column, label->length0, QChar('N'));
    }
}

// With 100 screen columns, a need of 120 gives a form of 100, a total of 120 and scrolling. With
// the WIDTH option on, the form's own width is left alone, and the total and the scrolling are set
// whatever the need.
void kk_program_l::form_width_v(int columns) {
    const bool fixed = option_value_i("WIDTH") != 0;
    if (!fixed && columns <= z_mt_p->screen_columns) {
        form_width_i = columns;
        sw_resize = true;
        return;
    }
    if (!fixed) {
        form_width_i = z_mt_p->screen_columns;
        sw_resize = true;
    }
    form_width_all_i = columns;
    sw_x_scroll = 1;
}

// Works like form_width_v for the lines, except that the full number of lines is not stored here.
void kk_program_l::form_high_v(int lines) {
    const bool fixed = option_value_i("HIGH") != 0;
    if (!fixed && lines <= z_mt_p->screen_rows) {
        form_high_i = lines;
        sw_resize = true;
        return;
    }
    if (!fixed) {
        form_high_i = z_mt_p->screen_rows;
        sw_resize = true;
    }
    sw_y_scroll = 1;
}
