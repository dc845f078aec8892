// PROGRAM and PROGRAM2: the texts they send (recording stand-in), their operand checks,
// and the decision table on both servers, on a table with the audit columns and one
// without.
#include <QCoreApplication>
#include <gtest/gtest.h>

#include "kk_recording_driver.h"
#include "kk_section_window.h"

namespace {

std::string s(const QString& text) { return text.toStdString(); }

// A window with the key item K and the data item D on the product.
struct program_window : kk_section_window {
    // Both items have to exist before a section names them as key or data: an unknown name such as
    // ZZ ends the statement with "not found (data name)" before anything is sent.
    explicit program_window(QString product = "P15") : kk_section_window(1, product) {
        set("K", "");
        set("D", "");
        top()->option_values[5] = 1;  // a run-time failure ends with status 5
    }
};

class section_program_db : public ::testing::TestWithParam<kk_test_db::product> {};

}  // namespace

// The write that follows the query depends on what the query found. With no row found, code 3E
// sends the same INSERT as code 2. Only code 0 of PROGRAM adds Z_CANCEL=' ' to the query, and it
// adds it even when there is no key and no condition. A statement that names no column to read
// selects Z_CANCEL under PROGRAM and the literal ' ' under PROGRAM2, which does not rely on the
// audit columns.
TEST(section_program_text, existence_query_and_the_write_per_statement) {
    const struct {
        const char* text;
        QStringList sent;
    } cases[] = {
        {"PROGRAM{0,T}{K='1'}{}", {"SELECT Z_CANCEL FROM T WHERE K='1' AND Z_CANCEL=' ' FOR UPDATE"}},
        {"PROGRAM{0,T,D}{K='1'}{X>1}", {"SELECT D FROM T WHERE K='1' AND (X>1)  AND Z_CANCEL=' ' FOR UPDATE"}},
        {"PROGRAM{0,T,D}{}{X>1}", {"SELECT D FROM T WHERE (X>1)  AND Z_CANCEL=' ' FOR UPDATE"}},
        {"PROGRAM2{0,T,D}{}{}", {"SELECT D FROM T FOR UPDATE"}},
        {"PROGRAM2{2,T,D='a'}{K='1'}{}",
         {"SELECT ' ' FROM T WHERE K='1' FOR UPDATE", "INSERT INTO T(K,D)VALUES('1','a')"}},
        {"PROGRAM2{3E,T,D='a'}{K='1'}{}",
         {"SELECT ' ' FROM T WHERE K='1' FOR UPDATE", "INSERT INTO T(K,D)VALUES('1','a')"}},
        // The five-operand form: code, data, table, keys, condition.
        {"PROGRAM{0}{D}{ T }{K='1'}{X>1}", {"SELECT D FROM T WHERE K='1' AND (X>1)  AND Z_CANCEL=' ' FOR UPDATE"}},
        {"PROGRAM{0}{}{T}{}{}", {"SELECT Z_CANCEL FROM T WHERE Z_CANCEL=' ' FOR UPDATE"}},
        {"PROGRAM2{2}{D='a'}{T}{K='1'}{}",
         {"SELECT ' ' FROM T WHERE K='1' FOR UPDATE", "INSERT INTO T(K,D)VALUES('1','a')"}},
        {"PROGRAM2{3E}{D='a'}{T}{K='1'}{}",
         {"SELECT ' ' FROM T WHERE K='1' FOR UPDATE", "INSERT INTO T(K,D)VALUES('1','a')"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        program_window w;
        // The driver is declared after the window whose z it is given, so it is destroyed first.
        // It has to be in place before the run, or the statements would not be recorded.
        kk_recording_driver driver(w.z);
        ASSERT_EQ(w.run(c.text), 0) << s(w.z->error_text);
        QStringList sent;
        // "exec " is five characters, so mid(5) leaves the bare statement, which is the form the
        // sent column uses.
        for (const QString& line : driver.lines("exec "))
            sent << line.mid(5);
        EXPECT_EQ(sent, c.sent);
    }
    // The add of PROGRAM stamps the audit columns first.
    program_window w;
    kk_recording_driver driver(w.z);
    ASSERT_EQ(w.run("PROGRAM{2,T,D='a'}{K='1'}{}"), 0) << s(w.z->error_text);
    // Entry 0 is the existence query, so the INSERT is entry 1. value() gives an empty string when
    // the entry is absent, so a missing INSERT fails the comparison instead of reading past the
    // list.
    EXPECT_EQ(driver.lines("exec ").value(1).mid(5),
              "INSERT INTO T(" + w.mt.z_insert_name_s() + ",K,D)VALUES(" + w.mt.z_insert_value_s() + ",'1','a')");

    // A sixth operand is not read: it begins the next statement, which has no word.
    program_window six;
    kk_recording_driver six_driver(six.z);
    EXPECT_EQ(six.run("PROGRAM{0}{D}{T}{K='1'}{}{X}"), 1);
    EXPECT_EQ(s(six.z->error_text), "command is space {X}");
    // One recorded statement shows that the five-operand PROGRAM had already sent its query when
    // the leftover {X} ended the section.
    EXPECT_EQ(six_driver.lines("exec ").size(), 1);
}

// The row lock is the part of the text that differs by product: M2019 takes a hint behind the
// table name and no closing clause, I11 adds WITH RS to FOR UPDATE, and the other products listed
// end with plain FOR UPDATE. Code 1 does not filter on Z_CANCEL as code 0 does, because it has to
// see a cancelled row to judge its state.
TEST(section_program_text, lock_hint_and_row_lock_per_kind) {
    const struct {
        const char* product;
        const char* query;
    } cases[] = {
        {"P15", "SELECT Z_CANCEL FROM T WHERE K='1' FOR UPDATE"},
        {"MRDB10", "SELECT Z_CANCEL FROM T WHERE K='1' FOR UPDATE"},
        {"M2019", "SELECT Z_CANCEL FROM T(UPDLOCK) WHERE K='1'"},
        {"O112EX", "SELECT Z_CANCEL FROM T WHERE K='1' FOR UPDATE"},
        {"I11", "SELECT Z_CANCEL FROM T WHERE K='1' FOR UPDATE WITH RS"},
        {"D3", "SELECT Z_CANCEL FROM T WHERE K='1' FOR UPDATE"},
        {"SYMF12", "SELECT Z_CANCEL FROM T WHERE K='1' FOR UPDATE"},
        {"H1", "SELECT Z_CANCEL FROM T WHERE K='1' FOR UPDATE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.product);
        program_window w(c.product);
        kk_recording_driver driver(w.z);
        w.top()->option_values[5] = 0;
        // The result is left unchecked on purpose: code 1 without a row is a failure, and only the
        // query sent before that failure matters here.
        w.run("PROGRAM{1,T}{K='1'}{}");
        EXPECT_EQ(s(driver.lines("exec ").value(0).mid(5)), c.query);
    }
}

// Which suffix letters are allowed depends on the digit: E is refused with 0 and P with 2, though
// 1E and 3P are valid in the decision table. A table name with a space ends with status 5 in the
// three-operand form but with status 9 in the five-operand form. The messages are compared to the
// letter, their spelling included.
TEST(section_program_text, operand_checks_send_nothing) {
    const struct {
        const char* text;
        int status;
        const char* message;
    } cases[] = {
        {"PROGRAM{2}{K='1'}{}", 5, "under patameter count < 2"},
        {"PROGRAM{2,}{K='1'}{}", 5, "patameter2 is null"},
        {"PROGRAM{2,T T}{K='1'}{}", 5, "patameter2 is null"},
        {"PROGRAM{2,T}{}{}", 5, "operand2 is null"},
        {"PROGRAM{,T}{K='1'}{}", 5, "patameter1 is null"},
        {"PROGRAM{3,T}{K='1'}{}", 5, "parameter2 is null[CHANGE]"},
        {"PROGRAM{4,T,D}{K='1'}{}", 5, "operand1 {4} error"},
        {"PROGRAM{2NNN,T,D}{K='1'}{}", 5, "operand1 {2NNN} error"},
        {"PROGRAM{2,T,D}{K='1'}{X=1}", 5, "operand3 {X=1}{operand3 is not space (2)"},
        {"PROGRAM{0E,T,D}{K='1'}{}", 5, "operand1 {E} error"},
        {"PROGRAM{2P,T,D}{K='1'}{}", 5, "operand1 {P} error"},
        {"PROGRAM{2X,T,D}{K='1'}{}", 5, "operand1 {X} error"},
        {"PROGRAM{2,T,D}{ZZ='1'}{}", 5, "not found (data name) \"ZZ\""},
        {"PROGRAM{2,T,ZZ='1'}{K='1'}{}", 5, "not found (data name) \"ZZ\""},
        {"PROGRAM{2}{D}{T T}{K='1'}{}", 9, "table name space found [PROGRAM{T T}]"},
        {"PROGRAM{2}{D}{ }{K='1'}{}", 9, "table name space found [PROGRAM{}]"},
        {"PROGRAM{1}{D}{T}{}{}", 5, " operand4 is null"},
        {"PROGRAM{}{D}{T}{K='1'}{}", 5, " operand1 is null"},
        {"PROGRAM{3}{}{T}{K='1'}{}", 5, "operand2 is null[CHANGE]"},
        {"PROGRAM{2}{D}{T}{K='1'}{X=1}", 5, "operand5 {X=1}{2 not space"},
        {"PROGRAM{0E}{D}{T}{K='1'}{}", 5, "operand1 {E} error"},
        {"PROGRAM{1PNE}{D}{T}{K='1'}{}", 5, "operand1 {1PNE} error"},
        {"PROGRAM{2}{ZZ='1'}{T}{K='1'}{}", 5, "not found (data name) \"ZZ\""},
        // Four operands fit neither form.
        {"PROGRAM{0}{D}{T}{K='1'}", 9, "not found \"{\" or bad command \"PROGRAM\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        program_window w;
        kk_recording_driver driver(w.z);
        EXPECT_EQ(w.run(c.text), 1);
        EXPECT_EQ(w.mt.status_code, c.status);
        EXPECT_EQ(s(w.z->error_text), c.message);
        // The empty list is the point of the test: each refusal has to come before the existence
        // query, which would already lock rows.
        EXPECT_EQ(driver.lines("exec "), QStringList());
    }
    // The text is the first one of the existence query test, where it succeeds, so the refusal
    // here comes from the run mode alone.
    program_window w;
    w.mt.run_mode = QChar('M');
    EXPECT_EQ(w.run("PROGRAM{0,T}{K='1'}{}"), 1);
    EXPECT_EQ(s(w.z->error_text), "menu not use(PROGRAM{})");
}

// One window and two tables serve all the cases, so each case has to put back the rows, the status
// and the error text before it runs. The same table of expectations holds for both servers.
TEST_P(section_program_db, decision_table) {
    KK_REQUIRE_TEST_DB(GetParam());
    program_window w(kk_test_db::product_text_s(GetParam()));
    const QString prefix = w.mt.sql_n->m_real_dbo_zzzzzz_s();
    // Test processes run side by side on the shared servers: each keeps its tables apart.
    const QString own = QString::number(QCoreApplication::applicationPid());
    const QString audited = prefix + "_I20_PROGRAM_" + own;
    const QString plain = prefix + "_I20_PROGRAM2_" + own;
    // Runs a statement as DBO of REAL outside the section language and returns 0 on success. The
    // rows of a SELECT stay in s_result_n, so they have to be read before the next call uses it
    // again.
    const auto dbo = [&](const QString& text) {
        return w.mt.sql_n->sql(w.mt.sql_n->s_result_n, "SQL", "REAL", "DBO", "ZZZZ", text, "", "", "", "");
    };
    // A failed ASSERT leaves the test before the drop at its end, and process ids are reused, so
    // tables of an earlier run may still be there.
    for (const QString& t : {audited, plain})
        dbo("DROP TABLE IF EXISTS " + t);
    // Neither table has a primary key, because the "two" cases need two rows with K='1'.
    ASSERT_EQ(dbo("CREATE TABLE " + audited + " (K VARCHAR(5) NOT NULL, D VARCHAR(10) NOT NULL," + w.mt.z_create_s() +
                  ")"),
              0)
        << s(w.z->error_text);
    ASSERT_EQ(dbo("CREATE TABLE " + plain + " (K VARCHAR(5) NOT NULL, D VARCHAR(10) NOT NULL)"), 0)
        << s(w.z->error_text);
    // The rows of the table as K:D:state, in key order.
    const auto rows_of = [&](const QString& table) {
        // The plain table has no Z_CANCEL, so a blank literal takes its place. Both queries then
        // give three columns a row, which the loop below counts on.
        const bool audit = table == audited;
        dbo("SELECT K,D," + QString(audit ? "Z_CANCEL" : "' '") + " FROM " + table + " ORDER BY K,D");
        const QVector<QString>& v = w.mt.sql_n->s_result_n->v;
        QStringList out;
        // The result is one flat list, three values to a row. The values "1", "old",
        // "20260101000000000" become "1:old:cancelled"; a blank third value adds nothing.
        for (int i = 0; i + 2 < v.size(); i += 3)
            out << v[i].trimmed() + ":" + v[i + 1].trimmed() + (v[i + 2].trimmed().isEmpty() ? "" : ":cancelled");
        return out.join("|");
    };
    // Code 1 removes, 2 adds and 3 changes. PROGRAM removes by marking Z_CANCEL and treats a
    // marked row as absent, so code 2 on it brings it back with the new data; PROGRAM2 deletes the
    // row. E accepts the opposite state: 1E passes without a row, 2E changes an existing one, 3E
    // adds a missing one. N passes and leaves the row as it is. P allows several rows, and 3EP on
    // an empty table adds none.
    const struct {
        const char* word;
        const char* before;  // "" none, "live", "cancelled", "same" (live with the new data), "two"
        const char* code;
        int result;
        const char* message;
        // The count is not always the number in the message: code 1 on a cancelled row reports "0"
        // but leaves 1 here, since the query did find the row. An add gives 1, and a change to the
        // same data gives 0.
        const char* count;
        const char* after;
    } cases[] = {
        {"PROGRAM", "", "1", 1, "bad (data count is zero) \"0\"", "0", ""},
        {"PROGRAM", "", "1E", 0, "", "0", ""},
        {"PROGRAM", "", "1N", 0, "", "0", ""},
        {"PROGRAM", "", "2", 0, "", "1", "1:new"},
        {"PROGRAM", "", "3", 1, "bad (data count is zero) \"0\"", "0", ""},
        {"PROGRAM", "", "3E", 0, "", "1", "1:new"},
        {"PROGRAM", "", "3EP", 0, "", "0", ""},
        {"PROGRAM", "live", "1", 0, "", "1", "1:old:cancelled"},
        {"PROGRAM", "live", "2", 1, "over (data count) \"1\"", "1", "1:old"},
        {"PROGRAM", "live", "2N", 0, "", "1", "1:old"},
        {"PROGRAM", "live", "2E", 0, "", "1", "1:new"},
        {"PROGRAM", "live", "3", 0, "", "1", "1:new"},
        {"PROGRAM", "same", "3", 0, "", "0", "1:new"},
        {"PROGRAM", "cancelled", "1", 1, "bad (data count is zero) \"0\"", "1", "1:old:cancelled"},
        {"PROGRAM", "cancelled", "1E", 0, "", "1", "1:old:cancelled"},
        {"PROGRAM", "cancelled", "2", 0, "", "1", "1:new"},
        {"PROGRAM", "cancelled", "3", 1, "bad (data count is zero) \"0\"", "1", "1:old:cancelled"},
        {"PROGRAM", "cancelled", "3E", 0, "", "1", "1:new"},
        {"PROGRAM", "two", "1", 1, "over (data count) \"2\"", "2", "1:a|1:b"},
        {"PROGRAM", "two", "1P", 0, "", "2", "1:a:cancelled|1:b:cancelled"},
        {"PROGRAM", "two", "3", 1, "over (data count) \"2\"", "2", "1:a|1:b"},
        {"PROGRAM", "two", "3P", 0, "", "2", "1:new|1:new"},
        {"PROGRAM2", "", "2", 0, "", "1", "1:new"},
        {"PROGRAM2", "", "1", 1, "bad (data count is zero) \"0\"", "0", ""},
        {"PROGRAM2", "live", "1", 0, "", "1", ""},
        {"PROGRAM2", "live", "2", 1, "over (data count) \"1\"", "1", "1:old"},
        {"PROGRAM2", "live", "3", 0, "", "1", "1:new"},
        {"PROGRAM2", "same", "3", 0, "", "0", "1:new"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.word) + " " + c.before + " " + c.code);
        const QString table = QString(c.word) == "PROGRAM" ? audited : plain;
        dbo("DELETE FROM " + table);
        const QString before = c.before;
        // "same" stores the value that the statement will write, so code 3 finds the row but has
        // nothing to change.
        if (!before.isEmpty() && before != "two")
            dbo("INSERT INTO " + table + " (K,D) VALUES ('1','" + (before == "same" ? "new" : "old") + "')");
        if (before == "two")
            dbo("INSERT INTO " + table + " (K,D) VALUES ('1','a'),('1','b')");
        if (before == "cancelled")
            dbo("UPDATE " + table + " SET Z_CANCEL='20260101000000000'");
        w.mt.status_code = 0;
        w.z->error_text = "";
        // D='new' is passed for code 1 too, where it has no effect: the cancelled row keeps "old".
        EXPECT_EQ(w.run(QString("DBO_") + c.word + "{" + c.code + "," + table + ",D='new'}{K='1'}{}"), c.result)
            << s(w.z->error_text);
        if (c.result != 0) {
            EXPECT_EQ(s(w.z->error_text), c.message);
        }
        EXPECT_EQ(s(w.value("_PROGRAM_COUNT")), c.count);
        // The rows are compared after failures as well, which shows that a refused statement wrote
        // nothing: "two" with code 3 still reads 1:a|1:b.
        EXPECT_EQ(s(rows_of(table)), c.after);
    }

    // The inquiry reads the first row's columns into the data items; no row empties them.
    dbo("DELETE FROM " + audited);
    dbo("INSERT INTO " + audited + " (K,D) VALUES ('1','old')");
    // A value that is in neither row nor statement shows that "old" was really read from the
    // table.
    w.set("D", "x");
    ASSERT_EQ(w.run("DBO_PROGRAM{0," + audited + ",D}{K='1'}{}"), 0) << s(w.z->error_text);
    EXPECT_EQ(s(w.value("D")), "old");
    // An inquiry without a row still succeeds, so a section can tell only by _PROGRAM_COUNT that
    // nothing was found.
    ASSERT_EQ(w.run("DBO_PROGRAM{0," + audited + ",D}{K='2'}{}"), 0) << s(w.z->error_text);
    EXPECT_EQ(s(w.value("D")), "");
    EXPECT_EQ(s(w.value("_PROGRAM_COUNT")), "0");

    // The five-operand form on the server: add, change, then read back.
    dbo("DELETE FROM " + plain);
    // The blanks around the table name are trimmed; only a blank inside it is refused.
    ASSERT_EQ(w.run("DBO_PROGRAM2{2}{D='five'}{ " + plain + " }{K='5'}{}"), 0) << s(w.z->error_text);
    // Code 3 takes a condition as fifth operand, which code 2 refuses. It is joined to the key, so
    // the row is found only while D is still 'five'.
    ASSERT_EQ(w.run("DBO_PROGRAM2{3}{D='six'}{" + plain + "}{K='5'}{D='five'}"), 0) << s(w.z->error_text);
    EXPECT_EQ(s(w.value("_PROGRAM_COUNT")), "1");
    EXPECT_EQ(s(rows_of(plain)), "5:six");
    w.set("D", "");
    ASSERT_EQ(w.run("DBO_PROGRAM2{0}{D}{" + plain + "}{K='5'}{}"), 0) << s(w.z->error_text);
    EXPECT_EQ(s(w.value("D")), "six");

    for (const QString& t : {audited, plain})
        dbo("DROP TABLE IF EXISTS " + t);
}

INSTANTIATE_TEST_SUITE_P(servers, section_program_db, ::testing::Values(kk_test_db::postgresql, kk_test_db::mariadb),
                         [](const ::testing::TestParamInfo<kk_test_db::product>& info) {
                             // GoogleTest builds the test names from this text, so it has to
                             // differ per server and hold only letters, digits and underscores.
                             return kk_test_db::product_name_s(info.param).toStdString();
                         });
