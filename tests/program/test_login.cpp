// The login and the rights check: the statements on the recording stand-in, the rule
// of the rights check, and whole logins on both test servers against the security
// tables, which the test puts in place when they are missing.
#include <gtest/gtest.h>

#include "kk_password_l.h"
#include "kk_recording_driver.h"
#include "kk_runtime_window.h"
#include "kk_sql_l.h"
#include "kk_test_db.h"
#include "kk_test_recorder.h"

namespace {

using answer = kk_recording_driver::answer;

struct login_window : kk_runtime_window {
    explicit login_window(QString product = "P15") {
        kk_test_db::settings_v(z);
        mt.run_mode = QChar('J');
        mt.set_db_soft_v(product);
        z->machine_code = "TST_PC";
        z->job_code = "TST19JOB01";
        z->date_order = "Y";
        z->date_separator = "-";
        // Fills up to two items and no further, so that positions 0 and 1 exist whatever the list
        // held before. person_item and password_item rely on these positions.
        while (z->count_da_i(z->login_items) < 2)
            add(z->login_items, "LOGIN", "", "X");
        password_item()->column = 30;
        mt.password_width = 8;
    }
    kk_data_l* person_item() { return z->at_da(z->login_items, 0); }
    kk_data_l* password_item() { return z->at_da(z->login_items, 1); }
    // Sets both items on each call, because a login empties the password item and a second attempt
    // would otherwise start without a password. The argument 0 asks for the whole login; the tests
    // pass 1 for the rights check alone.
    bool log_in(QString person, QString password) {
        person_item()->value_s = person;
        password_item()->value_s = password;
        return top()->password_b(0);
    }
    // Builds the form in which the table keeps a password. The person code and the setup text go
    // into it, so a row must be made with the code of the person who logs in with it.
    QString stored(QString person, QString password) { return z->password->pwd_s(person, z->setup_text, password); }
    // The validity text and the error counter of the login line.
    QString state() { return cell(2, 48); }
    // The text reads as failed attempts over the limit, such as "4/5".
    QString counter() { return cell(2, 44); }
};

// One answer row in the column order of the person query: password, mark, name, permission,
// validity text, error count. Name and permission are fixed here, and the first test expects
// exactly these two in z afterwards.
answer person_row(QString stored, QString mark, QString state, QString count) {
    return kk_recording_driver::rows(
        {"P", "M", "N", "R", "S", "C"}, {{stored, mark, "Person Name", "ABCD", state, count}});
}

}  // namespace

