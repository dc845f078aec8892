// KCHART and KPRINT: the hand-off of a chart or a report to the outside chart or
// print program. The definition rows and the data go into numbered files of the
// temporary folder; the program is started with a mode word and those files.

#include <QStringList>

#include "kk_section_l.h"
#include "kk_section_l_run.h"

#include "kk_db_l.h"
#include "kk_program_l.h"
#include "kk_sql_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kk_zz_l.h"

namespace {

// What the mode word passes on to the program.
enum class passed_how { nothing, print, operand, operand_twice };
// Where the data comes from.
enum class data_how { none, query_as_one, sample, statements };

// One row holds everything a mode decides, so kchart_kprint_v reads these fields instead of
// testing mode words itself. A new mode needs a row placed before any other row that would match
// the same word and mode.
struct hand_off_row {
    const char* mode;
    const char* word;  // "KCHART", "KPRINT", or "" for both
    passed_how passed;
    bool definition;  // the definition rows are written (for a name that is not empty)
    data_how data;
    bool wait;
};

// Tested in this order: KPRINT's own rows come first.
const hand_off_row hand_off_rows[] = {
    {"PRINT", "KPRINT", passed_how::print, true, data_how::query_as_one, false},
    {"REAL", "KPRINT", passed_how::print, true, data_how::query_as_one, false},
    {"DISPLAY", "KPRINT", passed_how::operand, true, data_how::query_as_one, false},
    {"TEST", "KPRINT", passed_how::operand, true, data_how::query_as_one, false},
    {"VERSION", "", passed_how::operand_twice, false, data_how::none, true},
    {"SETTING", "", passed_how::operand_twice, false, data_how::none, true},
    {"HELP", "", passed_how::nothing, false, data_how::none, false},
    {"DATA", "KPRINT", passed_how::operand, true, data_how::none, false},
    {"TEST_DATA", "KPRINT", passed_how::operand, true, data_how::none, false},
    {"DATA", "KCHART", passed_how::nothing, true, data_how::sample, false},
    {"TEST_DATA", "KCHART", passed_how::nothing, true, data_how::sample, false},
    {"", "KPRINT", passed_how::nothing, true, data_how::query_as_one, false},
    {"", "KCHART", passed_how::nothing, true, data_how::statements, false},
};

// The first row that fits wins, and the mode must match exactly, including case. KCHART with
// "DATA" passes over the KPRINT row of that mode and gets the sample row; KCHART with "PRINT" fits
// nothing and gets null, which the caller must test. The pointer leads into the constant table and
// is never to be freed.
const hand_off_row* hand_off_row_n(const QString& word, const QString& mode) {
    for (const hand_off_row& row : hand_off_rows) {
        const QString for_word = row.word;
        if (mode == row.mode && (for_word.isEmpty() || for_word == word))
            return &row;
    }
    return nullptr;
}

// The statements of a text, cut at every ';' outside single quotes; blank ones dropped.
QStringList statements_sx(const QString& text) {
    QStringList statements;
    QString current;
    bool inside = false;
    for (const QChar c : text) {
        // A doubled quote inside a literal flips the flag twice and so leaves it as it was: in
        // 'a'';b' the semicolon does not cut. After a quote that is never closed, the whole rest
        // stays one statement.
        if (c == QChar('\''))
            inside = !inside;
        if (c == QChar(';') && !inside) {
            statements << current;
            current.clear();
            continue;
        }
        current += c;
    }
    // The last statement needs no ';' of its own. When the text does end in one, this adds an
    // empty entry, which the filter below drops.
    statements << current;
    QStringList kept;
    for (const QString& statement : statements)
        if (!statement.trimmed().isEmpty())
            kept << statement;
    return kept;
}

}  // namespace

// Brings both ways of writing the statement to the same four values. A parameter that is not given
// comes back from value() as an empty string, so a missing mode is the empty mode, which has its
// own row for each command.
void kk_section_l::kchart_kprint_statement_v(run_l& run) {
    if (skipped_b(run))
        return;
    QString name;
    QString mode;
    QString file_part;
    QString data_query;
    if (run.operands == 1) {
        name = parameter_sx.value(0);
        mode = parameter_sx.value(1);
        file_part = parameter_sx.value(2);
        // The query is taken from the operand itself, past its first three parameters, because a
        // single entry of parameter_sx would end at the first comma of a SELECT list.
        data_query = shift_comma_s(operand1_s, 3);
    } else {
        // In this form only the name and the mode share an operand; the file part and the query
        // have their own and need no splitting.
        parameter_sx = z_p->split_sx(operand1_s, QChar(','));
        name = parameter_sx.value(0);
        mode = parameter_sx.value(1);
        file_part = operand2_s;
        data_query = operand3_s;
    }
    kchart_kprint_v(name, mode, file_part, data_query);
}

