// Grants and permissions: the statements of a grant of each product, which failures
// count as done, and the standard privileges of a table given to the logins of its
// permission on the real engines, who then may do what the grants say and no more.
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include "kk_engine_window.h"
#include "kk_zz_l.h"

namespace {

// For SQL Server, get_grant_s puts VIEW DEFINITION before the rights of a table or view, so a
// grantee can also see the definition. PostgreSQL gets the bare rights. The kind word can override
// the rights asked for, as the view and procedure lines show.
TEST(grants_text, the_privilege_text_of_each_kind_word) {
    kk_record_window m('M');
    EXPECT_EQ(kk_s(m.sql->get_grant_s("TABLE", "SELECT,INSERT")), "VIEW DEFINITION,SELECT,INSERT");
    // An empty kind word is handled as a table: the rights asked for pass through unchanged behind
    // VIEW DEFINITION.
    EXPECT_EQ(kk_s(m.sql->get_grant_s("", "ALL PRIVILEGES")), "VIEW DEFINITION,ALL PRIVILEGES");
    EXPECT_EQ(kk_s(m.sql->get_grant_s("VIEW", "ALL PRIVILEGES")), "VIEW DEFINITION,SELECT");
    // The kind word SELECT limits the rights to reading, just as VIEW does, so the INSERT asked
    // for here is dropped.
    EXPECT_EQ(kk_s(m.sql->get_grant_s("SELECT", "INSERT")), "VIEW DEFINITION,SELECT");
    // A routine knows one right only. Whatever is asked for becomes EXECUTE, and VIEW DEFINITION
    // is not put before it.
    EXPECT_EQ(kk_s(m.sql->get_grant_s("PROC", "SELECT")), "EXECUTE");
    kk_record_window p('P');
    EXPECT_EQ(kk_s(p.sql->get_grant_s("TABLE", "SELECT")), "SELECT");
}

// One call of grant_all and the whole statement log it must leave, in order and joined by line
// feeds. An empty text in sent means that the call returns 0 without sending anything.
struct grant_all_case {
    const char* label;
    char kind;
    const char* object;
    const char* kind_word;
    // PUBLIC grants to everybody and skips the permission rows. LINK grants SELECT to the link
    // logins and then still reads the rows. With an empty mode neither PUBLIC nor the link logins
    // get a grant of their own, and the rows decide who else may read.
    const char* mode;
    // With 1 the grants are preceded by revokes from those the mode does not serve: the link
    // logins under PUBLIC, PUBLIC under LINK, and both under an empty mode.
    int revoke;
    const char* sent;
};

TEST(grants_text, grant_all_statements) {
    // The object's name decides which logins appear. A ZZZZ table names the INP and OUT logins of
    // ZZZZ alone, while an ABCD table names those of ZZZZ and ABCD together and gives ALL
    // PRIVILEGES to the DBO login of ABCD. The permission rows are read from the ZZZZZZ table in
    // both cases, by the object's name without its qualifier; on Firebird the leading RD is cut as
    // well, so RDZZZZ_F is looked up as ZZZZ_F.
    const grant_all_case cases[] = {
        {"a trigger gets nothing", 'P', "K_TST_R_M_ZZZZ.ZZZZ_X_TRIGU", "TRIG", "", 1, ""},
        {"PostgreSQL grants nothing on functions", 'P', "K_TST_R_M_ZZZZ.ZZZZ_F", "FUNC", "PUBLIC", 1, ""},
        {"nor on procedures, which are its functions", 'P', "K_TST_R_M_ZZZZ.ZZZZ_P", "PROC", "", 0,
         "SELECT SYSTEM_PERMISSION,SYSTEM_USER_X FROM K_TST_R_M_ZZZZ.ZZZZZZ_K_PERMISSION_TABLE WHERE "
         "SYSTEM_NAME='ZZZZ_P' AND Z_CANCEL=' ' ORDER BY 1"},
        // PUBLIC with a revoke: the link logins lose, PUBLIC keeps, no permission rows.
        {"PUBLIC and revoke", 'P', "K_TST_R_M_ABCD.ABCD_X_TABLE", "TABLE", "PUBLIC", 1,
         "REVOKE ALL PRIVILEGES ON K_TST_R_M_ABCD.ABCD_X_TABLE FROM k_tst_r_l_zzzz,k_tst_r_l_abcd\n"
         "GRANT ALL PRIVILEGES ON K_TST_R_M_ABCD.ABCD_X_TABLE TO k_tst_r_d_abcd\n"
         "GRANT SELECT,INSERT,UPDATE ON K_TST_R_M_ABCD.ABCD_X_TABLE TO k_tst_r_i_zzzz,k_tst_r_i_abcd\n"
         "GRANT SELECT ON K_TST_R_M_ABCD.ABCD_X_TABLE TO k_tst_r_o_zzzz,k_tst_r_o_abcd\n"
         "GRANT SELECT ON K_TST_R_M_ABCD.ABCD_X_TABLE TO PUBLIC"},
        {"LINK and revoke", 'P', "K_TST_R_M_ZZZZ.ZZZZ_X_TABLE", "", "LINK", 1,
         "REVOKE ALL PRIVILEGES ON K_TST_R_M_ZZZZ.ZZZZ_X_TABLE FROM PUBLIC\n"
         "GRANT SELECT,INSERT,UPDATE ON K_TST_R_M_ZZZZ.ZZZZ_X_TABLE TO k_tst_r_i_zzzz\n"
         "GRANT SELECT ON K_TST_R_M_ZZZZ.ZZZZ_X_TABLE TO k_tst_r_o_zzzz\n"
         "GRANT SELECT ON K_TST_R_M_ZZZZ.ZZZZ_X_TABLE TO k_tst_r_l_zzzz\n"
         "SELECT SYSTEM_PERMISSION,SYSTEM_USER_X FROM K_TST_R_M_ZZZZ.ZZZZZZ_K_PERMISSION_TABLE WHERE "
         "SYSTEM_NAME='ZZZZ_X_TABLE' AND Z_CANCEL=' ' ORDER BY 1"},
        // A work table takes no permission rows.
        {"a work table", 'P', "K_TST_R_W_ZZZZ.ZZZZ__X_TABLE", "TABLE", "", 0,
         "GRANT SELECT,INSERT,UPDATE ON K_TST_R_W_ZZZZ.ZZZZ__X_TABLE TO k_tst_r_i_zzzz\n"
         "GRANT SELECT ON K_TST_R_W_ZZZZ.ZZZZ__X_TABLE TO k_tst_r_o_zzzz"},
        // DB2: EXECUTE to PUBLIC only, naming the routine's kind.
        {"a DB2 procedure", 'I', "K_TST_R_M_ZZZZ.ZZZZ_P", "PROC", "", 1,
         "GRANT EXECUTE ON PROCEDURE K_TST_R_M_ZZZZ.ZZZZ_P TO PUBLIC"},
        {"a DB2 table", 'I', "K_TST_R_M_ABCD.ABCD_X_TABLE", "TABLE", "PUBLIC", 0,
         "GRANT ALL PRIVILEGES ON K_TST_R_M_ABCD.ABCD_X_TABLE TO USER tstrdabcd\n"
         "GRANT SELECT,INSERT,UPDATE ON K_TST_R_M_ABCD.ABCD_X_TABLE TO USER tstrizzzz,tstriabcd\n"
         "GRANT SELECT ON K_TST_R_M_ABCD.ABCD_X_TABLE TO USER tstrozzzz,tstroabcd\n"
         "GRANT SELECT ON K_TST_R_M_ABCD.ABCD_X_TABLE TO PUBLIC"},
        // SQL Server: in the object's database, by schema and name.
        {"a SQL Server view", 'M', "K_TST_R_M_ZZZZ.DBO.ZZZZ_V", "VIEW", "PUBLIC", 0,
         "USE K_TST_R_M_ZZZZ\nGRANT VIEW DEFINITION,SELECT ON DBO.ZZZZ_V TO K_TST_R_I_ZZZZ\n USE K_TST_R_M_ZZZZ\n"
         "USE K_TST_R_M_ZZZZ\nGRANT VIEW DEFINITION,SELECT ON DBO.ZZZZ_V TO K_TST_R_O_ZZZZ\n USE K_TST_R_M_ZZZZ\n"
         "USE K_TST_R_M_ZZZZ\nGRANT VIEW DEFINITION,SELECT ON DBO.ZZZZ_V TO PUBLIC\n USE K_TST_R_M_ZZZZ"},
        // MariaDB: a revoke a statement per account, so that one that holds nothing stops
        // none after it; a grant names them all at once.
        {"MariaDB revokes one account at a time", 'L', "k_tst_r_m_abcd.ABCD_X_TABLE", "TABLE", "", 1,
         "REVOKE ALL PRIVILEGES ON k_tst_r_m_abcd.ABCD_X_TABLE FROM PUBLIC@'%'\n"
         "REVOKE ALL PRIVILEGES ON k_tst_r_m_abcd.ABCD_X_TABLE FROM K_TST_R_L_ZZZZ@'%'\n"
         "REVOKE ALL PRIVILEGES ON k_tst_r_m_abcd.ABCD_X_TABLE FROM K_TST_R_L_ZZZZ@'SERVER'\n"
         "REVOKE ALL PRIVILEGES ON k_tst_r_m_abcd.ABCD_X_TABLE FROM K_TST_R_L_ABCD@'%'\n"
         "REVOKE ALL PRIVILEGES ON k_tst_r_m_abcd.ABCD_X_TABLE FROM K_TST_R_L_ABCD@'SERVER'\n"
         "GRANT ALL PRIVILEGES ON k_tst_r_m_abcd.ABCD_X_TABLE TO K_TST_R_D_ABCD@'%',K_TST_R_D_ABCD@'SERVER'\n"
         "GRANT SELECT,INSERT,UPDATE ON k_tst_r_m_abcd.ABCD_X_TABLE TO K_TST_R_I_ZZZZ@'%',K_TST_R_I_ZZZZ@'SERVER',"
         "K_TST_R_I_ABCD@'%',K_TST_R_I_ABCD@'SERVER'\n"
         "GRANT SELECT ON k_tst_r_m_abcd.ABCD_X_TABLE TO K_TST_R_O_ZZZZ@'%',K_TST_R_O_ZZZZ@'SERVER',"
         "K_TST_R_O_ABCD@'%',K_TST_R_O_ABCD@'SERVER'\n"
         "SELECT SYSTEM_PERMISSION,SYSTEM_USER_X FROM k_tst_r_m_zzzz.ZZZZZZ_K_PERMISSION_TABLE WHERE "
         "SYSTEM_NAME='ABCD_X_TABLE' AND Z_CANCEL=' ' ORDER BY 1"},
        // Firebird names a routine by its kind and revokes its EXECUTE from logins.
        {"a Firebird procedure", 'D', "RDZZZZ_P", "PROC", "PUBLIC", 1,
         "REVOKE EXECUTE ON PROCEDURE RDZZZZ_P FROM K_TST_R_L_ZZZZ\n"
         "GRANT EXECUTE ON PROCEDURE RDZZZZ_P TO K_TST_R_I_ZZZZ\n"
         "GRANT EXECUTE ON PROCEDURE RDZZZZ_P TO K_TST_R_O_ZZZZ\n"
         "GRANT EXECUTE ON PROCEDURE RDZZZZ_P TO PUBLIC"},
        {"a Firebird function", 'D', "RDZZZZ_F", "FUNC", "", 1,
         "REVOKE EXECUTE ON FUNCTION RDZZZZ_F FROM PUBLIC\n"
         "REVOKE EXECUTE ON FUNCTION RDZZZZ_F FROM K_TST_R_L_ZZZZ\n"
         "GRANT EXECUTE ON FUNCTION RDZZZZ_F TO K_TST_R_I_ZZZZ\n"
         "GRANT EXECUTE ON FUNCTION RDZZZZ_F TO K_TST_R_O_ZZZZ\n"
         "SELECT  CAST(SYSTEM_PERMISSION AS VARCHAR(4)),SYSTEM_USER_X FROM RDZZZZZZ_K_PERMISSION_TABLE WHERE "
         "SYSTEM_NAME='ZZZZ_F' AND Z_CANCEL=' ' ORDER BY 1"},
    };
    // Each case gets its own window, so the log compared holds the statements of that case alone.
    // define_table_b takes the object first, as it does before each grant_all in these tests.
    for (const grant_all_case& c : cases) {
        kk_record_window w(QChar(c.kind));
        w.sql->define_table_b(c.object, "DBO");
        EXPECT_EQ(w.sql->grant_all(c.object, c.kind_word, c.mode, "DBO", c.revoke), 0) << c.label;
        EXPECT_EQ(w.sent_s(), c.sent) << c.label;
    }
}

TEST(grants_text, mariadb_grants_to_public_through_the_system_s_logins_at_both_hosts) {
    struct public_case {
        const char* object;
        // The login prefixes that the lookup must accept. A REAL table is for REAL logins alone,
        // while a TEST table is also granted to the REAL ones.
        const char* in_list;
    };
    const public_case cases[] = {
        {"k_tst_r_m_zzzz.ZZZZ_X_TABLE", "IN('K_TST_R')"},
        {"k_tst_t_m_zzzz.ZZZZ_X_TABLE", "IN('K_TST_R','K_TST_T')"},
        // The REAL dictionary serves TEST runs as well.
        {"k_tst_r_m_zzzz.ZZZZZZ_K_DICTIONARY_TABLE", "IN('K_TST_R','K_TST_T')"},
    };
    for (const public_case& c : cases) {
        kk_record_window w('L');
        w.sql->define_table_b(c.object, "DBO");
        // grant_sql_v takes the verb, the rights, the users and the kind of object from these
        // fields and not from its arguments. They are set by hand because it is called directly
        // here, without grant_all or grant_permission to fill them.
        w.sql->grant_verb_s = "GRANT";
        w.sql->grant_rights_s = "SELECT";
        w.sql->grant_users_s = "PUBLIC";
        w.sql->object_kind_s = "TABLE";
        // This answers the lookup, the first statement sent. Two logins at two hosts each make the
        // four accounts of the expected GRANT, which itself has no answer queued and succeeds.
        w.driver.exec_answers = {kk_recording_driver::rows({"user"}, {{"K_TST_R_I_ZZZZ"}, {"K_TST_R_O_ZZZZ"}})};
        // The holder carries the outcome back: its position_i is 0 when the grant is done or has
        // nobody to name, and 5 when it failed.
        kk_zz_l holder;
        w.sql->grant_sql_v(&holder, c.object, "DBO");
        EXPECT_EQ(holder.position_i, 0);
        EXPECT_EQ(w.sent_s(), "SELECT DISTINCT user FROM mysql.user WHERE LEFT(user,7) " + std::string(c.in_list) +
                                  "\nGRANT SELECT ON " + c.object +
                                  " TO K_TST_R_I_ZZZZ@'%',K_TST_R_I_ZZZZ@'SERVER',K_TST_R_O_ZZZZ@'%',"
                                  "K_TST_R_O_ZZZZ@'SERVER'")
            << c.object;
    }
    // A system without logins of its own has no one to grant to; a lookup that fails is a
    // failed grant: nothing is granted, the failure is kept.
    const struct {
        kk_recording_driver::answer lookup;
        int position;
        // The code as it is kept: the letter of the product before the server's own number, so
        // 1142 from MariaDB becomes L1142. It stays empty when nothing failed.
        const char* code;
    } lookups[] = {{kk_recording_driver::rows({"user"}, {}), 0, ""},
                   {kk_recording_driver::refusal("1142", "SELECT command denied"), 5, "L1142"}};
    for (const auto& l : lookups) {
        SCOPED_TRACE(l.code);
        kk_record_window w('L');
        w.sql->define_table_b("k_tst_r_m_zzzz.ZZZZ_X_TABLE", "DBO");
        w.sql->grant_verb_s = "GRANT";
        w.sql->grant_rights_s = "SELECT";
        w.sql->grant_users_s = "PUBLIC";
        w.sql->object_kind_s = "TABLE";
        // Just the lookup has an answer prepared. A GRANT sent after it would succeed and show up
        // as a second statement in the count below.
        w.driver.exec_answers = {l.lookup};
        kk_zz_l holder;
        w.sql->grant_sql_v(&holder, "k_tst_r_m_zzzz.ZZZZ_X_TABLE", "DBO");
        EXPECT_EQ(holder.position_i, l.position);
        // The code is read from the SQL object, where the direct call of grant_sql_v leaves it.
        // The tests that go through grant_all and grant_permission read db_error_code instead.
        EXPECT_EQ(kk_s(w.sql->grant_error_code_s), l.code);
        // The lookup is the only statement in both cases. A GRANT with an empty list of users
        // would be a syntax error, so none may be sent.
        EXPECT_EQ(w.sent().size(), 1) << w.sent_s();
    }
    // Revoking from PUBLIC names it with its host, and no lookup is made.
    kk_record_window w('L');
    w.sql->define_table_b("k_tst_r_m_zzzz.ZZZZ_X_TABLE", "DBO");
    EXPECT_EQ(w.sql->grant_all("k_tst_r_m_zzzz.ZZZZ_X_TABLE", "TABLE", "", "DBO", 1), 0);
    // The revoke is the very first statement, which shows that no SELECT on mysql.user went before
    // it. value(0) gives an empty text if nothing was sent, so the check then fails without
    // reading past the end of the list.
    EXPECT_EQ(kk_s(w.sent().value(0)), "REVOKE ALL PRIVILEGES ON k_tst_r_m_zzzz.ZZZZ_X_TABLE FROM PUBLIC@'%'");
}

// grant_all goes on after a failed statement and settles the outcome at the end. A failure that
// only says there was nothing to revoke is forgotten, and the call returns 0; any other is kept,
// makes the result 5 and keeps the permission rows from being read.
TEST(grants_text, tolerated_failures_leave_no_trace_and_others_are_reported_at_the_end) {
    struct failure_case {
        char kind;
        // The server's number without the letter of the product, which the test puts before it to
        // get the code expected in db_error_code.
        const char* code;
        bool tolerated;
    };
    // The same number may mean different things on different products, so tolerance goes by
    // product and number together. 42704 is not tolerated on PostgreSQL, although it also reports
    // something that does not exist.
    const failure_case cases[] = {
        {'L', "1147", true}, {'L', "1403", true},  {'L', "1144", true},  {'L', "1141", true},   {'L', "1142", false},
        {'I', "-556", true}, {'F', "-3512", true}, {'F', "-3505", true}, {'P', "42704", false},
    };
    for (const failure_case& c : cases) {
        kk_record_window w(QChar(c.kind));
        const QString object = c.kind == 'L' ? "k_tst_r_m_zzzz.ZZZZ_X_TABLE" : "ZZZZ_X_TABLE";
        w.sql->define_table_b(object, "DBO");
        // The first statement (the revoke from PUBLIC) fails; the others still run.
        w.driver.exec_answers = {kk_recording_driver::refusal(c.code, "refused " + QString(c.code))};
        // LINK together with revoke makes the revoke from PUBLIC the first statement, so the one
        // refusal queued above meets a revoke and not a grant.
        const int result = w.sql->grant_all(object, "TABLE", "LINK", "DBO", 1);
        const QString code = QString(c.kind) + c.code;
        // The last statement tells the two outcomes apart. After a tolerated failure it is the
        // SELECT on the permission rows; after a real one the call ends with the grants.
        if (c.tolerated) {
            EXPECT_EQ(result, 0) << kk_s(code);
            EXPECT_EQ(kk_s(w.z->error_text), "") << kk_s(code);
            EXPECT_EQ(kk_s(w.z->db_error_code), "") << kk_s(code);
            EXPECT_TRUE(w.sent().last().startsWith("SELECT")) << "the permission rows are read: " << w.sent_s();
        } else {
            EXPECT_EQ(result, 5) << kk_s(code);
            EXPECT_EQ(kk_s(w.z->db_error_code), kk_s(code));
            // The statements done after the refusal leave its status word, as its code.
            EXPECT_NE(kk_s(w.z->status_word), "") << kk_s(code);
            EXPECT_TRUE(w.z->error_text.contains("refused " + QString(c.code))) << kk_s(w.z->error_text);
            EXPECT_FALSE(w.sent().last().startsWith("SELECT")) << "no permission rows after a failure: " << w.sent_s();
        }
        // Four is the revoke from PUBLIC and the grants to the INP, OUT and link logins, the least
        // that is sent when the refusal keeps the permission query away. A smaller count would
        // mean that the first failure had stopped the rest.
        EXPECT_GE(w.sent().size(), 4) << kk_s(code);
    }
    // 1141 names an account without grants: no failure of a revoke, but one of a grant.
    kk_record_window w('L');
    w.sql->define_table_b("k_tst_r_m_zzzz.ZZZZ_X_TABLE", "DBO");
    w.driver.exec_answers = {kk_recording_driver::refusal("1141", "no such grant")};
    // The same 1141 that grant_all forgave on its revoke above now answers a GRANT. There it means
    // that the account did not get its right, so the call must return 5 and keep the code.
    EXPECT_EQ(w.sql->grant_permission("GRANT", "k_tst_r_m_zzzz.ZZZZ_X_TABLE", "TABLE", "WXYZ", "", "DBO"), 5);
    EXPECT_EQ(kk_s(w.z->db_error_code), "L1141");
}

// An account's answer to its own REVOKE speaks for it alone: one that holds nothing or
// does not exist stops none of the others, and a refusal is kept while the rest run.
TEST(grants_text, a_mariadb_revoke_reaches_every_account_whatever_one_answers) {
    using answer = kk_recording_driver::answer;
    // The answers are used up in the order of the statements, one per account. Result and code are
    // those of the whole grant_permission call.
    struct answer_case {
        const char* label;
        QList<answer> answers;  // to the accounts in their order, the rest done
        int result;
        const char* code;
    };
    // In the first case both accounts of the DBO login hold nothing, which is forgiven. In the
    // second the third statement, INP at '%', is refused, and its L1142 must outlast the successes
    // of the three accounts after it.
    const answer_case cases[] = {
        {"the first accounts hold nothing",
         {kk_recording_driver::refusal("1147", "no such grant"),
          kk_recording_driver::refusal("1141", "no such account")},
         0,
         ""},
        {"a refusal in the middle",
         {answer(), answer(), kk_recording_driver::refusal("1142", "REVOKE command denied"), answer()},
         5,
         "L1142"},
    };
    for (const answer_case& c : cases) {
        kk_record_window w('L');
        w.sql->define_table_b("k_tst_r_m_zzzz.ZZZZ_X_TABLE", "DBO");
        w.driver.exec_answers = c.answers;
        EXPECT_EQ(
            w.sql->grant_permission("REVOKE_PERMISSION", "k_tst_r_m_zzzz.ZZZZ_X_TABLE", "TABLE", "WXYZ", "", "DBO"),
            c.result)
            << c.label;
        EXPECT_EQ(kk_s(w.z->db_error_code), c.code) << c.label;
        // Three logins at two hosts give six statements, the hosts changing fastest: DBO at '%',
        // DBO at 'SERVER', then INP and OUT likewise. The list is the same for both cases, since
        // no answer may shorten it.
        QStringList accounts;
        for (const char* login : {"K_TST_R_D_WXYZ", "K_TST_R_I_WXYZ", "K_TST_R_O_WXYZ"})
            for (const char* host : {"'%'", "'SERVER'"})
                accounts << QString("REVOKE ALL PRIVILEGES ON k_tst_r_m_zzzz.ZZZZ_X_TABLE FROM ") + login + "@" + host;
        EXPECT_EQ(w.sent_s(), kk_s(accounts.join("\n"))) << c.label;
    }
}

// Each permission row holds a permission and a user letter. WXYZ without a letter stands for its
// DBO, INP and OUT logins, XXYY with L for its link login alone, and all of them are joined into
// one GRANT SELECT.
TEST(grants_text, the_permission_rows_grant_select_to_the_logins_they_name) {
    struct rows_case {
        char kind;
        const char* object;
        const char* query;
        const char* grant;
    };
    const rows_case cases[] = {
        {'M', "K_TST_R_M_ABCD.DBO.ABCD_X_TABLE",
         "SELECT SYSTEM_PERMISSION,SYSTEM_USER_X FROM K_TST_R_M_ZZZZ.DBO.ZZZZZZ_K_PERMISSION_TABLE WHERE "
         "SYSTEM_NAME=N'ABCD_X_TABLE' AND Z_CANCEL=' ' ORDER BY 1",
         "GRANT VIEW DEFINITION,SELECT ON DBO.ABCD_X_TABLE TO K_TST_R_D_WXYZ,K_TST_R_I_WXYZ,K_TST_R_O_WXYZ,"
         "K_TST_R_L_XXYY"},
        {'D', "RDABCD_X_TABLE",
         "SELECT  CAST(SYSTEM_PERMISSION AS VARCHAR(4)),SYSTEM_USER_X FROM RDZZZZZZ_K_PERMISSION_TABLE WHERE "
         "SYSTEM_NAME='ABCD_X_TABLE' AND Z_CANCEL=' ' ORDER BY 1",
         "GRANT SELECT ON RDABCD_X_TABLE TO K_TST_R_D_WXYZ,K_TST_R_I_WXYZ,K_TST_R_O_WXYZ,K_TST_R_L_XXYY"},
    };
    for (const rows_case& c : cases) {
        kk_record_window w(QChar(c.kind));
        w.sql->define_table_b(c.object, "DBO");
        // The permission query comes where a run without rows sends it.
        const QStringList before = [&] {
            // The trial run has a window of its own, so its statements do not enter the log of w
            // and it uses up none of the answers of w.
            kk_record_window probe(QChar(c.kind));
            probe.sql->define_table_b(c.object, "DBO");
            probe.sql->grant_all(c.object, "TABLE", "", "DBO", 0);
            return probe.sent();
        }();
        // The whole statement must match. A query worded differently gives -1, and the ASSERT then
        // ends the test before that value can serve as a count of answers.
        const int at = before.indexOf(c.query);
        ASSERT_GE(at, 0) << c.kind << ": " << kk_s(before.join("\n"));
        // The answers are handed out by position, so each statement before the query needs a plain
        // success. If the query comes fourth, at is 3 and three empty answers go first; one too
        // few would give the rows to a GRANT.
        for (int i = 0; i < at; ++i)
            w.driver.exec_answers.append(kk_recording_driver::answer());
        // A null user letter counts as an empty one, as the first row shows: it stands for the
        // three logins of WXYZ.
        w.driver.exec_answers.append(
            kk_recording_driver::rows({"P", "X"}, {{"WXYZ", QVariant()}, {"XXYY", "L"}}));
        EXPECT_EQ(w.sql->grant_all(c.object, "TABLE", "", "DBO", 0), 0) << c.kind;
        // The last statement that contains GRANT is the one made from the rows. The last entry of
        // the log would not do for SQL Server, where a USE statement follows each grant.
        EXPECT_EQ(kk_s(w.sent().filter("GRANT").last()), c.grant) << c.kind;
        // The rows stay in the SQL entry's row list.
        EXPECT_EQ(kk_s(QStringList(w.sql->rows_n->v.toList()).join("|")), "WXYZ||XXYY|L");
    }
}

TEST(grants_text, a_failing_permission_query_ends_grant_all_with_its_code_and_message) {
    kk_record_window w('P');
    w.sql->define_table_b("ZZZZ_X_TABLE", "DBO");
    // The first two answers serve the grants to the INP and OUT logins, so the refusal falls on
    // the third statement, the permission query.
    w.driver.exec_answers = {kk_recording_driver::answer(), kk_recording_driver::answer(),
                             kk_recording_driver::refusal("42P01", "relation does not exist")};
    EXPECT_EQ(w.sql->grant_all("ZZZZ_X_TABLE", "TABLE", "", "DBO", 0), 5);
    EXPECT_TRUE(w.z->error_text.contains("relation does not exist"));
    // The status word is derived from the server's code: 42P01, an undefined table, becomes
    // NOT_EXIST.
    EXPECT_EQ(kk_s(w.z->status_word), "NOT_EXIST");
}

// grant_permission deals with the logins of one permission and sends no permission query. A grant
// gives SELECT and nothing more, while a revoke takes all privileges, or EXECUTE where the object
// is a procedure.
TEST(grants_text, grant_permission_grants_select_or_revokes_everything_of_one_permission) {
    struct permission_case {
        char kind;
        // The verb may be a long word, as in GRANT_PERMISSION, or the single letter G or R; both
        // forms lead to the same kind of statement.
        const char* verb;
        const char* kind_word;
        // Empty addresses the DBO, INP and OUT logins of the permission; L addresses its link
        // login alone.
        const char* link;
        const char* sent;
    };
    const permission_case cases[] = {
        {'P', "GRANT_PERMISSION", "TABLE", "",
         "GRANT SELECT ON ZZZZ_X_TABLE TO k_tst_r_d_wxyz,k_tst_r_i_wxyz,k_tst_r_o_wxyz"},
        {'P', "REVOKE_PERMISSION", "TABLE", "L", "REVOKE ALL PRIVILEGES ON ZZZZ_X_TABLE FROM k_tst_r_l_wxyz"},
        {'L', "G", "VIEW", "L", "GRANT SELECT ON ZZZZ_X_TABLE TO K_TST_R_L_WXYZ@'%',K_TST_R_L_WXYZ@'SERVER'"},
        // DB2 revokes a procedure's EXECUTE with RESTRICT.
        {'I', "R", "PROC", "L", "REVOKE EXECUTE ON PROCEDURE ZZZZ_X_TABLE FROM USER tstrlwxyz RESTRICT"},
    };
    for (const permission_case& c : cases) {
        kk_record_window w(QChar(c.kind));
        w.sql->define_table_b("ZZZZ_X_TABLE", "DBO");
        EXPECT_EQ(w.sql->grant_permission(c.verb, "ZZZZ_X_TABLE", c.kind_word, "WXYZ", c.link, "DBO"), 0) << c.kind;
        EXPECT_EQ(w.sent_s(), c.sent) << c.kind << " " << c.verb;
    }
    kk_record_window w('P');
    w.sql->define_table_b("ZZZZ_X_TABLE", "DBO");
    // A missing role is a real failure of a grant, since nobody received the right. The server's
    // text is kept along with the code because it names the role.
    w.driver.exec_answers = {kk_recording_driver::refusal("42704", "role \"k_tst_r_l_wxyz\" does not exist")};
    EXPECT_EQ(w.sql->grant_permission("GRANT", "ZZZZ_X_TABLE", "TABLE", "WXYZ", "L", "DBO"), 5);
    EXPECT_EQ(kk_s(w.z->db_error_code), "P42704");
    EXPECT_TRUE(w.z->error_text.contains("k_tst_r_l_wxyz"));
}

// ---- the real engines ----

class grants_engine : public ::testing::TestWithParam<kk_engine> {};

// What a login may do, on a connection of its own: 0 done, 5 refused.
int as_login(kk_engine_window& w, const QString& login, const QString& statement) {
    // Qt registers connections by name, so each login gets a name of its own, kept apart from the
    // connection that the window itself uses.
    const QString name = "kk16_grants_" + login;
    // This stays false when the login cannot connect at all, so 5 covers a failed login as well as
    // a refused statement. The engine test therefore checks first that each login gets in.
    bool done = false;
    {
        // The handle and its query live in this inner block because Qt wants none left when
        // removeDatabase is called; otherwise it warns that the connection is still in use and the
        // query stops working.
        QSqlDatabase db = w.open(name, login, kk_test_db::password_s("REAL"));
        if (db.isOpen()) {
            QSqlQuery query(db);
            done = query.exec(statement);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return done ? 0 : 5;
}

// The rights are tried out by the logins themselves: first nothing is allowed, then the standard
// privileges hold with the link login added by a permission row, then one permission is revoked
// and given back as SELECT only.
TEST_P(grants_engine, the_logins_of_a_permission_may_do_what_their_grants_say) {
    kk_engine_window w(GetParam());
    KK_REQUIRE_ENGINE(w);
    const QString dbo = w.login_s("REAL", "DBO", "ABCD");
    const QString inp = w.login_s("REAL", "INP", "ABCD");
    const QString out = w.login_s("REAL", "OUT", "ABCD");
    const QString lnk = w.login_s("REAL", "LNK", "ABCD");
    const QStringList logins{dbo, inp, out, lnk};
    const QString table = w.prefix("ABCD") + "ABCD_KK16G_TABLE";
    const QString permission_table = w.sql->m_real_dbo_zzzzzz_s() + "_K_PERMISSION_TABLE";
    // The permission table holds the name without the prefix, which is how grant_all looks it up;
    // the full name in table would match no row.
    const QString remove_row = "DELETE FROM " + permission_table + " WHERE SYSTEM_NAME='ABCD_KK16G_TABLE'";
    // This runs before the test as well as after it, so none of the results is checked: on a fresh
    // database there is nothing to remove. The table goes before the logins because PostgreSQL
    // refuses to drop a role that still holds privileges on one.
    const auto clean = [&] {
        w.run(remove_row);
        w.run(w.engine == kk_engine::firebird ? "DROP TABLE " + table : "DROP TABLE IF EXISTS " + table);
        w.drop_logins(logins);
    };
    clean();
    // The lambda refers to w, table and logins, which are declared earlier and so outlive the
    // guard.
    kk_finally drop{clean};

    for (const QString& login : logins) {
        ASSERT_EQ(w.add_login(login), 0) << kk_s(login) << " " << kk_s(w.z->error_text);
        // A login that could not connect would give 5 everywhere below and make each refusal look
        // right, so this has to succeed before a refusal means anything.
        EXPECT_EQ(as_login(w, login, "SELECT 1" + w.dual_s()), 0) << kk_s(login) << " logs in";
    }
    ASSERT_EQ(w.sql->create_table(table, "CODE,C,4", "", "", "DBO", "CREATE_TABLE2"), 0) << kk_s(w.z->error_text);
    ASSERT_EQ(w.run("INSERT INTO " + table + " (CODE) VALUES ('A')"), 0);
    const QString select = "SELECT CODE FROM " + table;
    const auto insert = [&](const char* code) { return "INSERT INTO " + table + " (CODE) VALUES ('" + code + "')"; };
    // Without this refusal the later success would not prove that grant_all gave the right.
    EXPECT_EQ(as_login(w, out, select), 5) << "nothing granted yet";

    // The standard privileges; the permission table names the link login of ABCD.
    ASSERT_EQ(w.run("INSERT INTO " + permission_table +
                    " (SYSTEM_NAME,SYSTEM_PERMISSION,SYSTEM_USER_X) VALUES ('ABCD_KK16G_TABLE','ABCD','L')"),
              0)
        << kk_s(w.z->error_text);
    w.sql->define_table_b(table, "DBO");
    // An empty mode makes grant_all read the permission rows, and the row inserted above, ABCD
    // with L, adds the SELECT for the link login. Without that row the link login would get
    // nothing.
    ASSERT_EQ(w.sql->grant_all(table, "TABLE", "", "DBO", 0), 0) << kk_s(w.z->error_text);
    EXPECT_EQ(as_login(w, inp, insert("B")), 0) << "INP may insert";
    // INP holds SELECT, INSERT and UPDATE, so the DELETE is refused and the rows A and B stay. The
    // DBO login then removes B through its ALL PRIVILEGES.
    EXPECT_EQ(as_login(w, inp, "DELETE FROM " + table), 5) << "but not delete";
    EXPECT_EQ(as_login(w, out, select), 0) << "OUT may read";
    EXPECT_EQ(as_login(w, out, insert("C")), 5) << "but not insert";
    EXPECT_EQ(as_login(w, dbo, "DELETE FROM " + table + " WHERE CODE='B'"), 0) << "the DBO of ABCD may do all";
    EXPECT_EQ(as_login(w, lnk, select), 0) << "the link login read from the permission table";
    EXPECT_EQ(as_login(w, lnk, insert("C")), 5);

    // One permission's logins lose everything, then get SELECT back.
    ASSERT_EQ(w.sql->grant_permission("REVOKE_PERMISSION", table, "TABLE", "ABCD", "", "DBO"), 0)
        << kk_s(w.z->error_text);
    // The empty link argument makes the revoke cover the DBO, INP and OUT logins. The link login
    // is not among them and is not asked again.
    EXPECT_EQ(as_login(w, out, select), 5) << "revoked";
    EXPECT_EQ(as_login(w, inp, select), 5) << "revoked";
    ASSERT_EQ(w.sql->grant_permission("GRANT_PERMISSION", table, "TABLE", "ABCD", "", "DBO"), 0)
        << kk_s(w.z->error_text);
    EXPECT_EQ(as_login(w, out, select), 0) << "granted again";
    // INP could insert after grant_all. The revoke took that right away, and GRANT_PERMISSION
    // gives back SELECT alone, so the same login is now refused.
    EXPECT_EQ(as_login(w, inp, insert("D")), 5) << "SELECT only";
}

TEST(grants_firebird, the_logins_of_a_permission_may_execute_a_procedure_when_granted) {
    kk_engine_window w(kk_engine::firebird);
    KK_REQUIRE_ENGINE(w);
    const QString procedure = "RDABCD_KK16X_P";
    const QString out = w.login_s("REAL", "OUT", "ABCD");
    // The body does nothing, so a call can fail only for want of the right or of the procedure and
    // not because of what it executes.
    ASSERT_EQ(w.sql->create_object(procedure, "PROC", " AS BEGIN END ", "", "DBO"), 0) << kk_s(w.z->error_text);
    kk_finally drop{[&] { w.sql->drop_object(procedure, "PROC", "DBO"); }};
    const QString call = "EXECUTE PROCEDURE " + procedure;
    EXPECT_EQ(as_login(w, out, call), 5) << "nothing granted yet";
    w.sql->define_table_b(procedure, "DBO");
    // With an empty mode and revoke set, EXECUTE is taken from PUBLIC and given to the INP and OUT
    // logins by name. If PUBLIC kept it, the revoke from the logins below would not stop the call.
    ASSERT_EQ(w.sql->grant_all(procedure, "PROC", "", "DBO", 1), 0) << kk_s(w.z->error_text);
    EXPECT_EQ(as_login(w, out, call), 0);
    ASSERT_EQ(w.sql->grant_permission("REVOKE", procedure, "PROC", "ABCD", "", "DBO"), 0) << kk_s(w.z->error_text);
    EXPECT_EQ(as_login(w, out, call), 5) << "revoked";
}

// PostgreSQL answers a grant or a revoke of rights that the login holds but may not pass
// on with a warning alone: the statement fails with the server's words and code, as on
// the servers that refuse it, also behind a warning a row of anything else, which leaves
// a statement done.
TEST(grants_postgresql, a_grant_or_revoke_the_server_only_warns_of_fails_with_its_words) {
    kk_engine_window w(kk_engine::postgresql);
    KK_REQUIRE_ENGINE(w);
    const QString table = w.prefix() + "ZZZZ_KK16W_TABLE";
    // PostgreSQL folds an unquoted name to lower case and names the table in its warnings without
    // the schema, so the text expected differs from the name used to create it.
    const QString name = "zzzz_kk16w_table";
    const QString inp = w.login_s("REAL", "INP", "ZZZZ");
    const QString out = w.login_s("REAL", "OUT", "ZZZZ");
    w.run("DROP TABLE IF EXISTS " + table);
    ASSERT_EQ(w.run("CREATE TABLE " + table + " (CODE CHAR(4))"), 0) << kk_s(w.z->error_text);
    kk_finally drop{[&] { w.run("DROP TABLE IF EXISTS " + table); }};
    // Granted without the grant option, so INP holds SELECT but may not pass it on. That is the
    // state in which PostgreSQL warns and leaves the statement otherwise successful.
    ASSERT_EQ(w.run("GRANT SELECT ON " + table + " TO " + inp + "," + out), 0) << kk_s(w.z->error_text);

    // The cases share one table and run in this order. The revoke by INP changes nothing, so OUT
    // still has its SELECT when the DBO takes it away. The last case sends 30000 other warnings
    // first, and the one about the grant must still be found behind them.
    const struct {
        QString statement;
        const char* user_class;
        const char* code;  // empty where it is done
        QString words;
    } cases[] = {
        {"GRANT SELECT ON " + table + " TO " + out, "INP", "P01007", "no privileges were granted for \"" + name + "\""},
        {"REVOKE SELECT ON " + table + " FROM " + out, "INP", "P01006",
         "no privileges could be revoked for \"" + name + "\""},
        {"REVOKE SELECT ON " + table + " FROM " + out, "DBO", "", ""},
        {"DO $$BEGIN RAISE WARNING 'nothing about rights'; END$$", "INP", "", ""},
        {"DO $$BEGIN FOR i IN 1..30000 LOOP RAISE WARNING 'row %', i; END LOOP; GRANT SELECT ON " + table + " TO " +
             out + "; END$$",
         "INP", "P01007", "no privileges were granted for \"" + name + "\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(kk_s(c.statement) + " as " + c.user_class);
        const int result = w.run(c.statement, c.user_class);
        EXPECT_EQ(kk_s(w.z->db_error_code), c.code);
        // An empty code marks a statement that must count as done, including the one that raises a
        // warning about something else.
        if (*c.code) {
            EXPECT_EQ(result, 5);
            EXPECT_EQ(kk_s(w.z->status_word), "ERROR");
            // Only part of the message is compared, since the server's words may stand among other
            // text.
            EXPECT_TRUE(w.z->error_text.contains(c.words)) << kk_s(w.z->error_text);
        } else {
            EXPECT_EQ(result, 0) << kk_s(w.z->error_text);
        }
    }
}

// Each engine listed here runs the whole suite under its own name. GoogleTest takes only letters,
// digits and underscores in such names and wants them unique.
INSTANTIATE_TEST_SUITE_P(engines, grants_engine,
                         ::testing::Values(kk_engine::postgresql, kk_engine::mariadb, kk_engine::firebird),
                         [](const ::testing::TestParamInfo<kk_engine>& info) { return kk_engine_name(info.param); });

}  // namespace
