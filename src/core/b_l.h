#ifndef B_L_H
#define B_L_H

#include <QVector>

// The byte list: a bare record; every operation on it is a member of kk_z_l.
struct b_l {
    QVector<signed char> v;
};

#endif
