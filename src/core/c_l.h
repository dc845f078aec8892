#ifndef C_L_H
#define C_L_H

#include <QChar>
#include <QVector>

// The character list: a bare record; every operation on it is a member of kk_z_l.
struct c_l {
    QVector<QChar> v;
};

#endif
