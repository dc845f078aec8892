#ifndef KK_SQL2_L_H
#define KK_SQL2_L_H

#include <QSqlError>
#include <QString>
#include <QVector>

#include "s_l.h"

class kk_sql_driver_l;
class kk_write_l;
class kk_z_l;
class kk_z_mt_l;

// The connection object of a window's SQL layer: one database connection, opened on
// demand by the first statement and again after a change of login, with the
// transaction that a program began by BEGIN TRAN. It runs each statement and delivers
// the rows flat into a list or as lines of a CSV or TAB file, and turns the driver's
// errors into the context's status word, error code and error text.
class kk_sql2_l {
public:
    // Registers the connection of the kind's driver; opens nothing.
    kk_sql2_l(kk_z_l* z, kk_z_mt_l* z_mt);
    ~kk_sql2_l();
    kk_sql2_l(const kk_sql2_l&) = delete;
    kk_sql2_l& operator=(const kk_sql2_l&) = delete;

    // ---- connection and transactions ----
    // Ends the open transaction with the mode, then marks the connection closed so
    // that the next statement opens it again. 0, or 5 when the driver refused the
    // commit or rollback (the reason in the context's error text).
    int close_v(int mode, QString note);
    int close_v(int mode);
    // Ends the transaction that a BEGIN TRAN statement began: commit code commits,
    // rollback code rolls back, keep code or no such transaction does nothing.
    // 0, or 5 when the driver refused it.
    int transaction(int mode, QString note);
    // The connection text of the ODBC products before the login part, for the
    // context's kind letter and settings; empty for kinds that take none.
    QString connect_text_s();
    // ---- end of connection and transactions ----

    // ---- statement execution ----
    // One statement: kind "SQL" clears the list and fills it, a kind starting with
    // "FILE" writes the rows to the file, any other kind appends to the list. With a
    // password key the stored password of that environment and the file mode text
    // (the statement's tail) follow the statement. 0 done, 5 failed.
    int sql(s_l* out, QString kind, QString login, QString password, QString statement,
            QString file_name, QString file_mode, QString file_options, QString password_key);
    // Ends a statement: closes the file, clears the one-shot row limit.
    int fin();
    // An internal failure of the statement (the file writer): result 5.
    int error(QString statement);
    // A failure without a driver error: error code kind letter + "?", status "ERROR".
    int error_set(QString statement);
    // ---- end of statement execution ----

    // ---- native errors ----
    // Sets the status word, the error code, the error text and the result 5 from the
    // driver's error of a failed statement, connection or transaction call.
    void sql_error(QSqlError e);
    // ---- end of native errors ----

    kk_z_l* z_p = nullptr;
    kk_z_mt_l* z_mt_p = nullptr;
    int sw_open = 0;
    int sw_transaction = 0;
    int column_i = 0;
    int sw_file = 0;
    const int closed_i = 0;
    const int open_i = 1;
    QString login_s;
    QString line_s;
    QString connect_restore_s;
    QString connect_s;
    // The database connection, behind the driver seam; owned.
    kk_sql_driver_l* driver_n = nullptr;
    kk_write_l* write_n = nullptr;
    int result_i = 0;
    QString trace_s;
    // Shown as "???" wherever the running statement is traced or reported, as its
    // password is; set by the entry for each statement.
    QString statement_extra_s;

    // Set when the connection went while a transaction was open, until the
    // transaction's COMMIT or ROLLBACK.
    int sw_lost = 0;
    // What committed the open transaction by reopening the connection, with the old and
    // new login or restore text ("login change (old/new)"), until the next BEGIN TRAN or
    // successful COMMIT; a ROLLBACK meanwhile fails, for the work was stored.
    QString committed_by_s;

private:
    enum transaction_word { no_word, begin_word, commit_word, rollback_word };
    static transaction_word transaction_word_n(const QString& statement);
    bool open_b(QString password);
    // The stored password of the key's environment in the form that a login statement
    // carries it: on PostgreSQL its verifier, on MariaDB its native hash; escaped for the
    // single-quoted literals of MariaDB, SQL Server and PostgreSQL; as it stands
    // elsewhere. False when no verifier could be made (reason in the error text).
    bool login_password_b(QString password_key);
    bool transaction_statement_b(QString statement);
    int lost_transaction_i(QString statement);
    QString lost_transaction_text_s();
    void refusal_v(QString text);
    int run_i(s_l* out, QString sent, QString file_name);
    void undo_file_v();
    // True when the error says that the connection to the server is gone.
    bool lost_b(const QSqlError& e, const QString& text);
    // Texts that must not appear in an error text: the connection's password and a
    // password inserted into the running statement.
    QString hide_secrets_s(QString text);
    // The statement's text as traces and reports show it: without the extra text.
    QString shown_s(QString text);
    QString connect_password_s;
    QString connect_password_text_s;
    QString statement_password_s;
    QVector<bool> date_fields;
    qint64 file_size_before = -1;
};

#endif
