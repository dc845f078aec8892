#ifndef KK_DICTIONARY_WINDOW_H
#define KK_DICTIONARY_WINDOW_H

#include <QString>
#include <QStringList>
#include <string>

#include "kk_program_l.h"
#include "kk_recording_driver.h"
#include "kk_sql_l.h"
#include "kk_test_db.h"
#include "kk_test_home.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"

// A window context of the test system TST with one program level, on a product given by
// its product text (P15 and MRDB10 are the test servers), with the stored passwords the
// test servers expect. The system language is JA, as in the dictionary fixture.
struct kk_dictionary_window {
    explicit kk_dictionary_window(QString product = "P15") {
        kk_test_db::settings_v(z);
        z->language_system = "JA";
        z->language = "JA";
        mt.kk_program_n = &program;
        mt.set_db_soft_v(product);
    }
    explicit kk_dictionary_window(kk_test_db::product p) : kk_dictionary_window(kk_test_db::product_text_s(p)) {}
    ~kk_dictionary_window() { mt.kk_program_n = nullptr; }
    kk_dictionary_window(const kk_dictionary_window&) = delete;
    kk_dictionary_window& operator=(const kk_dictionary_window&) = delete;

    // The current rows of the SQL layer.
    QStringList rows() const { return QVector<QString>(sql->rows_n->v).toList(); }

    kk_test_home home;
    kk_z_l* z = home.z;
    kk_z_mt_l mt{nullptr, nullptr, home.z};
    kk_program_l program{home.z, &mt};
    kk_sql_l* sql = mt.sql_n;
};

// The same window with the recording stand-in in place of the database.
struct kk_dictionary_recorded : kk_dictionary_window {
    explicit kk_dictionary_recorded(QString product) : kk_dictionary_window(product) { z->server_name = "db1"; }
    // The statements sent so far, without the "exec " of the log.
    QStringList statements() const {
        QStringList sent = driver.lines("exec ");
        for (QString& line : sent)
            line.remove(0, 5);
        return sent;
    }
    // True when the first connection opened logs in as the login (the QPSQL user, or
    // the Uid of an ODBC connection text).
    bool opened_as(const QString& login) const {
        const QString line = driver.lines("open ").value(0);
        return line.contains("|" + login + "|") || line.contains("Uid=" + login + ";");
    }
    kk_recording_driver driver{z};
};

inline std::string kk_std(const QString& text) { return text.toStdString(); }

inline std::string kk_server_name(const ::testing::TestParamInfo<kk_test_db::product>& info) {
    return info.param == kk_test_db::postgresql ? std::string("postgresql") : std::string("mariadb");
}

#endif
