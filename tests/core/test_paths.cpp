/*
 * Checks how a context forms folder and file names from its program name, system code and
 * environment name, and how it reads environment variables, the clock and the current folder. Each
 * test builds a kk_test_home and works on its context z, setting fields first and then comparing
 * results with paths below home.root(). Environment variables and the current folder belong to the
 * whole process, so the tests that change them put them back.
 */
#include <QDir>
#include <gtest/gtest.h>

#include "kk_test_home.h"
#include "kk_z_l.h"

namespace {

// Sets an environment variable for the life of the object and puts back what was there.
class scoped_env {
public:
    // A null value means the variable is unset for the life of the object. Only the pointer to the
    // name is kept, so the name has to outlive the object, as a string literal does.
    scoped_env(const char* name, const QByteArray* value) : name_(name) {
        // Both reads must come before the change below. The flag tells a variable that was set but
        // empty from one that was not set, so the destructor can restore either state.
        had_ = qEnvironmentVariableIsSet(name);
        old_ = qgetenv(name);
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~scoped_env() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

}  // namespace

// In the table {h} stands for the home folder. SRVC and TIME work in K.ABC with a BIN folder, the
// other names in K with BINK32, and only TIME has its own temp folder, TMP_TEST. Names are
// case-sensitive: "time" is treated like MENU.
TEST(PathsFolders, SchemeFollowsProgramName) {
    struct Case {
        QString program;
        QString k, bin, tmp;
    };
    const Case cases[] = {
        {"MENU", "{h}/K/", "{h}/K/BINK32/", "{h}/K/TMP/X.TXT"},
        {"ROOT", "{h}/K/", "{h}/K/BINK32/", "{h}/K/TMP/X.TXT"},
        {"SRVC", "{h}/K/K.ABC/", "{h}/K/K.ABC/BIN/", "{h}/K/TMP/X.TXT"},
        {"TIME", "{h}/K/K.ABC/", "{h}/K/K.ABC/BIN/", "{h}/K/K.ABC/TMP_TEST/X.TXT"},
        {"time", "{h}/K/", "{h}/K/BINK32/", "{h}/K/TMP/X.TXT"},
    };
    kk_test_home home;
    kk_z_l* z = home.z;
    z->system_code = "ABC";
    z->system_environment = "TEST";
    const QString h = home.root();
    for (const Case& c : cases) {
        // Changed on the same context for each row, so the paths must be worked out at the call
        // and not kept from the row before.
        z->program_name = c.program;
        const QString p = c.program;
        // This path and server_file_path_s below stay the same for every program name and end
        // without a slash, unlike get_k_path_s.
        EXPECT_EQ(z->server_k_file_path_s(), h + "/K") << p.toStdString();
        EXPECT_EQ(z->get_k_path_s(), QString(c.k).replace("{h}", h)) << p.toStdString();
        EXPECT_EQ(z->get_bin_path_s(), QString(c.bin).replace("{h}", h)) << p.toStdString();
        EXPECT_EQ(z->get_tmp_path_s("/X.TXT"), QString(c.tmp).replace("{h}", h)) << p.toStdString();
        EXPECT_EQ(z->server_file_path_s(), h + "/K/K.ABC") << p.toStdString();
    }
}

TEST(PathsFolders, TimedJobTempFolderByNameArgument) {
    kk_test_home home;
    kk_z_l* z = home.z;
    const QString h = home.root();
    z->system_environment = "REAL";
    // Has to run before the system code is set: an empty code still leaves the dot, giving "K./".
    EXPECT_EQ(z->get_tmp_path_s("/E.EXIT", "TIME"), h + "/K/K./TMP_REAL/E.EXIT") << "empty system code";
    z->system_code = "ABC";
    EXPECT_EQ(z->get_tmp_path_s("/E.EXIT", "TIME"), h + "/K/K.ABC/TMP_REAL/E.EXIT");
    EXPECT_EQ(z->get_tmp_path_s("/E.EXIT", "SRVC"), h + "/K/TMP/E.EXIT");
    // The argument is appended as it stands, so callers bring their own leading separator.
    EXPECT_EQ(z->get_tmp_path_s("X", "MENU"), h + "/K/TMPX") << "no separator is added";
}

// A name counts as a path if its second character is a colon, or if it starts with the separator,
// alone or after one or two dots. A separator further in does not count, so a/b is not one, nor
// are bare dots. Only the configured separator is recognised: with "/", the name .\a fails.
TEST(PathsCheck, NamesThatSayWhereTheyLie) {
    struct Case {
        QString separator;
        QString name;
        bool is_path;
    };
    const Case cases[] = {
        {"/", "C:X", true},   {"/", "/a", true},     {"/", "./a", true},   {"/", "../a", true},
        {"/", "a/b", false},  {"/", "", false},      {"/", ".", false},    {"/", "..", false},
        {"/", ".\\a", false}, {"\\", "\\a", true},   {"\\", ".\\a", true}, {"\\", "..\\a", true},
        {"\\", "/a", false},  {"\\", "D:\\x", true}, {"/", "a:", true},
    };
    kk_test_home home;
    for (const Case& c : cases) {
        home.z->path_separator = c.separator;
        EXPECT_EQ(home.z->check_path_b(c.name), c.is_path)
            << c.separator.toStdString() << " " << c.name.toStdString();
    }
}

// A name that check_path_b would accept comes back unchanged; a bare one is put into the temp
// folder.
TEST(PathsCheck, TempFileKeepsPathsAndPlacesBareNames) {
    kk_test_home home;
    EXPECT_EQ(home.z->get_tmp_file_s("../a.txt"), "../a.txt");
    EXPECT_EQ(home.z->get_tmp_file_s("/x/a.txt"), "/x/a.txt");
    EXPECT_EQ(home.z->get_tmp_file_s("a.txt"), home.root() + "/K/TMP/a.txt");
}

// isEmpty holds for a null QString too, so isNull is what separates an unset variable from an
// empty one. Each block ends the life of its scoped_env before the next begins.
TEST(PathsEnvironment, UnsetIsNullAndSetEmptyIsEmpty) {
    kk_test_home home;
    const QByteArray empty("");
    const QByteArray japanese = QString::fromUtf8("値 x").toUtf8();
    {
        scoped_env e("KK_TEST_PATHS_VAR", nullptr);
        EXPECT_TRUE(home.z->environment_s("KK_TEST_PATHS_VAR").isNull());
    }
    {
        scoped_env e("KK_TEST_PATHS_VAR", &empty);
        const QString value = home.z->environment_s("KK_TEST_PATHS_VAR");
        EXPECT_TRUE(value.isEmpty());
        EXPECT_FALSE(value.isNull());
    }
    {
        scoped_env e("KK_TEST_PATHS_VAR", &japanese);
        EXPECT_EQ(home.z->environment_s("KK_TEST_PATHS_VAR"), QString::fromUtf8("値 x"));
    }
}

// Both variables are set, to different names, so the result shows which one was read: USER at
// first, USERNAME once the platform letter is W.
TEST(PathsEnvironment, UserNameVariableByPlatform) {
    kk_test_home home;
    const QByteArray user("linux_user"), username("windows_user");
    scoped_env a("USER", &user);
    scoped_env b("USERNAME", &username);
    EXPECT_EQ(home.z->user_name_s(), "linux_user");
    home.z->platform_letter = QChar('W');
    EXPECT_EQ(home.z->user_name_s(), "windows_user");
}

TEST(PathsEnvironment, LinuxHasNoDrivesAndLineFeedBreaks) {
    kk_test_home home;
    EXPECT_EQ(home.z->drives_s(), "");
    EXPECT_EQ(home.z->new_line_s(), "\n");
}

TEST(PathsClock, OverrideWinsWhileValid) {
    kk_test_home home;
    // The clock moves on between calls, so the result is bracketed by two readings instead of
    // compared with one.
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime now = home.z->date_time_now_s();
    EXPECT_LE(before, now);
    EXPECT_LE(now, QDateTime::currentDateTime());
    const QDateTime fixed(QDate(2001, 2, 3), QTime(4, 5, 6, 7));
    home.z->clock_override = fixed;
    EXPECT_EQ(home.z->date_time_now_s(), fixed);
}

// A successful change returns 0, a missing folder 5.
TEST(PathsCurrentFolder, ChangeAndReport) {
    kk_test_home home;
    const QString start = QDir::currentPath();
    EXPECT_EQ(home.z->get_current_directory_s(), start);
    EXPECT_EQ(home.z->change_dir(home.root()), 0);
    // Compared in canonical form because the home folder may be reached through a symbolic link.
    EXPECT_EQ(QDir(home.z->get_current_directory_s()).canonicalPath(), QDir(home.root()).canonicalPath());
    EXPECT_EQ(home.z->change_dir(home.path("missing")), 5);
    // Leaves the home folder before home goes out of scope, and gives later tests the folder they
    // started in.
    EXPECT_EQ(home.z->change_dir(start), 0);
}
