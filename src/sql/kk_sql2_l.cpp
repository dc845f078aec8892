#include "kk_sql2_l.h"

#include <QElapsedTimer>

#include "kk_db_l.h"
#include "kk_sql_driver_factory_l.h"
#include "kk_sql_driver_l.h"
#include "kk_sql_qt_driver_l.h"
#include "kk_write_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"

namespace {

const QChar postgresql_kind = QChar('P');
const int default_connect_wait_s = 30;

// An ODBC attribute value that holds a separator or a brace would end its attribute
// early or start a new one; braced (a closing brace doubled), it is taken whole.
// Every other value is written as it stands.
QString odbc_value_s(QString value) {
    if (!value.contains(';') && !value.contains('{') && !value.contains('}'))
        return value;
    return "{" + value.replace("}", "}}") + "}";
}

QString sql_server_text_s(kk_z_l* z) {
    const QString server = z->instance.isEmpty() ? z->server_name : z->server_name + "\\" + z->instance;
    return "Driver={SQL Server};Server=" + odbc_value_s(server) + ";";
}

QString oracle_text_s(kk_z_l* z) {
    const QString home = z->db_soft == "O112EX" ? "XE" : "OraDB18Home1";
    const QString descriptor = "(DESCRIPTION = (ADDRESS_LIST = (ADDRESS = (PROTOCOL = TCP)(HOST = " + z->server_name +
                               ")(PORT = 1521))) (CONNECT_DATA = (SERVER = DEDICATED) (SERVICE_NAME = " + z->instance +
                               ")))";
    return "Driver={Oracle in " + home + "};DBQ=" + odbc_value_s(descriptor) + ";";
}

QString db2_text_s(kk_z_l* z) {
    const QString port = z->instance.isEmpty() ? "50000" : z->instance;
    return "Driver={IBM DB2 ODBC DRIVER};Servername=" + odbc_value_s(z->server_name) +
           ";Port=" + odbc_value_s(port) + ";Database=" + odbc_value_s("K_" + z->system_code) + ";";
}

// Option 2 counts the rows a statement found, not only those whose values it changed:
// the update step takes a write that touches no row as one the server set aside, and a
// change to the values a row already holds is no such write.
QString mariadb_text_s(kk_z_l* z) {
    return "Driver={MariaDB ODBC 3.1 Driver};Server=" + odbc_value_s(z->server_name) + ";Option=2;";
}

// The connection texts by kind letter. PostgreSQL takes its values one by one, and
// Firebird, Symfoware and kind H name only the login; those and unknown kinds have none.
// A driver whose login time-out ends with the TCP connect names the key of its own
// bound on the whole opening: the server's first answer and the login included.
struct connect_text_row {
    char kind;
    QString (*text)(kk_z_l*);
    const char* bound_key;
};
const connect_text_row connect_texts[] = {
    {'M', sql_server_text_s, nullptr},
    {'O', oracle_text_s, nullptr},
    {'I', db2_text_s, nullptr},
    {'L', mariadb_text_s, "CONN_TIMEOUT"},
};

const connect_text_row* connect_row_n(QChar kind) {
    for (const connect_text_row& row : connect_texts)
        if (kind == QChar(row.kind))
            return &row;
    return nullptr;
}

}  // namespace

kk_sql2_l::kk_sql2_l(kk_z_l* z, kk_z_mt_l* z_mt) : z_p(z), z_mt_p(z_mt) {
    // The driver first: a driver library that throws while it is made leaves nothing
    // of this object behind.
    const QString driver_name = z->db_kind == postgresql_kind ? "QPSQL" : "QODBC3";
    driver_n = z->sql_driver_factory ? z->sql_driver_factory->make_n(driver_name)
                                     : new kk_sql_qt_driver_l(driver_name);
    // A right that could not be granted (01007) or revoked (01006): PostgreSQL only warns,
    // where the other servers refuse the statement, so the statement fails with the
    // warning (run_i). Other warnings leave a statement done and are not kept.
    driver_n->keep_warnings_v({QStringLiteral("01007"), QStringLiteral("01006")});
    write_n = new kk_write_l(z);
    connect_s = connect_text_s();
    sw_open = closed_i;
}

kk_sql2_l::~kk_sql2_l() {
    delete driver_n;
    delete write_n;
}

QString kk_sql2_l::connect_text_s() {
    const connect_text_row* row = connect_row_n(z_p->db_kind);
    return row ? row->text(z_p) : QString();
}

bool kk_sql2_l::open_b(QString password) {
    connect_password_s = password;
    connect_password_text_s = odbc_value_s(password);
    // A server that takes the connection and never answers would hold the window for
    // good: the opening has a bound, statements have none.
    const int wait_s = z_p->timeout_connect > 0 ? z_p->timeout_connect : default_connect_wait_s;
    QElapsedTimer clock;
    clock.start();
    bool opened = false;
    if (z_p->db_kind == postgresql_kind) {
        opened =
            driver_n->open_b(z_p->server_name, kk_db_l::system_database_s(z_p->system_code), login_s, password, wait_s);
    } else {
        const QString user = login_s == "SA" ? QStringLiteral("sa") : login_s;
        const connect_text_row* row = connect_row_n(z_p->db_kind);
        const QString bound = row && row->bound_key
                                  ? QString::fromLatin1(row->bound_key) + "=" + QString::number(wait_s) + ";"
                                  : QString();
        opened = driver_n->open_b(QString(),
                                  connect_s + connect_restore_s + "Uid=" + odbc_value_s(user) +
                                      ";Pwd=" + connect_password_text_s + ";" + bound,
                                  QString(), QString(), wait_s);
    }
    // A connection that did not open is tried again by the next statement.
    sw_open = opened ? open_i : closed_i;
    if (!opened) {
        sql_error(driver_n->error_n());
        // The driver counts its bound in whole seconds and may give up up to one early.
        if (clock.elapsed() >= qint64(qMax(1, wait_s - 1)) * 1000 || z_p->error_text.contains("timeout expired"))
            z_p->error_text = "connect time out (" + z_p->server_name + ") " + z_p->error_text;
    }
    return opened;
}

int kk_sql2_l::transaction(int mode, QString note) {
    if (mode == z_p->keep_code || sw_transaction != 1)
        return 0;
    sw_transaction = 0;
    if (sw_lost == 1) {
        // The server threw the work away with the connection: a rollback has nothing
        // left to do, and a commit must not be reported as done.
        sw_lost = 0;
        z_mt_p->trace_v(0, ":#####(LOST TRANSACTION)" + note + "#####:");
        if (mode != z_p->commit_code)
            return 0;
        refusal_v(lost_transaction_text_s());
        result_i = z_p->result_codes[3];
        return result_i;
    }
    bool done = false;
    if (mode == z_p->commit_code) {
        z_mt_p->trace_v(0, ":#####(COMMIT TRANSACTION)" + note + "#####:");
        done = driver_n->commit_b();
    } else {
        z_mt_p->trace_v(0, ":#####(ROLLBACK TRANSACTION)" + note + "#####:");
        done = driver_n->rollback_b();
    }
    if (done)
        return 0;
    // The program's work did not end the way it asked for: say so.
    sql_error(driver_n->error_n());
    return result_i;
}

QString kk_sql2_l::lost_transaction_text_s() {
    return "lost transaction (connection to " + z_p->server_name + " lost)";
}

int kk_sql2_l::close_v(int mode, QString note) {
    const int result = transaction(mode, note);
    sw_open = closed_i;
    return result;
}

int kk_sql2_l::close_v(int mode) { return close_v(mode, QString()); }
