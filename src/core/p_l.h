#ifndef P_L_H
#define P_L_H

#include <QVector>

class kk_print_l;

// List of print records; it owns its elements. Every operation is a member of kk_z_l.
struct p_l {
    QVector<kk_print_l*> v;
};

#endif
