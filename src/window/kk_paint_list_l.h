#ifndef KK_PAINT_LIST_L_H
#define KK_PAINT_LIST_L_H

#include <QBrush>
#include <QFont>
#include <QString>

#include "pa_l.h"

class QPainter;
class kk_paint_l;
class kk_z_l;
class kk_z_mt_l;

// The paint list of one program level: the text items painted on the character grid,
// ordered by row and then column, never two at the same row and column. The level
// makes it with itself and clears and frees it with itself. Painting the list on the
// window happens inside the window's paint event or a printed page only.
class kk_paint_list_l {
public:
    kk_paint_list_l(kk_z_l* z, kk_z_mt_l* z_mt);
    ~kk_paint_list_l();
    kk_paint_list_l(const kk_paint_list_l&) = delete;
    kk_paint_list_l& operator=(const kk_paint_list_l&) = delete;

    // Puts the text at (row, column): the item already there takes the new width, text,
    // family and brush; otherwise a new item goes in at its place in the order. TABs and
    // line breaks of the text become '?'.
    void add_v(QString text, int row, int column, int width, QString family, QFont font, QBrush brush);
    // Paints the whole list on the window in the main font.
    void on_paint_v();
    // Paints the whole list: mode 0 the window (with the background between and after
    // the items), 1 a printer page (the items alone).
    void on_paint_v(QPainter* painter, int mode, float cell_width, float cell_height, QFont font, float x0,
                    float y0, float unused);
    // Removes every item of the row.
    void remove_v(int row);
    // Empties the list.
    void clear_v();

    // The items in their order; null past the end.
    int count_i();
    kk_paint_l* at_n(int i);
    // The item at exactly (row, column), or null.
    kk_paint_l* find_n(int row, int column);

    kk_z_l* z_p = nullptr;
    kk_z_mt_l* z_mt_p = nullptr;
    pa_l* items_n = nullptr;
};

#endif
