// KCHART and KPRINT hand a chart or a report to the outside chart or print program:
// what the program is started with, which files it gets and what they hold. The
// programs are stand-ins written into the test home's program folder.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <gtest/gtest.h>
#include <csignal>

#include "../sql/kk_engine_window.h"
#include "kk_db_l.h"
#include "kk_section_window.h"
#include "kk_wait_for.h"

namespace {

const int event_bound_ms = 10000;

std::string s(const QString& text) { return text.toStdString(); }

QString read_s(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "(none)";
    return QString::fromUtf8(file.readAll());
}

// A window whose program folder holds the stand-ins KCHARTUC.EXE and KPRINTUC.EXE: each
// writes its arguments one a line, copies every file it is given into the record
// folder and then writes the done mark; the sleeping kind writes its process id and
// sleeps a minute.
struct hand_off_window : kk_section_window {
    explicit hand_off_window(QString product = "P15", bool sleeping = false) : kk_section_window(1, product) {
        record = home.path("record");
        QDir().mkpath(z->get_bin_path_s());
        const QString body = sleeping ? "echo $$ > '" + record + "/pid'\nexec sleep 60\n"
                                      : "for a in \"$@\"; do\n"
                                        "  printf '%s\\n' \"$a\" >> '" + record + "/args'\n"
                                        "  if [ -f \"$a\" ]; then cp \"$a\" '" + record + "/'; fi\n"
                                        "done\n"
                                        ": > '" + record + "/done'\n";
        for (const char* word : {"KCHART", "KPRINT"}) {
            QFile script(z->get_bin_path_s() + word + "UC.EXE");
            script.open(QIODevice::WriteOnly);
            script.write(("#!/bin/sh\nmkdir -p '" + record + "'\n: > '" + record + "/args'\n" + body).toUtf8());
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }
    bool done() { return QFileInfo::exists(record + "/done"); }
    bool wait_done() {
        return kk_wait_for([this] { return done(); }, event_bound_ms);
    }
    // The arguments the stand-in got, hand-off files written as "#" + number and file part.
    QString arguments() {
        QStringList shown;
        const QString tmp = z->get_tmp_path_s(z->path_separator) + z->job_code + mt.window_number;
        for (QString line : read_s(record + "/args").split('\n', Qt::SkipEmptyParts)) {
            if (line.startsWith(tmp) && line.endsWith(".TXT"))
                line = "#" + line.mid(tmp.size(), line.size() - tmp.size() - 4);
            shown << line;
        }
        return shown.join(' ');
    }
    // A hand-off file as the stand-in copied it.
    QString copied(QString word, QString part, int n) {
        return read_s(record + "/" + z->job_code + mt.window_number + word + part + QString::number(n) + ".TXT");
    }
    QString record;
};

struct mode_case {
    const char* text;
    int result;
    const char* arguments;  // as hand_off_window::arguments shows them
    bool waited;
    const char* error;
};

}  // namespace

// Name and data query empty: the mode alone decides what is passed, listed and waited for.
TEST(section_kchart_kprint, mode_table) {
    const mode_case cases[] = {
        {"KPRINT{,PRINT,P}", 0, "PRINT #KPRINTP1 #KPRINTP2", false, ""},
        {"KPRINT{,REAL,P}", 0, "PRINT #KPRINTP1 #KPRINTP2", false, ""},
        {"KPRINT{,DISPLAY,P}", 0, "DISPLAY #KPRINTP1 #KPRINTP2", false, ""},
        {"KPRINT{,TEST,P}", 0, "TEST #KPRINTP1 #KPRINTP2", false, ""},
        {"KPRINT{,DATA,P}", 0, "DATA #KPRINTP1 #KPRINTP2", false, ""},
        {"KPRINT{,TEST_DATA,P}", 0, "TEST_DATA #KPRINTP1 #KPRINTP2", false, ""},
        {"KPRINT{,,P}", 0, "#KPRINTP1 #KPRINTP2", false, ""},
        {"KCHART{,,P}", 0, "", false, ""},
        {"KPRINT{X,VERSION,P}", 0, "VERSION VERSION", true, ""},
        {"KCHART{X,SETTING,P}", 0, "SETTING SETTING", true, ""},
        {"KPRINT{X,HELP}", 0, "", false, ""},
        {"KCHART{X,HELP}", 0, "", false, ""},
        // No query runs for these, so a bad file part does not matter.
        {"KCHART{X,VERSION,../x}", 0, "VERSION VERSION", true, ""},
        {"KCHART{,PRINT}", 1, nullptr, false, "KCHART{,PRINT}"},
        {"KCHART{,TEST}", 1, nullptr, false, "KCHART{,TEST}"},
        {"KPRINT{,print}", 1, nullptr, false, "KPRINT{,print}"},
        // The file part stays inside the temporary folder; checked in this order.
        {"KPRINT{X,PRINT,a/b}", 1, nullptr, false, "bad file QChar \"/\""},
        {"KPRINT{X,PRINT,a\\b}", 1, nullptr, false, "bad file QChar \"\\\""},
        {"KCHART{X}{..}{}", 1, nullptr, false, "bad file QChar \"..\""},
        {"KCHART{X}{..\\x}{}", 1, nullptr, false, "bad file QChar \"\\\""},
    };
    for (const mode_case& c : cases) {
        SCOPED_TRACE(c.text);
        hand_off_window w("");
        w.z->error_text = "";
        ASSERT_EQ(w.run(c.text), c.result);
        EXPECT_EQ(s(w.z->error_text), c.error);
        if (!c.arguments) {
            EXPECT_FALSE(w.done());
            EXPECT_TRUE(QDir(w.home.path("K/TMP")).entryList({"*KPRINT*", "*KCHART*"}).isEmpty());
            continue;
        }
        if (c.waited) {
            EXPECT_TRUE(w.done());  // there when the statement returns
        }
        ASSERT_TRUE(w.wait_done());
        EXPECT_EQ(s(w.arguments()), c.arguments);
    }
}

TEST(section_kchart_kprint, programs_that_do_not_start_or_do_not_end) {
    {
        hand_off_window w("");
        QFile::remove(w.z->get_bin_path_s() + "KPRINTUC.EXE");
        QFile::remove(w.z->get_bin_path_s() + "KCHARTUC.EXE");
        for (const char* text : {"KPRINT{,HELP}", "KCHART{,VERSION}"}) {
            SCOPED_TRACE(text);
            EXPECT_EQ(w.run(text), 1);
            EXPECT_TRUE(w.z->error_text.startsWith("Process " + w.z->get_bin_path_s() + "K")) << s(w.z->error_text);
        }
    }
    // A waited program that runs on is ended at the bound; the statement succeeds.
    hand_off_window w("", true);
    w.z->process_wait_ms = 1000;
    ASSERT_EQ(w.run("KPRINT{,SETTING}"), 0) << s(w.z->error_text);
    const int pid = read_s(w.record + "/pid").trimmed().toInt();
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(kk_wait_for([pid] { return ::kill(pid, 0) != 0; }, event_bound_ms));
}

TEST(section_kchart_kprint, definition_query_per_kind) {
    hand_off_window w("P15");
    EXPECT_EQ(s(w.top()->section_n->print_definition_query_s("O'X", "K.P")),
              "SELECT SYSTEM_PRINT_DATA FROM K.PZZ_PRINT_TABLE WHERE SYSTEM_PRINT='O''X' AND Z_CANCEL=' ' ORDER BY "
              "SYSTEM_SEQ");
    EXPECT_EQ(s(w.top()->section_n->chart_definition_query_s("C", "K.P")),
              "SELECT  RTRIM(SYSTEM_CHART_KEY1)||CASE SYSTEM_CHART_KEY1 WHEN ' ' THEN '' ELSE '.' END||"
              "RTRIM(SYSTEM_CHART_KEY2)||CASE SYSTEM_CHART_KEY3 WHEN ' ' THEN '' ELSE '.' END||"
              "RTRIM(SYSTEM_CHART_KEY3)||'='||RTRIM(SYSTEM_CHART_CUSTOM_PROPERTIES)||"
              "CASE SYSTEM_CHART_CUSTOM_PROPERTIES WHEN ' ' THEN '' ELSE '=' END||RTRIM(SYSTEM_CHART_DATA1)||"
              "CASE SYSTEM_CHART_DATA2 WHEN ' ' THEN '' ELSE ',' END||RTRIM(SYSTEM_CHART_DATA2)||"
              "CASE SYSTEM_CHART_DATA3 WHEN ' ' THEN '' ELSE ',' END||RTRIM(SYSTEM_CHART_DATA3)||"
              "CASE SYSTEM_CHART_DATA4 WHEN ' ' THEN '' ELSE ',' END||RTRIM(SYSTEM_CHART_DATA4) FROM "
              "K.PZZ_CHART_TABLE WHERE SYSTEM_CHART='C' AND Z_CANCEL=' '  ORDER BY SYSTEM_CHART_NO,SYSTEM_CHART_KEY1,"
              "CASE SYSTEM_CHART_KEY2 WHEN 'CHART_TYPE' THEN 1 ELSE 2 END,SYSTEM_CHART_KEY2,SYSTEM_CHART_KEY3");
    struct kind_case {
        const char* product;
        const char* start;  // the query up to its second column
        const char* end;    // from its last column
    } const kinds[] = {
        {"M2019", "SELECT  RTRIM(SYSTEM_CHART_KEY1)+CASE", "+RTRIM(SYSTEM_CHART_DATA4) FROM"},
        {"MRDB10", "SELECT  CONCAT(RTRIM(SYSTEM_CHART_KEY1),CASE", ",RTRIM(SYSTEM_CHART_DATA4)) FROM"},
        {"D3", "SELECT  TRIM(TRAILING FROM SYSTEM_CHART_KEY1)||CASE", "||TRIM(TRAILING FROM SYSTEM_CHART_DATA4) FROM"},
    };
    for (const kind_case& k : kinds) {
        SCOPED_TRACE(k.product);
        hand_off_window other(k.product);
        const QString query = other.top()->section_n->chart_definition_query_s("C", "K.P");
        EXPECT_TRUE(query.startsWith(k.start)) << s(query);
        EXPECT_TRUE(query.contains(k.end)) << s(query);
    }
}

TEST(section_kchart_kprint, definition_query_runs_on_firebird) {
    hand_off_window w("D3");
    const QString query = w.top()->section_n->chart_definition_query_s("C", "");
    kk_engine_window engine(kk_engine::firebird);
    KK_REQUIRE_ENGINE(engine);
    ASSERT_EQ(engine.run("CREATE TABLE ZZ_CHART_TABLE (SYSTEM_CHART CHAR(8), SYSTEM_CHART_NO INTEGER, "
                         "SYSTEM_CHART_KEY1 CHAR(12), SYSTEM_CHART_KEY2 CHAR(12), SYSTEM_CHART_KEY3 CHAR(12), "
                         "SYSTEM_CHART_CUSTOM_PROPERTIES CHAR(12), SYSTEM_CHART_DATA1 CHAR(12), "
                         "SYSTEM_CHART_DATA2 CHAR(12), SYSTEM_CHART_DATA3 CHAR(12), SYSTEM_CHART_DATA4 CHAR(12), "
                         "Z_CANCEL CHAR(1))"),
              0)
        << s(engine.z->error_text);
    ASSERT_EQ(engine.run("INSERT INTO ZZ_CHART_TABLE VALUES ('C', 1, ' ', 'CHART_TYPE', ' ', ' ', 'BAR', ' ', ' ', "
                         "' ', ' ')"),
              0);
    ASSERT_EQ(engine.run("INSERT INTO ZZ_CHART_TABLE VALUES ('C', 1, 'AXIS', 'TITLE', 'X', 'FONT', 'Month', "
                         "'Sales', ' ', ' ', ' ')"),
              0);
    EXPECT_EQ(engine.rows(query), QStringList({"CHART_TYPE=BAR", "AXIS.TITLE.X=FONT=Month,Sales"}));
}

namespace {

class section_kchart_kprint_db : public ::testing::TestWithParam<kk_test_db::product> {};

struct hand_off_case {
    const char* text;
    const char* arguments;
    const char* word;
    const char* part;
    // Expected copies of files 1 to 6; nullptr where no file is listed.
    const char* files[6];
    int sql_limit = 0;  // the program's pending row limit before the statement
};

const char* const print_lines = "LINE one REAL\nLINE two\nLINE three\n";
const char* const chart_lines =
    "CHART_TYPE=BAR\nSERIES=A,B,C,D\nAXIS.GRID=ON=,END\nAXIS.TITLE.X=FONT=Month REAL,Sales\nCHART_TYPE=LINE\n";
const char* const sample = "1\t1\t2\t3\t4\n2\t4\t3\t2\t1\n3\t5\t1\t9\t9\n4\t9\t1\t9\t1\n5\t2\t8\t2\t8\n";

}  // namespace

TEST_P(section_kchart_kprint_db, hand_off_files_and_arguments) {
    KK_REQUIRE_TEST_DB(GetParam());
    const hand_off_case cases[] = {
        // The four texts of both forms.
        {"KPRINT{TST_PRINT}", "#KPRINT1 #KPRINT2", "KPRINT", "", {"(none)", print_lines}},
        {"KPRINT{TST_PRINT,PRINT,Q,SELECT 1,2}", "PRINT #KPRINTQ1 #KPRINTQ2", "KPRINT", "Q", {"1\t2\n", print_lines}},
        {"KPRINT{TST_PRINT}{Q}{SELECT 3}", "#KPRINTQ1 #KPRINTQ2", "KPRINT", "Q", {"3\n", print_lines}},
        // KPRINT's data query is one statement; DATA passes none.
        {"KPRINT{TST_PRINT,TEST,,SELECT 'a;b'}", "TEST #KPRINT1 #KPRINT2", "KPRINT", "", {"a;b\n", print_lines}},
        {"KPRINT{TST_PRINT,DATA,,SELECT 4}", "DATA #KPRINT1 #KPRINT2", "KPRINT", "", {"(none)", print_lines}},
        // KCHART: the definition, then one file a statement.
        {"KCHART{TST_CHART,TEST_DATA,S}", "#KCHARTS1 #KCHARTS2 #KCHARTS3 #KCHARTS4 #KCHARTS5 #KCHARTS6", "KCHART",
         "S", {chart_lines, sample, sample, sample, sample, sample}},
        {"KCHART{TST_CHART}{C}{SELECT 1 ; SELECT 'x;y';  ;}", "#KCHARTC1 #KCHARTC2 #KCHARTC3", "KCHART", "C",
         {chart_lines, "1\n", "x;y\n"}},
        {"KCHART{}{E}{SELECT 7}", "#KCHARTE1", "KCHART", "E", {"7\n"}},
        // The program's row limit goes to the first query, and to it alone.
        {"KCHART{TST_CHART}{L}{SELECT 8 UNION ALL SELECT 9}", "#KCHARTL1 #KCHARTL2", "KCHART", "L",
         {"CHART_TYPE=BAR\nSERIES=A,B,C,D\n", "8\n9\n"}, 2},
    };
    for (const hand_off_case& c : cases) {
        SCOPED_TRACE(c.text);
        hand_off_window w(kk_test_db::product_text_s(GetParam()));
        w.top()->sql_limit_i = c.sql_limit;
        ASSERT_EQ(w.run(c.text), 0) << s(w.z->error_text);
        EXPECT_EQ(w.top()->sql_limit_i, 0);
        ASSERT_TRUE(w.wait_done());
        EXPECT_EQ(s(w.arguments()), c.arguments);
        for (int n = 1; n <= 6 && c.files[n - 1]; ++n) {
            SCOPED_TRACE(n);
            EXPECT_EQ(s(w.copied(c.word, c.part, n)), c.files[n - 1]);
        }
    }
}

TEST_P(section_kchart_kprint_db, failures_start_nothing) {
    KK_REQUIRE_TEST_DB(GetParam());
    struct failure_case {
        const char* text;
        const char* error;  // exact, or empty when it is the database's
    } const cases[] = {
        {"KPRINT{NO_SUCH,PRINT}", "KPRINT{NO_SUCH} zero count"},
        {"KCHART{NO_SUCH}{}{SELECT 1}", "KCHART{NO_SUCH} zero count"},
        {"KCHART{TST_CHART}{F}{SELECT 1;SELECT * FROM NO_SUCH_I25}", ""},
        {"KPRINT{TST_PRINT,PRINT,F,SELECT * FROM NO_SUCH_I25}", ""},
    };
    for (const failure_case& c : cases) {
        SCOPED_TRACE(c.text);
        hand_off_window w(kk_test_db::product_text_s(GetParam()));
        EXPECT_EQ(w.run(c.text), 1);
        if (*c.error)
            EXPECT_EQ(s(w.z->error_text), c.error);
        else
            EXPECT_FALSE(w.z->error_text.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(w.record));
    }
}

INSTANTIATE_TEST_SUITE_P(servers, section_kchart_kprint_db,
                         ::testing::Values(kk_test_db::postgresql, kk_test_db::mariadb),
                         [](const ::testing::TestParamInfo<kk_test_db::product>& info) {
                             return info.param == kk_test_db::postgresql ? "postgresql" : "mariadb";
                         });
