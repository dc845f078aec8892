#include "kk_sql_qt_driver_l.h"

#include <QSqlDriver>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlResult>
#include <libpq-fe.h>

namespace {

// The client library's handle of an open PostgreSQL connection, or null.
PGconn* pg_connection_n(const QSqlDatabase& database) {
    const QVariant handle = database.driver() ? database.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "PGconn*") != 0)
        return nullptr;
    return *static_cast<PGconn* const*>(handle.constData());
}

// The handle when the client library has found the connection broken (the session
// ended, the server went, the socket failed); null while it serves, and for other
// drivers. Qt then takes the connection for closed and fails every call without a word.
PGconn* broken_connection_n(const QSqlDatabase& database) {
    PGconn* connection = pg_connection_n(database);
    return connection && PQstatus(connection) == CONNECTION_BAD ? connection : nullptr;
}

// The loss of a broken connection in the client library's words, with the code that
// the server gave when it ended the session, where it gave one.
QSqlError lost_n(PGconn* connection, const QString& code) {
    QString message = QString::fromUtf8(PQerrorMessage(connection)).trimmed();
    if (message.isEmpty())
        message = QStringLiteral("no connection to the server");
    if (!code.isEmpty())
        message += "(" + code + ")";
    return QSqlError(QStringLiteral("QPSQL: Connection lost"), message, QSqlError::ConnectionError, code);
}

// The client library's hook for the server's notices, which the driver layer points at
// a hook that drops them: a warning (SQLSTATE class 01) of a code asked for is kept for
// the statement, in the form that the driver layer gives a failed statement's error, the
// server's words with the code after them. Other notices are dropped here, before any
// text is made of them.
void keep_warning_v(void* warnings, const PGresult* notice) {
    const char* code = PQresultErrorField(notice, PG_DIAG_SQLSTATE);
    if (!code || qstrncmp(code, "01", 2) != 0)
        return;
    static_cast<kk_kept_warnings_l*>(warnings)->keep_v(QString::fromLatin1(code), PQresultErrorMessage(notice));
}

}  // namespace

void kk_kept_warnings_l::keep_v(const QString& code, const char* message) {
    if (!codes.contains(code))
        return;
    for (const QSqlError& warning : kept)
        if (warning.nativeErrorCode() == code)
            return;
    const QString text = QString::fromUtf8(message) + "(" + code + ")";
    kept.append(QSqlError(QStringLiteral("QPSQL: Warning"), text, QSqlError::StatementError, code));
}

kk_sql_qt_driver_l::kk_sql_qt_driver_l(QString driver_name)
    : database_n(QSqlDatabase::addDatabase(driver_name)), driver_name_s(driver_name) {}

// Ends this object's connection, so that no session of a dropped connection object
// lingers with its locks until a newer one takes the connection name over. Nothing is
// committed: the server rolls back what the session left open. When a newer object
// has already taken the name, this handle no longer reaches any connection.
kk_sql_qt_driver_l::~kk_sql_qt_driver_l() {
    drop_query_b();
    database_n.close();
}

bool kk_sql_qt_driver_l::done_b(bool ok) {
    if (!ok)
        error_e = lost_or_n(database_n.lastError());
    return ok;
}

QSqlError kk_sql_qt_driver_l::lost_or_n(const QSqlError& e) const {
    PGconn* broken = broken_connection_n(database_n);
    if (!broken) {
        // The server ends the session with an error of its own (57P01 when an
        // administrator ends it, a connection exception of class 08) before it closes
        // the socket, and the client library may read that error before it sees the
        // close: the session is gone all the same.
        const QString code = e.nativeErrorCode();
        const bool session_ended = code.startsWith(QLatin1String("57P0")) || code.startsWith(QLatin1String("08"));
        if (session_ended && pg_connection_n(database_n))
            return QSqlError(e.driverText(), e.databaseText(), QSqlError::ConnectionError, code);
        return e;
    }
    if (e.databaseText().trimmed().isEmpty())
        return lost_n(broken, e.nativeErrorCode());
    return QSqlError(e.driverText(), e.databaseText(), QSqlError::ConnectionError, e.nativeErrorCode());
}

