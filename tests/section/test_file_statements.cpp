// The file and directory statements of a section, on real files of the test's home.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "kk_section_window.h"

namespace {

std::string s(const QString& text) { return text.toStdString(); }

// The ASSERT returns from this helper only, so the calling test goes on after a failed open. An
// existing file is truncated. The QFile destructor closes the file, so its bytes are written
// before a statement looks for it.
void touch(const QString& path, const QByteArray& text = "x") {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << s(path);
    file.write(text);
}

}  // namespace

TEST(secfile_listings, files_and_folders_in_name_order) {
    kk_section_window w;
    // DIR{L} below gives a bare name, which is looked up under K/TMP of the home; DIR_DIR further
    // down takes this full path.
    const QString folder = w.home.path("K/TMP/L");
    // The subfolder must not turn up among the files of DIR, and DIR_DIR must find it.
    ASSERT_TRUE(QDir().mkpath(folder + "/sub"));
    // b.txt is made before A.txt, so a listing in order of creation would fail.
    touch(folder + "/b.txt");
    touch(folder + "/A.txt");

    // An entry found skips the next statement; none left lets it run.
    ASSERT_EQ(w.run("DIR{L}DIR_NEXT{A,B}SET{C='skipped'}"), 0) << s(w.z->error_text);
    EXPECT_EQ(s(w.value("A")), "A.txt");
    // The file's time differs from run to run, so only its width is checked.
    EXPECT_EQ(w.value("B").size(), 17) << s(w.value("B"));
    EXPECT_EQ(s(w.value("C")), "");
    // The listing outlives the run that opened it: this separate run continues after A.txt.
    ASSERT_EQ(w.run("DIR_NEXT{A}"), 0);
    EXPECT_EQ(s(w.value("A")), "b.txt");
    // A preset value shows that an exhausted DIR_NEXT leaves its word alone instead of clearing
    // it.
    w.set("A", "kept");
    ASSERT_EQ(w.run("DIR_NEXT{A}SET{C='end'}"), 0) << s(w.z->error_text);
    EXPECT_EQ(s(w.value("A")), "kept");
    EXPECT_EQ(s(w.value("C")), "end");

    // Only the time, into the second word.
    w.set("A", "");
    w.set("B", "");
    // A new DIR starts the listing over, although the one before had reached its end. The empty
    // first word takes no name, so A stays empty.
    ASSERT_EQ(w.run("DIR{L}DIR_NEXT{,B}"), 0);
    EXPECT_EQ(s(w.value("A")), "");
    EXPECT_EQ(w.value("B").size(), 17);

    QStringList folders;
    ASSERT_EQ(w.run("DIR_DIR{" + folder + "}"), 0);
    // Three folders are expected and the fourth call meets the end. The bound keeps a listing that
    // never ends from hanging the test.
    for (int i = 0; i < 4; ++i) {
        // C has to be cleared each time, because a found folder skips the SET and would leave an
        // older value standing.
        w.set("C", "");
        ASSERT_EQ(w.run("DIR_DIR_NEXT{A}SET{C='end'}"), 0) << s(w.z->error_text);
        if (w.value("C") == "end")
            break;
        folders << w.value("A");
    }
    // The entries for the folder itself and its parent are listed too, while the two text files
    // are not.
    EXPECT_EQ(s(folders.join("|")), ".|..|sub");

    // A folder that is not there lists nothing.
    w.set("C", "");
    ASSERT_EQ(w.run("DIR{NOPE}DIR_NEXT{A}SET{C='none'}"), 0);
    EXPECT_EQ(s(w.value("C")), "none");

    // Too many words is a syntax error that no handler catches.
    EXPECT_EQ(w.run("DIR{L}DIR_NEXT{A,B,C}"), 1);
    EXPECT_EQ(s(w.z->error_text), "find ','");
    // DIR_DIR_NEXT takes a single word, so the second one is already too many, where DIR_NEXT
    // fails at the third.
    EXPECT_EQ(w.run("DIR_DIR{L}DIR_DIR_NEXT{A,B}"), 1);
    EXPECT_EQ(s(w.z->error_text), "find ','");
}

