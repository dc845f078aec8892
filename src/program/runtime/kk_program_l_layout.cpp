// The form of a program text: the FORM=, FORM0=, FORM1=, FORM2= and LINE= lines, and
// the end of the source, which lays the SET items out as a header, turns the FORM
// lines into labels and field places of the DATA items, sets the geometry of a record
// list or of a one-record form and sizes the record buffers of an input form.

#include <cmath>

#include "kk_data_l.h"
#include "kk_format_l.h"
#include "kk_paint_list_l.h"
#include "kk_program_l.h"
#include "kk_window_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kk_zz_l.h"

namespace {

// Values that the methods for the lines and for the end of the source return to tell their caller
// how to go on.
const int state_next_line = 14;
const int state_repeat = 16;
const int state_repeat0 = 17;
const int state_repeat2 = 18;
const int state_ready = 20;
const int state_error = 99;
const int state_leave = 100;

// The SET header: lines 4 to 13 of 80 cells.
const int header_first_line = 4;
const int header_last_line = 13;
const int line_cells = 80;
// Where the indent of an INPUT form's first field line leaves the operation code.
const int input_indent = 13;
// An indent of 13 puts the first field at column 14 or later, so the one-cell operation code at
// column 12 keeps a blank cell behind it.
const int input_start_column = 12;
// Longest field marker: a longer run of "@" is several fields.
const int most_marker = 255;
// Field markers while the line's data names are expanded: an "@" that a value brings
// is text.
const QChar marker_c(0xE000);

// Marks that make a SET item an input field of the header. "N" and "O" are not among them. The
// blank and "#" both count, so the end of the source can turn the last blank mark into "#" without
// changing this answer.
bool input_mark_b(QChar mark) {
    return mark == QChar(' ') || mark == QChar('!') || mark == QChar('/') || mark == QChar('#');
}

}  // namespace

// ---- FORM and LINE lines ----

int kk_program_l::command_form_i() {
    // FORM, FORM0 and FORM1 each add a line to form_line_n, while FORM2 appends its text to the
    // line added last. The first FORM0 also fixes where a record starts: after two earlier lines
    // record_start_line_i becomes 2, the index of the line about to be added.
    const QString text = line_text_s().mid(cursor_i());
    const int lines = z_p->count_s_i(form_line_n);
    if (command_word_s == "FORM2") {
        // The flag is set by adding a line and cleared by one FORM2, so a second FORM2 in a row is
        // refused, and lines - 1 below has a line to point at.
        if (form2_open_i == 0)
            return fail_i("not after (FORM0=,FORM1=)");
        z_p->set_s_v(form_line_n, lines - 1, z_p->at_s(form_line_n, lines - 1) + text);
        form2_open_i = 0;
        return state_next_line;
    }
    if (command_word_s == "FORM0" && record_start_line_i == -1)
        record_start_line_i = lines;
    z_p->add_s(form_line_n, text);
    form2_open_i = 1;
    return state_next_line;
}

int kk_program_l::command_line_limit_i() {
    kk_zz_l operand;
    if (!data_set_b(&operand, 2))
        return state_error;
    // The limit caps the records of a page in layout_record_list_v, where 0 means no cap.
    // line_limit_i changes after a good conversion, so a bad operand leaves the old limit
    // standing.
    const int limit = z_p->to_int_check(operand.word_s, QChar('0'), 0, 1);
    if (!z_p->conversion_ok)
        return state_error;
    line_limit_i = limit;
    return state_next_line;
}

// ---- the end of the source ----

