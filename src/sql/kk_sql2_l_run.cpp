#include "kk_sql2_l.h"

#include <utility>

#include <QFile>
#include <QFileInfo>

#include "kk_sql_driver_l.h"
#include "kk_write_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kk_zz_l.h"

namespace {

// Kinds whose connection may name a restore database for one statement.
bool restore_kind_b(QChar kind) { return kind == QChar('I') || kind == QChar('D'); }

const QChar db2_kind = QChar('I');

// MariaDB's connection takes one statement a text and refuses a text of more as a
// syntax error near the second one, which does not say so.
const QChar mariadb_kind = QChar('L');
const char* const mariadb_syntax_error = "L1064";

// True when a statement follows a ';' that stands outside quotes and comments.
bool several_statements_b(const QString& text) {
    QChar quote;
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        const QChar next = i + 1 < n ? text.at(i + 1) : QChar();
        if (!quote.isNull()) {
            if (c == QChar('\\') && quote != QChar('`'))
                ++i;
            else if (c == quote)
                quote = QChar();
        } else if (c == QChar('\'') || c == QChar('"') || c == QChar('`')) {
            quote = c;
        } else if (c == QChar('#') || (c == QChar('-') && next == QChar('-'))) {
            while (i < n && text.at(i) != QChar('\n'))
                ++i;
        } else if (c == QChar('/') && next == QChar('*')) {
            const int end = text.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 1;
        } else if (c == QChar(';') && !text.midRef(i + 1).trimmed().isEmpty()) {
            return true;
        }
    }
    return false;
}

}  // namespace

int kk_sql2_l::sql(s_l* out, QString kind, QString login, QString password, QString statement,
                   QString file_name, QString file_mode, QString file_options, QString password_key) {
    result_i = 0;
    z_p->sql_counts[kk_z_l::cancel_column] = -1;
    z_p->db_error_code = "";
    z_p->status_word = "";
    statement_password_s.clear();
    if (kind == "SQL")
        z_p->clear_s_v(out);

    if (sw_lost == 1)
        return lost_transaction_i(statement);

    // A new login, or a new restore database, needs a connection of its own; the work
    // of the old one is committed first.
    bool reconnect = false;
    if (sw_open == open_i) {
        if (login != login_s)
            reconnect = true;
        else if (restore_kind_b(z_p->db_kind) && z_mt_p->restore_db_s != connect_restore_s)
            reconnect = true;
    }
    if (reconnect) {
        const bool open_work = sw_transaction == 1;
        const QString committed_by = login != login_s
                                         ? "login change (" + login_s + "/" + login + ")"
                                         : "restore database change (" + connect_restore_s + "/" +
                                               z_mt_p->restore_db_s + ")";
        if (close_v(z_p->commit_code, "(CHANGE USER)") != 0)
            return fin();
        // The program still believes its work can be undone: its ROLLBACK must learn
        // otherwise.
        if (open_work)
            committed_by_s = committed_by;
    }

    trace_s = shown_s(statement);
    if (!password_key.isEmpty())
        trace_s += "???" + shown_s(file_mode);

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
        // What the file held before, so that a read that breaks off can be undone.
        const QFileInfo before(file_name);
        file_size_before = before.exists() && file_mode == "ADD" ? before.size() : -1;
        if (!write_n->open_b(file_name, file_mode, file_options)) {
            // The writer's own words name no file; the author is told which one.
            if (z_p->error_text == QLatin1String("Open Write error"))
                z_p->error_text += "(" + file_name + ")";
            return error(statement);
        }
    } else {
        sw_file = 0;
    }

    if (transaction_statement_b(statement))
        return fin();

    z_p->sql_text_old = z_p->sql_text;
    z_p->sql_text = shown_s(statement);
    QString sent = statement;
    if (!password_key.isEmpty()) {
        if (!login_password_b(password_key))
            return error_set(statement);
        sent += statement_password_s + file_mode;
    }
    return run_i(out, sent, file_name);
}

