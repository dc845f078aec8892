// The settings rows of the database and the check that the system's schema fits this
// runtime. A schema of another major version, or of a later revision than this runtime
// knows, stops every job but the system's own repair jobs, whose names the messages give.

#include <memory>

#include "kk_data_l.h"
#include "kk_menu_path_l.h"
#include "kk_program_l.h"
#include "kk_sql_l.h"
#include "kk_version_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"

namespace {

// The system jobs that must run whatever the schema says: the ones that bring it up to
// date among them.
const char* const exempt_jobs[] = {"ZZZZ010137", "ZZZZ010121", "ZZZZ010531", "ZZZZ010511"};

}  // namespace

bool kk_z_mt_l::init_sw_b() { return sql_n->select_etc(z_p->switches, "%") == 0; }

bool kk_z_mt_l::init_fix_b() { return sql_n->select_etc(z_p->fixed_settings, "@") == 0; }

bool kk_z_mt_l::read_etc_b() {
    if (!init_sw_b() || !init_fix_b())
        return false;
    return version_check_b(z_p->job_code);
}

bool kk_z_mt_l::version_check_b(QString job_code) {
    for (const char* job : exempt_jobs)
        if (job_code == job)
            return true;
    if (kk_menu_path_l::menu_b(job_code))
        return true;

    // The lookups are the program level's; before the first level exists a level of
    // its own does them.
    std::unique_ptr<kk_program_l> own_level;
    kk_program_l* level = kk_program_n;
    if (!level) {
        own_level.reset(new kk_program_l(z_p, this));
        level = own_level.get();
    }
    const kk_version_l* version = z_p->version;

    level->find_index_i = 0;
    if (!level->find_name_b("ZZZZZZ_VERSION1", z_p->fixed_settings)) {
        z_p->error_text = "@ZZZZZZ_VERSION1 NOT FOUND";
        return false;
    }
    const int major = z_p->to_int_check(level->found_item_n->value_s, QChar('+'), 0, 0);
    if (!z_p->conversion_ok) {
        z_p->error_text = "@ZZZZZZ_VERSION1 NOT NUMERIC";
        return false;
    }
    if (major != version->major) {
        z_p->error_text = "@ZZZZZZ_VERSION1(" + QString::number(major) + ") != " + QString::number(version->major) +
                          " UNMATCH";
        return false;
    }

    level->find_index_i = 0;
    if (!level->find_name_b("ZZZZZZ_VERSION2", z_p->fixed_settings)) {
        z_p->error_text = "@ZZZZZZ_VERSION2 NOT FOUND(ZZZZ010121,ZZZZ010137,ZZZZ010511,ZZZZ010531 SKIP)";
        return false;
    }
    const int revision = z_p->to_int_check(level->found_item_n->value_s, QChar('+'), 0, 0);
    if (!z_p->conversion_ok) {
        z_p->error_text = "@ZZZZZZ_VERSION2 NOT NUMERIC(RUN ZZZZ010531)";
        return false;
    }
    if (revision > version->revision) {
        z_p->error_text = "@ZZZZZZ_VERSION2(" + QString::number(revision) + ") > " +
                          QString::number(version->revision) + " UNMATCH(RUN ZZZZ010511)";
        return false;
    }
    return true;
}
