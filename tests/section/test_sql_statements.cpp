// The SQL statements of a section, SQL1_MENU and the masking of passwords: the login
// each prefix chooses and the menu query through the recording stand-in, the rest on
// both test servers.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include "kk_recording_driver.h"
#include "kk_section_window.h"

namespace {

// Turns Qt text into std::string, which gtest compares with literals and prints readably when a
// check fails.
std::string s(const QString& text) { return text.toStdString(); }

// A rows table of one test on both sides, three rows each; tests run side by side, so
// each names its own.
struct rows_window : kk_section_window {
    // Drops each table before creating it, so that one left behind by a run that broke off does
    // not make the CREATE fail. The statements go through dbo(), not through a section, so that
    // setting up does not depend on the section statements under test. The base window must be
    // complete first, as table() and dbo() use its mt.sql_n.
    rows_window(kk_test_db::product p, QString name, int levels = 1)
        : kk_section_window(levels, kk_test_db::product_text_s(p)), product(p), name_s(name) {
        for (const char* env : {"REAL", "TEST"}) {
            const QString table = this->table(env);
            dbo("DROP TABLE IF EXISTS " + table, env);
            dbo("CREATE TABLE " + table + " (N INT NOT NULL PRIMARY KEY, T VARCHAR(20) NOT NULL)", env);
            dbo("INSERT INTO " + table + " (N, T) VALUES (1, 'a'), (2, 'b'), (3, 'c')", env);
        }
    }
    // This body runs before the base window is destroyed, so mt.sql_n can still send the two DROP
    // statements.
    ~rows_window() {
        for (const char* env : {"REAL", "TEST"})
            dbo("DROP TABLE IF EXISTS " + table(env), env);
    }
    // REAL gets the real prefix and any other text the test prefix. The result is the prefix
    // followed by the suffix of the test, such as _I18_LOOPS.
    QString table(QString env) {
        return (env == "REAL" ? mt.sql_n->m_real_dbo_zzzzzz_s() : mt.sql_n->m_test_dbo_zzzzzz_s()) + name_s;
    }
    // Sends the text straight to the SQL layer with the DBO login of ZZZZ, and returns 0 on
    // success. The result lands in s_result_n, which all calls share, so rows must be read before
    // the next call.
    int dbo(QString text, QString env = "REAL") {
        return mt.sql_n->sql(mt.sql_n->s_result_n, "SQL", env, "DBO", "ZZZZ", text, "", "", "", "");
    }
    // Runs the query and joins what s_result_n holds afterwards with "|". The return code of dbo()
    // is dropped here; a query of a single value, as the tests use, gives just that value.
    QString rows_of(QString query, QString env = "REAL") {
        dbo(query, env);
        return QStringList(QVector<QString>(mt.sql_n->s_result_n->v).toList()).join("|");
    }
    // The rows as a second connection sees them.
    int count_apart(QString env = "REAL") {
        // The -1 stays when the connection cannot be opened or the query fails, so a failure
        // cannot pass for an empty table, which gives 0.
        int n = -1;
        {
            // The inner block ends the query and the database handle before removeDatabase()
            // below; Qt requires that no handle or query still uses a connection when it is
            // removed. The connection name is fixed, so two of these counts must not overlap
            // within one process.
            QSqlDatabase db = kk_test_db::open(product, "i18_apart", mt.sql_n->get_login_id_s(env, "DBO", "ZZZZ"),
                                               kk_test_db::password_s(env));
            QSqlQuery q(db);
            if (db.isOpen() && q.exec("SELECT COUNT(*) FROM " + table(env)) && q.next())
                n = q.value(0).toInt();
        }
        QSqlDatabase::removeDatabase("i18_apart");
        return n;
    }
    // Kept for count_apart(), which opens its own connection to the same server.
    kk_test_db::product product;
    QString name_s;
};

// Adds no state of its own: it carries the server as the test parameter, and each test builds its
// own window.
class section_sql : public ::testing::TestWithParam<kk_test_db::product> {};

}  // namespace

