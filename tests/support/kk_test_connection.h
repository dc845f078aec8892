#ifndef KK_TEST_CONNECTION_H
#define KK_TEST_CONNECTION_H

#include <QChar>
#include <QString>
#include <QStringList>
#include <ostream>

#include "kk_test_db.h"
#include "kk_test_home.h"
#include "kk_test_print.h"

class kk_z_l;
class kk_z_mt_l;

// A window context on a test home, with the database settings that the settings file
// would give, for tests of connection objects: the kind letter, product text, server
// name, instance and system code.
class kk_test_connection {
public:
    kk_test_connection(QChar kind, QString product = QString(), QString server = "DBHOST",
                       QString instance = QString(), QString system = "TST");
    // The settings of a test server of tests/fixtures/ (kind P or L, system TST).
    explicit kk_test_connection(kk_test_db::product p);
    ~kk_test_connection();
    kk_test_connection(const kk_test_connection&) = delete;
    kk_test_connection& operator=(const kk_test_connection&) = delete;

    // The generated login of a test server for the environment and user class
    // ("REAL", "DBO"), and the table prefix of the environment's system tables.
    static QString login_s(kk_test_db::product p, QString environment, QString user_class);
    static QString prefix_s(QString environment);

    // Stores the clear database password of an environment as the settings file holds it.
    void set_password_v(QString environment, QString clear);
    // Switches the trace on for every line and gives the trace file's lines.
    void trace_on_v();
    QStringList trace_lines() const;

    kk_test_home home;
    kk_z_l* z = nullptr;
    kk_z_mt_l* z_mt = nullptr;
};

#endif
