/*
 * Compares text drawn through the window context with pictures painted directly at pixel places
 * worked out by hand, and checks font, window and screen measures. A canvas ties an image and
 * painter to a fresh context; a test adjusts the context, draws, calls finish() and compares the
 * image pixel by pixel or by the area and number of coloured pixels. Columns and rows count from
 * 1, and cells are 8 by 16 pixels unless a test sets another size.
 */
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

#include "kk_test_home.h"
#include "kk_window_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kk_test_print.h"

// Keeps failure messages short. It has to stay outside the unnamed namespace, because googletest
// finds it by argument-dependent lookup in the namespace of QImage, the global one.
void PrintTo(const QImage& image, std::ostream* os) {
    *os << image.width() << "x" << image.height() << " image";
}

namespace {

// Paper, box and ink must differ from one another, since area_of and count_of tell them apart by
// exact colour.
const QColor paper(Qt::white);
const QColor box_colour(0, 0, 255);
const QColor ink(255, 0, 0);
// Fully transparent, so glyphs leave no mark and a background box can be measured as an unbroken
// area.
const QColor no_ink(0, 0, 0, 0);

QFont gothic(int pixels) {
    QFont font("IPAGothic");
    font.setPixelSize(pixels);
    // Whole pixels only, so that two drawings of one glyph compare equal.
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// Large enough for every expected picture: the lowest box, in the printer case, ends at 41 + 15 =
// 56 of 60 rows. RGB32 pixels are opaque, so they compare equal to the opaque colours above.
QImage blank_image() {
    QImage image(120, 60, QImage::Format_RGB32);
    image.fill(paper);
    return image;
}

// A window context drawing into an image, as the window's paint event does.
struct canvas {
    explicit canvas(int main_pixels = 12) : mt(nullptr, nullptr, home.z), image(blank_image()) {
        // The context mt already exists at this point; the centring picks up this font because it
        // is looked up when text is drawn.
        home.z->main_font = gothic(main_pixels);
        painter.begin(&image);
        home.z->current_painter = &painter;
        home.z->screen_painting = 1;
    }
    // Call once, after the last drawing: it ends the painter and clears the context's pointer to
    // it, so nothing can be drawn afterwards.
    QImage finish() {
        painter.end();
        home.z->current_painter = nullptr;
        return image;
    }
    // The order of the members matters. The home must exist before mt, which takes its z, and the
    // painter, declared last, is destroyed before the image it paints on.
    kk_test_home home;
    kk_z_mt_l mt;
    QImage image;
    QPainter painter;
};

// One glyph in UTF-8 and its absolute left pixel, with centring and offsets already worked in.
struct glyph_at {
    const char* text;
    int x;
};

// What the form must look like: the box and each glyph drawn straight at its place.
QImage expected_image(QRect box, QFont font, QColor colour, int baseline,
                      const std::vector<glyph_at>& glyphs) {
    QImage image = blank_image();
    QPainter painter(&image);
    // An empty rectangle stands for no background. The box goes first so that the glyphs lie on
    // top of it.
    if (!box.isEmpty())
        painter.fillRect(box, box_colour);
    painter.setFont(font);
    painter.setPen(colour);
    for (const glyph_at& g : glyphs)
        painter.drawText(QPoint(g.x, baseline), QString::fromUtf8(g.text));
    return image;
}

// The smallest rectangle holding every pixel of the colour, empty when none has it.
QRect area_of(const QImage& image, QColor colour) {
    // Starts as a null rectangle, which adds nothing to a union, so the first matching pixel alone
    // sets the area.
    QRect area;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                area |= QRect(x, y, 1, 1);
    return area;
}

// Complements area_of, which would report the same rectangle for a box with holes or for just two
// opposite corners.
int count_of(const QImage& image, QColor colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) == colour ? 1 : 0;
    return n;
}

// Stands in for the real window: it reports a fixed position and keeps the last size asked for, so
// no window has to be shown.
struct recording_window : kk_window_l {
    QPoint position_n() override { return QPoint(120, 45); }
    void resize_v(int width, int height) override { size = QSize(width, height); }
    QSize size;
};

}  // namespace

