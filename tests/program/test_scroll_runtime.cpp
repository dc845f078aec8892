// Scrolling across and down, record paging and the screen place of a cell.
#include <gtest/gtest.h>

#include <Qt>

#include "kk_runtime_window.h"

namespace {

// The tests set a level's scroll state and the bar's range by hand, call one scroll step and
// compare the resulting offset, position or page. scroll_window puts a counting window in place of
// the real one, so the tests can also tell whether a step asked for a repaint. Offsets count from
// 0 and positions from 1, and the bar's maximum and page size decide how far either can go. The
// last test takes the offsets as given and checks where a form cell lands on the screen.
struct scroll_window : kk_runtime_window {
    int repaints = 0;
    struct counting_window : kk_window_l {
        int* count = nullptr;
        void repaint_v() override { ++*count; }
    } counting;
    scroll_window() {
        // The counter is attached before the window is handed over, because repaint_v writes
        // through this pointer and it starts as null.
        counting.count = &repaints;
        mt.window_n = &counting;
    }
};

}  // namespace

TEST(scroll_runtime_x, pages_and_lines_across_stay_inside_the_bar) {
    const struct {
        int offset;
        void (kk_program_l::*step)();
        int expected;
    } cases[] = {
        {5, &kk_program_l::scroll_x_page_up_v, 0},
        {5, &kk_program_l::scroll_x_line_up_v, 4},
        {0, &kk_program_l::scroll_x_line_up_v, 0},
        {0, &kk_program_l::scroll_x_page_down_v, 40},  // bar 120, visible 80: never past 40
        {10, &kk_program_l::scroll_x_line_down_v, 11},
        {40, &kk_program_l::scroll_x_line_down_v, 40},  // the right edge is visible
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        scroll_window w;
        kk_program_l* p = w.top();
        p->sw_x_scroll = 1;
        p->form_width_i = 80;
        p->x_offset_i = c.offset;
        // The largest offset is 120-80 = 40. A page down from 0 would reach 80 and stops at 40; a
        // page up from 5 would fall below 0 and stops there.
        w.counting.x_scroll_set_max_large_v(120, 80);
        (p->*c.step)();
        EXPECT_EQ(p->x_offset_i, c.expected);
        // A step that ends where it began, such as a line down at 40, must not ask for a repaint.
        EXPECT_EQ(w.repaints, c.expected == c.offset ? 0 : 1);
    }
    // A form that fits does not scroll.
    scroll_window w;
    // The bar has room to move, but sw_x_scroll is left at its start value, so the call must not
    // change the offset.
    w.counting.x_scroll_set_max_large_v(120, 80);
    w.top()->scroll_x_v(10);
    EXPECT_EQ(w.top()->x_offset_i, 0);
}

TEST(scroll_runtime_y, line_mode_moves_the_offset_within_the_bar) {
    const struct {
        int position;
        int top;
    } cases[] = {{40, 20}, {0, 0}, {5, 4}, {21, 20}};
    // The last top offset is 29-10+1 = 20. Position 5 becomes offset 4, position 40 is held at 20,
    // and 0 is treated like the first line.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        scroll_window w;
        kk_program_l* p = w.top();
        p->sw_y_scroll = 1;
        // None of the four cases ends at position 7, so the position checked below must have been
        // written by the call.
        p->y_position_i = 7;
        w.counting.y_scroll_set_max_large_v(29, 10);
        p->scroll_y_v(c.position, 0);
        EXPECT_EQ(p->y_offset_i, c.top);
        EXPECT_EQ(p->y_position_i, c.top + 1);
        EXPECT_EQ(w.counting.y_scroll_value_i(), c.top);
    }
    // The position already shown repaints nothing; a page step beyond the range never
    // goes above the first line.
    scroll_window w;
    kk_program_l* p = w.top();
    p->sw_y_scroll = 1;
    w.counting.y_scroll_set_max_large_v(29, 10);
    p->scroll_y_v(1, 0);
    EXPECT_EQ(w.repaints, 0);
    // The page is now larger than the range: 5-10+1 is negative, and the offset has to be held at
    // 0.
    w.counting.y_scroll_set_max_large_v(5, 10);
    p->y_position_i = 3;
    p->scroll_y_v(9, 0);
    EXPECT_EQ(p->y_offset_i, 0);
}

