// The author's guide (docs/authoring.md) followed as a newcomer would: its set-up
// command on a server without the system, its worked example driven in the form window
// in REAL and in TEST, a job changed and loaded again without the administrator, the
// rights the set-up gives, the passwords it sends the server only in the form the server
// keeps, the help and driver list it promises, the job it gives for a login of a
// permission with the grant and login lines beside it, and its fields with choices.
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>
#include <gtest/gtest.h>

#include "kk_form_window.h"
#include "kk_listbox2_l.h"
#include "kk_listbox_l.h"
#include "kk_paint_l.h"
#include "kk_paint_list_l.h"
#include "kk_password_l.h"
#include "kk_sql_l.h"
#include "kk_set_up_command.h"
#include "kk_set_up_system.h"
#include "kk_test_db.h"
#include "kk_z_mt_l.h"

namespace {

std::string s(const QString& text) { return text.toStdString(); }

const QString root_dir = QString(KK_FIXTURES_DIR) + "/../..";
const QString example_dir = root_dir + "/docs/example";

// The worked example's passwords. Every system has a code of its own, a case's or a
// suite's with the process id in it, so that tests running at the same time never share
// one.
const struct {
    const char* environment;
    const char* password;
} shop_passwords[] = {{"REAL", "Shop real'1"}, {"TEST", "Shop-test-2"}, {"LINK", "Shop\\link3"}};

QString shop_password_s(QString environment) {
    for (const auto& p : shop_passwords)
        if (environment == p.environment)
            return p.password;
    return {};
}

using namespace kk_set_up;

}  // namespace

TEST(authoring, help_prints_the_usage_on_standard_output_with_no_display) {
    const struct {
        const char* program;
        const char* argument;
        const char* head;
        const char* names;
    } cases[] = {
        {"kxmenu", "--help", "usage: kxmenu LANG OPTIONS SETTINGS.K", "KK_HOME_ROOT"},
        {"kxmenu", "-h", "usage: kxmenu LANG OPTIONS SETTINGS.K", "ZZZZZZ_ABORT=NO"},
        {"kxroot", "--help", "usage: kxroot PROGRAM", "30 s"},
        {"kxroot", "-h", "usage: kxroot PROGRAM", "30 s"},
    };
    for (const auto& c : cases) {
        const run_result r = run(QString(KK_BINARY_DIR) + "/" + c.program, {c.argument}, {},
                                 {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}});
        EXPECT_EQ(r.code, 0) << c.program << " " << c.argument << " " << s(r.err);
        EXPECT_TRUE(r.out.startsWith(c.head)) << c.program << " " << c.argument << " " << s(r.out);
        EXPECT_TRUE(r.out.contains(c.names)) << c.program << " " << c.argument;
        EXPECT_EQ(s(r.err), "") << c.program << " " << c.argument;
    }
}

TEST(authoring, the_system_driver_list_names_the_mariadb_driver_of_the_connection_text) {
    const run_result r = run("odbcinst", {"-q", "-d", "-n", "MariaDB ODBC 3.1 Driver"}, {},
                             {{"ODBCSYSINI", ""}, {"ODBCINSTINI", ""}});
    EXPECT_EQ(r.code, 0) << s(r.out) << s(r.err);
    EXPECT_TRUE(r.out.contains("libmaodbc.so")) << s(r.out);
}

TEST(authoring, the_password_program_reads_the_password_from_standard_input_only) {
    kk_test_home home;
    const QString program = QString(KK_BINARY_DIR) + "/kxpassword";
    home.z->setup_text = "TST-SETUP";
    const run_result stored = run(program, {"REAL"}, "TST-SETUP\nTstReal_pw1\n");
    EXPECT_EQ(stored.code, 0) << s(stored.err);
    EXPECT_EQ(stored.out, home.z->password->pwddb_s("TstReal_pw1", "_PASSWORD_REAL", "IN") + "\n");
    const run_result person = run(program, {"--person", "P1"}, "TST-SETUP\nPW1\n");
    EXPECT_EQ(person.code, 0) << s(person.err);
    EXPECT_EQ(person.out, home.z->password->pwd_s("P1", "TST-SETUP", "PW1") + "\n");
    // A password or a set-up text as an argument is no form of the command; the set-up
    // text of the older forms is refused with where it goes now.
    const struct {
        QStringList arguments;
        bool setup_argument;
    } refused_forms[] = {
        {{"REAL", "TST-SETUP"}, true},
        {{"--person", "P1", "TST-SETUP"}, true},
        {{"REAL", "TST-SETUP", "TstReal_pw1"}, false},
        {{"--verifier", "TstReal_pw1"}, false},
        {{"PROD"}, false},
        {{}, false},
    };
    for (const auto& c : refused_forms) {
        const run_result refused = run(program, c.arguments, "TST-SETUP\nTstReal_pw1\n");
        EXPECT_EQ(refused.code, 2) << s(c.arguments.join(' '));
        EXPECT_EQ(s(refused.out), "") << s(c.arguments.join(' '));
        EXPECT_EQ(refused.err.startsWith("kxpassword: the set-up text is no argument"), c.setup_argument)
            << s(c.arguments.join(' ')) << ": " << s(refused.err);
    }
    // The password alone, as the older forms read it, is taken for the set-up text.
    for (const QStringList& arguments : {QStringList{"REAL"}, QStringList{"--person", "P1"}}) {
        const run_result alone = run(program, arguments, "TstReal_pw1\n");
        EXPECT_EQ(alone.code, 1) << s(arguments.join(' '));
        EXPECT_EQ(s(alone.out), "") << s(arguments.join(' '));
        EXPECT_EQ(s(alone.err), "kxpassword: no password on standard input (the line after the set-up text)\n");
    }
}

namespace {

const QString new_system = root_dir + "/scripts/new-system.sh";

// The password lines of the set-up command: ADMIN first unless left out, then those of
// the environments named.
QByteArray passwords_s(bool admin, QStringList environments = {"REAL", "TEST", "LINK"}) {
    return password_lines(admin, shop_password_s, environments);
}

// SQL run by the server's own client as a login of an environment of the system (its
// user class D DBO, I INP or O OUT), with that environment's master schema or database
// as the default when asked; the rows come out as TAB-separated lines.
run_result as_login(kk_test_db::product p, QString code, QString environment, QString user_class, QByteArray sql,
                    bool side_default) {
    const QString e = environment.left(1);
    const QString side = "k_" + code.toLower() + "_" + e.toLower() + "_m_zzzz";
    if (p == kk_test_db::postgresql) {
        QString options = "-c client_min_messages=warning";
        if (side_default)
            options += " -c search_path=" + side;
        return run(kk_test_db::psql_program_s(),
                   {"-X", "-q", "-t", "-A", "-F", "\t", "-v", "ON_ERROR_STOP=1", "-h", kk_test_db::host_s(), "-U",
                    "k_" + code.toLower() + "_" + e.toLower() + "_" + user_class.toLower() + "_zzzz", "-d",
                    "k_" + code.toLower()},
                   sql, {{"PGPASSWORD", shop_password_s(environment)}, {"PGOPTIONS", options}});
    }
    QStringList arguments = {"--no-defaults",
                             "--protocol=TCP",
                             "-N",
                             "-B",
                             "-h",
                             kk_test_db::host_s(),
                             "-u",
                             "K_" + code + "_" + e + "_" + user_class.toUpper() + "_ZZZZ"};
    if (side_default)
        arguments << side;
    return run("mariadb", arguments, sql, {{"MYSQL_PWD", shop_password_s(environment)}});
}

run_result as_dbo(kk_test_db::product p, QString code, QString environment, QByteArray sql, bool side_default) {
    return as_login(p, code, environment, "D", sql, side_default);
}

// The job lines of a side as "number|text" lines.
QStringList program_rows(kk_test_db::product p, QString code, QString environment, QString job) {
    const run_result r =
        as_dbo(p, code, environment,
               ("SELECT SYSTEM_SEQ, SYSTEM_PROGRAM FROM ZZZZZZ_K_PROGRAM_TABLE WHERE SYSTEM_JOB='" + job +
                "' ORDER BY SYSTEM_SEQ;")
                   .toUtf8(),
               true);
    return QString(r.out).replace('\t', '|').split('\n', Qt::SkipEmptyParts);
}

// A copy of the example's folder, with files replaced or added.
QString example_copy(const kk_test_home& home, QString name, QList<QPair<QString, QByteArray>> files) {
    const QString folder = home.path(name);
    QDir().mkpath(folder);
    for (const QString& file : QDir(example_dir).entryList(QDir::Files))
        QFile::copy(example_dir + "/" + file, folder + "/" + file);
    for (const auto& file : files) {
        QFile::remove(folder + "/" + file.first);
        QFile out(folder + "/" + file.first);
        out.open(QIODevice::WriteOnly);
        out.write(file.second);
    }
    return folder;
}

}  // namespace

