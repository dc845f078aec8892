#ifndef KK_PROGRAM_WINDOW_H
#define KK_PROGRAM_WINDOW_H

#include <QChar>
#include <QString>
#include <ostream>

#include "kk_data_l.h"
#include "kk_program_l.h"
#include "kk_program_list_l.h"
#include "kk_test_home.h"
#include "kk_test_print.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kk_zz_l.h"

// A window context without a window, on a test home, with its program stack of one
// to three levels; the top is current, as in a running window.
struct kk_program_window {
    explicit kk_program_window(int levels = 1) {
        mt.program_list_n = &stack;
        for (int i = 1; i < levels; ++i)
            stack.add_last_v();
    }
    kk_program_window(const kk_program_window&) = delete;
    kk_program_window& operator=(const kk_program_window&) = delete;

    // Level i of the stack, 0 the outermost.
    kk_program_l* level(int i) { return z->at_pr(stack.pr_list_n, i); }
    kk_program_l* top() { return mt.kk_program_n; }
    kk_data_l* add(da_l* list, QString name, QString value, QString type = "") {
        return z->add_da(list, new kk_data_l(name, value, type, z));
    }

    kk_test_home home;
    kk_z_l* z = home.z;
    kk_z_mt_l mt{nullptr, nullptr, home.z};
    kk_program_list_l stack{home.z, &mt};
};

// What one evaluation gave: the result, the value, the kind and the error text (which
// the evaluation starts with empty).
struct kk_evaluation {
    bool ok = false;
    QString value;
    QChar kind;
    QString error;
};

inline kk_evaluation kk_evaluate(kk_program_l* program, QString name, int sw = 0) {
    kk_zz_l value;
    kk_zz_l kind;
    program->z_p->error_text.clear();
    kk_evaluation result;
    result.ok = program->get_data_b(&value, &kind, name, sw);
    result.value = value.word_s;
    result.kind = kind.char_c;
    result.error = program->z_p->error_text;
    return result;
}

#endif
