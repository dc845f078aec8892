#ifndef KK_SQL_QT_DRIVER_L_H
#define KK_SQL_QT_DRIVER_L_H

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QStringList>

#include "kk_sql_driver_l.h"

class QSqlQuery;

// What a connection keeps of the server's warnings to a statement: the first warning of
// each code asked for, in the order they came, so that a statement that warns once a row
// keeps no more than one a code.
struct kk_kept_warnings_l {
    QStringList codes;
    QVector<QSqlError> kept;

    // A warning of the code in the client library's words.
    void keep_v(const QString& code, const char* message);
};

// The driver of a run: one QSqlDatabase registered under the driver layer's default
// connection name, so that a process holds one database connection at a time and a
// newer connection object takes the name over from an older one.
class kk_sql_qt_driver_l : public kk_sql_driver_l {
public:
    explicit kk_sql_qt_driver_l(QString driver_name);
    ~kk_sql_qt_driver_l() override;
    kk_sql_qt_driver_l(const kk_sql_qt_driver_l&) = delete;
    kk_sql_qt_driver_l& operator=(const kk_sql_qt_driver_l&) = delete;

    bool open_b(QString host, QString database, QString user, QString password, int wait_s) override;
    bool begin_b() override;
    bool commit_b() override;
    bool rollback_b() override;
    bool exec_b(QString statement) override;
    int affected_i() override;
    int field_count_i() override;
    QString field_name_s(int i) override;
    QVariant::Type field_type_n(int i) override;
    bool next_b() override;
    bool cut_b() override;
    QVariant value_n(int i) override;
    bool end_b() override;
    QSqlError error_n() override;
    // PostgreSQL's warnings, which the driver layer drops with every other notice.
    void keep_warnings_v(QStringList codes) override;
    QVector<QSqlError> warnings_n() override;
    // PostgreSQL's SCRAM-SHA-256 verifier, made by its client library on this
    // connection's handle; other drivers give the password unchanged.
    QString password_verifier_s(QString password) override;

private:
    bool done_b(bool ok);
    // The error as it stands, or, on a connection that the client library has found
    // broken, the loss of the connection (a ConnectionError, in the error's words where
    // it has any).
    QSqlError lost_or_n(const QSqlError& e) const;
    // Reads the results of the statements that follow the first in the text sent, after
    // the first one's rows that were not read, and ends a COPY among them or left open by
    // the first; false when one of them failed or gave rows, or the connection went
    // meanwhile (the error then in error_n).
    bool later_statements_b();
    // True while the first statement's rows are still coming one by one.
    bool first_rows_open_b() const;
    // Ends the query's pending results, then drops it; false when the connection is
    // gone (end_b).
    bool drop_query_b();

    QSqlDatabase database_n;
    QSqlQuery* query_n = nullptr;
    QSqlRecord record_n;
    QSqlError error_e;
    kk_kept_warnings_l warnings_e;
    bool cut = false;
    QString driver_name_s;
};

#endif
