#ifndef WR_L_H
#define WR_L_H

#include <QVector>

class kk_write_l;

// List of text writers; it owns its elements. Every operation is a member of kk_z_l.
struct wr_l {
    QVector<kk_write_l*> v;
};

#endif
