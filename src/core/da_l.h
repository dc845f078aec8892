#ifndef DA_L_H
#define DA_L_H

#include <QVector>

class kk_data_l;

// List of data items; it owns its elements. Every operation is a member of kk_z_l.
struct da_l {
    QVector<kk_data_l*> v;
};

#endif
