#ifndef KK_MENU_HOME_H
#define KK_MENU_HOME_H

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <gtest/gtest.h>

#include "kk_db_l.h"
#include "kk_form_window.h"
#include "kk_settings_file_l.h"
#include "kk_test_connection.h"
#include "kk_test_db.h"

// Menu rows and program lines of a menu code of the test's own (tests run side by side),
// written on a test server through a connection of their own as the system's DBO and
// removed before and after the test.
struct kk_menu_table {
    explicit kk_menu_table(QString code, kk_test_db::product p = kk_test_db::postgresql)
        : menu_code(code), prefix(system_tables_s(p)) {
        {
            QSqlDatabase db = kk_test_db::open(p, name, kk_test_connection::login_s(p, "REAL", "DBO"),
                                               kk_test_db::password_s("REAL"));
            EXPECT_TRUE(db.isOpen()) << db.lastError().text().toStdString();
        }
        remove();
    }
    ~kk_menu_table() {
        remove();
        QSqlDatabase::removeDatabase(name);
    }
    void exec(QString statement) {
        QSqlQuery q(QSqlDatabase::database(name));
        EXPECT_TRUE(q.exec(statement)) << q.lastError().text().toStdString() << "\n" << statement.toStdString();
    }
    void remove() {
        exec(QString("DELETE FROM ") + prefix + "_K_MENU_TABLE WHERE SYSTEM_MENU0='" + menu_code + "'");
        exec(QString("DELETE FROM ") + prefix + "_K_PROGRAM_TABLE WHERE SYSTEM_JOB LIKE '" + menu_code + "%'");
        exec(QString("DELETE FROM ") + prefix + "_K_ERROR_TABLE WHERE SYSTEM_JOB LIKE '" + menu_code + "%'");
        exec(QString("DELETE FROM ") + prefix + "_K_USE_TABLE WHERE SYSTEM_JOB LIKE '" + menu_code + "%'");
    }
    // How often the job was counted as used.
    int uses(QString job) {
        QSqlQuery q(QSqlDatabase::database(name));
        if (!q.exec(QString("SELECT SUM(SYSTEM_USE) FROM ") + prefix + "_K_USE_TABLE WHERE SYSTEM_JOB='" + job + "'") ||
            !q.next())
            return -1;
        return q.value(0).toInt();
    }
    // The error rows of a job, their texts.
    QStringList errors(QString job) {
        QSqlQuery q(QSqlDatabase::database(name));
        QStringList texts;
        if (!q.exec(QString("SELECT SYSTEM_ERROR FROM ") + prefix + "_K_ERROR_TABLE WHERE SYSTEM_JOB='" + job + "'"))
            texts << "error " + q.lastError().text();
        while (q.next())
            texts << q.value(0).toString();
        return texts;
    }
    // A job row that needs no login, and its program lines in order.
    void job(QString path, QString title, QStringList lines) {
        exec(QString("INSERT INTO ") + prefix +
             "_K_MENU_TABLE(SYSTEM_LANG,SYSTEM_MENU0,SYSTEM_MENU1,SYSTEM_MENU2,SYSTEM_MENU3,SYSTEM_MENU,"
             "SYSTEM_SECURITY,SYSTEM_PERMISSION,SYSTEM_PART,SYSTEM_PROGRAM_KIND) VALUES('JA','" +
             path.mid(0, 4) + "','" + path.mid(4, 2) + "','" + path.mid(6, 2) + "','" + path.mid(8, 2) + "','" + title +
             "','X','ZZZZ','01','OUTPUT')");
        for (int i = 0; i < lines.size(); ++i)
            exec(QString("INSERT INTO ") + prefix + "_K_PROGRAM_TABLE(SYSTEM_JOB,SYSTEM_SEQ,SYSTEM_PROGRAM) VALUES('" +
                 path + "'," + QString::number(i + 1) + ",'" + QString(lines.at(i)).replace("'", "''") + "')");
    }
    // The qualifier of the REAL system tables, as the runtime writes it on the product.
    static QString system_tables_s(kk_test_db::product p) {
        const QString product = kk_test_db::product_text_s(p);
        const QChar kind = kk_settings_file_l::kind_c(product);
        kk_db_l db(nullptr);
        db.set_b(kind, kk_test_db::system_code, product);
        return db.system_tables_s("REAL", kind);
    }
    const QString menu_code;
    const QString name = "kk_menu_table_" + QString::number(QCoreApplication::applicationPid());
    const QString prefix;
};

// A home with the settings file TST.K of the test system on a test server and the menu
// file in its bin folder, the menu table holding one job of the test's menu code: the
// menu path is the code + "0101", the job that path + "01".
struct kk_menu_home : kk_form_home {
    explicit kk_menu_home(QString code, QStringList job_lines = {"PROGRAM=NOT", "DATA=D{2}", "FORM=@@"},
                          kk_test_db::product p = kk_test_db::postgresql)
        : menu_path(code + "0101"), job_path(menu_path + "01"), table(code, p) {
        QDir().mkpath(z->get_bin_path_s());
        QFile::copy(fixture("menu_window.txt"), z->get_bin_path_s() + z->version_name + "_MENU.TXT");
        // The stored passwords as the test system's settings file holds them.
        kk_test_db::settings_v(z);
        const QStringList fields = {"JA",
                                    kk_test_db::host_s(),
                                    kk_test_db::system_code,
                                    kk_test_db::product_text_s(p),
                                    z->setup_text,
                                    "",
                                    "Test system",
                                    z->password_real,
                                    z->password_test,
                                    z->password_link,
                                    "-"};
        QFile settings(z->get_bin_path_s() + "TST.K");
        settings.open(QIODevice::WriteOnly);
        settings.write((fields.join('\t') + "\n").toUtf8());
        settings.close();
        table.job(job_path, "Sales entry", job_lines);
    }
    QString waiting() {
        kk_program_l* p = top();
        return p->kind_s + "=" + (p->current_item_n ? p->current_item_n->name_s : QString("?"));
    }
    int levels() { return z->count_pr_i(window->z_mt_n->program_list_n->pr_list_n); }
    void key(int code) { window->main_v(code, false, 1); }
    const QString menu_path;
    const QString job_path;
    kk_menu_table table;
};

#endif