bool kk_sql_qt_driver_l::open_b(QString host, QString database, QString user, QString password, int wait_s) {
    drop_query_b();
    record_n = QSqlRecord();
    if (database_n.isOpen())
        database_n.close();
    database_n.setHostName(host);
    database_n.setDatabaseName(database);
    database_n.setUserName(user);
    database_n.setPassword(password);
    // Only the opening is bounded: a long statement is legitimate.
    const QString wait = QString::number(wait_s);
    if (database_n.driverName() == QLatin1String("QPSQL"))
        database_n.setConnectOptions("connect_timeout=" + wait);
    else if (database_n.driverName() == QLatin1String("QODBC3"))
        database_n.setConnectOptions("SQL_ATTR_LOGIN_TIMEOUT=" + wait);
    if (!done_b(database_n.open()))
        return false;
    // Each opening makes a connection of its own; it lives no longer than this object,
    // whose destructor closes it.
    if (PGconn* connection = pg_connection_n(database_n))
        PQsetNoticeReceiver(connection, &keep_warning_v, &warnings_e);
    return true;
}

bool kk_sql_qt_driver_l::begin_b() { return end_b() && done_b(database_n.transaction()); }

bool kk_sql_qt_driver_l::commit_b() { return end_b() && done_b(database_n.commit()); }

bool kk_sql_qt_driver_l::rollback_b() { return end_b() && done_b(database_n.rollback()); }

// The driver layer drops a query's unread results by reading them until none is left,
// and a COPY gives its result again on every read: a copy left open would hold the
// next statement, or the close of the window, for good. So every road that drops a
// query, or sends anything else, first ends what is pending, copies included.
//
// The session may end meanwhile, or may have ended unseen: the client library then
// holds the connection as broken. That loss is what the caller must learn, in place
// of whatever the rest gave, so that the connection is opened again.
bool kk_sql_qt_driver_l::end_b() {
    const QSqlError kept = error_e;
    if (query_n)
        later_statements_b();
    if (PGconn* broken = broken_connection_n(database_n)) {
        if (error_e.type() != QSqlError::ConnectionError)
            error_e = lost_n(broken, QString());
        return false;
    }
    error_e = kept;
    return true;
}

bool kk_sql_qt_driver_l::drop_query_b() {
    const bool ended = end_b();
    delete query_n;
    query_n = nullptr;
    return ended;
}

bool kk_sql_qt_driver_l::exec_b(QString statement) {
    cut = false;
    if (!drop_query_b()) {
        record_n = QSqlRecord();
        return false;
    }
    warnings_e.kept.clear();
    query_n = new QSqlQuery(database_n);
    // Rows are read once, in order; DECIMAL values arrive as their exact digits.
    query_n->setForwardOnly(true);
    query_n->setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!query_n->exec(statement)) {
        error_e = lost_or_n(query_n->lastError());
        record_n = QSqlRecord();
        // A COPY as the first statement fails here with the connection still in the
        // copy: it is ended now, with the server's report as the error when it gives one,
        // so that no later read waits on it for ever.
        later_statements_b();
        return false;
    }
    // A statement without rows has said all it has to say; the statements after it in
    // the same text are answered now, so that a failure of theirs, or rows, fail the
    // text.
    if (!query_n->isSelect() && !later_statements_b()) {
        record_n = QSqlRecord();
        return false;
    }
    record_n = query_n->record();
    return true;
}

