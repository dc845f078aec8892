// Running a level's sections through the section interpreter; the COLOR section.

#include "kk_data_l.h"
#include "kk_program_l.h"
#include "kk_section_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kk_zz_l.h"

int kk_program_l::run_section_i(QString kind, kk_data_l* item, int position) {
    if (section_runner)
        return section_runner(kind, item, position);
    // The interpreter's phase word "?" is that of a level's own sections; the level's
    // phase word stays in kind_s. An item's INPUT and CLICK hooks keep their word, by
    // which the interpreter takes the hook's text and not the item's section; the COLOR
    // section keeps its own, so that it may set the DATA values it colours but never
    // call another program, which nothing would resume.
    const QString word = kind == "INPUT" || kind == "CLICK" || kind == "COLOR" ? kind : QString("?");
    return section_n ? section_n->section(word, item, position) : 0;
}

bool kk_program_l::section_text_b(int index) {
    kk_data_l* item = z_p->at_da(da_section_n, index);
    return item && (!item->section1_s.isEmpty() || !item->section2_s.isEmpty());
}

int kk_program_l::section_color() {
    if (kind_s != "DATA" && kind_s != "SQL" && kind_s != "START")
        return 0;
    const QString kind = kind_s;
    const QString environment = z_p->environment;
    const QString trace_switch = z_p->trace_switch;
    kind_s = "COLOR";
    // A COLOR section runs for every painted record: only level-1 traces.
    z_p->trace_switch = "0";
    const int result = run_section_i("COLOR", z_p->at_da(da_section_n, section_color_i), 0);
    kind_s = kind;
    z_p->environment = environment;
    z_p->trace_switch = trace_switch;
    return result;
}
