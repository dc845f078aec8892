#ifndef KK_PAINT_L_H
#define KK_PAINT_L_H

#include <QBrush>
#include <QFont>
#include <QString>

class kk_z_l;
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

    // Takes the new place, width, text, family and brush; the result means nothing.
    bool set_b(int row, int column, int width, QString text, QString family, QFont font, QBrush brush);

    kk_z_l* z_p = nullptr;
    kk_z_mt_l* z_mt_p = nullptr;
    QString text_s;
    QString colour_s;
    QString family_s;
    int column_i = 0;
    int row_i = 0;
    int width_i = 0;
    QBrush brush_n;
};

#endif