TEST(authoring, the_set_up_command_prints_its_whole_usage_on_help) {
    for (const char* option : {"--help", "-h"}) {
        const run_result r = run(new_system, {option});
        EXPECT_EQ(r.code, 0) << option << " " << s(r.err);
        EXPECT_EQ(s(r.err), "") << option;
        EXPECT_TRUE(r.out.startsWith("   scripts/new-system.sh [options] KIND SERVER CODE HOME")) << s(r.out);
        for (const char* part :
             {"--jobs-only", "--help", "ADMIN=...", "REAL=...", "TEST=...", "LINK=...", "printable ASCII",
              "MENU_ROWS.TXT", "SHOP010101.TXT", "[0000n0]", "KK_PASSWORD_PROGRAM"})
            EXPECT_TRUE(r.out.contains(part)) << option << ": " << part;
    }
    // A wrong command line gets the same text as an error.
    const run_result wrong = run(new_system, {"P", "127.0.0.1"});
    EXPECT_EQ(wrong.code, 2);
    EXPECT_EQ(s(wrong.out), "");
    EXPECT_TRUE(wrong.err.contains("LINK=...")) << s(wrong.err);
}

// A folder the set-up would load only in part is refused whole, before the server or
// the home is touched: no server listens where these runs point.
TEST(authoring, the_set_up_command_refuses_a_jobs_folder_it_would_load_in_part) {
    const struct {
        const char* file;
        const char* content;
        const char* message;
    } cases[] = {
        {"CUSTOMER.TXT", "* not a job\n", "CUSTOMER.TXT: a job file is named by its job code, e.g. SHOP010101.TXT"},
        {"shop010101.txt", "PROGRAM=INPUT\n",
         "shop010101.txt: a job file is named by its job code, e.g. SHOP010101.TXT"},
        {"SHOP010100.TXT", "PROGRAM=INPUT\n", "SHOP010100.TXT: a job file is named by its job code"},
        {"MENU_ROWS.TXT", "* a comment\nEN\tSHOP000000\tShop\tX\tZZZZ\tOUTPUT\n\nEN SHOP010000 Sales X ZZZZ OUTPUT\n",
         "MENU_ROWS.TXT line 4: the fields are separated by TAB"},
        {"MENU_ROWS.TXT", "EN\tSHOP01\tSales\n", "MENU_ROWS.TXT line 1: the menu path is four capitals and six digits"},
        {"SHOP010102.TXT", "PROGRAM=NOT\nFORM=Caf\xe9\n", "SHOP010102.TXT: not a UTF-8 text"},
    };
    // Each refusal in a home of its own, all of them side by side.
    struct refusal {
        const char* file;
        const char* message;
        std::unique_ptr<kk_test_home> home;
        std::unique_ptr<started_run> started;
    };
    std::vector<refusal> refusals;
    for (kk_test_db::product p : {kk_test_db::postgresql, kk_test_db::mariadb}) {
        for (const auto& c : cases) {
            for (const bool jobs_only : {false, true}) {
                refusal r{c.file, c.message, std::make_unique<kk_test_home>(), nullptr};
                QStringList options = {"--jobs", example_copy(*r.home, "jobs", {{c.file, c.content}})};
                if (jobs_only)
                    options << "--jobs-only";
                QDir().mkpath(r.home->path("site/K/BINK32"));
                options << (p == kk_test_db::postgresql ? "P" : "L") << "127.0.0.9" << "SHPNONE"
                        << r.home->path("site");
                r.started = std::make_unique<started_run>(new_system, options, passwords_s(!jobs_only));
                refusals.push_back(std::move(r));
            }
        }
    }
    for (refusal& c : refusals) {
        const run_result r = c.started->result();
        EXPECT_EQ(r.code, 1) << c.file << " " << s(r.out) << s(r.err);
        EXPECT_TRUE(r.err.contains(c.message)) << c.file << ": " << s(r.err);
        EXPECT_EQ(s(r.out), "") << c.file;
        EXPECT_EQ(QDir(c.home->path("site/K/BINK32")).entryList(QDir::Files).size(), 0) << c.file;
    }
}

