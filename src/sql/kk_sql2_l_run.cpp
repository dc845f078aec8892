#include "kk_sql2_l.h"

#include <utility>

#include "kk_sql_driver_l.h"
#include "kk_write_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kk_zz_l.h"

namespace {

// Indexes of the context's sql_counts.
const int rows_fetched = 0;
const int columns = 1;
const int rows_affected = 2;
const int cancel_column = 3;

// Kinds whose connection may name a restore database for one statement.
bool restore_kind_b(QChar kind) { return kind == QChar('I') || kind == QChar('D'); }

const QChar db2_kind = QChar('I');

}  // namespace

int kk_sql2_l::sql(s_l* out, QString kind, QString login, QString password, QString statement,
                   QString file_name, QString file_mode, QString file_options, QString password_key) {
    result_i = 0;
    z_p->sql_counts[cancel_column] = -1;
    z_p->db_error_code = "";
    z_p->status_word = "";
    statement_password_s.clear();
    if (kind == "SQL")
        z_p->clear_s_v(out);

    // A new login, or a new restore database, needs a connection of its own; the work
    // of the old one is committed first.
    bool reconnect = false;
    if (sw_open == open_i) {
        if (login != login_s)
            reconnect = true;
        else if (restore_kind_b(z_p->db_kind) && z_mt_p->restore_db_s != connect_restore_s)
            reconnect = true;
    }
    if (reconnect && close_v(z_p->commit_code, "(CHANGE USER)") != 0)
        return fin();

    trace_s = statement;
    if (!password_key.isEmpty())
        trace_s += "???" + file_mode;

    login_s = login;
    if (restore_kind_b(z_p->db_kind)) {
        connect_restore_s = z_mt_p->restore_db_s;
        z_mt_p->restore_db_s = "";
    }
    z_mt_p->trace_v(0, ":sql(" +
                           (connect_restore_s.isEmpty() ? QString() : "[RESTORE_DB=" + connect_restore_s + "]") +
                           login_s + ")" + trace_s);

    // The logins of DB2 are accounts of the operating system: the statement is their
    // command line, run on Windows only and never against the database.
    if (!password_key.isEmpty() && z_p->db_kind == db2_kind) {
        statement_password_s = z_mt_p->password_s(password_key);
        if (z_p->platform_letter == QChar('W')) {
            z_p->command(statement + statement_password_s + file_mode);
        } else {
            z_p->command(statement);
            z_p->command2(file_mode, statement_password_s);
        }
        // A command line that could not start is named in the error text.
        z_p->error_text = hide_secrets_s(z_p->error_text);
        return 0;
    }

    if (sw_open == closed_i && !open_b(password))
        return fin();

    if (kind.startsWith("FILE")) {
        sw_file = 1;
        if (!write_n->open_b(file_name, file_mode, file_options))
            return error(statement);
    } else {
        sw_file = 0;
    }

    if (transaction_statement_b(statement))
        return fin();

    z_p->sql_text_old = z_p->sql_text;
    z_p->sql_text = statement;
    QString sent = statement;
    if (!password_key.isEmpty()) {
        if (!login_password_b(password_key))
            return error_set(statement);
        sent += statement_password_s + file_mode;
    }
    return run_i(out, sent, file_name);
}

// BEGIN TRAN, COMMIT and ROLLBACK are the connection's own calls, not statements of
// the database. True when the statement was one of them.
bool kk_sql2_l::transaction_statement_b(QString statement) {
    const QString upper = statement.toUpper();
    if (upper.startsWith("BEGIN ")) {
        int i = 6;
        while (i < upper.size() && upper.at(i) == QChar(' '))
            ++i;
        if (upper.midRef(i).startsWith(QLatin1String("TRAN"))) {
            if (sw_transaction == 0) {
                z_mt_p->trace_v(0, ":#####(BEGIN TRANSACTION)#####:");
                if (driver_n->begin_b())
                    sw_transaction = 1;
                else
                    sql_error(driver_n->error_n());
            }
            return true;
        }
        return false;
    }
    if (upper.startsWith("COMMIT ")) {
        transaction(z_p->commit_code, QString());
        return true;
    }
    if (upper.startsWith("ROLLBACK ")) {
        transaction(z_p->rollback_code, QString());
        return true;
    }
    return false;
}

int kk_sql2_l::run_i(s_l* out, QString sent, QString file_name) {
    if (!driver_n->exec_b(sent)) {
        sql_error(driver_n->error_n());
        return fin();
    }
    z_p->db_error_code = "";
    z_p->status_word = "";
    int* counts = z_p->sql_counts;
    const int n = driver_n->field_count_i();
    counts[rows_fetched] = 0;
    counts[columns] = n;
    counts[rows_affected] = driver_n->affected_i();
    counts[cancel_column] = -1;
    date_fields.fill(false, n);
    for (int i = 0; i < n; ++i) {
        if (driver_n->field_name_s(i).toUpper() == "Z_CANCEL")
            counts[cancel_column] = i;
        const QVariant::Type type = driver_n->field_type_n(i);
        date_fields[i] = type == QVariant::Date || type == QVariant::DateTime;
    }

    kk_zz_l cursor;
    const int limit = z_p->sql_row_limit;
    while ((limit == 0 || counts[rows_fetched] < limit) && driver_n->next_b()) {
        ++counts[rows_fetched];
        column_i = 0;
        line_s = "";
        for (int i = 0; i < n; ++i) {
            QString value;
            if (!driver_n->null_b(i)) {
                value = z_p->trim_end_s(driver_n->value_n(i).toString());
                // The driver layer joins date and time with a "T".
                if (date_fields.at(i)) {
                    value.replace(QChar('T'), QChar(' '));
                    value.replace(QChar('/'), QChar('-'));
                }
            }
            ++column_i;
            if (sw_file == 0) {
                z_p->add_s(out, std::move(value));
                continue;
            }
            line_s += z_p->csv_out_s(&cursor, value, file_name);
            if (column_i < n) {
                line_s += cursor.word_s;
            } else if (!write_n->write_b(line_s)) {
                return error(z_p->sql_text);
            }
        }
    }
    return fin();
}

int kk_sql2_l::fin() {
    write_n->write_close_v();
    z_p->sql_row_limit = 0;
    return result_i;
}

int kk_sql2_l::error(QString statement) {
    result_i = z_p->result_codes[3];
    z_p->error_source = z_p->time_job_flag != 0 ? QString() : statement;
    return fin();
}

int kk_sql2_l::error_set(QString statement) {
    z_p->db_error_code = QString(z_p->db_kind) + "?";
    z_p->status_word = "ERROR";
    return error(statement);
}
