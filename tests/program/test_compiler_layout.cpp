// The form of a compiled program: labels and field places from the FORM lines, widths
// from markers, the indent of an INPUT form, the SET header, the record list with its
// header, rulers and page size, the one-record form, and the cells on the paint list.
#include <gtest/gtest.h>

#include "kk_compile_window.h"
#include "kk_data_l.h"

namespace {

QString labels_of(kk_compile_window& w) {
    QStringList labels;
    for (int i = 0; i < w.z->count_da_i(w.top()->da_form_n); ++i) {
        kk_data_l* l = w.z->at_da(w.top()->da_form_n, i);
        labels << QString("%1@%2,%3/%4").arg(l->value_s).arg(l->line).arg(l->column).arg(l->length0);
    }
    return labels.join(" ");
}

QString place_of(kk_data_l* item) {
    return QString("%1,%2/%3,%4").arg(item->line).arg(item->column).arg(item->length0).arg(item->length1);
}

}  // namespace

TEST(compile_layout, a_one_record_form_places_labels_and_fields_from_its_form_lines) {
    kk_compile_window w;
    ASSERT_TRUE(w.load("form_one.txt"));
    ASSERT_TRUE(w.fetch()) << kk_q(w.z->error_text) << " " << kk_q(w.z->error_location);
    kk_program_l* p = w.top();
    // Lines are form-line indices; the touching label keeps one cell to its field.
    EXPECT_EQ(kk_q(labels_of(w)), "NO.@0,1/3 NAME@0,10/4 WIDE@1,1/4 X@1,13/1");
    EXPECT_EQ(kk_q(place_of(w.data(1))), "0,5/4,4");
    EXPECT_EQ(kk_q(place_of(w.data(2))), "0,15/10,10");
    EXPECT_EQ(kk_q(place_of(w.data(3))), "1,6/6,6");
    // The item that no marker took has a line of its own below.
    EXPECT_EQ(kk_q(place_of(w.data(4))), "2,1/3,3");
    EXPECT_EQ(w.z->count_s_i(p->form_line_n), 3);

    EXPECT_EQ(p->y_fixed_line_i, 4);
    EXPECT_EQ(p->form_lines_i, 6);
    EXPECT_EQ(p->form_high_i, 6);
    EXPECT_TRUE(p->sw_resize);
    EXPECT_EQ(p->sw_y_scroll, 0);
    EXPECT_EQ(p->set_first_line_i, 2);
    EXPECT_EQ(p->x_fixed_line_i, 2);
    // Form line k shows on screen line k + 4.
    EXPECT_EQ(kk_q(w.cell(4, 1)), "NO.");
    EXPECT_EQ(kk_q(w.cell(4, 10)), "NAME");
    EXPECT_EQ(kk_q(w.cell(5, 13)), "X");
    EXPECT_EQ(w.cell_width(4, 5), 4);
    EXPECT_EQ(w.cell_width(4, 15), 10);
    EXPECT_EQ(w.cell_width(6, 1), 3);
    EXPECT_EQ(kk_q(w.data(0)->title_s), "_START");
    EXPECT_EQ(w.data(0)->column, 1);
}

TEST(compile_layout, an_input_form_lists_its_records_between_two_rulers) {
    kk_compile_window w;
    ASSERT_TRUE(w.load("form_list.txt"));
    ASSERT_TRUE(w.fetch()) << kk_q(w.z->error_text) << " " << kk_q(w.z->error_location);
    kk_program_l* p = w.top();
    EXPECT_EQ(p->record_start_line_i, 2);
    // The first field line starts after the indent of 13, the operation code in 12.
    EXPECT_EQ(kk_q(place_of(w.data(1))), "2,14/5,5");
    EXPECT_EQ(kk_q(place_of(w.data(2))), "2,20/13,9");
    EXPECT_EQ(kk_q(place_of(w.data(3))), "3,8/20,20");
    EXPECT_EQ(kk_q(place_of(w.data(0))), "2,12/1,1");

    EXPECT_EQ(p->sw_y_scroll, 2);
    EXPECT_EQ(p->record_high_i, 2);
    EXPECT_EQ(p->record_line_i, 6);
    EXPECT_EQ(p->ruler_top_i, 5);
    EXPECT_EQ(p->record_rows_i, 5);  // LINE=5 below the eight that fit
    EXPECT_EQ(p->record_columns_i, 1);
    EXPECT_EQ(p->ruler_bottom_i, 18);
    EXPECT_EQ(p->form_high_i, 19);
    EXPECT_EQ(p->page_records_i, 5);

    const QString ruler(80, QChar('='));
    EXPECT_EQ(kk_q(w.cell(5, 1)), kk_q(ruler));
    EXPECT_EQ(kk_q(w.cell(18, 1)), kk_q(ruler));
    EXPECT_EQ(kk_q(w.cell(6, 1)), "HEADER ONE");
    EXPECT_EQ(kk_q(w.cell(7, 1)), "HEADER TWO");
    for (int line : {9, 11, 13, 15, 17})
        EXPECT_EQ(kk_q(w.cell(line, 3)), "NOTE") << line;
    EXPECT_EQ(kk_q(w.cell(19, 3)), "(none)");

    // The SET header above, and its field box.
    EXPECT_EQ(kk_q(w.cell(4, 1)), "From+#");
    EXPECT_EQ(kk_q(w.cell(4, 8)), "");
    EXPECT_EQ(w.cell_width(4, 8), 5);
    EXPECT_EQ(p->set_first_i, 1);
    EXPECT_TRUE(p->sw_input_set);
    EXPECT_TRUE(p->sw_key_input);
    EXPECT_EQ(w.data(3)->mark2_c, QChar('/'));

    // The record buffers: one record more than a page.
    EXPECT_EQ(p->record_room_i, 5);
    EXPECT_EQ(p->record_last_i, 5);
    EXPECT_EQ(p->cancel_column_i, 4);
    EXPECT_EQ(p->column_count_i[0], 4);
    EXPECT_EQ(w.z->count_i_i(p->record_state_n), 6);
    EXPECT_EQ(w.z->at_i(p->record_state_n, 5), -1);
    EXPECT_EQ(w.z->count_s_i(p->s_rows_n), 6 * 15);
    EXPECT_EQ(p->page_no_i, 1);
    EXPECT_EQ(p->record_no_i, 1);
}

