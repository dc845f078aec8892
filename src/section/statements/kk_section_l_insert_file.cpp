// INSERT_FILE: a CSV or TAB text file loaded into a table, up to 63 rows an INSERT:
// a VALUES list where the server plans one fast (PostgreSQL, MariaDB), elsewhere each
// row a SELECT of literals joined by UNION ALL.

#include "kk_section_l.h"
#include "kk_section_l_run.h"

#include "kk_db_l.h"
#include "kk_read_l.h"
#include "kk_sql2_l.h"
#include "kk_sql_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"

namespace {

const int batch_rows = 63;
// Values of one column as get_table leaves them at depth 1.
const int column_width = 7;

struct load_column {
    QString name;  // empty: its field of the file is passed over
    QChar letter;
    int length = 0;
};

// A sign, digits with at most one point and at least one digit, then perhaps an
// exponent: 'e' or 'E', a sign and digits. Every field of a numeric column passes
// here, so no pattern engine runs per field.
bool plain_number(QStringView text) {
    const int n = text.size();
    int i = 0;
    const auto sign = [&] {
        if (i < n && (text.at(i) == QChar('+') || text.at(i) == QChar('-')))
            ++i;
    };
    const auto digits = [&] {
        const int from = i;
        while (i < n && text.at(i).unicode() >= '0' && text.at(i).unicode() <= '9')
            ++i;
        return i - from;
    };
    sign();
    int count = digits();
    if (i < n && text.at(i) == QChar('.')) {
        ++i;
        count += digits();
    }
    if (count == 0)
        return false;
    if (i < n && (text.at(i) == QChar('e') || text.at(i) == QChar('E'))) {
        ++i;
        sign();
        if (digits() == 0)
            return false;
    }
    return i == n;
}

// The character literal of sql_char_s written straight into the batch: a field costs
// no texts of its own. backslashes: whether the product's escape doubles them.
void append_literal(QString& batch, QStringView value, bool backslashes) {
    batch += QChar('\'');
    if (value.isEmpty())
        batch += QChar(' ');
    // Runs without a character to double go in whole; a doubled one starts the next run.
    const QChar* const text = value.data();
    const int n = value.size();
    int from = 0;
    for (int i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == QChar('\'') || (backslashes && c == QChar('\\'))) {
            batch.append(text + from, i + 1 - from);
            from = i;
        }
    }
    batch.append(text + from, n - from);
    batch += QChar('\'');
}

}  // namespace

void kk_section_l::insert_file_v(run_l& run) {
    if (sql_refused_b(run))
        return;
    if (skipped_b(run))
        return;
    sw = sw_done_command;
    result_i = 5;
    if (parameter_sx.size() < 4) {
        z_p->error_text = "under (parameter count/operand1)<4";
        return;
    }
    const QString table = parameter_sx.at(0);
    if (table.contains(QChar(' '))) {
        z_p->error_text = "find (parameter1/operand1) (' ')";
        return;
    }
    if (table.isEmpty()) {
        z_p->error_text = "(parameter1/operand1) is null";
        return;
    }
    if (parameter_sx.at(1).isEmpty()) {
        z_p->error_text = "(parameter2/operand1) is null";
        return;
    }
    result_i = 0;
    insert_file_load_v(table, QStringList(parameter_sx.mid(3).toList()).join(QChar(',')), parameter_sx.at(1),
                       parameter_sx.at(2));
}

void kk_section_l::insert_file4_v(run_l& run) {
    if (sql_refused_b(run))
        return;
    if (skipped_b(run))
        return;
    operand1_s = z_p->trim_s(operand1_s);
    if (operand1_s.contains(QChar(' '))) {
        sw = sw_table_space;
        return;
    }
    const int empty_states[] = {sw_operand_null, sw_operand2_null, sw_operand3_null};
    const QString* operands[] = {&operand1_s, &operand2_s, &operand3_s};
    for (int i = 0; i < 3; ++i) {
        if (operands[i]->isEmpty()) {
            sw = empty_states[i];
            return;
        }
    }
    sw = sw_done_command;
    insert_file_load_v(operand1_s, operand2_s, operand3_s, operand4_s);
}

// What a load carries from step to step: the table's columns, the file's, and the texts
// that every batch and row repeat.
struct kk_section_l::insert_load_l {
    QString table;
    QVector<QString> catalogue;    // the table's columns, column_width values each
    QVector<load_column> columns;  // one per field of the file, in order
    QString name_text;             // the columns the INSERT names
    QString audit_text;            // ",value" per audit column
    QString head;                  // INSERT INTO, the table and its column list
    QString first_prefix;          // before the first row of a batch
    QString next_prefix;           // before every other row
    QString row_tail;              // after every row
    int most = batch_rows;
    bool backslashes = false;
    QString national;
    QString path;
    bool csv = false;  // CSV by the file's name, else TAB-separated
    bool own = false;  // the load opened the transaction it runs in
};

