#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include "kk_test_home.h"
#include "kk_test_print.h"
#include "kk_test_recorder.h"

// The built launcher, run as a user runs it on a machine with no display at all.

namespace {

const QString kxroot = QStringLiteral(KK_BINARY_DIR "/kxroot");

struct kxroot_result {
    int exit_code = -1;
    bool ended_normally = false;
    QStringList lines;
    QString errors;
};

kxroot_result run_kxroot(const QStringList& command_line) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "LC_ALL"})
        environment.remove(name);
    environment.insert("LANG", "C.UTF-8");
    QProcess launcher;
    launcher.setProcessEnvironment(environment);
    launcher.start(kxroot, command_line);
    kxroot_result result;
    // The launcher itself waits at most 30 s for its program.
    if (!launcher.waitForFinished(90000))
        return result;
    result.exit_code = launcher.exitCode();
    result.ended_normally = launcher.exitStatus() == QProcess::NormalExit;
    result.lines = QString::fromUtf8(launcher.readAllStandardOutput()).split('\n');
    if (!result.lines.isEmpty() && result.lines.last().isEmpty())
        result.lines.removeLast();
    result.errors = QString::fromUtf8(launcher.readAllStandardError());
    return result;
}

}  // namespace

TEST(KxrootProgram, RunsTheProgramFromTheCommandLineWithoutAnyDisplay) {
    ASSERT_TRUE(QFileInfo(kxroot).isExecutable()) << kxroot.toStdString();
    const QString japanese = QString::fromUtf8("日本語");
    struct Case {
        const char* name;
        bool with_program;      // the recording program comes first on the command line
        QStringList arguments;  // then these
        QString echo_tail;      // the echo line after "K?ROOT??.EXE " and the program
        QString second_line;    // empty: the program runs and only the echo is written
    };
    const Case cases[] = {
        {"arguments with a blank and in Japanese", true, {"a", "two words", japanese},
         " a two words " + japanese + " ", ""},
        {"no arguments at all", false, {}, " ", "Process   error"},
        {"step up in an argument", true, {"../x"}, " ../x ", "bad QChar (..\\ or ../)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kk_test_home home;
        kk_test_recorder record(home.root());
        ASSERT_TRUE(record.created);
        const QString program = c.with_program ? record.script : QString();
        const kxroot_result result =
            run_kxroot(c.with_program ? QStringList{program} + c.arguments : c.arguments);
        ASSERT_TRUE(result.ended_normally) << result.errors.toStdString();
        EXPECT_EQ(result.exit_code, 0);
        QStringList expected = {"K?ROOT??.EXE " + program + c.echo_tail};
        if (!c.second_line.isEmpty())
            expected.append(c.second_line);
        EXPECT_EQ(result.lines, expected) << result.errors.toStdString();
        if (c.second_line.isEmpty())
            EXPECT_EQ(record.arguments(), c.arguments);
        else
            EXPECT_FALSE(record.ran());
    }
}