// The guide quotes what the set-up command prints for a job file that is not UTF-8:
// the one line, word for word, with the folder where it writes "...".
TEST(authoring, the_guide_quotes_the_line_a_job_file_that_is_not_utf8_gets) {
    QFile guide(root_dir + "/docs/authoring.md");
    ASSERT_TRUE(guide.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(guide.readAll()).replace('\n', ' ');
    const int at = text.indexOf("A job file that is not UTF-8 is refused");
    ASSERT_GE(at, 0);
    const QRegularExpressionMatch quoted = QRegularExpression("`([^`]*not a UTF-8 text)`").match(text, at);
    ASSERT_TRUE(quoted.hasMatch());
    kk_test_home home;
    const QString folder = example_copy(home, "jobs", {{"SHOP010102.TXT", "PROGRAM=NOT\nFORM=Caf\xe9\n"}});
    QDir().mkpath(home.path("site/K/BINK32"));
    const run_result r =
        run(new_system, {"--jobs", folder, "P", "127.0.0.9", "SHPNONE", home.path("site")}, passwords_s(true));
    EXPECT_EQ(r.code, 1) << s(r.err);
    EXPECT_EQ(s(r.err), s(QString(quoted.captured(1)).replace("...", folder) + "\n"));
}

namespace {

struct example_case {
    kk_test_db::product product;
    const char* environment;
};

// The worked example's system on a product, which the cases of both environments share:
// the set-up command run twice as the guide says, in a home of its own, then the
// example's table on both sides and its dictionary rows; what each step said and left.
struct example_system {
    explicit example_system(kk_test_db::product p)
        : code(process_code(p == kk_test_db::postgresql ? "SWP" : "SWL")),
          settings(h.home.path("K/BINK32/" + code + ".K")) {
        const QStringList arguments = setup_arguments(p, code, h.home.root(), {"--jobs", example_dir});
        for (round& r : rounds) {
            r.said = run(new_system, arguments, passwords_s(true));
            QFile file(settings);
            r.settings_read = file.open(QIODevice::ReadOnly);
            r.settings_line = file.readAll();
            if (r.said.code != 0 || !r.settings_read)
                return;
        }
        // The example's table on both sides, each made by its own DBO login as the guide
        // says.
        QFile table_sql(example_dir + "/customer.sql");
        table_read = table_sql.open(QIODevice::ReadOnly);
        const QByteArray table_text = table_sql.readAll();
        for (const char* side : {"REAL", "TEST"})
            tables << as_dbo(p, code, side, table_text, true);
        // Its dictionary rows, which the runtime reads from REAL in either environment.
        QFile dictionary_sql(example_dir + "/dictionary.sql");
        dictionary_read = dictionary_sql.open(QIODevice::ReadOnly);
        dictionary = as_dbo(p, code, "REAL", dictionary_sql.readAll(), true);
    }
    const QString code;
    kk_form_home h;
    const QString settings;
    struct round {
        run_result said;
        bool settings_read = false;
        QByteArray settings_line;
    } rounds[2];
    bool table_read = false, dictionary_read = false;
    QList<run_result> tables;  // REAL, TEST
    run_result dictionary;
};

class worked_example : public testing::TestWithParam<example_case> {
protected:
    static void TearDownTestSuite() { systems.release(); }
    static inline shared_systems<example_system> systems;
};

}  // namespace

TEST_P(worked_example, the_set_up_command_then_the_menu_runs_the_job_that_adds_a_customer) {
    const kk_test_db::product p = GetParam().product;
    const QString environment = GetParam().environment;
    KK_REQUIRE_TEST_DB(p);
    // The runtime and the second connection reach MariaDB through the system's driver
    // list, as on a machine set up by scripts/setup.sh alone.
    const variable_left_out system_drivers("ODBCSYSINI");
    example_system& example = systems.of(p);
    const QString code = example.code;

    // The set-up command, twice: the second run changes nothing in the home.
    const QString settings = example.settings;
    QByteArray first;
    for (int round = 0; round < 2; ++round) {
        const run_result& r = example.rounds[round].said;
        ASSERT_EQ(r.code, 0) << "round " << round << ": " << s(r.out) << s(r.err);
        EXPECT_EQ(s(r.err), "") << "round " << round;
        EXPECT_TRUE(r.out.contains(QString("settings file ") + settings + (round == 0 ? " written" : " up to date")))
            << s(r.out);
        EXPECT_TRUE(r.out.contains("12 logins")) << s(r.out);
        EXPECT_TRUE(
            r.out.endsWith("menu file K32_MENU.TXT, 8 menu rows and 1 job (10 lines) loaded into REAL and TEST\n"))
            << s(r.out);
        ASSERT_TRUE(example.rounds[round].settings_read);
        const QByteArray line = example.rounds[round].settings_line;
        if (round == 0)
            first = line;
        EXPECT_EQ(line, first);
    }
    EXPECT_EQ(QString::fromUtf8(first).split('\t').size(), 11) << s(QString::fromUtf8(first));

    // The example's table on both sides and its dictionary rows.
    ASSERT_TRUE(example.table_read);
    ASSERT_EQ(example.tables.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const char* side = i == 0 ? "REAL" : "TEST";
        const run_result& made = example.tables[i];
        ASSERT_EQ(made.code, 0) << side << " " << s(made.out) << s(made.err);
    }
    ASSERT_TRUE(example.dictionary_read);
    ASSERT_EQ(example.dictionary.code, 0) << s(example.dictionary.err);
    // The customer the case adds goes again after it (and after its windows), so that
    // the other environment's case finds the example's two; the case's windows run in a
    // home of its own.
    const at_exit added_goes{[&] {
        const run_result r = as_dbo(p, code, environment, "DELETE FROM CUSTOMER WHERE CUST_CODE = 'C003';", true);
        EXPECT_EQ(r.code, 0) << s(r.err);
    }};
    kk_form_home h;
    kk_copy_bin(example.h, h);

    // The menu, its one job, the query and a customer added on an empty line.
    // An error goes to the abort file, not to a box that waits for a click.
    kxmenu_l* w = h.open({"EN", "/", code + ".K", "SHOP0100", environment, "ZZZZZZ_ABORT=NO"});
    ASSERT_FALSE(w->closed_b()) << s(h.abort_lines().join("\n"));
    w->activateWindow();
    ASSERT_TRUE(kk_wait_for([&] { return w->z_mt_n->sw_keyboard == 1; }));
    ASSERT_EQ(s(h.waiting()), "DATA=CHOICE");
    const auto enter = [&](QString text) {
        QTest::keyClicks(w, text);
        QTest::keyClick(w, Qt::Key_Return);
    };
    enter("01");
    ASSERT_TRUE(h.wait_at("SET=_DUMMY")) << s(h.waiting()) << " " << s(h.abort_lines().join("\n"));
    EXPECT_EQ(s(h.z->job_code), "SHOP010101");
    kk_program_l* form = h.top();
    QTest::keyClick(w, Qt::Key_Return);
    ASSERT_TRUE(kk_wait_for([&] { return form->record_count_i == 2 && !w->busy_b(); }))
        << s(h.abort_lines().join("\n"));
    // The column heads are the dictionary's titles.
    kk_paint_l* heads = form->paint_list_n->find_n(7, 14);
    ASSERT_TRUE(heads);
    EXPECT_EQ(s(heads->text_s), "Code   Name                           City");
    QTest::keyClick(w, Qt::Key_Left);
    ASSERT_TRUE(h.wait_at("START=_START")) << s(h.waiting());
    for (int record = 2; record <= 3; ++record) {
        QTest::keyClick(w, Qt::Key_Down);
        ASSERT_TRUE(kk_wait_for([&] { return form->record_no_i == record; })) << record;
    }
    enter("2");
    ASSERT_TRUE(h.wait_at("DATA=CUST_CODE")) << s(h.waiting()) << " " << s(h.z->error_text);
    enter("C003");
    ASSERT_TRUE(h.wait_at("DATA=CUST_NAME")) << s(h.z->error_text);
    enter("Cole Ltd");
    ASSERT_TRUE(h.wait_at("DATA=CUST_CITY")) << s(h.z->error_text);
    enter("Hull");
    ASSERT_TRUE(h.wait_at("START=_START")) << s(h.waiting()) << " " << s(h.z->error_text);
    EXPECT_EQ(s(h.abort_lines().join("\n")), "");

    // Another connection reads the new customer with its audit columns in the side the
    // job ran in; the other side keeps its two.
    const QByteArray query =
        "SELECT CUST_CODE,CUST_NAME,CUST_CITY,Z_CANCEL,Z_LAST_JOB,LENGTH(TRIM(Z_ADD)) FROM CUSTOMER "
        "ORDER BY CUST_CODE;";
    for (const char* side : {"REAL", "TEST"}) {
        const run_result r = as_dbo(p, code, side, query, true);
        ASSERT_EQ(r.code, 0) << s(r.err);
        QStringList rows;
        for (const QString& row : r.out.split('\n', Qt::SkipEmptyParts)) {
            QStringList values = row.split('\t');
            for (QString& value : values)
                value = value.trimmed();
            rows << values.join("|");
        }
        QStringList expected = {"C001|Ada Stores|Leeds|||0", "C002|Brook & Sons|York|||0"};
        if (environment == side)
            expected << "C003|Cole Ltd|Hull||SHOP010101|17";
        EXPECT_EQ(rows, expected) << side;
    }

    // The runtime's grants to PUBLIC on MariaDB find the system's logins by name in the
    // account table, under the rights the set-up gave the DBO login.
    if (p == kk_test_db::mariadb) {
        kk_sql_l* sql = w->z_mt_n->sql_n;
        const QString table = "k_" + code.toLower() + "_" + environment.left(1).toLower() + "_m_zzzz.CUSTOMER";
        sql->define_table_b(table, "DBO");
        sql->grant_all(table, "TABLE", "PUBLIC", "DBO", 0);
        const QString stem = "K_" + code + "_" + environment.left(1);
        for (const QString& login : {stem + "_I_ZZZZ@'%'", stem + "_O_ZZZZ@'" + kk_test_db::host_s() + "'"})
            EXPECT_TRUE(sql->grant_users_s.contains(login)) << s(login) << " " << s(sql->grant_users_s);
    }

    // Escape leaves the job for its menu, and the menu's "(Escape ends)" holds.
    QTest::keyClick(w, Qt::Key_Escape);
    ASSERT_TRUE(h.wait_at("DATA=CHOICE")) << s(h.waiting()) << " " << s(h.z->error_text);
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_TRUE(kk_wait_for([&] { return w->closed_b(); })) << s(h.waiting()) << " " << s(h.abort_lines().join("\n"));

    // A window in Japanese reads the Japanese menu rows: its menu lists them, its job
    // starts and shows the Japanese titles of the dictionary.
    h.window.reset();
    kk_form_home ja;
    kk_copy_bin(h, ja);
    w = ja.open({"JA", "/", code + ".K", "SHOP0100", environment, "ZZZZZZ_ABORT=NO"});
    ASSERT_FALSE(w->closed_b()) << s(ja.abort_lines().join("\n"));
    w->activateWindow();
    ASSERT_TRUE(kk_wait_for([&] { return w->z_mt_n->sw_keyboard == 1; })) << s(ja.waiting());
    ASSERT_EQ(s(ja.waiting()), "DATA=CHOICE");
    EXPECT_EQ(s(ja.top()->get_data_s("T1") + "|" + ja.top()->get_data_s("T2")), "ショップ|販売");
    enter("01");
    ASSERT_TRUE(ja.wait_at("SET=_DUMMY")) << s(ja.waiting()) << " " << s(ja.abort_lines().join("\n"));
    form = ja.top();
    QTest::keyClick(w, Qt::Key_Return);
    ASSERT_TRUE(kk_wait_for([&] { return form->record_count_i == 3 && !w->busy_b(); }))
        << s(ja.abort_lines().join("\n"));
    heads = form->paint_list_n->find_n(7, 14);
    ASSERT_TRUE(heads);
    EXPECT_EQ(s(heads->text_s), "コード   名前                           都市");
    QTest::keyClick(w, Qt::Key_Escape);
    ASSERT_TRUE(ja.wait_at("DATA=CHOICE")) << s(ja.waiting()) << " " << s(ja.z->error_text);
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_TRUE(kk_wait_for([&] { return w->closed_b(); })) << s(ja.waiting());
    EXPECT_EQ(s(ja.abort_lines().join("\n")), "");
}

INSTANTIATE_TEST_SUITE_P(servers, worked_example,
                         testing::Values(example_case{kk_test_db::postgresql, "REAL"},
                                         example_case{kk_test_db::postgresql, "TEST"},
                                         example_case{kk_test_db::mariadb, "REAL"},
                                         example_case{kk_test_db::mariadb, "TEST"}),
                         [](const testing::TestParamInfo<example_case>& info) {
                             return product_name(info.param.product) + "_" + info.param.environment;
                         });

namespace {

// The system that the suite's cases share on a product, set up once without jobs in a
// home of its own.
struct plain_system {
    explicit plain_system(kk_test_db::product p) : code(process_code(p == kk_test_db::postgresql ? "SUP" : "SUL")) {
        made = run(new_system, setup_arguments(p, code, h.home.root(), {}), passwords_s(true));
    }
    const QString code;
    kk_form_home h;
    run_result made;
};

class set_up_server : public testing::TestWithParam<kk_test_db::product> {
protected:
    static void TearDownTestSuite() { systems.release(); }
    static inline shared_systems<plain_system> systems;
};

// The worked example's customer table on REAL of a system, for one case: made at once
// as the DBO login, dropped again when the object goes (after the case's windows, when
// it is made before them).
struct example_table {
    example_table(kk_test_db::product p, QString code) : p(p), code(code) {
        QFile sql(example_dir + "/customer.sql");
        if (sql.open(QIODevice::ReadOnly))
            made = as_dbo(p, code, "REAL", sql.readAll(), true);
        else
            made.err = "no " + sql.fileName();
    }
    ~example_table() {
        const run_result r = as_dbo(p, code, "REAL", "DROP TABLE IF EXISTS CUSTOMER;", true);
        EXPECT_EQ(r.code, 0) << s(r.err);
    }
    const kk_test_db::product p;
    const QString code;
    run_result made;
};

// Files of the guide (jobs, a menu file) and their menu rows loaded, with the example's
// jobs and rows, into the system as the guide says: without the administrator, from a
// folder in the home.
run_result load_files(kk_test_db::product p, QString code, const kk_test_home& home,
                      QList<QPair<QString, QString>> files, QString menu_rows) {
    QFile rows_file(example_dir + "/MENU_ROWS.TXT");
    if (!rows_file.open(QIODevice::ReadOnly))
        return {};
    QList<QPair<QString, QByteArray>> written;
    for (const auto& file : files)
        written.append({file.first, (file.second + "\n").toUtf8()});
    written.append({"MENU_ROWS.TXT", rows_file.readAll() + (menu_rows + "\n").toUtf8()});
    const QString folder = example_copy(home, "jobs", written);
    return run(new_system, setup_arguments(p, code, home.root(), {"--jobs-only", "--jobs", folder}),
               passwords_s(false, {"REAL", "TEST"}));
}

// The job of a section of the guide (its block that starts the program) and the menu row
// of its code in that section.
struct guide_job {
    guide_job(QString heading, QString job_code) {
        for (const QStringList& b : guide_blocks(heading)) {
            if (b.first() == "PROGRAM=NOT")
                text = b.join('\n');
            else if (b.first().startsWith("EN\t" + job_code + "\t"))
                row = b.first();
        }
    }
    QString text, row;
};

// A case's home on the suite's system with the example's table and files of the guide
// loaded into the system; the menu rows, jobs and table go again once the home's windows
// are gone.
struct guide_loaded {
    guide_loaded(kk_test_db::product p, plain_system& suite, QList<QPair<QString, QString>> files, QString menu_rows)
        : code(suite.code), loaded_jobs{p, suite.code, "SHOP"}, table{p, suite.code} {
        kk_copy_bin(suite.h, h);
        if (table.made.code == 0)
            loaded = load_files(p, code, h.home, files, menu_rows);
    }
    // A job's window in REAL once it waits for the keyboard; null, with the failure
    // added, when it closes or does not get there.
    kxmenu_l* open(QString job) {
        kxmenu_l* w = h.open({"EN", "/", code + ".K", job, "REAL", "ZZZZZZ_ABORT=NO"});
        if (w->closed_b()) {
            ADD_FAILURE() << s(job) << " closed at its start: " << s(h.abort_lines().join("\n"));
            return nullptr;
        }
        w->activateWindow();
        if (!kk_wait_for([&] { return w->z_mt_n->sw_keyboard == 1 && !w->busy_b(); })) {
            ADD_FAILURE() << s(job) << " waits for no key: " << s(h.abort_lines().join("\n"));
            return nullptr;
        }
        return w;
    }
    const QString code;
    const jobs_of_menu loaded_jobs;
    const example_table table;
    kk_form_home h;
    run_result loaded;
};

}  // namespace

// A changed job goes in with the passwords of REAL and TEST alone, line n of its file
// as line number n x 10, and a compile error names that line; a wrong form query shows
// only at the first query key.
TEST_P(set_up_server, a_jobs_only_load_replaces_the_jobs_as_the_dbo_logins) {
    const kk_test_db::product p = GetParam();
    KK_REQUIRE_TEST_DB(p);
    const variable_left_out system_drivers("ODBCSYSINI");
    plain_system& suite = systems.of(p);
    ASSERT_EQ(suite.made.code, 0) << s(suite.made.err);
    const QString code = suite.code;
    // What the case loads into the suite's system goes again after it, once its windows
    // are gone: the example's menu rows and jobs, and its table.
    const jobs_of_menu loaded_jobs{p, code, "SHOP"};
    const example_table table{p, code};
    ASSERT_EQ(table.made.code, 0) << s(table.made.err);
    kk_form_home h;
    kk_copy_bin(suite.h, h);

    const QByteArray job = "* The customer job, broken in line 4.\n"
                           "PROGRAM=INPUT,X1,?_MX?CUSTOMER\n"
                           "* a comment line, counted and left out\n"
                           "DATA=CUST_NAME{30,0,S,L\n"
                           "FORM=@@@@@@@@@@\n";
    // A menu row may leave a field empty between two TABs.
    QFile rows_file(example_dir + "/MENU_ROWS.TXT");
    ASSERT_TRUE(rows_file.open(QIODevice::ReadOnly));
    const QByteArray menu_rows = rows_file.readAll() + "EN\tSHOP010102\tSpare\t\t\tOUTPUT\r\n";
    const QString folder = example_copy(h.home, "jobs", {{"SHOP010101.TXT", job}, {"MENU_ROWS.TXT", menu_rows}});
    const QStringList options = {"--jobs-only", "--jobs", folder};
    const run_result loaded = run(new_system, setup_arguments(p, code, h.home.root(), options),
                                  passwords_s(false, {"REAL", "TEST"}));
    ASSERT_EQ(loaded.code, 0) << s(loaded.out) << s(loaded.err);
    EXPECT_EQ(s(loaded.out),
              s("new-system.sh: " + code + " on " + kk_test_db::host_s() +
                (p == kk_test_db::postgresql ? " (PostgreSQL)" : " (MariaDB)") +
                ": menu file K32_MENU.TXT, 9 menu rows and 1 job (3 lines) loaded into REAL and TEST as " +
                (p == kk_test_db::postgresql ? "k_" + code.toLower() + "_r_d_zzzz and k_" + code.toLower() + "_t_d_zzzz"
                                             : "K_" + code + "_R_D_ZZZZ and K_" + code + "_T_D_ZZZZ") +
                "\n"));
    const QStringList rows = {"20|PROGRAM=INPUT,X1,?_MX?CUSTOMER", "40|DATA=CUST_NAME{30,0,S,L",
                              "50|FORM=@@@@@@@@@@"};
    for (const char* side : {"REAL", "TEST"})
        EXPECT_EQ(program_rows(p, code, side, "SHOP010101"), rows) << side;
    EXPECT_TRUE(QFile::exists(h.home.path("K/BINK32/K32_MENU.TXT")));
    for (const char* side : {"REAL", "TEST"}) {
        const run_result spare =
            as_dbo(p, code, side,
                   "SELECT SYSTEM_MENU, SYSTEM_SECURITY, SYSTEM_PERMISSION, SYSTEM_PROGRAM_KIND FROM "
                   "ZZZZZZ_K_MENU_TABLE WHERE SYSTEM_MENU3='02';",
                   true);
        QStringList values = spare.out.trimmed().split('\t');
        for (QString& value : values)
            value = value.trimmed();
        EXPECT_EQ(s(values.join("|")), "Spare||ZZZZ|OUTPUT") << side << " " << s(spare.err);
    }

    // The error names line 4 of the file.
    kxmenu_l* w = h.open({"EN", "/", code + ".K", "SHOP010101", "REAL", "ZZZZZZ_ABORT=NO"});
    ASSERT_TRUE(kk_wait_for([&] { return w->closed_b() || !h.abort_lines().isEmpty(); }));
    EXPECT_TRUE(h.abort_lines().join("\n").contains("[000040] DATA=CUST_NAME{30,0,S,L"))
        << s(h.abort_lines().join("\n"));
    h.window.reset();

    // A job compiles without running its form query, so a start with ZZZZZZ_ABORT=NO
    // reports nothing; the query runs at the first query key. Its error goes to the abort
    // file with the job and the line of its SQL=, and with the server's code in front to
    // the error table.
    QFile example_job(example_dir + "/SHOP010101.TXT");
    ASSERT_TRUE(example_job.open(QIODevice::ReadOnly));
    const QByteArray job_text = example_job.readAll();
    const QByteArray good_sql = "SELECT CUST_CODE,CUST_NAME,CUST_CITY,Z_CANCEL FROM ?_MX?CUSTOMER ORDER BY CUST_CODE";
    ASSERT_TRUE(job_text.contains("SQL=" + good_sql + "\n"));
    const QByteArray bad_sql = QByteArray(good_sql).replace("CUST_NAME,", "CUST_NAMEX,");
    QString abort_text;
    const QString bad_folder =
        example_copy(h.home, "bad_query", {{"SHOP010101.TXT", QByteArray(job_text).replace(good_sql, bad_sql)}});
    const run_result bad_load =
        run(new_system, setup_arguments(p, code, h.home.root(), {"--jobs-only", "--jobs", bad_folder}),
            passwords_s(false, {"REAL", "TEST"}));
    ASSERT_EQ(bad_load.code, 0) << s(bad_load.err);
    {
        kk_form_home query;
        kk_copy_bin(h, query);
        w = query.open({"EN", "/", code + ".K", "SHOP010101", "REAL", "ZZZZZZ_ABORT=NO"});
        w->activateWindow();
        ASSERT_TRUE(kk_wait_for([&] { return w->z_mt_n->sw_keyboard == 1; })) << s(query.abort_lines().join("\n"));
        ASSERT_EQ(s(query.waiting()), "SET=_DUMMY");
        EXPECT_EQ(s(query.abort_lines().join("\n")), "");
        QTest::keyClick(w, Qt::Key_Return);
        ASSERT_TRUE(kk_wait_for([&] { return w->closed_b(); })) << s(query.waiting());
        query.window.reset();
        abort_text = query.abort_lines().join("\n");
    }
    EXPECT_TRUE(abort_text.contains("CUST_NAMEX", Qt::CaseInsensitive)) << s(abort_text);
    EXPECT_TRUE(abort_text.endsWith("SQL= (job SHOP010101, line [000090]) ")) << s(abort_text);
    EXPECT_FALSE(abort_text.contains("DB[")) << s(abort_text);
    const run_result logged = as_dbo(p, code, "REAL",
                                     "SELECT SYSTEM_ERROR FROM ZZZZZZ_K_ERROR_TABLE WHERE UPPER(SYSTEM_ERROR) LIKE "
                                     "'%CUST_NAMEX%';",
                                     true);
    EXPECT_TRUE(logged.out.startsWith(p == kk_test_db::postgresql ? "DB[P42703]" : "DB[L1054]")) << s(logged.out);
    EXPECT_TRUE(logged.out.trimmed().endsWith("SQL= (job SHOP010101, line [000090])")) << s(logged.out);

    // The guide's check of a query: its text with ?_MX? made the side's schema or
    // database, run as the login of the job's kind (INP for an INPUT job).
    const QByteArray side = "k_" + code.toLower().toUtf8() + "_r_m_zzzz.";
    for (const QByteArray& sql : {good_sql, bad_sql}) {
        const run_result r = as_login(p, code, "REAL", "I", QByteArray(sql).replace("?_MX?", side) + ";", false);
        if (sql == good_sql) {
            EXPECT_EQ(r.code, 0) << s(r.err);
            EXPECT_EQ(r.out.count('\n'), 2) << s(r.out);
        } else {
            EXPECT_NE(r.code, 0);
            EXPECT_TRUE(r.err.contains("CUST_NAMEX", Qt::CaseInsensitive)) << s(r.err);
        }
    }

    // A wrong password of either side loads neither.
    const QStringList before = program_rows(p, code, "REAL", "SHOP010101");
    const run_result refused =
        run(new_system, setup_arguments(p, code, h.home.root(), {"--jobs-only", "--jobs", example_dir}),
            "REAL=" + shop_password_s("REAL").toUtf8() + "\nTEST=wrong\n");
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains("the DBO login of TEST")) << s(refused.err);
    EXPECT_EQ(program_rows(p, code, "REAL", "SHOP010101"), before);
}