// The recording driver notes what would be opened and executed, so the login of each prefix can be
// read from its first "open" line. The login is searched for with a "|" on either side, so a
// longer name that merely contains it does not match.
TEST(section_sql_logins, each_prefix_runs_as_its_login) {
    struct login_case {
        const char* text;
        const char* user_class;
    };
    const login_case cases[] = {
        {"SQL{SELECT 1}", "INP"},
        {"DBO_SQL{SELECT 1}", "DBO"},
        {"OUT_SQL{SELECT 1}", "OUT"},
        {"LOGIN_SQL{SELECT 1}", "LOGIN"},
    };
    for (const login_case& c : cases) {
        SCOPED_TRACE(c.text);
        kk_section_window w;
        kk_recording_driver driver(w.z);
        // Set for every case, not just for LOGIN_SQL: the other three prefixes must then still
        // open with the login of their class and not pick up this one.
        w.top()->login_id_s = "PROGRAM_OWN";
        ASSERT_EQ(w.run(c.text), 0) << s(w.z->error_text);
        const QString expected = QString(c.user_class) == "LOGIN"
                                     ? QString("PROGRAM_OWN")
                                     : w.mt.sql_n->get_login_id_s("REAL", c.user_class, "ZZZZ");
        // value(0) gives an empty text when nothing was opened, so the check below fails with a
        // message instead of reading past the end of the list.
        const QString opened = driver.lines("open ").value(0);
        EXPECT_TRUE(opened.contains("|" + expected + "|", Qt::CaseInsensitive)) << s(opened) << " " << s(expected);
        EXPECT_EQ(driver.lines("exec "), QStringList{"exec SELECT 1"});
    }
    // Refused in the menu window, also where the statement would be skipped.
    kk_section_window w;
    // In the menu mode the statement is refused with a message that shows empty braces in place of
    // the operand.
    w.mt.run_mode = QChar('M');
    EXPECT_EQ(w.run("SQL{SELECT 1}"), 1);
    EXPECT_EQ(s(w.z->error_text), "menu not use(SQL{})");
}

// A refused statement leaves its text in several places, and each is checked. The detail holds the
// refused statement alone, while the source runs from it to the end of the text: the leading NOP{}
// is gone and the trailing one is still there. The second case also covers a lower-case name, the
// += operator, and a quoted value with a comma, which must be masked as a whole and not just up to
// the comma.
TEST(section_sql_logins, passwords_never_stand_in_traces_and_error_texts) {
    struct mask_case {
        const char* text;
        const char* detail;
        const char* source;
    };
    const mask_case cases[] = {
        {"NOP{}ZZ_ADDLOGIN{REAL}{K_X}{s3cret}NOP{}", "ZZ_ADDLOGIN{REAL}{K_X}{???}", "ZZ_ADDLOGIN{REAL}{K_X}{???}NOP{}"},
        {"SET{A=1,_PASSWORD_REAL=s3cret,_password+=s3cret}SET{_LOGIN_PASSWORD='s3,cret'}",
         "SET{A=1,_PASSWORD_REAL=???,_password+=???}",
         "SET{A=1,_PASSWORD_REAL=???,_password+=???}SET{_LOGIN_PASSWORD=???}"},
    };
    for (const mask_case& c : cases) {
        SCOPED_TRACE(c.text);
        kk_section_window w;
        // The menu refuses the login statement before it reaches a server.
        w.mt.run_mode = QChar('M');
        EXPECT_EQ(w.run(c.text), 1);
        EXPECT_EQ(s(w.z->error_detail), c.detail);
        EXPECT_EQ(s(w.z->error_source), c.source);
        EXPECT_FALSE(w.z->command_text.contains("s3")) << s(w.z->command_text);
        const QString trace = w.trace();
        EXPECT_FALSE(trace.contains("s3")) << s(trace);
        // Shows that the masked statement did reach the trace; without this, an empty trace would
        // satisfy the check above.
        EXPECT_TRUE(trace.contains("???")) << s(trace);
    }
}

