#ifndef KK_SYSTEM_WINDOW_H
#define KK_SYSTEM_WINDOW_H

#include <QString>
#include <QStringList>
#include <ostream>

#include "kk_password_l.h"
#include "kk_program_l.h"
#include "kk_recording_driver.h"
#include "kk_sql_l.h"
#include "kk_test_db.h"
#include "kk_test_home.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kk_test_print.h"

// A window context of the test system TST with one program level and the stored
// passwords that the test servers expect, on a product given by its product text
// (P15 and MRDB10 are the test servers). The system tables are those of
// tests/fixtures/system_tables_*.sql.
struct kk_system_window {
    explicit kk_system_window(QString product) {
        kk_test_db::settings_v(z);
        z->machine_code = "TESTPC";
        mt.kk_program_n = &program;
        mt.run_mode = QChar('J');
        mt.set_db_soft_v(product);
    }

    // A statement on the REAL system tables, as the runtime runs them; 0 done.
    int run(QString statement) { return sql->sql_dbo_zzzz1(statement); }
    // The rows of the last statement, flat.
    QStringList rows() const { return QVector<QString>(sql->s_result_n->v).toList(); }
    // The REAL system-table prefix.
    QString prefix() { return sql->m_real_dbo_zzzzzz_s(); }

    kk_test_home home;
    kk_z_l* z = home.z;
    kk_z_mt_l mt{nullptr, nullptr, home.z};
    kk_program_l program{home.z, &mt};
    kk_sql_l* sql = mt.sql_n;
};

// The same window with the recording stand-in in place of the database.
struct kk_recorded_window : kk_system_window {
    explicit kk_recorded_window(QString product) : kk_system_window(product) {}
    // The statements sent so far, without the "exec " of the log.
    QStringList statements() const {
        QStringList sent = driver.lines("exec ");
        for (QString& line : sent)
            line.remove(0, 5);
        return sent;
    }
    kk_recording_driver driver{z};
};

// The product text of each kind letter, as a settings file names it.
struct kk_kind_product {
    char kind;
    const char* product;
};
inline const kk_kind_product kk_kind_products[] = {
    {'M', "M2019"}, {'O', "O19"}, {'I', "I11"}, {'P', "P15"},
    {'L', "MRDB10"}, {'D', "D3"}, {'F', "SYMF12"}, {'H', "H1"},
};

#endif
