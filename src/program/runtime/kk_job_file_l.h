#ifndef KK_JOB_FILE_L_H
#define KK_JOB_FILE_L_H

#include <QString>
#include <QStringList>
#include <QVector>

// A job file as the set-up command loads it into the program table (kxpassword
// --job-rows): line n of the file is the row numbered n x 10, so that an error at
// [0000n0] is in line n of the file, and a comment line (a * in column 1) is no row.
// Its lines end where the runtime's line reader ends them when kxmenu runs the file
// (kk_read_l::line_ends_l), and the byte order marks at the start of a line are no part
// of it: the file's own mark, a second one, or one that a pasted text brought into a
// later line. A text that begins with a mark comes back from the table without it (the
// drivers' conversion drops one), so a row that kept one would not be what kxmenu runs.
// Whether the rows hold a program line is the compiler's own reading of them.
class kk_job_file_l {
public:
    struct row_l {
        qint64 number = 0;
        QString text;
    };
    // What a reading found.
    enum read_outcome {
        read_rows,        // the rows, which start a program
        read_no_line,     // no row: every line is blank or a comment
        read_no_program,  // rows, but none that starts a program (no PROGRAM= line
                          // outside the comment blocks): the job would not start
        read_failed,      // not read, with the reason: not a regular file, not a
                          // UTF-8 text, a row longer than the table takes
    };
    // The most characters of the program table's text column, SYSTEM_PROGRAM, as
    // share/system_tables_*.sql make it.
    static constexpr int longest_row = 4000;
    // The rows of the file at path, each at most longest characters (the program table's
    // text column), the file named by its job code (SHOP010101.TXT); a file that is not
    // a regular file, or a link to one, is not opened, so that a pipe or a device is
    // never waited on. error gets the reason of every outcome but read_rows.
    static read_outcome read_i(QString path, int longest, QVector<row_l>* rows, QString* error);
    // A text's length as the tables count it: in characters, a pair of surrogates being one.
    static int characters_i(const QString& text);
    // The lines of the UTF-8 text file at path as the runtime's line reader ends them,
    // without the byte order marks at their starts; a line end ends a line and begins
    // none. kind names the file in the refusal of a name that is no regular file ("a
    // folder, not " + kind); a NUL character or bytes that are no UTF-8 refuse the file.
    // The set-up command reads its menu rows by this rule too.
    static bool lines_b(QString path, QString kind, QStringList* lines, QString* error);
};

#endif