// The logins get what the runtime's statements need and no more, also over an earlier
// set-up that gave more.
TEST_P(set_up_server, the_logins_hold_only_the_rights_the_runtime_needs) {
    const kk_test_db::product p = GetParam();
    KK_REQUIRE_TEST_DB(p);
    const bool pg = p == kk_test_db::postgresql;
    kk_form_home own;
    plain_system& suite = systems.of(p);
    kk_copy_bin(suite.h, own);
    const QString code = suite.code;
    const QString lower = code.toLower();
    // %C stands for the system's code, %c for it in lower case, %n for its length and
    // four; a refused statement fails with the product's refusal, not any error.
    const struct {
        kk_test_db::product product;
        const char* environment;
        const char* statement;
        const char* refusal;  // nullptr: allowed
    } cases[] = {
        // The runtime's grants to PUBLIC read the login names, never the password hashes.
        {kk_test_db::mariadb, "REAL", "SELECT DISTINCT user FROM mysql.user WHERE LEFT(user,%n) IN('K_%C_R','K_%C_T')",
         nullptr},
        {kk_test_db::mariadb, "TEST", "SELECT DISTINCT user FROM mysql.user WHERE LEFT(user,%n) IN('K_%C_T')", nullptr},
        {kk_test_db::mariadb, "REAL", "SELECT authentication_string FROM mysql.user", "denied"},
        {kk_test_db::mariadb, "TEST", "SELECT User, Password FROM mysql.user", "denied"},
        {kk_test_db::mariadb, "REAL", "SELECT * FROM mysql.global_priv", "denied"},
        {kk_test_db::mariadb, "REAL", "CREATE TEMPORARY TABLE k_%c_r_m_zzzz.KK_T (A INT)", "denied"},
        {kk_test_db::mariadb, "REAL", "CREATE TABLE k_%c_r_w_zzzz.KK_T (A INT); DROP TABLE k_%c_r_w_zzzz.KK_T",
         nullptr},
        // Every object lives in the system's own schemas.
        {kk_test_db::postgresql, "REAL", "CREATE TABLE public.kk_t (a INT)", "permission denied"},
        {kk_test_db::postgresql, "TEST", "CREATE TEMP TABLE kk_t (a INT)", "permission denied"},
        {kk_test_db::postgresql, "TEST", "CREATE TABLE k_%c_t_w_zzzz.kk_t (a INT); DROP TABLE k_%c_t_w_zzzz.kk_t",
         nullptr},
    };
    // What an earlier set-up gave.
    const QByteArray wider = pg ? ("GRANT TEMPORARY ON DATABASE k_" + lower + " TO k_" + lower +
                                   "_t_d_zzzz; GRANT USAGE, CREATE ON SCHEMA public TO k_" + lower + "_r_d_zzzz;")
                                      .toUtf8()
                                : ("GRANT SELECT ON mysql.user TO 'K_" + code + "_R_D_ZZZZ'@'%', 'K_" + code +
                                   "_T_D_ZZZZ'@'%'; GRANT ALL PRIVILEGES ON k_" + lower + "_r_m_zzzz.* TO 'K_" + code +
                                   "_R_D_ZZZZ'@'%' WITH GRANT OPTION;")
                                      .toUtf8();
    // The suite's system, then the set-up again over the wider rights, which takes them
    // back.
    for (int round = 0; round < 2; ++round) {
        if (round == 1) {
            const run_result given = as_admin(p, code, wider);
            ASSERT_EQ(given.code, 0) << s(given.err);
        }
        const run_result made =
            round == 0 ? suite.made : run(new_system, setup_arguments(p, code, own.home.root(), {}), passwords_s(true));
        ASSERT_EQ(made.code, 0) << s(made.err);
        for (const auto& c : cases) {
            if (c.product != p)
                continue;
            const QString statement = QString(c.statement)
                                          .replace("%C", code)
                                          .replace("%c", lower)
                                          .replace("%n", QString::number(code.size() + 4));
            const run_result r = as_dbo(p, code, c.environment, (statement + ";").toUtf8(), false);
            EXPECT_EQ(r.code == 0, c.refusal == nullptr)
                << "round " << round << ": " << s(statement) << " " << s(r.err);
            if (c.refusal) {
                EXPECT_TRUE(r.err.contains(c.refusal)) << "round " << round << ": " << s(statement) << " " << s(r.err);
            } else if (statement.startsWith("SELECT DISTINCT")) {
                EXPECT_TRUE(r.out.contains("K_" + code + "_T_O_ZZZZ")) << s(r.out);
            }
        }
    }
    // The rights go to a side's schemas or databases whole: the INP and OUT logins change
    // the system tables there as any other table, and none of the other side's.
    const struct {
        const char* environment;
        const char* user_class;
        const char* table;
        bool allowed;
    } system_tables[] = {
        {"REAL", "I", "k_%c_r_m_zzzz.ZZZZZZ_K_PROGRAM_TABLE", true},
        {"REAL", "O", "k_%c_r_m_zzzz.ZZZZZZ_K_MENU_TABLE", true},
        {"TEST", "I", "k_%c_t_m_zzzz.ZZZZZZ_K_DICTIONARY_TABLE", true},
        {"TEST", "O", "k_%c_t_m_zzzz.ZZZZZZ_K_SECURITY_TABLE", true},
        {"TEST", "I", "k_%c_r_m_zzzz.ZZZZZZ_K_PROGRAM_TABLE", false},
    };
    for (const auto& c : system_tables) {
        const QString table = QString(c.table).replace("%c", lower);
        const run_result r = as_login(p, code, c.environment, c.user_class,
                                      ("DELETE FROM " + table + " WHERE Z_CANCEL='?';").toUtf8(), false);
        EXPECT_EQ(r.code == 0, c.allowed) << c.environment << " " << c.user_class << " " << s(table) << " " << s(r.err);
    }
}