int kk_program_l::end_of_source_i() {
    // While one of these checks holds, the method leaves with that repeat's state and lays nothing
    // out. Their order decides when several hold: 2 goes before 1, and 1 before 0.
    if (repeat_below_b(2))
        return state_repeat2;
    if (repeat_below_b(1))
        return state_repeat;
    if (repeat_below_b(0))
        return state_repeat0;

    // A level whose block the source lacks: the first has nothing to run, a called one
    // ends at once.
    const int depth = depth_i();
    if (block_count_i < depth) {
        if (depth == 1)
            return fail_i("program is null");
        // The return level is one less than the depth: a program called at depth 3 hands back 2.
        z_p->program_return = depth - 1;
        return state_leave;
    }

    // The result is not tested here. An overflow is remembered in set_overflow_b, and the method
    // ends in the error state after the first page has been laid out and painted.
    layout_set_header_b();
    if (set_first_line_i == -1) {
        set_first_line_i = 2;
        x_fixed_line_i = 2;
    }
    // The last input item gets a closing mark, "/" for DATA and "#" for SET, but only in place of
    // a blank: a mark that the program gave itself stays.
    kk_data_l* last_data = z_p->at_da(da_data_n, last_data_input_i);
    if (last_data_input_i != -1 && last_data && last_data->mark2_c == QChar(' '))
        last_data->mark2_c = QChar('/');
    kk_data_l* last_set = z_p->at_da(da_set_n, last_set_input_i);
    if (last_set_input_i != -1 && last_set && last_set->mark2_c == QChar(' '))
        last_set->mark2_c = QChar('#');

    // The indent is used up by the first field: layout_form_lines_v sets it to 0 at the first
    // marker, and the loop for the items without a marker does so after its first item.
    int indent = 0;
    if (program_kind_s == "INPUT")
        indent = input_indent;
    else if (program_kind_s == "OUTPUT")
        indent = option_value_i("0") == 1 ? 2 : 0;
    int rows = 0;
    int last_taken = 0;
    bool field_seen = false;
    layout_form_lines_v(&indent, &rows, &last_taken, &field_seen);

    kk_data_l* start = z_p->at_da(da_data_n, 0);
    const int form_lines = z_p->count_s_i(form_line_n);
    // Each added item also adds an empty line to form_line_n, which keeps the line count equal to
    // rows for the geometry below. With 4 FORM lines whose markers took items 1 to 3, items 4 and
    // 5 get the line indexes 4 and 5, and the form grows to 6 lines.
    if (form_lines > 0) {
        // Items that no marker took get a line each below the FORM lines.
        for (int i = last_taken + 1; i < z_p->count_da_i(da_data_n); ++i) {
            kk_data_l* item = z_p->at_da(da_data_n, i);
            if (item->mark2_c == QChar('N'))
                continue;
            // No marker was found, so the first item placed here fixes the line of the start item
            // and, unless FORM0 did so, the start of the record.
            if (!field_seen) {
                start->line = rows;
                if (record_start_line_i == -1)
                    record_start_line_i = rows;
                field_seen = true;
            }
            // Zero stands for a place not set yet; a line or column that the item already has is
            // kept.
            if (item->line == 0)
                item->line = rows;
            if (item->column == 0)
                item->column = indent + 1;
            z_p->add_s(form_line_n, "");
            ++rows;
            indent = 0;
        }
    }

    // A program without FORM lines gets the window's automatic layout.
    if (z_p->count_s_i(form_line_n) == 0)
        z_mt_p->format_n->format();
    else if (z_mt_p->run_mode != QChar('M') && program_kind_s != "NOT")
        layout_record_list_v();
    else
        layout_one_record_v();
    // A form that scrolls shows form_high_i of its lines; all of them count on paper.
    form_high_all_i = qMax(form_high_i, form_lines_i);

    // The first page, empty: a failing COLOR section leaves its own message.
    if (!form_data_b(0))
        return state_error;

    // Reserves the cells of the visible SET fields with empty texts. It relies on the lines,
    // columns and lengths that layout_set_header_b stored.
    for (int i = 1; i < z_p->count_da_i(da_set_n); ++i) {
        kk_data_l* item = z_p->at_da(da_set_n, i);
        if (item->mark2_c != QChar('N') && item->length0 != 0)
            paint_list_n->add_v("", item->line, item->column, item->length0, item->font_family_s, item->font,
                                item->org_brush);
    }
    // Has to follow the layout, which sets record_rows_i, and to precede the scroll block, which
    // replaces page_records_i by the height of a scrolled page.
    layout_buffers_v();

    // A record list has the value 2 here and skips this block; it is for a form that scrolls by
    // lines.
    if (sw_y_scroll == 1) {
        sw_resize = true;
        y_fixed_line_i = 4;
        if (option_value_i("HIGH") == 0)
            form_high_i = z_mt_p->screen_rows;
        y_scroll_start_i = 0;
        // A window too low for a page still scrolls by one line.
        const int page = qMax(1, form_high_i - 3);
        page_records_i = y_page_i = page;
        y_offset_max_i = form_lines_i - form_high_i;
        // Rounds up to whole pages. With 50 lines on a form 24 high, a page is 21 lines,
        // y_offset_max_i is 26, and the 47 lines to scroll make 3 pages, so y_max_i is 3 * 21 - 1
        // = 62.
        y_max_i = int(std::ceil(double(form_lines_i - 3) / page)) * page - 1;
    }
    // Comes after the form's height is final. A run without a window skips the resize and still
    // sets the title and the banner.
    if (sw_resize && z_mt_p->window_n)
        z_mt_p->window_n->resize_v(1);
    z_mt_p->title_bar_v();
    paint_banner_v();

    if (set_overflow_b)
        return state_error;

    const QChar mode = z_mt_p->run_mode;
    // The right to run is asked at the first block alone; called programs, the modes "M" and "F"
    // and menu security "X" go on without it.
    if (z_p->menu_security != "X" && mode != QChar('M') && mode != QChar('F') && block_count_i == 1) {
        const QString today = z_p->date_time_s(z_p->date_time_now_s(), 0).left(8);
        // password_b stores the day of the last accepted password. On another day the security
        // mark is cleared, which forces the login form below.
        if (z_mt_p->pass_day_s.isEmpty() || z_mt_p->pass_day_s != today)
            z_p->security.clear();
        // The order matters: password_b(1), which looks up the job right without asking for a
        // password, runs only for a person already logged in and a menu security other than "A".
        // "A" brings up the login form each time.
        if (z_p->menu_security == "A" || z_p->security.isEmpty() || !password_b(1)) {
            login_form_v();
            return state_leave;
        }
    }
    return state_ready;
}