// The same file part and number give the same path again within a statement. kchart_kprint_v
// relies on this: it writes the files under these names and later rebuilds the names for the
// argument list. The command word in the name keeps chart and report files of one window apart.
QString kk_section_l::hand_off_file_s(QString file_part, int number) {
    return z_p->get_tmp_path_s(z_p->path_separator) + z_p->job_code + z_mt_p->window_number + command_s + file_part +
           QString::number(number) + ".TXT";
}

bool kk_section_l::hand_off_query_b(QString query, QString file) {
    // The rows go to the file; the list only stands in for the entry's result.
    kk_sql_l* sql = z_mt_p->sql_n;
    return sql->sql(sql->s_result_n, "FILE", z_p->environment, owner_s, "", query, file, "OT", "", "") == 0;
}

QString kk_section_l::chart_definition_query_s(QString name, QString prefix) {
    kk_db_l* db = z_mt_p->db_n;
    const QString op = db->concat_s;
    // Each product's own way to drop the blanks of a column's end: Firebird has no RTRIM.
    const auto trimmed = [this](const QString& column) { return z_mt_p->sql_trim_end_s(column); };
    // Each table row becomes one line of text, with a separator written only beside a filled
    // column; an unused column holds a single blank. Keys AXIS, X and blank, no properties and
    // data 5 give "AXIS.X=5"; with a third key MIN and properties P the line is "AXIS.X.MIN=P=5".
    QString select = "SELECT  " + db->concat_l_s + trimmed("SYSTEM_CHART_KEY1") + op +
                     "CASE SYSTEM_CHART_KEY1 WHEN ' ' THEN '' ELSE '.' END" + op + trimmed("SYSTEM_CHART_KEY2") + op +
                     "CASE SYSTEM_CHART_KEY3 WHEN ' ' THEN '' ELSE '.' END" + op + trimmed("SYSTEM_CHART_KEY3") + op +
                     "'='" + op + trimmed("SYSTEM_CHART_CUSTOM_PROPERTIES") + op +
                     "CASE SYSTEM_CHART_CUSTOM_PROPERTIES WHEN ' ' THEN '' ELSE '=' END" + op +
                     trimmed("SYSTEM_CHART_DATA1");
    // The comma belongs to the column that follows it, so a blank column leaves no empty place:
    // data 5, blank, 7, blank gives "5,7".
    for (int n = 2; n <= 4; ++n) {
        const QString column = "SYSTEM_CHART_DATA" + QString::number(n);
        select += op + "CASE " + column + " WHEN ' ' THEN '' ELSE ',' END" + op + trimmed(column);
    }
    // Cancelled rows stay out. Within one chart number and first key, the CHART_TYPE row is sorted
    // before the other second keys, so it reaches the file ahead of them.
    return select + db->concat_r_s + " FROM " + prefix + "ZZ_CHART_TABLE" +
           " WHERE SYSTEM_CHART=" + z_mt_p->sql_char_s(name) + " AND Z_CANCEL=' '" +
           "  ORDER BY SYSTEM_CHART_NO,SYSTEM_CHART_KEY1" +
           ",CASE SYSTEM_CHART_KEY2 WHEN 'CHART_TYPE' THEN 1 ELSE 2 END" + ",SYSTEM_CHART_KEY2,SYSTEM_CHART_KEY3";
}

QString kk_section_l::print_definition_query_s(QString name, QString prefix) {
    return "SELECT SYSTEM_PRINT_DATA FROM " + prefix + "ZZ_PRINT_TABLE" + " WHERE SYSTEM_PRINT=" +
           z_mt_p->sql_char_s(name) + " AND Z_CANCEL=' ' ORDER BY SYSTEM_SEQ";
}

