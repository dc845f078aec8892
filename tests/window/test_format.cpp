// The automatic layout of a program without FORM lines: the record layout with its
// title lines and rulers, the overflow into the vertical layout and back across with
// SCROLL, records side by side, and the NOT form; each program text compiled by the
// loader on a fixed screen.
#include <gtest/gtest.h>

#include "../program/kk_compile_window.h"
#include "kk_data_l.h"
#include "kk_format_l.h"
#include "kk_paint_l.h"
#include "kk_paint_list_l.h"

namespace {

struct format_window : kk_compile_window {
    format_window() : kk_compile_window(QChar('F')) {
        mt.screen_columns = 90;
        mt.screen_rows = 32;
    }
    bool compile(QStringList lines) {
        load_lines(lines);
        return fetch();
    }
    // Every painted text as row,column:text/width, in the list's order.
    QString painted() {
        QStringList out;
        kk_paint_list_l* list = top()->paint_list_n;
        for (int i = 0; i < list->count_i(); ++i) {
            kk_paint_l* p = list->at_n(i);
            out << QString("%1,%2:%3/%4").arg(p->row_i).arg(p->column_i).arg(p->text_s).arg(p->width_i);
        }
        return out.join(" | ");
    }
    QString geometry() {
        kk_program_l* p = top();
        return QString("fw=%1 fh=%2 fwa=%3 xs=%4 ys=%5 yf=%6 ymax=%7 ypage=%8 rl=%9 rr=%10 rh=%11 rc=%12 rx=%13 "
                       "rw=%14 up=%15 down=%16 need=%17 used=%18 os=%19 sfi=%20 ttl=%21 rls=%22 resize=%23")
            .arg(p->form_width_i).arg(p->form_high_i).arg(p->form_width_all_i).arg(p->sw_x_scroll)
            .arg(p->sw_y_scroll).arg(p->y_fixed_line_i).arg(p->y_max_i).arg(p->y_page_i).arg(p->record_line_i)
            .arg(p->record_rows_i).arg(p->record_high_i).arg(p->record_columns_i).arg(p->record_x_i)
            .arg(p->record_width_i).arg(p->ruler_top_i).arg(p->ruler_bottom_i).arg(p->form_lines_i)
            .arg(p->used_width_i).arg(p->sw_output_scroll).arg(p->scroll_first_item_i).arg(p->title_top_line_i)
            .arg(p->record_line_saved_i).arg(p->sw_resize);
    }
    QString places() {
        QStringList out;
        for (int i = 0; i < z->count_da_i(top()->da_data_n); ++i) {
            kk_data_l* d = data(i);
            out << QString("%1@%2,%3/%4").arg(d->name_s).arg(d->line).arg(d->column).arg(d->length0);
        }
        return out.join(" ");
    }
};

}  // namespace

// The painted text at exactly (row, column) with its width, or "(none)".
QString at(format_window& w, int row, int column) {
    kk_paint_l* p = w.top()->paint_list_n->find_n(row, column);
    return p ? QString("%1/%2").arg(p->text_s).arg(p->width_i) : QString("(none)");
}

TEST(format_layout, an_input_program_gets_one_record_line_under_its_titles_and_rulers) {
    format_window w;
    ASSERT_TRUE(w.compile({"PROGRAM=INPUT", "DATA=A{10}Ab", "DATA={K}B{5}Bc", "DATA=C{8}Cd", "DATA={ N}D{3}Dd"}))
        << kk_q(w.z->error_text);
    kk_program_l* p = w.top();
    // One header line; all titles fit the line above the ruler, so five title lines
    // go back to the record rows: 32 - 1 - 11 + 5.
    EXPECT_EQ(p->record_rows_i, 25);
    EXPECT_EQ(p->record_line_i, 7);
    EXPECT_EQ(p->ruler_top_i, 6);
    EXPECT_EQ(p->ruler_bottom_i, 32);
    EXPECT_EQ(p->y_fixed_line_i, 7);
    EXPECT_EQ(p->form_high_i, 32);
    EXPECT_EQ(p->sw_y_scroll, 2);
    EXPECT_EQ(p->sw_x_scroll, 0);
    EXPECT_EQ(p->record_columns_i, 1);
    EXPECT_EQ(p->used_width_i, 39);
    EXPECT_EQ(p->title_top_line_i, 4);
    EXPECT_TRUE(p->sw_resize);
    EXPECT_EQ(kk_q(w.places()), "_START@0,12/1 A@0,14/10 B@0,25/5 C@0,31/8 D@0,0/3");
    const std::vector<std::pair<std::pair<int, int>, const char*>> cells = {
        {{5, 1}, "MESSAGE    */12"}, {{6, 1}, "********** */12"}, {{32, 1}, "========== #/12"},
        {{5, 14}, "Ab/2"},          {{6, 14}, "----------/10"},  {{32, 14}, "##########/10"},
        {{6, 25}, "+++++/5"},       {{32, 25}, "#####/5"},       {{5, 31}, "Cd/2"},
    };
    for (const auto& c : cells)
        EXPECT_EQ(kk_q(at(w, c.first.first, c.first.second)), c.second) << c.first.first << "," << c.first.second;
    // The item marked N is neither placed nor labelled.
    EXPECT_EQ(w.painted().indexOf("Dd"), -1);
}