void kk_program_l::paint_banner_v() {
    // Line 1 says at a glance whether this is the test system.
    QChar colour('N');
    QString who = z_p->person_name;
    if (z_p->system_environment == "TEST") {
        colour = QChar('R');
        who = "****[ TEST ]****";
    }
    z_p->program_state_letter = colour;
    display_v(who, 1, 1, 16, colour);
    // The 32 cells from column 28 end at column 59, two cells short of the clock.
    const QString where = z_mt_p->run_mode == QChar('M') ? "[" + z_p->title_extra + "]" : "(" + z_p->menu_name + ")";
    // The clock follows at column 62: a longer title would run under it.
    display_v(z_p->set_form_length_s(where, 32), 1, 28, 32, colour);
}

// Makes the login items the current list, shows both fields and hands control to main_v. The
// password field is emptied and shown first and the person field last, so that current_item_n and
// data_index_i point at the person when input begins.
void kk_program_l::login_form_v() {
    record_x_i = 0;
    record_y_i = 0;
    // The two labels are plain texts: unlike the record outcomes they carry no code.
    display_v(z_p->at_s(z_p->lang_values, z_mt_p->person_index), 2, 4, z_mt_p->person_width, QChar('N'));
    // The person label starts at column 4, so this column leaves ten cells between the labels:
    // with a width of 6 it covers 4 to 9, and the password label starts at 20.
    display_v(z_p->at_s(z_p->lang_values, z_mt_p->password_index), 2, z_mt_p->person_width + 14,
              z_mt_p->password_width, QChar('N'));
    // The list, the kind and the current item are state shared with the rest of the program, and
    // display_v(2) is given no item, so they are set before it is called.
    current_list_n = z_p->login_items;
    kind_s = "PASSWORD";
    current_item_n = z_p->at_da(z_p->login_items, password_item_i);
    if (current_item_n) {
        current_item_n->value_s.clear();
        display_v(2);
    }
    data_index_i = person_index_i;
    current_item_n = z_p->at_da(z_p->login_items, person_index_i);
    if (current_item_n) {
        current_item_n->value_s = z_p->person;
        display_v(2);
    }
    main_v(0, false, 0);
}