// Qt answers a text of several statements with the first one's result and drops the
// results of the others unread: a failure among them, which undid the whole text, would
// pass as success. The first failure among them is the text's error, in the form that
// Qt gives a failed statement.
//
// Rows of a later statement would be dropped the same way. Qt reads no result but the
// first, and values read past it from the client library would miss the driver layer's
// conversions (types, dates, numbers), so that the same query gave other values alone
// than after a SET: such rows fail the text, with a message that says to send the
// query alone.
//
// A COPY from or to the client has no data here to take or give, and the client library
// hands its result back on every read until the copy ends: the copy is ended and fails
// the text, with the server's own report where it gives one.
bool kk_sql_qt_driver_l::later_statements_b() {
    if (driver_name_s != QLatin1String("QPSQL"))
        return true;
    PGconn* connection = pg_connection_n(database_n);
    if (!connection)
        return true;
    static const char copy_refused[] = "COPY from or to the client is not taken";
    static const char rows_refused[] =
        "rows of a later statement of the text are not taken: send the query that gives them alone";
    bool failed = false;
    const auto fail = [&](const QString& message, const QString& code,
                          QSqlError::ErrorType type = QSqlError::StatementError) {
        if (failed)
            return;
        failed = true;
        error_e = QSqlError(QStringLiteral("QPSQL: Unable to create query"), message, type, code);
    };
    // The rest of the first statement's rows comes first, row by row, and a result of
    // no rows ends them.
    bool first_rows = first_rows_open_b();
    // Why the server ended the session, when it said so before it went.
    QString ended_code;
    while (PGresult* result = PQgetResult(connection)) {
        const ExecStatusType status = PQresultStatus(result);
        const bool rows = status == PGRES_TUPLES_OK || status == PGRES_SINGLE_TUPLE;
        if (first_rows) {
            first_rows = status == PGRES_SINGLE_TUPLE;
            if (rows) {
                PQclear(result);
                continue;
            }
        }
        if (status == PGRES_FATAL_ERROR || status == PGRES_BAD_RESPONSE) {
            const QString code = QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE));
            QString message = QString::fromUtf8(PQresultErrorMessage(result));
            if (!code.isEmpty())
                message += "(" + code + ")";
            fail(message, code);
            const char* severity = PQresultErrorField(result, PG_DIAG_SEVERITY_NONLOCALIZED);
            if (severity && (qstrcmp(severity, "FATAL") == 0 || qstrcmp(severity, "PANIC") == 0))
                ended_code = code;
        } else if (rows) {
            fail(QString::fromLatin1(rows_refused), QString());
        }
        PQclear(result);
        bool ended = true;
        if (status == PGRES_COPY_IN || status == PGRES_COPY_BOTH) {
            // The server answers the refused copy with an error of its own, read next.
            ended = PQputCopyEnd(connection, copy_refused) == 1;
        }
        if (ended && (status == PGRES_COPY_OUT || status == PGRES_COPY_BOTH)) {
            char* data = nullptr;
            int got = 0;
            while ((got = PQgetCopyData(connection, &data, 0)) > 0)
                PQfreemem(data);
            ended = got == -1;
            // A copy out runs to its end on the server: nothing reports it but this.
            if (ended)
                fail(QString::fromLatin1(copy_refused), QString());
        }
        if (!ended) {
            // The connection broke in the copy: nothing more comes of it.
            fail(QString::fromUtf8(PQerrorMessage(connection)), QString(), QSqlError::ConnectionError);
            break;
        }
    }
    // Whatever failed before, a connection that went while the rest came is lost.
    if (PQstatus(connection) == CONNECTION_BAD) {
        error_e = lost_n(connection, ended_code);
        return false;
    }
    return !failed;
}

bool kk_sql_qt_driver_l::first_rows_open_b() const {
    if (!query_n || !query_n->isSelect() || !query_n->result())
        return false;
    const QVariant handle = query_n->result()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "PGresult*") != 0)
        return false;
    const PGresult* current = *static_cast<PGresult* const*>(handle.constData());
    return current && PQresultStatus(current) == PGRES_SINGLE_TUPLE;
}

int kk_sql_qt_driver_l::affected_i() { return query_n ? query_n->numRowsAffected() : 0; }

int kk_sql_qt_driver_l::field_count_i() { return record_n.count(); }

QString kk_sql_qt_driver_l::field_name_s(int i) { return record_n.fieldName(i); }

QVariant::Type kk_sql_qt_driver_l::field_type_n(int i) { return record_n.field(i).type(); }

bool kk_sql_qt_driver_l::next_b() {
    if (!query_n)
        return false;
    if (query_n->next())
        return true;
    // The end of the rows and a read that broke off look alike but for the error.
    const QSqlError e = query_n->lastError();
    if (e.type() != QSqlError::NoError) {
        error_e = lost_or_n(e);
        cut = true;
    }
    return false;
}

bool kk_sql_qt_driver_l::cut_b() {
    if (!cut && query_n && query_n->isSelect() && !later_statements_b())
        cut = true;
    return cut;
}

QVariant kk_sql_qt_driver_l::value_n(int i) { return query_n->value(i); }

QSqlError kk_sql_qt_driver_l::error_n() { return error_e; }

void kk_sql_qt_driver_l::keep_warnings_v(QStringList codes) { warnings_e.codes = codes; }

QVector<QSqlError> kk_sql_qt_driver_l::warnings_n() { return warnings_e.kept; }

QString kk_sql_qt_driver_l::password_verifier_s(QString password) {
    if (driver_name_s != QLatin1String("QPSQL"))
        return password;
    PGconn* connection = pg_connection_n(database_n);
    if (!connection)
        return QString();
    // The user name only salts the older MD5 form; SCRAM draws a salt of its own.
    char* verifier = PQencryptPasswordConn(connection, password.toUtf8().constData(), "", "scram-sha-256");
    if (!verifier)
        return QString();
    const QString text = QString::fromUtf8(verifier);
    PQfreemem(verifier);
    return text;
}