// Compares the query text alone; menu_query_s() is called directly. The job code sets the level:
// ABCD000000 lists SYSTEM_MENU1, ABCD030000 lists SYSTEM_MENU2 below 03, and ABCD030500 lists
// SYSTEM_MENU3 below 03 and 05. The listed column comes first in the SELECT and is the one held
// against the limit 40.
TEST(section_sql_menu, the_query_per_level_and_kind) {
    struct menu_case {
        const char* product;
        QChar kind;
        const char* path;
        const char* security;
        const char* environment;
        QStringList parts;  // in this order in the query
    };
    const QString menu = "K_TST_R_M_ZZZZ.ZZZZZZ_K_MENU_TABLE X1";
    const menu_case cases[] = {
        {"P15", QChar(' '), "ABCD000000", "", "REAL",
         {"SELECT SYSTEM_MENU1,SYSTEM_MENU1,SYSTEM_MENU2,SYSTEM_MENU3,SYSTEM_MENU,SYSTEM_SECURITY,'=' FROM " + menu +
          " WHERE SYSTEM_LANG='JA' AND (SYSTEM_MENU0='ABCD' AND (SYSTEM_MENU1<='40' AND SYSTEM_MENU2='00' AND "
          "SYSTEM_MENU3='00' OR SYSTEM_MENU1='00' AND SYSTEM_MENU2='00') OR SYSTEM_MENU0='ABCD' AND SYSTEM_MENU1='00' "
          "AND SYSTEM_MENU2='00' AND SYSTEM_MENU3 IN('98','99')) AND SYSTEM_TEST IN(' ') AND Z_CANCEL=' ' ORDER BY "
          "2,3,4"}},
        {"P15", QChar(' '), "ABCD030000", "", "TEST",
         {"SELECT SYSTEM_MENU2,", "(SYSTEM_MENU1='03' AND SYSTEM_MENU2<='40' AND SYSTEM_MENU3='00' OR",
          "SYSTEM_TEST IN(' ','TEST') AND Z_CANCEL=' '"}},
        {"P15", QChar(' '), "ABCD030500", "PERSON", "TEST",
         {"SELECT SYSTEM_MENU3,SYSTEM_MENU1,SYSTEM_MENU2,SYSTEM_MENU3,SYSTEM_MENU,SYSTEM_SECURITY,CASE WHEN "
          "SYSTEM_SECURITY IN('X',' ') OR ('PERSON'='ADMIN' OR SYSTEM_SECURITY='P' AND 'PERSON'='PERSON') AND "
          "SYSTEM_PERMISSION IN('ZZZZ','AB''D') OR (EXISTS (SELECT 'A' FROM K_TST_R_M_ZZZZ.ZZZZZZ_K_SECURITY_J_TABLE "
          "X2 WHERE SYSTEM_MENU0||SYSTEM_MENU1||SYSTEM_MENU2||SYSTEM_MENU3=SYSTEM_JOB AND SYSTEM_PERSON='P''1'",
          "SYSTEM_END_DATE>=TO_CHAR(CURRENT_DATE,'YYYYMMDD')",
          "THEN '-' WHEN ('AB''D' IN ('ZZZZ',SYSTEM_PERMISSION) OR SYSTEM_PERMISSION IN('ZZZZ','AB''D')) AND "
          "('A'<>SYSTEM_SECURITY OR 'ADMIN'='PERSON') THEN '+' ELSE '*' END FROM " + menu,
          "(SYSTEM_MENU1='03' AND SYSTEM_MENU2 in('00','05') AND SYSTEM_MENU3<='40' OR"}},
        {"P15", QChar(' '), "ABCD030500", "GUEST", "TEST", {"THEN '-' ELSE '*' END FROM"}},
        {"MRDB10", QChar(' '), "ABCD000000", "ADMIN", "REAL",
         {"CONCAT(SYSTEM_MENU0,SYSTEM_MENU1,SYSTEM_MENU2,SYSTEM_MENU3)=SYSTEM_JOB", "THEN '-' ELSE '*' END FROM"}},
        {"P15", QChar('H'), "ABCD000000", "ADMIN", "REAL",
         {"OR X2.SYSTEM_JOB IS NOT NULL OR X3.SYSTEM_JOB IS NOT NULL THEN '-' ELSE '*' END FROM ",
          "_K_MENU_TABLE X1 LEFT OUTER JOIN ", "_K_SECURITY_J_TABLE X2 ON",
          "AND (X2.SYSTEM_END_DATE=' '   OR X2.SYSTEM_END_DATE  >=",
          " WHERE SYSTEM_LANG='JA' AND (SYSTEM_MENU0='ABCD'", ") AND X1.Z_CANCEL=' ' ORDER BY 2,3,4"}},
    };
    for (const menu_case& c : cases) {
        SCOPED_TRACE(c.path + std::string(" ") + c.security);
        kk_section_window w(1, c.product);
        // A blank kind keeps what the window has set up. Kind H expects the security table as an
        // outer join, where the other cases with a security expect an EXISTS.
        if (c.kind != QChar(' '))
            w.z->db_kind = c.kind;
        w.z->job_code = c.path;
        w.z->security = c.security;
        // The quotes in this value and the next must arrive doubled in the query, as 'P''1' and
        // 'AB''D'; otherwise they would end the literal early.
        w.z->person = "P'1";
        w.z->person_permission = "AB'D";
        w.z->system_environment = c.environment;
        const QString query = w.top()->section_n->menu_query_s("40");
        // Each search begins where the last part found ended, which is what checks the order. A
        // part that is not found leaves the position alone, so the parts after it are still
        // checked.
        int at = 0;
        for (const QString& part : c.parts) {
            const int found = query.indexOf(part, at);
            EXPECT_GE(found, 0) << s(part) << "\nin " << s(query);
            if (found >= 0)
                at = found + part.size();
        }
        // Without a security the query must not touch the security table at all; its mark is then
        // the constant '='.
        EXPECT_EQ(query.contains("SECURITY_J_TABLE"), !QString(c.security).isEmpty());
    }
    kk_section_window w;
    // A one-digit limit is the two-digit entry number.
    w.z->job_code = "ABCD000000";
    EXPECT_TRUE(w.top()->section_n->menu_query_s("5").contains("SYSTEM_MENU1<='05' AND"));
    // One or two digits are accepted. An empty operand, three digits, or anything that is not a
    // digit fails with the operand quoted in the message and leaves status 9.
    for (const char* bad : {"", "123", "4x", "1 OR 1"}) {
        EXPECT_EQ(w.run(QString("SQL1_MENU{") + bad + "}"), 1);
        EXPECT_EQ(s(w.z->error_text), "bad number \"SQL1_MENU{" + std::string(bad) + "}\"");
        EXPECT_EQ(w.mt.status_code, 9);
    }
}

