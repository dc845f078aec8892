/*
 * Exercises starting programs, running command lines and batches, and basic file operations
 * through the kk_z_l context, using real shell scripts and real files on disk. Each test builds
 * its own kk_test_home, takes its paths from it and drives the context home.z. Scripts report back
 * through files they write, so a test learns what ran, and with which arguments, by looking at the
 * disk. The context reports a failure twice, as a return value (5 or false) and as a message in
 * error_text, and the tables check both. Because error_text outlives a call, loops over several
 * cases clear it before each one.
 */
#include <QDir>
#include <QFile>
#include <QFileSystemWatcher>
#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>

#include "kk_test_home.h"
#include "kk_z_l.h"

namespace {

// Holds a single backslash once C++ has read the literal. It is compared as a whole, so a change
// of wording in the path check shows up here.
const QString dot_dot_error = "bad QChar (..\\ or ../)";

// The parent folder must exist, since QFile::open creates the file but no folders. A failed ASSERT
// leaves just this helper, and the calling test carries on with the failure recorded. The file is
// closed when f goes out of scope, so a script started afterwards sees the full content.
void write_file(const QString& path, const QByteArray& content) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(content);
}

// The marker text keeps a file that cannot be opened apart from one that is empty, so a failed
// comparison shows which of the two happened.
QByteArray read_file(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The first line and the owner's execute bit let the script be started directly as a program.
// Permissions are set after write_file has closed the file, because Linux refuses to execute a
// file still open for writing.
QString write_script(const QString& path, const QByteArray& body) {
    write_file(path, "#!/bin/sh\n" + body);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// Writes its arguments after the first, each ended by a NUL, to the file named first;
// the file appears only when complete.
QString args_script(const kk_test_home& home) {
    // printf reuses its format for each remaining argument, so three values give three NUL-ended
    // pieces. The text goes to "$out.part" first, and mv within one folder is a single rename, so
    // a reader polling for the final name cannot catch a half-written file.
    return write_script(home.path("args.sh"),
                        "out=\"$1\"; shift\nprintf '%s\\0' \"$@\" > \"$out.part\" && mv \"$out.part\" \"$out\"\n");
}

// Builds the bytes args_script should produce. The NUL after each value keeps borders and empty
// values visible: {"a", ""} becomes a, NUL, NUL, which differs from {"a"}.
QByteArray nul_joined(const QStringList& values) {
    QByteArray bytes;
    for (const QString& v : values)
        bytes += v.toUtf8() + '\0';
    return bytes;
}

// Puts a folder in front of PATH for the life of the object.
class path_prefix {
public:
    // The old value is saved in the initializer, before the body changes PATH. The variable
    // belongs to the whole process and is inherited by programs started later, so the object must
    // stay alive until the last call that needs the folder.
    explicit path_prefix(const QString& folder) : old_(qgetenv("PATH")) {
        qputenv("PATH", folder.toLocal8Bit() + ":" + old_);
    }
    ~path_prefix() { qputenv("PATH", old_); }

private:
    QByteArray old_;
};

// A stand-in for the Windows command interpreter: "cmd /c X Y" runs the script X with Y.
void fake_cmd(const kk_test_home& home) {
    // write_script cannot create folders, so bin has to exist first.
    QDir().mkpath(home.path("bin"));
    // Exits with 9 unless the first argument is /c, then hands the rest to sh. It is found as
    // "cmd" only while a path_prefix puts the bin folder in front of PATH.
    write_script(home.path("bin/cmd"), "[ \"$1\" = /c ] || exit 9\nshift\nexec sh \"$@\"\n");
}

}  // namespace

// The line feed and the carriage return each separate arguments just as a blank does, while double
// quotes hold "d e" together and are themselves removed.
TEST(ProcessStart, TextFormSplitsAndTurnsLineEndsIntoBlanks) {
    kk_test_home home;
    const QString script = args_script(home);
    const QString out = home.path("out");
    // With true as the last argument the call waits for the program, so the output file can be
    // read straight away.
    EXPECT_EQ(home.z->process(script, out + " a\nb\rc \"d e\"", true), 0);
    EXPECT_EQ(read_file(out), nul_joined({"a", "b", "c", "d e"}));
}

// No splitting, quote removal or variable expansion may touch a list value: the empty one still
// arrives as an argument, and $HOME arrives as five plain characters.
TEST(ProcessStart, ListFormKeepsEachValueWhole) {
    kk_test_home home;
    const QString script = args_script(home);
    const QString out = home.path("out");
    const QStringList values = {"two words", "tab\there", "line\nend", "cr\r", QString::fromUtf8("全角\u3000空白"),
                                "", "\"quoted\"", "#S$HOME"};
    // The output path goes first because args_script takes it off with shift; the expected bytes
    // therefore hold the values alone.
    EXPECT_EQ(home.z->process(script, QStringList{out} + values, true), 0);
    EXPECT_EQ(read_file(out), nul_joined(values));
}

TEST(ProcessStart, StepUpInAnyPartIsRefusedAndNothingRuns) {
    kk_test_home home;
    const QString marker = home.path("ran");
    const QString script = write_script(home.path("touch.sh"), "touch \"$1\"\n");
    // Leads back to the real script: with a root of /t/h it reads /t/h/../h/touch.sh. The target
    // exists, so a refusal has to come from the text of the path and not from a missing file.
    const QString up_script = home.root() + "/../" + QDir(home.root()).dirName() + "/touch.sh";
    struct Case {
        const char* what;
        std::function<int(kk_z_l*)> start;
    };
    // Covers program and arguments, text and list form, and both kinds of slash. The backslash
    // case passes false, so the detached start is checked too.
    const Case cases[] = {
        {"program", [&](kk_z_l* z) { return z->process(up_script, marker, true); }},
        {"arguments", [&](kk_z_l* z) { return z->process(script, marker + " ../x", true); }},
        {"backslash", [&](kk_z_l* z) { return z->process(script, marker + " ..\\x", false); }},
        {"list program", [&](kk_z_l* z) { return z->process(up_script, QStringList{marker}, true); }},
        {"list value", [&](kk_z_l* z) { return z->process(script, QStringList{marker, "a/../b"}, true); }},
    };
    for (const Case& c : cases) {
        // Without this, the message left by the previous case would satisfy the comparison below.
        home.z->error_text.clear();
        EXPECT_EQ(c.start(home.z), 5) << c.what;
        EXPECT_EQ(home.z->error_text, dot_dot_error) << c.what;
        EXPECT_FALSE(QFile::exists(marker)) << c.what;
    }
}

TEST(ProcessStart, MissingProgramFailsInBothModes) {
    kk_test_home home;
    const QString missing = home.path("no_such_program");
    struct Case {
        bool wait;
        bool list;
    };
    // All four pairs of waiting or detached with text or list. The list {"a", "b"} and the text "a
    // b" must give the same message, with the values joined by blanks.
    const Case cases[] = {{true, false}, {false, false}, {true, true}, {false, true}};
    for (const Case& c : cases) {
        home.z->error_text.clear();
        const int result = c.list ? home.z->process(missing, QStringList{"a", "b"}, c.wait)
                                  : home.z->process(missing, "a b", c.wait);
        EXPECT_EQ(result, 5) << c.wait << c.list;
        EXPECT_EQ(home.z->error_text, "Process " + missing + " a b error") << c.wait << c.list;
    }
}

// A result of 0 says that the program was run, not that it succeeded: the exit code 3 is not
// passed on.
TEST(ProcessStart, ProgramThatFailsStillCountsAsRun) {
    kk_test_home home;
    const QString script = write_script(home.path("fail.sh"), "exit 3\n");
    EXPECT_EQ(home.z->process(script, "", true), 0);
}

TEST(ProcessStart, DetachedProgramRunsOnItsOwn) {
    kk_test_home home;
    const QString script = args_script(home);
    const QString out = home.path("out");
    // Watching starts before the program does, so the creation of the output file cannot slip by
    // unnoticed.
    QFileSystemWatcher watcher({home.root()});
    QSignalSpy changed(&watcher, &QFileSystemWatcher::directoryChanged);
    ASSERT_EQ(home.z->process(script, out + " x y", false), 0);
    // The file is looked for before each wait, since it may already be there. The folder also
    // changes when the .part file appears, so one signal is not proof and the loop checks again.
    // Each wait lasts at most 10000 ms.
    while (!QFile::exists(out))
        ASSERT_TRUE(changed.wait(10000)) << "the detached program wrote nothing";
    EXPECT_EQ(read_file(out), nul_joined({"x", "y"}));
}

TEST(ProcessCommand, CommandLinesRunOnlyOnWindows) {
    kk_test_home home;
    fake_cmd(home);
    path_prefix path(home.path("bin"));
    const QString marker = home.path("ran");
    const QString script = write_script(home.path("touch.sh"), "touch \"$1\"\n");
    EXPECT_EQ(home.z->command(script + " " + marker), 0);
    EXPECT_FALSE(QFile::exists(marker)) << "a command line ran on Linux";
    home.z->platform_letter = QChar('W');
    EXPECT_EQ(home.z->command2(script + " " + marker, "unused"), 0);
    EXPECT_TRUE(QFile::exists(marker));
}

TEST(ProcessServerBat, OnLinuxTheBatchNeverRuns) {
    kk_test_home home;
    home.z->system_code = "ABC";
    // The path is built from system_code and the environment: TMP_REAL while system_environment is
    // left alone, TMP_TEST in the next test, which sets it to "TEST".
    const QString exit_path = home.path("K/K.ABC/TMP_REAL/E1.EXIT");
    EXPECT_EQ(home.z->server_bat("E1", "job.bat"), 5);
    EXPECT_EQ(home.z->error_text, "(WRITE ERROR (SERVER,BAT," + exit_path + "))") << "no temp folder";

    // Once the folder exists the write error goes away and the call gets as far as the start,
    // which is refused on Linux. The exit file must not be left behind.
    QDir().mkpath(home.path("K/K.ABC/TMP_REAL"));
    EXPECT_EQ(home.z->server_bat("E1", "job.bat"), 5);
    EXPECT_EQ(home.z->error_text, "(NOT START (SERVER,BAT,EXIT FILE,job.bat))");
    EXPECT_FALSE(QFile::exists(exit_path));
}

TEST(ProcessServerBat, ExitFileTellsTheOutcome) {
    kk_test_home home;
    fake_cmd(home);
    path_prefix path(home.path("bin"));
    home.z->platform_letter = QChar('W');
    home.z->system_code = "ABC";
    home.z->system_environment = "TEST";
    QDir().mkpath(home.path("K/K.ABC/TMP_TEST"));
    QDir().mkpath(home.path("K/K.ABC/BAT"));
    const QString exit_path = home.path("K/K.ABC/TMP_TEST/E2.EXIT");
    struct Case {
        const char* batch;
        QByteArray body;
        int result;
        QString error;
    };
    // A file beginning with !!! means success, and text ahead of !!! becomes the error, as with
    // "disk full". An empty file and a removed one each have their own message; the latter names
    // the path twice.
    const Case cases[] = {
        {"ok.sh", "printf '!!!done\\nmore\\n' > \"$EXIT\"\n", 0, ""},
        {"bad.sh", "printf 'disk full\\n!!!\\n' > \"$EXIT\"\n", 5, "disk full"},
        {"empty.sh", ": > \"$EXIT\"\n", 5, "(SPACE ERROR (SERVER,BAT,EXIT FILE,empty.sh))"},
        {"gone.sh", "rm \"$EXIT\"\n", 5,
         "(READ ERROR (SERVER,BAT,EXIT FILE," + exit_path + "))" + exit_path},
    };
    for (const Case& c : cases) {
        // The EXIT line gives the script the path it must write to, and the single quotes keep
        // blanks in that path together.
        write_script(home.path("K/K.ABC/BAT/") + c.batch, "EXIT='" + exit_path.toUtf8() + "'\n" + c.body);
        home.z->error_text.clear();
        EXPECT_EQ(home.z->server_bat("E2", c.batch), c.result) << c.batch;
        EXPECT_EQ(home.z->error_text, c.error) << c.batch;
        // The exit file is gone whatever the outcome, so one case cannot leave a result for the
        // next.
        EXPECT_FALSE(QFile::exists(exit_path)) << c.batch;
    }
}

TEST(ProcessFiles, OperationsAndTheirFailures) {
    kk_test_home home;
    const QString a = home.path("a.txt"), b = home.path("b.txt");
    const QString folder = home.path("dir"), nested = home.path("none/deeper");
    // One row is a small scenario: setup prepares the disk, run makes the call, and after inspects
    // what is left, so a failed operation is also checked for side effects.
    struct Case {
        const char* what;
        std::function<void()> setup;
        std::function<bool(kk_z_l*)> run;
        bool result;
        QString error;
        std::function<bool()> after;
    };
    const auto make_a = [&] { write_file(a, "A"); };
    const auto make_folder_with_file = [&] {
        QDir().mkpath(folder);
        write_file(folder + "/f", "F");
    };
    // Deleting something absent and making a folder that exists both count as success. Copying
    // never replaces a target, a folder is not deleted as a file, and a folder with content is not
    // deleted at all. For rename and copy the message names the source path.
    const Case cases[] = {
        {"delete existing", make_a, [&](kk_z_l* z) { return z->delete_file_b(a, "ERASE_FILE{"); }, true, "",
         [&] { return !QFile::exists(a); }},
        {"delete missing", [] {}, [&](kk_z_l* z) { return z->delete_file_b(a, ""); }, true, "",
         [] { return true; }},
        {"delete a folder", make_folder_with_file, [&](kk_z_l* z) { return z->delete_file_b(folder, ""); }, false,
         "delete file error(" + folder + ")", [&] { return QFile::exists(folder + "/f"); }},
        {"rename", make_a, [&](kk_z_l* z) { return z->rename_file_b(a, b, ""); }, true, "",
         [&] { return !QFile::exists(a) && read_file(b) == "A"; }},
        {"rename missing", [] {}, [&](kk_z_l* z) { return z->rename_file_b(a, b, ""); }, false,
         "rename file error(" + a + ")", [&] { return !QFile::exists(b); }},
        {"make dir", [] {}, [&](kk_z_l* z) { return z->make_directory_b(folder, ""); }, true, "",
         [&] { return QFileInfo(folder).isDir(); }},
        {"make existing dir", [&] { QDir().mkpath(folder); },
         [&](kk_z_l* z) { return z->make_directory_b(folder, ""); }, true, "", [] { return true; }},
        {"make dir without parent", [] {}, [&](kk_z_l* z) { return z->make_directory_b(nested, ""); }, false,
         "make dir error(" + nested + ")", [&] { return !QFile::exists(nested); }},
        {"copy", make_a, [&](kk_z_l* z) { return z->copy_file_b(a, b, "COPY_FILE{"); }, true, "",
         [&] { return read_file(a) == "A" && read_file(b) == "A"; }},
        {"copy missing source", [] {}, [&](kk_z_l* z) { return z->copy_file_b(a, b, ""); }, false,
         "copy file error(" + a + ")", [&] { return !QFile::exists(b); }},
        {"copy onto existing target",
         [&] {
             make_a();
             write_file(b, "B");
         },
         [&](kk_z_l* z) { return z->copy_file_b(a, b, ""); }, false, "copy file error(" + a + ")",
         [&] { return read_file(b) == "B"; }},
        {"delete empty dir", [&] { QDir().mkpath(folder); },
         [&](kk_z_l* z) { return z->delete_dir_b(folder, "ERASE_DIR{"); }, true, "",
         [&] { return !QFile::exists(folder); }},
        {"delete missing dir", [] {}, [&](kk_z_l* z) { return z->delete_dir_b(folder, ""); }, true, "",
         [] { return true; }},
        {"delete dir that holds a file", make_folder_with_file,
         [&](kk_z_l* z) { return z->delete_dir_b(folder, ""); }, false, "delete dir error(" + folder + ")",
         [&] { return QFile::exists(folder + "/f"); }},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty slate. The "rename" case, for one, leaves b.txt, and the
        // next case expects that file to be absent. Recursive removal is needed because the folder
        // may still hold f.
        QDir(folder).removeRecursively();
        QDir(home.path("none")).removeRecursively();
        QFile::remove(a);
        QFile::remove(b);
        c.setup();
        home.z->error_text.clear();
        EXPECT_EQ(c.run(home.z), c.result) << c.what;
        EXPECT_EQ(home.z->error_text, c.error) << c.what;
        EXPECT_TRUE(c.after()) << c.what;
    }
}