// BEGIN TRAN, COMMIT and ROLLBACK are the connection's own calls, not statements of
// the database.
kk_sql2_l::transaction_word kk_sql2_l::transaction_word_n(const QString& statement) {
    // Only the head decides: the first word, its blanks and four letters more. Capitals
    // are made letter by letter and an ASCII letter makes exactly one, so an ASCII head
    // gives the head of the whole statement's capitals; a load's statements run to
    // thousands of characters.
    const int n = statement.size();
    int head = qMin(n, 9);
    while (head < n && statement.at(head) == QChar(' '))
        ++head;
    head = qMin(n, head + 4);
    bool ascii = true;
    for (int i = 0; i < head && ascii; ++i)
        ascii = statement.at(i).unicode() < 0x80;
    const QString upper = ascii ? statement.left(head).toUpper() : statement.toUpper();
    if (upper.startsWith("BEGIN ")) {
        int i = 6;
        while (i < upper.size() && upper.at(i) == QChar(' '))
            ++i;
        return upper.midRef(i).startsWith(QLatin1String("TRAN")) ? begin_word : no_word;
    }
    if (upper.startsWith("COMMIT "))
        return commit_word;
    if (upper.startsWith("ROLLBACK "))
        return rollback_word;
    return no_word;
}

// True when the statement was one of the connection's own calls, now done.
bool kk_sql2_l::transaction_statement_b(QString statement) {
    switch (transaction_word_n(statement)) {
    case begin_word:
        committed_by_s.clear();
        if (sw_transaction == 0) {
            z_mt_p->trace_v(0, ":#####(BEGIN TRANSACTION)#####:");
            if (driver_n->begin_b())
                sw_transaction = 1;
            else
                sql_error(driver_n->error_n());
        }
        return true;
    case commit_word:
        if (transaction(z_p->commit_code, QString()) == 0)
            committed_by_s.clear();
        return true;
    case rollback_word:
        if (!committed_by_s.isEmpty()) {
            refusal_v("committed by " + committed_by_s);
            error(statement);
            return true;
        }
        transaction(z_p->rollback_code, QString());
        return true;
    case no_word:
        break;
    }
    return false;
}

// The connection went while a transaction was open: its work is gone. Every statement
// up to the transaction's end fails and says so; COMMIT and ROLLBACK end it (the
// COMMIT as a failure) without opening a new connection, which the next statement does.
int kk_sql2_l::lost_transaction_i(QString statement) {
    const transaction_word word = transaction_word_n(statement);
    if (word == commit_word || word == rollback_word) {
        transaction(word == commit_word ? z_p->commit_code : z_p->rollback_code, QString());
        return fin();
    }
    refusal_v(lost_transaction_text_s());
    return error(statement);
}

// A failure of the connection's own making, with no error of the driver.
void kk_sql2_l::refusal_v(QString text) {
    z_p->error_text = text;
    z_p->db_error_code = QString(z_p->db_kind) + "?";
    z_p->status_word = "ERROR";
}