TEST(format_layout, a_record_wider_than_the_form_flows_vertically_and_scrolls_across_when_too_long) {
    {
        // Three fields of 30 flow as labelled fields, one record block under another
        // while the screen holds them.
        format_window w;
        ASSERT_TRUE(w.compile({"PROGRAM=INPUT", "DATA=A{30}Alpha", "DATA=B{30}Beta", "DATA=C{30}Gamma"}));
        kk_program_l* p = w.top();
        EXPECT_EQ(kk_q(w.places()), "_START@0,12/1 A@0,22/30 B@1,8/30 C@1,47/30");
        EXPECT_EQ(kk_q(at(w, 5, 1)), std::string(80, '=') + "/80");
        EXPECT_EQ(kk_q(at(w, 6, 14)), "Alpha-#/8");
        EXPECT_EQ(kk_q(at(w, 7, 1)), "Beta-#/7");
        EXPECT_EQ(kk_q(at(w, 7, 39)), "Gamma-#/8");
        EXPECT_EQ(kk_q(at(w, 9, 14)), "Alpha-#/8");
        EXPECT_EQ(kk_q(at(w, 29, 1)), std::string(80, '=') + "/80");
        EXPECT_EQ(p->record_rows_i, 8);
        EXPECT_EQ(p->record_high_i, 3);
        EXPECT_EQ(p->record_line_i, 6);
        EXPECT_EQ(p->ruler_top_i, 5);
        EXPECT_EQ(p->ruler_bottom_i, 29);
        EXPECT_EQ(p->form_high_i, 30);
        EXPECT_EQ(p->sw_y_scroll, 2);
        EXPECT_EQ(p->option_value_i("SCROLL"), 0);
    }
    {
        // Eighteen fields of 60 take a line each and would reach line 25: SCROLL is set
        // and the record line scrolls across instead.
        QStringList lines = {"PROGRAM=INPUT"};
        for (int i = 1; i <= 18; ++i)
            lines << QString("DATA=F%1{60}T%1").arg(i, 2, 10, QChar('0'));
        format_window w;
        ASSERT_TRUE(w.compile(lines));
        kk_program_l* p = w.top();
        EXPECT_EQ(p->option_value_i("SCROLL"), 1);
        EXPECT_EQ(p->sw_x_scroll, 1);
        EXPECT_EQ(p->form_width_i, 90);
        EXPECT_EQ(p->record_line_i, 7);
        EXPECT_EQ(w.data(2)->line, 0);
        EXPECT_EQ(w.data(2)->column, 75);
        EXPECT_EQ(kk_q(at(w, 6, 75)), std::string(60, '-') + "/60");
        EXPECT_EQ(w.painted().indexOf("T01-#"), -1);
    }
    {
        // With SCROLL given, a record that ends within the screen widens the form.
        format_window w;
        ASSERT_TRUE(w.compile({"PROGRAM=OUTPUT", "CONTROL=SCROLL", "DATA=A{40}A", "DATA=B{45}B"}));
        kk_program_l* p = w.top();
        EXPECT_EQ(p->form_width_i, 86);
        EXPECT_EQ(p->sw_x_scroll, 0);
    }
}

