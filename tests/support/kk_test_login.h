#ifndef KK_TEST_LOGIN_H
#define KK_TEST_LOGIN_H

#include <QString>
#include <QStringList>
#include <functional>

#include "kk_test_db.h"

// The logins that a test makes on a test server, and drops again, beside the fixtures'
// own.
//
// PostgreSQL keeps the rights on a database in that database's one row of a catalog that
// every session shares, and does not serialise two changes of the row: of two entries that
// grant or take back a right on the test database at the same time, one fails with "tuple
// concurrently updated". The set-up command's run over the test system (the demo's load)
// changes those rights too. So every change here is made while the test holds the lock
// that the set-up command takes for a run over a system, the test system's, on a session
// of its own (in the database postgres); a test that changes the rights on the test
// database does it here. On MariaDB the changes take the same lock, the server's named
// lock of the set-up command.
class kk_test_login {
public:
    // Makes the login through make, which runs the runtime's own statement with the extra
    // text it is given: on PostgreSQL once, with "LOGIN", then the login gets the right to
    // connect to the test database; on MariaDB once for each host, "%" and the server's
    // name (kk_test_db::host_s). 0 when done; else make's first result other than 0, or 5
    // with a failure added when the right could not be given.
    static int add(kk_test_db::product p, const QString& login, const std::function<int(const QString&)>& make);
    // Drops the logins that exist, as the administrator: on PostgreSQL with their rights on
    // the test database and all they own or hold in it, on MariaDB both accounts. Adds a
    // failure when that fails.
    static void drop(kk_test_db::product p, const QStringList& logins);
};

#endif
