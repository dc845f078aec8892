#ifndef KK_RECORDING_DRIVER_H
#define KK_RECORDING_DRIVER_H

#include <QList>
#include <QSqlError>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include "kk_sql_driver_factory_l.h"

class kk_z_l;

// A stand-in for the database products that the tests cannot start. Installed in a
// context, it makes the driver of every connection object made afterwards; those
// drivers keep each call in one log and answer from scripts, front first. A call with
// no scripted answer left succeeds (a statement then has no fields and no rows, and
// its count of rows touched is -1, not told).
//
// Log lines: "driver " + Qt driver name; "open " + host|database|user|password (an
// ODBC connection puts its whole text in database); "begin", "commit", "rollback";
// "exec " + the statement as sent.
class kk_recording_driver : public kk_sql_driver_factory_l {
public:
    // The answer to one statement.
    struct answer {
        QSqlError error;                  // NoError: the statement runs
        QStringList fields;
        QVector<QVariant::Type> types;    // per field; missing ones are texts
        QVector<QVector<QVariant>> rows;  // a null QVariant is a NULL value
        int affected = 0;
        QSqlError cut;                    // NoError: the rows end; else the read breaks
                                          // off after them with this error
    };

    // Installs itself as the context's driver factory; the destructor takes it out again.
    explicit kk_recording_driver(kk_z_l* z);
    ~kk_recording_driver() override;
    kk_recording_driver(const kk_recording_driver&) = delete;
    kk_recording_driver& operator=(const kk_recording_driver&) = delete;

    kk_sql_driver_l* make_n(QString driver_name) override;

    // A driver error with a native code, as a database would give it.
    static QSqlError native_error(QString code, QString text);
    // An answer of rows of text fields.
    static answer rows(QStringList fields, QVector<QVector<QVariant>> values);
    // An answer that refuses the statement.
    static answer refusal(QString code, QString text);

    QList<answer> exec_answers;
    QList<QSqlError> open_answers;         // NoError: the connection opens
    QList<QSqlError> transaction_answers;  // for begin, commit and rollback alike
    QList<int> open_waits;                 // the bound in seconds of every opening
    QStringList log;
    // The log lines that start with the text.
    QStringList lines(QString start) const;

private:
    kk_z_l* z_p = nullptr;
};

#endif
