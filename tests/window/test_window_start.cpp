// Start-up of the form window: the command line read into the context and the window
// context, the identity pairs that need a parent's token, and the built kxmenu started
// with no display, a missing language file and a program that ends in its BEGIN.
#include <algorithm>

#include <QDateTime>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QWidget>
#include <gtest/gtest.h>

#include "kk_data_l.h"
#include "kk_form_window.h"
#include "kk_password_l.h"
#include "kk_program_end.h"
#include "kk_test_print.h"

namespace {

std::string s(const QString& text) { return text.toStdString(); }

// The value of a common data item, or "(none)".
QString common(kk_z_l* z, QString name) {
    for (int i = 0; i < z->count_da_i(z->common_data); ++i)
        if (z->at_da(z->common_data, i)->name_s == name)
            return z->at_da(z->common_data, i)->value_s;
    return "(none)";
}

// The built kxmenu in the home, with the environment given; exit code and stderr.
struct run_result {
    int code;
    QString error;
};
run_result run_kxmenu(kk_form_home& home, QStringList arguments, QMap<QString, QString> environment) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KK_HOME_ROOT", home.home.root());
    // The run is checked for leaks as the tests are, with the same suppressions.
    if (!env.contains("LSAN_OPTIONS"))
        env.insert("LSAN_OPTIONS", "suppressions=" KK_LSAN_SUPPRESSIONS ":print_suppressions=0");
    for (auto i = environment.begin(); i != environment.end(); ++i) {
        if (i.value().isNull())
            env.remove(i.key());
        else
            env.insert(i.key(), i.value());
    }
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(home.home.root());
    process.start(QString(KK_BINARY_DIR) + "/kxmenu", arguments);
    EXPECT_TRUE(kk_program_ended_b(&process)) << "kxmenu did not end";
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
}

}  // namespace

TEST(window_start_black_box, ends_without_a_window_where_it_must) {
    kk_form_home home;
    const QString ends = home.program("ENDS.TXT", {"PROGRAM=NOT", "BEGIN", "=EXIT{0};", "DATA=A{4}", "FORM=@@@@"});

    // No display: one line naming both ways to run, exit 1, before any start-up.
    const run_result blind = run_kxmenu(home, {ends}, {{"QT_QPA_PLATFORM", QString()}, {"DISPLAY", QString()},
                                                      {"WAYLAND_DISPLAY", QString()}});
    EXPECT_EQ(blind.code, 1);
    EXPECT_TRUE(blind.error.contains("xvfb-run") && blind.error.contains("QT_QPA_PLATFORM=offscreen"))
        << s(blind.error);
    // The version query needs no display.
    EXPECT_EQ(run_kxmenu(home, {"VERSION", "version"}, {{"QT_QPA_PLATFORM", QString()}, {"DISPLAY", QString()},
                                                        {"WAYLAND_DISPLAY", QString()}})
                  .code,
              0);

    // A missing language file: the error ending writes one abort line; no window.
    const run_result no_language =
        run_kxmenu(home, {"NOWHERE_XX.TXT", "ZZZZZZ_ABORT=NO"}, {{"QT_QPA_PLATFORM", "offscreen"}});
    EXPECT_EQ(no_language.code, 0);
    const QStringList lines = home.abort_lines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.at(0).contains("K32LANGXXU.TXT")) << s(lines.at(0));

    // A program that ends in its BEGIN section: the first run ends every level.
    EXPECT_EQ(run_kxmenu(home, {ends, "ZZZZZZ_ABORT=NO"}, {{"QT_QPA_PLATFORM", "offscreen"}}).code, 0);
    EXPECT_EQ(home.abort_lines().size(), 1);
}

TEST(window_start_command_line, file_mode_reads_program_files_and_pairs) {
    kk_form_home home;
    const QString daily = home.program("DAILY_EN.TXT", {"PROGRAM=NOT", "DATA=A{4}", "FORM=@@@@"});
    const QString list = home.program("LIST.TXT", {"* a second file"});
    kxmenu_l* w = home.open({daily, list, "A=1", "B = x#Sy#C1", "ZZZZZZ_ARG_RETRY=0", "ZZZZZZ_ARG_SLEEP=5"});
    ASSERT_FALSE(w->closed_b()) << s(home.z->error_text);
    EXPECT_EQ(w->z_mt_n->run_mode, QChar('F'));
    EXPECT_EQ(s(home.z->language), "EN");
    EXPECT_EQ(s(common(home.z, "#A")), "1");
    EXPECT_EQ(s(common(home.z, "#B")), "x y#1");
    EXPECT_EQ(s(w->retry_s), "");
    EXPECT_EQ(s(common(home.z, "#ZZZZZZ_ARG_RETRY")), "0");
    EXPECT_EQ(s(w->sleep_s), "5");
    // Both files went into the source list in the order given.
    QString files;
    for (int i = 0; i < home.z->count_s_i(home.z->program_files); ++i)
        files += home.z->at_s(home.z->program_files, i) + " ";
    EXPECT_LT(files.indexOf("DAILY_EN.TXT"), files.indexOf("LIST.TXT")) << s(files);
    // File mode: no window slot, no database.
    EXPECT_EQ(w->z_mt_n->lock_file_s, "");
    EXPECT_EQ(w->action_index, 13);
}

