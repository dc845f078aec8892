/*
 * Turns a text file of menu rows, one row to a line with TAB between the fields, into checked
 * rows, or into the reason for the first refusal. The lines come from the job file reader, so both
 * kinds of file share one rule for line ends and byte order marks. Empty security, permission and
 * program kind fields get their defaults before the checks, and the length limits and the search
 * for a repeated key come last. The caller gets the rows of the whole file or none.
 */
#include "kk_menu_rows_l.h"

#include <QHash>
#include <QStringList>

#include "kk_job_file_l.h"
#include "kk_menu_path_l.h"
#include "kk_program_l.h"
#include "kk_settings_file_l.h"

namespace {

const int field_count = 6;

// What a field left out or empty stands for.
const char* const default_security = " ";
const char* const default_permission = "ZZZZ";
const char* const default_kind = "INPUT";

}  // namespace

// The menu path has no entry because path_b already settles its form; for the text and the
// permission this length limit is the only check.
const kk_menu_rows_l::column_l kk_menu_rows_l::columns[5] = {
    {"language", "SYSTEM_LANG", 2, &row_l::language},
    {"text", "SYSTEM_MENU", 100, &row_l::text},
    {"security", "SYSTEM_SECURITY", 1, &row_l::security},
    {"permission", "SYSTEM_PERMISSION", 4, &row_l::permission},
    {"program kind", "SYSTEM_PROGRAM_KIND", 10, &row_l::kind},
};

// The blank must stay in this list: it is the default security, and the check runs after the
// defaults are set.
const char* const kk_menu_rows_l::securities[4] = {"X", "A", "P", " "};

bool kk_menu_rows_l::read_b(QString path, QVector<row_l>* rows, QString* error) {
    rows->clear();
    QStringList lines;
    if (!kk_job_file_l::lines_b(path, "a menu rows file", &lines, error))
        return false;
    QStringList securities_known, kinds_known;
    for (const char* security : securities)
        securities_known << security;
    for (const char* kind : kk_program_l::program_kinds)
        kinds_known << kind;
    // The menu table's key, language and path (SYSTEM_TEST is a blank for every row the
    // command loads): a second row would replace the first without a word.
    QHash<QString, int> line_of_key;
    QVector<row_l> read;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        // A line of blanks alone is not empty: it goes on and is refused for having no TAB.
        if (line.isEmpty() || line.startsWith(QChar('*')))
            continue;
        const QString where = path + " line " + QString::number(i + 1) + ": ";
        if (!line.contains(QChar('\t'))) {
            *error = where + "the fields are separated by TAB, and this line has none (blanks do not separate fields)";
            return false;
        }
        const QStringList fields = line.split(QChar('\t'));
        // A TAB after the sixth field is enough for a refusal, since split then gives an empty
        // seventh.
        if (fields.size() > field_count) {
            *error = where + "a menu row has six fields (language, menu path, text, security, permission, program "
                             "kind), and this one has " +
                     QString::number(fields.size()) + ": the seventh, '" + fields.at(field_count) +
                     "', would not be stored";
            return false;
        }
        row_l row;
        row.line = i + 1;
        // value() gives an empty string past the end, so a line with three fields is no error: its
        // row gets " ", "ZZZZ" and "INPUT".
        row.language = fields.value(0);
        row.path = fields.value(1);
        row.text = fields.value(2);
        row.security = fields.value(3);
        row.permission = fields.value(4);
        row.kind = fields.value(5);
        if (row.security.isEmpty())
            row.security = default_security;
        if (row.permission.isEmpty())
            row.permission = default_permission;
        if (row.kind.isEmpty())
            row.kind = default_kind;
        if (!kk_settings_file_l::language_b(row.language)) {
            *error = where + "the language is two capitals, not '" + row.language + "'";
            return false;
        }
        if (!kk_menu_path_l::path_b(row.path)) {
            *error = where + "the menu path is four capitals and six digits, three levels of two from 00 to 40, not '" +
                     row.path + "'";
            return false;
        }
        if (!securities_known.contains(row.security)) {
            *error = where + "the security is X, A, P or a blank (empty: a blank), not '" + row.security + "'";
            return false;
        }
        if (!kinds_known.contains(row.kind)) {
            *error = where + "the program kind is one of " + kinds_known.join(", ") + " (empty: " + default_kind +
                     "), not '" + row.kind + "'";
            return false;
        }
        for (const column_l& column : columns) {
            // Counted in characters, not UTF-16 units: a text of 100 surrogate pairs has size()
            // 200 and still fits.
            const int length = kk_job_file_l::characters_i(row.*column.value);
            if (length > column.longest) {
                *error = where + "the " + column.field + " is " + QString::number(length) +
                         " characters long, and the menu table takes at most " + QString::number(column.longest);
                return false;
            }
        }
        const QString key = row.language + " " + row.path;
        const auto first = line_of_key.constFind(key);
        if (first != line_of_key.constEnd()) {
            *error = where + "the row of " + key + " is given twice (also in line " + QString::number(*first) +
                     "): give it once";
            return false;
        }
        line_of_key.insert(key, row.line);
        read.append(row);
    }
    *rows = read;
    return true;
}
