#include "kk_z_mt_l.h"

#include <QException>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "kk_window_l.h"
#include "kk_z_l.h"

namespace {

bool drawing_b(kk_z_l* z) {
    return z->screen_painting == 1 || z->printing == 1;
}

QRect desktop_n() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

}  // namespace

void kk_z_mt_l::window_point_v() {
    try {
        window_point = widget_n ? widget_n->position_n() : QPoint(0, 0);
    } catch (const QException&) {
        window_point = QPoint(0, 0);
    }
}

void kk_z_mt_l::window_size_v(int width, int height) {
    const int outer_width = width + z_p->form_offsets[4] + z_p->form_offsets[0] + 1;
    const int outer_height = height + z_p->form_offsets[5] + 1;
    window_size = QSize(outer_width, outer_height);
    if (widget_n)
        widget_n->resize_v(outer_width, outer_height);
}

int kk_z_mt_l::x_desktop_size() {
    return desktop_n().width();
}

int kk_z_mt_l::y_desktop_size() {
    return desktop_n().height();
}

void kk_z_mt_l::fill_rect_geta_v(QPainter* painter, QBrush brush, float x, float y, float width,
                                 float height) {
    if (!drawing_b(z_p))
        return;
    z_p->fill_rect_v(painter, brush, x + z_p->form_offsets[0] + z_p->get_x_offset2_f(),
                     y + z_p->form_offsets[1] + z_p->get_y_offset2_f(), width, height);
}

void kk_z_mt_l::draw_string_geta_v(QPainter*, QString text, QFont font, QColor colour, float x,
                                   float y) {
    QPainter* target = z_p->current_painter;
    if (!target)
        return;
    target->setFont(font);
    target->setPen(colour);
    // The baseline lies one cell below the top of the row.
    target->drawText(QPoint(static_cast<int>(x + z_p->form_offsets[0]),
                            static_cast<int>(y + z_p->cell_size[1] + z_p->form_offsets[1])),
                     text);
}

bool kk_z_mt_l::text_renderer2_b(QPainter* painter, QString text, float x, float y, QFont font,
                                 QColor colour) {
    if (!drawing_b(z_p))
        return true;
    try {
        draw_string_geta_v(painter, text, font, colour, static_cast<int>(x), static_cast<int>(y));
    } catch (const QException&) {
        return false;
    }
    return true;
}

// Written twice less written once: the advance of the text alone, whatever the font
// adds at the ends of a run.
int kk_z_mt_l::font_width(QString text) {
    return z_p->x_font_size(text + text) - z_p->x_font_size(text);
}

bool kk_z_mt_l::text_renderer_b(QPainter* painter, int mode, QString text, int column, int row,
                                QFont font, QColor colour, QBrush brush, float x_offset,
                                float y_offset, int box_cells, int cell_width, int cell_height) {
    const float top = (row - 1) * cell_height + y_offset;
    const int cells = z_p->form_length(text);

    float left;
    int width;
    if (box_cells != 0) {
        left = ((column - 1) * cell_width - 1) + x_offset;
        width = (box_cells + 1) * cell_width - 1;
    } else {
        left = ((column - 1) * cell_width + cell_width / 2 - 2) + x_offset;
        width = text.isEmpty() ? cell_width : cells * cell_width;
    }
    fill_rect_geta_v(painter, brush, left, top, width, cell_height - 1);
    if (text.isEmpty())
        return true;

    // Each glyph starts at its own cell, whatever the font's advance widths, so that
    // the text keeps to the grid.
    bool result = true;
    float x = (column - 1) * cell_width + x_offset;
    for (int i = 0; i < text.length();) {
        const int units = z_p->draw_string_len(text, i);
        const QString glyph = text.mid(i, units);
        const int glyph_cells = z_p->form_length(glyph);
        int shift = 0;
        if (glyph_cells == 1 && glyph != " ") {
            shift = (cell_width - font_width(glyph)) / 2;
            if (shift < 0)
                shift = 0;
        }
        if (mode == 0)
            result = text_renderer2_b(painter, glyph, x + shift, top, font, colour);
        else
            draw_string_geta_v(painter, glyph, font, QColor(Qt::black), x + shift, top);
        x += glyph_cells * cell_width;
        i += units;
    }
    return result;
}

bool kk_z_mt_l::text_renderer_b(QPainter* painter, QString text, int column, int row, QFont font,
                                QColor colour, QBrush brush, float x_offset, float y_offset,
                                int box_cells) {
    return text_renderer_b(painter, 0, text, column, row, font, colour, brush, x_offset, y_offset,
                           box_cells, z_p->cell_size[0], z_p->cell_size[1]);
}
