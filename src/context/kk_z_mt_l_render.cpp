#include "kk_z_mt_l.h"

#include <QException>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QHash>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRawFont>
#include <QScreen>
#include <QVector>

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

// The baseline point of a glyph whose cell starts at x, y: one cell below the top of the
// row, in the form's place on the window.
QPoint glyph_point_n(kk_z_l* z, float x, float y) {
    return QPoint(static_cast<int>(x + z->form_offsets[0]), static_cast<int>(y + z->cell_size[1] + z->form_offsets[1]));
}

// The few fonts a form paints with, each with what its glyphs need again on every
// paint: the advance widths of the form font, and the glyph of each character in the
// painted font as the painter's device resolves it. A paint meets only a handful of
// fonts; a table that outgrows that starts over.
struct font_cache {
    QFont font;
    int dpi = 0;
    QHash<QString, int> widths;
    QRawFont raw;
    QHash<ushort, quint32> glyphs;
};

font_cache* font_cache_n(QVector<font_cache>& caches, const QFont& font, int dpi) {
    for (font_cache& cache : caches)
        if (cache.dpi == dpi && cache.font == font)
            return &cache;
    if (caches.size() >= 16)
        caches.clear();
    caches.append(font_cache());
    caches.last().font = font;
    caches.last().dpi = dpi;
    return &caches.last();
}

QVector<font_cache>& width_caches() {
    static QVector<font_cache> caches;
    return caches;
}

QVector<font_cache>& glyph_caches() {
    static QVector<font_cache> caches;
    return caches;
}

// Characters that a one-character text lays out as the font's own glyph for it, with
// no shaping, no fallback font and no mark of its own: Latin letters and signs, and the
// Japanese kana, ideographs and width forms. Any other goes through the text layout.
bool plain_glyph_b(QChar c) {
    const ushort u = c.unicode();
    return (u >= 0x20 && u < 0x7F) || (u >= 0xA0 && u < 0x300) ||
           (u >= 0x3000 && u < 0xA000 && u != 0x3099 && u != 0x309A) || (u >= 0xFF01 && u < 0xFFF0);
}

// Whether the painter draws a run of plain glyphs exactly as it draws each alone: no
// decoration or case change that the text layout adds, no transformation.
bool glyph_run_b(QPainter* painter, const QFont& font) {
    return !font.underline() && !font.overline() && !font.strikeOut() && font.capitalization() == QFont::MixedCase &&
           painter->transform().isIdentity() && painter->device() &&
           painter->paintEngine() && painter->paintEngine()->type() == QPaintEngine::Raster;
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
    target->drawText(glyph_point_n(z_p, x, y), text);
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
    font_cache* cache = font_cache_n(width_caches(), z_p->main_font, 0);
    const auto found = cache->widths.constFind(text);
    if (found != cache->widths.constEnd())
        return found.value();
    const QFontMetrics metrics(z_p->main_font);
    const int width = metrics.horizontalAdvance(text + text) - metrics.horizontalAdvance(text);
    cache->widths.insert(text, width);
    return width;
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
    // the text keeps to the grid. Font and pen are the item's for all its glyphs; the
    // plain glyphs go out as one run at their cells, the others one by one through the
    // text layout.
    QPainter* target = z_p->current_painter;
    if (!target || (mode == 0 && !drawing_b(z_p)))
        return true;
    const QColor pen = mode == 0 ? colour : QColor(Qt::black);
    try {
        target->setFont(font);
        target->setPen(pen);
        const bool run = z_p->printing != 1 && glyph_run_b(target, font);
        font_cache* glyphs =
            run ? font_cache_n(glyph_caches(), target->font(), target->device()->logicalDpiY()) : nullptr;
        if (glyphs && !glyphs->raw.isValid())
            glyphs->raw = QRawFont::fromFont(target->font());
        QVector<quint32> indexes;
        QVector<QPointF> points;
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
            const QPoint point = glyph_point_n(z_p, x + shift, top);
            quint32 index = 0;
            if (glyphs && units == 1 && plain_glyph_b(glyph.at(0))) {
                const ushort u = glyph.at(0).unicode();
                const auto found = glyphs->glyphs.constFind(u);
                if (found != glyphs->glyphs.constEnd()) {
                    index = found.value();
                } else {
                    const QVector<quint32> found_indexes = glyphs->raw.glyphIndexesForString(glyph);
                    index = found_indexes.size() == 1 ? found_indexes.at(0) : 0;
                    glyphs->glyphs.insert(u, index);
                }
            }
            if (index != 0) {
                indexes.append(index);
                points.append(point);
            } else {
                target->drawText(point, glyph);
            }
            x += glyph_cells * cell_width;
            i += units;
        }
        if (!indexes.isEmpty()) {
            QGlyphRun glyph_run;
            glyph_run.setRawFont(glyphs->raw);
            glyph_run.setGlyphIndexes(indexes);
            glyph_run.setPositions(points);
            target->drawGlyphRun(QPointF(0, 0), glyph_run);
        }
    } catch (const QException&) {
        return false;
    }
    return true;
}

bool kk_z_mt_l::text_renderer_b(QPainter* painter, QString text, int column, int row, QFont font,
                                QColor colour, QBrush brush, float x_offset, float y_offset,
                                int box_cells) {
    return text_renderer_b(painter, 0, text, column, row, font, colour, brush, x_offset, y_offset,
                           box_cells, z_p->cell_size[0], z_p->cell_size[1]);
}