INSTANTIATE_TEST_SUITE_P(servers, set_up_server, testing::Values(kk_test_db::postgresql, kk_test_db::mariadb),
                         [](const testing::TestParamInfo<kk_test_db::product>& info) {
                             return product_name(info.param);
                         });

namespace {

// SQL as PostgreSQL's administrator in the database postgres, from standard input.
void as_postgres(const QString& sql) {
    const run_result r = run(kk_test_db::psql_program_s(),
                             {"-X", "-q", "-v", "ON_ERROR_STOP=1", "-h", kk_test_db::host_s(), "-U", "postgres", "-d",
                              "postgres"},
                             sql.toUtf8(), {{"PGPASSWORD", kk_test_db::admin_password_s()}});
    EXPECT_EQ(r.code, 0) << s(sql) << " " << s(r.err);
}

// What the server recorded of the statements it received while the action ran: the
// statement lines of PostgreSQL's log, the query entries of MariaDB's general log. That
// log is the server's own: every test that switches it on and off holds a lock, on a
// session of its own, while it reads it.
QStringList server_log(kk_test_db::product p, const QStringList& databases, const std::function<void()>& action) {
    QStringList log;
    if (p == kk_test_db::postgresql) {
        // Every statement of a session in one of the databases is logged while the action
        // runs; other tests' sessions there are only logged too. The setting stays in the
        // catalog, so it goes again on every road out.
        const auto log_statements = [&](const QString& setting) {
            QString sql;
            for (const QString& database : databases)
                sql += "ALTER DATABASE " + database + " " + setting + ";\n";
            as_postgres(sql);
        };
        QFile file(qEnvironmentVariable("KK_TEST_PG_DIR") + "/server.log");
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << s(file.fileName());
        file.seek(file.size());
        {
            at_exit reset{[&] { log_statements("RESET log_statement"); }};
            log_statements("SET log_statement = 'all'");
            action();
        }
        return QString::fromUtf8(file.readAll()).split('\n');
    }
    const QString lock_name = "authoring_general_log";
    {
        QSqlDatabase lock = kk_test_db::open(p, lock_name, "K_ROOT", kk_test_db::admin_password_s());
        QSqlQuery q(lock);
        const auto one = [&](QString statement) {
            const bool done = q.exec(statement) && q.next();
            EXPECT_TRUE(done) << s(statement) << " " << s(q.lastError().text());
            return done ? q.value(0).toString() : QString();
        };
        if (lock.isOpen() && one("SELECT GET_LOCK('kk general log', 60)") == "1") {
            // The table keeps what earlier runs and other tests logged.
            const QString since = one("SELECT CAST(NOW(6) AS CHAR)");
            const QString log_output = one("SELECT @@GLOBAL.log_output");
            EXPECT_TRUE(q.exec("SET GLOBAL log_output='TABLE'") && q.exec("SET GLOBAL general_log=ON"))
                << s(q.lastError().text());
            action();
            EXPECT_TRUE(q.exec("SET GLOBAL general_log=OFF")) << s(q.lastError().text());
            EXPECT_TRUE(q.exec("SET GLOBAL log_output='" + log_output + "'")) << s(q.lastError().text());
            EXPECT_TRUE(
                q.exec("SELECT CONVERT(argument USING utf8mb4) FROM mysql.general_log WHERE command_type='Query' AND "
                       "event_time >= '" +
                       since + "'"))
                << s(q.lastError().text());
            while (q.next())
                log << q.value(0).toString();
            one("SELECT RELEASE_LOCK('kk general log')");
        } else {
            ADD_FAILURE() << "the general log stayed locked by another test for 60 s, or the lock failed: "
                          << s(lock.lastError().text());
        }
        q.finish();
        lock.close();
    }
    QSqlDatabase::removeDatabase(lock_name);
    return log;
}

}  // namespace

