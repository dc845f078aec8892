#ifndef KK_SECTION_L_RUN_H
#define KK_SECTION_L_RUN_H

#include <QString>
#include <QVector>

#include "kk_section_l.h"
#include "s_l.h"

// What lives only as long as one call of kk_section_l::section: the mode, the label
// table, the unreplaced text, the statement's trace line and error detail, and the
// work state of a row loop.
struct kk_section_l::run_l {
    int mode = 0;
    QVector<QString> label_names;
    QVector<int> label_positions;
    bool labels_built = false;
    // The statement ran SQL: a failure writes the database-error trace line.
    bool db_trace = false;
    QString unreplaced;
    QString trace;
    QString detail;
    // Operands read for the statement: 1, or the count at which the third chain matched.
    int operands = 1;
    // Row loop: slot 1, 2 (the NEXT statements), 4 SQL_SET or 5 SQL_REPEAT.
    int slot = 0;
    s_l* rows = nullptr;
    int repeat = 1;
};

#endif