// The check for the server stands first because the constructor of rows_window already sends
// statements to it.
TEST_P(section_sql, statements_counts_and_row_loops) {
    KK_REQUIRE_TEST_DB(GetParam());
    rows_window w(GetParam(), "_I18_LOOPS");
    const QString t = w.table("REAL");
    ASSERT_EQ(w.run("DBO_SQL{UPDATE " + t + " SET T='x' WHERE N<3}"), 0) << s(w.z->error_text);
    EXPECT_EQ(s(w.value("_SQL_COUNT_123")), "2");
    // Puts back the letters that the UPDATE above changed, since the cases below expect the rows 1
    // a, 2 b and 3 c.
    ASSERT_EQ(w.dbo("UPDATE " + t + " SET T='a' WHERE N=1"), 0);
    ASSERT_EQ(w.dbo("UPDATE " + t + " SET T='b' WHERE N=2"), 0);

    struct loop_case {
        const char* label;
        QString text;
        const char* names;   // names whose values are compared
        const char* values;  // joined by "|"
        // What EXIT{1} leaves, or -1 when it was not reached.
        int program_return;
    };
    const QString q3 = "SELECT N,T,N+10 FROM " + t + " ORDER BY N";
    // The statements between a NEXT and its ";" run when the rows give out. In "loop to the end"
    // three rows are read, each followed by BACK{L}; the fourth NEXT finds none and jumps to E,
    // with WA and WB still 3 and c. A NEXT uses up a whole row however few names it has, so two
    // NEXTs of one name give 1 and 2, not 1 and a. With four names for the two values of the last
    // row, both values are set and EXIT still runs.
    const loop_case cases[] = {
        {"skipped column", "DBO_SQL1{" + q3 + "}SQL1_NEXT{WA,,WC}EXIT{1};", "WA,WC", "1|11", -1},
        {"one name a row", "DBO_SQL1{" + q3 + "}SQL1_NEXT{WA}NOP{};SQL1_NEXT{WB}NOP{};", "WA,WB", "1|2", -1},
        {"empty names consume a row", "DBO_SQL1{" + q3 + "}SQL1_NEXT{}NOP{};SQL1_NEXT{WB}", "WB", "2", -1},
        {"loop to the end", "DBO_SQL1{" + q3 + "}L:SQL1_NEXT{WA,WB}JUMP{E};BACK{L}E:EXIT{1}", "WA,WB", "3|c", 1},
        {"more names than columns on the last row",
         "DBO_SQL1{SELECT N,T FROM " + t + " WHERE N=3}SQL1_NEXT{WA,WB,WC,WD}EXIT{1};", "WA,WB", "3|c", 1},
        {"first rewinds", "DBO_SQL2{" + q3 + "}SQL2_NEXT{WA}NOP{};SQL2_FIRST{}SQL2_NEXT{WB}NOP{};", "WA,WB", "1|1", -1},
        {"repeat", "DBO_SQL_REPEAT{WN,WM}{SELECT N,T FROM " + t + " ORDER BY N}EXIT{1}", "WN1,WM1,WN3,WM3",
         "1|a|3|c", 1},
        {"repeat without rows", "DBO_SQL_REPEAT{WN}{SELECT N FROM " + t + " WHERE N>5}EXIT{1}", "_SQL_REPEAT_COUNT",
         "0", 1},
        {"set takes one row", "DBO_SQL_SET{WA,WB}{SELECT N,T FROM " + t + " WHERE N=2}EXIT{1}", "WA,WB", "2|b", 1},
        {"end of rows leaves its text", "DBO_SQL1{SELECT N FROM " + t + " WHERE N>5}SQL1_NEXT{WA}NOP{};ERROR{}",
         "", "", -1},
    };
    for (const loop_case& c : cases) {
        SCOPED_TRACE(c.label);
        // The window is shared by all cases, so the -1 must be set again or the EXIT of an earlier
        // case would show through.
        w.z->program_return = -1;
        const int result = w.run(c.text);
        // This case ends in ERROR{} and must fail, so it is checked apart from the values. The
        // label is wrapped in a QString because comparing two char pointers would compare
        // addresses.
        if (QString(c.label) == "end of rows leaves its text") {
            EXPECT_EQ(result, 1);
            EXPECT_EQ(s(w.z->error_text), "not found NOP{}");
            continue;
        }
        EXPECT_EQ(result, 0) << s(w.z->error_text);
        QStringList got;
        for (const QString& name : QString(c.names).split(','))
            got << w.value(name);
        EXPECT_EQ(s(got.join("|")), c.values);
        EXPECT_EQ(w.z->program_return, c.program_return);
    }

    // The row limit holds for one SQL1 only.
    w.top()->sql_limit_i = 2;
    ASSERT_EQ(w.run("DBO_SQL1{" + q3 + "}"), 0);
    EXPECT_EQ(s(w.value("_SQL1_COUNT")), "2");
    ASSERT_EQ(w.run("DBO_SQL1{" + q3 + "}"), 0);
    EXPECT_EQ(s(w.value("_SQL1_COUNT")), "3");

    // NEXT and FIRST before their query on a level, and a failing query's trace line.
    rows_window fresh(GetParam(), "_I18_FRESH");
    // The SQL1 before it does not help: each level needs its own query. The first window will not
    // do here, as it has already run an SQL2.
    EXPECT_EQ(fresh.run("DBO_SQL1{SELECT 1}SQL2_FIRST{}"), 1);
    EXPECT_EQ(s(fresh.z->error_text), "not after (SQL2)");
    EXPECT_EQ(fresh.run("DBO_SQL{SELECT X FROM NO_SUCH_I18_TABLE}"), 1);
    EXPECT_EQ(fresh.mt.status_code, 9);
    // The two servers give different codes for an unknown table, so the test takes the code from
    // the window and looks for that same code in the trace.
    const QString code = fresh.z->db_error_code;
    EXPECT_FALSE(code.isEmpty());
    EXPECT_TRUE(fresh.trace().contains("*?(db_error)?*=" + code)) << s(fresh.trace());
}

