// The list half of the paint list: cells ordered by row and column, one item per
// place, texts without TABs and line breaks, rows removed whole.
#include <QBrush>
#include <QFont>
#include <gtest/gtest.h>

#include "kk_paint_l.h"
#include "kk_paint_list_l.h"
#include "kk_test_home.h"
#include "kk_test_print.h"
#include "kk_z_l.h"

namespace {

// The list is built from home.z, so home must stay declared above it: members are constructed in
// declaration order and destroyed in reverse.
struct paint_list {
    kk_test_home home;
    kk_paint_list_l list{home.z, nullptr};

    void add(int row, int column, QString text = "x", int width = 1, QBrush brush = QBrush(Qt::red)) {
        list.add_v(text, row, column, width, "family", QFont(), brush);
    }
    // Walks the list by index without sorting, so the string shows the order the list itself
    // keeps.
    QString order() {
        QStringList places;
        for (int i = 0; i < list.count_i(); ++i)
            places << QString("%1,%2").arg(list.at_n(i)->row_i).arg(list.at_n(i)->column_i);
        return places.join(" ");
    }
};

}  // namespace

TEST(paint_list_cells, items_stay_ordered_by_row_then_column) {
    paint_list p;
    p.add(3, 10);
    p.add(3, 5);
    // The row decides before the column, so 2,40 comes ahead of 3,5.
    p.add(2, 40);
    p.add(3, 12);
    p.add(-1, 7);
    EXPECT_EQ(p.order(), "-1,7 2,40 3,5 3,10 3,12");
    // Five items fill indexes 0 to 4, so 5 is the first one past the end.
    EXPECT_EQ(p.list.at_n(5), nullptr);
}

TEST(paint_list_cells, a_second_text_at_one_place_replaces_the_first) {
    paint_list p;
    p.add(3, 10, "old", 5, QBrush(Qt::red));
    // Kept to show that the second add rewrites the existing item, leaving pointers to it valid.
    kk_paint_l* item = p.list.at_n(0);
    p.add(3, 10, "new", 7, QBrush(Qt::blue));
    ASSERT_EQ(p.list.count_i(), 1);
    EXPECT_EQ(p.list.at_n(0), item);
    EXPECT_EQ(item->text_s, "new");
    EXPECT_EQ(item->width_i, 7);
    EXPECT_EQ(item->brush_n.color(), QColor(Qt::blue));
    EXPECT_EQ(item->family_s, "family");
    // Overlapping cells at different places both stay.
    p.add(3, 12, "over", 5);
    EXPECT_EQ(p.list.count_i(), 2);
    EXPECT_EQ(p.list.find_n(3, 12)->text_s, "over");
    // A lookup matches only an item's starting place: column 11 falls within the width of 7 from
    // column 10, yet nothing is found.
    EXPECT_EQ(p.list.find_n(3, 11), nullptr);
}

TEST(paint_list_cells, tabs_and_line_breaks_become_question_marks) {
    paint_list p;
    // Each character is replaced singly, so CR LF gives two marks and the length stays 6.
    p.add(1, 1, "a\tb\r\nc");
    EXPECT_EQ(p.list.at_n(0)->text_s, "a?b??c");
}

TEST(paint_list_cells, removing_a_row_takes_all_its_items_and_clearing_takes_all) {
    paint_list p;
    p.add(3, 1);
    p.add(3, 2);
    p.add(4, 1);
    p.add(3, 9);
    p.list.remove_v(3);
    EXPECT_EQ(p.order(), "4,1");
    // Row 7 holds no items, and removing it must change nothing.
    p.list.remove_v(7);
    EXPECT_EQ(p.order(), "4,1");
    p.list.clear_v();
    EXPECT_EQ(p.list.count_i(), 0);
}
