// The exact system names: person and run state, clocks, machine and paths, results,
// counters and program texts, escapes, constants and dialect texts.
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "kk_data_l.h"
#include "kk_db_l.h"
#include "kk_keyboard_l.h"
#include "kk_listbox_l.h"
#include "kk_name_cases.h"
#include "kk_read_l.h"
#include "kk_recording_driver.h"
#include "kk_sql_l.h"
#include "kk_test_db.h"
#include "kk_xml_json_l.h"

namespace {

// The kind character that the cases expect from a name that gives text. Names that give numbers
// are expected with '+', and _DATA passes on the kind of its own item, such as 'X'.
const QChar blank(' ');

// Builds the message expected from a person name before the login. Callers pass the bare
// upper-case name, because the message holds neither the blanks and lower case of " _person " nor
// the slice of "_PERSON_NAME[1;2]".
QString not_ready(QString name) { return "not ready (" + name + ")"; }

// Sets an environment variable for one test.
struct environment_guard {
    // The old state is read in the initializer list, which runs before the body, so qputenv cannot
    // overwrite it before it is saved.
    environment_guard(const char* name, const char* value)
        : name_s(name), had(qEnvironmentVariableIsSet(name)), old(qgetenv(name)) {
        qputenv(name, value);
    }
    // A variable that did not exist before is removed again, not set to an empty text. Later tests
    // in the same process would otherwise see a variable that qEnvironmentVariableIsSet reports as
    // present.
    ~environment_guard() {
        if (had)
            qputenv(name_s, old);
        else
            qunsetenv(name_s);
    }
    // Only the pointer is kept, so the name must outlive the guard. The string literals passed in
    // this document do.
    const char* name_s;
    // Needed beside the old value, because qgetenv gives an empty array both for an unset variable
    // and for one set to an empty text.
    bool had;
    // A copy of the value, so the qputenv in the constructor does not change it. It is written
    // back only when the variable was set before.
    QByteArray old;
};

// Checks the shape of a clock value whose digits cannot be known beforehand. A count of 17 builds
// the pattern ^\d{17}$, so both a shorter text and one with separators or question marks fail.
// Whether the digits form a real date is not checked.
bool digits_b(const QString& text, int count) {
    return QRegularExpression(QString("^\\d{%1}$").arg(count)).match(text).hasMatch();
}

}  // namespace

// ---- person, rights and run state ----

TEST(system_names_person, the_person_names_wait_for_a_login_that_a_called_level_inherits) {
    // The person's fields are filled while the login is still off, so the errors below come from
    // the missing login and not from empty fields.
    kk_program_window w;
    w.z->person = "A1";
    w.z->person_name = "Alice";
    w.z->security = "ADMIN";
    w.z->person_permission = "A001";
    kk_expect_names(w.top(), {
                                 {"_PERSON", false, "", blank, not_ready("_PERSON")},
                                 {" _person ", false, "", blank, not_ready("_PERSON")},
                                 {"_PERSON_NAME[1;2]", false, "", blank, not_ready("_PERSON_NAME")},
                                 {"_SECURITY", false, "", blank, not_ready("_SECURITY")},
                                 {"_PERMISSION", false, "", blank, not_ready("_PERMISSION")},
                                 {"_PERSON_ADMIN", false, "", blank, not_ready("_PERSON_ADMIN")},
                                 // The other names need no login.
                                 {"_JOB", true, "ZZZZ000000", blank, ""},
                             });
    // One list serves both levels, so the called level must answer exactly as the one that was
    // logged in. The slice [1;2] cuts "Alice" to "Al", and _PERSON_ADMIN carries the kind '+'
    // although its value is a word.
    const std::vector<kk_name_case> logged_in = {
        {"_PERSON", true, "A1", blank, ""},
        {" _person ", true, "A1", blank, ""},
        {"_PERSON_NAME[1;2]", true, "Al", blank, ""},
        {"_SECURITY", true, "ADMIN", blank, ""},
        {"_PERMISSION", true, "A001", blank, ""},
        {"_PERSON_ADMIN", true, "ADMIN", '+', ""},
    };
    // The login switch belongs to a level of the program stack, while the person's fields above
    // belong to the shared context.
    w.top()->sw_login = true;
    kk_expect_names(w.top(), logged_in);
    // The called level is added after the login. The switch is not set on it here, so the names
    // can only be ready there if the level took the login over.
    w.stack.add_last_v();
    // Stops the test if no second level came about. The top would then still be the logged-in
    // level, and the check below would pass without testing the inheritance.
    ASSERT_EQ(w.z->count_pr_i(w.stack.pr_list_n), 2);
    kk_expect_names(w.top(), logged_in);
}

// The cases fit this rule: ADMIN and PERSON are given when the menu permission is ZZZZ or equals
// the person's permission, and are empty otherwise. GUEST is given even for A001 against B001.
// Upper and lower case count in both parts, so "admin" gives nothing and A001 does not match a001.
TEST(system_names_person, the_administrator_rule) {
    struct admin_case {
        const char* security;
        const char* menu_permission;
        const char* person_permission;
        // The expected text of _PERSON_ADMIN. An empty one means that the right is not given; the
        // name itself still evaluates without an error.
        const char* value;
    };
    const admin_case cases[] = {
        {"ADMIN", "ZZZZ", "B001", "ADMIN"},  {"ADMIN", "A001", "B001", ""},     {"ADMIN", "A001", "A001", "ADMIN"},
        {"PERSON", "ZZZZ", "B001", "PERSON"}, {"PERSON", "A001", "A001", "PERSON"}, {"PERSON", "A001", "a001", ""},
        {"GUEST", "A001", "B001", "GUEST"},  {"admin", "ZZZZ", "B001", ""},     {"", "ZZZZ", "", ""},
    };
    // Each case gets a window of its own, so no permission or security text is carried over from
    // the case before.
    for (const admin_case& c : cases) {
        kk_program_window w;
        w.top()->sw_login = true;
        w.z->security = c.security;
        w.z->menu_permission = c.menu_permission;
        w.z->person_permission = c.person_permission;
        // Starting from a std::string makes the + signs join texts; two char pointers could not be
        // added. A failing row is then reported as, for example, "ADMIN/A001/B001".
        SCOPED_TRACE(std::string(c.security) + "/" + c.menu_permission + "/" + c.person_permission);
        kk_expect_names(w.top(), {{"_PERSON_ADMIN", true, c.value, '+', ""}});
    }
}

// The system code SALES gives K_SALES_R by default, lower case for P and L, the side letter alone
// for D, and no underscores for F and H. _KDB_L is the same lower-case text for every kind.
TEST(system_names_run_state, database_header_and_database_name_per_kind) {
    struct header_case {
        char kind;  // ' ': no product set yet
        // The header expected while the environment is left as the new window has it, which counts
        // as the real side.
        const char* real;
        // The header expected once the environment is "TEST"; it differs from the real one in its
        // last letter.
        const char* test;
    };
    const header_case cases[] = {
        {' ', "K_SALES_R", "K_SALES_T"}, {'M', "K_SALES_R", "K_SALES_T"}, {'O', "K_SALES_R", "K_SALES_T"},
        {'I', "K_SALES_R", "K_SALES_T"}, {'P', "k_sales_r", "k_sales_t"}, {'L', "k_sales_r", "k_sales_t"},
        {'D', "R", "T"},                 {'F', "KSALESR", "KSALEST"},     {'H', "KSALESR", "KSALEST"},
    };
    for (const header_case& c : cases) {
        SCOPED_TRACE(std::string(1, c.kind));
        kk_program_window w;
        w.z->system_code = "SALES";
        // The blank kind leaves the window without a product. Its header must then be the same as
        // that of M, O and I.
        if (c.kind != ' ')
            kk_use_kind(w, QChar(c.kind));
        kk_expect_names(w.top(),
                        {{"_DB_HEADER", true, c.real, blank, ""}, {"_KDB_L", true, "k_sales_real", blank, ""}});
        // The environment changes in the same window after both names were read once, so a header
        // or database name remembered from the first reading would fail here.
        w.z->environment = "TEST";
        kk_expect_names(w.top(),
                        {{"_DB_HEADER", true, c.test, blank, ""}, {"_KDB_L", true, "k_sales_test", blank, ""}});
    }
}

