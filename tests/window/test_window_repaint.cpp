// What a key repaints on the real window and how the form's text reaches the screen: one
// paint of the changed cells a key, leaving the window as a full paint draws it, and
// the glyphs of an item drawn together exactly as they are drawn one by one.
#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPicture>
#include <QScreen>
#include <gtest/gtest.h>

#include "kk_click_window.h"
#include "kk_paint_l.h"
#include "kk_paint_list_l.h"
#include "kk_wait_for.h"
#include "kk_z_mt_l.h"

namespace {

// The paint events of a widget and the region they cover.
struct paint_counter : QObject {
    int events = 0;
    QRegion region;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++events;
            region += static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }
};

}  // namespace

TEST(window_repaint, a_key_paints_the_cells_it_changed_once_and_the_screen_matches_a_full_paint) {
    kk_click_window e(QString(KK_FIXTURES_DIR) + "/programs/editor_not.txt");
    ASSERT_FALSE(e.w->closed_b()) << e.z->error_text.toStdString();
    QApplication::processEvents();
    paint_counter counter;
    e.w->installEventFilter(&counter);
    const struct {
        int key;
        const char* text;
    } keys[] = {{Qt::Key_A, "a"}, {Qt::Key_B, "b"}, {Qt::Key_Backspace, ""}, {Qt::Key_Insert, ""}, {Qt::Key_C, "c"}};
    for (const auto& k : keys) {
        SCOPED_TRACE(std::to_string(k.key));
        counter.events = 0;
        counter.region = QRegion();
        e.key(k.key, k.text);
        EXPECT_EQ(counter.events, 0);
        // The paint comes when the platform asks for it, after the key's events.
        EXPECT_TRUE(kk_wait_for([&] { return counter.events > 0; }, 5000));
        QApplication::processEvents();
        EXPECT_EQ(counter.events, 1);
        // The field's line, not the window.
        const QRect painted = counter.region.boundingRect();
        EXPECT_LT(painted.width() * painted.height(), e.w->width() * e.w->height() / 2);
        EXPECT_TRUE(painted.contains(e.at(1, 4)));
        // What the screen shows is what a paint of the whole window draws.
        const QImage screen = e.w->screen()->grabWindow(e.w->winId()).toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(screen, e.grab().convertToFormat(QImage::Format_RGB32));
    }
    EXPECT_EQ(e.top()->paint_list_n->find_n(4, 1)->text_s.left(2).toStdString(), "AC");
}

TEST(window_repaint, the_glyphs_of_an_item_drawn_together_match_them_drawn_one_by_one) {
    kk_click_window e(QString(KK_FIXTURES_DIR) + "/programs/editor_not.txt");
    ASSERT_FALSE(e.w->closed_b()) << e.z->error_text.toStdString();
    // Letters, narrow and wide kana, ideographs, a combining mark, a character beyond
    // the basic plane and one that no font has.
    const QString text = QString::fromUtf8("Ab1 j;\xef\xbd\xb1\xef\xbe\x9e\xe3\x81\x82\xe5\x85\xa8 x\xcc\x81\xc3\xa9") +
                         QString::fromUcs4(U"\U0001D49C\uE000W");
    const auto draw = [&](QPaintDevice* device) {
        QPainter painter(device);
        e.z->current_painter = &painter;
        e.z->screen_painting = 1;
        e.w->z_mt_n->text_renderer_b(&painter, text, 2, 2, e.z->main_font, QColor(Qt::black), e.z->Brush_n(QChar('W')),
                                     0.0f, 0.0f, 0);
        e.w->z_mt_n->text_renderer_b(&painter, text, 3, 4, e.z->main_font, QColor(Qt::blue), e.z->Brush_n(QChar('Y')),
                                     0.0f, 0.0f, 30);
        e.z->screen_painting = 0;
        e.z->current_painter = nullptr;
    };
    const QSize size(40 * e.z->cell_size[0], 6 * e.z->cell_size[1]);
    QImage together(size, QImage::Format_RGB32);
    together.fill(Qt::white);
    draw(&together);
    // A picture records each drawing call, and plays them back one by one.
    QPicture recorded;
    draw(&recorded);
    QImage one_by_one(size, QImage::Format_RGB32);
    one_by_one.fill(Qt::white);
    {
        QPainter painter(&one_by_one);
        recorded.play(&painter);
    }
    QImage blank(size, QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_NE(together, blank);
    EXPECT_EQ(together, one_by_one);
}