TEST(scroll_runtime_y, paging_mode_turns_a_position_into_page_and_base) {
    const struct {
        int per_page;
        int position;
        int mode;
        // For 7 records a page and position 10, nine records lie before it: 9/7 gives page 2, and
        // the remainder 2 gives base 3. With 0 a page there is nothing to divide by, so page and
        // base both take the position. Mode 1 also moves the record number; mode 0 leaves the 99
        // set below.
        int page, base, record;
    } cases[] = {
        {7, 10, 1, 2, 3, 10},
        {7, 10, 0, 2, 3, 99},
        {10, 21, 1, 3, 1, 21},
        {1, 4, 1, 4, 1, 4},
        {0, 4, 1, 4, 4, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.per_page) + "/" + std::to_string(c.position));
        scroll_window w;
        kk_program_l* p = w.top();
        p->program_kind_s = "OUTPUT";
        p->sw_y_scroll = 2;
        p->page_records_i = c.per_page;
        p->record_rows_i = qMax(c.per_page, 1);
        p->record_columns_i = 1;
        p->record_no_i = 99;
        // With three columns a record, position 10 starts at cell 3*9 = 27.
        p->column_count_i[0] = 3;
        w.counting.y_scroll_set_max_large_v(100, 1);
        p->scroll_y_v(c.position, c.mode);
        EXPECT_EQ(p->page_no_i, c.page);
        EXPECT_EQ(p->page_base_i, c.base);
        EXPECT_EQ(p->record_no_i, c.record);
        EXPECT_EQ(p->row_index_i[0], 3 * (c.position - 1));
        // The first record shown is the position.
        EXPECT_EQ((p->page_no_i - 1) * p->page_records_i + p->page_base_i, c.position);
        EXPECT_EQ(w.repaints, 1);
    }
}

TEST(scroll_runtime_y, the_bar_in_the_start_phase_hands_a_left_arrow_first) {
    scroll_window w;
    kk_program_l* p = w.top();
    p->sw_y_scroll = 1;
    p->kind_s = "START";
    QList<int> keys;
    p->key_runner = [&](int key, bool, int mode) {
        // The position is noted at the moment of the call. It is still 1, so the key goes out
        // before the bar's move is carried out.
        keys << key << mode << p->y_position_i;
    };
    w.counting.y_scroll_set_max_large_v(29, 10);
    p->scroll_y_v(5, 2);
    // Mode 1 sends no key even in the start phase, so the list keeps the single entry from the
    // mode 2 call.
    p->scroll_y_v(8, 1);
    EXPECT_EQ(keys, (QList<int>{Qt::Key_Left, 1, 1}));
    p->y_position_i = 1;
    p->scroll_y_page_down_v(0);
    EXPECT_EQ(p->y_position_i, 1 + p->page_records_i);
}

TEST(scroll_runtime_map, cells_shift_below_the_fixed_lines_and_clip_at_the_edge) {
    const struct {
        int column, line;
        bool visible;
        int to_column, to_line;
    } cases[] = {
        {10, 2, true, 10, 2},    // header above the scrolled lines
        {10, 5, false, 10, 2},   // scrolled out above
        {10, 20, true, 5, 17},   // shifted both ways
        {90, 20, false, 85, 17}, // right of the visible width
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.column) + "," + std::to_string(c.line));
        kk_runtime_window w;
        kk_program_l* p = w.top();
        p->sw_y_scroll = 1;
        p->y_fixed_line_i = 4;
        p->y_offset_i = 3;
        p->sw_x_scroll = 1;
        p->x_fixed_line_i = 3;
        p->x_offset_i = 5;
        p->form_width_i = 80;
        kk_zz_l column, line;
        column.position_i = c.column;
        line.position_i = c.line;
        // Both positions are changed in place, also when the cell is not visible, so a caller must
        // not expect the old values after false.
        EXPECT_EQ(p->scroll_set_b(&column, &line), c.visible);
        EXPECT_EQ(column.position_i, c.to_column);
        EXPECT_EQ(line.position_i, c.to_line);
        EXPECT_EQ(p->offset_x_i(3), 0);
        EXPECT_EQ(p->offset_x_i(4), 5);
        EXPECT_EQ(p->offset_y_i(3, 0), 0);
        EXPECT_EQ(p->offset_y_i(4, 0), 3);
    }
}
