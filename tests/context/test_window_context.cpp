/*
 * Checks the per-window context kk_z_mt_l against a fresh kk_test_home: its starting values, the
 * service objects it builds for itself, the window pointers it keeps, and the closing of its open
 * files. The home comes first in each test that uses a context, because the context borrows home.z
 * and must be destroyed before it. Files enter the context through add_re and add_wr on its two
 * lists, and read_write_all_close_v empties both. Results are then read back from disk, so a
 * writer that dropped its buffer would show.
 */
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <ostream>

#include "kk_data_l.h"
#include "kk_format_l.h"
#include "kk_read_l.h"
#include "kk_socket_l.h"
#include "kk_sql_l.h"
#include "kk_test_home.h"
#include "kk_url_l.h"
#include "kk_window_l.h"
#include "kk_write_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kk_test_print.h"

namespace {

// The marker for a file that cannot be opened differs from an empty result, so a comparison tells
// a missing file from one that holds no bytes.
QByteArray file_bytes(QString path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

// Answers true when the whole array was accepted; QFile::write gives -1 on an error, which cannot
// equal a size.
bool write_file(QString path, QByteArray bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(bytes) == bytes.size();
}

}  // namespace

TEST(WindowContext, FreshContextHoldsTheDefaults) {
    kk_test_home home;
    kk_z_mt_l mt(nullptr, nullptr, home.z);

    EXPECT_EQ(mt.run_mode, QChar('M'));
    EXPECT_EQ(mt.status_code, 0);
    EXPECT_EQ(mt.sw_exit, 0);
    EXPECT_EQ(mt.window_number, "00");
    EXPECT_EQ(mt.menu0_s, "ZZZZ");
    EXPECT_EQ(mt.menu1_s, "00");
    EXPECT_EQ(mt.menu2_s, "00");
    EXPECT_EQ(mt.menu3_s, "00");
    EXPECT_EQ(mt.caret_state, -2);
    EXPECT_EQ(mt.sw_keyboard, 0);
    // The 80 by 25 seen here is not fixed: the context takes its size from min_columns and
    // min_rows of the shared object, as the test with 100 by 30 shows.
    EXPECT_EQ(mt.screen_columns, 80);
    EXPECT_EQ(mt.screen_rows, 25);
    EXPECT_EQ(mt.sw_udp.load(), 0);
    EXPECT_EQ(mt.window_size, QSize(0, 0));
    EXPECT_EQ(mt.window_point, QPoint(0, 0));
    EXPECT_EQ(mt.separator_s, QString(":\\/"));
    EXPECT_TRUE(mt.lock_file_s.isEmpty());
    EXPECT_TRUE(mt.pass_day_s.isEmpty());
    EXPECT_TRUE(mt.restore_db_s.isEmpty());
    // The brush table starts as the identity, entry 0 holding 0 up to entry 8 holding 8.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(mt.brush_index[i], i);

    // The work objects exist from construction on, so code may fill found_data_n or add to the
    // lists without a null check. Empty means a count of 0 here, not a null pointer.
    ASSERT_NE(mt.found_data_n, nullptr);
    EXPECT_TRUE(mt.found_data_n->name_s.isEmpty());
    EXPECT_TRUE(mt.found_data_n->value_s.isEmpty());
    ASSERT_NE(mt.read_list_n, nullptr);
    ASSERT_NE(mt.write_list_n, nullptr);
    EXPECT_EQ(home.z->count_re_i(mt.read_list_n), 0);
    EXPECT_EQ(home.z->count_wr_i(mt.write_list_n), 0);

    // What the window sets later, and nothing of a window in a run without one.
    EXPECT_EQ(mt.program_list_n, nullptr);
    EXPECT_EQ(mt.kk_program_n, nullptr);
    EXPECT_EQ(mt.listbox_n, nullptr);
    EXPECT_EQ(mt.mouse_paint_n, nullptr);
    EXPECT_EQ(mt.window_n, nullptr);
    EXPECT_EQ(mt.widget_n, nullptr);
    EXPECT_EQ(mt.z_p, home.z);
}

TEST(WindowContext, ServiceObjectsAreMadeForThisWindowAndOpenNothing) {
    kk_test_home home;
    kk_z_mt_l mt(nullptr, nullptr, home.z);

    ASSERT_NE(mt.db_n, nullptr);
    ASSERT_NE(mt.zip_n, nullptr);
    ASSERT_NE(mt.sql_n, nullptr);
    EXPECT_EQ(mt.sql_n->z_p, home.z);
    // The SQL, URL and format objects point back to this very context, so it has to stay at one
    // address for as long as they are in use.
    EXPECT_EQ(mt.sql_n->z_mt_p, &mt);
    // Both values together say that no database is connected yet: not ready, and no inner
    // connection object.
    EXPECT_EQ(mt.sql_n->sw_ready, 0);
    EXPECT_EQ(mt.sql_n->sql2_n, nullptr);
    ASSERT_NE(mt.url_n, nullptr);
    EXPECT_EQ(mt.url_n->z_p, home.z);
    EXPECT_EQ(mt.url_n->z_mt_p, &mt);
    EXPECT_EQ(mt.url_n->result_i, 0);
    ASSERT_NE(mt.socket_n, nullptr);
    EXPECT_EQ(mt.socket_n->z_p, home.z);
    EXPECT_EQ(mt.socket_n->sw_receive, 0);
    // The text is already there before any connection was tried, so a filled error_s alone is no
    // sign of a failure.
    EXPECT_EQ(mt.socket_n->error_s, "The remote host closed the connection");
    ASSERT_NE(mt.format_n, nullptr);
    EXPECT_EQ(mt.format_n->z_p, home.z);
    EXPECT_EQ(mt.format_n->z_mt_p, &mt);
    ASSERT_NE(mt.lock_write_n, nullptr);
    EXPECT_EQ(mt.lock_write_n->file_n, nullptr);

    // A cancel with no receive running changes nothing and answers 0.
    EXPECT_EQ(mt.socket_n->receive_cancel(), 0);
    EXPECT_EQ(mt.socket_n->sw_receive, 0);
    // Nothing was written under the home.
    EXPECT_TRUE(QDir(home.root()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

TEST(WindowContext, KeepsBothWindowPointersAndTheContextsScreenMinimum) {
    kk_test_home home;
    // Set before the context is built, since its constructor copies these two values; a change
    // made later would not be seen by this test.
    home.z->min_columns = 100;
    home.z->min_rows = 30;
    // Two separate objects, so that a context which swapped its pointers or stored one of them
    // twice would fail.
    kk_window_l window;
    kk_window_l widget;
    kk_z_mt_l mt(&window, &widget, home.z);

    EXPECT_EQ(mt.window_n, &window);
    EXPECT_EQ(mt.widget_n, &widget);
    EXPECT_EQ(mt.screen_columns, 100);
    EXPECT_EQ(mt.screen_rows, 30);
}

TEST(WindowContext, WindowInterfaceDoesNothingUntilAWindowAnswers) {
    // The plain base class serves as a window that ignores requests: a title and a new size are
    // accepted, and the position stays at the origin.
    kk_window_l window;
    window.set_title_v("title");
    window.resize_v(640, 400);
    EXPECT_EQ(window.position_n(), QPoint(0, 0));
}

TEST(WindowContext, CloseAllFilesFlushesWritersAndEmptiesBothLists) {
    kk_test_home home;
    kk_z_l* z = home.z;
    kk_z_mt_l mt(nullptr, nullptr, z);
    ASSERT_TRUE(write_file(home.path("in1.txt"), "a\nb\n"));
    ASSERT_TRUE(write_file(home.path("in2.txt"), "c\n"));

    // Made with new and not deleted here: once added they are left to the lists, so the three
    // pointers must not be used after the closing call.
    kk_read_l* reader1 = new kk_read_l(z);
    kk_read_l* reader2 = new kk_read_l(z);
    ASSERT_TRUE(reader1->open_b(home.path("in1.txt"), "UTF-8"));
    ASSERT_TRUE(reader2->open_b(home.path("in2.txt"), "UTF-8"));
    // One line is taken from a file of two, so this reader is closed in the middle of its file,
    // while the other is closed before its first read.
    ASSERT_EQ(reader1->read(), 0);
    z->add_re(mt.read_list_n, reader1);
    z->add_re(mt.read_list_n, reader2);
    kk_write_l* writer = new kk_write_l(z);
    ASSERT_TRUE(writer->open_b(home.path("out.txt"), "OT", "UTF-8,U"));
    ASSERT_TRUE(writer->write_b("kept line"));
    z->add_wr(mt.write_list_n, writer);

    mt.read_write_all_close_v();
    EXPECT_EQ(z->count_re_i(mt.read_list_n), 0);
    EXPECT_EQ(z->count_wr_i(mt.write_list_n), 0);
    // The line was written without an end of line, and the writer added the line feed. Reading the
    // file straight after the call proves that the buffer had reached the disk.
    EXPECT_EQ(file_bytes(home.path("out.txt")), QByteArray("kept line\n"));
    // Closed: the files can be removed and written again at once.
    EXPECT_TRUE(QFile::remove(home.path("out.txt")));
    EXPECT_TRUE(QFile::remove(home.path("in1.txt")));

    // A second call meets empty lists. It must not reopen the removed output file, which the last
    // check of this test would notice.
    mt.read_write_all_close_v();
    EXPECT_EQ(z->count_re_i(mt.read_list_n), 0);
    EXPECT_EQ(z->count_wr_i(mt.write_list_n), 0);
    EXPECT_FALSE(QFile::exists(home.path("out.txt")));
}

TEST(WindowContext, CloseAllFilesTakesFilesThatAreAlreadyClosed) {
    kk_test_home home;
    kk_z_l* z = home.z;
    kk_z_mt_l mt(nullptr, nullptr, z);
    kk_write_l* writer = new kk_write_l(z);
    ASSERT_TRUE(writer->open_b(home.path("out.txt"), "OT", "UTF-8,U"));
    ASSERT_TRUE(writer->write_b("line"));
    // The writer goes into the list already closed, so it is closed twice in all. The second time
    // must add nothing: the file still holds the one line.
    writer->write_close_v();
    z->add_wr(mt.write_list_n, writer);
    z->add_re(mt.read_list_n, new kk_read_l(z));  // never opened

    mt.read_write_all_close_v();
    EXPECT_EQ(z->count_re_i(mt.read_list_n), 0);
    EXPECT_EQ(z->count_wr_i(mt.write_list_n), 0);
    EXPECT_EQ(file_bytes(home.path("out.txt")), QByteArray("line\n"));
}
