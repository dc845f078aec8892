#ifndef KK_FORM_RUN_SERVERS_H
#define KK_FORM_RUN_SERVERS_H

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>
#include <gtest/gtest.h>

#include "kk_form_run_window.h"
#include "kk_sql_l.h"
#include "kk_test_connection.h"
#include "kk_test_db.h"

// A compiled form run through the run loop on one of the test servers, with the
// language texts of the record states and an application table made by the test.
inline std::string kk_server_label(const ::testing::TestParamInfo<kk_test_db::product>& info) {
    return info.param == kk_test_db::postgresql ? "postgresql" : "mariadb";
}

// MariaDB's database names are case-sensitive.
inline QString kk_server_schema_s(kk_test_db::product p) {
    return p == kk_test_db::postgresql ? "K_TST_R_M_ZZZZ" : "k_tst_r_m_zzzz";
}

struct kk_server_run_window : kk_form_run_window {
    // The test's own table, schema and all, when the window is made with its name.
    const QString table;
    kk_server_run_window(kk_test_db::product p, const char* name)
        : kk_server_run_window(p, kk_server_schema_s(p) + "." + name) {}
    explicit kk_server_run_window(kk_test_db::product p, QString full_name = QString()) : table(full_name) {
        kk_test_db::settings_v(z);
        z->language_system = "JA";
        mt.set_db_soft_v(kk_test_db::product_text_s(p));
        z->machine_code = "TST_PC";
        z->job_code = "TST19E2E01";
        // The language texts the record states show; the first character is the
        // state code, as in the shipped files (2: the table holds the record live).
        const struct {
            const char* text;
            int kk_z_mt_l::*index;
        } texts[] = {
            {"Running", &kk_z_mt_l::run_index},    {"XCancelled", &kk_z_mt_l::xx_1_index},
            {"1Cancel OK", &kk_z_mt_l::ok_1_index}, {"2Add OK", &kk_z_mt_l::ok_2_index},
            {"2Change OK", &kk_z_mt_l::ok_3_index}, {"0Error", &kk_z_mt_l::ng_xxxx_index},
            {"2Exists", &kk_z_mt_l::ng_find_index},  {"2Changed", &kk_z_mt_l::ng_data_index},
        };
        z->clear_s_v(z->lang_values);
        for (const auto& t : texts) {
            mt.*(t.index) = z->count_s_i(z->lang_values);
            z->add_s(z->lang_values, t.text);
        }
    }
    // The fixture with the test's table put in.
    bool load_for(QString table, QString fixture) {
        QFile file(fixture_s(fixture));
        if (!file.open(QIODevice::ReadOnly))
            return false;
        QTextStream in(&file);
        in.setCodec("UTF-8");
        QStringList lines = in.readAll().split('\n');
        lines.replaceInStrings("@TABLE@", table);
        return !load_lines(lines, "RUN_INPUT.TXT").isEmpty();
    }
    // A statement of the DBO of REAL on this window's connection.
    int dbo(QString text) {
        return mt.sql_n->sql(mt.sql_n->s_result_n, "SQL", "REAL", "DBO", "ZZZZ", text, "", "", "", "");
    }
    // The application table of the test, made again empty; false when the server
    // refuses it.
    bool make_table(QString table) {
        if (dbo("DROP TABLE IF EXISTS " + table) != 0)
            return false;
        const int made = dbo("CREATE TABLE " + table +
                             " (E2E_CODE CHAR(6) NOT NULL, E2E_NAME VARCHAR(10) DEFAULT ' ' NOT NULL,"
                             " E2E_NOTE VARCHAR(10) DEFAULT ' ' NOT NULL," +
                             mt.z_create_s() + ", PRIMARY KEY (E2E_CODE))");
        mt.sql_n->sql_close_v(z->commit_code, 1);
        return made == 0;
    }
    bool make_table() { return make_table(table); }
    // Records put in the test's table and committed, each row its quoted code, name
    // and note ("'A1','a','x'"); the audit columns are blank, as of a record no one
    // has touched.
    bool seed_b(const QStringList& rows) {
        const QString names = mt.z_all_name_s("");
        QString blanks;
        for (int i = names.count(',') + 1; i > 0; --i)
            blanks += ",' '";
        QStringList selects;
        for (const QString& row : rows)
            selects << "SELECT " + row + blanks;
        if (dbo("INSERT INTO " + table + " (E2E_CODE,E2E_NAME,E2E_NOTE," + names + ") " +
                selects.join(" UNION ALL ")) != 0)
            return false;
        mt.sql_n->sql_close_v(z->commit_code, 1);
        return true;
    }
    // The program run with the test's table up to the record list: the query on the
    // search line, then Left to the operation code; false at the first step that fails.
    bool start_b(const char* program) {
        return load_for(table, program) && loop.main_v(0, false, -1) && key(Qt::Key_Enter) && key(Qt::Key_Left);
    }
};

// The rows of a statement as a second connection, the DBO of REAL, reads them, each
// value trimmed; a failed statement gives the one row "error " + the reason.
inline QVector<QStringList> kk_rows_apart(kk_test_db::product p, const QString& query) {
    const QString name = QString("form_run_other_") + (p == kk_test_db::postgresql ? "postgresql" : "mariadb");
    QVector<QStringList> rows;
    {
        QSqlDatabase db = kk_test_db::open(p, name, kk_test_connection::login_s(p, "REAL", "DBO"),
                                           kk_test_db::password_s("REAL"));
        QSqlQuery q(db);
        if (!q.exec(query))
            rows.append({"error " + q.lastError().text()});
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i).toString().trimmed();
            rows.append(row);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

// Drops the table, pass or fail.
struct kk_table_dropper {
    kk_server_run_window& w;
    QString table;
    ~kk_table_dropper() {
        w.mt.sql_n->sql_close_v(w.z->rollback_code, 1);
        w.dbo("DROP TABLE IF EXISTS " + table);
        w.mt.sql_n->sql_close_v(w.z->commit_code, 1);
    }
};

#endif
