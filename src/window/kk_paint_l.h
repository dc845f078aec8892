#ifndef KK_PAINT_L_H
#define KK_PAINT_L_H

#include <QBrush>
#include <QFont>
#include <QString>

class QPainter;
class kk_z_l;
class kk_zz_l;
class kk_z_mt_l;

// One text item painted on the character grid: its 1-based row and column, its width
// in cells, the text and the brush of its box. The font a producer gives is not kept:
// the whole list is painted in the font of the paint call.
class kk_paint_l {
public:
    kk_paint_l() = default;
    kk_paint_l(int row, int column, int width, QString text, QString family, QFont font, QBrush brush,
               kk_z_l* z, kk_z_mt_l* z_mt);
    ~kk_paint_l() = default;

    // Paints this item alone on the window, with no background around it.
    void on_paint_v();
    // The worker of list and single paints: mark, line and x carry the cursor in their
    // floats (-1 in mark: a single item); mode 0 the window, 1 a printer page.
    void on_paint_v(QPainter* painter, kk_zz_l* mark, kk_zz_l* line, kk_zz_l* x, float right_limit, int mode,
                    float cell_width, float cell_height, QFont font, float x0, float y0, float unused);
    // Takes the new place, width, text, family and brush; the result means nothing.
    bool set_b(int row, int column, int width, QString text, QString family, QFont font, QBrush brush);

    kk_z_l* z_p = nullptr;
    kk_z_mt_l* z_mt_p = nullptr;
    QString text_s;
    QString family_s;
    int column_i = 0;
    int row_i = 0;
    int width_i = 0;
    QBrush brush_n;
};

#endif