TEST(format_layout, records_narrow_enough_stand_side_by_side_when_more_than_nine_rows_fit) {
    struct row {
        const char* line;
        int rows;
        int across;
    };
    const row rows[] = {{"", 25, 4}, {"LINE=9", 9, 1}};
    for (const row& r : rows) {
        format_window w;
        QStringList lines = {"PROGRAM=OUTPUT", "DATA=A{10}A", "DATA=B{5}B"};
        if (*r.line)
            lines << r.line;
        ASSERT_TRUE(w.compile(lines)) << kk_q(w.z->error_text);
        kk_program_l* p = w.top();
        EXPECT_EQ(p->record_rows_i, r.rows) << r.line;
        EXPECT_EQ(p->record_columns_i, r.across) << r.line;
        if (r.across == 4) {
            EXPECT_EQ(p->record_width_i, 19);
            // Each record gets its titles and rulers; an OUTPUT program rules '=' below.
            for (int k = 0; k < 4; ++k) {
                EXPECT_EQ(kk_q(at(w, 5, 1 + 19 * k)), "A/1") << k;
                EXPECT_EQ(kk_q(at(w, 6, 12 + 19 * k)), "-----/5") << k;
                EXPECT_EQ(kk_q(at(w, 32, 12 + 19 * k)), "=====/5") << k;
            }
        } else {
            EXPECT_EQ(kk_q(at(w, 5, 20)), "(none)");
        }
    }
}

TEST(format_layout, a_not_program_keeps_all_six_title_lines_and_one_record_row) {
    format_window w;
    ASSERT_TRUE(w.compile({"PROGRAM=NOT", "DATA=A{10}Ab", "DATA=B{5}Bc"}));
    kk_program_l* p = w.top();
    EXPECT_EQ(p->record_rows_i, 1);
    EXPECT_EQ(p->record_line_i, 12);
    EXPECT_EQ(p->record_line_saved_i, 12);
    EXPECT_EQ(p->form_high_i, 13);
    EXPECT_EQ(p->ruler_top_i, 11);
    EXPECT_EQ(p->ruler_bottom_i, 13);
    EXPECT_EQ(kk_q(at(w, 10, 1)), "Ab/2");
    EXPECT_EQ(kk_q(at(w, 11, 12)), "-----/5");
    EXPECT_EQ(kk_q(at(w, 13, 12)), "#####/5");
    {
        // A NOT program never overflows into scrolling: too wide, it flows vertically.
        format_window v;
        ASSERT_TRUE(v.compile({"PROGRAM=NOT", "CONTROL=SCROLL", "DATA=A{50}Ab", "DATA=B{50}Bc"}));
        EXPECT_EQ(v.top()->record_line_i, 4);
        EXPECT_EQ(v.top()->sw_x_scroll, 0);
        EXPECT_EQ(kk_q(v.places()), "_START@0,1/1 A@0,6/50 B@1,6/50");
    }
}

TEST(format_layout, an_empty_data_list_lays_out_nothing) {
    format_window w;
    kk_program_l* p = w.top();
    w.z->clear_da_v(p->da_data_n);
    const int painted = p->paint_list_n->count_i();
    EXPECT_EQ(w.mt.format_n->format(), 0);
    EXPECT_EQ(p->paint_list_n->count_i(), painted);
    EXPECT_FALSE(p->sw_resize);
}

TEST(format_layout, titles_share_the_title_lines_and_the_last_one_moves_left_to_end_at_the_full_width) {
    format_window w;
    ASSERT_TRUE(w.compile({"PROGRAM=OUTPUT", "DATA=A{10}A", "DATA=B{5}Bbbbbbbbbbbbb"}));
    kk_program_l* p = w.top();
    // The long title runs past the record line, so a second title line is kept and
    // four lines go back to the rows.
    EXPECT_EQ(p->record_rows_i, 24);
    EXPECT_EQ(p->record_line_i, 8);
    EXPECT_EQ(p->record_columns_i, 4);
    const std::vector<std::pair<std::pair<int, int>, const char*>> cells = {
        {{6, 1}, "A/1"},  {{6, 12}, "Bbbbbbbbbbbbb/13"}, {{5, 20}, "A/1"}, {{6, 31}, "Bbbbbbbbbbbbb/13"},
        {{5, 58}, "A/1"}, {{6, 68}, "Bbbbbbbbbbbbb/13"}, {{7, 69}, "-----/5"},
    };
    for (const auto& c : cells)
        EXPECT_EQ(kk_q(at(w, c.first.first, c.first.second)), c.second) << c.first.first << "," << c.first.second;
    EXPECT_EQ(p->title_top_line_i, 4);
}