// The marker ?_MM? must expand to the prefix of the side the statement runs on, so that one
// operand fills both tables. Afterwards the environment must be REAL again.
TEST_P(section_sql, real_test_runs_its_own_operand_on_both_sides) {
    KK_REQUIRE_TEST_DB(GetParam());
    rows_window w(GetParam(), "_I18_REAL_TEST");
    // The last statement before it must not lend its operand to the TEST side.
    ASSERT_EQ(w.run("DBO_SQL{SELECT 1}DBO_SQL_REAL_TEST{INSERT INTO ?_MM?_I18_REAL_TEST (N, T) VALUES (7, 'r')}"), 0)
        << s(w.z->error_text);
    EXPECT_EQ(s(w.rows_of("SELECT T FROM " + w.table("REAL") + " WHERE N=7")), "r");
    EXPECT_EQ(s(w.rows_of("SELECT T FROM " + w.table("TEST") + " WHERE N=7", "TEST")), "r");
    EXPECT_EQ(s(w.z->environment), "REAL");

    // A run started on TEST runs it once.
    w.z->system_environment = w.z->environment = "TEST";
    // N is the primary key, so a second insert of 8 into the TEST table would fail and the run
    // would not return 0. The count on the REAL side shows that the row did not go there either.
    ASSERT_EQ(w.run("DBO_SQL_REAL_TEST{INSERT INTO ?_MM?_I18_REAL_TEST (N, T) VALUES (8, 't')}"), 0)
        << s(w.z->error_text);
    EXPECT_EQ(s(w.rows_of("SELECT T FROM " + w.table("TEST") + " WHERE N=8", "TEST")), "t");
    EXPECT_EQ(s(w.rows_of("SELECT COUNT(*) FROM " + w.table("REAL") + " WHERE N=8")), "0");
}