// Follows a login whose right comes from a group. The person query finds a valid row, the job
// query finds nothing, the group query names G1, and two stamps close the login. The apostrophe in
// O'K has to arrive doubled in each literal.
TEST(login_statements, the_person_job_and_group_queries_and_the_stamps) {
    login_window w;
    kk_recording_driver driver(w.z);
    // The answers are used up in the order of the queries. The empty second answer is what sends
    // the login on to the groups, and the third carries a blank validity text together with the
    // group to stamp.
    driver.exec_answers = {person_row(w.stored("O'K", "pw"), "PERSON", " ", "0"),
                           kk_recording_driver::rows({"S"}, {}),
                           kk_recording_driver::rows({"S", "G"}, {{" ", "G1"}})};
    ASSERT_TRUE(w.log_in("O'K", "pw")) << w.z->error_text.toStdString();
    // The date is taken from the server as eight digits, so comparing it as text with the date
    // columns gives the order of the calendar.
    const QString today = "TO_CHAR(CURRENT_DATE,'YYYYMMDD')";
    // Fourteen digits down to the second and three for the milliseconds make the 17 characters
    // that SYSTEM_USE_DATE17 holds.
    const QString stamp =
        "SYSTEM_USE_DATE17=TO_CHAR(CURRENT_TIMESTAMP,'YYYYMMDDHH24MISSMS'),SYSTEM_USE_COMPUTER='TST_PC'";
    const QString prefix = w.mt.sql_n->m_real_dbo_zzzzzz_s();
    // The start shared by the three CASE expressions. A begin date still to come or an end date
    // already past is returned itself as the validity text, and a blank end date means no end. The
    // two spaces before WHEN belong to the compared text.
    const QString valid = "CASE WHEN SYSTEM_BEGIN_DATE>" + today + " THEN SYSTEM_BEGIN_DATE  WHEN SYSTEM_END_DATE!=' ' "
                          "AND SYSTEM_END_DATE<" + today;
    // Three queries, then two updates. The job table gets no stamp because its query found no row.
    // ORDER BY 1 sorts on the validity text, which brings a group with a blank text, a valid one,
    // before those that return a date. The person's stamp also sets the error counter back to 0.
    const QStringList expected = {
        "SELECT SYSTEM_PASSWORD,SYSTEM_SECURITY_MARK,SYSTEM_PERSON_NAME,SYSTEM_PERMISSION," + valid +
            " THEN SYSTEM_END_DATE WHEN SYSTEM_PASSWORD_LIMIT_DATE!=' ' AND SYSTEM_PASSWORD_LIMIT_DATE<" + today +
            " THEN 'LIMIT' ELSE ' ' END,SYSTEM_ERROR_COUNT FROM " + prefix +
            "_K_SECURITY_TABLE WHERE SYSTEM_PERSON='O''K' AND SYSTEM_SECURITY_MARK IN('PERSON','ADMIN','GUEST') AND "
            "Z_CANCEL=' '",
        "SELECT " + valid + " THEN SYSTEM_END_DATE ELSE ' ' END FROM " + prefix +
            "_K_SECURITY_J_TABLE WHERE SYSTEM_PERSON='O''K' AND SYSTEM_JOB='TST19JOB01' AND Z_CANCEL=' '",
        "SELECT " + valid + " THEN SYSTEM_END_DATE ELSE ' ' END,G2.SYSTEM_GROUP FROM " + prefix +
            "_K_SECURITY_G_TABLE G2," + prefix +
            "_K_SECURITY_G_J_TABLE G3 WHERE SYSTEM_PERSON='O''K' AND SYSTEM_JOB='TST19JOB01' AND "
            "G2.SYSTEM_GROUP=G3.SYSTEM_GROUP AND G2.Z_CANCEL=' ' AND G3.Z_CANCEL=' ' ORDER BY 1",
        "UPDATE " + prefix + "_K_SECURITY_G_TABLE SET " + stamp + " WHERE SYSTEM_PERSON='O''K' AND SYSTEM_GROUP='G1'",
        "UPDATE " + prefix + "_K_SECURITY_TABLE SET " + stamp + ",SYSTEM_ERROR_COUNT=0 WHERE SYSTEM_PERSON='O''K'",
    };
    QStringList sent = driver.lines("exec ");
    // The log puts the kind of call before each statement; only the leading word is cut, so the
    // statement itself stays as sent.
    sent.replaceInStrings(QRegExp("^exec "), "");
    // Stops the test on a different count, since the loop below reads both lists by the same
    // index.
    ASSERT_EQ(sent.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(sent.at(i).toStdString(), expected.at(i).toStdString()) << i;
    EXPECT_EQ(w.z->person_name, "Person Name");
    EXPECT_EQ(w.z->person_permission, "ABCD");
    EXPECT_TRUE(w.top()->sw_login);
    // The typed password is gone from its item and reached no statement.
    EXPECT_EQ(w.password_item()->value_s, "");
    // Searches the whole log and not just the exec lines, so the password would be noticed in any
    // other recorded call too.
    for (const QString& line : driver.log)
        EXPECT_FALSE(line.contains("'pw'")) << line.toStdString();
}

// Covers two ways to a stamp: a refused login, which changes only the person's counter, and a
// rights check without a password, which finds its right in the job table.
TEST(login_statements, a_wrong_password_counts_and_a_job_row_stamps) {
    login_window w;
    kk_recording_driver driver(w.z);
    // The row holds the form of another password and three earlier failures, so the refused
    // attempt is the fourth and the cell shows 4/5.
    driver.exec_answers = {person_row(w.stored("P1", "right"), "PERSON", " ", "3")};
    EXPECT_FALSE(w.log_in("P1", "wrong"));
    EXPECT_EQ(w.counter(), "4/5");
    const QStringList sent = driver.lines("exec UPDATE");
    ASSERT_EQ(sent.size(), 1);
    // The database adds the 1 itself instead of receiving the number 4, so the new count builds on
    // the value in the table and not on the one read before.
    EXPECT_TRUE(sent.at(0).endsWith(",SYSTEM_ERROR_COUNT=SYSTEM_ERROR_COUNT+1 WHERE SYSTEM_PERSON='P1'"));

    // A rights check alone, by a job row.
    login_window j;
    kk_recording_driver job_driver(j.z);
    // The rights check does not go through log_in, so the test itself supplies the person, both in
    // z and in the item.
    j.z->person = "P1";
    j.person_item()->value_s = "P1";
    // The only answer has the shape of the job query, one validity text, and its blank says that
    // the right is valid today.
    job_driver.exec_answers = {kk_recording_driver::rows({"S"}, {{" "}})};
    ASSERT_TRUE(j.top()->password_b(1));
    const QStringList job_sent = job_driver.lines("exec UPDATE");
    ASSERT_EQ(job_sent.size(), 2);
    EXPECT_TRUE(job_sent.at(0).contains("_K_SECURITY_J_TABLE SET SYSTEM_USE_DATE17="));
    // The stamp is limited to one person and one job, so the rights to other jobs keep their last
    // use. The two spaces before WHERE are part of the text.
    EXPECT_TRUE(job_sent.at(0).endsWith("  WHERE SYSTEM_PERSON='P1' AND SYSTEM_JOB='TST19JOB01'"));
}

// The rule has two halves, and both must hold. The person's mark must suit the menu entry's mark
// in the given environment, and the entry's permission must be ZZZZ or equal to the person's own.
TEST(login_rules, the_rights_rule_by_mark_menu_mark_permission_and_environment) {
    // Neighbouring rows differ in what decides. ADMIN on an A entry passes with ABCD against ABCD
    // but fails with ABCD against WXYZ, so the mark does not outweigh the permission. A PERSON is
    // refused on an A entry in REAL and in TEST, and a GUEST fails on a B entry in TEST even with
    // ZZZZ on both sides.
    const struct {
        const char* security;
        const char* menu_security;
        const char* menu_permission;
        const char* permission;
        const char* environment;
        bool passes;
    } cases[] = {
        {"ADMIN", "A", "ZZZZ", "ABCD", "REAL", true},
        {"ADMIN", "A", "ABCD", "ABCD", "REAL", true},
        {"ADMIN", "A", "ABCD", "WXYZ", "REAL", false},
        {"PERSON", "P", "ZZZZ", "ABCD", "REAL", true},
        {"PERSON", "A", "ZZZZ", "ABCD", "REAL", false},
        {"PERSON", "B", "ABCD", "ABCD", "TEST", true},
        {"PERSON", "A", "ABCD", "ABCD", "TEST", false},
        {"GUEST", "B", "ZZZZ", "ZZZZ", "TEST", false},
        {"PERSON", "B", "ABCD", "WXYZ", "TEST", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.security) + " " + c.menu_security + " " + c.menu_permission + " " + c.permission +
                     " " + c.environment);
        // A fresh window for each case keeps the marks and permissions of one row from reaching
        // the next.
        kk_runtime_window w;
        w.z->security = c.security;
        w.z->menu_security = c.menu_security;
        w.z->menu_permission = c.menu_permission;
        w.z->person_permission = c.permission;
        w.z->system_environment = c.environment;
        EXPECT_EQ(w.top()->security_check_b(), c.passes);
    }
}

