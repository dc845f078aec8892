#include "kk_z_mt_l.h"

#include "kk_z_l.h"

bool kk_z_mt_l::traced_b(int level) const {
    if (z_p->time_job_flag != 0)
        return false;
    const bool every_line = z_p->trace_switch == QLatin1String("1");
    const bool error_line = level == 1 && z_p->trace_switch == QLatin1String("0");
    return every_line || error_line;
}

void kk_z_mt_l::trace_v(int level, QString text) {
    if (!traced_b(level))
        return;
    // Error lines are traced while the error they report is still in error_text, and
    // the error ending shows that text afterwards: a lost trace line must not replace it.
    const QString kept_error = z_p->error_text;
    const QString file = z_p->get_tmp_path_s(z_p->path_separator) + z_p->trace_file;
    // What was lost is told later, where the runtime tells its errors.
    if (!z_p->write_b(file, z_p->trace_mode, "UTF-8,W", text) && !sw_reporting_lost)
        trace_lost_s = z_p->error_text.contains(file) ? z_p->error_text : "write error(" + file + ")";
    z_p->error_text = kept_error;
    // The first line of a run replaces an old file; every later one is appended, also
    // after a line that could not be written.
    z_p->trace_mode = "ADD";
}
