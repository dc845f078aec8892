/*
 * Checks four things: the version query, the real program answering it, the zip entry's refusals
 * and the copying of a print record. The query tests build a kk_test_home, create K/TMP below it,
 * call version_b and compare its answer with the VERSION_ file named after the program. The folder
 * must exist before the call, since without it the query is still answered but no file appears.
 * The program test reads the same file after running kxmenu as a separate process.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "kk_print_l.h"
#include "kk_program_end.h"
#include "kk_test_home.h"
#include "kk_version_l.h"
#include "kk_z_l.h"
#include "kk_zip_l.h"

namespace {

// A file that cannot be opened yields a marker instead of empty bytes, so a failed comparison
// tells a missing file from an empty one.
QByteArray read_file(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

}  // namespace

TEST(VersionQuery, OnlyTwoVersionArgumentsInAnyCase) {
    struct Case {
        QVector<QString> arguments;
        bool query;
    };
    // Case is ignored, but the count must be exactly two and nothing is trimmed: the blank after
    // the first word in the last row is enough to refuse it.
    const Case cases[] = {
        {{"VERSION", "VERSION"}, true}, {{"version", "Version"}, true}, {{"VERSION"}, false},
        {{"VERSION", "VERSION", "VERSION"}, false}, {{"VERSION", "TEST"}, false}, {{}, false},
        {{"VERSION ", "VERSION"}, false},
    };
    for (const Case& c : cases) {
        // A new home for each case keeps a file written by an accepted row from being found by a
        // later refused one.
        kk_test_home home;
        ASSERT_TRUE(QDir().mkpath(home.path("K/TMP")));
        home.z->arguments->v = c.arguments;
        EXPECT_EQ(home.z->version->version_b(home.z->arguments), c.query) << c.arguments.size();
        EXPECT_EQ(QFile::exists(home.path("K/TMP/VERSION_MENU.TXT")), c.query) << c.arguments.size();
    }
}

TEST(VersionQuery, FileLineByProgramName) {
    struct Case {
        QString program;
        QByteArray line;
    };
    const Case cases[] = {{"MENU", "32\t1\n"}, {"KCHART", "1\n"}, {"KPRINT", "11\n"}, {"ROOT", "32\t1\n"}};
    for (const Case& c : cases) {
        kk_test_home home(c.program);
        ASSERT_TRUE(QDir().mkpath(home.path("K/TMP")));
        s_l arguments{{"VERSION", "VERSION"}};
        EXPECT_TRUE(home.z->version->version_b(&arguments));
        EXPECT_EQ(read_file(home.path("K/TMP/VERSION_" + c.program + ".TXT")), c.line) << c.program.toStdString();
    }
}

TEST(VersionQuery, AnsweredEvenWhenTheFileCannotBeWritten) {
    kk_test_home home;
    // K/TMP is deliberately not created here, so the file has nowhere to go; the answer must still
    // be true.
    s_l arguments{{"VERSION", "VERSION"}};
    EXPECT_TRUE(home.z->version->version_b(&arguments));
    EXPECT_FALSE(QFile::exists(home.path("K/TMP/VERSION_MENU.TXT")));
    EXPECT_FALSE(home.z->version->version_b(nullptr));
}

// The form runner keeps its home under /home; a private mount of a temporary folder
// over /home lets the real program answer the query without touching the real home.
TEST(VersionProgram, FormRunnerWritesTheFileAndEnds) {
    const QString program = QString(KK_BINARY_DIR) + "/kxmenu";
    const QString unshare = QStandardPaths::findExecutable("unshare");
    if (!QFileInfo(program).isExecutable() || unshare.isEmpty())
        GTEST_SKIP() << "needs the built kxmenu and unshare";
    QTemporaryDir home;
    ASSERT_TRUE(QDir().mkpath(home.path() + "/K/TMP"));
    QProcess runner;
    // After the script, "sh" becomes $0, the temporary folder $1 and the program $2. The exec
    // replaces the shell, so the exit code checked below is the program's own.
    runner.start(unshare, {"--mount", "--map-root-user", "sh", "-c",
                           "mount --bind \"$1\" /home || exit 97; echo mounted; exec \"$2\" VERSION version",
                           "sh", home.path(), program});
    ASSERT_TRUE(kk_program_ended_b(&runner));
    // The echoed word separates a refused mount, which skips the test, from a program that failed
    // after it, so this must come before the exit checks.
    if (!runner.readAllStandardOutput().contains("mounted"))
        GTEST_SKIP() << "no private mount here: " << runner.readAllStandardError().toStdString();
    EXPECT_EQ(runner.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(runner.exitCode(), 0);
    EXPECT_EQ(read_file(home.path() + "/K/TMP/VERSION_MENU.TXT"), "32\t1\n");
}

TEST(ZipEntry, BranchByNameAndReportThePath) {
    struct Case {
        QString path;
        QString error;
    };
    // Only the end of the name picks the branch, in either case: "a.zip.old" contains ".zip" but
    // is treated as a folder.
    const Case cases[] = {
        {"/t/A.ZIP", "not file (/t/A.ZIP)"},
        {"/t/a.zip", "not file (/t/a.zip)"},
        {"/t/folder", "not directory (/t/folder)"},
        {"/t/a.zip.old", "not directory (/t/a.zip.old)"},
    };
    kk_test_home home;
    kk_zip_l zip(home.z);
    EXPECT_EQ(zip.result_i, 0);
    EXPECT_TRUE(zip.path_s.isNull());
    for (const Case& c : cases) {
        EXPECT_EQ(zip.zip(c.path), 1) << c.path.toStdString();
        EXPECT_EQ(home.z->error_text, c.error);
        EXPECT_EQ(zip.path_s, c.path);
    }
}

TEST(PrintRecord, CopyTakesEveryField) {
    kk_print_l original;
    original.text1_s = "a";
    original.int1_i = 1;
    original.text2_s = "b";
    original.text3_s = "c";
    original.int2_i = 2;
    original.int3_i = 3;
    // The values run from 0.5 to 3.5, all different and none zero, so a skipped or swapped element
    // cannot pass for a default.
    for (int i = 0; i < 7; ++i)
        original.float_f[i] = 0.5f * static_cast<float>(i + 1);
    const kk_print_l copy(&original);
    EXPECT_EQ(copy.text1_s, "a");
    EXPECT_EQ(copy.int1_i, 1);
    EXPECT_EQ(copy.text2_s, "b");
    EXPECT_EQ(copy.text3_s, "c");
    EXPECT_EQ(copy.int2_i, 2);
    EXPECT_EQ(copy.int3_i, 3);
    for (int i = 0; i < 7; ++i)
        EXPECT_FLOAT_EQ(copy.float_f[i], 0.5f * static_cast<float>(i + 1));
    const kk_print_l empty;
    EXPECT_TRUE(empty.text1_s.isEmpty());
    EXPECT_EQ(empty.int3_i, 0);
    EXPECT_FLOAT_EQ(empty.float_f[6], 0.0f);
}
