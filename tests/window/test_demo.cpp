// The demo of ./run.sh driven offscreen: loaded under a menu code of this test
// process, started in menu mode on the shared PostgreSQL, worked by real key events.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "kk_data_l.h"
#include "kk_form_window.h"
#include "kk_password_l.h"
#include "kk_program_list_l.h"
#include "kk_test_connection.h"
#include "kk_test_db.h"
#include "kk_test_print.h"

namespace {

std::string s(const QString& text) { return text.toStdString(); }

const QString demo_dir = QString(KK_FIXTURES_DIR) + "/../../demo";

// Four capital letters from the process id: the menu code, job and table of this
// process's load.
QString own_code() {
    qint64 n = QCoreApplication::applicationPid();
    QString code = "Y";
    for (int i = 0; i < 3; ++i, n /= 26)
        code += QChar('A' + static_cast<int>(n % 26));
    return code;
}

// Processes events until the condition holds or the bound passes; the condition's last
// answer.
bool wait_for(const std::function<bool()>& condition) {
    QDeadlineTimer bound(30000);
    while (!condition()) {
        if (bound.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

struct demo_home : kk_form_home {
    demo_home() : code(own_code()), table("K_TST_R_M_ZZZZ." + code + "_ITEM") {}
    ~demo_home() {
        window.reset();
        sql({"DELETE FROM K_TST_R_M_ZZZZ.ZZZZZZ_K_MENU_TABLE WHERE SYSTEM_MENU0='" + code + "'",
             "DELETE FROM K_TST_R_M_ZZZZ.ZZZZZZ_K_PROGRAM_TABLE WHERE SYSTEM_JOB LIKE '" + code + "%'",
             "DROP TABLE IF EXISTS " + table});
    }
    // The demo's loader into this home under this process's code; its messages.
    QString load() {
        QProcess process;
        process.setProgram(demo_dir + "/load.sh");
        process.setArguments({home.root(), code});
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start();
        if (!process.waitForFinished(60000))
            return "load.sh did not end";
        const QString out = QString::fromUtf8(process.readAll());
        return process.exitCode() == 0 ? QString() : out + " exit " + QString::number(process.exitCode());
    }
    // Statements or one query through a connection of the test's own; the rows, each
    // its trimmed values joined by "|".
    QStringList sql(QStringList statements) {
        QStringList out;
        const QString name = "demo_other_" + code;
        {
            QSqlDatabase db = kk_test_db::open(kk_test_db::postgresql, name,
                                               kk_test_connection::login_s(kk_test_db::postgresql, "REAL", "DBO"),
                                               kk_test_db::password_s("REAL"));
            QSqlQuery q(db);
            for (const QString& statement : statements) {
                if (!q.exec(statement)) {
                    out << "error " + q.lastError().text();
                    continue;
                }
                while (q.isSelect() && q.next()) {
                    QStringList values;
                    for (int i = 0; i < q.record().count(); ++i)
                        values << q.value(i).toString().trimmed();
                    out << values.join("|");
                }
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        return out;
    }
    QString waiting() {
        if (!window || window->closed_b() || !window->z_mt_n->program_list_n ||
            z->count_pr_i(window->z_mt_n->program_list_n->pr_list_n) == 0)
            return "(none)";
        kk_data_l* item = top()->current_item_n;
        return top()->kind_s + "=" + (item ? item->name_s : QString("?"));
    }
    bool wait_at(QString where) {
        return wait_for([&] { return waiting() == where && !window->busy_b(); });
    }
    QString code;
    QString table;
};

}  // namespace

TEST(demo, the_settings_file_reaches_the_fixture_logins) {
    kk_form_home h;
    kk_test_db::settings_v(h.z);
    h.z->server_name = "127.0.0.1";
    QFile file(demo_dir + "/DEMO.K");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList fields = QString::fromUtf8(file.readAll()).remove('\n').split('\t');
    const QStringList expected = {"EN", "127.0.0.1", "TST", "P15", "TST-SETUP", "", "Demo",
                                  h.z->password_real, h.z->password_test, h.z->password_link, ""};
    EXPECT_EQ(fields, expected);
}