// The pixel places in the other tests rest on these advances, 6 for a Latin letter and 12 for a
// wide character. Qt silently substitutes another font when the family is not installed, and this
// test then names the cause.
TEST(CellGrid, FormFontIsTheInstalledGothic) {
    const QFont font = gothic(12);
    EXPECT_EQ(QFontInfo(font).family(), "IPAGothic");
    EXPECT_EQ(QFontMetrics(font).horizontalAdvance("A"), 6);
    EXPECT_EQ(QFontMetrics(font).horizontalAdvance(QString::fromUtf8("漢")), 12);
}

TEST(CellGrid, BackgroundBoxCoversTheCellsOfTheText) {
    struct Case {
        const char* name;
        const char* text;
        int column;
        int row;
        // With 0 the width comes from the text; a positive count replaces it and also gives the
        // box a wider rim.
        int box_cells;
        float x_offset;
        float y_offset;
        QRect box;
    };
    // For column 3, row 2 the cell starts at (16, 16). A text box begins half a cell less 2 pixels
    // further right, 16 + 4 - 2 = 18, and is 2 * 8 = 16 wide and 16 - 1 = 15 high. A box of 5
    // cells begins one pixel left of the cell, at 15, and is 5 * 8 + 7 = 47 wide. The offsets 2.5
    // and 3.7 lead to 20.5 and 19.7, cut to 20 and 19.
    const Case cases[] = {
        {"text cells, half a cell in", "AB", 3, 2, 0, 0, 0, QRect(18, 16, 16, 15)},
        {"box cells", "AB", 3, 2, 5, 0, 0, QRect(15, 16, 47, 15)},
        {"empty text fills one cell", "", 3, 2, 0, 0, 0, QRect(18, 16, 8, 15)},
        {"a wide character counts two cells", "漢A", 1, 1, 0, 0, 0, QRect(2, 0, 24, 15)},
        {"float offsets are cut at the end", "AB", 3, 2, 0, 2.5f, 3.7f, QRect(20, 19, 16, 15)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        canvas t;
        EXPECT_TRUE(t.mt.text_renderer_b(nullptr, QString::fromUtf8(c.text), c.column, c.row,
                                         gothic(12), no_ink, QBrush(box_colour), c.x_offset,
                                         c.y_offset, c.box_cells));
        const QImage image = t.finish();
        EXPECT_EQ(area_of(image, box_colour), c.box);
        // Area and count together prove a solid box; for "AB" that is 16 * 15 = 240 pixels.
        EXPECT_EQ(count_of(image, box_colour), c.box.width() * c.box.height());
    }
}

// On the screen the box moves by 2 + 3 and 1 + 4, which is 5 and 5; in print the print offsets
// come on top, giving 15 and 25. The glyphs move by 2 and 1 in both cases.
TEST(CellGrid, BoxTakesTextAndDrawingAreaOffsetsAndGlyphsTheTextOffsetsAlone) {
    struct Case {
        const char* name;
        int screen_painting;
        int printing;
        QRect box;
        int glyph_dx;
        int glyph_dy;
    };
    // Text offsets 2, 1; drawing-area offsets 3, 4; print offsets 10, 20.
    const Case cases[] = {
        {"screen", 1, 0, QRect(18 + 5, 16 + 5, 16, 15), 2, 1},
        {"printer", 0, 1, QRect(18 + 15, 16 + 25, 16, 15), 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        canvas t;
        kk_z_l* z = t.home.z;
        z->form_offsets[0] = 2;
        z->form_offsets[1] = 1;
        z->form_offsets[2] = 3;
        z->form_offsets[3] = 4;
        z->print_offset[0] = 10;
        z->print_offset[1] = 20;
        // Replaces the value set by the canvas, so that the printer case runs with printing as the
        // only active mode.
        z->screen_painting = c.screen_painting;
        z->printing = c.printing;
        EXPECT_TRUE(t.mt.text_renderer_b(nullptr, "AB", 3, 2, gothic(12), ink, QBrush(box_colour), 0,
                                         0, 0));
        const QImage image = t.finish();
        EXPECT_EQ(image, expected_image(c.box, gothic(12), ink, 32 + c.glyph_dy,
                                        {{"A", 17 + c.glyph_dx}, {"B", 25 + c.glyph_dx}}));
    }
}

TEST(CellGrid, EachGlyphStartsAtItsCellAndSingleWidthGlyphsAreCentred) {
    struct Case {
        const char* name;
        // Sets the context's main font, while draw_pixels sets the font handed to the renderer;
        // they differ in one case to show which of them decides the centring.
        int main_pixels;
        int draw_pixels;
        const char* text;
        float x_offset;
        QRect box;
        std::vector<glyph_at> glyphs;
    };
    // A centred glyph moves right by half the spare width, (8 - 6) / 2 = 1, so "A" in column 3
    // stands at 17 and "B" at 25. At 20 pixels the advance is 10 and the shift would be negative,
    // so it is dropped. With offset 0.7 the sum 17.7 is cut to 17.
    const Case cases[] = {
        // Advance 6 in a cell of 8: one pixel to the right.
        {"half-width glyphs", 12, 12, "AB", 0, QRect(18, 16, 16, 15), {{"A", 17}, {"B", 25}}},
        // The blank is not centred and the wide glyph starts at its first cell; the next
        // glyph comes 16 pixels further right.
        {"blank and wide glyph", 12, 12, "A 漢B", 0, QRect(18, 16, 40, 15),
         {{"A", 17}, {" ", 24}, {"漢", 32}, {"B", 49}}},
        // The centring measures the main font, whatever font the text is drawn in.
        {"centred by the main font", 12, 16, "AB", 0, QRect(18, 16, 16, 15), {{"A", 17}, {"B", 25}}},
        // A glyph wider than its cell is not moved left.
        {"wide font", 20, 20, "AB", 0, QRect(18, 16, 16, 15), {{"A", 16}, {"B", 24}}},
        // Glyph places are cut to whole pixels after the shift is added.
        {"float offset", 12, 12, "AB", 0.7f, QRect(18, 16, 16, 15), {{"A", 17}, {"B", 25}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        canvas t(c.main_pixels);
        EXPECT_TRUE(t.mt.text_renderer_b(nullptr, QString::fromUtf8(c.text), 3, 2,
                                         gothic(c.draw_pixels), ink, QBrush(box_colour), c.x_offset,
                                         0, 0));
        // The baseline 32 is the row's top, 16, plus one cell height of 16.
        EXPECT_EQ(t.finish(), expected_image(c.box, gothic(c.draw_pixels), ink, 32, c.glyphs));
    }
}

TEST(CellGrid, CellSizeOfTheFullFormIsTheCallersAndOfTheShortFormTheContexts) {
    // This form takes a mode, 0 here, before the text and the cell width and height at the end;
    // the context keeps its own cell size.
    canvas full;
    EXPECT_TRUE(full.mt.text_renderer_b(nullptr, 0, "A", 2, 2, gothic(12), ink, QBrush(box_colour),
                                        0, 0, 0, 10, 20));
    // Left (2-1)*10 + 5 - 2, top 20, one cell of 10 by 19; the glyph shifted by (10-6)/2.
    // Its baseline lies one cell of the context's height (16) below the top.
    EXPECT_EQ(full.finish(), expected_image(QRect(13, 20, 10, 19), gothic(12), ink, 36, {{"A", 12}}));

    // The same call without a cell size takes 10 by 20 from the context. Box and glyph column stay
    // as before, but the baseline drops to 20 + 20 = 40 because the context's height is now 20.
    canvas short_form;
    short_form.home.z->cell_size[0] = 10;
    short_form.home.z->cell_size[1] = 20;
    EXPECT_TRUE(short_form.mt.text_renderer_b(nullptr, "A", 2, 2, gothic(12), ink,
                                              QBrush(box_colour), 0, 0, 0));
    EXPECT_EQ(short_form.finish(),
              expected_image(QRect(13, 20, 10, 19), gothic(12), ink, 40, {{"A", 12}}));
}

// With neither screen painting nor printing set up by the test, mode 0 leaves the image untouched.
// Mode 1 still draws the glyphs at their usual places, but without the box and in black instead of
// the ink passed in. Both answer true, so the result does not tell whether anything was drawn.
TEST(CellGrid, OutsidePaintingOnlyTheUnguardedModeDrawsAndItDrawsBlack) {
    struct Case {
        const char* name;
        int mode;
        QColor expected_ink;
    };
    const Case cases[] = {
        {"mode 0 draws nothing", 0, QColor()},
        {"other modes draw in black", 1, QColor(Qt::black)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        canvas t;
        t.home.z->screen_painting = 0;
        EXPECT_TRUE(t.mt.text_renderer_b(nullptr, c.mode, "AB", 3, 2, gothic(12), ink,
                                         QBrush(box_colour), 0, 0, 0, 8, 16));
        const QImage image = t.finish();
        // An invalid colour in the table marks the case in which nothing may be drawn.
        if (c.expected_ink.isValid())
            EXPECT_EQ(image, expected_image(QRect(), gothic(12), c.expected_ink, 32,
                                            {{"A", 17}, {"B", 25}}));
        else
            EXPECT_EQ(image, blank_image());
    }
}

TEST(CellGrid, GuardedGlyphDrawingCutsToWholePixelsAndAnswersTrueWithoutDrawing) {
    canvas painting;
    // This call takes pixels instead of cells: 16.9 and 0.9 are cut to 16 and 0, nothing is
    // centred, and the baseline lies one cell height below, at 16.
    EXPECT_TRUE(painting.mt.text_renderer2_b(nullptr, "A", 16.9f, 0.9f, gothic(12), ink));
    EXPECT_EQ(painting.finish(), expected_image(QRect(), gothic(12), ink, 16, {{"A", 16}}));

    canvas idle;
    idle.home.z->screen_painting = 0;
    EXPECT_TRUE(idle.mt.text_renderer2_b(nullptr, "A", 16, 0, gothic(12), ink));
    EXPECT_EQ(idle.finish(), blank_image());
}

// The width is the advance of the whole text, not a number of cells: "AB" at 12 pixels gives 6 + 6
// = 12, and the empty text gives 0.
TEST(CellGrid, FontWidthIsTheAdvanceInTheMainFont) {
    struct Case {
        int pixels;
        const char* text;
        int width;
    };
    const Case cases[] = {{12, "A", 6}, {12, "漢", 12}, {12, "AB", 12}, {16, "A", 8}, {12, "", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.pixels));
        kk_test_home home;
        home.z->main_font = gothic(c.pixels);
        kk_z_mt_l mt(nullptr, nullptr, home.z);
        EXPECT_EQ(mt.font_width(QString::fromUtf8(c.text)), c.width);
    }
}

// The width is 640 + 8 for the frame + 2 for the text offset + 1 = 651, the height 400 + 27 + 1 =
// 428. The result is both kept in the context and passed on to the window.
TEST(WindowGeometry, WindowIsTheFormPlusFrameTextOffsetAndOnePixel) {
    kk_test_home home;
    recording_window window;
    kk_z_mt_l mt(&window, &window, home.z);
    home.z->form_offsets[0] = 2;
    home.z->form_offsets[4] = 8;
    home.z->form_offsets[5] = 27;
    mt.window_size_v(640, 400);
    EXPECT_EQ(mt.window_size, QSize(651, 428));
    EXPECT_EQ(window.size, QSize(651, 428));
}

TEST(WindowGeometry, WindowPointComesFromTheWidgetOrIsZero) {
    kk_test_home home;
    recording_window window;
    kk_z_mt_l with_window(&window, &window, home.z);
    with_window.window_point_v();
    EXPECT_EQ(with_window.window_point, QPoint(120, 45));

    kk_z_mt_l without(nullptr, nullptr, home.z);
    // Starts away from zero so that the check below proves the point is reset and not just left as
    // it was.
    without.window_point = QPoint(5, 5);
    without.window_point_v();
    EXPECT_EQ(without.window_point, QPoint(0, 0));
    // Without a window the size is still worked out and kept: 10 + 1 each way, as no offsets are
    // set.
    without.window_size_v(10, 10);
    EXPECT_EQ(without.window_size, QSize(11, 11));
}

// Compared with what Qt reports and not with fixed numbers, so the test holds on a screen of any
// size.
TEST(WindowGeometry, DesktopSizeIsThePrimaryScreens) {
    kk_test_home home;
    kk_z_mt_l mt(nullptr, nullptr, home.z);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_GT(screen.width(), 0);
    EXPECT_EQ(mt.x_desktop_size(), screen.width());
    EXPECT_EQ(mt.y_desktop_size(), screen.height());
}
