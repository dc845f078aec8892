#ifndef KK_PAINT_L_H
#define KK_PAINT_L_H

#include <QBrush>
#include <QString>

// One text item painted on the character grid.
class kk_paint_l {
public:
    kk_paint_l() = default;
    ~kk_paint_l() = default;

    QString text_s;
    QString colour_s;
    int column_i = 0;
    int row_i = 0;
    int width_i = 0;
    QBrush brush_n;
};

#endif
