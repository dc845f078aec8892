/*
 * Puts the database settings straight into the context of a test home, where a settings file would
 * otherwise supply them, and then makes the z_mt object on that context. Passwords pass through
 * the context's own password object before they are stored. Trace lines are read back from the
 * context's temporary folder.
 */
#include "kk_test_connection.h"

#include <QDir>
#include <QFile>

#include "kk_password_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"

kk_test_connection::kk_test_connection(QChar kind, QString product, QString server, QString instance,
                                       QString system) {
    z = home.z;
    z->db_kind = kind;
    z->db_soft = product;
    z->server_name = server;
    z->instance = instance;
    z->system_code = system;
    z->setup_text = "TST-SETUP";
    z_mt = new kk_z_mt_l(nullptr, nullptr, z);
}

kk_test_connection::kk_test_connection(kk_test_db::product p)
    : kk_test_connection(p == kk_test_db::postgresql ? QChar('P') : QChar('L'),
                         kk_test_db::product_text_s(p), kk_test_db::host_s(), QString(),
                         QString::fromLatin1(kk_test_db::system_code)) {}

// The context comes from home, a member that is destroyed only after this body, so z_mt goes while
// its context still exists.
kk_test_connection::~kk_test_connection() { delete z_mt; }

// Only the first letters of the environment and the class count: with system code TST, REAL and
// DBO give K_TST_R_D_ZZZZ.
QString kk_test_connection::login_s(kk_test_db::product p, QString environment, QString user_class) {
    const QString login = "K_" + QString::fromLatin1(kk_test_db::system_code) + "_" + environment.left(1) +
                          "_" + user_class.left(1) + "_ZZZZ";
    // PostgreSQL folds the unquoted names of the fixture to lower case.
    return p == kk_test_db::postgresql ? login.toLower() : login;
}

// REAL gives "k_tst_r_m_zzzz." for system code TST; the dot at the end lets a table name follow
// directly.
QString kk_test_connection::prefix_s(QString environment) {
    return "k_" + QString::fromLatin1(kk_test_db::system_code).toLower() + "_" + environment.left(1).toLower() +
           "_m_zzzz.";
}

// Any environment other than REAL and TEST is stored as the link password.
void kk_test_connection::set_password_v(QString environment, QString clear) {
    const QString stored = z->password->pwddb_s(clear, "_PASSWORD_" + environment, "IN");
    if (environment == "REAL")
        z->password_real = stored;
    else if (environment == "TEST")
        z->password_test = stored;
    else
        z->password_link = stored;
}

void kk_test_connection::trace_on_v() {
    QDir().mkpath(z->get_tmp_path_s(""));
    z->trace_switch = "1";
}

QStringList kk_test_connection::trace_lines() const {
    QFile file(z->get_tmp_path_s(z->path_separator) + z->trace_file);
    if (!file.open(QIODevice::ReadOnly))
        return QStringList();
    // The text "a\r\nb\r\n" splits into a, b and an empty piece. Only that last piece is dropped,
    // so blank lines within the trace stay.
    QStringList lines = QString::fromUtf8(file.readAll()).split("\r\n");
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