int kk_sql2_l::run_i(s_l* out, QString sent, QString file_name) {
    if (!driver_n->exec_b(sent)) {
        sql_error(driver_n->error_n());
        if (z_p->db_kind == mariadb_kind && z_p->db_error_code == mariadb_syntax_error && several_statements_b(sent))
            z_p->error_text += " (a text of several statements is not taken: send each statement alone)";
        return fin();
    }
    // What the statement was sent for was not done (the driver keeps the rights warnings
    // alone, see the constructor): it fails with the server's words, as it does on the
    // servers that refuse it.
    const QVector<QSqlError> warnings = driver_n->warnings_n();
    if (!warnings.isEmpty()) {
        sql_error(warnings.first());
        return fin();
    }
    z_p->db_error_code = "";
    z_p->status_word = "";
    int* counts = z_p->sql_counts;
    const int n = driver_n->field_count_i();
    counts[kk_z_l::rows_fetched] = 0;
    counts[kk_z_l::columns] = n;
    counts[kk_z_l::rows_affected] = driver_n->affected_i();
    counts[kk_z_l::cancel_column] = -1;
    date_fields.fill(false, n);
    bool any_date = false;
    for (int i = 0; i < n; ++i) {
        if (driver_n->field_name_s(i).toUpper() == "Z_CANCEL")
            counts[kk_z_l::cancel_column] = i;
        const QVariant::Type type = driver_n->field_type_n(i);
        date_fields[i] = type == QVariant::Date || type == QVariant::DateTime;
        any_date = any_date || date_fields.at(i);
    }

    // Every value of a result passes here: the list is filled in place.
    QVector<QString>& list = out->v;
    const int list_before = list.size();
    kk_zz_l cursor;
    const int limit = z_p->sql_row_limit;
    while ((limit == 0 || counts[kk_z_l::rows_fetched] < limit) && driver_n->next_b()) {
        ++counts[kk_z_l::rows_fetched];
        column_i = 0;
        if (sw_file != 0)
            line_s.clear();
        for (int i = 0; i < n; ++i) {
            // A NULL of a number would read as "0". Most values end in a visible
            // character and need no cut.
            const QVariant field = driver_n->value_n(i);
            QString value;
            if (!field.isNull()) {
                value = field.toString();
                if (!value.isEmpty() && value.at(value.size() - 1).unicode() <= 32)
                    value = z_p->trim_end_s(std::move(value));
            }
            // The driver layer joins date and time with a "T".
            if (any_date && date_fields.at(i)) {
                value.replace(QChar('T'), QChar(' '));
                value.replace(QChar('/'), QChar('-'));
            }
            ++column_i;
            if (sw_file == 0) {
                list.append(std::move(value));
                continue;
            }
            line_s += z_p->csv_out_s(&cursor, value, file_name);
            if (column_i < n) {
                line_s += cursor.word_s;
            } else if (!write_n->write_b(line_s)) {
                // The rest of the rows, and what the statements after them give, are
                // no longer wanted, but the connection must be free of them.
                const bool ended = driver_n->end_b();
                counts[kk_z_l::rows_fetched] = 0;
                undo_file_v();
                if (ended)
                    return error(z_p->sql_text);
                // The connection went meanwhile: that outweighs the file, and is said and
                // handled as any lost connection.
                sql_error(driver_n->error_n());
                return fin();
            }
        }
    }

    // Rows that ended by an error are no result: nothing of them is handed on.
    if (driver_n->cut_b()) {
        sql_error(driver_n->error_n());
        counts[kk_z_l::rows_fetched] = 0;
        if (sw_file == 0)
            list.resize(list_before);
        else
            undo_file_v();
    }
    return fin();
}

// Takes back what a statement wrote to its file: an appended file goes back to its
// size before, any other is removed.
void kk_sql2_l::undo_file_v() {
    const QString path = write_n->file_name_s;
    write_n->write_close_v();
    if (file_size_before >= 0)
        QFile::resize(path, file_size_before);
    else
        QFile::remove(path);
}

int kk_sql2_l::fin() {
    // The last rows reach the file at the close: a file the disk cut short is taken
    // back as one whose read broke off.
    if (write_n->file_n && !write_n->write_close_b()) {
        z_p->sql_counts[kk_z_l::rows_fetched] = 0;
        undo_file_v();
        result_i = z_p->result_codes[3];
        z_p->error_source = z_p->time_job_flag != 0 ? QString() : z_p->sql_text;
    }
    z_p->sql_row_limit = 0;
    return result_i;
}

int kk_sql2_l::error(QString statement) {
    result_i = z_p->result_codes[3];
    z_p->error_source = z_p->time_job_flag != 0 ? QString() : shown_s(statement);
    return fin();
}

int kk_sql2_l::error_set(QString statement) {
    z_p->db_error_code = QString(z_p->db_kind) + "?";
    z_p->status_word = "ERROR";
    return error(statement);
}