TEST(system_names_run_state, menu_window_and_received_texts) {
    // The window starts with two program levels. This is why _PROGRAM_NO is 2 below and why
    // level(0) differs from the top.
    kk_program_window w(2);
    kk_z_l* z = w.z;
    kk_program_l* p = w.top();
    z->menu_permission = "A001";
    z->menu_part = "02";
    z->server_name = "DB-HOST-1";
    z->system_code = "Sales";
    z->environment = "TEST";
    z->db_kind = QChar('P');
    z->input_letter = QChar('I');
    w.mt.window_number = "07";
    // The caret counts from 0 and _INPUT_POSITION from 1, so 3 is read as "4". The lower level,
    // whose caret is not set here, gives "1".
    p->keyboard_n->caret_i = 3;
    p->permission_code_s = "B002";
    p->login_id_s = "LOGIN1";
    // Several values are derived from the fields above: _PP joins A001 and 02, _SERVER turns the
    // hyphens of DB-HOST-1 into underscores, and _SYSTEM_L and _REAL_TEST_L are lower-case forms.
    // A slice keeps the kind of its name: _FONT_SIZE[1;1] takes "1" out of "12" and stays '+'. The
    // names of received texts are empty here, with the switch at "0".
    const std::vector<kk_name_case> cases = {
        {"_PP", true, "A00102", blank, ""},
        {"_PP1", true, "A001", blank, ""},
        {"_PP2", true, "02", blank, ""},
        {"_MENU_PERMISSION", true, "A001", blank, ""},
        {"_PART", true, "02", blank, ""},
        {"_MENU_KIND", true, "INPUT", blank, ""},
        {"_MENU_SECURITY", true, "A", blank, ""},
        {"_JOB_CGI", true, "zzzz800000", blank, ""},
        {"_JOB_PERMISSION", true, "B002", blank, ""},
        {"_JOB_PART", true, "ZZ", blank, ""},
        {"_SQL_PERMISSION", true, "ZZZZ", blank, ""},
        {"_LOGIN_ID", true, "LOGIN1", blank, ""},
        {"_INP_OUT", true, "INP", blank, ""},
        {"_SERVER", true, "DB_HOST_1", blank, ""},
        {"_SERVER_NAME", true, "DB-HOST-1", blank, ""},
        {"_SYSTEM", true, "Sales", blank, ""},
        {"_SYSTEM_L", true, "sales", blank, ""},
        {"_REAL_TEST", true, "TEST", blank, ""},
        {"_REAL_TEST_L", true, "test", blank, ""},
        {"_DB", true, "P", blank, ""},
        {"_LANG", true, "JA", blank, ""},
        {"_WINDOW", true, "07", blank, ""},
        {"_PROGRAM_NO", true, "2", '+', ""},
        {"_INPUT", true, "I", blank, ""},
        {"_INPUT_POSITION", true, "4", '+', ""},
        {"_FONT", true, "MS Gothic", blank, ""},
        {"_FONT_SIZE", true, "12", '+', ""},
        {"_FONT_SIZE[1;1]", true, "1", '+', ""},
        {"_TIMEOUT_CONNECT", true, "30", '+', ""},
        {"_TIMEOUT_SQL", true, "600", '+', ""},
        {"_KV", true, "K32", blank, ""},
        {"_VERSION1", true, "32", '+', ""},
        {"_VERSION2", true, "1", '+', ""},
        {"_CGI_INFO", true, "", blank, ""},
        {"_CGI_INFO_BEGIN", true, "", blank, ""},
        {"_CGI_INFO_JOB", true, "", blank, ""},
        {"_CGI_INFO_END", true, "", blank, ""},
        {"_PASS_DAY", true, "", blank, ""},
        {"_RECEIVE_SW", true, "0", blank, ""},
        {"_RECEIVE", true, "", blank, ""},
    };
    kk_expect_names(p, cases);
    // The caret is the level's own; the count is the stack's.
    kk_expect_names(w.level(0), {{"_PROGRAM_NO", true, "2", '+', ""}, {"_INPUT_POSITION", true, "1", '+', ""}});
    // Taking a level off lowers the count that _PROGRAM_NO reads from 2 to 1.
    w.stack.del_last_v();
    kk_expect_names(w.top(), {{"_PROGRAM_NO", true, "1", '+', ""}});
    // The old pointer named the level that was just removed, so the top must be fetched again
    // before p is used.
    p = w.top();

    // _PASS_DAY gives only the day of the month, the last two digits: 20241214 becomes "14".
    w.mt.pass_day_s = "20241214";
    // The position decides the meaning: language, system, job, person, computer name, the text
    // itself and, last, the switch. Each value is different, so two exchanged positions would show
    // up in the cases below.
    const QString fields[7] = {"EN", "SYS", "ABCD010101", "P1", "PC_2", "hello", "1"};
    for (int i = 0; i < 7; ++i)
        z->receive_fields[i] = fields[i];
    kk_expect_names(p, {
                           {"_PASS_DAY", true, "14", blank, ""},
                           {"_RECEIVE_LANG", true, "EN", blank, ""},
                           {"_RECEIVE_SYSTEM", true, "SYS", blank, ""},
                           {"_RECEIVE_JOB", true, "ABCD010101", blank, ""},
                           {"_RECEIVE_PERSON", true, "P1", blank, ""},
                           {"_RECEIVE_COMPUTER_NAME", true, "PC_2", blank, ""},
                           {"_RECEIVE", true, "hello", blank, ""},
                           {"_RECEIVE_SW", true, "1", blank, ""},
                       });
}

TEST(system_names_run_state, a_program_item_never_hides_a_system_name) {
    kk_program_window w;
    w.z->system_code = "TST";
    // The item has exactly the name of a system name but another value, so the result tells which
    // of the two was looked up first: "TST" is the system code, "mine" the item.
    w.add(w.top()->da_data_n, "_SYSTEM", "mine");
    kk_expect_names(w.top(), {{"_SYSTEM", true, "TST", blank, ""}});
}

// ---- clocks, machine and paths ----

TEST(system_names_clock, the_server_clock_is_the_local_one_until_a_statement_ran) {
    kk_program_window w;
    // A fixed clock makes the values exact. The 17 digits are eight for the date, six for the time
    // and three for the milliseconds: 20240102, 030405 and 006. No statement has run yet, so the
    // plain names and the _CLIENT names must agree.
    w.z->clock_override = QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 6));
    kk_expect_names(w.top(), {
                                 {"_TODAY_TIME", true, "20240102030405006", blank, ""},
                                 {"_TODAY", true, "20240102", blank, ""},
                                 {"_TODAY_TIME_CLIENT", true, "20240102030405006", blank, ""},
                                 {"_TODAY_CLIENT", true, "20240102", blank, ""},
                                 {"_TODAY[1;4]", true, "2024", blank, ""},
                             });
}

