#ifndef I_L_H
#define I_L_H

#include <QVector>

// The int list: a bare record; every operation on it is a member of kk_z_l.
struct i_l {
    QVector<int> v;
};

#endif