namespace {

class login_servers : public ::testing::TestWithParam<kk_test_db::product> {};

// Names the test after its server. Two products are instantiated below, so whatever is not
// PostgreSQL is MariaDB; a third product would need its own branch.
std::string product_label(const ::testing::TestParamInfo<kk_test_db::product>& info) {
    return info.param == kk_test_db::postgresql ? "postgresql" : "mariadb";
}

// Sends one statement and returns 0 on success. The rows land in s_result_n, where one_value picks
// them up.
int dbo(kk_runtime_window& w, QString text) {
    return w.mt.sql_n->sql(w.mt.sql_n->s_result_n, "SQL", "REAL", "DBO", "ZZZZ", text, "", "", "", "");
}

// Turns each outcome into a text: the first value, "none" for an empty result, or the error
// message. A failed query therefore shows its reason in the comparison instead of passing for a
// value.
QString one_value(kk_runtime_window& w, QString text) {
    if (dbo(w, text) != 0)
        return "error " + w.z->error_text;
    return w.z->count_s_i(w.mt.sql_n->s_result_n) == 0 ? QString("none") : w.z->at_s(w.mt.sql_n->s_result_n, 0);
}

// The security tables as the login reads them, made when missing; the rows of this
// test's persons, removed again whatever the outcome.
struct security_rows {
    // A reference, so the window has to outlive this object: the destructor still sends its
    // deletes through it. Declaring the rows after the window ensures that.
    login_window& w;
    QString prefix;
    explicit security_rows(login_window& window) : w(window), prefix(window.mt.sql_n->m_real_dbo_zzzzzz_s()) {
        // The blank defaults let an insert leave columns out. An omitted end date then means no
        // end, and an omitted Z_CANCEL meets the login's condition Z_CANCEL=' '.
        const QString dates =
            "SYSTEM_BEGIN_DATE CHAR(8) DEFAULT ' ' NOT NULL, SYSTEM_END_DATE CHAR(8) DEFAULT ' ' NOT NULL, ";
        const QString use =
            "SYSTEM_USE_DATE17 CHAR(17) DEFAULT ' ' NOT NULL, SYSTEM_USE_COMPUTER VARCHAR(40) DEFAULT ' ' NOT NULL, ";
        const QString cancel = "Z_CANCEL CHAR(17) DEFAULT ' ' NOT NULL";
        // The chain stops at the first statement that fails and leaves made false, which the test
        // checks before it inserts anything. Tables that exist already are kept as they are.
        made = dbo(w, "CREATE TABLE IF NOT EXISTS " + prefix + "_K_SECURITY_TABLE (SYSTEM_PERSON CHAR(8) NOT NULL, "
                      "SYSTEM_PASSWORD CHAR(16) DEFAULT ' ' NOT NULL, "
                      "SYSTEM_SECURITY_MARK CHAR(8) DEFAULT ' ' NOT NULL, "
                      "SYSTEM_PERSON_NAME VARCHAR(40) DEFAULT ' ' NOT NULL, "
                      "SYSTEM_PERMISSION CHAR(4) DEFAULT ' ' NOT NULL, " +
                          dates + "SYSTEM_PASSWORD_LIMIT_DATE CHAR(8) DEFAULT ' ' NOT NULL, "
                          "SYSTEM_ERROR_COUNT INTEGER DEFAULT 0 NOT NULL, " + use + cancel +
                          ", PRIMARY KEY (SYSTEM_PERSON))") == 0 &&
               dbo(w, "CREATE TABLE IF NOT EXISTS " + prefix + "_K_SECURITY_J_TABLE (SYSTEM_PERSON CHAR(8) NOT NULL, "
                      "SYSTEM_JOB CHAR(10) NOT NULL, " + dates + use + cancel +
                          ", PRIMARY KEY (SYSTEM_PERSON, SYSTEM_JOB))") == 0 &&
               dbo(w, "CREATE TABLE IF NOT EXISTS " + prefix + "_K_SECURITY_G_TABLE (SYSTEM_PERSON CHAR(8) NOT NULL, "
                      "SYSTEM_GROUP CHAR(10) NOT NULL, " + dates + use + cancel +
                          ", PRIMARY KEY (SYSTEM_PERSON, SYSTEM_GROUP))") == 0 &&
               dbo(w, "CREATE TABLE IF NOT EXISTS " + prefix + "_K_SECURITY_G_J_TABLE (SYSTEM_GROUP CHAR(10) NOT NULL, "
                      "SYSTEM_JOB CHAR(10) NOT NULL, " + cancel + ", PRIMARY KEY (SYSTEM_GROUP, SYSTEM_JOB))") == 0;
        // Rows left by a run that was broken off would collide with the primary keys of the new
        // inserts, so they go first.
        clear();
    }
    ~security_rows() { clear(); }
    // Deletes by the prefix T19, so each person and group that a test inserts must start with it;
    // other rows in these tables stay.
    void clear() {
        for (const char* table : {"_K_SECURITY_TABLE", "_K_SECURITY_J_TABLE", "_K_SECURITY_G_TABLE"})
            dbo(w, "DELETE FROM " + prefix + table + " WHERE SYSTEM_PERSON LIKE 'T19%'");
        // This table has no person column, so its rows are found by the group.
        dbo(w, "DELETE FROM " + prefix + "_K_SECURITY_G_J_TABLE WHERE SYSTEM_GROUP LIKE 'T19%'");
    }
    // Adds one person and returns whether the insert worked. The stored password goes through
    // sql_char_s, which supplies the quotes of its literal, while the other texts are put between
    // quotes as they are and must not contain one.
    bool person(QString code, QString mark, QString password, QString begin, QString limit, int errors) {
        return dbo(w, "INSERT INTO " + prefix + "_K_SECURITY_TABLE (SYSTEM_PERSON, SYSTEM_PASSWORD, "
                      "SYSTEM_SECURITY_MARK, SYSTEM_PERSON_NAME, SYSTEM_PERMISSION, SYSTEM_BEGIN_DATE, "
                      "SYSTEM_PASSWORD_LIMIT_DATE, SYSTEM_ERROR_COUNT) VALUES ('" + code + "', " +
                          w.mt.sql_char_s(w.stored(code, password)) + ", '" + mark + "', 'Name " + code +
                          "', 'ABCD', '" + begin + "', '" + limit + "', " + QString::number(errors) + ")") == 0;
    }
    bool made = false;
};

}  // namespace

