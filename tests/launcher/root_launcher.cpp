#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <cerrno>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "kk_launcher_l.h"
#include "kk_test_print.h"
#include "kk_test_recorder.h"
#include "kk_test_run.h"
#include "kk_z_l.h"

// The launcher run in-process over a context of its own reduced library, under a core
// application alone with no display platform: whatever the ROOT context made that
// needed more would end this program.

namespace {

const QString dot_dot_error = "bad QChar (..\\ or ../)";

// A ROOT context made from a command line, as the launcher's main makes it.
struct root_run {
    explicit root_run(const QStringList& command_line) {
        storage.push_back("kxroot");
        for (const QString& part : command_line)
            storage.push_back(part.toLocal8Bit().toStdString());
        for (std::string& part : storage)
            argv.push_back(&part[0]);
        z = new kk_z_l("ROOT", static_cast<int>(argv.size()), argv.data());
    }
    ~root_run() { delete z; }
    // The launcher's console lines and its exit code.
    QStringList launch(int* exit_code) {
        testing::internal::CaptureStdout();
        *exit_code = launch_i(z);
        QStringList lines = QString::fromLocal8Bit(testing::internal::GetCapturedStdout().c_str()).split('\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
    std::vector<std::string> storage;
    std::vector<char*> argv;
    kk_z_l* z = nullptr;
};

}  // namespace

TEST(RootLaunch, EchoesTheCommandAndStartsTheProgramWithEachArgumentWhole) {
    const QString missing = "/nonexistent/kxroot-no-such-program";
    const QString japanese = QString::fromUtf8("日本語の引数");
    struct Case {
        const char* name;
        QStringList after_program;  // the arguments after the recording program
        QStringList echo_tail;      // what the echo line shows after "K?ROOT??.EXE " and the program
        QString second_line;        // empty: the program runs and only the echo is written
    };
    const Case cases[] = {
        {"program and two arguments", {"a", "b"}, {"a ", "b "}, ""},
        {"program alone", {}, {}, ""},
        {"blanks, quotes and Japanese stay whole", {"two words", "\"q\"", japanese},
         {"two words ", "\"q\" ", japanese + " "}, ""},
        {"an empty argument is passed too", {"", "x"}, {" ", "x "}, ""},
        {"step up in an argument", {"a", "../x"}, {"a ", "../x "}, dot_dot_error},
        {"step up with a backslash", {"..\\x"}, {"..\\x "}, dot_dot_error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        kk_test_recorder record(folder.path());
        ASSERT_TRUE(record.created);
        root_run run(QStringList{record.script} + c.after_program);
        int exit_code = -1;
        const QStringList lines = run.launch(&exit_code);
        EXPECT_EQ(exit_code, 0);
        QStringList expected = {"K?ROOT??.EXE " + record.script + " " + c.echo_tail.join("")};
        if (!c.second_line.isEmpty())
            expected.append(c.second_line);
        EXPECT_EQ(lines, expected);
        if (c.second_line.isEmpty())
            EXPECT_EQ(record.arguments(), c.after_program);
        else
            EXPECT_FALSE(record.ran()) << "a refused command was started";
    }
}

// A program that cannot be started is reported, unlike a program that ran and failed.
TEST(RootLaunch, CommandsThatStartNothingReportWhy) {
    QTemporaryDir folder;
    kk_test_recorder record(folder.path());
    ASSERT_TRUE(record.created);
    const QString up = folder.path() + "/../" + QDir(folder.path()).dirName() + "/record.sh";
    struct Case {
        const char* name;
        QStringList command_line;
        QStringList lines;
    };
    const Case cases[] = {
        {"no arguments at all", {}, {"K?ROOT??.EXE  ", "Process   error"}},
        {"missing program", {"/nonexistent/kxroot-missing", "a"},
         {"K?ROOT??.EXE /nonexistent/kxroot-missing a ", "Process /nonexistent/kxroot-missing a error"}},
        {"step up in the program", {up, "a"}, {"K?ROOT??.EXE " + up + " a ", dot_dot_error}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        root_run run(c.command_line);
        int exit_code = -1;
        EXPECT_EQ(run.launch(&exit_code), c.lines);
        EXPECT_EQ(exit_code, 0);
        EXPECT_FALSE(record.ran());
    }
}

TEST(RootLaunch, ProgramStillRunningAtTheBoundIsEnded) {
    QTemporaryDir folder;
    const QString pid_file = folder.path() + "/pid";
    const QString script = folder.path() + "/sleep.sh";
    {
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\necho $$ > \"$1\"\nexec sleep 60\n");
    }
    ASSERT_TRUE(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    root_run run({script, pid_file});
    EXPECT_EQ(run.z->process_wait_ms, 30000);
    run.z->process_wait_ms = 1000;
    QElapsedTimer clock;
    clock.start();
    int exit_code = -1;
    EXPECT_EQ(run.launch(&exit_code), QStringList{"K?ROOT??.EXE " + script + " " + pid_file + " "});
    // Far below both the minute the program sleeps and the default bound.
    EXPECT_LT(clock.elapsed(), 20000);
    EXPECT_EQ(exit_code, 0);
    QFile file(pid_file);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the program did not run";
    const pid_t pid = static_cast<pid_t>(file.readAll().trimmed().toLong());
    ASSERT_GT(pid, 0);
    EXPECT_EQ(::kill(pid, 0), -1) << "the program is still running";
    EXPECT_EQ(errno, ESRCH);
}

int main(int argc, char** argv) {
    // No display platform of any kind, and a console that holds Japanese.
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "LC_ALL"})
        qunsetenv(name);
    qputenv("LANG", "C.UTF-8");
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return kk_test_run_all();
}