// The server records every statement it receives: the set-up's logins go in with the
// form of the password that the server keeps, the clear passwords stand nowhere in its
// log, and the logins still log in with them.
TEST_P(set_up_server, the_set_up_command_sends_the_server_no_clear_password) {
    const kk_test_db::product p = GetParam();
    KK_REQUIRE_TEST_DB(p);
    const bool pg = p == kk_test_db::postgresql;
    // The suite's system, set up again: every run sends the logins' passwords.
    plain_system& suite = systems.of(p);
    ASSERT_EQ(suite.made.code, 0) << s(suite.made.err);
    const QString code = suite.code;
    kk_form_home own;
    kk_copy_bin(suite.h, own);
    kk_test_home& home = own.home;
    const QString database = "k_" + code.toLower();
    if (pg) {
        // A password is set only where the login does not already log in with it.
        as_postgres("SELECT format('ALTER ROLE %I PASSWORD NULL', rolname) FROM pg_roles WHERE rolname LIKE '" +
                    database + "\\_%'\n\\gexec\n");
    }
    run_result made;
    const QStringList log = server_log(p, {"postgres", database}, [&] {
        made = run(new_system, setup_arguments(p, code, home.root(), {}), passwords_s(true));
    });
    ASSERT_EQ(made.code, 0) << s(made.out) << s(made.err);

    for (const char* environment : {"REAL", "TEST", "LINK"}) {
        const QString password = shop_password_s(environment);
        // Also as a literal of the product would carry it.
        const QString literal = pg ? QString(password).replace("'", "''")
                                   : QString(password).replace("\\", "\\\\").replace("'", "\\'");
        for (const QString& text : {password, literal})
            EXPECT_TRUE(log.filter(text).isEmpty()) << environment << ": " << s(log.filter(text).join("\n"));
        const QString e = QString(environment).left(1);
        const QString statement =
            pg ? "ALTER ROLE k_" + code.toLower() + "_" + e.toLower() + "_d_zzzz PASSWORD 'SCRAM-SHA-256$4096:"
               : "ALTER USER 'K_" + code + "_" + e + "_D_ZZZZ'@'%' IDENTIFIED WITH mysql_native_password AS '*";
        EXPECT_EQ(log.filter(statement).size(), 1)
            << environment << " " << s(log.filter(code, Qt::CaseInsensitive).join("\n"));
    }
    for (const char* environment : {"REAL", "TEST"}) {
        const run_result r = as_dbo(p, code, environment, "SELECT 1;", false);
        EXPECT_EQ(r.code, 0) << environment << " " << s(r.err);
    }
    // A login of LINK with its password, and refused with another.
    const struct {
        const char* password;
        bool logs_in;
    } links[] = {{"Shop\\link3", true}, {"Shop-wrong", false}};
    for (const auto& l : links) {
        const run_result r =
            pg ? run(kk_test_db::psql_program_s(),
                     {"-X", "-q", "-h", kk_test_db::host_s(), "-U", "k_" + code.toLower() + "_l_o_zzzz", "-d",
                      "k_" + code.toLower(), "-c", "SELECT 1"},
                     {}, {{"PGPASSWORD", l.password}})
               : run("mariadb",
                     {"--no-defaults", "--protocol=TCP", "-h", kk_test_db::host_s(), "-u", "K_" + code + "_L_O_ZZZZ",
                      "-e", "SELECT 1"},
                     {}, {{"MYSQL_PWD", l.password}});
        EXPECT_EQ(r.code == 0, l.logs_in) << l.password << " " << s(r.err);
    }
}