// Each person stands for one outcome: T19OK enters by a job row, T19GRP by a group, T19ADM without
// either, T19FUT is not valid yet, T19OLD has a password past its limit date, and T19CNT is one
// failure short of the limit.
TEST_P(login_servers, logins_by_date_counter_job_and_group) {
    KK_REQUIRE_TEST_DB(GetParam());
    login_window w(kk_test_db::product_text_s(GetParam()));
    kk_test_recorder child(w.home.root());
    ASSERT_TRUE(child.created);
    // The recorder's script takes the place of the program, so a password change that the login
    // starts is written down as arguments.
    w.z->exe_name = child.script;
    security_rows rows(w);
    ASSERT_TRUE(rows.made) << w.z->error_text.toStdString();
    const QString p = rows.prefix;
    ASSERT_TRUE(rows.person("T19OK", "PERSON", "pw", "20000101", " ", 2)) << w.z->error_text.toStdString();
    ASSERT_TRUE(rows.person("T19FUT", "PERSON", "pw", "20991231", " ", 0));
    ASSERT_TRUE(rows.person("T19OLD", "PERSON", "pw", "20000101", "20000101", 0));
    ASSERT_TRUE(rows.person("T19CNT", "PERSON", "pw", "20000101", " ", 4));
    ASSERT_TRUE(rows.person("T19GRP", "PERSON", "pw", "20000101", " ", 0));
    ASSERT_TRUE(rows.person("T19ADM", "ADMIN", "pw", "20000101", " ", 0));
    ASSERT_EQ(
        dbo(w, "INSERT INTO " + p + "_K_SECURITY_J_TABLE (SYSTEM_PERSON, SYSTEM_JOB) VALUES ('T19OK', 'TST19JOB01')"),
        0);
    // T19GRP gets no job row. The right comes from two rows together: the person belongs to T19G1,
    // and T19G1 may use the job.
    ASSERT_EQ(
        dbo(w, "INSERT INTO " + p + "_K_SECURITY_G_TABLE (SYSTEM_PERSON, SYSTEM_GROUP) VALUES ('T19GRP', 'T19G1')"), 0);
    ASSERT_EQ(
        dbo(w, "INSERT INTO " + p + "_K_SECURITY_G_J_TABLE (SYSTEM_GROUP, SYSTEM_JOB) VALUES ('T19G1', 'TST19JOB01')"),
        0);

    // A valid person with a job right: the counter goes back to 0, the job row is stamped.
    EXPECT_TRUE(w.log_in("T19OK", "pw")) << w.z->error_text.toStdString();
    EXPECT_EQ(w.z->person, "T19OK");
    EXPECT_EQ(w.z->person_name, "Name T19OK");
    EXPECT_EQ(one_value(w, "SELECT SYSTEM_ERROR_COUNT FROM " + p + "_K_SECURITY_TABLE WHERE SYSTEM_PERSON='T19OK'"),
              "0");
    EXPECT_EQ(one_value(w, "SELECT SYSTEM_USE_COMPUTER FROM " + p + "_K_SECURITY_J_TABLE WHERE SYSTEM_PERSON='T19OK'"),
              "TST_PC");

    // Another window for the next person, so that nothing from the login before is carried over.
    login_window later(kk_test_db::product_text_s(GetParam()));
    EXPECT_FALSE(later.log_in("T19FUT", "pw"));
    // The begin date 20991231 comes back as the validity text and is shown in the window's date
    // order, year first, with its separator.
    EXPECT_EQ(later.state(), "Person 2099-12-31");
    EXPECT_EQ(later.top()->paint_list_n->find_n(2, 48)->brush_n, later.z->Brush_n(QChar('R')));

    // 4 -> 5: the wrong password shows 5/5; the next attempt starts the password change.
    login_window counted(kk_test_db::product_text_s(GetParam()));
    EXPECT_FALSE(counted.log_in("T19CNT", "wrong"));
    EXPECT_EQ(counted.counter(), "5/5");
    EXPECT_EQ(
        one_value(counted, "SELECT SYSTEM_ERROR_COUNT FROM " + p + "_K_SECURITY_TABLE WHERE SYSTEM_PERSON='T19CNT'"),
        "5");
    // Set only now, since the first attempt merely counts and the second is the one expected to
    // start a program.
    counted.z->exe_name = child.script;
    // The password is right this time, yet the login is refused, because the counter already
    // stands at 5.
    EXPECT_FALSE(counted.log_in("T19CNT", "pw"));
    const QStringList started = child.arguments();
    EXPECT_TRUE(started.contains("ZZZZ010121")) << started.join(' ').toStdString();
    EXPECT_TRUE(started.contains("ZZZZZZ_ARG_PERSON=T19CNT")) << started.join(' ').toStdString();

    login_window old(kk_test_db::product_text_s(GetParam()));
    kk_test_recorder old_child(old.home.root());
    old.z->exe_name = old_child.script;
    // The password matches and the person is valid, but the limit date 20000101 has passed. The
    // login is refused and the change of password starts for this person.
    EXPECT_FALSE(old.log_in("T19OLD", "pw"));
    EXPECT_EQ(old.state(), "Change Password");
    EXPECT_TRUE(old_child.arguments().contains("ZZZZZZ_ARG_PERSON=T19OLD"));

    login_window group(kk_test_db::product_text_s(GetParam()));
    // A machine name of its own shows that the stamp in the group row comes from this login.
    group.z->machine_code = "GROUP_PC";
    EXPECT_TRUE(group.log_in("T19GRP", "pw")) << group.z->error_text.toStdString();
    EXPECT_EQ(
        one_value(group, "SELECT SYSTEM_USE_COMPUTER FROM " + p + "_K_SECURITY_G_TABLE WHERE SYSTEM_PERSON='T19GRP'"),
        "GROUP_PC");

    login_window admin(kk_test_db::product_text_s(GetParam()));
    // No job or group row was inserted for this person, so the mark ADMIN alone opens the job.
    EXPECT_TRUE(admin.log_in("T19ADM", "pw")) << admin.z->error_text.toStdString();
    EXPECT_EQ(admin.z->security, "ADMIN");
}

INSTANTIATE_TEST_SUITE_P(servers, login_servers, ::testing::Values(kk_test_db::postgresql, kk_test_db::mariadb),
                         product_label);
