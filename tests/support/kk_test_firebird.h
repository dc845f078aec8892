#ifndef KK_TEST_FIREBIRD_H
#define KK_TEST_FIREBIRD_H

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>

#include "kk_sql_driver_factory_l.h"

class kk_z_l;

// A Firebird database of one test: a file in a temporary folder of its own, made by
// Debian's embedded Firebird engine (no server process) from tests/fixtures/firebird.sql
// and removed with the object.
//
// The product reaches Firebird (kind D) through ODBC, for which Debian ships no driver;
// installed in a context, this object makes the driver of every connection object made
// afterwards, and that driver opens the file through Qt's QIBASE driver as the login
// that the runtime's connection text names. The embedded engine checks no password:
// what a login may do is what the fixture's and the runtime's own grants give it.
//
// Rule as for the database servers (kk_test_db.h): in CI a test of kind D never skips,
// outside CI it skips when the engine or Qt's driver is missing (unavailable_s says which).
class kk_test_firebird : public kk_sql_driver_factory_l {
public:
    // Installs itself in the context and makes the database file; ready() tells whether
    // that worked, error() why not.
    explicit kk_test_firebird(kk_z_l* z);
    ~kk_test_firebird() override;
    kk_test_firebird(const kk_test_firebird&) = delete;
    kk_test_firebird& operator=(const kk_test_firebird&) = delete;

    kk_sql_driver_l* make_n(QString driver_name) override;

    bool ready() const { return ready_b; }
    QString error() const { return error_s; }
    QString path() const;
    // A connection of its own to the file as a login, beside the runtime's; the caller
    // checks isOpen() and removes it (QSqlDatabase::removeDatabase) when done.
    QSqlDatabase open(const QString& connection_name, const QString& login) const;

    // Empty when the engine and Qt's driver are installed; otherwise what is missing.
    static QString unavailable_s();
    // At the end of a test program that used the engine: shuts it down and ends the
    // program with the status, without the leak check at exit. Returns at once when the
    // engine was not used.
    static void end_program(int status);

private:
    kk_z_l* z_p = nullptr;
    QTemporaryDir dir;
    bool ready_b = false;
    QString error_s;
};

#endif