TEST(system_names_clock, a_server_that_gives_no_time_gives_question_marks) {
    kk_program_window w;
    kk_test_db::settings_v(w.z);
    // Takes the place of a real server and records each call. It is declared after the window
    // whose context it uses, and so it is destroyed before that window.
    kk_recording_driver driver(w.z);
    w.mt.set_db_soft_v("M2019");
    // One statement must succeed first. Until then the names use the local clock, and the refusals
    // below would not be asked for at all.
    ASSERT_EQ(w.mt.sql_n->sql_dbo_zzzz1("SELECT 1"), 0) << w.z->error_text.toStdString();
    // Two refusals, one for the clock query of each name. They are set after the first statement,
    // since that one has to succeed.
    driver.exec_answers = {kk_recording_driver::refusal("1", "gone"), kk_recording_driver::refusal("1", "gone")};
    // The failed statement's message stays; the names still have their values.
    const kk_evaluation time = kk_evaluate(w.top(), "_TODAY_TIME");
    // A refused clock query does not make the evaluation fail. The name still counts as found, and
    // question marks stand where the digits would be.
    EXPECT_TRUE(time.ok);
    EXPECT_EQ(time.value, "????????????????");
    const kk_evaluation today = kk_evaluate(w.top(), "_TODAY");
    EXPECT_TRUE(today.ok);
    EXPECT_EQ(today.value, "????????");
    // The three calls are SELECT 1 and one clock query for each of the two names. The second name
    // thus asks the server again and does not reuse the first failure.
    EXPECT_EQ(driver.lines("exec").size(), 3);
}

// Adds nothing to the base class; it exists so that the test below runs once for each database
// product named in the instantiation further down.
class system_names_server_clock : public ::testing::TestWithParam<kk_test_db::product> {};

TEST_P(system_names_server_clock, after_a_statement_the_time_is_the_servers) {
    KK_REQUIRE_TEST_DB(GetParam());
    kk_program_window w;
    kk_test_db::settings_v(w.z);
    w.mt.set_db_soft_v(kk_test_db::product_text_s(GetParam()));
    // A local clock far from the server's, so that the two cannot be taken for each other.
    w.z->clock_override = QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6, 7));
    // Read before any statement, so the local clock answers. This also proves that the override is
    // in force, without which the later checks against 2001 would mean little.
    EXPECT_EQ(kk_evaluate(w.top(), "_TODAY_TIME").value, "20010203040506007");
    // This first successful statement is what moves _TODAY_TIME and _TODAY from the local clock to
    // the server's.
    ASSERT_EQ(w.mt.sql_n->sql_dbo_zzzz1("SELECT 1"), 0) << w.z->error_text.toStdString();

    const kk_evaluation time = kk_evaluate(w.top(), "_TODAY_TIME");
    EXPECT_TRUE(time.ok);
    // The server's time is not known beforehand, so its form is checked here, and the next line
    // checks that its year is not that of the local clock.
    EXPECT_TRUE(digits_b(time.value, 17)) << time.value.toStdString();
    EXPECT_FALSE(time.value.startsWith("2001")) << time.value.toStdString();
    // The clock query is the last statement, as any other.
    EXPECT_TRUE(kk_evaluate(w.top(), "_SQL").value.contains(w.mt.db_n->now17_s));
    const kk_evaluation date = kk_evaluate(w.top(), "_TODAY");
    EXPECT_TRUE(digits_b(date.value, 8)) << date.value.toStdString();
    EXPECT_FALSE(date.value.startsWith("2001")) << date.value.toStdString();
    // The _CLIENT name stays with the local clock even after statements ran, so it still gives the
    // override to the millisecond.
    EXPECT_EQ(kk_evaluate(w.top(), "_TODAY_TIME_CLIENT").value, "20010203040506007");
}

// The head names the system's own schemas (PostgreSQL) and databases (MariaDB, whose
// names are case-sensitive): a table name built from it reads on either side, and the
// catalogue finds the side's tables under it.
class system_names_server_head : public ::testing::TestWithParam<kk_test_db::product> {};

// Runs a real count through the head, then looks the same table up in the catalogue. The first
// shows that the server accepts the name, the second that the head is spelled as the server stores
// it.
TEST_P(system_names_server_head, a_table_name_built_from_the_head_reads_on_each_side) {
    KK_REQUIRE_TEST_DB(GetParam());
    struct side_case {
        const char* environment;
        const char* head;
    };
    // Both products of this suite use the lower-case head, so one expected text for each side
    // serves both of them.
    const side_case cases[] = {{"REAL", "k_tst_r"}, {"TEST", "k_tst_t"}};
    for (const side_case& c : cases) {
        SCOPED_TRACE(c.environment);
        kk_program_window w;
        kk_test_db::settings_v(w.z);
        // Set after the general settings, so that the side of this case is the one in force when
        // the head is read.
        w.z->environment = c.environment;
        w.mt.set_db_soft_v(kk_test_db::product_text_s(GetParam()));
        // The head depends on the product as well as on the side, so it is read only after both
        // have been set.
        const QString head = kk_evaluate(w.top(), "_DB_HEADER").value;
        EXPECT_EQ(head, c.head);
        s_l rows;
        // With the head k_tst_r the statement reads from k_tst_r_m_zzzz.ZZZZZZ_K_DICTIONARY_TABLE.
        // The table name is not quoted, so PostgreSQL folds it to lower case.
        ASSERT_EQ(
            w.mt.sql_n->sql_usr3(&rows, "SELECT COUNT(*) FROM " + head + "_m_zzzz.ZZZZZZ_K_DICTIONARY_TABLE", "INP"), 0)
            << w.z->error_text.toStdString();
        EXPECT_NE(rows.v.value(0), "0") << "the dictionary has the fixture's rows";
        s_l tables;
        // Here the names are text values, which the server does not fold as it does identifiers.
        // The schema must therefore match as written, and both spellings of the table are offered:
        // PostgreSQL lists an unquoted name in lower case, while MariaDB may keep the upper case.
        ASSERT_EQ(w.mt.sql_n->sql_usr3(&tables,
                                       "SELECT COUNT(*) FROM information_schema.tables WHERE table_schema='" + head +
                                           "_m_zzzz' AND table_name IN('ZZZZZZ_K_DICTIONARY_TABLE',"
                                           "'zzzzzz_k_dictionary_table')",
                                       "INP"),
                  0)
            << w.z->error_text.toStdString();
        // Exactly one hit is expected although two spellings are asked for, since the table is
        // listed under one of them.
        EXPECT_EQ(tables.v.value(0), "1") << "the catalogue knows the schema or database by the head";
    }
}

namespace {

// Gives each run a readable suffix in place of a number. GoogleTest requires these suffixes to be
// unique and made of letters, digits or underscores. Any value other than postgresql becomes
// "mariadb", so a third product needs a branch of its own here.
std::string server_name(const ::testing::TestParamInfo<kk_test_db::product>& info) {
    return info.param == kk_test_db::postgresql ? "postgresql" : "mariadb";
}

}  // namespace

