// A failed statement or opening leaves the same few status words on every product,
// the error code as kind letter + native code and the driver's message. The products
// the tests cannot start answer through the recording stand-in with their native
// codes; PostgreSQL and MariaDB give theirs for real.
#include <gtest/gtest.h>

#include "kk_recording_driver.h"
#include "kk_sql2_l.h"
#include "kk_test_connection.h"
#include "kk_test_db.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "s_l.h"

namespace {

// One row of the mapping test. The expected error code isn't stored, because the test builds it
// from kind and native, so a row can't contradict itself there.
struct map_case {
    char kind;
    const char* native;
    const char* message;
    const char* status;
    // Filled only where the stored text must differ from the driver's message, as in the Firebird
    // rows whose head is cut off or whose line breaks become blanks.
    const char* error_text;  // null: the message unchanged
};

// Rows are independent, as each gets its own connection, so order doesn't matter. Several pairs of
// rows hold a boundary and belong together. For L, code 1396 alone decides nothing: CREATE USER
// gives EXIST, DROP USER gives NOT_EXIST and ALTER USER gives ERROR. For I, -803 is a duplicate
// key but 803 is a plain ERROR, so the sign is part of the code. For D, "already exists" gives
// EXIST under -901 only together with the SQL error code wording, while under -607 the code wins
// and the result is NOT_EXIST.
const map_case map_cases[] = {
    {'M', "2627", "Violation of PRIMARY KEY constraint", "DUPLICATE_KEY", nullptr},
    {'M', "3621", "The statement has been terminated.", "DUPLICATE_KEY", nullptr},
    {'M', "2714", "There is already an object named 'T'", "EXIST", nullptr},
    {'M', "15025", "The server principal already exists.", "EXIST", nullptr},
    {'M', "208", "Invalid object name 'T'.", "NOT_EXIST", nullptr},
    {'M', "15015", "The server 'X' does not exist.", "NOT_EXIST", nullptr},
    {'M', "102", "Incorrect syntax near 'X'.", "ERROR", nullptr},
    {'O', "942", "ORA-00942: table or view does not exist", "NOT_EXIST", nullptr},
    {'O', "955", "ORA-00955: name is already used", "EXIST", nullptr},
    {'O', "1920", "ORA-01920: user name conflicts", "EXIST", nullptr},
    {'O', "1", "ORA-00001: unique constraint violated", "DUPLICATE_KEY", nullptr},
    {'O', "4080", "ORA-04080: trigger does not exist", "NOT_EXIST", nullptr},
    {'O', "10", "ORA-00010", "ERROR", nullptr},
    {'I', "-803", "SQL0803N", "DUPLICATE_KEY", nullptr},
    {'I', "-204", "SQL0204N", "NOT_EXIST", nullptr},
    {'I', "-601", "SQL0601N", "EXIST", nullptr},
    {'I', "-454", "SQL0454N", "EXIST", nullptr},
    {'I', "803", "unsigned is another code", "ERROR", nullptr},
    {'P', "42P01", "relation does not exist", "NOT_EXIST", nullptr},
    {'P', "3F000", "schema does not exist", "NOT_EXIST", nullptr},
    {'P', "42710", "role exists", "EXIST", nullptr},
    {'P', "23505", "duplicate key", "DUPLICATE_KEY", nullptr},
    {'L', "1396", "Operation CREATE USER failed for 'X'@'%'", "EXIST", nullptr},
    {'L', "1396", "Operation DROP USER failed for 'X'@'%'", "NOT_EXIST", nullptr},
    {'L', "1396", "Operation ALTER USER failed for 'X'@'%'", "ERROR", nullptr},
    {'L', "4092", "Unknown VIEW", "NOT_EXIST", nullptr},
    {'L', "1062", "Duplicate entry", "DUPLICATE_KEY", nullptr},
    {'F', "-???", "placeholder code", "DUPLICATE_KEY", nullptr},
    {'F', "-3003", "exists", "EXIST", nullptr},
    {'F', "-3600", "missing", "NOT_EXIST", nullptr},
    {'H', "-803", "duplicate", "DUPLICATE_KEY", nullptr},
    {'H', "-664", "exists", "EXIST", nullptr},
    {'H', "-656", "missing", "NOT_EXIST", nullptr},
    // Firebird decides by its message, then the codes -204 and -607 by themselves.
    {'D', "-607", "Dynamic SQL Error SQL error code = -607 Table T already exists", "NOT_EXIST",
     "SQL error code = -607 Table T already exists"},
    {'D', "-901", "GDS QException. 335544569. Dynamic SQL Error SQL error code = -901 Table T already exists", "EXIST",
     "SQL error code = -901 Table T already exists"},
    {'D', "-901", "Dynamic SQL Error\r\nSQL error code = -901\r\nTable unknown T does not exist", "NOT_EXIST",
     "SQL error code = -901 Table unknown T does not exist"},
    {'D', "-901", "Dynamic SQL Error\nSQL error code = -901\nprocedure P not found", "NOT_EXIST",
     "SQL error code = -901 procedure P not found"},
    {'D', "-803", "violation of PRIMARY or UNIQUE KEY constraint \"PK\" SQL error code = -803", "DUPLICATE_KEY",
     nullptr},
    {'D', "-901", "Table T already exists", "ERROR", nullptr},
    {'D', "-204", "Table unknown", "NOT_EXIST", nullptr},
    // The head is cut by its length, 26 characters, whatever follows it.
    {'D', "-104", "GDS QException. 335544569. Token unknown", "ERROR", " Token unknown"},
    // A kind letter still the blank maps nothing.
    {' ', "2627", "duplicate", "ERROR", nullptr},
    // A code of another product's table means nothing here.
    {'M', "942", "ORA-00942", "ERROR", nullptr},
};

TEST(native_errors, each_kind_maps_its_native_codes_onto_the_status_words) {
    for (const map_case& c : map_cases) {
        // The expectations below don't stop the loop, so this trace is what tells which row a
        // failure belongs to, for example "M2627 Violation of PRIMARY KEY constraint".
        SCOPED_TRACE(std::string(1, c.kind) + c.native + " " + c.message);
        // Built anew for each row: the outcome fields checked below live in t.z, and a status word
        // left from the row before could otherwise pass for this one's.
        kk_test_connection t(QChar(c.kind));
        kk_recording_driver recorder(t.z);
        // One queued refusal answers the one statement this row runs. It carries the native code
        // and the message as separate values, the way a driver error does.
        recorder.exec_answers = {kk_recording_driver::refusal(c.native, c.message)};
        kk_sql2_l connection(t.z, t.z_mt);
        s_l out;
        // The statement text is arbitrary, since the refusal comes from the recorder and no server
        // parses it. The result 5 is what a failed statement returns throughout these tests,
        // whichever status word it maps to.
        EXPECT_EQ(connection.sql(&out, "SQL", "U", "Pw_x9", "X", "", "", "", ""), 5);
        EXPECT_EQ(connection.result_i, 5);
        EXPECT_EQ(t.z->status_word, c.status);
        EXPECT_EQ(t.z->db_error_code, QString(QChar(c.kind)) + c.native);
        EXPECT_EQ(t.z->error_text, c.error_text ? c.error_text : c.message);
    }
}

// With an empty native code there is nothing to look up, so the status falls back to ERROR and the
// code is just "O", never an empty string that would look like success.
TEST(native_errors, a_driver_error_without_a_native_code_gives_the_kind_letter_alone) {
    kk_test_connection t('O');
    kk_recording_driver recorder(t.z);
    recorder.exec_answers = {kk_recording_driver::refusal("", "lost")};
    kk_sql2_l connection(t.z, t.z_mt);
    s_l out;
    EXPECT_EQ(connection.sql(&out, "SQL", "U", "Pw_x9", "X", "", "", "", ""), 5);
    EXPECT_EQ(t.z->db_error_code, "O");
    EXPECT_EQ(t.z->status_word, "ERROR");
}

TEST(native_errors, the_map_leaves_the_error_source_alone_and_the_next_statement_clears_the_outcome) {
    kk_test_connection t('P');
    kk_recording_driver recorder(t.z);
    // Only the first statement has an answer queued. The second finds none left and is expected to
    // succeed, which is what lets this test watch a failure followed by a success on one
    // connection.
    recorder.exec_answers = {kk_recording_driver::refusal("42P01", "missing")};
    kk_sql2_l connection(t.z, t.z_mt);
    s_l out;
    // A marker value set by the caller: if the error mapping wrote to this field, the check after
    // the failed statement would no longer find it.
    t.z->error_source = "before";
    EXPECT_EQ(connection.sql(&out, "SQL", "u", "Pw_x9", "SELECT * FROM T", "", "", "", ""), 5);
    EXPECT_EQ(t.z->error_source, "before");
    EXPECT_EQ(connection.sql(&out, "SQL", "u", "Pw_x9", "SELECT 1", "", "", "", ""), 0);
    // After the first statement these fields held NOT_EXIST and "P42P01". They must be empty again
    // after a success, or a caller reading them would see the old failure.
    EXPECT_EQ(t.z->status_word, "");
    EXPECT_EQ(t.z->db_error_code, "");
}

// The real servers' own errors.
struct real_case {
    // Serves both as the test's name suffix and, in upper case, as the end of its table name. It
    // must therefore be unique and hold only letters, digits and underscores, and its length
    // counts towards the server's limit for identifiers.
    const char* label;
    kk_test_db::product product;
    const char* statement;  // $T stands for the test table, which exists with the key 1
    bool as_admin;          // the administrator login, for the statements on logins
    const char* status;
    // Kind letter and native code already joined, as in "P42P01" for P and SQLSTATE 42P01, unlike
    // map_case, which keeps them apart.
    const char* code;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// real_case. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const real_case& c, std::ostream* os) { *os << c.label; }

// The rows on existing users and the existing schema rely on k_tst_r_d_zzzz and k_tst_r_m_zzzz
// being on the server beforehand. Were they absent, the CREATE would succeed, the result would not
// be 5, and the object would stay behind, as the test drops only its own table.
const real_case real_cases[] = {
    {"postgresql_missing_table", kk_test_db::postgresql, "SELECT * FROM k_tst_r_m_zzzz.no_such_table", false,
     "NOT_EXIST", "P42P01"},
    {"postgresql_existing_table", kk_test_db::postgresql, "CREATE TABLE $T (K INT)", false, "EXIST", "P42P07"},
    {"postgresql_duplicate_key", kk_test_db::postgresql, "INSERT INTO $T VALUES (1)", false, "DUPLICATE_KEY",
     "P23505"},
    {"postgresql_missing_user", kk_test_db::postgresql, "DROP ROLE no_such_user_x", true, "NOT_EXIST", "P42704"},
    {"postgresql_existing_user", kk_test_db::postgresql, "CREATE ROLE k_tst_r_d_zzzz", true, "EXIST", "P42710"},
    // The administrator's alone: a DBO may make no schema, and is refused that first.
    {"postgresql_existing_schema", kk_test_db::postgresql, "CREATE SCHEMA k_tst_r_m_zzzz", true, "EXIST", "P42P06"},
    {"postgresql_missing_function", kk_test_db::postgresql, "DROP FUNCTION k_tst_r_m_zzzz.no_such_function", false,
     "NOT_EXIST", "P42883"},
    {"postgresql_bad_syntax", kk_test_db::postgresql, "SELEC 1", false, "ERROR", "P42601"},
    {"mariadb_missing_table", kk_test_db::mariadb, "SELECT * FROM k_tst_r_m_zzzz.NO_SUCH_TABLE", false, "NOT_EXIST",
     "L1146"},
    {"mariadb_existing_table", kk_test_db::mariadb, "CREATE TABLE $T (K INT)", false, "EXIST", "L1050"},
    {"mariadb_duplicate_key", kk_test_db::mariadb, "INSERT INTO $T VALUES (1)", false, "DUPLICATE_KEY", "L1062"},
    {"mariadb_missing_user", kk_test_db::mariadb, "DROP USER 'NO_SUCH_USER_X'@'%'", true, "NOT_EXIST", "L1396"},
    {"mariadb_existing_user", kk_test_db::mariadb, "CREATE USER 'K_TST_R_D_ZZZZ'@'%'", true, "EXIST", "L1396"},
    // The administrator's alone: a DBO is refused the drop of a database not its own first.
    {"mariadb_missing_database", kk_test_db::mariadb, "DROP DATABASE k_tst_no_such_database", true, "NOT_EXIST",
     "L1008"},
    {"mariadb_missing_table_drop", kk_test_db::mariadb, "DROP TABLE k_tst_r_m_zzzz.NO_SUCH_TABLE", false,
     "NOT_EXIST", "L1051"},
    {"mariadb_missing_function", kk_test_db::mariadb, "DROP FUNCTION k_tst_r_m_zzzz.NO_SUCH_FUNCTION", false,
     "NOT_EXIST", "L1305"},
    {"mariadb_bad_syntax", kk_test_db::mariadb, "SELEC 1", false, "ERROR", "L1064"},
};

// Empty because each test builds its own connection; the class only carries the parameter.
class real_errors : public ::testing::TestWithParam<real_case> {};

TEST_P(real_errors, the_server_error_maps_onto_its_status_word) {
    const real_case& c = GetParam();
    KK_REQUIRE_TEST_DB(c.product);
    kk_test_connection t(c.product);
    kk_sql2_l connection(t.z, t.z_mt);
    s_l out;
    const QString owner = kk_test_connection::login_s(c.product, "REAL", "DBO");
    const QString password = kk_test_db::password_s("REAL");
    // Each case gets a table of its own, so cases can't disturb each other: mariadb_bad_syntax
    // works on a name ending in ZZZZZZ_ERR_MARIADB_BAD_SYNTAX.
    const QString table = kk_test_connection::prefix_s("REAL") + "ZZZZZZ_ERR_" + QString(c.label).toUpper();
    auto as_owner = [&](const QString& statement) {
        return connection.sql(&out, "SQL", owner, password, statement, "", "", "", "");
    };
    // Removes what an interrupted earlier run may have left. The preparation uses ASSERT because a
    // missing table or row would make the later outcome meaningless: the duplicate key case, for
    // one, would insert its 1 without any error.
    ASSERT_EQ(as_owner("DROP TABLE IF EXISTS " + table), 0) << t.z->error_text.toStdString();
    ASSERT_EQ(as_owner("CREATE TABLE " + table + " (K INT NOT NULL PRIMARY KEY)"), 0)
        << t.z->error_text.toStdString();
    ASSERT_EQ(as_owner("INSERT INTO " + table + " VALUES (1)"), 0) << t.z->error_text.toStdString();

    // Statements without $T pass through unchanged, though their table is still created and
    // dropped like the others.
    const QString statement = QString(c.statement).replace("$T", table);
    const QString admin = c.product == kk_test_db::postgresql ? "postgres" : "K_ROOT";
    // Both branches use the same connection object and differ only in login and password, so the
    // outcome is read from the same t.z either way.
    const int result =
        c.as_admin ? connection.sql(&out, "SQL", admin, kk_test_db::admin_password_s(), statement, "", "", "", "")
                   : as_owner(statement);
    EXPECT_EQ(result, 5);
    EXPECT_EQ(t.z->status_word, c.status) << t.z->error_text.toStdString();
    EXPECT_EQ(t.z->db_error_code, c.code) << t.z->error_text.toStdString();
    EXPECT_FALSE(t.z->error_text.isEmpty());
    // Compared with the statement after $T was replaced, and read before the drop below, since the
    // next statement overwrites the outcome.
    EXPECT_EQ(t.z->sql_text, statement);

    // Besides cleaning up, this shows that the connection still works after an error. PostgreSQL,
    // for instance, would refuse it if the failed statement had left its transaction open and
    // aborted.
    EXPECT_EQ(as_owner("DROP TABLE " + table), 0) << t.z->error_text.toStdString();
}

// The label replaces GoogleTest's default numbering, so a case keeps its name when rows are added
// or moved.
INSTANTIATE_TEST_SUITE_P(servers, real_errors, ::testing::ValuesIn(real_cases),
                         [](const ::testing::TestParamInfo<real_case>& info) { return std::string(info.param.label); });

// Each server is tried with a login it doesn't know and with an existing one given a wrong
// password. Both must end in the same code, so the outcome doesn't tell the two apart.
TEST(real_errors_login, a_failed_login_is_an_error_without_the_password_on_both_servers) {
    struct login_case {
        kk_test_db::product product;
        const char* login;
        const char* code;
    };
    // libpq gives no SQLSTATE for a refused connection: the code is the kind letter alone.
    const login_case cases[] = {
        {kk_test_db::postgresql, "no_such_user_x", "P"},
        {kk_test_db::postgresql, "k_tst_r_d_zzzz", "P"},
        {kk_test_db::mariadb, "NO_SUCH_USER_X", "L1045"},
        {kk_test_db::mariadb, "K_TST_R_D_ZZZZ", "L1045"},
    };
    for (const login_case& c : cases) {
        SCOPED_TRACE(c.login);
        KK_REQUIRE_TEST_DB(c.product);
        kk_test_connection t(c.product);
        kk_sql2_l connection(t.z, t.z_mt);
        s_l out;
        // SELECT 1 can't fail by itself, so the 5 has to come from the login.
        EXPECT_EQ(connection.sql(&out, "SQL", c.login, "Wrong_pw8", "SELECT 1", "", "", "", ""), 5);
        EXPECT_EQ(t.z->status_word, "ERROR");
        EXPECT_EQ(t.z->db_error_code, c.code) << t.z->error_text.toStdString();
        EXPECT_FALSE(t.z->error_text.contains("Wrong_pw8"));
    }
}

}  // namespace