// Sets labels and fields from left to right, with x as the next free cell, and wraps at 80 cells.
// A key item CODE for input gets the label "CODE+#" of 6 cells at column 1; a field of 10 cells
// then takes columns 8 to 17, and x moves on to 18 plus the item's gap. False means that the
// header is full, and the items after that point have no place.
bool kk_program_l::layout_set_header_b() {
    int line = header_first_line;
    int x = 1;
    bool input_seen = false;
    for (int i = 1; i < z_p->count_da_i(da_set_n); ++i) {
        kk_data_l* item = z_p->at_da(da_set_n, i);
        const QString a = item->mark1_c == QChar('K') ? "+" : "*";
        if (item->mark1_c == QChar('K') && item->mark2_c != QChar('O'))
            sw_key_input = true;
        QString b = "=";
        if (input_mark_b(item->mark2_c)) {
            b = "#";
            sw_input_set = true;
            // set_first_i keeps the index of the first input item; later ones leave it alone.
            if (!input_seen)
                set_first_i = i;
            input_seen = true;
        } else if (item->mark2_c == QChar('N')) {
            // A hidden item takes no room in the header and keeps its line and column, but it
            // still needs a length for its value.
            if (item->length0 == 0)
                item->length0 = line_cells;
            continue;
        }
        // The expanded title replaces the one in the item, so the width measured here belongs to
        // the text that is shown.
        item->title_s = expand_s(item->title_s);
        const QString label = item->title_s + a + b;
        const int w = z_p->form_length(label);
        if (item->type1_s == "+" || item->type1_s == "-") {
            if (item->type2_c == QChar(' '))
                item->type2_c = QChar('Z');
            else if (item->type2_c == QChar('C'))
                item->type2_c = QChar('E');
        }
        // A field without a length takes the rest of the line: at x 1 with a label of 6 it gets 73
        // cells, columns 8 to 80. If nothing is left, it is sized for a line of its own: at x 70
        // with a label of 15 the first try gives -5, the second 64, and the wrap below moves both
        // to the next line.
        if (item->length0 == 0) {
            int v = line_cells - (x + w);
            if (v < 1)
                v = line_cells - 1 - w;
            // A title as wide as the line still leaves its field one cell.
            if (v < 1)
                v = 1;
            item->length0 = item->length1 = v;
        }
        if (set_first_line_i == -1)
            set_first_line_i = line;
        // When label and field cannot share a line, the field does not count for the label's wrap.
        // A label of 20 with a field of 70 stays at columns 1 to 20, and the field goes to column
        // 1 of the next line.
        const int t = item->length0 + w > line_cells ? 0 : item->length0;
        if (x + w + t > line_cells) {
            ++line;
            x = 1;
        }
        display_v(label, line, x, w, QChar('N'));
        x += w;
        if (x + item->length0 > line_cells) {
            ++line;
            x = 1;
        }
        if (line > header_last_line) {
            // The item that no longer fits is named, with the line that declares it.
            z_p->error_text = "over (display 10 line SET=) (" + item->name_s + " past the form's line " +
                              QString::number(header_last_line) + ")";
            end_error_place_s = set_places_sx.value(i);
            set_overflow_b = true;
            return false;
        }
        item->line = line;
        // A field behind its label keeps one blank cell; one that was wrapped starts at the edge.
        item->column = x == 1 ? 1 : x + 1;
        // Ends up as the last line of the header, from which layout_record_list_v takes the start
        // of the records.
        x_fixed_line_i = line;
        x = x + item->length0 + 1 + item->layout_gap;
    }
    return true;
}