TEST(compile_layout, the_set_header_fills_its_lines_and_wraps) {
    kk_compile_window w;
    ASSERT_TRUE(w.load("set_header.txt"));
    ASSERT_TRUE(w.fetch()) << kk_q(w.z->error_text) << " " << kk_q(w.z->error_location);
    kk_program_l* p = w.top();
    EXPECT_EQ(kk_q(place_of(w.set(1))), "4,8/5,5");
    // A field without a width takes the rest of the line.
    EXPECT_EQ(kk_q(place_of(w.set(2))), "4,21/60,60");
    // An output total wraps to the next line; a sign type shows its zeros.
    EXPECT_EQ(kk_q(place_of(w.set(3))), "5,9/11,9");
    EXPECT_EQ(w.set(3)->type2_c, QChar('Z'));
    EXPECT_EQ(kk_q(w.cell(4, 1)), "Code+#");
    EXPECT_EQ(kk_q(w.cell(4, 14)), "Name*#");
    EXPECT_EQ(kk_q(w.cell(5, 1)), "Total*=");
    EXPECT_EQ(p->set_first_line_i, 4);
    EXPECT_EQ(p->x_fixed_line_i, 5);
    // The record list begins two lines below the header.
    EXPECT_EQ(p->record_line_i, 7);
    EXPECT_EQ(p->ruler_top_i, 6);
    EXPECT_EQ(p->record_rows_i, 18);
    EXPECT_EQ(p->ruler_bottom_i, 25);
    EXPECT_EQ(p->form_high_i, 26);
    // A hidden item is not placed and gets no box.
    EXPECT_EQ(w.set(4)->line, 0);
}

TEST(compile_layout, a_marker_gives_its_width_to_a_field_that_has_none) {
    const struct {
        const char* declaration;
        const char* form;
        const char* place;  // line,column/length0,length1
    } cases[] = {
        {"DATA=N{0,2,-}", "@@@@@@@@@@", "0,1/10,7"},
        {"DATA=N{0,2,-,C}", "@@@@@@@@@@", "0,1/10,8"},
        {"DATA=N{0,0,+}", "@@@@@@@@@", "0,1/9,7"},
        {"DATA=N{0,2,-}", "@", "0,1/1,1"},
        {"DATA=T{0}", "\t@@@", "0,2/3,3"},
        {"DATA=T{0}", "A@@@", "0,3/3,3"},
        {"DATA=T{2}", "@@@@@ B", "0,1/2,2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.declaration) + " " + c.form);
        kk_compile_window w;
        w.load_lines({"PROGRAM=NOT", c.declaration, QString("FORM=") + c.form});
        ASSERT_TRUE(w.fetch()) << kk_q(w.z->error_text);
        EXPECT_EQ(kk_q(place_of(w.data(1))), c.place);
    }
    // The label after a shorter field keeps the marker's cells.
    kk_compile_window w;
    w.load_lines({"PROGRAM=NOT", "DATA=T{2}", "FORM=@@@@@ B"});
    ASSERT_TRUE(w.fetch());
    EXPECT_EQ(kk_q(labels_of(w)), "B@0,7/1");
}

TEST(compile_layout, markers_expanded_from_a_value_are_text) {
    kk_compile_window w;
    w.load_lines({"PROGRAM=NOT", "DATA=A{3}", "DATA=B{3}", "FORM=?AT?@@@ X"});
    w.add(w.top()->da_work_n, "AT", "@@");
    ASSERT_TRUE(w.fetch()) << kk_q(w.z->error_text);
    EXPECT_EQ(kk_q(labels_of(w)), "@@@0,1/2 X@0,8/1");
    EXPECT_EQ(kk_q(place_of(w.data(1))), "0,4/3,3");
    // B got no marker: a line of its own.
    EXPECT_EQ(kk_q(place_of(w.data(2))), "1,1/3,3");
}

TEST(compile_layout, a_form_too_wide_or_too_long_scrolls) {
    kk_compile_window w;
    QStringList lines = {"PROGRAM=NOT", "DATA=A{3}", "FORM=" + QString(90, QChar('x')) + " @@@"};
    for (int i = 0; i < 30; ++i)
        lines << "FORM=line";
    w.load_lines(lines);
    ASSERT_TRUE(w.fetch()) << kk_q(w.z->error_text);
    kk_program_l* p = w.top();
    EXPECT_EQ(p->sw_x_scroll, 1);
    EXPECT_EQ(p->form_width_i, 80);
    EXPECT_EQ(p->form_width_all_i, 95);
    EXPECT_EQ(p->sw_y_scroll, 1);
    EXPECT_EQ(p->form_lines_i, 34);
    EXPECT_EQ(p->form_high_i, 25);
    EXPECT_EQ(p->y_fixed_line_i, 4);
    EXPECT_EQ(p->y_page_i, 22);
    EXPECT_EQ(p->page_records_i, 22);
    EXPECT_EQ(p->y_offset_max_i, 9);
    EXPECT_EQ(p->y_max_i, 43);
}
