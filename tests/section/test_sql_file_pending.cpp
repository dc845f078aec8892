// SQL_FILE whose file the disk cuts short while the server still has more of the text to
// give (rows not read, a COPY of a later statement): the statement fails and the
// connection is free again for the next statement and for the window's close.
#include <QFile>
#include <gtest/gtest.h>

#include "kk_hang_guard.h"
#include "kk_section_window.h"
#include "kk_small_disk.h"
#include "kk_test_home.h"

namespace {

std::string s(const QString& text) { return text.toStdString(); }

}  // namespace

TEST(sqlfile_pending, a_full_disk_ends_what_the_text_still_has_to_give) {
    KK_REQUIRE_TEST_DB(kk_test_db::postgresql);
    const QString rows = "SELECT repeat('x', 59) || lpad(g::text, 4, '0') FROM generate_series(1, 2000) g";
    struct pending_case {
        const char* label;
        const char* mode;
        QString text;
    };
    const pending_case cases[] = {
        {"a copy out after the rows", "OT", rows + "; COPY (SELECT 1) TO STDOUT"},
        {"a copy out after the rows, appended", "ADD", rows + "; COPY (SELECT 1) TO STDOUT"},
        {"a long copy out", "OT", rows + "; COPY (SELECT g FROM generate_series(1, 100000) g) TO STDOUT"},
        {"rows of a later statement, then a copy", "OT", rows + "; SELECT 2; COPY (SELECT 1) TO STDOUT"},
    };
    for (const pending_case& c : cases) {
        SCOPED_TRACE(c.label);
        // The window's close is guarded too.
        kk_hang_guard guard(60);
        kk_section_window w(1, kk_test_db::product_text_s(kk_test_db::postgresql));
        w.z->job_code = "ABCD010203";
        w.z->trace_switch = "";
        kk_small_disk disk(w.home.path("K/TMP"));
        KK_REQUIRE_SMALL_DISK(disk);
        const QString path = w.home.path("K/TMP") + "/ABCD010203F.TXT";
        ASSERT_TRUE(disk.fill_b(2));
        EXPECT_EQ(w.run(QString("SQL_FILE{F.TXT}{") + c.mode + "}{,U}{" + c.text + "}"), 1);
        EXPECT_EQ(s(w.z->error_text), s("write error(" + path + ")"));
        EXPECT_EQ(s(kk_file_text_s(path)), "(missing)");
        EXPECT_EQ(s(w.value("_SQL_FILE_COUNT")), "0");
        // The next statement on the same connection.
        const QString next = w.home.path("N.TXT");
        EXPECT_EQ(w.run("SQL_FILE2{" + next + "}{OT}{,U}{SELECT 3}"), 0) << s(w.z->error_text);
        EXPECT_EQ(s(kk_file_text_s(next)), "3\n");
    }
}