TEST(secfile_refusals, names_outside_the_temp_folder_and_bad_parameters) {
    struct refusal_case {
        const char* text;
        const char* message;
    };
    // An empty name gets the same message as one with a separator or a dot name. For the two-name
    // statements, the count of names, an empty name and two equal names each have their own
    // message.
    const refusal_case cases[] = {
        {"ERASE_FILE{a/b}", "bad file QChar \"/\""},
        {"ERASE_FILE{}", "bad file QChar \"/\""},
        {"ERASE_FILE{..}", "bad file QChar \"/\""},
        {"ERASE_DIR{.}", "bad dir QChar \"/\""},
        {"ERASE_DIR{../K}", "bad dir QChar \"/\""},
        {"ZIP{x/y}", "bad zip QChar \"/\""},
        {"ZIP{..}", "bad zip QChar \"/\""},
        {"COPY_FILE{a,a}", "e (parameter1,parameter2)"},
        {"COPY_FILE{a,b,c}", "not e (parameter count)!=2"},
        {"COPY_FILE{,b}", "(parameter1) is null"},
        {"RENAME_FILE{a,}", "(parameter2) is null"},
        {"RENAME_FILE{a}", "not e (parameter count)!=2"},
    };
    for (const refusal_case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new window for each case keeps the error text and files of one refusal out of the
        // next.
        kk_section_window w;
        touch(w.home.path("K/TMP/keep.txt"));
        EXPECT_EQ(w.run(c.text), 1);
        EXPECT_EQ(s(w.z->error_text), c.message);
        // A run-time failure: an error handler takes it.
        EXPECT_EQ(w.run(QString("IF_ERROR_") + c.text + "NOP{};"), 0);
        // Checked after both runs: "." would mean K/TMP itself and ".." the folder K above it, so
        // a name that slipped through would take these away.
        EXPECT_TRUE(QFileInfo::exists(w.home.path("K/TMP/keep.txt")));
        EXPECT_TRUE(QFileInfo::exists(w.home.path("K")));
    }
}

TEST(secfile_erase, files_and_folders_of_the_temp_folder) {
    kk_section_window w;
    touch(w.home.path("K/TMP/gone.txt"));
    ASSERT_TRUE(QDir().mkpath(w.home.path("K/TMP/empty")));
    // The second ERASE_FILE finds nothing to erase and still succeeds, so a missing file is no
    // failure.
    ASSERT_EQ(w.run("ERASE_FILE{gone.txt}ERASE_FILE{gone.txt}ERASE_DIR{empty}"), 0) << s(w.z->error_text);
    EXPECT_FALSE(QFileInfo::exists(w.home.path("K/TMP/gone.txt")));
    EXPECT_FALSE(QFileInfo::exists(w.home.path("K/TMP/empty")));
    // The archive entry point reports a folder that is not there.
    EXPECT_EQ(w.run("ZIP{nothing}"), 1);
    // The message carries the full path that the bare name was resolved to.
    EXPECT_EQ(s(w.z->error_text), s("not directory (" + w.home.path("K/TMP/nothing") + ")"));
}