// Writes the files the row asks for, then starts the program with the mode words followed by the
// file names. Any failure on the way returns before the start, so the program does not run on a
// half-written set.
void kk_section_l::kchart_kprint_v(QString name, QString mode, QString file_part, QString data_query) {
    sw = sw_done_command;
    // This is the result of every early return below; only the start of the program at the end
    // replaces it.
    result_i = 5;
    kk_program_l* program = program_n();
    if (program) {
        // The limit moves from the program level to z_p and is cleared at its source, so it
        // applies to this statement's queries and is not picked up again by a later one.
        z_p->sql_row_limit = program->sql_limit_i;
        program->sql_limit_i = 0;
    }
    const bool chart = command_s == "KCHART";
    const hand_off_row* row = hand_off_row_n(command_s, mode);
    if (!row) {
        z_p->error_text = command_s + "{," + mode + "}";
        return;
    }
    QStringList arguments;
    if (row->passed == passed_how::print)
        arguments << "PRINT";
    else if (row->passed == passed_how::operand)
        arguments << mode;
    else if (row->passed == passed_how::operand_twice)
        arguments << mode << mode;

    // VERSION, SETTING and HELP write nothing, so for them the file part is not checked and no
    // file names are passed.
    const bool writes_files = row->definition || row->data != data_how::none;
    // A chart numbers its files from 1 in the order they are written. A report has fixed places, 1
    // for the data and 2 for the definition, so its definition starts at 2.
    int counter = chart ? 1 : 2;
    if (writes_files) {
        // The file part is joined into names in the temporary folder.
        for (const QString& bad : {QString("/"), QString("\\"), QString("..")}) {
            if (file_part.contains(bad)) {
                z_p->error_text = "bad file QChar \"" + bad + "\"";
                return;
            }
        }
        if (row->definition && !name.isEmpty()) {
            const QString prefix =
                program ? program->_pmx_s("_MP_", z_p->environment, z_p->default_owner, "ZZZZ", "ZZ") : QString();
            const QString query =
                chart ? chart_definition_query_s(name, prefix) : print_definition_query_s(name, prefix);
            if (!hand_off_query_b(query, hand_off_file_s(file_part, counter)))
                return;
            // The count belongs to the query just run and has to be read before another one
            // replaces it. A name without definition rows is an error, not an empty chart or
            // report.
            if (z_p->sql_counts[kk_z_l::rows_fetched] <= 0) {
                z_p->error_text = command_s + "{" + name + "} zero count";
                return;
            }
            // Chart data now follows the definition from file 2; for a chart without a name this
            // step is skipped and the data starts at file 1.
            ++counter;
        }
        if (chart) {
            QString data = data_query;
            if (row->data == data_how::sample) {
                QString dual = z_mt_p->db_n->from_dual_s;
                // The database's text for a SELECT without a real table may hold a '*', which
                // stands for the system code and the first character of the environment.
                dual.replace("*", z_p->system_code + z_p->environment.left(1));
                const QString one = "SELECT            1,1,2,3,4 " + dual + " UNION ALL SELECT 2,4,3,2,1 " + dual +
                                    " UNION ALL SELECT 3,5,1,9,9 " + dual + " UNION ALL SELECT 4,9,1,9,1 " + dual +
                                    " UNION ALL SELECT 5,2,8,2,8 " + dual + ";";
                // Each copy ends in ';', so the split below makes five statements of it and each
                // gets its own file: 2 to 6 after a definition, 1 to 5 without one.
                data = one.repeated(5);
            }
            for (const QString& statement : statements_sx(data)) {
                if (!hand_off_query_b(statement, hand_off_file_s(file_part, counter)))
                    return;
                ++counter;
            }
        } else {
            // A report is always given files 1 and 2, whether or not this call wrote both; in mode
            // DATA, for example, no data query is run for file 1.
            counter = 3;
            if (row->data == data_how::query_as_one && !data_query.isEmpty() &&
                !hand_off_query_b(data_query, hand_off_file_s(file_part, 1)))
                return;
        }
        // The counter stands one past the last file, so a chart with a definition and two data
        // statements has 4 here and passes files 1, 2 and 3.
        for (int n = 1; n < counter; ++n)
            arguments << hand_off_file_s(file_part, n);
    }
    // The platform letter is part of the program's name: on platform W a chart starts
    // KCHARTWC.EXE.
    const QString program_path = z_p->get_bin_path_s() + command_s + QString(z_p->platform_letter) + "C.EXE";
    result_i = z_p->process(program_path, arguments, row->wait);
}
