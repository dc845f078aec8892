// The confirmation a NOT program over a table asks for before it writes its record, in
// the real window of a job: its entry that stops the add, taken by its keys or by a
// click, does what Escape does there, and its empty answer still writes the record.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <gtest/gtest.h>

#include "kk_confirmation_ways.h"
#include "kk_form_window.h"
#include "kk_menu_home.h"
#include "kk_test_db.h"

namespace {

std::string s(const QString& text) { return text.toStdString(); }

// The job's table in the master schema, with the audit columns, made empty for the test
// and dropped after it, once the window that reads it has gone.
struct confirmed_table {
    confirmed_table(kk_menu_home& home, QString name)
        : home(home), menu(home.table), name(QString(menu.prefix).section('.', 0, 0) + "." + name) {
        menu.exec("DROP TABLE IF EXISTS " + this->name);
        menu.exec("CREATE TABLE " + this->name +
                  " (CF_CODE CHAR(4) NOT NULL, CF_NAME VARCHAR(10) DEFAULT ' ' NOT NULL,"
                  " Z_CANCEL CHAR(17) DEFAULT ' ' NOT NULL, Z_CANCEL_PERSON CHAR(8) DEFAULT ' ' NOT NULL,"
                  " Z_CHANGE CHAR(17) DEFAULT ' ' NOT NULL, Z_CHANGE_PERSON CHAR(8) DEFAULT ' ' NOT NULL,"
                  " Z_ADD CHAR(17) DEFAULT ' ' NOT NULL, Z_ADD_PERSON CHAR(8) DEFAULT ' ' NOT NULL,"
                  " Z_LAST_COMPUTER CHAR(15) DEFAULT ' ' NOT NULL, Z_LAST_JOB CHAR(10) DEFAULT ' ' NOT NULL,"
                  " PRIMARY KEY (CF_CODE))");
    }
    ~confirmed_table() {
        home.window.reset();
        menu.exec("DROP TABLE IF EXISTS " + name);
    }
    // Its rows, "code|name".
    QStringList rows() {
        QSqlQuery q(QSqlDatabase::database(menu.name));
        QStringList out;
        if (!q.exec("SELECT CF_CODE,CF_NAME FROM " + name + " ORDER BY CF_CODE"))
            out << "error " + q.lastError().text();
        while (q.next())
            out << q.value(0).toString().trimmed() + "|" + q.value(1).toString().trimmed();
        return out;
    }
    kk_menu_home& home;
    kk_menu_table& menu;
    const QString name;
};

}  // namespace

TEST(window_confirmation, stop_add_leaves_the_record_unwritten_and_the_form_at_its_fields_as_escape_does) {
    KK_REQUIRE_TEST_DB(kk_test_db::postgresql);
    kk_menu_home h("QWCF", {"PROGRAM=NOT,X1,?_MX?QWCF_ITEMS", "DATA={K}CF_CODE{4}", "DATA=CF_NAME{10}",
                            "FORM=@@@@ @@@@@@@@@@"});
    confirmed_table table(h, "QWCF_ITEMS");
    kxmenu_l* w = h.open({"JA", "30/600", "TST.K", h.job_path, "REAL", "ZZZZZZ_ABORT=NO"});
    ASSERT_FALSE(w->closed_b()) << s(h.abort_lines().join("\n"));
    w->activateWindow();
    ASSERT_TRUE(h.wait_at("DATA=CF_CODE")) << s(h.abort_lines().join("\n")) << " " << s(h.z->error_text);
    const auto typed = [&](const char* text) {
        ASSERT_TRUE(kk_wait_for([&] { return w->z_mt_n->sw_keyboard == 1 && !w->busy_b(); })) << s(h.waiting());
        QTest::keyClicks(w, text);
        QTest::keyClick(w, Qt::Key_Return);
    };

    ASSERT_NO_FATAL_FAILURE(kk_stop_each_way(
        h,
        [&] {
            ASSERT_NO_FATAL_FAILURE(typed("K1"));
            ASSERT_TRUE(h.wait_at("DATA=CF_NAME")) << s(h.waiting()) << " " << s(h.z->error_text);
            typed("Kiwi");
        },
        "Stop add", "DATA=CF_CODE", [&] { EXPECT_EQ(table.rows(), QStringList()); }));
    // Enter on the confirmation still writes the record, in the name's capitals.
    typed("K1");
    ASSERT_TRUE(h.wait_at("DATA=CF_NAME")) << s(h.waiting());
    typed("Kiwi");
    ASSERT_TRUE(h.wait_at("JUDGE= JUDGE")) << s(h.waiting());
    kk_key_when_open(h, Qt::Key_Return);
    ASSERT_TRUE(h.wait_at("DATA=CF_CODE")) << s(h.waiting()) << " " << s(h.z->error_text);
    EXPECT_EQ(table.rows(), QStringList({"K1|KIWI"}));
}
