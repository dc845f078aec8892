// The guide's person, login and DBO_ job (docs/authoring.md, "A person logs in, and a
// job runs DBO_") done as an author does it, on each product: the set-up command makes
// the first person from its PERSON line, the guide's job and menu row are loaded with
// it, and a real window on the offscreen platform takes the login through its form
// with typed keys, after which the job's DBO_ statements make and grant the table.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include "kk_paint_l.h"
#include "kk_paint_list_l.h"
#include "kk_password_l.h"
#include "kk_set_up_system.h"

namespace {

std::string s(const QString& text) {
    return text.toStdString();
}

using kk_set_up::run_result;

const QString section_heading = "### A person logs in, and a job runs `DBO_`";

// The guide's blocks of the section: the set-up command, the job, its menu row, the
// keys of the login and the lines that use the table made.
struct guide_section {
    QList<QStringList> blocks = kk_set_up::guide_blocks(section_heading);
    // The first block whose first line starts so, as one text.
    QString block(QString start) const {
        for (const QStringList& b : blocks)
            if (b.first().startsWith(start))
                return b.join('\n');
        return {};
    }
    // The first line of any block that starts so.
    QString line(QString start) const {
        for (const QStringList& b : blocks)
            for (const QString& l : b)
                if (l.startsWith(start))
                    return l;
        return {};
    }
    // The word after the given one in the set-up command, such as the person's code.
    QString after(QString word) const {
        const QStringList words = block("printf").split(QRegularExpression("\\s+"));
        const int at = words.indexOf(word);
        return at < 0 ? QString() : words.value(at + 1);
    }
};

// One set-up per product: the guide's command with the guide's person, job and row.
template <class T>
class authoring_login : public kk_set_up::system_suite<T, authoring_login<T>> {
protected:
    using kk_set_up::system_suite<T, authoring_login<T>>::made;
    static void SetUpTestSuite() {
        if (!kk_test_db::unavailable_s(T::value).isEmpty())
            return;
        const guide_section guide;
        made.reset(new kk_set_up::system(T::value, T::value == kk_test_db::postgresql ? "LOGP" : "LOGM"));
        // The guide's jobs folder: its job and its menu row, with the example's rows.
        const QString folder = made->home.home.path("jobs");
        QDir().mkpath(folder);
        QFile rows(QString(KK_FIXTURES_DIR) + "/../../docs/example/MENU_ROWS.TXT");
        QFile rows_out(folder + "/MENU_ROWS.TXT");
        QFile job(folder + "/SHOP010103.TXT");
        if (!rows.open(QIODevice::ReadOnly) || !rows_out.open(QIODevice::WriteOnly) || !job.open(QIODevice::WriteOnly))
            return;
        rows_out.write(rows.readAll() + (guide.line("EN\tSHOP010103\t") + "\n").toUtf8());
        job.write((guide.block("PROGRAM=NOT") + "\n").toUtf8());
        rows_out.close();
        job.close();
        const QString password = guide.line("printf").section("PERSON=", 1).section(' ', 0, 0);
        made->set_up({"--person", guide.after("--person"), "--jobs", folder}, ("PERSON=" + password + "\n").toUtf8());
    }
};

TYPED_TEST_SUITE(authoring_login, kk_set_up::products, kk_set_up::product_names);

}  // namespace