// Every field is checked before its batch goes out, and the load runs in a transaction
// of its own unless the program holds one open: a refused line or batch leaves the
// table as it was.
void kk_section_l::insert_file_load_v(QString table, QString names, QString file, QString code_page) {
    insert_load_l load;
    load.table = table;
    if (!insert_file_table_b(load))
        return;
    if (!insert_file_columns_b(load, names))
        return;
    insert_file_audit_v(load);
    insert_file_batch_texts_v(load);
    if (!insert_file_open_b(load, file, code_page))
        return;
    insert_file_rows_v(load);
    read_n->read_close_v();
    insert_file_end_v(load);
}

// The table's columns, taken out of the SQL entry, which keeps none of them.
bool kk_section_l::insert_file_table_b(insert_load_l& load) {
    kk_sql_l* sql = z_mt_p->sql_n;
    result_i = sql->get_table(load.table, 1, owner_s);
    if (result_i != 0)
        return false;
    load.catalogue = sql->rows_n->v;
    z_p->clear_s_v(sql->rows_n);
    z_p->clear_s_v(sql->index_rows);
    return true;
}

// The listed columns with their types; an empty name passes its field of the file over.
bool kk_section_l::insert_file_columns_b(insert_load_l& load, const QString& names) {
    const QVector<QString>& catalogue = load.catalogue;
    for (const QString& listed : names.split(QChar(','))) {
        load_column column;
        column.name = z_p->dot_string_s(listed);
        column.letter = QChar(' ');
        if (!column.name.isEmpty()) {
            int at = -1;
            for (int i = 0; i + 1 < catalogue.size(); i += column_width) {
                if (catalogue.at(i) == column.name) {
                    at = i;
                    break;
                }
            }
            if (at < 0) {
                z_p->error_text = "not found (Table data name (" + column.name + ")) ";
                result_i = 5;
                return false;
            }
            const QString letter = z_p->type_s(catalogue.at(at + 1));
            if (!letter.isEmpty())
                column.letter = letter.at(0);
            column.length = catalogue.value(at + 2).toInt();
            load.name_text += (load.name_text.isEmpty() ? "" : ",") + column.name;
        }
        load.columns.append(column);
    }
    if (load.name_text.isEmpty()) {
        z_p->error_text = command_s + "{.}{} data name is null";
        result_i = 5;
        return false;
    }
    return true;
}

// The audit columns the table has, filled alike in every row.
void kk_section_l::insert_file_audit_v(insert_load_l& load) {
    const QVector<QString>& catalogue = load.catalogue;
    for (int i = 0; i < catalogue.size(); i += column_width) {
        const QString& column = catalogue.at(i);
        QString value;
        if (column == "Z_ADD")
            value = z_mt_p->db_n->now17_s;
        else if (column == "Z_ADD_PERSON")
            value = z_mt_p->sql_char_s(z_p->trim_s(z_p->person));
        else if (column == "Z_LAST_COMPUTER")
            value = z_mt_p->sql_char_s(z_p->machine_code);
        else if (column == "Z_LAST_JOB")
            value = z_mt_p->sql_char_s(z_p->job_code);
        else
            continue;
        load.name_text += "," + column;
        load.audit_text += "," + value;
    }
}

// What every batch and row repeats, made once in the product's SQL: the values go
// straight into the batch, which opens with the INSERT and goes to the SQL entry as it
// stands.
void kk_section_l::insert_file_batch_texts_v(insert_load_l& load) {
    const QString from =
        QString(z_mt_p->db_n->from_dual_s).replace(QChar('*'), z_p->system_code + z_p->environment.left(1));
    load.head = "INSERT INTO " + load.table + "(" + load.name_text + ")" + z_p->new_line_s();
    load.most = z_p->db_kind == QChar('F') ? 1 : batch_rows;
    // PostgreSQL plans a chain of SELECTs many times slower than the same rows as one
    // VALUES list, which it resolves against the target columns; MariaDB reads both.
    const bool values_list = z_p->db_kind == QChar('P') || z_p->db_kind == QChar('L');
    load.backslashes = z_mt_p->sql_string_s(QStringLiteral("\\")).size() == 2;
    load.national = z_mt_p->db_n->n_s;
    load.first_prefix = values_list ? QStringLiteral("VALUES(") : QStringLiteral("SELECT ");
    load.next_prefix = values_list ? "," + z_p->new_line_s() + "(" : z_p->new_line_s() + "UNION ALL SELECT ";
    load.row_tail = values_list ? load.audit_text + ")" : load.audit_text + " " + from;
}

// The file, and the transaction the load runs in unless the program holds one open.
bool kk_section_l::insert_file_open_b(insert_load_l& load, const QString& file, const QString& code_page) {
    load.path = z_mt_p->get_tmp_file_s(file);
    load.csv = kk_z_l::csv_kind_b(load.path);
    if (!read_n->open_b(load.path, code_page)) {
        result_i = 5;
        return false;
    }
    kk_sql_l* sql = z_mt_p->sql_n;
    load.own = sql->sql2_n->sw_transaction == 0;
    if (load.own && sql->sql_usr2("BEGIN TRANSACTION", owner_s) != 0) {
        read_n->read_close_v();
        result_i = 5;
        return false;
    }
    return true;
}

