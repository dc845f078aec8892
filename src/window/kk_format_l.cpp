/*
 * Places a program's data items on a character grid and puts their titles, labels and rulers on
 * its paint list. The items form one record line under title lines or, when that is too wide,
 * labelled fields that wrap from line to line. format() makes a fresh layout for each attempt:
 * prepare() readies item 0 and the titles, width_pass() picks the form, and record_layout() or
 * vertical_layout() carries it out, measuring before it paints. Results stay in the program and
 * its items. A vertical form that grows too high switches SCROLL on and starts over once.
 */
#include "kk_format_l.h"

#include <QVector>
#include <algorithm>

#include "kk_data_l.h"
#include "kk_paint_list_l.h"
#include "kk_program_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kk_zz_l.h"

namespace {

// The six title lines above the upper ruler, 0 the top one, 5 the one right above it.
// Each keeps the next free column.
struct title_lines {
    int f[6] = {1, 1, 1, 1, 1, 1};

    // The line a title starting at start goes on, among lines 0 to top: the lowest
    // (highest-numbered) line still free at start, else the line with the smallest free
    // column (on equal columns the higher-numbered one), which moves start there.
    int choose(int top, int* start) const {
        if (f[top] <= *start)
            return top;
        for (int j = top - 1; j >= 0; --j)
            if (f[j] <= *start)
                return j;
        int best = top;
        for (int j = top - 1; j >= 0; --j)
            if (f[j] < f[best])
                best = j;
        *start = f[best];
        return best;
    }
};

// One call of the layout: the program, its options and the local counters.
struct layout {
    layout(kk_z_l* zz, kk_z_mt_l* m, kk_program_l* program) : z(zz), mt(m), p(program) {}
    kk_z_l* z;
    kk_z_mt_l* mt;
    kk_program_l* p;
    // minc by minr is the size aimed at, sc by sr the screen's. format() overwrites these four
    // before any pass runs.
    int minc = 80;
    int minr = 25;
    int sc = 80;
    int sr = 25;
    // Lines at the top of the form that are kept clear; the row numbers of the layout are counted
    // from here.
    int header = 0;
    // Becomes the program's sw_resize when the layout ends.
    bool flag = false;
    title_lines lines;
    int s = 0;
    int big_l = 0;  // the title line right above the upper ruler

    int count() { return z->count_da_i(p->da_data_n); }
    kk_data_l* item(int i) { return z->at_da(p->da_data_n, i); }
    bool option(const char* word) { return p->option_value_i(word) != 0; }
    bool kind(const char* word) { return p->program_kind_s == word; }
    int cells(const QString& text) { return z->form_length(text); }
    // Items that get a title and rulers. Column placement is looser: it skips only mark 'N', so an
    // item without cells still receives a column but takes no room.
    static bool considered(kk_data_l* d) { return d->length0 != 0 && d->mark2_c != QChar('N'); }
    void put(const QString& text, int row, int column, int width) {
        p->paint_list_n->add_v(text, row, column, width, z->current_font_family, z->main_font, z->Brush_n(QChar('N')));
    }

