#ifndef KK_NAME_CASES_H
#define KK_NAME_CASES_H

#include <QString>
#include <gtest/gtest.h>
#include <vector>

#include "kk_db_l.h"
#include "kk_program_window.h"

// One evaluation as a table row: the name, the result, the value, the kind and the
// error text the call leaves (it starts empty).
struct kk_name_case {
    QString name;
    bool ok;
    QString value;
    QChar kind;
    QString error;
};

inline void kk_expect_names(kk_program_l* program, const std::vector<kk_name_case>& cases, int sw = 0) {
    for (const kk_name_case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const kk_evaluation r = kk_evaluate(program, c.name, sw);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.value, c.value);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.error, c.error);
    }
}

// The dialect of one database kind for the window's system code, as a change of the
// product sets it (the kind letter first, then the record).
inline void kk_use_kind(kk_program_window& w, QChar kind) {
    w.z->db_kind = kind;
    w.mt.db_n->set_b(kind, w.z->system_code, "");
}

inline QString kk_not_found(QString name) { return "not found (data name) (" + name + ") "; }

// The eight kind letters, in the order of the tables of the tests.
inline const QString kk_name_kinds = "MOIPLDFH";

#endif