// Line after line into batches of up to load.most rows. A line that cannot be read,
// a field its column refuses or a batch the server refuses ends the load with result 5
// and the place in the file.
void kk_section_l::insert_file_rows_v(const insert_load_l& load) {
    kk_sql_l* sql = z_mt_p->sql_n;
    const auto fail = [&](QString message) {
        if (!message.isEmpty())
            z_p->error_text = message;
        result_i = 5;
    };
    // A line's fields are views of it, read before the next line is.
    QVector<QStringView> fields;
    QVector<QString> unquoted;
    QString date;
    QString batch = load.head;
    int in_batch = 0;
    int line_no = 0;
    int first_line = 1;
    result_i = 0;
    for (;;) {
        const int read = read_n->read();
        if (read == 5) {
            fail(z_p->error_text + " (" + load.path + " line " + QString::number(line_no + 1) + ")");
            break;
        }
        if (read == 0)
            ++line_no;
        if (read != 0 || in_batch == load.most) {
            if (in_batch > 0 && sql->sql_usr2(batch, owner_s) != 0) {
                fail(z_p->error_text + " (" + load.path + " lines " + QString::number(first_line) + "-" +
                     QString::number(line_no - (read == 0 ? 1 : 0)) + ")");
                break;
            }
            if (read == 1)
                break;
            // The SQL entry keeps the text it ran: the next batch takes fresh room of
            // the same size rather than a copy of the old one.
            const int room = batch.capacity();
            batch = QString();
            batch.reserve(room);
            batch += load.head;
            in_batch = 0;
            first_line = line_no;
        }
        // A field with a line break in its quotes, as spreadsheets write one, would load
        // as two wrong rows: a row is one line. A NUL at a field's end stays in it, to be
        // refused as one inside it is.
        QString refused;
        if (!z_p->csv_views_v(&fields, &unquoted, read_n->line_s, load.csv, true))
            refused = "double quote not closed (field " + QString::number(fields.size()) + ")";
        batch += in_batch == 0 ? load.first_prefix : load.next_prefix;
        if (refused.isEmpty())
            refused = insert_file_values_s(load, fields, batch, date);
        if (!refused.isEmpty()) {
            fail(refused + " (" + load.path + " line " + QString::number(line_no) + ")");
            break;
        }
        batch += load.row_tail;
        ++in_batch;
    }
}

// One line's values appended to the batch, each as its column's literal; gives what a
// column refuses, or an empty text. date is the room a date's display form is made in
// before it is quoted, kept from row to row.
QString kk_section_l::insert_file_values_s(const insert_load_l& load, const QVector<QStringView>& fields,
                                           QString& batch, QString& date) {
    bool first_value = true;
    int field = 0;
    for (const load_column& column : load.columns) {
        const QStringView value = field < fields.size() ? fields.at(field) : QStringView();
        ++field;
        if (column.name.isEmpty())
            continue;
        // No literal can carry it, and a server would cut the statement there: most often
        // the file is UTF-16 read as UTF-8.
        if (value.contains(QChar(0)))
            return "NUL character (" + column.name + ")";
        if (!first_value)
            batch += QChar(',');
        first_value = false;
        const QChar letter = column.letter;
        if (letter == QChar('-') || letter == QChar('F')) {
            const QStringView number = value.trimmed();
            if (number.isEmpty()) {
                batch += QChar('0');
                continue;
            }
            if (!plain_number(number))
                return "not numeric (" + column.name + ")";
            batch.append(number.data(), number.size());
        } else if (letter == QChar('E')) {
            // No server takes a blank for a date: an empty field is no date at all. The
            // literal needs no cast: in a VALUES list each value takes its column's type.
            if (value.isEmpty()) {
                batch += QLatin1String("NULL");
                continue;
            }
            date.truncate(0);
            z_p->date_time_edit_v(&date, value, 2);
            append_literal(batch, date, load.backslashes);
        } else {
            if (column.length > 0 && value.size() > column.length)
                return "over length (" + column.name + ")";
            if (letter == QChar('/'))
                batch += load.national;
            append_literal(batch, value, load.backslashes);
        }
    }
    return QString();
}

// The load's own transaction committed, or rolled back with the failure's text kept.
void kk_section_l::insert_file_end_v(const insert_load_l& load) {
    if (!load.own)
        return;
    kk_sql_l* sql = z_mt_p->sql_n;
    if (result_i == 0) {
        if (sql->sql_usr2("COMMIT TRANSACTION", owner_s) != 0)
            result_i = 5;
        return;
    }
    // The failure's text is the one reported, not the rollback's.
    const QString message = z_p->error_text;
    const QString code = z_p->db_error_code;
    sql->sql_usr2("ROLLBACK TRANSACTION", owner_s);
    z_p->error_text = message;
    z_p->db_error_code = code;
}