    void prepare();
    // False when the record line does not fit and the vertical layout takes over.
    bool width_pass();
    void record_layout();
    void record_pass();
    // False when the vertical form reached the minimum height and the layout has to
    // start again across.
    bool vertical_layout();
    // With painting false it only places the items. top is the grid line where this copy of the
    // record begins, and the saved pair carries a place from one pass to the next. line receives
    // the last line used, counted from 0, and is left unset when the result is false.
    bool vertical_pass(bool painting, int* top, int* saved_row, int* saved_column, int* line);
};

// Must run before the width is measured, because titles are measured in their edited form. It also
// gives item 0 back the title and length that a vertical attempt changed, which a restart relies
// on.
void layout::prepare() {
    kk_data_l* start = item(0);
    start->layout_gap = 1;
    if (kind("INPUT")) {
        start->length0 = start->length1 = 12;
        start->title_s = "MESSAGE    *";
    } else {
        const bool zero = option("0");
        start->title_s = zero ? "*" : "";
        start->length0 = start->length1 = zero ? 1 : 0;
    }
    for (int i = 0; i < count(); ++i) {
        kk_data_l* d = item(i);
        kk_zz_l holder;
        mt->edit_b(&holder, d->title_s);
        d->title_s = holder.word_s;
    }
}

bool layout::width_pass() {
    int col = 1;
    flag = false;
    for (int i = 0; i < count(); ++i) {
        kk_data_l* d = item(i);
        if (d->mark2_c == QChar('N'))
            continue;
        const int w = std::min(d->length0, minc);
        // A title wider than its field counts towards the reach of the line, but the next column
        // advances by the field alone. Long titles therefore run over their neighbours' columns,
        // and the title lines above have to separate them.
        const int span = std::max(w, cells(d->title_s));
        const int end = col + span - 1;
        // With minc 80 and three 30-cell items one cell apart, the columns are 1, 32 and 63. The
        // last item ends at 92, so the line is refused unless SCROLL is on; on a 100-column screen
        // the form then widens to 92, or scrolls across if WIDTH fixes its width.
        if (end > minc) {
            if (!option("SCROLL") || kind("NOT"))
                return false;
            if (end <= sc) {
                if (!option("WIDTH"))
                    p->form_width_i = end;
                else
                    p->sw_x_scroll = 1;
            } else {
                p->sw_x_scroll = 1;
                if (!option("WIDTH"))
                    p->form_width_i = sc;
            }
            flag = true;
        }
        // Only ever raised here. It later sets the right edge beyond which titles are not placed.
        if (p->form_width_all_i + 1 < col + span)
            p->form_width_all_i = col + span;
        if (d->length0 != 0)
            col += w + d->layout_gap;
    }
    return true;
}

void layout::record_layout() {
    const int wanted = p->line_limit_i;
    if (!kind("NOT")) {
        if (!option("HIGH"))
            p->form_high_i = sr;
        p->sw_y_scroll = 2;
        flag = true;
        p->y_max_i = 0;
        p->y_page_i = 1;
        // The 11 allows for all six title lines: the lower ruler then falls on header + rows + 11.
        // The titles are counted further down, and the lines they leave over are given back.
        const int rows = p->form_high_i - header - 11;
        if (wanted == 0 || wanted > rows) {
            p->record_rows_i = rows;
        } else {
            p->record_rows_i = wanted;
            if (!option("HIGH"))
                p->form_high_i = header + p->record_rows_i + 11;
        }
    } else {
        p->record_rows_i = 1;
    }
    // A screen too low for the titles and rulers still shows one record row.
    if (p->record_rows_i < 1)
        p->record_rows_i = 1;

    int col = 1;
    for (int i = 0; i < count(); ++i) {
        kk_data_l* d = item(i);
        if (d->mark2_c == QChar('N'))
            continue;
        d->line = 0;
        d->column = col;
        if (d->length0 != 0)
            col += std::min(d->length0, minc) + d->layout_gap;
    }
    const int field_end = col;

    // How many title lines the titles need.
    int need = 0;
    const int limit = p->form_width_all_i + 1;
    for (int i = 0; i < count(); ++i) {
        kk_data_l* d = item(i);
        if (!considered(d))
            continue;
        const int t = cells(d->title_s);
        int start = std::max(1, d->column + p->record_x_i);
        // A title that would pass the right edge is pulled left to end there. If choose() then
        // moves it right past the edge again, it is left out, both here and when painting.
        if (start + t > limit)
            start = limit - t;
        const int j = lines.choose(5, &start);
        if (start + t <= limit) {
            // The extra 1 keeps a blank cell between two titles on a line.
            lines.f[j] = start + t + 1;
            need = std::max(need, 5 - j);
        }
    }
    s = need;
    const int* f = lines.f;
    // Adds a spare title line when the lines tested are already filled beyond the end of the
    // fields.
    if (s == 0 && f[5] > field_end)
        s = 1;
    else if ((s == 1 || s == 2) && f[5] > field_end && f[4] > field_end)
        ++s;
    else if (s == 3 && f[5] > field_end && f[4] > field_end && f[3] > field_end && f[2] > field_end)
        ++s;
    else if (s == 4 && f[5] > field_end && f[4] > field_end && f[3] > field_end && f[2] > field_end &&
             f[1] > field_end)
        ++s;
    if (kind("NOT")) {
        s = 5;
    } else if (wanted == 0) {
        // s counts the title lines beyond the first. Unused ones become record rows here, or
        // shorten the form when the row count was asked for. With 25 screen rows, no header and s
        // = 1, the rows grow from 14 to 18, big_l is 5 and the lower ruler lands on 5 + 18 + 2 =
        // 25, the form's height.
        p->record_rows_i += 5 - s;
    } else {
        p->form_high_i -= 5 - s;
    }

    p->record_line_i = header + 6 + s;
    big_l = header + 4 + s;
    // The line above the top-most title; it starts at the upper ruler.
    p->title_top_line_i = big_l + 1;

    p->record_x_i = 0;
    // Counting used up the free columns, so they are reset before the same titles are placed again
    // for painting.
    lines = title_lines();
    record_pass();
    if (p->record_rows_i <= 9) {
        p->record_columns_i = 1;
    } else {
        kk_data_l* last = nullptr;
        for (int i = 0; i < count(); ++i)
            if (considered(item(i)))
                last = item(i);
        // The width of one whole record, used to repeat it across the form. A last item at column
        // 20 with 10 cells and a gap of 1 gives 32, so 80 columns hold two records.
        p->record_width_i = last ? last->length0 + last->column + last->layout_gap + 1 : 0;
        const int n = p->record_width_i > 0 ? minc / p->record_width_i : 0;
        if (n == 0) {
            p->record_columns_i = 1;
        } else {
            p->record_columns_i = n;
            // The title lines are not reset between copies, so a later copy's titles cannot
            // overwrite those already painted.
            for (int k = 1; k < n; ++k) {
                p->record_x_i += p->record_width_i;
                record_pass();
            }
        }
    }

    if (kind("NOT")) {
        p->record_line_saved_i = p->record_line_i;
        if (!option("HIGH")) {
            p->form_high_i = header + 4 + s + p->record_rows_i + 2;
            flag = true;
        }
    }
}

void layout::record_pass() {
    const int limit = p->form_width_all_i + 1;
    const bool output = kind("OUTPUT");
    int last_considered = -1;
    for (int i = 0; i < count(); ++i) {
        kk_data_l* d = item(i);
        if (i == 0) {
            p->ruler_top_i = big_l + 1;
            p->ruler_bottom_i = big_l + p->record_rows_i + 2;
        }
        if (!considered(d))
            continue;
        last_considered = i;
        const int x = d->column + p->record_x_i;
        QString upper;
        QString lower;
        if (i == 0) {
            upper = "********** *";
            lower = "========== #";
        } else {
            // The upper ruler shows mark1_c and the lower one whether the item is output; vertical
            // labels end in the same pairs of signs.
            const QChar top = d->mark1_c == QChar('K')   ? QChar('+')
                              : d->mark1_c == QChar('*') ? QChar('*')
                                                         : QChar('-');
            const QChar bottom = d->mark2_c == QChar('O') || output ? QChar('=') : QChar('#');
            upper = QString(d->length0, top);
            lower = QString(d->length0, bottom);
        }
        p->y_fixed_line_i = big_l + 2;
        put(upper, big_l + 1, x, d->length0);
        p->used_width_i = std::max(p->used_width_i, x + d->length0);
        put(lower, big_l + p->record_rows_i + 2, x, d->length0);

        const int t = cells(d->title_s);
        int start = std::max(1, x);
        if (start + t > limit)
            start = limit - t;
        const int j = lines.choose(s, &start);
        if (start + t <= limit) {
            put(d->title_s, header + 4 + j, start, t);
            lines.f[j] = start + t + 1;
        }
        if (header + 4 + j <= p->title_top_line_i)
            p->title_top_line_i = header + 3 + j;
    }

    if (p->sw_x_scroll == 1) {
        p->sw_output_scroll = kind("OUTPUT") && !option("0") ? 1 : 0;
        // Looks for the first item from which the rest of the line fits into minc columns. With a
        // used width of 121 and minc 80, that is the first one at column 41 or beyond; if there is
        // none, the last considered item stands.
        p->scroll_first_item_i = last_considered;
        for (int i = 0; i < count(); ++i) {
            kk_data_l* d = item(i);
            if (considered(d) && p->used_width_i - (d->column + p->record_x_i) <= minc) {
                p->scroll_first_item_i = i;
                break;
            }
        }
    }
}

bool layout::vertical_layout() {
    int saved_row = 0;
    int saved_column = 0;
    const auto set_up = [this]() {
        p->record_rows_i = 1;
        p->record_x_i = 0;
        p->record_width_i = 0;
        p->record_columns_i = 1;
        p->record_line_i = kind("NOT") ? 4 : header + 5;
        p->ruler_top_i = p->record_line_i - 1;
        if (kind("INPUT") || option("0"))
            item(0)->title_s.clear();
        return p->record_line_i;
    };
    const int wanted = p->line_limit_i;

    int top = set_up();
    int line = 0;
    // Measuring first means that a form found too high here has put nothing on the paint list
    // before the restart. It also leaves every placed item with its place for the painting pass.
    if (!vertical_pass(false, &top, &saved_row, &saved_column, &line))
        return false;
    if (!kind("NOT")) {
        p->y_max_i = 0;
        p->y_page_i = 1;
        if (wanted == 0) {
            flag = true;
            if (!option("HIGH"))
                p->form_high_i = sr;
        }
    }

    top = set_up();
    for (;;) {
        if (!vertical_pass(true, &top, &saved_row, &saved_column, &line))
            return false;
        const int total = p->record_line_i + line;
        if (total < minr) {
            p->y_fixed_line_i = p->record_line_i;
        } else {
            p->form_lines_i = total;
            const int limit = option("HIGH") ? minr : sr;
            if (p->form_lines_i <= limit) {
                flag = true;
                if (!option("HIGH"))
                    p->form_high_i = p->form_lines_i + 1;
            } else {
                p->form_high_i = limit;
                p->sw_y_scroll = 1;
                p->y_fixed_line_i = p->record_line_i;
            }
        }
        // A copy takes line + 1 lines, and one more is left for the ruler that is painted at top -
        // 1.
        top = top + line + 2;
        if (kind("NOT")) {
            if (!option("HIGH")) {
                p->form_high_i = line + p->record_line_i;
                flag = true;
            }
            return true;
        }
        if (top + line < p->form_high_i - 1 && (wanted == 0 || wanted > p->record_rows_i)) {
            ++p->record_rows_i;
            continue;
        }
        p->record_high_i = line + 2;
        put(QString(minc, QChar('=')), top - 1, 1, minc);
        p->ruler_bottom_i = top - 1;
        if (p->form_high_i != top && !option("HIGH")) {
            p->form_high_i = top;
            flag = true;
        }
        p->sw_y_scroll = 2;
        return true;
    }
}

bool layout::vertical_pass(bool painting, int* top, int* saved_row, int* saved_column, int* line_out) {
    if (painting && !kind("NOT"))
        put(QString(minc, QChar('=')), *top - 1, 1, minc);
    kk_data_l* first = item(0);
    int start = 1;
    if (kind("INPUT")) {
        first->length0 = first->length1 = 1;
        start = 11;
    } else if (option("0")) {
        first->length0 = first->length1 = 1;
        start = 0;
    } else {
        first->length0 = first->length1 = 0;
        start = 1;
    }
    int line = 0;
    const bool output = kind("OUTPUT");
    for (int i = 0; i < count(); ++i) {
        kk_data_l* d = item(i);
        if (d->length0 == 0) {
            if (i == 1) {
                *saved_row = d->line;
                *saved_column = d->column;
            } else {
                // An item without cells shares the place of the item before it. That place is read
                // before the pass assigns a new one, so it is the final one only in the painting
                // pass, after measuring has set it.
                d->line = *saved_row;
                d->column = *saved_column;
            }
            continue;
        }
        *saved_row = d->line;
        *saved_column = d->column;
        if (d->mark2_c == QChar('N'))
            continue;
        if (d->length0 > minc)
            d->length0 = d->length1 = minc;
        QString label;
        int t = 0;
        int x = start;
        if (i != 0) {
            label = d->title_s + (d->mark1_c == QChar('K') ? "+" : d->mark1_c == QChar('*') ? "*" : "-") +
                    (d->mark2_c == QChar('O') || output ? "=" : "#");
            t = cells(label);
            x = start + t;
        }
        // The label alone runs past the edge, so label and field both begin on a new line.
        if (x > minc) {
            ++line;
            start = 1;
            x = t + 1;
        }
        const int w = d->length0;
        int label_line = line;
        int label_column = start;
        // With minc 80, start 60, an 8-cell label and a 20-cell field, 20 + 1 + 68 is too wide, so
        // both move down: label at column 1, field at 10. A 75-cell field does not fit beside its
        // label even there, so the label stays and the field takes the next line from column 1.
        if (!(w + 1 + x < minc)) {
            if (w + 2 + t < minc) {
                x = t + 1;
                label_line = line + 1;
                label_column = 1;
            } else {
                x = 0;
            }
            ++line;
            // A NOT program is exempt from the height limit, so its vertical form does not cause a
            // restart.
            if (p->record_line_i + line + 1 >= minr && !kind("NOT"))
                return false;
        }
        d->line = line;
        d->column = x + 1;
        start = x + 1 + w + d->layout_gap;
        if (painting && !label.isEmpty())
            put(label, *top + label_line, label_column, t + 1);
    }
    *line_out = line;
    return true;
}

}  // namespace