// Cuts each FORM line into texts and marker runs: a text becomes an item of da_form_n, and a run
// gives its place to the next DATA item that is not hidden. p counts characters and col counts
// screen cells; they drift apart when a field is longer than its marker. The pointers carry the
// indent in and the line count, the last item taken and the field flag out.
void kk_program_l::layout_form_lines_v(int* indent, int* rows, int* last_taken, bool* field_seen) {
    kk_data_l* start = z_p->at_da(da_data_n, 0);
    const int data_count = z_p->count_da_i(da_data_n);
    const int lines = z_p->count_s_i(form_line_n);
    int d = 0;
    for (int r = 0; r < lines; ++r) {
        QString text = z_p->at_s(form_line_n, r);
        text.replace(QChar('\t'), QChar(' '));
        text.replace(QChar('@'), marker_c);
        text = expand_s(text);
        int col = 1;
        int p = 0;
        for (;;) {
            int m = text.indexOf(marker_c, p);
            if (m < 0)
                m = text.size();
            // m equal to the size means that the line has no further marker and the rest is text.
            if (m < text.size()) {
                if (record_start_line_i == -1)
                    record_start_line_i = r;
                if (!*field_seen) {
                    if (*indent != 0) {
                        start->line = r;
                        int first = 0;
                        while (first < text.size() && text.at(first).unicode() <= 32)
                            ++first;
                        // Shifts the line of the first field to the right until it has the indent.
                        // With 5 blanks and an indent of 13, 8 are put in front and m moves by the
                        // same 8. As this is the line's first marker, p is still 0 and needs no
                        // correction.
                        if (first < *indent) {
                            const int shift = *indent - first;
                            text.prepend(QString(shift, QChar(' ')));
                            m += shift;
                        }
                    }
                    *indent = 0;
                    *field_seen = true;
                }
            }
            while (p < m && text.at(p) == QChar(' ')) {
                ++p;
                ++col;
            }
            if (p < m) {
                const QString label = text.mid(p, m - p);
                // Blanks behind the text are not stored with the label, but they count below when
                // col is moved on, so the field after them keeps its place.
                const QString value = z_p->trim_end_s(label);
                const int cells = z_p->form_length(value);
                if (cells > 0) {
                    kk_data_l* item = new kk_data_l(z_p);
                    item->value_s = value;
                    item->line = r;
                    item->column = col;
                    item->length0 = item->length1 = cells;
                    item->org_color_v("N");
                    z_p->add_da(da_form_n, item);
                }
                // A label that touches its field stays one cell apart from it.
                if (m > 0 && text.at(m - 1) != QChar(' '))
                    ++col;
                col += z_p->form_length(label);
                if (col > form_width_i)
                    form_width_v(col);
                p = m;
            }
            if (m >= text.size())
                break;
            int width = 0;
            // A run of 300 markers gives 255 cells to one item and the other 45 to the next.
            while (m + width < text.size() && text.at(m + width) == marker_c && width < most_marker)
                ++width;
            // Hidden items use up no marker. d stays at the last item taken until a fitting one is
            // found.
            int next = d + 1;
            while (next < data_count && z_p->at_da(da_data_n, next)->mark2_c == QChar('N'))
                ++next;
            // With the items used up, the rest of this line is left out; later lines are still
            // read for the texts before their first marker.
            if (next >= data_count)
                break;
            d = next;
            *last_taken = d;
            kk_data_l* item = z_p->at_da(da_data_n, d);
            // The marker fills in what the item lacks: a line, column or length set before wins
            // over the marker's.
            if (item->line == 0)
                item->line = r;
            if (item->column == 0)
                item->column = col;
            if (item->length0 == 0) {
                item->length0 = item->length1 = width;
                const QChar type = z_p->at_s_c(item->type1_s, 0);
                // length0 stays the width on the screen, and length1 shrinks to the digits that
                // fit. For type "-" with 12 markers and 2 decimals, s is 2 and g is (12 - 2 - 2) /
                // 4 = 2, which leaves 8.
                if (type == QChar('+') || type == QChar('-')) {
                    // Cells for the sign, the decimal point and the thousands separators.
                    const int s = (type == QChar('-') ? 1 : 0) + (item->length2 > 0 ? 1 : 0);
                    const int g = item->type2_c == QChar('C') || item->type2_c == QChar('E')
                                      ? 0
                                      : (item->length1 - s - item->length2) / 4;
                    item->length1 -= s + g;
                    if (item->length1 < 1)
                        item->length1 = 1;
                }
            }
            p = m + width;
            col += item->length0;
            // A field of 3 in a marker of 5 still moves col by 5, so the text behind it stays in
            // place. A field of 8 takes up to 3 blanks after the marker, and if text follows at
            // once, one more cell keeps them apart.
            if (item->length0 < width) {
                col += width - item->length0;
            } else {
                // A field wider than its marker covers the blanks after it.
                int extra = item->length0 - width;
                while (extra > 0 && p < text.size() && text.at(p) == QChar(' ')) {
                    ++p;
                    --extra;
                }
                if (p < text.size() && text.at(p) != QChar(' '))
                    ++col;
            }
            if (col > form_width_i)
                form_width_v(col);
        }
    }
    *rows = lines;
}

