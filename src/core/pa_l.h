#ifndef PA_L_H
#define PA_L_H

#include <QVector>

class kk_paint_l;

// List of paint items; it owns its elements. Every operation is a member of kk_z_l.
struct pa_l {
    QVector<kk_paint_l*> v;
};

#endif
