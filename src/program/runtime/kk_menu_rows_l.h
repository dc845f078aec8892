#ifndef KK_MENU_ROWS_L_H
#define KK_MENU_ROWS_L_H

#include <QString>
#include <QVector>

// The menu rows file of a jobs folder (MENU_ROWS.TXT) as the set-up command loads it into
// the menu table: one row a line, its fields separated by TAB (language, menu path, text,
// security, permission, program kind), a line that begins with * a comment, an empty line
// none. Its lines end where the runtime's line reader ends them (kk_job_file_l::lines_b),
// so that no field keeps a CR of a line end and no line starts with one.
class kk_menu_rows_l {
public:
    struct row_l {
        int line = 0;  // of the file, from 1
        QString language, path, text, security, permission, kind;
    };
    // The rows of the file at path, the fields left out or empty given their defaults (a
    // blank security, permission ZZZZ, program kind INPUT). False with the reason (the
    // file, the line and the rule) when a line breaks a rule; then no row.
    static bool read_b(QString path, QVector<row_l>* rows, QString* error);
};

#endif