TYPED_TEST(authoring_login, the_first_person_logs_in_and_the_job_makes_its_table_as_dbo) {
    kk_set_up::system& sys = *this->made;
    const guide_section guide;
    const QString person = guide.after("--person");
    const QString password = guide.line("printf").section("PERSON=", 1).section(' ', 0, 0);
    const QStringList keys = guide.block(person + " Enter").split('\n');
    ASSERT_FALSE(person.isEmpty()) << s(guide.block("printf"));
    ASSERT_EQ(keys.size(), 2) << s(keys.join('|'));
    ASSERT_EQ(s(keys.at(1)), s(password + " Enter"));
    EXPECT_TRUE(sys.made.out.contains("person " + person + " (ADMIN) in REAL's security table")) << s(sys.made.out);

    // The row as the guide gives it, its password in the stored form of the capitals.
    QFile settings(sys.home.home.path("K/BINK32/" + sys.code + ".K"));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QString setup_text = QString::fromUtf8(settings.readAll()).split('\t').value(4);
    const run_result row = sys.as_login("REAL", "D",
                                        "SELECT SYSTEM_PERSON, SYSTEM_SECURITY_MARK, SYSTEM_PERSON_NAME, "
                                        "SYSTEM_PERMISSION, SYSTEM_ERROR_COUNT, SYSTEM_PASSWORD FROM "
                                        "ZZZZZZ_K_SECURITY_TABLE;");
    ASSERT_EQ(row.code, 0) << s(row.err);
    const QStringList values = row.out.section('\n', 0, 0).split('\t');
    ASSERT_EQ(values.size(), 6) << s(row.out);
    EXPECT_EQ(s(values.mid(0, 5).join('|').replace(" ", "")), s(person + "|ADMIN|" + person + "|ZZZZ|0"));
    const QString stored = sys.home.z->password->pwd_s(person, setup_text, password.toUpper());
    EXPECT_EQ(s(values.at(5).leftJustified(16)), s(stored));
    EXPECT_NE(s(values.at(5)), s(password));

    // A table left by an earlier run on the same server would be no sign of this one.
    ASSERT_EQ(sys.as_login("REAL", "D", "DROP TABLE IF EXISTS STOCK;").code, 0);

    // The job through the menu row's security A: the login form first.
    kxmenu_l* w = sys.home.open({"EN", "/", sys.code + ".K", "SHOP010103", "REAL", "ZZZZZZ_ABORT=NO"});
    ASSERT_FALSE(w->closed_b()) << s(sys.home.abort_lines().join("\n"));
    w->activateWindow();
    ASSERT_TRUE(kk_wait_for([&] { return w->z_mt_n->sw_keyboard == 1; })) << s(sys.home.abort_lines().join("\n"));
    ASSERT_EQ(s(sys.home.waiting()), "PASSWORD=SYSTEM_PERSON");
    // Typed once the form takes keys again: a key that comes while it is at work is not
    // the form's.
    const auto enter = [&](QString text) {
        EXPECT_TRUE(kk_wait_for([&] { return w->z_mt_n->sw_keyboard == 1 && !w->busy_b(); }))
            << s(sys.home.waiting());
        QTest::keyClicks(w, text);
        QTest::keyClick(w, Qt::Key_Return);
    };
    const auto table_made = [&] {
        return sys.as_admin(sys.postgresql()
                                ? ("SELECT COUNT(*) FROM pg_tables WHERE schemaname = '" + sys.side_s("REAL") +
                                   "' AND tablename = 'stock';")
                                      .toUtf8()
                                : ("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = '" +
                                   sys.side_s("REAL") + "' AND TABLE_NAME = 'STOCK';")
                                      .toUtf8())
                   .out.trimmed() == "1";
    };
    // A wrong password keeps the form, counted, and runs nothing.
    enter(person);
    ASSERT_TRUE(sys.home.wait_at("PASSWORD=SYSTEM_PASSWORD")) << s(sys.home.waiting());
    enter(password + "x");
    ASSERT_TRUE(sys.home.wait_at("PASSWORD=SYSTEM_PERSON")) << s(sys.home.waiting());
    kk_data_l* password_item = sys.home.z->at_da(sys.home.z->login_items, 1);
    ASSERT_TRUE(password_item);
    kk_paint_l* counter =
        sys.home.top()->paint_list_n->find_n(2, password_item->column + w->z_mt_n->password_width + 6);
    ASSERT_TRUE(counter);
    EXPECT_EQ(s(counter->text_s.trimmed()), "1/5");
    EXPECT_FALSE(table_made());

    // The guide's keys: the person, Enter, the password in the case the guide writes it,
    // Enter.
    enter(keys.at(0).chopped(QString(" Enter").size()));
    ASSERT_TRUE(sys.home.wait_at("PASSWORD=SYSTEM_PASSWORD")) << s(sys.home.waiting());
    enter(keys.at(1).chopped(QString(" Enter").size()));
    ASSERT_TRUE(sys.home.wait_at("DATA=STOCK_STATE"))
        << s(sys.home.waiting()) << " " << s(sys.home.z->error_text) << s(sys.home.abort_lines().join("\n"));
    EXPECT_EQ(s(sys.home.top()->get_data_s("STOCK_STATE")), "made") << s(sys.home.z->error_text);
    EXPECT_EQ(s(sys.home.z->security), "ADMIN");
    EXPECT_EQ(s(sys.home.z->person), s(person));
    kk_paint_l* name = sys.home.top()->paint_list_n->find_n(1, 1);
    ASSERT_TRUE(name);
    EXPECT_EQ(s(name->text_s.trimmed()), s(person)) << "line 1 shows the person's name";
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_TRUE(kk_wait_for([&] { return w->closed_b(); })) << s(sys.home.waiting());
    EXPECT_EQ(s(sys.home.abort_lines().join("\n")), "");
    sys.home.window.reset();

    // The table, made by the DBO login, with its audit columns; the guide's line adds a
    // row as the INP login, the OUT login reads it, the link login holds SELECT.
    ASSERT_TRUE(table_made());
    const QString side = sys.side_s("REAL");
    const run_result owner = sys.as_admin(
        sys.postgresql()
            ? ("SELECT tableowner FROM pg_tables WHERE schemaname = '" + side + "' AND tablename = 'stock';").toUtf8()
            : ("SELECT COUNT(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = '" + side +
               "' AND TABLE_NAME = 'STOCK' AND COLUMN_NAME LIKE 'Z\\_%';")
                  .toUtf8());
    EXPECT_EQ(s(owner.out.trimmed()), sys.postgresql() ? s(sys.login_s("REAL", "D")) : "8") << s(owner.err);
    const QString insert = guide.line(sys.postgresql() ? "PGPASSWORD=shop-real" : "MYSQL_PWD=shop-real")
                               .replace("k_shp", "k_" + sys.code.toLower())
                               .replace("K_SHP_", "K_" + sys.code + "_")
                               .replace("127.0.0.1", kk_test_db::host_s())
                               .replace("shop-real", kk_set_up::shell_word(kk_set_up::system::password_s("REAL")));
    const run_result added = kk_set_up::run("bash", {"-c", insert});
    EXPECT_EQ(added.code, 0) << s(insert) << " " << s(added.err);
    const run_result read = sys.as_login("REAL", "O", "SELECT ITEM_NAME, ITEM_QTY FROM STOCK;");
    EXPECT_EQ(s(read.out), "Nails\t40\n") << s(read.err);
    const QString link = sys.login_s("REAL", "L");
    const run_result held = sys.as_admin(
        sys.postgresql() ? ("SELECT has_table_privilege('" + link + "', '" + side + ".stock', 'SELECT');").toUtf8()
                         : ("SELECT COUNT(*) FROM mysql.tables_priv WHERE User = '" + link +
                            "' AND Table_name = 'STOCK' AND FIND_IN_SET('Select', Table_priv);")
                               .toUtf8());
    EXPECT_EQ(s(held.out), sys.postgresql() ? "t\n" : "2\n") << s(held.err);
}

