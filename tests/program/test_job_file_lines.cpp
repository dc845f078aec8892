// A job file as the set-up command loads it into the program table (kxpassword
// --job-rows) and as the window reads it when it runs the file itself: the same lines,
// whatever their line ends, so that a job runs the same from the table and from its file.
#include <QFile>
#include <gtest/gtest.h>

#include "kk_compile_window.h"
#include "kk_job_file_l.h"

TEST(job_file_lines, the_rows_are_the_lines_the_window_reads_from_the_file) {
    const struct {
        const char* label;
        QByteArray text;
        QStringList lines;
    } cases[] = {
        {"LF", "PROGRAM=NOT\nBEGIN\n=SET{A=1}\n", {"PROGRAM=NOT", "BEGIN", "=SET{A=1}"}},
        {"CR LF", "PROGRAM=NOT\r\nBEGIN\r\n=SET{A=1}\r\n", {"PROGRAM=NOT", "BEGIN", "=SET{A=1}"}},
        {"a lone CR", "PROGRAM=NOT\nBEGIN\r=SET{A=1}\n", {"PROGRAM=NOT", "BEGIN", "=SET{A=1}"}},
        {"CR CR LF", "PROGRAM=NOT\r\r\nBEGIN\r\r\n=SET{A=1}\r\r\n", {"PROGRAM=NOT", "BEGIN", "=SET{A=1}"}},
        {"LF CR", "PROGRAM=NOT\n\rBEGIN\n\r=SET{A=1}\n\r", {"PROGRAM=NOT", "BEGIN", "=SET{A=1}"}},
        {"blank lines and a CR at the end", "PROGRAM=NOT\r\n\r\nBEGIN\r\r=SET{A=1}\r",
         {"PROGRAM=NOT", "", "BEGIN", "", "=SET{A=1}"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        kk_compile_window w;
        const QString path = w.home.path("SETX010101.TXT");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.text);
        file.close();

        QVector<kk_job_file_l::row_l> rows;
        QString error;
        ASSERT_EQ(kk_job_file_l::read_i(path, 4000, &rows, &error), kk_job_file_l::read_rows) << kk_q(error);
        QStringList job_rows;
        for (int i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows.at(i).number, (i + 1) * 10);
            job_rows << rows.at(i).text;
        }
        EXPECT_EQ(job_rows, c.lines);

        ASSERT_TRUE(w.load_path(path)) << kk_q(w.z->error_text);
        QStringList read;
        for (int i = 2; i < w.z->count_s_i(w.z->program_lines); i += 3)
            read << w.z->at_s(w.z->program_lines, i);
        EXPECT_EQ(read, c.lines);
    }
}
