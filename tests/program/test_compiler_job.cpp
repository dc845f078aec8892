// A job from the program table of both servers: its own lines and those of its copy
// program load through the loader and compile as one program; a failing line names the
// job or copy program it came from, with its stored number.
#include <gtest/gtest.h>

#include "kk_compile_window.h"
#include "kk_sql_l.h"
#include "kk_test_db.h"

namespace {

// The rows of one test's jobs (QJBn..., QJPn...) in the menu and program tables, removed
// before and after; each test has a number of its own, since tests run side by side.
struct job_rows {
    job_rows(kk_compile_window& window, QString number) : w(window), n(number) { remove(); }
    ~job_rows() { remove(); }

    int run(QString statement) { return w.mt.sql_n->sql_dbo_zzzz1(statement); }
    QString prefix() { return w.mt.sql_n->m_real_dbo_zzzzzz_s(); }
    void remove() {
        EXPECT_EQ(run("DELETE FROM " + prefix() + "_K_MENU_TABLE WHERE SYSTEM_MENU0='QJB" + n + "'"), 0)
            << kk_q(w.z->error_text);
        EXPECT_EQ(run("DELETE FROM " + prefix() + "_K_PROGRAM_TABLE WHERE SYSTEM_JOB IN('QJB" + n + "010101','QJP" + n +
                      "010101')"),
                  0);
    }
    void menu(QString path, QString copy) {
        ASSERT_EQ(run("INSERT INTO " + prefix() +
                      "_K_MENU_TABLE(SYSTEM_LANG,SYSTEM_MENU0,SYSTEM_MENU1,SYSTEM_MENU2,SYSTEM_MENU3,SYSTEM_TEST,"
                      "SYSTEM_MENU,SYSTEM_SECURITY,SYSTEM_PERMISSION,SYSTEM_PART,SYSTEM_PROGRAM_KIND,SYSTEM_COPY1) "
                      "VALUES('JA','" + path.mid(0, 4) + "','01','01','01',' ','Job " + path + "','A','ZZZZ','01',"
                      "'OUTPUT','" + copy + "')"),
                  0)
            << kk_q(w.z->error_text);
    }
    void line(QString job, int seq, QString text) {
        ASSERT_EQ(run("INSERT INTO " + prefix() + "_K_PROGRAM_TABLE(SYSTEM_JOB,SYSTEM_SEQ,SYSTEM_PROGRAM) VALUES('" +
                      job + "'," + QString::number(seq) + ",'" + text + "')"),
                  0)
            << kk_q(w.z->error_text);
    }
    kk_compile_window& w;
    QString n;
};

// A job window on the server of the test's product.
struct job_window : kk_compile_window {
    explicit job_window(kk_test_db::product product) : kk_compile_window{QChar('J')} {
        kk_test_db::settings_v(z);
        mt.set_db_soft_v(kk_test_db::product_text_s(product));
    }
};

class compile_job : public ::testing::TestWithParam<kk_test_db::product> {};

std::string product_label(const ::testing::TestParamInfo<kk_test_db::product>& info) {
    return info.param == kk_test_db::postgresql ? "postgresql" : "mariadb";
}

}  // namespace

TEST_P(compile_job, a_job_and_its_copy_program_compile_as_one_program) {
    KK_REQUIRE_TEST_DB(GetParam());
    job_window w(GetParam());
    job_rows rows(w, "1");
    rows.menu("QJB1010101", "QJP1010101");
    rows.line("QJB1010101", 10, "PROGRAM=");
    rows.line("QJB1010101", 20, "DATA=CODE{5}");
    rows.line("QJB1010101", 30, "NAME=SHARED");
    rows.line("QJB1010101", 40, "=SHARED LINE");
    rows.line("QJB1010101", 50, "NAME=");
    rows.line("QJP1010101", 10, "BEGIN");
    rows.line("QJP1010101", 20, "COPY=SHARED");
    rows.line("QJP1010101", 30, "FORM=CODE @@@@@");
    w.z->job_code = "QJB1010101";
    ASSERT_TRUE(w.mt.read_program_b()) << kk_q(w.z->error_text);
    ASSERT_TRUE(w.fetch()) << kk_q(w.z->error_text) << " " << kk_q(w.z->error_location);
    // The menu row's kind stands in for the empty one of the PROGRAM= line.
    EXPECT_EQ(kk_q(w.top()->program_kind_s), "OUTPUT");
    EXPECT_EQ(kk_q(w.section(0)->section2_s), "SHARED LINE\n");
    EXPECT_EQ(w.data(1)->column, 6);
    EXPECT_EQ(w.data(1)->length0, 5);

}

