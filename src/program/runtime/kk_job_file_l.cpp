#include "kk_job_file_l.h"

#include <QFile>
#include <QStringList>
#include <QTextCodec>

#include "kk_program_l.h"

int kk_job_file_l::read_i(QString path, QVector<row_l>* rows, QString* error) {
    rows->clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = path + ": " + file.errorString();
        return 5;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *error = path + ": " + file.errorString();
        return 5;
    }
    // The decoder keeps a mark at the start: it goes with the marks of the other lines.
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    const QString text = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    if (state.invalidChars > 0 || state.remainingChars > 0) {
        *error = path + ": not a UTF-8 text";
        return 5;
    }
    // The table keeps no NUL in a text on PostgreSQL, and the set-up command's shell none
    // in a line: the row would not be the line judged.
    if (text.contains(QChar(0))) {
        *error = path + ": a NUL character is no part of a program text";
        return 5;
    }
    QStringList lines = text.split(QChar('\n'));
    // A line feed ends a line; it does not begin another.
    if (lines.last().isEmpty())
        lines.removeLast();
    bool program = false;
    qint64 number = 0;
    for (QString& line : lines) {
        number += 10;
        line.remove(QChar('\r'));
        int marks = 0;
        while (marks < line.size() && line.at(marks) == QChar(QChar::ByteOrderMark))
            ++marks;
        line.remove(0, marks);
        if (line.startsWith(QChar('*')))
            continue;
        program = program || !kk_program_l::passed_line_b(kk_program_l::source_line_s(line), 0);
        rows->append({number, line});
    }
    return program ? 0 : 1;
}
