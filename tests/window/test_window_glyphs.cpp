// Whole glyphs on the window: a field's text keeps its ink against the same font drawn
// alone, and the caret's box holds the character it stands on, with the font entries
// of the fixtures and of the demo, the demo's at several zooms.
#include <QFile>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "kk_data_l.h"
#include "kk_form_window.h"
#include "kk_keyboard_l.h"
#include "kk_test_print.h"

namespace {

std::string s(const QString& text) { return text.toStdString(); }

// A field that only shows (A) with empty lines around it, and a field with the caret (B).
const QStringList glyph_program = {"PROGRAM=NOT", "DATA={O}A{12}", "DATA=B{12}", "FORM=", "FORM=", "FORM=",
                                   "FORM=@@@@@@@@@@@@", "FORM=", "FORM=", "FORM=@@@@@@@@@@@@"};

// The level's DATA item of that name.
kk_data_l* data_item(kk_program_l* p, QString name) {
    p->find_index_i = 0;
    return p->find_name_b(name, p->da_data_n) ? p->found_item_n : nullptr;
}

bool dark_b(QRgb pixel) { return qGray(pixel) < 128; }

int dark_count(const QImage& image, QRect area) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.rect().contains(x, y) && dark_b(image.pixel(x, y)))
                ++count;
    return count;
}

// The text as the window places it (each glyph at its own cell, a one-cell glyph centred)
// but drawn alone on a page as large as the window, in the given pen on the given paper.
QImage alone_image(kxmenu_l* w, QSize size, QString text, int column, int line, QColor pen, QColor paper) {
    kk_z_l* z = w->z_n;
    QImage image(size, QImage::Format_RGB32);
    image.fill(paper);
    QPainter painter(&image);
    painter.setFont(z->main_font);
    painter.setPen(pen);
    int x = (column - 1) * z->cell_size[0] + z->form_offsets[0];
    const int baseline = line * z->cell_size[1] + z->form_offsets[1];
    for (int i = 0; i < text.size(); i += z->draw_string_len(text, i)) {
        const QString glyph = text.mid(i, z->draw_string_len(text, i));
        const int cells = z->form_length(glyph);
        const int shift = cells == 1 ? qMax(0, (z->cell_size[0] - w->z_mt_n->font_width(glyph)) / 2) : 0;
        painter.drawText(QPoint(x + shift, baseline), glyph);
        x += cells * z->cell_size[0];
    }
    return image;
}

// The smallest rectangle that holds every pixel unlike the paper.
QRect ink_rect(const QImage& image, QColor paper) {
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != paper)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

}  // namespace

TEST(window_glyphs, a_field_keeps_its_ink_and_the_caret_box_holds_its_character) {
    const QString fixtures = QString(KK_FIXTURES_DIR);
    // The language files the demo and the set-up command install.
    const QString demo = fixtures + "/../../share";
    const struct {
        QString language_file;
        const char* options;
        // The fixtures' fonts are taller than their cells: no box can hold them whole.
        bool caret_holds;
    } fonts[] = {
        {fixtures + "/K32LANGENU.TXT", "/", false}, {fixtures + "/K32LANGJAU.TXT", "/", false},
        {demo + "/K32LANGENU.TXT", "/", true},      {demo + "/K32LANGJAU.TXT", "/", true},
        // At 125 the cells are 22 pixels high and the brackets' ink 23 rows: their top
        // stays above the caret's box (the glyph itself is whole).
        {demo + "/K32LANGENU.TXT", "30/600/125", false}, {demo + "/K32LANGENU.TXT", "30/600/150", true},
        {demo + "/K32LANGENU.TXT", "30/600/200", true},
    };
    const char* texts[] = {"gypq", "[],;", "12.5", "ABCD", "日本"};
    for (const auto& font : fonts) {
        kk_form_home h;
        const QString bin = h.home.path("K/BIN") + h.z->version_name + "/" + h.z->version_name + "LANG";
        QFile::remove(bin + "ENU.TXT");
        ASSERT_TRUE(QFile::copy(font.language_file, bin + "ENU.TXT")) << s(font.language_file);
        kxmenu_l* w = h.open({"EN", font.options, h.program("GLYPHS.TXT", glyph_program)});
        ASSERT_FALSE(w->closed_b()) << s(h.z->error_text);
        kk_program_l* p = h.top();
        kk_data_l* shown = data_item(p, "A");
        kk_data_l* typed = data_item(p, "B");
        ASSERT_EQ(p->current_item_n, typed);
        const int ch = h.z->cell_size[1];
        const QString where = font.language_file.section('/', -2) + " " + font.options;
        for (const char* utf8 : texts) {
            const QString text = QString::fromUtf8(utf8);
            shown->value_s = text;
            p->display_v(1, shown, 0, 0);
            p->keyboard_n->set_key_s(text, 0, 0);
            p->keyboard_n->display_v();
            const QImage screen = w->grab().toImage().convertToFormat(QImage::Format_RGB32);

            // The field's lines and the empty lines around it hold no other ink.
            const QRect band(0, (shown->line - 2) * ch, screen.width(), 3 * ch);
            const QImage alone = alone_image(w, screen.size(), text, shown->column, shown->line, Qt::black, Qt::white);
            const int drawn = dark_count(alone, band);
            ASSERT_GT(drawn, 0) << s(where) << " " << utf8;
            EXPECT_GE(dark_count(screen, band), drawn * 95 / 100) << s(where) << " " << utf8 << " of " << drawn;

            // The first character under the caret, white on black: wherever the glyph
            // alone has ink, the window shows the same.
            if (!font.caret_holds)
                continue;
            const QString first = text.left(h.z->draw_string_len(text, 0));
            const QImage caret = alone_image(w, screen.size(), first, p->keyboard_n->caret_column(),
                                             p->keyboard_n->caret_line(), Qt::white, Qt::black);
            const QRect ink = ink_rect(caret, Qt::black);
            int lost = 0;
            for (int y = ink.top(); y <= ink.bottom(); ++y)
                for (int x = ink.left(); x <= ink.right(); ++x)
                    if (qAbs(qGray(screen.pixel(x, y)) - qGray(caret.pixel(x, y))) > 12)
                        ++lost;
            EXPECT_EQ(lost, 0) << s(where) << " " << utf8 << " caret box " << s(QString("%1,%2 %3x%4")
                                   .arg(ink.x()).arg(ink.y()).arg(ink.width()).arg(ink.height()));
        }
    }
}