// Follows one connection through two program levels. The second connection sees committed rows
// alone, while rows_of() asks on the window's own connection; the difference between the two tells
// whether a transaction is still open.
TEST_P(section_sql, transactions_stay_open_across_waits_and_end_by_the_program) {
    KK_REQUIRE_TEST_DB(GetParam());
    rows_window w(GetParam(), "_I18_TRANSACTIONS", 2);
    const QString t = w.table("REAL");
    kk_sql_l* sql = w.mt.sql_n;
    kk_program_l* caller = w.level(0);
    kk_program_l* called = w.level(1);
    // Makes the given level the current program, stores the text as its first data item and runs
    // it there, which lets one level begin a transaction and the other end it.
    const auto on = [&](kk_program_l* level, QString text) {
        w.mt.kk_program_n = level;
        kk_data_l* item = w.z->at_da(level->da_data_n, 1);
        item->section1_s = text;
        return level->section_n->section("?", item, 0);
    };
    ASSERT_EQ(on(caller, "DBO_SQL{BEGIN TRAN}DBO_SQL{INSERT INTO " + t + " (N, T) VALUES (20, 'x')}"), 0)
        << s(w.z->error_text);
    // With 1 as the second argument neither call ends the transaction: the other connection still
    // counts 3 rows and its own connection 4. With 0, further down, the rollback does take the row
    // back.
    sql->sql_close_v(w.z->commit_code, 1);
    sql->sql_close_v(w.z->rollback_code, 1);
    EXPECT_EQ(w.count_apart(), 3);
    EXPECT_EQ(s(w.rows_of("SELECT COUNT(*) FROM " + t)), "4");
    // The transaction belongs to the connection and not to the level that began it, so the called
    // program can commit the work of its caller.
    ASSERT_EQ(on(called, "DBO_SQL{COMMIT TRAN}"), 0) << s(w.z->error_text);
    EXPECT_EQ(w.count_apart(), 4);

    ASSERT_EQ(on(caller, "DBO_SQL{BEGIN TRAN}DBO_SQL{INSERT INTO " + t + " (N, T) VALUES (21, 'y')}"), 0);
    ASSERT_EQ(on(called, "DBO_SQL{ROLLBACK TRAN}"), 0) << s(w.z->error_text);
    EXPECT_EQ(w.count_apart(), 4);
    EXPECT_EQ(s(w.rows_of("SELECT COUNT(*) FROM " + t)), "4");

    ASSERT_EQ(on(caller, "DBO_SQL{BEGIN TRAN}DBO_SQL{INSERT INTO " + t + " (N, T) VALUES (22, 'z')}"), 0);
    sql->sql_close_v(w.z->rollback_code, 0);
    EXPECT_EQ(w.count_apart(), 4);
    EXPECT_EQ(s(w.rows_of("SELECT COUNT(*) FROM " + t)), "4");
    // Undoing the open work on close does not count as an error of the run.
    EXPECT_EQ(w.mt.status_code, 0);
    // The last call of on() left the caller as the current program; the deeper level is made
    // current again before the window closes.
    w.mt.kk_program_n = called;
}