// The values listed here are the ones that GetParam returns, one run for each. The clock suite and
// the head suite need separate instantiations, even though their lists are the same.
INSTANTIATE_TEST_SUITE_P(servers, system_names_server_clock,
                         ::testing::Values(kk_test_db::postgresql, kk_test_db::mariadb), server_name);
INSTANTIATE_TEST_SUITE_P(servers, system_names_server_head,
                         ::testing::Values(kk_test_db::postgresql, kk_test_db::mariadb), server_name);

TEST(system_names_machine, the_computer_name_comes_from_the_host_name_program_each_time) {
    kk_program_window w;
    // The script lies in the home folder of the window and stands in for the system's host name
    // program, so the result does not depend on the machine that runs the test.
    const QString script = w.home.path("hostname.sh");
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The doubled backslashes leave \n for the shell's printf to turn into line ends. The output
    // has a domain and a second line, and both must be dropped: the name ends at the first dot and
    // is put in upper case. _COMPUTER also turns hyphens into underscores.
    f.write("#!/bin/sh\nprintf 'sales-pc-2.example.com\\nsecond\\n'\n");
    // Closing writes the buffered text out and ends the write access. The script could otherwise
    // be started while empty, or be refused by the system as a file that is still open for
    // writing.
    f.close();
    // A newly written file is not executable, and the script is to be started as a program, so the
    // owner needs the right to run it.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    w.z->hostname_program = script;
    kk_expect_names(w.top(),
                    {{"_COMPUTER", true, "SALES_PC_2", blank, ""}, {"_COMPUTER_NAME", true, "SALES-PC-2", blank, ""}});
    // The program is gone after one good answer. Empty values show that the name is asked for anew
    // and not remembered, and that a program that cannot start is no error for the evaluation.
    w.z->hostname_program = w.home.path("no-such-program");
    kk_expect_names(w.top(), {{"_COMPUTER", true, "", blank, ""}, {"_COMPUTER_NAME", true, "", blank, ""}});
}

TEST(system_names_machine, folders_programs_and_platform_texts_under_the_home) {
    kk_program_window w;
    // Fixes the value that _USER reads, whoever runs the test. The guard lasts until the end of
    // the test and then puts the real user back.
    environment_guard user("USER", "kuser");
    const QString home = w.home.root();
    w.z->job_code = "ABCD010101";
    // The folders differ in their last character: _PATH has no closing slash, while _TMP and _K
    // have one, so that a file name can follow them directly. Names without a value on this
    // platform, such as _DRIVES or _REGISTRY, are found and empty rather than unknown.
    const std::vector<kk_name_case> cases = {
        {"_OS_DRIVE", true, home, blank, ""},
        {"_PATH", true, home + "/K/TMP", blank, ""},
        {"_TMP", true, home + "/K/TMP/", blank, ""},
        {"_K", true, home + "/K/BINK32/", blank, ""},
        {"_KPRINT", true, home + "/K/BINK32/KPRINTUC.EXE", blank, ""},
        {"_KCHART", true, home + "/K/BINK32/KCHARTUC.EXE", blank, ""},
        {"_KPRINT2", true, "", blank, ""},
        {"_KCHART2", true, "", blank, ""},
        {"_OS", true, "U", blank, ""},
        {"_FRAMEWORK", true, "C", blank, ""},
        {"_USER", true, "kuser", blank, ""},
        {"_USER_DOMAIN", true, "", blank, ""},
        {"_DRIVES", true, "", blank, ""},
        {"_NEW_LINE", true, "\n", blank, ""},
        {"_NEW_LINE@LENGTH", true, "1", '+', ""},
        {"_EXE_PARAM", true, "30/600", blank, ""},
        {"_HHMM", true, "", blank, ""},
        {"_SQL_FILE", true, "ABCD010101", blank, ""},
        {"_OS_VERSION", true, "", blank, ""},
        {"_REGISTRY", true, "", blank, ""},
        // The SET results are empty until their SET ran.
        {"_DRIVE_FREE", true, "", '+', ""},
        {"_DRIVE_TYPE", true, "", blank, ""},
        {"_WMI", true, "", blank, ""},
        {"_WORK", true, w.mt.work_s(), blank, ""},
        {"_WORK_TABLE", true, w.mt.work_table_s(), blank, ""},
    };
    kk_expect_names(w.top(), cases);
    // The slots are stored under the full name with its underscore. The values are set by hand, so
    // this checks how the names read them and not the SET that would fill them.
    w.top()->system_value_s["_DRIVE_FREE"] = "0";
    w.top()->system_value_s["_DRIVE_TYPE"] = "UNKNOWN";
    kk_expect_names(w.top(), {{"_DRIVE_FREE", true, "0", '+', ""}, {"_DRIVE_TYPE", true, "UNKNOWN", blank, ""}});
}

TEST(system_names_machine, random_numbers_stay_in_the_programs_range) {
    kk_program_window w;
    // random_i is the upper bound, and the lower one is 1. With a bound of 1 just one result is
    // possible, so this case can be checked exactly.
    w.top()->random_i = 1;
    kk_expect_names(w.top(), {{"_RANDOM", true, "1", '+', ""}});
    w.top()->random_i = 6;
    // Fifty draws check that no value leaves 1 to 6; they do not check that each number turns up.
    // A result that is no number becomes 0 in toInt and fails as well.
    for (int i = 0; i < 50; ++i) {
        const int n = kk_evaluate(w.top(), "_RANDOM").value.toInt();
        EXPECT_TRUE(n >= 1 && n <= 6) << n;
    }
}

// ---- results, counters and program texts ----

TEST(system_names_results, the_set_results_read_their_own_slots) {
    kk_program_window w;
    kk_program_l* p = w.top();
    // These slots hold texts, and their names are expected with a blank kind. The slots in the
    // next list are expected with '+', even while they are still empty.
    const char* const text_slots[] = {"_CODE",   "_CODE39", "_DATE",     "_DATE_GOOD", "_DATETIME", "_DATETIME_GOOD",
                                      "_DIGIT11", "_JAN",    "_FULL_SIZE", "_EDIT",     "_EDIT_ERROR", "_ENVIRONMENT",
                                      "_SPACE",  "_SPACE_ERASE", "_UPPER", "_LOWER",   "_NEXT",     "_HAVING",
                                      "_ARG",    "_VARIABLE", "_URL",     "_URL_DECODE", "_URL_ENCODE"};
    const char* const number_slots[] = {"_FIND_CHAR",   "_FIND_CHAR_NOT",   "_FIND_CHAR_LAST",   "_FIND_CHAR_LAST_NOT",
                                        "_FIND_COUNT",  "_FIND_REPEAT",     "_FIND_STRING",      "_FIND_STRING_NOT",
                                        "_FIND_STRING_LAST", "_FIND_STRING_LAST_NOT"};
    // Nothing before the first SET.
    for (const char* name : text_slots)
        kk_expect_names(p, {{name, true, "", blank, ""}});
    for (const char* name : number_slots)
        kk_expect_names(p, {{name, true, "", '+', ""}});
    // Each name reads its own slot only.
    for (const char* name : text_slots)
        p->system_value_s[name] = QString("v") + name;
    // The number slots get 1 to 10 in the order of the list, so a name that reads its neighbour's
    // slot gives a wrong number.
    int n = 0;
    for (const char* name : number_slots)
        p->system_value_s[name] = QString::number(++n);
    for (const char* name : text_slots)
        kk_expect_names(p, {{name, true, QString("v") + name, blank, ""}});
    // Starts again at 0, so that the same walk through the list expects the numbers that were
    // stored above.
    n = 0;
    for (const char* name : number_slots)
        kk_expect_names(p, {{name, true, QString::number(++n), '+', ""}});

    // _AND_SPACE frames what its SET stored; _TRIM and _X live in the context.
    p->system_value_s["_AND_SPACE"] = "A=1";
    // These two values go into the shared context, while the slots above belong to one level. The
    // called level at the end of this test shows the difference.
    w.z->trim_text = "trimmed";
    w.z->work_text = "X2";
    kk_expect_names(p, {{"_AND_SPACE", true, " AND(A=1)", blank, ""},
                        {"_TRIM", true, "trimmed", blank, ""},
                        {"_X", true, "X2", blank, ""}});
    // An empty slot gives an empty text and not the frame " AND()", which would not be valid SQL
    // where a program appends the name to a condition.
    p->system_value_s["_AND_SPACE"] = "";
    kk_expect_names(p, {{"_AND_SPACE", true, "", blank, ""}});
    // A called level starts with empty slots of its own.
    w.stack.add_last_v();
    // _CODE is empty although the calling level has a value for it, whereas _X is still "X2",
    // because it comes from the context that both levels share.
    kk_expect_names(w.top(), {{"_CODE", true, "", blank, ""}, {"_X", true, "X2", blank, ""}});
}

