#ifndef RE_L_H
#define RE_L_H

#include <QVector>

class kk_read_l;

// List of line readers; it owns its elements. Every operation is a member of kk_z_l.
struct re_l {
    QVector<kk_read_l*> v;
};

#endif
