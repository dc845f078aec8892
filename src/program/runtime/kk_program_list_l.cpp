#include "kk_program_list_l.h"

#include <QStringList>

#include "kk_program_l.h"
#include "kk_read_l.h"
#include "kk_write_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"

kk_program_list_l::kk_program_list_l(kk_z_l* z, kk_z_mt_l* z_mt)
    : z_p(z), z_mt_p(z_mt), pr_list_n(new pr_l) {
    add_last_v();
}

kk_program_list_l::~kk_program_list_l() {
    z_p->clear_pr_v(pr_list_n);
    delete pr_list_n;
}

void kk_program_list_l::add_last_v() {
    const int count = z_p->count_pr_i(pr_list_n);
    kk_program_l* parent = count > 0 ? z_p->at_pr(pr_list_n, count - 1) : nullptr;
    kk_program_l* level = z_p->add_pr(pr_list_n, new kk_program_l(z_p, z_mt_p, parent));
    if (z_mt_p) {
        z_mt_p->kk_program_n = level;
        // The item under the mouse was painted by the level below.
        z_mt_p->mouse_paint_n = nullptr;
    }
}

void kk_program_list_l::del_last_v() {
    // No level goes while one of its statements runs.
    if (z_mt_p && z_mt_p->running_sections_i > 0) {
        ++z_mt_p->deferred_removals_i;
        return;
    }
    int count = z_p->count_pr_i(pr_list_n);
    if (count > 0) {
        kk_program_l* top = z_p->at_pr(pr_list_n, count - 1);
        // A writer the program left open loses its last lines unseen when its close
        // fails; no statement is left to fail, so the runtime tells it.
        QStringList lost;
        for (int i = 0; i < 2; ++i) {
            top->read_n[i]->read_close_v();
            if (!top->write_n[i]->write_close_b())
                lost.append(z_p->error_text);
        }
        z_p->remove_pr_v(pr_list_n, count - 1);
        if (z_mt_p) {
            for (const QString& text : lost)
                z_mt_p->file_lost_v(text);
            z_mt_p->trace_lost_v();
        }
        --count;
        if (z_mt_p)
            z_mt_p->mouse_paint_n = nullptr;
    }
    if (z_mt_p)
        z_mt_p->kk_program_n = count > 0 ? z_p->at_pr(pr_list_n, count - 1) : nullptr;
}