kk_format_l::kk_format_l(kk_z_l* z, kk_z_mt_l* z_mt) : z_p(z), z_mt_p(z_mt) {}

int kk_format_l::format() {
    kk_program_l* p = z_mt_p ? z_mt_p->kk_program_n : nullptr;
    // Without a program or without items nothing is touched.
    if (!p || z_p->count_da_i(p->da_data_n) == 0)
        return 0;
    bool restarted = false;
    for (;;) {
        // Each attempt needs new title lines and a cleared flag, so the object is made inside the
        // loop.
        layout l(z_p, z_mt_p, p);
        l.minc = z_p->min_columns;
        l.minr = z_p->min_rows;
        l.sc = z_mt_p->screen_columns;
        l.sr = z_mt_p->screen_rows;
        l.header = p->x_fixed_line_i == -1 ? 0 : p->x_fixed_line_i - p->set_first_line_i + 1;
        l.prepare();
        if (l.width_pass()) {
            l.record_layout();
        } else if (!l.vertical_layout() && !restarted) {
            // The vertical form reached the minimum height: the record line scrolls
            // across instead.
            for (int i = 0; i < 32; ++i)
                if (p->option_words[i] == "SCROLL")
                    p->option_values[p->option_index_i[i]] = 1;
            // Allows a single restart; should the vertical form fail again, the loop ends with
            // what has been laid out.
            restarted = true;
            continue;
        }
        p->sw_resize = l.flag;
        return 0;
    }
}
