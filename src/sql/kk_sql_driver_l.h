#ifndef KK_SQL_DRIVER_L_H
#define KK_SQL_DRIVER_L_H

#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// The narrow road from the connection object to one database connection: open,
// transactions, one statement at a time and its rows. Everything the runtime decides
// (connection texts, logins, trace, row handling, error mapping) stays above it, so
// that it holds only what a database library does.
class kk_sql_driver_l {
public:
    virtual ~kk_sql_driver_l() = default;

    // Opens the connection, closing one still open first, and gives up when the server
    // has not answered within wait_s seconds. An ODBC connection takes its whole
    // connection text as the database name and leaves the others empty.
    virtual bool open_b(QString host, QString database, QString user, QString password, int wait_s) = 0;
    // The calls that send anything end what the last statement still has to give
    // first (end_b); a connection found gone there fails the call with its error.
    virtual bool begin_b() = 0;
    virtual bool commit_b() = 0;
    virtual bool rollback_b() = 0;

    // Runs one statement; its rows are then read once, in order, with next_b.
    virtual bool exec_b(QString statement) = 0;
    virtual int affected_i() = 0;
    virtual int field_count_i() = 0;
    virtual QString field_name_s(int i) = 0;
    virtual QVariant::Type field_type_n(int i) = 0;
    virtual bool next_b() = 0;
    // After the rows were read, to their end or to a row limit: true when they ended by
    // an error (a connection cut off in mid-read) or a later statement of the same text
    // failed, so that they are no result; error_n then tells it.
    virtual bool cut_b() = 0;
    // The value of a field of the current row; a NULL is a null QVariant.
    virtual QVariant value_n(int i) = 0;
    // Ends what the statement last run still has to give, rows not read and the
    // statements after it included, when its rows are no longer wanted (a failure of
    // their writing): the connection is then ready for the next call. Nothing of it is
    // a result, and error_n stays. False when the connection is gone (it went while
    // the rest was ended, or before): error_n then says so, as a ConnectionError.
    virtual bool end_b() { return true; }

    // The error of the last open, transaction call or statement that failed.
    virtual QSqlError error_n() = 0;
    // The codes of the warnings (SQLSTATE class 01) that warnings_n gives; the server's
    // other warnings are dropped as they come, since a statement may warn once a row.
    virtual void keep_warnings_v(QStringList) {}
    // The warnings of the codes kept that the server gave since the last exec_b began, to
    // its statement and the statements after it in its text: the first of each code, in
    // the order they came, in the server's words, with the code as nativeErrorCode. A
    // driver that hears none gives none.
    virtual QVector<QSqlError> warnings_n() { return {}; }

    // What a login statement sends for a clear password where the product stores a
    // verifier: the verifier, made on this side so that the password itself never
    // crosses the connection. Empty when it could not be made. A driver without such a
    // form gives the password unchanged.
    virtual QString password_verifier_s(QString password) { return password; }
};

#endif
