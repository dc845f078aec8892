#include "kk_z_l.h"

#include <QFontMetrics>
#include <QPainter>

// Drawing helpers of the form runner; the launcher's build has none of them.

QBrush kk_z_l::Brush_n(QChar letter) {
    const int index = colour_letters.indexOf(letter);
    const int palette_index = index >= 0 ? index : colour_index[2];
    return palette.value(palette_index);
}

QFont kk_z_l::font_n(QString family, float size) {
    QFont font(family);
    const int points = static_cast<int>(size);
    font.setPointSize(points > 0 ? points : 1);
    return font;
}

int kk_z_l::x_font_size(QString text) {
    return QFontMetrics(main_font).horizontalAdvance(text);
}

float kk_z_l::get_x_offset2_f() {
    return static_cast<float>(form_offsets[2] + (printing == 1 ? print_offset[0] : 0));
}

float kk_z_l::get_y_offset2_f() {
    return static_cast<float>(form_offsets[3] + (printing == 1 ? print_offset[1] : 0));
}

void kk_z_l::fill_rect_v(QPainter*, QBrush brush, float x, float y, float width, float height) {
    if ((screen_painting != 1 && printing != 1) || !current_painter)
        return;
    // The four values are cut to whole pixels before the far corner is formed.
    const int left = static_cast<int>(x);
    const int top = static_cast<int>(y);
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    current_painter->fillRect(QRect(QPoint(left, top), QPoint(left + w - 1, top + h - 1)), brush);
}