// The guide's job that makes the OUT login of a permission, loaded and run as the guide
// says, leaves a login that logs in with REAL's password. On PostgreSQL the same job
// without its grant leaves one that is refused until the guide's psql line grants it.
TEST_P(set_up_server, the_guides_job_makes_a_login_that_logs_in) {
    const kk_test_db::product p = GetParam();
    KK_REQUIRE_TEST_DB(p);
    const variable_left_out system_drivers("ODBCSYSINI");
    const bool pg = p == kk_test_db::postgresql;
    plain_system& suite = systems.of(p);
    ASSERT_EQ(suite.made.code, 0) << s(suite.made.err);
    const QString code = suite.code;
    const QString host = kk_test_db::host_s();
    // The guide's names of the system SHP, its passwords and its server, made this test's.
    const auto ours = [&](QString text) {
        return text.replace("K_SHP_", "K_" + code + "_")
            .replace("k_shp", "k_" + code.toLower())
            .replace("127.0.0.1", host)
            .replace("admin-pw", shell_word(kk_test_db::admin_password_s()))
            .replace("shop-real", shell_word(shop_password_s("REAL")));
    };
    const QList<QStringList> blocks = guide_blocks("### Statements as another login, and logins a job makes");
    // A block whose first line starts so and that holds the text, or a line of a block.
    const auto block = [&](QString start, QString holding) {
        for (const QStringList& b : blocks)
            if (b.first().startsWith(start) && b.join('\n').contains(holding))
                return ours(b.join('\n'));
        ADD_FAILURE() << "the guide has no block of " << s(start) << " with " << s(holding);
        return QString();
    };
    const auto line = [&](QString start) {
        for (const QStringList& b : blocks)
            for (const QString& l : b)
                if (l.startsWith(start))
                    return ours(l);
        ADD_FAILURE() << "the guide has no line of " << s(start);
        return QString();
    };
    const QString job = block("PROGRAM=NOT", pg ? "{LOGIN}" : "{%}");
    const QString menu_row = line("EN\tSHOP010102\t");
    const QString grant = line("PGPASSWORD=admin-pw");
    const QString logs_in = line(pg ? "PGPASSWORD=shop-real" : "MYSQL_PWD=shop-real");
    ASSERT_FALSE(job.isEmpty() || menu_row.isEmpty() || grant.isEmpty() || logs_in.isEmpty());
    const QString login = "K_" + code + "_R_O_ABCD";
    const QByteArray drop = pg ? ("DO $$BEGIN IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '" + login.toLower() +
                                  "') THEN REVOKE ALL ON DATABASE k_" + code.toLower() + " FROM " + login +
                                  "; DROP ROLE " + login + "; END IF; END$$;")
                                     .toUtf8()
                               : ("DROP USER IF EXISTS '" + login + "'@'%', '" + login + "'@'" + host + "';").toUtf8();

    // The job as the guide gives it; on PostgreSQL also without its grant, which the
    // guide's psql line then gives.
    QList<bool> by_psql = {false};
    if (pg)
        by_psql << true;
    // The jobs it loads into the suite's system go again after it.
    const jobs_of_menu loaded_jobs{p, code, "SHOP"};
    for (const bool psql : by_psql) {
        SCOPED_TRACE(psql ? "granted by psql" : "granted by the job");
        kk_form_home h;
        kk_copy_bin(suite.h, h);
        const run_result dropped = as_admin(p, code, drop);
        ASSERT_EQ(dropped.code, 0) << s(dropped.err);
        QString text = job;
        if (psql) {
            const int from = text.indexOf("LOGIN_SQL{GRANT");
            ASSERT_GE(from, 0) << s(text);
            text.remove(from, text.indexOf("};", from) + 2 - from);
        }
        const run_result loaded = load_files(p, code, h.home, {{"SHOP010102.TXT", text}}, menu_row);
        ASSERT_EQ(loaded.code, 0) << s(loaded.out) << s(loaded.err);

        kxmenu_l* w = h.open({"EN", "/", code + ".K", "SHOP010102", "REAL", "ZZZZZZ_ABORT=NO"});
        ASSERT_FALSE(w->closed_b()) << s(h.abort_lines().join("\n"));
        w->activateWindow();
        ASSERT_TRUE(kk_wait_for([&] { return w->z_mt_n->sw_keyboard == 1; })) << s(h.abort_lines().join("\n"));
        ASSERT_EQ(s(h.waiting()), "DATA=ADMIN_PW");
        QTest::keyClicks(w, kk_test_db::admin_password_s());
        QTest::keyClick(w, Qt::Key_Return);
        ASSERT_TRUE(kk_wait_for([&] { return w->closed_b(); })) << s(h.waiting()) << " " << s(h.z->error_text);
        EXPECT_EQ(s(h.abort_lines().join("\n")), "");

        const run_result first = run("bash", {"-c", logs_in});
        if (psql) {
            EXPECT_NE(first.code, 0);
            EXPECT_TRUE(first.err.contains("permission denied for database \"k_" + code.toLower() + "\""))
                << s(first.err);
            const run_result granted = run("bash", {"-c", grant});
            ASSERT_EQ(granted.code, 0) << s(granted.err);
            const run_result then = run("bash", {"-c", logs_in});
            EXPECT_EQ(then.code, 0) << s(then.err);
        } else {
            EXPECT_EQ(first.code, 0) << s(first.err);
        }
        EXPECT_EQ(as_admin(p, code, drop).code, 0);
    }
}

// The guide's transaction job, loaded and run as the guide says: after each field
// another session, the OUT login through the server's own client, reads what the guide's
// table says it reads, and the job's file holds the transaction's own changes.
TEST_P(set_up_server, the_guides_transaction_job_is_seen_outside_as_the_guide_says) {
    const kk_test_db::product p = GetParam();
    KK_REQUIRE_TEST_DB(p);
    const variable_left_out system_drivers("ODBCSYSINI");
    plain_system& suite = systems.of(p);
    ASSERT_EQ(suite.made.code, 0) << s(suite.made.err);
    const QString code = suite.code;
    const guide_job job("## 13. Transactions", "SHOP010104");
    ASSERT_FALSE(job.text.isEmpty() || job.row.isEmpty());
    guide_loaded g(p, suite, {{"SHOP010104.TXT", job.text}}, job.row);
    ASSERT_EQ(g.table.made.code, 0) << s(g.table.made.err);
    ASSERT_EQ(g.loaded.code, 0) << s(g.loaded.out) << s(g.loaded.err);
    kk_form_home& h = g.h;

    // C001's city and whether C009 is there, as a session of its own reads them.
    const auto outside = [&] {
        const run_result r = as_login(p, code, "REAL", "O",
                                      "SELECT CUST_CITY FROM CUSTOMER WHERE CUST_CODE='C001';\n"
                                      "SELECT COUNT(*) FROM CUSTOMER WHERE CUST_CODE='C009';\n",
                                      true);
        EXPECT_EQ(r.code, 0) << s(r.err);
        return QString(r.out).replace('\n', ' ').trimmed();
    };
    const QString out_change = p == kk_test_db::postgresql
                                   ? "committed by login change (k_" + code.toLower() + "_r_i_zzzz/k_" +
                                         code.toLower() + "_r_o_zzzz)"
                                   : "committed by login change (K_" + code + "_R_I_ZZZZ/K_" + code + "_R_O_ZZZZ)";
    // The field, what the other session reads after Enter there, and what the field NOTE
    // then shows.
    const struct {
        const char* field;
        const char* outside;
        QString note;
    } steps[] = {
        {"ALONE", "Bath 0", ""},
        {"HELD", "Bath 0", ""},
        {"STORED", "Deal 0", ""},
        {"UNDONE", "Deal 0", ""},
        {"CHANGED", "Hull 0", out_change},
        {"LOADED", "Hull 0", out_change},
        {"TAKEN", "Hull 0", out_change},
        {"ENDED", "Hull 0", ""},
    };
    kxmenu_l* w = g.open("SHOP010104");
    ASSERT_TRUE(w);
    EXPECT_EQ(outside(), "Leeds 0");
    for (int i = 0; i < int(std::size(steps)); ++i) {
        const auto& step = steps[i];
        SCOPED_TRACE(step.field);
        ASSERT_EQ(s(h.waiting()), std::string("DATA=") + step.field) << s(h.abort_lines().join("\n"));
        QTest::keyClick(w, Qt::Key_Return);
        if (i + 1 < int(std::size(steps))) {
            ASSERT_TRUE(h.wait_at(QString("DATA=") + steps[i + 1].field))
                << s(h.waiting()) << " " << s(h.z->error_text) << " " << s(h.abort_lines().join("\n"));
            EXPECT_EQ(s(h.top()->get_data_s("NOTE").trimmed()), s(step.note));
            // The form's first line, under the window's title and status lines.
            const kk_paint_l* note = h.top()->paint_list_n->find_n(4, 1);
            ASSERT_TRUE(note);
            EXPECT_EQ(s(note->text_s.trimmed()), s(step.note));
        } else {
            ASSERT_TRUE(kk_wait_for([&] { return w->closed_b(); })) << s(h.waiting());
        }
        EXPECT_EQ(s(outside()), step.outside);
        if (QString(step.field) == "LOADED") {
            QFile seen(h.home.path("K/TMP/SHOP010104SEEN.TXT"));
            ASSERT_TRUE(seen.open(QIODevice::ReadOnly)) << s(seen.fileName());
            EXPECT_EQ(s(QString::fromUtf8(seen.readAll())), "C001\tKent\nC002\tYork\nC009\tEly\n");
        }
    }
    EXPECT_EQ(s(h.abort_lines().join("\n")), "");
    h.window.reset();
}