TEST(system_names_results, counters_read_their_own_query_slot) {
    kk_program_window w;
    kk_program_l* p = w.top();
    // Rows start at 10 and columns at 20, so the last digit of a result tells the slot it came
    // from and the first digit which of the two arrays.
    for (int i = 0; i < 6; ++i) {
        p->row_count_i[i] = 10 + i;
        p->column_count_i[i] = 20 + i;
    }
    p->sql_file_count_i = 31;
    p->sql_file_column_i = 32;
    p->split_char_count_i = 33;
    p->split_form_count_i = 34;
    // These three counters lie in the shared context, unlike the counters of the level above:
    // _SQL_COUNT_123, _SQL_1_UPDATE and _SPLIT_COUNT read them.
    w.z->sql_count = 35;
    w.z->sql_counts[kk_z_l::rows_fetched] = 36;
    w.z->split_count = 37;
    // The slots 0 to 5 belong to _SQL, _SQL1, _SQL2, _PROGRAM, _SQL_SET and _SQL_REPEAT. Slot 3
    // has a row count but no name for its columns, so _PROGRAM_COLUMN is not found even though 23
    // was stored there.
    kk_expect_names(p, {
                           {"_SQL_COUNT", true, "10", '+', ""},
                           {"_SQL1_COUNT", true, "11", '+', ""},
                           {"_SQL2_COUNT", true, "12", '+', ""},
                           {"_PROGRAM_COUNT", true, "13", '+', ""},
                           {"_SQL_SET_COUNT", true, "14", '+', ""},
                           {"_SQL_REPEAT_COUNT", true, "15", '+', ""},
                           {"_SQL_COLUMN", true, "20", '+', ""},
                           {"_SQL1_COLUMN", true, "21", '+', ""},
                           {"_SQL2_COLUMN", true, "22", '+', ""},
                           {"_SQL_SET_COLUMN", true, "24", '+', ""},
                           {"_SQL_REPEAT_COLUMN", true, "25", '+', ""},
                           {"_PROGRAM_COLUMN", false, "", blank, kk_not_found("_PROGRAM_COLUMN")},
                           {"_SQL_FILE_COUNT", true, "31", '+', ""},
                           {"_SQL_FILE_COLUMN", true, "32", '+', ""},
                           {"_SPLIT_CHAR_COUNT", true, "33", '+', ""},
                           {"_SPLIT_FORM_COUNT", true, "34", '+', ""},
                           {"_SQL_COUNT_123", true, "35", '+', ""},
                           {"_SQL_1_UPDATE", true, "36", '+', ""},
                           {"_SPLIT_COUNT", true, "37", '+', ""},
                       });
}

TEST(system_names_results, readers_database_texts_and_the_selection_list) {
    kk_program_window w;
    kk_program_l* p = w.top();
    // Without any reader or selection list the names are still found: the states of the readers
    // are "0" and the texts are empty.
    kk_expect_names(p, {{"_XML", true, "0", '+', ""},
                        {"_JSON", true, "0", '+', ""},
                        {"_LIST_BOX_COMMENT", true, "", blank, ""},
                        {"_READ1_DATA", true, "", blank, ""}});
    // Two readers with different states are added, 2 and then 1. _XML must give "1", the state of
    // the reader added last. Both go into the XML list alone, so _JSON stays "0".
    kk_xml_json_l* first = new kk_xml_json_l(w.z);
    first->fill_state = 2;
    w.z->add_xm(p->xm_xml_n, first);
    kk_xml_json_l* last = new kk_xml_json_l(w.z);
    last->fill_state = 1;
    w.z->add_xm(p->xm_xml_n, last);
    // The readers count from 0 and the names from 1, so read_n[0] is what _READ1_DATA gives.
    // _READ_DATA without a number has a field of its own.
    p->read_n[0]->line_s = "line one";
    p->read_n[1]->line_s = "line two";
    p->read_data_s = "named reader";
    // The list is a local object, and the window only gets a pointer to it. _LIST_BOX_COMMENT and
    // _CHECK2 both give its comment.
    kk_listbox_l list(w.z, &w.mt);
    list.comment_s = "Card";
    w.mt.listbox_n = &list;
    w.z->sql_text = "SELECT 2";
    w.z->sql_text_old = "SELECT 1";
    // The three texts below differ so that their sources can be told apart: _DB_ERROR gives the
    // code of the database, _DB_K_ERROR the status word, and neither of them the error text.
    w.z->db_error_code = "P42P01";
    w.z->status_word = "NOT_EXIST";
    w.z->error_text = "unused";
    kk_expect_names(p, {
                           {"_XML", true, "1", '+', ""},
                           {"_JSON", true, "0", '+', ""},
                           {"_READ1_DATA", true, "line one", blank, ""},
                           {"_READ2_DATA", true, "line two", blank, ""},
                           {"_READ_DATA", true, "named reader", blank, ""},
                           {"_LIST_BOX_COMMENT", true, "Card", blank, ""},
                           {"_CHECK2", true, "Card", blank, ""},
                           {"_SQL", true, "SELECT 2", blank, ""},
                           {"_SQL_OLD", true, "SELECT 1", blank, ""},
                           {"_DB_ERROR", true, "P42P01", blank, ""},
                           {"_DB_K_ERROR", true, "NOT_EXIST", blank, ""},
                       });
    // The list was declared after the window and so is destroyed before it. Without this line the
    // window would be left with a pointer to a dead object during its own destruction.
    w.mt.listbox_n = nullptr;
}

