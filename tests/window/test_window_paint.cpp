// The paint list on the real window and on a page, and the two scroll bars: pixels of
// boxes and background, a page that gets the boxes alone, the bars' places and what a
// move of the vertical bar asks of the form.
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "kk_form_window.h"
#include "kk_paint_l.h"
#include "kk_paint_list_l.h"
#include "kk_scroll_l.h"
#include "kk_test_print.h"

namespace {

std::string s(const QString& text) { return text.toStdString(); }

// The middle of the bottom pixel row of the cell's box (the cell moved down by the font
// entry's offsets): inside a box, below the glyphs of letters without descent.
QColor cell_pixel(const QImage& image, kk_z_l* z, int row, int column) {
    return image.pixelColor((column - 1) * z->cell_size[0] + z->cell_size[0] / 2,
                            row * z->cell_size[1] - 2 + z->form_offsets[1] + z->form_offsets[3]);
}

}  // namespace

TEST(window_paint_list, boxes_and_background_on_the_window_boxes_alone_on_a_page) {
    kk_form_home h;
    kxmenu_l* w = h.open({h.fixture("run_not.txt")});
    ASSERT_FALSE(w->closed_b()) << s(h.z->error_text);
    kk_program_l* p = h.top();
    p->paint_list_n->clear_v();
    p->display_v("AB", 3, 5, 4, QChar('R'));
    p->display_v("C", 3, 12, 1, QChar('Y'));
    const QColor red = h.z->Brush_n(QChar('R')).color();
    const QColor yellow = h.z->Brush_n(QChar('Y')).color();
    const QColor grey(210, 210, 210);

    const QImage screen = w->grab().toImage();
    // A box covers its width and one cell more.
    for (int column = 5; column <= 9; ++column)
        EXPECT_EQ(cell_pixel(screen, h.z, 3, column), red) << column;
    EXPECT_EQ(cell_pixel(screen, h.z, 3, 12), yellow);
    EXPECT_EQ(cell_pixel(screen, h.z, 3, 2), grey);
    // A line without items (the fixture's glyphs reach above their line's box).
    EXPECT_EQ(cell_pixel(screen, h.z, 1, 5), grey);

    // A page: the boxes are drawn, nothing else is filled.
    QImage page(screen.size(), QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        h.z->current_painter = &painter;
        h.z->printing = 1;
        p->paint_list_n->on_paint_v(&painter, 1, h.z->cell_size[0], h.z->cell_size[1], h.z->main_font, 0, 0, 0);
        h.z->printing = 0;
        h.z->current_painter = nullptr;
    }
    EXPECT_EQ(cell_pixel(page, h.z, 3, 6), red);
    EXPECT_EQ(cell_pixel(page, h.z, 3, 2), QColor(Qt::white));
    EXPECT_EQ(cell_pixel(page, h.z, 1, 5), QColor(Qt::white));
}

TEST(window_scroll_bars, bars_sit_on_the_edges_and_the_vertical_bar_moves_the_form) {
    kk_form_home h;
    kxmenu_l* w = h.open({h.fixture("run_not.txt")});
    ASSERT_FALSE(w->closed_b());
    h.z->cell_size[0] = 8;
    h.z->cell_size[1] = 16;
    w->z_mt_n->window_size = QSize(658, 417);
    w->scroll_x_n->show_v();
    w->scroll_y_n->show_v();
    EXPECT_EQ(w->scroll_x_n->geometry(), QRect(QPoint(0, 401), QPoint(641, 416)));
    EXPECT_EQ(w->scroll_y_n->geometry(), QRect(QPoint(642, 0), QPoint(657, 416)));

    // The user's moves of the bar (a drag, a click on it) scroll the form.
    kk_program_l* p = h.top();
    p->sw_y_scroll = 1;
    w->scroll_y_n->set_max_large_v(40, 10);
    w->scroll_y_n->setValue(7);
    EXPECT_EQ(p->y_position_i, 8);
    w->scroll_y_n->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(p->y_position_i, 9);
    w->scroll_y_n->setValue(0);
    EXPECT_EQ(p->y_position_i, 1);
    // The runtime's own changes of the bar do not: neither a value it sets, nor a range
    // it takes away from a bar that stands at 5, nor the range it gives back.
    w->scroll_y_n->setValue(5);
    EXPECT_EQ(p->y_position_i, 6);
    w->scroll_y_n->set_value_v(2);
    EXPECT_EQ(w->scroll_y_n->get_value(), 2);
    EXPECT_EQ(p->y_position_i, 6);
    w->scroll_y_n->hide_v();
    EXPECT_EQ(w->scroll_y_n->get_max(), 0);
    EXPECT_EQ(w->scroll_y_n->get_value(), 0);
    EXPECT_EQ(p->y_position_i, 6);
    w->scroll_y_n->set_max_large_v(40, 10);
    EXPECT_EQ(p->y_position_i, 6);
}