// A statement of another login commits the open work: the program's ROLLBACK cannot
// take it back and says so.
TEST_P(section_sql, a_rollback_of_work_a_change_of_login_committed_fails) {
    KK_REQUIRE_TEST_DB(GetParam());
    rows_window w(GetParam(), "_I18_LOGIN_CHANGE");
    const QString t = w.table("REAL");
    EXPECT_EQ(w.run("DBO_SQL{BEGIN TRANSACTION}DBO_SQL{INSERT INTO " + t +
                    " (N, T) VALUES (30, 'w')}SQL{SELECT 1}DBO_SQL{ROLLBACK TRANSACTION}"),
              1);
    // The login that did the work comes first in the message, then the one whose statement
    // committed it.
    EXPECT_EQ(s(w.z->error_text), "committed by login change (" + s(w.mt.sql_n->get_login_id_s("REAL", "DBO", "ZZZZ")) +
                                      "/" + s(w.mt.sql_n->get_login_id_s("REAL", "INP", "ZZZZ")) + ")");
    // The three rows of the table and row 30, which the failed ROLLBACK could not remove.
    EXPECT_EQ(w.count_apart(), 4);
    // A new transaction is undone again.
    ASSERT_EQ(w.run("DBO_SQL{BEGIN TRANSACTION}DBO_SQL{INSERT INTO " + t +
                    " (N, T) VALUES (31, 'v')}DBO_SQL{ROLLBACK TRANSACTION}"),
              0)
        << s(w.z->error_text);
    // Still 4: row 31 was undone, and the earlier failure does not carry over into the new
    // transaction.
    EXPECT_EQ(w.count_apart(), 4);
}

