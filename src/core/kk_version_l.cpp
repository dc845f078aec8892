#include "kk_version_l.h"

#include "kk_write_l.h"
#include "kk_z_l.h"
#include "s_l.h"

kk_version_l::kk_version_l(kk_z_l* z) : z_p(z) {}

// The outside chart and print programs read their own number; every other program
// of the family writes the runtime's major version and revision.
QString kk_version_l::version_line_s(QString program_name) {
    struct Line {
        const char* program;
        int number;
    };
    const Line lines[] = {{"KCHART", chart_version}, {"KPRINT", print_version}};
    for (const Line& line : lines)
        if (program_name == line.program)
            return QString::number(line.number);
    return QString::number(major) + "\t" + QString::number(revision);
}

// Only the two arguments "VERSION" "VERSION" (any letter case) make it a version query.
// The query is answered even when the file cannot be written.
bool kk_version_l::version_b(s_l* arguments) {
    if (!arguments || arguments->v.size() != 2)
        return false;
    for (const QString& argument : arguments->v)
        if (argument.toUpper() != "VERSION")
            return false;
    const QString separator = z_p->path_separator;
    const QString path = z_p->home_root + separator + "K" + separator + "TMP" + separator + "VERSION_" +
                         z_p->program_name + ".TXT";
    kk_write_l writer(z_p);
    if (writer.open_b(path, "OT", "/")) {
        writer.write_b(version_line_s(z_p->program_name));
        writer.write_close_v();
    }
    return true;
}