TEST_P(compile_job, a_failing_line_names_its_copy_program_and_stored_number) {
    KK_REQUIRE_TEST_DB(GetParam());
    // One window a test: the windows of a process share the default connection.
    job_window w(GetParam());
    job_rows rows(w, "2");
    rows.menu("QJB2010101", "QJP2010101");
    rows.line("QJB2010101", 10, "PROGRAM=NOT");
    rows.line("QJP2010101", 70, "NOT A LINE");
    w.z->job_code = "QJB2010101";
    ASSERT_TRUE(w.mt.read_program_b()) << kk_q(w.z->error_text);
    EXPECT_FALSE(w.fetch());
    EXPECT_EQ(kk_q(w.z->error_text), "bad (command) (NOT A LINE)");
    EXPECT_EQ(kk_q(w.z->error_location), "QJP2010101 [000070] NOT A LINE");
}

// The texts of the failures stay as they are; the job, and the line of a failed query,
// come after them in the place the window shows with the text.
TEST_P(compile_job, a_job_without_lines_names_the_job) {
    KK_REQUIRE_TEST_DB(GetParam());
    job_window w(GetParam());
    job_rows rows(w, "3");
    rows.menu("QJB3010101", "");
    w.z->job_code = "QJB3010101";
    // What the selection list of the choosing item left is no place of this failure.
    w.z->error_location = "[CHOICE]";
    w.z->error_detail = "CHECK2=";
    EXPECT_FALSE(w.mt.read_program_b());
    EXPECT_EQ(kk_q(w.z->error_text + " " + w.z->error_location + " " + w.z->error_detail),
              "program is null (job QJB3010101) ");
}

TEST_P(compile_job, a_failed_form_query_names_the_job_and_the_line_of_the_query) {
    KK_REQUIRE_TEST_DB(GetParam());
    job_window w(GetParam());
    job_rows rows(w, "4");
    rows.menu("QJB4010101", "");
    rows.line("QJB4010101", 10, "PROGRAM=");
    rows.line("QJB4010101", 20, "DATA=CODE{5}");
    rows.line("QJB4010101", 30, "FORM=CODE @@@@@");
    rows.line("QJB4010101", 40, "SQL=SELECT CODE");
    rows.line("QJB4010101", 50, "SQL=FROM " + rows.prefix() + "_QJB4_NONE");
    w.z->job_code = "QJB4010101";
    ASSERT_TRUE(w.mt.read_program_b()) << kk_q(w.z->error_text);
    ASSERT_TRUE(w.fetch()) << kk_q(w.z->error_text) << " " << kk_q(w.z->error_location);
    EXPECT_FALSE(w.top()->run_sql_b());
    EXPECT_EQ(w.mt.status_code, 9);
    // The server's own text comes first.
    EXPECT_NE(w.z->error_text.indexOf("_QJB4_NONE", 0, Qt::CaseInsensitive), -1) << kk_q(w.z->error_text);
    EXPECT_EQ(kk_q(w.z->error_location + " " + w.z->error_detail), "SQL= (job QJB4010101, line [000040])");
    w.mt.sql_n->sql_close_v(w.z->rollback_code, 1);
}

INSTANTIATE_TEST_SUITE_P(both, compile_job, ::testing::Values(kk_test_db::postgresql, kk_test_db::mariadb),
                         product_label);
