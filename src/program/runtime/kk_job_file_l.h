#ifndef KK_JOB_FILE_L_H
#define KK_JOB_FILE_L_H

#include <QString>
#include <QVector>

// A job file as the set-up command loads it into the program table (kxpassword
// --job-rows): line n of the file is the row numbered n x 10, so that an error at
// [0000n0] is in line n of the file, and a comment line (a * in column 1) is no row.
// Every carriage return and the byte order marks at the start of a line are no part of
// it: the file's own mark, a second one, or one that a pasted text brought into a later
// line. A text that begins with a mark comes back from the table without it (the
// drivers' conversion drops one), so a row that kept one would not be what kxmenu runs.
// Whether the rows hold a program line is the compiler's own reading of them.
class kk_job_file_l {
public:
    struct row_l {
        qint64 number = 0;
        QString text;
    };
    // 0 the rows are read and one is a program line; 1 no line is, all are blank or
    // comments; 5 not read (not a UTF-8 text, or not to be opened), with the reason.
    static int read_i(QString path, QVector<row_l>* rows, QString* error);
};

#endif
