// What the set-up command writes that the runtime reads back by its own rules: the
// names of the system's database, schemas or databases and logins, the rows of its
// menus, jobs and person, quoted as the runtime quotes a text, and the person's stored
// password of what the login form keeps of the typed one. The command runs in a Turkish
// locale, where the shell's own case rules would make I a dotless ı and i a dotted İ,
// and every text carries a quote and a backslash. The system tables' and views' texts
// get those names whole from kxpassword's list (scripts/sides.sh), never pieces of the
// code.
#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

#include "kk_db_l.h"
#include "kk_password_l.h"
#include "kk_set_up_system.h"
#include "kk_settings_file_l.h"

namespace {

std::string s(const QString& text) {
    return text.toStdString();
}

using kk_set_up::run_result;

const char* const setup_text = "tr-setup-1";
const char* const person = "ADMI1";
// As typed: small letters, among them an i, which the login form turns into capitals.
const char* const typed_password = "pi'\\x9";
// As the login form's field holds it once typed.
const char* const kept_password = "PI'\\X9";
const char* const menu_text = "it's a \\ menu";
const QByteArray job_line = "DATA=it's a \\ line";

// An environment variable of the process set for the life of the object, then as it was.
class variable_set {
public:
    variable_set(const char* name, const QByteArray& value)
        : name(name), was(qgetenv(name)), set(qEnvironmentVariableIsSet(name)) {
        qputenv(name, value);
    }
    ~variable_set() {
        if (set)
            qputenv(name, was);
        else
            qunsetenv(name);
    }
    variable_set(const variable_set&) = delete;
    variable_set& operator=(const variable_set&) = delete;

private:
    const char* name;
    QByteArray was;
    bool set;
};

// The Turkish locale, compiled into a folder of the suite's own (LOCPATH): the machine
// need not have it installed, only its source, as an author's would.
QString turkish_locale_folder(const QTemporaryDir& folder, QString* why) {
    const run_result made = kk_set_up::run("localedef", {"-i", "tr_TR", "-f", "UTF-8", folder.filePath("tr_TR.UTF-8")});
    if (made.code != 0 || !QDir(folder.filePath("tr_TR.UTF-8")).exists()) {
        *why = "no Turkish locale could be made with localedef: " + made.err;
        return {};
    }
    return folder.path();
}

template <class T>
class set_up_texts : public kk_set_up::system_suite<T, set_up_texts<T>> {
protected:
    using kk_set_up::system_suite<T, set_up_texts<T>>::made;
    static void SetUpTestSuite() {
        if (!kk_test_db::unavailable_s(T::value).isEmpty())
            return;
        locales.reset(new QTemporaryDir);
        const QString folder = turkish_locale_folder(*locales, &no_locale);
        if (folder.isEmpty())
            return;
        made.reset(new kk_set_up::system(T::value, T::value == kk_test_db::postgresql ? "TRIP" : "TRIL"));
        kk_test_home& home = made->home.home;
        QDir().mkpath(home.path("jobs"));
        const QString job = made->code.left(4) + "010101";
        QFile rows(home.path("jobs/MENU_ROWS.TXT"));
        rows.open(QIODevice::WriteOnly);
        rows.write(("EN\t" + job + "\t" + menu_text + "\tA\n").toUtf8());
        rows.close();
        QFile program(home.path("jobs/" + job + ".TXT"));
        program.open(QIODevice::WriteOnly);
        program.write("PROGRAM=OUTPUT\n" + job_line + "\n");
        program.close();
        const variable_set path("LOCPATH", folder.toUtf8());
        const variable_set all("LC_ALL", "tr_TR.UTF-8");
        // Under the sanitizers: the locale that p11-kit keeps (tests/support/lsan.supp)
        // holds LOCPATH's search path, and only a full stack names p11-kit's library.
        std::optional<variable_set> full_stacks;
        if (qEnvironmentVariableIsSet("ASAN_OPTIONS"))
            full_stacks.emplace("ASAN_OPTIONS", qgetenv("ASAN_OPTIONS") + ":fast_unwind_on_malloc=0");
        made->set_up({"--person", person, "--jobs", home.path("jobs")},
                     QByteArray("PERSON=") + typed_password + "\nSETUP=" + setup_text + "\n");
    }
    void SetUp() override {
        if (!no_locale.isEmpty())
            GTEST_SKIP() << s(no_locale);
        kk_set_up::system_suite<T, set_up_texts<T>>::SetUp();
    }
    static inline std::unique_ptr<QTemporaryDir> locales;
    static inline QString no_locale;
};

TYPED_TEST_SUITE(set_up_texts, kk_set_up::products, kk_set_up::product_names);

// The runtime's dialect of the system: its names and the qualifier of its tables.
struct runtime_names {
    explicit runtime_names(const kk_set_up::system& sys)
        : kind(sys.postgresql() ? QChar('P') : QChar('L')), code(sys.code), db(nullptr) {
        db.set_b(kind, code, kk_settings_file_l::product_s(kind));
    }
    QString login_s(const char* environment, const char* user_class) const {
        return db.login_s(kind, code, environment, user_class, "ZZZZ");
    }
    // A side's schema or database as the server keeps it.
    QString side_s(const char* environment, bool master) {
        const QString q = db.db_s(master ? "_MM" : "_WW", environment, "DBO", "ZZZZ", "ZZ", kind);
        return kind == QChar('P') ? q.left(q.indexOf('.')).toLower() : q.left(q.indexOf('.'));
    }
    QString table_s(const char* environment, const char* name) { return db.system_tables_s(environment, kind) + name; }

