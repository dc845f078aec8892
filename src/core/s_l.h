#ifndef S_L_H
#define S_L_H

#include <QString>
#include <QVector>

// The text list: a bare record; every operation on it is a member of kk_z_l.
struct s_l {
    QVector<QString> v;
};

#endif