TEST(window_start_command_line, option_sets_paths_and_environment_words) {
    kk_form_home home;
    kxmenu_l* w = home.open({home.fixture("run_not.txt")});
    ASSERT_FALSE(w->closed_b()) << s(home.z->error_text);

    const struct {
        const char* options;
        int connect, sql, zoom;
        const char* trace;
    } options[] = {
        {"45/900/TRACE/120", 45, 900, 120, "1"},
        {"x/y", 30, 600, 0, ""},
        {"/", 0, 0, 0, ""},
        {"-5/7/150", -5, 7, 150, ""},
        // A zoom this large would overflow the sizes: each is held to the largest widget size.
        {"1/1/2147483647", 1, 1, 2147483647, ""},
    };
    for (const auto& c : options) {
        home.z->trace_switch.clear();
        home.z->zoom_percent = 0;
        home.z->font_size = 12;
        home.z->cell_size[0] = 8;
        home.z->cell_size[1] = 16;
        for (int i = 0; i < 8; ++i)
            home.z->form_offsets[i] = 10;
        w->option_set_v(c.options);
        SCOPED_TRACE(c.options);
        EXPECT_EQ(home.z->timeout_connect, c.connect);
        EXPECT_EQ(home.z->timeout_sql, c.sql);
        EXPECT_EQ(home.z->zoom_percent, c.zoom);
        EXPECT_EQ(s(home.z->trace_switch), c.trace);
        const qint64 scale = c.zoom == 0 ? 100 : c.zoom;
        const auto zoomed = [&](qint64 value) { return std::min<qint64>(value * scale / 100, QWIDGETSIZE_MAX); };
        EXPECT_EQ(home.z->font_size, zoomed(12));
        EXPECT_EQ(home.z->cell_size[1], zoomed(16));
        EXPECT_EQ(home.z->form_offsets[0], 10);
        EXPECT_EQ(home.z->form_offsets[7], zoomed(10));
    }

    const struct {
        const char* path;
        bool ok;
        const char* result;  // the job code, or the error text
    } paths[] = {
        {"AB", true, "ZZAB000000"},          {"abcd010240", true, "ABCD010240"},
        {"ABCD0102039999", true, "ABCD010203"}, {"", true, "ZZZZ000000"},
        {"ABCD41", false, "MENU1(41)"},      {"ABCD1x", false, "MENU1(1X)"},
        {"ABCD0150", false, "menu2(50)"},    {"ABCD010245", false, "menu3(45)"},
        {"AB1D", false, "MENU0(AB1D)"},
    };
    for (const auto& c : paths) {
        w->z_mt_n->menu0_s = "ZZZZ";
        home.z->job_code = "ZZZZ000000";
        home.z->error_text.clear();
        EXPECT_EQ(w->menu_path_b(c.path), c.ok) << c.path;
        EXPECT_EQ(s(c.ok ? home.z->job_code : home.z->error_text), c.result) << c.path;
    }
    w->menu_path_b("ABCD010203");
    EXPECT_EQ(s(w->z_mt_n->menu0_s + w->z_mt_n->menu1_s + w->z_mt_n->menu2_s + w->z_mt_n->menu3_s), "ABCD010203");

    const struct {
        const char* word;
        const char* environment;
        const char* trace;
    } words[] = {{"TESTTRACE", "TEST", "1"}, {"test", "TEST", ""}, {"REAL", "REAL", ""}, {"", "REAL", ""},
                 {"REALTRACE", "REAL", "1"}};
    for (const auto& c : words) {
        home.z->environment = home.z->system_environment = "REAL";
        home.z->trace_switch.clear();
        w->environment_word_v(c.word);
        EXPECT_EQ(s(home.z->environment), c.environment) << c.word;
        EXPECT_EQ(s(home.z->system_environment), c.environment) << c.word;
        EXPECT_EQ(s(home.z->trace_switch), c.trace) << c.word;
    }
}

TEST(window_start_command_line, identity_pairs_need_a_token_of_the_last_ten_seconds) {
    const struct {
        int age;  // seconds between the parent's token and the child's start
        bool accepted;
    } cases[] = {{0, true}, {9, true}, {10, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.age);
        kk_form_home home;
        home.z->clock_override = QDateTime(QDate(2026, 12, 15), QTime(10, 0, 30));
        // The parent: logged in today, its token made at the age's second.
        kk_z_mt_l parent(nullptr, nullptr, home.z);
        home.z->person = "P01";
        home.z->person_permission = "ABCD";
        home.z->person_name = "Parent";
        parent.pass_day_s = "20261215";
        const QString token = parent.pass_menu_s("S1", QTime(10, 0, 30).addSecs(-c.age).toString("HHmmss"));
        home.z->person = " ";
        home.z->person_permission.clear();
        home.z->person_name.clear();

        kxmenu_l* w = home.open({home.fixture("run_not.txt")});
        ASSERT_FALSE(w->closed_b());
        const QString path;  // file mode: no start path
        w->pair_v("ZZZZZZ_ARG_PERSON=P01");
        w->pair_v("ZZZZZZ_ARG_PERMISSION=ABCD");
        w->pair_v("ZZZZZZ_ARG_PERSON_NAME=Parent");
        w->pair_v("ZZZZZZ_ARG_SECURITY=S1");
        w->pair_v("ZZZZZZ_ARG_PASS=" + home.z->arg_set_s(token + path));
        // Nothing is taken before every argument has been read.
        EXPECT_EQ(s(home.z->person), " ");
        EXPECT_EQ(s(common(home.z, "#ZZZZZZ_ARG_PERSON")), "(none)");
        w->hand_off_v();
        EXPECT_EQ(home.z->security == "S1", c.accepted);
        EXPECT_EQ(home.z->person == "P01", c.accepted);
        EXPECT_EQ(home.z->person_name == "Parent", c.accepted);
        EXPECT_EQ(w->z_mt_n->pass_day_s == "20261215", c.accepted);
        EXPECT_EQ(common(home.z, "#ZZZZZZ_ARG_PERSON") == "P01", c.accepted);
    }
}