TEST(secfile_zip, a_folder_of_the_temp_folder_packs_and_unpacks) {
    kk_section_window w;
    ASSERT_TRUE(QDir().mkpath(w.home.path("K/TMP/D")));
    touch(w.home.path("K/TMP/D/a.txt"), "a");
    // The name decides the direction: a folder D is packed into D.zip beside it, and D.zip is
    // unpacked into D again.
    ASSERT_EQ(w.run("ZIP{D}"), 0) << s(w.z->error_text);
    // With the folder gone, a.txt can only come back out of the archive.
    ASSERT_TRUE(QDir(w.home.path("K/TMP/D")).removeRecursively());
    ASSERT_EQ(w.run("ZIP{D.zip}"), 0) << s(w.z->error_text);
    QFile file(w.home.path("K/TMP/D/a.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "a");
}

TEST(secfile_make_dir, only_a_program_file_run_makes_folders) {
    struct mode_case {
        QChar mode;
        const char* message;
    };
    // The refusal names the word as written and no error handler takes it.
    const mode_case refused[] = {{QChar('M'), "menu-job command (IF_ERROR_MAKE_DIR) error"},
                                 {QChar('J'), "file-job command (IF_ERROR_MAKE_DIR) error"},
                                 {QChar('S'), "file-job command (IF_ERROR_MAKE_DIR) error"}};
    for (const mode_case& c : refused) {
        kk_section_window w;
        // The mode must be set before the run, as the refusal depends on it.
        w.mt.run_mode = c.mode;
        const QString path = w.home.path("made");
        // A handled failure would return 0, as in the refusals of the temp folder; the 1 shows
        // that the handler was passed by.
        EXPECT_EQ(w.run("IF_ERROR_MAKE_DIR{" + path + "}NOP{};"), 1);
        EXPECT_EQ(s(w.z->error_text), c.message);
        EXPECT_FALSE(QFileInfo::exists(path));
    }
    kk_section_window w;
    w.mt.run_mode = QChar('F');
    const QString path = w.home.path("made");
    // The second MAKE_DIR meets the folder just made and succeeds.
    ASSERT_EQ(w.run("MAKE_DIR{" + path + "}MAKE_DIR{" + path + "}"), 0) << s(w.z->error_text);
    EXPECT_TRUE(QFileInfo(path).isDir());
    // Only the last level is made: the parent no/such is missing, so the statement fails rather
    // than creating the whole path.
    const QString deep = w.home.path("no/such/level");
    EXPECT_EQ(w.run("MAKE_DIR{" + deep + "}"), 1);
    EXPECT_EQ(s(w.z->error_text), s("make dir error(" + deep + ")"));
}

TEST(secfile_copy_rename, files_by_their_paths_and_the_messages_of_failures) {
    kk_section_window w;
    const QString source = w.home.path("source.txt");
    const QString target = w.home.path("target.txt");
    const QString second = w.home.path("second.txt");
    touch(source, "abc");
    // The target comes first and the source second, both in the form with one pair of braces and
    // in the form with two.
    ASSERT_EQ(w.run("COPY_FILE{" + target + "," + source + "}COPY_FILE{" + second + "}{" + source + "}"), 0)
        << s(w.z->error_text);
    QFile copy(target);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    // The content proves the direction of the copy, since target.txt did not exist before.
    EXPECT_EQ(copy.readAll(), QByteArray("abc"));
    EXPECT_TRUE(QFileInfo::exists(second));
    // An existing target is not overwritten.
    EXPECT_EQ(w.run("COPY_FILE{" + target + "," + source + "}"), 1);
    // The message names the source, although it is the existing target that stands in the way.
    EXPECT_EQ(s(w.z->error_text), s("copy file error(" + source + ")"));

    const QString renamed = w.home.path("renamed.txt");
    // As with COPY_FILE, the new path comes first and the present one second.
    ASSERT_EQ(w.run("RENAME_FILE{" + renamed + "," + second + "}"), 0) << s(w.z->error_text);
    EXPECT_TRUE(QFileInfo::exists(renamed));
    EXPECT_FALSE(QFileInfo::exists(second));
    // Now the old path is gone and the new one is taken, so the same rename fails and names the
    // old path.
    EXPECT_EQ(w.run("RENAME_FILE{" + renamed + "," + second + "}"), 1);
    EXPECT_EQ(s(w.z->error_text), s("rename file error(" + second + ")"));
}
