#include "kk_menu_rows_l.h"

#include <QRegularExpression>
#include <QStringList>

#include "kk_job_file_l.h"

bool kk_menu_rows_l::read_b(QString path, QVector<row_l>* rows, QString* error) {
    rows->clear();
    QStringList lines;
    if (!kk_job_file_l::lines_b(path, "a menu rows file", &lines, error))
        return false;
    static const QRegularExpression language("^[A-Z]{2}$");
    // The levels of a path are 00 to 40, as kxmenu takes them.
    static const QRegularExpression menu_path("^[A-Z]{4}([0-3][0-9]|40){3}$");
    QVector<row_l> read;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        if (line.isEmpty() || line.startsWith(QChar('*')))
            continue;
        const QString where = path + " line " + QString::number(i + 1) + ": ";
        if (!line.contains(QChar('\t'))) {
            *error = where + "the fields are separated by TAB, and this line has none (blanks do not separate fields)";
            return false;
        }
        const QStringList fields = line.split(QChar('\t'));
        row_l row;
        row.line = i + 1;
        row.language = fields.value(0);
        row.path = fields.value(1);
        row.text = fields.value(2);
        row.security = fields.value(3);
        row.permission = fields.value(4);
        row.kind = fields.value(5);
        if (!language.match(row.language).hasMatch()) {
            *error = where + "the language is two capitals, not '" + row.language + "'";
            return false;
        }
        if (!menu_path.match(row.path).hasMatch()) {
            *error = where + "the menu path is four capitals and six digits, three levels of two from 00 to 40, not '" +
                     row.path + "'";
            return false;
        }
        if (row.security.isEmpty())
            row.security = " ";
        if (row.permission.isEmpty())
            row.permission = "ZZZZ";
        if (row.kind.isEmpty())
            row.kind = "INPUT";
        read.append(row);
    }
    *rows = read;
    return true;
}