    QChar kind;
    QString code;
    kk_db_l db;
};

}  // namespace

// The server holds the database, schemas or databases and logins of the runtime's names
// and no others of the system; the menu row, the job's lines and the person's row read
// back as the author wrote them, in both sides; the person's stored password is the one
// of the capitals that the login form keeps of the typed password.
TYPED_TEST(set_up_texts, the_set_up_writes_what_the_runtime_names_and_reads) {
    kk_set_up::system& sys = *this->made;
    runtime_names runtime(sys);
    const QString pattern = QString("\\_") + sys.code.toLower() + "\\_%";
    QStringList logins, sides;
    for (const char* environment : {"REAL", "TEST", "LINK"})
        for (const char* user_class : {"DBO", "INP", "OUT", "LNK"})
            logins << runtime.login_s(environment, user_class);
    for (const char* environment : {"REAL", "TEST"})
        for (const bool master : {true, false})
            sides << runtime.side_s(environment, master);
    logins.sort();
    sides.sort();
    const QByteArray names =
        sys.postgresql()
            ? ("SELECT rolname FROM pg_roles WHERE rolname ILIKE 'k" + pattern + "' ORDER BY 1; SELECT nspname FROM "
               "pg_namespace WHERE nspname ILIKE 'k" + pattern + "' ORDER BY 1; SELECT datname FROM pg_database "
               "WHERE datname ILIKE 'k\\_" + sys.code + "%';")
                  .toUtf8()
            : ("SELECT DISTINCT User FROM mysql.user WHERE User LIKE 'K" + pattern.toUpper() +
               "' ORDER BY 1; SELECT SCHEMA_NAME FROM information_schema.SCHEMATA WHERE SCHEMA_NAME LIKE 'k" +
               pattern + "' ORDER BY 1;")
                  .toUtf8();
    const run_result held = sys.as_admin(names);
    ASSERT_EQ(held.code, 0) << s(held.err);
    QString expected = logins.join('\n') + "\n" + sides.join('\n') + "\n";
    if (sys.postgresql())
        expected += kk_db_l::system_database_s(sys.code) + "\n";
    EXPECT_EQ(s(held.out), s(expected));

    kk_password_l password(nullptr);
    const QString stored = password.pwd_s(person, setup_text, kept_password);
    const QString job = sys.code.left(4) + "010101";
    for (const char* environment : {"REAL", "TEST"}) {
        SCOPED_TRACE(environment);
        QString sql = "SELECT SYSTEM_MENU, SYSTEM_SECURITY FROM " + runtime.table_s(environment, "_K_MENU_TABLE") +
                      " WHERE SYSTEM_MENU0 = '" + sys.code.left(4) + "';\nSELECT SYSTEM_SEQ, SYSTEM_PROGRAM FROM " +
                      runtime.table_s(environment, "_K_PROGRAM_TABLE") + " WHERE SYSTEM_JOB = '" + job +
                      "' ORDER BY 1;\n";
        QString rows = QString(menu_text) + "\tA\n10\tPROGRAM=OUTPUT\n20\t" + QString::fromUtf8(job_line) + "\n";
        if (QString(environment) == "REAL") {
            // The stored form may end with blanks, which MariaDB drops from a CHAR column.
            sql += "SELECT RPAD(SYSTEM_PASSWORD, 16, ' '), SYSTEM_SECURITY_MARK FROM " +
                   runtime.table_s(environment, "_K_SECURITY_TABLE") + " WHERE SYSTEM_PERSON = '" + person + "';\n";
            rows += stored + "\tADMIN\n";
        }
        const run_result read = sys.as_login(environment, "D", sql.toUtf8(), false);
        ASSERT_EQ(read.code, 0) << s(read.err);
        EXPECT_EQ(s(read.out), s(rows));
    }
}

