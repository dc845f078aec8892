#ifndef F_L_H
#define F_L_H

#include <QVector>

// The float list: a bare record; every operation on it is a member of kk_z_l.
struct f_l {
    QVector<float> v;
};

#endif