TEST_P(section_sql, menu_rows_and_marks_on_the_server) {
    KK_REQUIRE_TEST_DB(GetParam());
    rows_window w(GetParam(), "_I18_MENU");
    // The real table serves the TEST environment too, so the rows are inserted once for all cases.
    const QString menu = w.mt.sql_n->m_real_dbo_zzzzzz_s() + "_K_MENU_TABLE";
    // The menu table is shared with other users of the database, so just the rows of TSTM are
    // removed. The first call clears what a run left that stopped at an ASSERT before its last
    // line.
    const auto clean = [&] { w.dbo("DELETE FROM " + menu + " WHERE SYSTEM_MENU0='TSTM'"); };
    clean();
    ASSERT_EQ(w.dbo("INSERT INTO " + menu +
                    " (SYSTEM_LANG, SYSTEM_MENU0, SYSTEM_MENU1, SYSTEM_MENU2, SYSTEM_MENU3, SYSTEM_TEST, SYSTEM_MENU, "
                    "SYSTEM_SECURITY, SYSTEM_PERMISSION) VALUES "
                    "('JA','TSTM','00','00','00',' ','system',' ','ZZZZ'),"
                    "('JA','TSTM','00','00','99',' ','end',' ','ZZZZ'),"
                    "('JA','TSTM','01','00','00',' ','head',' ','ZZZZ'),"
                    "('JA','TSTM','01','01','00',' ','persons','P','ZZZZ'),"
                    "('JA','TSTM','01','02','00',' ','granted','A','EFGH'),"
                    "('JA','TSTM','01','03','00',' ','ended','A','EFGH'),"
                    "('JA','TSTM','01','05','00',' ','group','A','EFGH'),"
                    "('JA','TSTM','01','06','00','TEST','test only','A','EFGH'),"
                    "('JA','TSTM','01','07','00',' ','closed','A','EFGH'),"
                    "('JA','TSTM','01','12','00',' ','beyond',' ','ZZZZ'),"
                    "('JA','TSTM','02','01','00',' ','other',' ','ZZZZ')"),
              0)
        << s(w.z->error_text);
    struct mark_case {
        const char* security;
        const char* environment;
        const char* rows;  // column 1, text and mark of each row
    };
    // Job TSTM010000 with limit 10 lists the entries 01 to 10 of menu 01 and adds the system and
    // end rows from 00. Entry 12 is beyond the limit, "other" belongs to menu 02, and "test only"
    // shows up in TEST alone. The test inserts no security rows: "granted" and "group" get their
    // "-" from rows the database must already hold for TSTPERS.
    const mark_case cases[] = {
        {"PERSON", "REAL",
         "00 system -|00 end -|00 head -|01 persons -|02 granted -|03 ended *|05 group -|07 closed *"},
        {"", "REAL", "00 system =|00 end =|00 head =|01 persons =|02 granted =|03 ended =|05 group =|07 closed ="},
        {"PERSON", "TEST",
         "00 system -|00 end -|00 head -|01 persons -|02 granted -|03 ended *|05 group -|06 test only *|07 closed *"},
    };
    for (const mark_case& c : cases) {
        SCOPED_TRACE(std::string(c.security) + " " + c.environment);
        w.z->job_code = "TSTM010000";
        w.z->person = "TSTPERS";
        w.z->person_permission = "ABCD";
        w.z->security = c.security;
        w.z->system_environment = c.environment;
        ASSERT_EQ(w.run("SQL1_MENU{10}"), 0) << s(w.z->error_text);
        kk_program_l* p = w.top();
        EXPECT_EQ(p->column_count_i[1], 7);
        QStringList got;
        // The rows lie one after the other in a flat list, seven cells each. Cell 0 is the entry
        // number, cell 4 the text and cell 6 the mark; the condition on r + 6 keeps the loop from
        // reading an incomplete row.
        for (int r = 0; r + 6 < w.z->count_s_i(p->s_sql1_rows_n); r += 7)
            got << w.z->trim_s(w.z->at_s(p->s_sql1_rows_n, r)) + " " + w.z->trim_s(w.z->at_s(p->s_sql1_rows_n, r + 4)) +
                       " " + w.z->at_s(p->s_sql1_rows_n, r + 6);
        EXPECT_EQ(s(got.join("|")), c.rows);
    }
    // The rows go on to SQL1_NEXT like those of SQL1.
    w.z->system_environment = "REAL";
    // The empty names skip columns, so WT takes the fifth, the menu text, and WM the seventh, the
    // mark.
    ASSERT_EQ(w.run("SQL1_MENU{10}SQL1_NEXT{WN,,,,WT,,WM}"), 0);
    EXPECT_EQ(s(w.value("WT")), "system");
    clean();
}

// Runs every test of the fixture once on each server.
INSTANTIATE_TEST_SUITE_P(servers, section_sql, ::testing::Values(kk_test_db::postgresql, kk_test_db::mariadb),
                         [](const ::testing::TestParamInfo<kk_test_db::product>& info) {
                             // gtest needs a distinct name for each parameter, made of letters,
                             // digits and underscores. Everything but PostgreSQL is called mariadb
                             // here, so a third server needs a branch of its own.
                             return info.param == kk_test_db::postgresql ? "postgresql" : "mariadb";
                         });