TEST(system_names_results, start_counter_and_the_texts_of_the_declarations) {
    kk_program_window w;
    kk_program_l* p = w.top();
    // _START has no field of its own: it gives the value of item 0 in the level's data, which is
    // present in a new window.
    w.z->at_da(p->da_data_n, 0)->value_s = "2";
    // The counter is an item of the common data and not of the level. The pointer is kept because
    // its type is changed below.
    kk_data_l* counter = w.add(w.z->common_data, "_COUNTER", "7", "+");
    p->current_alias_s = "X3";
    p->foreign_name_s = "CODE";
    p->data_names_s = "A,B";
    p->data_alias_columns_s = "X1.A,X1.B";
    p->program_data_s = "A";
    p->program_key_s = "K";
    kk_expect_names(p, {
                           {"_START", true, "2", blank, ""},
                           {"_COUNTER", true, "7", '+', ""},
                           {"_T", true, "X3", blank, ""},
                           {"_FOREIGN", true, "CODE", blank, ""},
                           {"_DATA_ALL", true, "A,B", blank, ""},
                           {"_DATA_ALL_SQL", true, "X1.A,X1.B", blank, ""},
                           {"_PROGRAM_DATA", true, "A", blank, ""},
                           {"_PROGRAM_KEY", true, "K", blank, ""},
                       });
    // The kind of _COUNTER comes from the type of its item, so an empty type turns '+' into a
    // blank while the value stays "7".
    counter->type1_s = "";
    kk_expect_names(p, {{"_COUNTER", true, "7", blank, ""},
                        // The counter hands no item to the properties.
                        {"_COUNTER@LENGTH0", false, "7", blank, "not found (property name) (@LENGTH0) "}});
}

TEST(system_names_results, where_and_gives_where_once_per_level) {
    kk_program_window w;
    // Reading this name changes the state of the level: the first reading gives WHERE and later
    // ones AND. The cases must therefore be evaluated in the order of the list, and one more
    // reading before them would break the test.
    kk_expect_names(w.top(), {{"_WHERE_AND", true, "WHERE", blank, ""},
                              {"_WHERE_AND", true, "AND", blank, ""},
                              {"_WHERE_AND", true, "AND", blank, ""}});
    // The new level starts with its own state and gives WHERE again, although the calling level is
    // already at AND.
    w.stack.add_last_v();
    kk_expect_names(w.top(), {{"_WHERE_AND", true, "WHERE", blank, ""}, {"_WHERE_AND", true, "AND", blank, ""}});
}

TEST(system_names_results, table_texts_are_expanded) {
    kk_program_window w;
    kk_program_l* p = w.top();
    // With no main table _TABLE is reported as not found, and the message keeps the spelling of
    // the caller, here _table. _FOREIGN_TABLE is merely empty in the same state.
    kk_expect_names(p, {{"_TABLE", false, "", blank, kk_not_found("_TABLE")},
                        {"_table", false, "", blank, kk_not_found("_table")},
                        {"_FOREIGN_TABLE", true, "", blank, ""}});
    w.add(p->da_data_n, "SCHEMA", "S1");
    // The marker takes the value of the item SCHEMA, so the text becomes S1.ITEMS. _FOREIGN_TABLE
    // drops the qualifier, and a slice such as [1;2] cuts the expanded text to "S1", not the one
    // with the marker.
    p->main_table_s = "?SCHEMA?.ITEMS";
    kk_expect_names(p, {{"_TABLE", true, "S1.ITEMS", blank, ""},
                        {"_FOREIGN_TABLE", true, "ITEMS", blank, ""},
                        {"_TABLE[1;2]", true, "S1", blank, ""}});
    // With two dots, A.S1.ITEMS, the table name must be what follows the last dot; cutting at the
    // first one would give S1.ITEMS.
    p->main_table_s = "A.?SCHEMA?.ITEMS";
    kk_expect_names(p, {{"_FOREIGN_TABLE", true, "ITEMS", blank, ""}});
    // A table text without a qualifier is the table name itself.
    p->main_table_s = "?SCHEMA?_ITEMS";
    kk_expect_names(p, {{"_TABLE", true, "S1_ITEMS", blank, ""}, {"_FOREIGN_TABLE", true, "S1_ITEMS", blank, ""}});
    // A marker that cannot be expanded stays; the name still has its value.
    p->main_table_s = "?NOPE?.ITEMS";
    // This case has both a value and an error message: ok is true and the text is unchanged, yet
    // the name that could not be found is reported.
    kk_expect_names(p, {{"_TABLE", true, "?NOPE?.ITEMS", blank, kk_not_found("NOPE")}});
}

TEST(system_names_results, data_is_the_current_item_in_the_running_phases) {
    kk_program_window w;
    kk_program_l* p = w.top();
    kk_data_l* item = w.add(p->da_data_n, "CODE", "AB12", "X");
    // The stored length differs on purpose from the four characters of "AB12". The answer 6 shows
    // that @LENGTH0 reads this field and does not measure the value.
    item->length0 = 6;
    for (const char* phase : {"DATA", "SET", "PASSWORD", "START"}) {
        SCOPED_TRACE(phase);
        p->kind_s = phase;
        // A running phase alone is not enough: without a current item _DATA is not found. The
        // pointer is cleared in each round because the round before left it set.
        p->current_item_n = nullptr;
        kk_expect_names(p, {{"_DATA", false, "", blank, kk_not_found("_DATA")}});
        p->current_item_n = item;
        // The result carries the kind of the item, 'X', also for a slice; [3] takes "AB12" from
        // its third character to the end. The property @LENGTH0 is a number and so has the kind
        // '+'.
        kk_expect_names(p, {{"_DATA", true, "AB12", 'X', ""},
                            {"_DATA[3]", true, "12", 'X', ""},
                            {"_DATA@LENGTH0", true, "6", '+', ""}});
    }
    // The current item is still set from the loop above, so the phase alone causes the refusal.
    // The lower-case "data" is among these phases because the phase is compared exactly, unlike
    // the system names.
    for (const char* phase : {"BEGIN", "JUDGE", "", "data"}) {
        SCOPED_TRACE(phase);
        p->kind_s = phase;
        // The message repeats the name as the caller wrote it, with its blanks and in lower case.
        kk_expect_names(p, {{"_DATA", false, "", blank, kk_not_found("_DATA")},
                            {" _data ", false, "", blank, kk_not_found(" _data ")}});
    }
}

// ---- escapes, constants and dialect texts ----