// The system views of each side read that side's master and work schema or database,
// and every generated login of the system (DBO, INP and OUT of REAL, TEST and LINK) may
// read those of both sides: the names in the views' texts are the runtime's.
TYPED_TEST(set_up_texts, the_system_views_read_the_sides_the_runtime_names) {
    kk_set_up::system& sys = *this->made;
    runtime_names runtime(sys);
    // A table of each work side, which the work views list.
    for (const char* environment : {"REAL", "TEST"}) {
        const QString table = runtime.side_s(environment, false) + ".TEXTS_WORK";
        const QString sql = "DROP TABLE IF EXISTS " + table + ";\nCREATE TABLE " + table +
                            " (WORK_KEY CHAR(2) NOT NULL, PRIMARY KEY (WORK_KEY));\n";
        const run_result made = sys.as_login(environment, "D", sql.toUtf8(), false);
        ASSERT_EQ(made.code, 0) << environment << ": " << s(made.err);
    }
    QString sql, expected;
    for (const char* environment : {"REAL", "TEST"}) {
        const QString views = runtime.side_s(environment, true) + ".ZZZZZZ_";
        const QString menu = " WHERE SYSTEM_NAME = 'ZZZZZZ_K_MENU_TABLE';\n";
        sql += "SELECT SYSTEM_KIND FROM " + views + "M_ZZZZ_OBJECT_VIEW" + menu;
        sql += "SELECT COUNT(*) FROM " + views + "M_ZZZZ_COLUMN_VIEW" + menu;
        sql += "SELECT COUNT(*) FROM " + views + "M_ZZZZ_INDEX_VIEW" + menu;
        sql += "SELECT SYSTEM_NAME, SYSTEM_KIND FROM " + views + "W_ZZZZ_OBJECT_VIEW;\n";
        sql += "SELECT SYSTEM_DATA_NAME FROM " + views + "W_ZZZZ_COLUMN_VIEW;\n";
        sql += "SELECT SYSTEM_IX, SYSTEM_DATA_NAME FROM " + views + "W_ZZZZ_INDEX_VIEW;\n";
        // The menu table's 16 columns and the 8 audit columns, its key of six.
        expected += "TABLE\n24\n6\nTEXTS_WORK\tTABLE\nWORK_KEY\n0\tWORK_KEY\n";
    }
    for (const char* environment : {"REAL", "TEST", "LINK"})
        for (const char* user_class : {"D", "I", "O"}) {
            const run_result read = sys.as_login(environment, user_class, sql.toUtf8(), false);
            EXPECT_EQ(read.code, 0) << environment << " " << user_class << ": " << s(read.err);
            EXPECT_EQ(s(read.out), s(expected)) << environment << " " << user_class;
        }
}

// The person's row is made of what the login form's password field keeps of the typed
// password: a password the field would refuse, which no one could type there, makes none.
TEST(set_up_texts_person, a_password_the_login_form_refuses_makes_no_row) {
    const QString kxpassword = QString(KK_BINARY_DIR) + "/kxpassword";
    const struct {
        const char* label;
        QByteArray typed;
        bool made;
    } cases[] = {
        {"small letters", "pi'\\x9", true},
        {"sixteen characters", "abcdefghijklmnop", true},
        {"seventeen characters", "abcdefghijklmnopq", false},
        {"a brace", "pi{x", false},
        {"a grave accent", "pi`x", false},
        {"a letter that is no ASCII", "p\xC4\xB1x", false},
    };
    kk_password_l password(nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const run_result r = kk_set_up::run(kxpassword, {"--person-statements", "P", "SHOP", person},
                                            QByteArray(setup_text) + "\n" + c.typed + "\n");
        EXPECT_EQ(r.code, c.made ? 0 : 1) << s(r.err);
        if (c.made) {
            const QString stored = password.pwd_s(person, setup_text, QString::fromUtf8(c.typed).toUpper());
            EXPECT_TRUE(r.out.contains("VALUES ('" + QString(person) + "', '" + QString(stored).replace("'", "''") +
                                       "', 'ADMIN'"))
                << s(r.out);
        } else {
            EXPECT_EQ(s(r.out), "");
            EXPECT_TRUE(r.err.startsWith("kxpassword: the login form's password field takes at most 16")) << s(r.err);
        }
    }
}

