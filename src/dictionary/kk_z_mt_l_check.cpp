// The extra condition that a dictionary check adds to its list query, check section
// and join text.

#include "kk_z_l.h"
#include "kk_z_mt_l.h"

QString kk_z_mt_l::check_and_s(QString directive, QString c63, QString c64, QString c65, QString c66) {
    // These forms list or copy CHECK63 as a column, so it is no piece of the condition.
    const bool column_form =
        directive.startsWith("SECTION2") || directive.startsWith("SELECT2") || directive.startsWith("LISTBOX2");
    QString t = c64 + c65 + c66;
    if (!column_form)
        t = c63 + t;
    t = z_p->trim_s(t);
    if (t.isEmpty())
        return QString();
    // The marker brings its own " AND(...)", or nothing, when the text runs.
    if (t == "?_AND_SPACE?")
        return t + z_p->new_line_s();
    return " AND(" + t + ")" + z_p->new_line_s();
}
