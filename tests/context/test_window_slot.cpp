/*
 * Checks how a window claims its two-digit number through a lock file in the temporary folder, and
 * how its title text is put together. window_begin_b takes the lowest number from 00 to 99 that
 * has no lock file and creates that file, and window_end_v deletes it again, so the files are the
 * shared state through which windows see each other. The context remembers its own claim in
 * window_number and lock_file_s. title_bar_v builds the title from that number, the program stack
 * and fields of the shared object, stores it, and passes it to the window if there is one.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

#include "kk_program_l.h"
#include "kk_program_list_l.h"
#include "kk_socket_l.h"
#include "kk_test_home.h"
#include "kk_window_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kk_test_print.h"

namespace {

// Stands in for a real window and keeps the last title it was given. The starting text shows
// whether set_title_v was called at all, which an empty string would not.
struct recording_window : kk_window_l {
    void set_title_v(QString text) override { title = text; }
    QString title = "<unset>";
};

// A temporary home whose temporary folder exists.
struct slot_home {
    // The folder has to be there before a window begins, since window_begin_b does not create it.
    // The home member is built before this body runs, although it is declared last.
    slot_home() { QDir().mkpath(tmp_path()); }
    QString tmp_path() const { return home.path("K/TMP"); }
    QString lock_path(const QString& number) const {
        return tmp_path() + "/$WINDOW" + number + "$.$$$";
    }
    // An empty file is enough to occupy a number, because the file's existence counts and not its
    // content.
    bool make_lock(const QString& number) const {
        QFile file(lock_path(number));
        return file.open(QIODevice::WriteOnly);
    }
    kk_test_home home;
};

}  // namespace

// The search starts at 00 each time and does not go on from the highest number: with 00 and 02
// present the new window gets 01. The case with 00 to 10 shows that numbers above nine keep
// counting in decimal.
TEST(WindowSlot, NewWindowTakesTheFirstNumberWithoutALockFile) {
    struct Case {
        const char* name;
        std::vector<const char*> present;
        const char* expected;
    };
    const Case cases[] = {
        {"no windows", {}, "00"},
        {"two windows", {"00", "01"}, "02"},
        {"a gap", {"00", "02"}, "01"},
        {"a late slot", {"00", "01", "02", "03", "04", "05", "06", "07", "08", "09", "10"}, "11"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        slot_home t;
        for (const char* number : c.present)
            ASSERT_TRUE(t.make_lock(number));
        // The same object serves as both window and widget, so the test does not depend on which
        // of the two pointers receives the title.
        recording_window window;
        kk_z_mt_l mt(&window, &window, t.home.z);

        ASSERT_TRUE(mt.window_begin_b());
        EXPECT_EQ(mt.window_number, QString(c.expected));
        EXPECT_EQ(mt.lock_file_s, t.lock_path(c.expected));
        EXPECT_TRUE(QFileInfo::exists(t.lock_path(c.expected)));
        // The claim is made by the file alone; nothing is written into it.
        EXPECT_EQ(QFileInfo(t.lock_path(c.expected)).size(), 0);
        EXPECT_EQ(mt.status_code, 0);
        mt.title_bar_v();
        EXPECT_TRUE(window.title.startsWith(QString(c.expected) + " ")) << window.title.toStdString();
        mt.window_end_v();
    }
}

// Root reads and writes every lock file: only as an ordinary user are the unreadable and
// the write-only one what their names say.
TEST(WindowSlotRights, LeftoverLockFileBlocksItsSlotWhetherEmptyFullOrUnreadable) {
    struct Case {
        const char* name;
        QByteArray bytes;
        QFile::Permissions permissions;
    };
    const Case cases[] = {
        {"empty", "", QFile::ReadOwner | QFile::WriteOwner},
        {"with a line", "left behind\n", QFile::ReadOwner | QFile::WriteOwner},
        {"unreadable", "", QFile::Permissions()},
        {"write only", "", QFile::WriteOwner},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        slot_home t;
        {
            // The inner block closes the file before the rights change, so the bytes are on disk
            // and the file could still be opened for writing.
            QFile file(t.lock_path("00"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.bytes);
        }
        QFile::setPermissions(t.lock_path("00"), c.permissions);
        kk_z_mt_l mt(nullptr, nullptr, t.home.z);
        ASSERT_TRUE(mt.window_begin_b());
        // A lock file that can be neither read nor written still blocks 00. Taking a failed open
        // for a free slot would give two windows the same number.
        EXPECT_EQ(mt.window_number, "01");
        mt.window_end_v();
        QFile::setPermissions(t.lock_path("00"), QFile::ReadOwner | QFile::WriteOwner);
    }
}

TEST(WindowSlot, TwoWindowsOfOneMachineGetTwoNumbers) {
    slot_home t;
    kk_z_mt_l first(nullptr, nullptr, t.home.z);
    // Both contexts share one kk_z_l, yet the second sees the first through its lock file, so
    // begin has to create the file before it returns.
    kk_z_mt_l second(nullptr, nullptr, t.home.z);
    ASSERT_TRUE(first.window_begin_b());
    ASSERT_TRUE(second.window_begin_b());
    EXPECT_EQ(first.window_number, "00");
    EXPECT_EQ(second.window_number, "01");
    first.window_end_v();
    second.window_end_v();
}

TEST(WindowSlot, HundredLockFilesGiveOver99AndStatus9) {
    slot_home t;
    // Fills 00 to 99; the padding turns 7 into 07, since a name with a single digit would not
    // match a slot.
    for (int n = 0; n < 100; ++n)
        ASSERT_TRUE(t.make_lock(QString::number(n).rightJustified(2, '0')));
    kk_z_mt_l mt(nullptr, nullptr, t.home.z);

    EXPECT_FALSE(mt.window_begin_b());
    EXPECT_EQ(t.home.z->error_text, "over (99) window");
    EXPECT_EQ(mt.status_code, 9);
    // This is the starting value and not a claim. After a failed begin only the empty lock_file_s
    // tells that the window holds no slot.
    EXPECT_EQ(mt.window_number, "00");
    EXPECT_TRUE(mt.lock_file_s.isEmpty());
    EXPECT_EQ(QDir(t.tmp_path()).entryList(QDir::Files).size(), 100);
}

// With no folder no lock can be created, so each number fails, and the caller gets the same text
// and status 9 as when all hundred are taken.
TEST(WindowSlot, MissingTemporaryFolderLeavesNoSlot) {
    kk_test_home home;
    kk_z_mt_l mt(nullptr, nullptr, home.z);
    EXPECT_FALSE(mt.window_begin_b());
    EXPECT_EQ(home.z->error_text, "over (99) window");
    EXPECT_EQ(mt.status_code, 9);
}

TEST(WindowSlot, EndingTheWindowDeletesItsLockAndFreesTheSlot) {
    slot_home t;
    kk_z_mt_l mt(nullptr, nullptr, t.home.z);
    ASSERT_TRUE(mt.window_begin_b());
    ASSERT_EQ(mt.window_number, "00");
    // Set by hand to look like a running receive, which ending the window must cancel.
    mt.socket_n->sw_receive = 1;

    mt.window_end_v();
    EXPECT_FALSE(QFileInfo::exists(t.lock_path("00")));
    EXPECT_EQ(mt.socket_n->sw_receive, 0);

    // The next window gets 00 again and so the very path the first one used. This prepares the
    // check that a repeated end does not delete by an old path.
    kk_z_mt_l next(nullptr, nullptr, t.home.z);
    ASSERT_TRUE(next.window_begin_b());
    EXPECT_EQ(next.window_number, "00");

    // The first window ending a second time must leave the new holder's lock alone.
    mt.window_end_v();
    EXPECT_TRUE(QFileInfo::exists(t.lock_path("00")));
    next.window_end_v();
    EXPECT_FALSE(QFileInfo::exists(t.lock_path("00")));
}

// window_number starts as 00, the same number as the lock made here. Deleting by number would
// remove another window's file, so the end has to go by the claimed path, which is empty.
TEST(WindowSlot, EndingAWindowWithoutASlotDeletesNothing) {
    slot_home t;
    ASSERT_TRUE(t.make_lock("00"));
    kk_z_mt_l mt(nullptr, nullptr, t.home.z);
    mt.socket_n->sw_receive = 1;
    mt.window_end_v();
    EXPECT_EQ(mt.socket_n->sw_receive, 0);
    EXPECT_TRUE(QFileInfo::exists(t.lock_path("00")));
}

// An instance is added after the server with a backslash, unless it is empty or the kind is D. The
// job name in round brackets and the title text in square ones drop out with their brackets when
// empty, but the spaces around them stay: without both, two spaces stand between JA and K. Only
// emptiness counts, so a job name of one blank still gives ( ).
TEST(WindowTitle, TitleNamesWindowProgramsJobSystemServerLanguageAndVersion) {
    struct Case {
        const char* name;
        int programs;
        const char* instance;
        QChar db_kind;
        const char* menu_name;
        const char* title_extra;
        const char* expected;
    };
    const Case cases[] = {
        {"all parts", 2, "INST1", QChar('M'), "job name", "title text",
         "03 2/ZZZZ010101/SYS1/SERVER1\\INST1/JA (job name)[title text] K 32.1 /opt/k/kxmenu"},
        {"empty job name and title text", 1, "INST1", QChar('P'), "", "",
         "03 1/ZZZZ010101/SYS1/SERVER1\\INST1/JA  K 32.1 /opt/k/kxmenu"},
        {"kind D never shows the instance", 1, "INST1", QChar('D'), "job name", "",
         "03 1/ZZZZ010101/SYS1/SERVER1/JA (job name) K 32.1 /opt/k/kxmenu"},
        {"no instance", 0, "", QChar('M'), "", "title text",
         "03 0/ZZZZ010101/SYS1/SERVER1/JA [title text] K 32.1 /opt/k/kxmenu"},
        {"a blank job name is shown", 1, "", QChar(' '), " ", "",
         "03 1/ZZZZ010101/SYS1/SERVER1/JA ( ) K 32.1 /opt/k/kxmenu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kk_test_home home;
        kk_z_l* z = home.z;
        recording_window window;
        kk_z_mt_l mt(&window, &window, z);
        kk_program_list_l stack(z, &mt);
        // Brings the new stack to no entries, so that the loop below alone sets the count in the
        // title; one case adds none and expects 0.
        stack.del_last_v();
        for (int i = 0; i < c.programs; ++i)
            stack.add_last_v();
        // The stack is a local that is destroyed before the context, so the context must not own
        // it.
        mt.program_list_n = &stack;
        mt.window_number = "03";
        z->job_code = "ZZZZ010101";
        z->system_code = "SYS1";
        z->server_name = "SERVER1";
        z->instance = c.instance;
        z->db_kind = c.db_kind;
        z->language = "JA";
        z->menu_name = c.menu_name;
        z->title_extra = c.title_extra;
        z->version_text = "32.1";
        z->exe_name = "/opt/k/kxmenu";

        mt.title_bar_v();
        EXPECT_EQ(mt.window_title_s, QString(c.expected));
        EXPECT_EQ(window.title, QString(c.expected));
    }
}

// The title is built and stored even with nobody to show it, and a null stack counts as 0
// programs.
TEST(WindowTitle, WithoutAProgramStackOrWindowTheTitleCountsNoPrograms) {
    kk_test_home home;
    kk_z_mt_l mt(nullptr, nullptr, home.z);
    home.z->job_code = "ABCD000000";
    mt.title_bar_v();
    EXPECT_TRUE(mt.window_title_s.startsWith("00 0/ABCD000000/")) << mt.window_title_s.toStdString();
}

TEST(WindowTitle, InputMethodSwitchesChangeNothing) {
    kk_test_home home;
    kk_z_mt_l mt(nullptr, nullptr, home.z);
    mt.on_ime_v();
    mt.off_ime_v();
    EXPECT_EQ(mt.status_code, 0);
    EXPECT_TRUE(home.z->error_text.isEmpty());
}
