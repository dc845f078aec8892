/*
 * Exercises the shared object and the zip object as the launcher gets them, checking first which
 * parts stay empty and then that path building, process start and zipping can still be called.
 */
#include <QApplication>
#include <gtest/gtest.h>

#include "kk_zip_l.h"
#include "kk_z_l.h"
#include "kk_test_run.h"

// Built against the launcher's reduced library alone: linking proves that nothing
// in it reaches for the parts it leaves out.

TEST(RootBuild, CompletionLeavesOutSecurityVersionAndDrawing) {
    kk_z_l z("ROOT");
    EXPECT_EQ(z.program_name, "ROOT");
    EXPECT_EQ(z.password, nullptr);
    EXPECT_EQ(z.version, nullptr);
    EXPECT_TRUE(z.version_name.isEmpty());
    EXPECT_TRUE(z.version_text.isEmpty());
    EXPECT_EQ(z.server_program_name, "SRVCWC");
    EXPECT_TRUE(z.palette.isEmpty());
    EXPECT_EQ(z.platform_letter, QChar('U'));
    EXPECT_EQ(z.path_separator, "/");
}

TEST(RootBuild, LauncherOperationsAreThere) {
    kk_z_l z("ROOT");
    z.home_root = "/nowhere";
    EXPECT_EQ(z.get_tmp_path_s("/X"), "/nowhere/K/TMP/X");
    // The program itself exists; the 5 comes from the ../ in its argument, as the error text
    // confirms.
    EXPECT_EQ(z.process("/bin/true", QStringList{"../x"}, true), 5);
    EXPECT_EQ(z.error_text, "bad QChar (..\\ or ../)");
    kk_zip_l zip(&z);
    EXPECT_EQ(zip.zip("a.zip"), 1);
}

int main(int argc, char** argv) {
    // Must happen before QApplication is built, which picks its platform then. A value already set
    // is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return kk_test_run_all();
}
