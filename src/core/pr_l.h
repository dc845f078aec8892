#ifndef PR_L_H
#define PR_L_H

#include <QVector>

class kk_program_l;

// List of program levels; it owns its elements. Every operation is a member of kk_z_l.
struct pr_l {
    QVector<kk_program_l*> v;
};

#endif