// The person's code and password are refused, before anything is made, where the login
// form could never take them, and the PERSON line goes only with --person.
TEST(authoring_login_refusals, the_set_up_command_refuses_a_person_the_login_form_could_not_take) {
    kk_test_home home;
    const QString command = QString(KK_FIXTURES_DIR) + "/../../scripts/new-system.sh";
    const QByteArray lines = kk_set_up::password_lines(true, kk_set_up::system::password_s, {"REAL", "TEST", "LINK"});
    const struct {
        QStringList options;
        QByteArray person_line;
        const char* error;
    } cases[] = {
        {{"--person", "admin1"}, "PERSON=first-pw\n", "the person code is one to 8 capitals or digits"},
        {{"--person", "ADMIN1234"}, "PERSON=first-pw\n", "the person code is one to 8 capitals or digits"},
        {{"--person", "ADMIN1"}, "", "no PERSON= password line"},
        {{}, "PERSON=first-pw\n", "a PERSON= password line is the password of the person that --person CODE names"},
        {{"--person", "ADMIN1"}, "PERSON=first pw\n", "the PERSON password holds a blank or one of ] ` ~ { }"},
        {{"--person", "ADMIN1"}, "PERSON=first{pw}\n", "the PERSON password holds a blank or one of ] ` ~ { }"},
        {{"--person", "ADMIN1"},
         "PERSON=seventeen-letters\n",
         "the PERSON password is longer than the 16 characters the login form takes"},
        {{"--person", "ADMIN1", "--jobs-only", "--jobs", home.root()},
         "PERSON=first-pw\n",
         "--jobs-only makes no person"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(s(c.options.join(' ')) + " " + c.person_line.toStdString());
        const run_result r =
            kk_set_up::run(command, c.options + QStringList{"P", kk_test_db::host_s(), "REFUSE", home.path("refused")},
                           lines + c.person_line, {{"PGPORT", "1"}});
        EXPECT_EQ(r.code, 1) << s(r.out) << s(r.err);
        EXPECT_TRUE(r.last_error_line().startsWith("new-system.sh: " + QString(c.error))) << s(r.err);
        EXPECT_FALSE(QDir(home.path("refused")).exists());
    }
    const run_result help = kk_set_up::run(command, {"--help"});
    EXPECT_EQ(help.code, 0);
    for (const char* named : {"--person CODE", "PERSON=...", "security mark ADMIN"})
        EXPECT_TRUE(help.out.contains(named)) << named;
}
