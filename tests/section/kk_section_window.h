#ifndef KK_SECTION_WINDOW_H
#define KK_SECTION_WINDOW_H

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include "kk_data_l.h"
#include "kk_program_l.h"
#include "kk_program_list_l.h"
#include "kk_section_l.h"
#include "kk_sql_l.h"
#include "kk_test_db.h"
#include "kk_test_home.h"
#include "kk_test_print.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kk_zz_l.h"

// A window context without a window, on a test home, in a job run, with its program
// stack of one to three levels. The top level has the DATA item F1 whose section runs
// and the work items A, B, C; the common items are the repeat counter and the KEEP
// carrier; the trace goes to the temporary folder's trace file.
struct kk_section_window {
    explicit kk_section_window(int levels = 1, QString product = "P15") {
        mt.program_list_n = &stack;
        for (int i = 1; i < levels; ++i)
            stack.add_last_v();
        mt.run_mode = QChar('J');
        mt.common_counter_v();
        z->add_da(z->common_data, new kk_data_l("!", z));
        z->add_s(z->lang_keys, "NOT_FOUND");
        z->add_s(z->lang_values, "not found");
        mt.not_found_index = 0;
        z->trace_switch = "1";
        QDir().mkpath(home.path("K/TMP"));
        kk_test_db::settings_v(z);
        if (!product.isEmpty())
            mt.set_db_soft_v(product);
        for (int i = 0; i < levels; ++i)
            prepare_v(level(i));
    }
    kk_section_window(const kk_section_window&) = delete;
    kk_section_window& operator=(const kk_section_window&) = delete;

    void prepare_v(kk_program_l* p) {
        z->add_da(p->da_data_n, new kk_data_l("F1", z));
        for (const char* name : {"A", "B", "C"})
            z->add_da(p->da_work_n, new kk_data_l(name, z));
        p->current_list_n = p->da_data_n;
        p->data_index_i = 1;
        p->kind_s = "DATA";
    }
    kk_program_l* level(int i) { return z->at_pr(stack.pr_list_n, i); }
    kk_program_l* top() { return mt.kk_program_n; }
    kk_data_l* item() { return z->at_da(top()->da_data_n, 1); }
    // Runs the text as the section of F1 under the kind.
    int run(QString text, QString kind = "?", int start = 0) {
        item()->section1_s = text;
        if (kind == "INPUT")
            item()->input_s = text;
        if (kind == "CLICK")
            item()->click_s = text;
        return top()->section_n->section(kind, item(), start);
    }
    QString value(QString name) { return top()->get_data_s(name); }
    // A statement of the REAL owner through the SQL entry, its rows in the entry's result.
    int dbo(QString text) {
        return mt.sql_n->sql(mt.sql_n->s_result_n, "SQL", "REAL", "DBO", "ZZZZ", text, "", "", "", "");
    }
    void set(QString name, QString value) {
        kk_data_l* found = top()->find_name_b(name) ? top()->found_item_n : nullptr;
        if (!found)
            found = z->add_da(top()->da_work_n, new kk_data_l(name, z));
        found->value_s = value;
    }
    QString trace() {
        QFile file(home.path("K/TMP") + "/" + z->trace_file);
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromUtf8(file.readAll());
    }

    kk_test_home home;
    kk_z_l* z = home.z;
    kk_z_mt_l mt{nullptr, nullptr, home.z};
    kk_program_list_l stack{home.z, &mt};
};

#endif