TEST(system_names_constants, escapes_constants_and_type_legends) {
    kk_program_window w;
    // A legend is a flat list of codes and their labels, separated by commas. The leading comma is
    // an empty code, whose label here is the default.
    const QString char_legend =
        ",Default(ASCII)[^`~{}]],9,[0-9],A,[0-9A-Z],B,BarCode39,C,[0-9A-Z] or -,D,Date(8),H,ASCII ALL,I,File "
        "Name,M,Name[0-9A-Z_],S,String(ASCII)[^`~{}]],T,DateTime(17),U,Upper(ASCII)[^ `~{}]],V,(ASCII)[^ ],Z,[A-Z]";
    const QString nchar_legend =
        "/,All,*,All+IME,!,Full All,N,Name[0-9A-Z_(Japanese)],:,File Name(Japanese),J,Japanese Only";
    const QString type2 = ",Normal,I,[^IO],L,[a-z],R,[a-z](Reverse),*,Display *,#,Display *[a-z],X,[^{}]";
    // Names such as _A and _Q let a program write characters that have a meaning of their own, as
    // @ does before a property and ? around a marker. _CHECK2_TYPE1 joins the legends for char,
    // nchar, decimal, datetime and float. The INT legend is not part of it; it uses the same codes
    // + and - as the decimal one.
    kk_expect_names(w.top(), {
                                 {"_A", true, "@", blank, ""},
                                 {"_L", true, "{", blank, ""},
                                 {"_R", true, "}", blank, ""},
                                 {"_Q", true, "?", blank, ""},
                                 {"_S", true, "#", blank, ""},
                                 {"_YEN", true, "\\", blank, ""},
                                 {"_YEN@LENGTH", true, "1", '+', ""},
                                 {"_P", true, "/", blank, ""},
                                 {"_PI", true, "3.14159265358979", '+', ""},
                                 {"_PI[1;4]", true, "3.14", '+', ""},
                                 {"_STRING_0_9", true, "0123456789", blank, ""},
                                 {"_STRING_A_Z", true, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", blank, ""},
                                 {"_SQL_CHAR", true, "CHAR", blank, ""},
                                 {"_SQL_DECIMAL", true, "DECIMAL", blank, ""},
                                 {"_SQL_DATE", true, "DATE", blank, ""},
                                 {"_SQL_FLOAT", true, "FLOAT", blank, ""},
                                 {"_SQL_INT", true, "INT", blank, ""},
                                 {"_CHECK2_TYPE1_CHAR", true, char_legend, blank, ""},
                                 {"_CHECK2_TYPE1_NCHAR", true, nchar_legend, blank, ""},
                                 {"_CHECK2_TYPE1_DECIMAL", true, "+,{Numeric}.[0-9],-,{Numeric}-.[0-9]", blank, ""},
                                 {"_CHECK2_TYPE1_INT", true, "+,{Numeric}[0-9],-,{Numeric}-[0-9]", blank, ""},
                                 {"_CHECK2_TYPE1_FLOAT", true, "F,Float", blank, ""},
                                 {"_CHECK2_TYPE1_DATETIME", true, "E,DateTime", blank, ""},
                                 {"_CHECK2_TYPE1", true,
                                  char_legend + "," + nchar_legend +
                                      ",+,{Numeric}.[0-9],-,{Numeric}-.[0-9],E,DateTime,F,Float",
                                  blank, ""},
                                 {"_CHECK2_TYPE2_CHAR", true, type2, blank, ""},
                                 {"_CHECK2_TYPE2_NCHAR", true, type2 + ",K,Kana", blank, ""},
                                 {"_CHECK2_TYPE2_DECIMAL", true, ",Normal,C,No Comma,Z,Display 0,E,C+Z", blank, ""},
                             });
}

TEST(system_names_constants, dialect_texts_of_every_kind_and_before_any) {
    // Columns: no product set, then M, O, I, P, L, D, F, H. Firebird's length and
    // repeat texts are its own functions (it has no LENGTH and no REPEAT).
    struct golden_row {
        const char* name;
        QChar kind;
        // One value for each kind, in the order of the columns above. The index in this list is
        // the position of the kind in the loop below, so a value at the wrong place is compared
        // with another product.
        QVector<QString> values;
    };
    // Expected for every product and also before one is set, so the type list does not depend on
    // the dialect.
    const QString ct = "CHAR,NCHAR,DECIMAL,INT,FLOAT,VARCHAR,NVARCHAR,DATETIME,DATE";
    const QString bars = "||";
    const QString fu = " FOR UPDATE";
    // Some names are spellings of one another: _CL, _C( and _(C open a joined text, and _CR, _C)
    // and _)C close it. Before a product is set most texts are empty, but _FROM and _FOR are
    // already commas. Both have the kind '+', although they give text.
    const QVector<golden_row> rows = {
        {"_C", blank, {"", "+", bars, bars, bars, ",", bars, bars, bars}},
        {"_CL", blank, {"", "", "", "", "", "CONCAT(", "", "", ""}},
        {"_C(", blank, {"", "", "", "", "", "CONCAT(", "", "", ""}},
        {"_(C", blank, {"", "", "", "", "", "CONCAT(", "", "", ""}},
        {"_CR", blank, {"", "", "", "", "", ")", "", "", ""}},
        {"_C)", blank, {"", "", "", "", "", ")", "", "", ""}},
        {"_)C", blank, {"", "", "", "", "", ")", "", "", ""}},
        {"_N", blank, {"", "N", "N", "", "", "", "", "", ""}},
        {"_D", blank, {"", "@", "D", "D", "D", "D", "D", "D", "D"}},
        {"_E", blank, {"", "", ";", ";", ";", ";", ";", ";", ";"}},
        {"_EC", blank, {"", ",", ";", ";", ";", ";", ";", ";", ";"}},
        {"_SET1", blank, {"", "SELECT", "", "", "", "", "", "", ""}},
        {"_SET2", blank, {"", "=", ":=", "=", "=", "=", "=", "=", "="}},
        {"_SUBSTR", blank,
         {"", "SUBSTRING", "SUBSTR", "SUBSTR", "SUBSTR", "SUBSTRING", "SUBSTRING", "SUBSTRING", "SUBSTR"}},
        {"_FROM", '+', {",", ",", ",", ",", ",", ",", " FROM ", " FROM ", ","}},
        {"_FOR", '+', {",", ",", ",", ",", ",", ",", " FOR ", " FOR ", ","}},
        {"_REPEAT", blank, {"", "REPLICATE", "LPAD", "REPEAT", "REPEAT", "REPEAT", "LPAD", "LPAD", "LPAD"}},
        {"_LOCK1", blank, {"", "(UPDLOCK)", "", "", "", "", "", "", ""}},
        {"_LOCK2", blank, {"", "", fu, " FOR UPDATE WITH RS", fu, fu, fu, fu, fu}},
        {"_SQL_DATETIME", blank,
         {"", "DATETIME", "TIMESTAMP", "TIMESTAMP", "TIMESTAMP", "DATETIME", "TIMESTAMP", "TIMESTAMP", "TIMESTAMP"}},
        {"_SQL_VARCHAR", blank,
         {"", "VARCHAR", "VARCHAR2", "VARCHAR", "VARCHAR", "VARCHAR", "VARCHAR", "VARCHAR", "VARCHAR"}},
        {"_SQL_NCHAR", blank, {"", "NCHAR", "NCHAR", "CHAR", "CHAR", "CHAR", "CHAR", "CHAR", "MCHAR"}},
        {"_SQL_NVARCHAR", blank,
         {"", "NVARCHAR", "NVARCHAR2", "VARCHAR", "VARCHAR", "VARCHAR", "VARCHAR", "VARCHAR", "MVARCHAR"}},
        {"_SQL_NULL", blank, {"", "NULL", "NULL", "", "", "", "", "NULL", "NULL"}},
        {"_SQL_LENGTH", '+',
         {"", "DATALENGTH", "LENGTH", "LENGTH", "LENGTH", "LENGTH", "CHAR_LENGTH", "LENGTH", "LENGTH"}},
        {"_SQL_CHAR_SET", blank, {"", "", "", "", "", "", "CHARACTER SET UTF8", "", ""}},
        {"_NOW_DATE", blank,
         {"", "GETDATE()", "SYSDATE", "CURRENT DATE", "CURRENT_DATE", "CURRENT_DATE", "CURRENT_DATE", "CURRENT_DATE",
          "CURRENT_DATE"}},
        {"_NOW0", blank,
         {"", "GETDATE()", "SYSDATE", "CURRENT TIMESTAMP", "CURRENT_TIMESTAMP", "NOW()", "CURRENT_TIMESTAMP",
          "CURRENT_TIMESTAMP", "CURRENT_TIMESTAMP"}},
        {"_NOW8", blank,
         {"", "CONVERT(CHAR(8),GETDATE(),112)", "TO_CHAR(SYSDATE,'YYYYMMDD')", "REPLACE(CHAR(CURRENT DATE),'-','')",
          "TO_CHAR(CURRENT_DATE,'YYYYMMDD')", "LEFT(REPLACE(CURRENT_DATE,'-',''),8)",
          "LEFT(REPLACE(CURRENT_DATE,'-',''),8)",
          "SUBSTRING(REPLACE(CAST(CURRENT_DATE AS CHAR(10)),'-','') FROM 1 FOR 8)",
          "REPLACE(CAST(CURRENT_DATE AS CHAR(10)),'-','')"}},
        {"_NOW17", blank,
         {"", "REPLACE(REPLACE(REPLACE(REPLACE(CONVERT(CHAR(23),GETDATE(),121),'-',''),':',''),'.',''),' ','')",
          "TO_CHAR(SYSDATE,'YYYYMMDDHH24MISS')||'000'",
          "CAST(REPLACE(REPLACE(CHAR(CURRENT TIMESTAMP),'-',''),'.','') AS CHAR(17))",
          "TO_CHAR(CURRENT_TIMESTAMP,'YYYYMMDDHH24MISSMS')",
          "LEFT(CONCAT(REPLACE(REPLACE(REPLACE(REPLACE(NOW(),'-',''),':',''),'.',''),' ',''),'000'),17)",
          "LEFT(REPLACE(REPLACE(REPLACE(REPLACE(CURRENT_TIMESTAMP,'-',''),':',''),'.',''),' ',''),17)",
          "SUBSTRING(REPLACE(REPLACE(REPLACE(REPLACE(CAST(CURRENT_TIMESTAMP AS CHAR(24)),'-',''),':',''),'.',''),"
          "' ','') FROM 1 FOR 17)",
          "REPLACE(REPLACE(REPLACE(CAST(CURRENT_TIMESTAMP AS CHAR(20)),'-',''),':',''),' ','')||'000'"}},
        {"_RAND()", blank,
         {"", "RAND()", "CAST(DBMS_RANDOM.VALUE AS NUMBER(38,15))", "RAND()", "RANDOM()", "RAND()", "RAND()", "RAND()",
          "RAND()"}},
        {"_UTF8_GET", '+', {"1", "1", "1", "3", "1", "3", "4", "1", "1"}},
        {"_UTF8_SET", '+', {"1", "1", "1", "3", "1", "1", "1", "1", "1"}},
        {"_LOGIN_ID_ADMIN", blank, {"", "SA", "SYSTEM", "db2inst1", "postgres", "K_ROOT", "SYSDBA", "kuser", "root"}},
        {"_FUNC_RETURNS", blank,
         {"", " RETURNS ", " RETURN ", " RETURNS ", " RETURNS ", " RETURNS ", " RETURNS ", " RETURNS ", " RETURNS "}},
        {"_FUNC_BEGIN", blank,
         {"", " AS BEGIN RETURN ", " AS ", " LANGUAGE SQL CONTAINS SQL NO EXTERNAL ACTION DETERMINISTIC RETURN ",
          " AS $SENTENCE__SENTENCE$ ", " RETURN (", "", "", "  LANGUAGE SQL BEGIN RETURN "}},
        {"_FUNC_END", blank, {"", " END ", " ", " ", " $SENTENCE__SENTENCE$ LANGUAGE SQL;", ")", "", "", " END "}},
        {"_OBJECT_BEGIN", blank,
         {"", " BEGIN ", " BEGIN ", " BEGIN ", " AS $SENTENCE__SENTENCE$ ", " BEGIN ", " ", " BEGIN ", " BEGIN "}},
        {"_OBJECT_END", blank,
         {"", " END;END ", " END;END;", " END;END ", " END; $SENTENCE__SENTENCE$ LANGUAGE 'plpgsql';", " END;END ",
          " END ", " END;END ", " END;END "}},
        {"_OBJECT_AS", blank, {"", " AS ", " AS ", "", " RETURNS INT ", "", " AS ", "", ""}},
        {"_OBJECT_MAIN", blank,
         {"", " BEGIN ", " BEGIN ", " BEGIN ", " BEGIN ", " BEGIN ", " BEGIN ", " BEGIN ", " BEGIN "}},
        {"_PROC", blank, {"", "EXEC", "CALL", "CALL", "SELECT", "CALL", "EXECUTE PROCEDURE", "CALL", "CALL"}},
        {"_PROC_L", blank, {"", "", "(", "(", "(", "(", "(", "(", "("}},
        {"_PROC_R", blank, {"", "", ")", ")", ")", ")", ")", ")", ")"}},
        {"_CHECK_TYPE", blank, {ct, ct, ct, ct, ct, ct, ct, ct, ct}},
        {"_CHECK1_TYPE", blank, {ct, ct, ct, ct, ct, ct, ct, ct, ct}},
    };
    // Symfoware's administrator is the one who runs the program.
    environment_guard user("USERNAME", "kuser");
    // The blank in front stands for no product and moves the products to the positions 1 to 8.
    // kk_name_kinds must therefore keep the order M, O, I, P, L, D, F, H that the columns use.
    const QString kinds = " " + kk_name_kinds;
    for (int k = 0; k < kinds.size(); ++k) {
        SCOPED_TRACE(std::string("kind ") + kinds.at(k).toLatin1());
        // A new window for each kind, because the first round needs one in which no product was
        // ever set.
        kk_program_window w;
        w.z->system_code = "S";
        if (k > 0)
            kk_use_kind(w, kinds.at(k));
        for (const golden_row& row : rows) {
            // Checked before the value is taken: at() must not be called with an index outside the
            // list, so a row that lacks a column stops the test with its name instead.
            ASSERT_EQ(row.values.size(), 9) << row.name;
            kk_expect_names(w.top(), {{row.name, true, row.values.at(k), row.kind, ""}});
        }
    }
}

TEST(system_names_constants, dialect_texts_combine_as_programs_write_them) {
    kk_program_window w;
    kk_use_kind(w, 'D');
    kk_expect_names(w.top(), {{"_SUBSTR", true, "SUBSTRING", blank, ""}});
    kk_zz_l out;
    // The markers are replaced where they stand, and nothing is added between them. The blanks
    // around FROM and FOR come from the texts themselves, " FROM " and " FOR ".
    ASSERT_TRUE(w.mt.edit_b(&out, "?_SUBSTR?(X?_FROM?1?_FOR?2)"));
    EXPECT_EQ(out.word_s, "SUBSTRING(X FROM 1 FOR 2)");
    // The same window changes its product, and the same program text now gives commas in place of
    // the two words. The dialect texts must thus follow the current kind. The result also replaces
    // the earlier one in out and is not appended to it.
    kk_use_kind(w, 'O');
    ASSERT_TRUE(w.mt.edit_b(&out, "?_SUBSTR?(X?_FROM?1?_FOR?2)"));
    EXPECT_EQ(out.word_s, "SUBSTR(X,1,2)");
    // For this product the opening and closing texts are empty and only the middle one, ||,
    // remains. The next product fills all three, so the same program text becomes CONCAT(A,B).
    // Programs must write all three markers to work on both.
    ASSERT_TRUE(w.mt.edit_b(&out, "?_CL?A?_C?B?_CR?"));
    EXPECT_EQ(out.word_s, "A||B");
    kk_use_kind(w, 'L');
    ASSERT_TRUE(w.mt.edit_b(&out, "?_CL?A?_C?B?_CR?"));
    EXPECT_EQ(out.word_s, "CONCAT(A,B)");
}
