#ifndef KK_MENU_ROWS_L_H
#define KK_MENU_ROWS_L_H

#include <QString>
#include <QVector>

// The menu rows file of a jobs folder (MENU_ROWS.TXT) as the set-up command loads it into
// the menu table: one row a line, its fields separated by TAB (language, menu path, text,
// security, permission, program kind), a line that begins with * a comment, an empty line
// none. Its lines end where the runtime's line reader ends them (kk_job_file_l::lines_b),
// so that no field keeps a CR of a line end and no line starts with one. A row is what
// the runtime reads back from the table or is refused: one row a language and menu path,
// no field beyond the sixth, a security and a program kind that the runtime knows, no
// text longer than its column takes.
class kk_menu_rows_l {
public:
    struct row_l {
        int line = 0;  // of the file, from 1
        QString language, path, text, security, permission, kind;
    };
    // The menu table's columns that the fields fill, beside the menu path's four, and the
    // most characters each takes, as share/system_tables_*.sql make them.
    struct column_l {
        const char* field;  // as a refusal names it
        const char* column;
        int longest;
        QString row_l::*value;
    };
    static const column_l columns[5];
    // The security marks a row may give: X asks for no login, A an administrator's, P
    // and a blank a person's (empty: a blank).
    static const char* const securities[4];

    // The rows of the file at path, the fields left out or empty given their defaults (a
    // blank security, permission ZZZZ, program kind INPUT). False with the reason (the
    // file, the line or both lines, the field and the rule) when a line breaks a rule;
    // then no row.
    static bool read_b(QString path, QVector<row_l>* rows, QString* error);
};

#endif
