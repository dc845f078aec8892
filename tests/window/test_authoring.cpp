// The author's guide (docs/authoring.md) followed as a newcomer would: its set-up
// command on a server without the system, its worked example driven in the form window,
// and the help and driver list it promises.
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <gtest/gtest.h>

#include "kk_form_window.h"
#include "kk_password_l.h"
#include "kk_test_db.h"

namespace {

std::string s(const QString& text) { return text.toStdString(); }

const QString root_dir = QString(KK_FIXTURES_DIR) + "/../..";
const QString example_dir = root_dir + "/docs/example";

// The worked example's passwords of the system SHP.
const char* const shop_passwords[] = {"REAL=Shop real'1", "TEST=Shop-test-2", "LINK=Shop\\link3"};
const QString shop_real = "Shop real'1";

struct run_result {
    int code = -1;
    QString out, err;
};

// A program run to its end with the given input and environment changes (a name with an
// empty value is removed).
run_result run(QString program, QStringList arguments, QByteArray input = {},
               QList<QPair<QString, QString>> changes = {}) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto& change : changes) {
        if (change.second.isEmpty())
            env.remove(change.first);
        else
            env.insert(change.first, change.second);
    }
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    run_result r;
    if (!process.waitForStarted(30000))
        return r;
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        r.err = program + " did not end";
        return r;
    }
    r.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    r.out = QString::fromUtf8(process.readAllStandardOutput());
    r.err += QString::fromUtf8(process.readAllStandardError());
    return r;
}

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
    const run_result stored = run(program, {"REAL", "TST-SETUP"}, "TstReal_pw1\n");
    EXPECT_EQ(stored.code, 0) << s(stored.err);
    home.z->setup_text = "TST-SETUP";
    EXPECT_EQ(stored.out, home.z->password->pwddb_s("TstReal_pw1", "_PASSWORD_REAL", "IN") + "\n");
    // A password as an argument is no form of the command.
    for (const QStringList& arguments : {QStringList{"REAL", "TST-SETUP", "TstReal_pw1"},
                                         QStringList{"PROD", "TST-SETUP"}, QStringList{}}) {
        const run_result refused = run(program, arguments, "TstReal_pw1\n");
        EXPECT_EQ(refused.code, 2) << s(arguments.join(' '));
        EXPECT_EQ(s(refused.out), "") << s(arguments.join(' '));
    }
}

namespace {

class worked_example : public testing::TestWithParam<kk_test_db::product> {};

// The guide's second connection: the REAL DBO login of SHP, through the system's driver
// list on MariaDB.
QSqlDatabase shop_connection(kk_test_db::product p, const QString& name) {
    QSqlDatabase db;
    if (p == kk_test_db::postgresql) {
        db = QSqlDatabase::addDatabase("QPSQL", name);
        db.setHostName(kk_test_db::host_s());
        db.setDatabaseName("k_shp");
        db.setUserName("k_shp_r_d_zzzz");
        db.setPassword(shop_real);
    } else {
        db = QSqlDatabase::addDatabase("QODBC3", name);
        db.setDatabaseName(kk_test_db::odbc_text_s("K_SHP_R_D_ZZZZ", shop_real));
    }
    db.open();
    return db;
}

}  // namespace

TEST_P(worked_example, the_set_up_command_then_the_menu_runs_the_job_that_adds_a_customer) {
    const kk_test_db::product p = GetParam();
    KK_REQUIRE_TEST_DB(p);
    // The runtime and the second connection reach MariaDB through the system's driver
    // list, as on a machine set up by scripts/setup.sh alone.
    qunsetenv("ODBCSYSINI");
    kk_form_home h;
    const bool pg = p == kk_test_db::postgresql;

    // The set-up command, twice: the second run changes nothing in the home.
    QByteArray passwords = "ADMIN=" + kk_test_db::admin_password_s().toUtf8() + "\n";
    for (const char* line : shop_passwords)
        passwords += QByteArray(line) + "\n";
    QStringList arguments = {"--jobs", example_dir};
    if (!pg)
        arguments << "--admin" << "K_ROOT";
    arguments << (pg ? "P" : "L") << kk_test_db::host_s() << "SHP" << h.home.root();
    const QString settings = h.home.path("K/BINK32/SHP.K");
    QByteArray first;
    for (int round = 0; round < 2; ++round) {
        const run_result r = run(root_dir + "/scripts/new-system.sh", arguments, passwords);
        ASSERT_EQ(r.code, 0) << "round " << round << ": " << s(r.out) << s(r.err);
        QFile file(settings);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray line = file.readAll();
        if (round == 0)
            first = line;
        EXPECT_EQ(line, first);
    }
    EXPECT_EQ(QString::fromUtf8(first).split('\t').size(), 11) << s(QString::fromUtf8(first));

    // The example's table, made by the DBO login of REAL as the guide says.
    QFile table_sql(example_dir + "/customer.sql");
    ASSERT_TRUE(table_sql.open(QIODevice::ReadOnly));
    const run_result made =
        pg ? run("psql", {"-X", "-q", "-v", "ON_ERROR_STOP=1", "-h", kk_test_db::host_s(), "-U", "k_shp_r_d_zzzz",
                          "-d", "k_shp"},
                 table_sql.readAll(), {{"PGPASSWORD", shop_real}, {"PGOPTIONS", "-c client_min_messages=warning"}})
           : run("mariadb", {"--no-defaults", "--protocol=TCP", "-h", kk_test_db::host_s(), "-u", "K_SHP_R_D_ZZZZ"},
                 table_sql.readAll(), {{"MYSQL_PWD", shop_real}});
    ASSERT_EQ(made.code, 0) << s(made.out) << s(made.err);

    // The menu, its one job, the query and a customer added on an empty line.
    // An error goes to the abort file, not to a box that waits for a click.
    kxmenu_l* w = h.open({"EN", "/", "SHP.K", "SHOP0100", "REAL", "ZZZZZZ_ABORT=NO"});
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

    // A second connection of its own reads the new customer with its audit columns.
    QStringList rows;
    {
        QSqlDatabase db = shop_connection(p, "authoring_other");
        ASSERT_TRUE(db.isOpen()) << s(db.lastError().text());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("SELECT CUST_CODE,CUST_NAME,CUST_CITY,Z_CANCEL,Z_LAST_JOB,Z_ADD FROM "
                           "k_shp_r_m_zzzz.CUSTOMER ORDER BY CUST_CODE"))
            << s(q.lastError().text());
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < 5; ++i)
                values << q.value(i).toString().trimmed();
            values << QString::number(q.value(5).toString().trimmed().size());
            rows << values.join("|");
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("authoring_other");
    EXPECT_EQ(rows, QStringList({"C001|Ada Stores|Leeds|||0", "C002|Brook & Sons|York|||0",
                                 "C003|Cole Ltd|Hull||SHOP010101|17"}));
}

INSTANTIATE_TEST_SUITE_P(servers, worked_example, testing::Values(kk_test_db::postgresql, kk_test_db::mariadb),
                         [](const testing::TestParamInfo<kk_test_db::product>& info) {
                             return info.param == kk_test_db::postgresql ? std::string("postgresql")
                                                                         : std::string("mariadb");
                         });