// The guide's menu file that lists the entries of its level, loaded with the job of its
// transactions section: SQL1_MENU gives the menu system's row and the parent rows too,
// which the menu skips, and the number of an entry typed starts that entry's job.
TEST_P(set_up_server, the_guides_menu_lists_the_entries_of_its_level_and_starts_one) {
    const kk_test_db::product p = GetParam();
    KK_REQUIRE_TEST_DB(p);
    const variable_left_out system_drivers("ODBCSYSINI");
    plain_system& suite = systems.of(p);
    ASSERT_EQ(suite.made.code, 0) << s(suite.made.err);
    QString menu;
    for (const QStringList& b : guide_blocks("## 7. Menus and jobs"))
        if (b.first() == "BEGIN")
            menu = b.join('\n');
    const guide_job job("## 13. Transactions", "SHOP010104");
    ASSERT_FALSE(menu.isEmpty() || job.text.isEmpty() || job.row.isEmpty());
    guide_loaded g(p, suite, {{"K32_MENU.TXT", menu}, {"SHOP010104.TXT", job.text}}, job.row);
    ASSERT_EQ(g.table.made.code, 0) << s(g.table.made.err);
    ASSERT_EQ(g.loaded.code, 0) << s(g.loaded.out) << s(g.loaded.err);
    kk_form_home& h = g.h;

    kxmenu_l* w = g.open("SHOP0101");
    ASSERT_TRUE(w);
    ASSERT_EQ(s(h.waiting()), "DATA=CHOICE") << s(h.abort_lines().join("\n"));
    // The five rows the guide names, and the two entries the form shows of them.
    EXPECT_EQ(s(h.top()->get_data_s("_SQL1_COUNT")), "5");
    EXPECT_EQ(s(h.top()->get_data_s("N").trimmed()), "2");
    EXPECT_EQ(s(h.top()->get_data_s("E1").trimmed()), "01 Customers: add, change, cancel");
    EXPECT_EQ(s(h.top()->get_data_s("E2").trimmed()), "04 Transactions");
    QTest::keyClicks(w, "04");
    QTest::keyClick(w, Qt::Key_Return);
    ASSERT_TRUE(h.wait_at("DATA=ALONE")) << s(h.waiting()) << " " << s(h.abort_lines().join("\n"));
    EXPECT_EQ(s(h.z->job_code), "SHOP010104");
    QTest::keyClick(w, Qt::Key_Escape);
    ASSERT_TRUE(h.wait_at("DATA=CHOICE")) << s(h.waiting()) << " " << s(h.abort_lines().join("\n"));
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_TRUE(kk_wait_for([&] { return w->closed_b(); })) << s(h.waiting());
    EXPECT_EQ(s(h.abort_lines().join("\n")), "");
    h.window.reset();
}

// The guide's job that starts another window with EXE_K: the built kxmenu opens in the
// same home on the job named, takes the pair as its common item, changes the customer and
// ends, while the first window waits at its field.
TEST_P(set_up_server, the_guides_exe_k_job_starts_a_window_that_gets_its_pair) {
    const kk_test_db::product p = GetParam();
    KK_REQUIRE_TEST_DB(p);
    const variable_left_out system_drivers("ODBCSYSINI");
    plain_system& suite = systems.of(p);
    ASSERT_EQ(suite.made.code, 0) << s(suite.made.err);
    const QString code = suite.code;
    QString starter, started, rows;
    for (const QStringList& b : guide_blocks("### A job that starts another window: `EXE_K`")) {
        if (b.first() == "PROGRAM=NOT" && b.join('\n').contains("EXE_K"))
            starter = b.join('\n');
        else if (b.first() == "PROGRAM=NOT")
            started = b.join('\n');
        else if (b.first().startsWith("EN\tSHOP010105\t"))
            rows = b.join('\n');
    }
    ASSERT_FALSE(starter.isEmpty() || started.isEmpty() || rows.isEmpty());
    guide_loaded g(p, suite, {{"SHOP010105.TXT", starter}, {"SHOP010106.TXT", started}}, rows);
    ASSERT_EQ(g.table.made.code, 0) << s(g.table.made.err);
    ASSERT_EQ(g.loaded.code, 0) << s(g.loaded.out) << s(g.loaded.err);
    kk_form_home& h = g.h;
    // The window it starts is the built kxmenu, and finds the home as kxmenu does.
    h.z->exe_name = QString(KK_BINARY_DIR) + "/kxmenu";
    const QByteArray home_before = qgetenv("KK_HOME_ROOT");
    qputenv("KK_HOME_ROOT", h.home.root().toLocal8Bit());
    const at_exit home_back{[&] {
        if (home_before.isNull())
            qunsetenv("KK_HOME_ROOT");
        else
            qputenv("KK_HOME_ROOT", home_before);
    }};
    const auto city = [&] {
        const run_result r = as_login(p, code, "REAL", "O", "SELECT CUST_CITY FROM CUSTOMER WHERE CUST_CODE='C001';", true);
        return QString(r.out).trimmed();
    };
    ASSERT_EQ(s(city()), "Leeds");

    kxmenu_l* w = g.open("SHOP010105");
    ASSERT_TRUE(w);
    ASSERT_EQ(s(h.waiting()), "DATA=CITY");
    QTest::keyClicks(w, "Bath Spa");
    QTest::keyClick(w, Qt::Key_Return);
    EXPECT_TRUE(kk_wait_for([&] { return city() == "Bath Spa"; }))
        << s(city()) << " " << s(h.z->error_text) << " " << s(h.abort_lines().join("\n"));
    EXPECT_FALSE(w->closed_b());
    EXPECT_EQ(s(h.waiting()), "DATA=CITY");
    EXPECT_EQ(s(h.abort_lines().join("\n")), "");
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_TRUE(kk_wait_for([&] { return w->closed_b(); })) << s(h.waiting());
    h.window.reset();
}

// The guide's fields with a list of choices, in a window of their own: what each takes,
// picked from its list or typed, and what it refuses.
TEST(authoring, a_field_with_choices_takes_what_its_list_or_its_ranges_hold) {
    QStringList lines;
    for (const QStringList& b : guide_blocks("## 11. Typing in a field"))
        for (const QString& line : b)
            if (line.startsWith("DATA="))
                lines << line;
    ASSERT_EQ(lines.size(), 3) << s(lines.join('\n'));
    const struct {
        const char* field;
        QList<int> keys;  // after the text
        const char* text;
        bool taken;
        const char* value;
    } cases[] = {
        {"SIZE", {Qt::Key_Return}, "M", true, "M"},
        // A value the list does not hold leaves the list on its first entry, which Enter
        // takes.
        {"SIZE", {Qt::Key_Return}, "X", true, "S"},
        {"PAY", {Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_Return}, "", true, "2"},
        {"PAY", {Qt::Key_PageUp, Qt::Key_Tab}, "", true, "2"},
        {"PAY", {}, "3", false, ""},
        {"PAY", {Qt::Key_Return}, "3", true, "1"},
        {"QTY", {Qt::Key_Return}, "1", true, "1"},
        {"QTY", {Qt::Key_Return}, "99", true, "99"},
        // A full field finishes by itself.
        {"QTY", {}, "500", true, "500"},
        {"SIZE", {}, "XL", true, "XL"},
        {"QTY", {Qt::Key_Return}, "100", false, ""},
        {"QTY", {Qt::Key_Return}, "0", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " [" + c.text + "]");
        QString declaration;
        for (const QString& line : lines)
            if (line.startsWith(QString("DATA=") + c.field + "{"))
                declaration = line;
        ASSERT_FALSE(declaration.isEmpty());
        kk_form_home h;
        // The field's cells as many as its length, the first number of its declaration.
        const int length = declaration.section('{', 1, 1).section(',', 0, 0).section('}', 0, 0).toInt();
        kxmenu_l* w = h.open({h.program(
            "CHOICES_EN.TXT", {"PROGRAM=NOT", declaration, "DATA=NEXT{4}", "FORM=" + QString(length, '@') + " @@@@"})});
        ASSERT_FALSE(w->closed_b()) << s(h.z->error_text);
        w->activateWindow();
        ASSERT_TRUE(kk_wait_for([&] { return w->z_mt_n->sw_keyboard == 1; })) << s(h.z->error_text);
        ASSERT_EQ(s(h.waiting()), "DATA=" + std::string(c.field));
        // The list the field shows: its codes padded to the widest, with their comments.
        const QListWidget* list = w->z_mt_n->listbox_n->list_n;
        QStringList shown;
        for (int i = 0; i < list->count(); ++i)
            shown << list->item(i)->text();
        const QString field = c.field;
        EXPECT_EQ(s(shown.join('|')), field == "SIZE" ? "S |M |L |XL" : field == "PAY" ? "1=Cash|2=Card" : "");
        EXPECT_EQ(list->isVisible(), field != "QTY");
        QTest::keyClicks(w, c.text);
        for (int key : c.keys)
            QTest::keyClick(w, Qt::Key(key));
        EXPECT_TRUE(h.wait_at(c.taken ? "DATA=NEXT" : QString("DATA=") + c.field)) << s(h.waiting());
        if (c.taken) {
            EXPECT_EQ(s(h.top()->get_data_s(c.field).trimmed()), c.value);
        }
    }
}