void kk_program_l::layout_record_list_v() {
    const int lines = z_p->count_s_i(form_line_n);
    // FORM lines without any field are all header.
    if (record_start_line_i == -1)
        record_start_line_i = lines;
    sw_y_scroll = 2;
    sw_resize = true;
    y_max_i = y_page_i = 0;
    record_high_i = lines - record_start_line_i;
    record_line_i = x_fixed_line_i >= 4 ? x_fixed_line_i + 2 : 5;
    ruler_top_i = record_line_i - 1;
    // FORM lines without a field leave a record height of 0, which must not become the divisor.
    if (record_high_i != 0) {
        const int high = option_value_i("HIGH") == 0 ? z_mt_p->screen_rows : form_high_i;
        record_rows_i = (high - ruler_top_i - 1 - record_start_line_i) / record_high_i;
        if (line_limit_i != 0 && record_rows_i > line_limit_i)
            record_rows_i = line_limit_i;
    }
    // l is the base that form_display_v adds its lines to. The heading uses it once, then each
    // record moves it down by the record height.
    int l = record_line_i;
    if (record_start_line_i > 0)
        form_display_v(0, record_start_line_i - 1, l);
    // A page too low for its records still shows one.
    if (record_rows_i < 1)
        record_rows_i = 1;
    for (int i = 0; i < record_rows_i; ++i) {
        form_display_v(record_start_line_i, lines, l);
        l += record_high_i;
    }
    const QString ruler(z_p->min_columns, QChar('='));
    paint_list_n->add_v(ruler, ruler_top_i, 1, z_p->min_columns, z_p->current_font_family, z_p->main_font,
                        z_p->Brush_n(QChar('N')));
    // l now stands behind the last record, but the records are counted from the first FORM line,
    // so the heading lines have to be added.
    ruler_bottom_i = l + record_start_line_i;
    paint_list_n->add_v(ruler, ruler_bottom_i, 1, z_p->min_columns, z_p->current_font_family, z_p->main_font,
                        z_p->Brush_n(QChar('N')));
    form_high_i = ruler_bottom_i + 1;
    record_columns_i = 1;
}

// Places the labels first, then settles the height, then places the DATA items, all with the same
// offset.
void kk_program_l::layout_one_record_v() {
    y_fixed_line_i = 4;
    const int offset = record_line_i + record_high_i - 1;
    for (int i = 0; i < z_p->count_da_i(da_form_n); ++i)
        display_v(1, z_p->at_da(da_form_n, i), offset, record_width_i);
    form_lines_i = record_line_i - 1 + z_p->count_s_i(form_line_n);
    // A form longer than its height goes through form_high_v. A shorter one shrinks the window to
    // its lines, unless the HIGH option fixed the height.
    if (form_lines_i > form_high_i) {
        form_high_v(form_lines_i);
    } else if (option_value_i("HIGH") == 0) {
        sw_resize = true;
        form_high_i = form_lines_i;
    }
    for (int i = program_index_i; i < z_p->count_da_i(da_data_n); ++i)
        display_v(1, z_p->at_da(da_data_n, i), offset, record_width_i);
}

// Resets the record counters and, for an input form, builds empty buffers. It starts from
// record_rows_i and record_columns_i, so it has to run after the layout.
void kk_program_l::layout_buffers_v() {
    page_records_i = record_rows_i * record_columns_i;
    record_room_i = 0;
    record_last_i = 0;
    z_p->clear_s_v(s_rows_n);
    kk_data_l* start = z_p->at_da(da_data_n, 0);
    const int data_count = z_p->count_da_i(da_data_n);
    if (program_kind_s == "INPUT") {
        start->column = input_start_column;
        z_p->clear_i_v(record_state_n);
        record_room_i = page_records_i;
        // Without the options "2" and MAX the last record is the end of the first page; with
        // either of them it stays 0 here.
        if (option_value_i("2") == 0 && option_value_i("MAX") == 0)
            record_last_i = record_room_i;
        // The column index just past the last DATA item stands for the cancel column.
        column_count_i[0] = cancel_column_i = data_count;
        record_row_i = record_column_i = page_no_i = page_base_i = record_no_i = y_position_i = 1;
        // One record more than a page.
        for (int i = 0; i <= page_records_i; ++i) {
            // Each record gets one state of -1 and 3 * data_count + 3 texts in one flat list. With
            // 18 records on a page and a data_count of 10 that is 19 * 33 = 627 texts, and code
            // that finds a text by its index depends on this stride.
            z_p->add_i(record_state_n, -1);
            for (int k = 0; k < 3 * data_count + 3; ++k)
                z_p->add_s(s_rows_n, "");
        }
    } else {
        start->column = 1;
    }
    // Item 0 is the start item of every program kind: one cell wide, with a column that depends on
    // the kind.
    start->length0 = start->length1 = 1;
    start->title_s = "_START";
}