// scripts/sides.sh fills a text's words in at-signs with the names of kxpassword's list
// whole, for REAL and then for TEST, and refuses a word it was given no name for (the
// pieces @sys@ and @E@ that a name was once made of, the database MariaDB has none of)
// and a list that is none, printing nothing. Every text of share/ and of the fixtures
// asks only for what it is given.
TEST(set_up_texts_sides, the_texts_get_the_names_of_kxpassword_whole) {
    const QString root = QString(KK_FIXTURES_DIR) + "/../..";
    const QString sides = root + "/scripts/sides.sh";
    const QString kxpassword = QString(KK_BINARY_DIR) + "/kxpassword";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto written = [&](const QString& name, const QByteArray& text) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return file.fileName();
    };
    QMap<QString, QString> names;
    for (const char* kind : {"P", "L"}) {
        const run_result listed = kk_set_up::run(kxpassword, {"--names", kind, "TRIP"});
        ASSERT_EQ(listed.code, 0) << s(listed.err);
        names[kind] = written(QString("names_") + kind, listed.out.toUtf8());
    }
    const struct {
        const char* label;
        const char* kind;
        QByteArray text;
        int code;
        const char* out;
        const char* err;
    } cases[] = {
        {"the side's names", "P", "@ENV@ @SIDE_M@ @SIDE_W@ @LOGIN_D@ @LOGIN_I@ @LOGIN_O@ @LOGIN_L@ @DATABASE@\n", 0,
         "REAL k_trip_r_m_zzzz k_trip_r_w_zzzz k_trip_r_d_zzzz k_trip_r_i_zzzz k_trip_r_o_zzzz k_trip_r_l_zzzz k_trip\n"
         "TEST k_trip_t_m_zzzz k_trip_t_w_zzzz k_trip_t_d_zzzz k_trip_t_i_zzzz k_trip_t_o_zzzz k_trip_t_l_zzzz k_trip\n",
         ""},
        {"another environment's names", "L", "'@LOGIN_L_I@'@'@HOST@' @SIDE_R_W@\n", 0,
         "'K_TRIP_L_I_ZZZZ'@'db.example' k_trip_r_w_zzzz\n'K_TRIP_L_I_ZZZZ'@'db.example' k_trip_r_w_zzzz\n", ""},
        {"a name made of pieces", "P", "SET ROLE k_@sys@_@e@_d_zzzz;\n", 1, "", "asks for @sys@"},
        {"a side's letter", "L", "SELECT 1 FROM K_TRIP_@E@_M_ZZZZ.ZZZZZZ_ETC_TABLE;\n", 1, "", "asks for @E@"},
        {"MariaDB's database", "L", "@SIDE_M@ @DATABASE@\n", 1, "", "asks for @DATABASE@"},
        {"no list of names", "-", "@SIDE_M@\n", 1, "", "is no NAME=VALUE"},
    };
    const QString no_list = written("no_list", "SIDE_R_M=k_trip_r_m_zzzz; DROP DATABASE k_trip\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QString list = QString(c.kind) == "-" ? no_list : names[c.kind];
        const run_result r = kk_set_up::run(sides, {written("text.sql", c.text), list, "db.example"});
        EXPECT_EQ(r.code, c.code) << s(r.err);
        EXPECT_EQ(s(r.out), c.out);
        EXPECT_TRUE(r.err.contains(c.err)) << s(r.err);
    }
    const struct {
        const char* text;
        const char* kind;
    } texts[] = {
        {"share/system_tables_postgresql.sql", "P"},
        {"share/views_postgresql.sql", "P"},
        {"share/system_tables_mariadb.sql", "L"},
        {"share/views_mariadb.sql", "L"},
        {"tests/fixtures/system_tables_postgresql.sql", "P"},
        {"tests/fixtures/compiler_postgresql.sql", "P"},
        {"tests/fixtures/system_tables_mariadb.sql", "L"},
        {"tests/fixtures/compiler_mariadb.sql", "L"},
    };
    for (const auto& t : texts) {
        SCOPED_TRACE(t.text);
        const run_result r = kk_set_up::run(sides, {root + "/" + t.text, names[t.kind]});
        EXPECT_EQ(r.code, 0) << s(r.err);
        EXPECT_TRUE(r.out.contains("k_trip_t_m_zzzz")) << "no name of TEST's side";
    }
}
