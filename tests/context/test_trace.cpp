/*
 * Checks when and how trace_v writes a line to the trace file in the temporary folder of a home.
 * The context's trace_switch, the time_job_flag and the level of the line decide whether it is
 * written, and trace_mode whether it replaces the file or is added to it. The tests share a small
 * fixture that reads the file back as bytes, so line ends and encoding are compared exactly.
 */
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <ostream>

#include "kk_test_home.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kk_test_print.h"

namespace {

// A window context over a temporary home whose temporary folder exists.
struct trace_home {
    trace_home() : mt(nullptr, nullptr, home.z) {
        QDir().mkpath(tmp_path());
    }
    QString tmp_path() const { return home.path("K/TMP"); }
    QString trace_path() const { return tmp_path() + "/" + home.z->trace_file; }
    QByteArray trace_bytes() const {
        // A file that cannot be opened gives a marker, so "nothing was written" can be told from
        // "an empty file was made".
        QFile file(trace_path());
        if (!file.open(QIODevice::ReadOnly))
            return "<missing>";
        return file.readAll();
    }

    kk_test_home home;
    kk_z_mt_l mt;
};

}  // namespace

TEST(TraceFile, SwitchAndLevelChooseTheLinesThatAreWritten) {
    struct Case {
        const char* trace_switch;
        int time_job_flag;
        QByteArray expected;  // after a level-0 line "zero" and a level-1 line "one"
    };
    // Switch "1" writes both levels, "0" only level 1. The switch is compared as a whole, so " 1"
    // and "10" write nothing, and a raised time_job_flag silences even the switches that would
    // write.
    const Case cases[] = {
        {"", 0, "<missing>"},
        {"1", 0, "zero\r\none\r\n"},
        {"0", 0, "one\r\n"},
        {"2", 0, "<missing>"},
        {" 1", 0, "<missing>"},
        {"10", 0, "<missing>"},
        {"1", 1, "<missing>"},
        {"0", 1, "<missing>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("switch '") + c.trace_switch + "' time job " +
                     std::to_string(c.time_job_flag));
        trace_home t;
        t.home.z->trace_switch = c.trace_switch;
        t.home.z->time_job_flag = c.time_job_flag;
        t.mt.trace_v(0, "zero");
        t.mt.trace_v(1, "one");
        EXPECT_EQ(t.trace_bytes(), c.expected);
    }
}

TEST(TraceFile, FirstLineOfARunReplacesTheOldFileAndLaterLinesAppend) {
    trace_home t;
    {
        QFile old(t.trace_path());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("line of an earlier run\r\n");
    }
    t.home.z->trace_switch = "1";
    // OT is the mode before the first written line and makes that line replace the old file;
    // writing it moves the mode to ADD.
    EXPECT_EQ(t.home.z->trace_mode, "OT");
    t.mt.trace_v(0, "first");
    EXPECT_EQ(t.home.z->trace_mode, "ADD");
    EXPECT_EQ(t.trace_bytes(), QByteArray("first\r\n"));

    // Switched off and on again, the run keeps appending.
    t.home.z->trace_switch = "";
    t.mt.trace_v(1, "dropped");
    t.home.z->trace_switch = "1";
    t.mt.trace_v(1, "second");
    EXPECT_EQ(t.trace_bytes(), QByteArray("first\r\nsecond\r\n"));
}

TEST(TraceFile, LinesThatAreNotWrittenLeaveTheModeForTheFirstWrittenLine) {
    trace_home t;
    {
        QFile old(t.trace_path());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old\r\n");
    }
    t.home.z->trace_switch = "0";
    // Level 0 is dropped under switch "0". If the mode moved on here, the next line would be added
    // to the old file instead of replacing it.
    t.mt.trace_v(0, "not an error line");
    EXPECT_EQ(t.home.z->trace_mode, "OT");
    t.mt.trace_v(1, "error line");
    EXPECT_EQ(t.trace_bytes(), QByteArray("error line\r\n"));
}

TEST(TraceFile, TextIsWrittenUnchangedInUtf8UnderTheContextsFileName) {
    trace_home t;
    t.home.z->trace_switch = "1";
    t.home.z->trace_file = "OTHER.TXT";
    // Blanks at both ends, a TAB and a character outside ASCII, to show that nothing is trimmed or
    // replaced. Only the line end is added.
    const QString text = QString::fromUtf8("  SELECT \xE3\x81\x82\tX  ");
    t.mt.trace_v(0, text);
    EXPECT_EQ(t.trace_bytes(), text.toUtf8() + "\r\n");
    EXPECT_FALSE(QFile::exists(t.tmp_path() + "/_TRACE.TXT"));
}

TEST(TraceFile, FailedWriteKeepsTheErrorTextAndTheNextLineIsTriedAgain) {
    trace_home t;
    // Without its folder the file cannot be created, which makes the write fail.
    QDir(t.tmp_path()).removeRecursively();
    t.home.z->trace_switch = "1";
    t.home.z->error_text = "duplicate key (X_TABLE)";
    t.mt.trace_v(1, "lost line");
    // The trace is often written while an error is being handled, so its own failure must not
    // cover the message that is still to be shown.
    EXPECT_EQ(t.home.z->error_text, "duplicate key (X_TABLE)");
    // The mode moves on even though the write failed. The next line is therefore added, and adding
    // creates the file when there is none.
    EXPECT_EQ(t.home.z->trace_mode, "ADD");
    EXPECT_FALSE(QFile::exists(t.trace_path()));

    QDir().mkpath(t.tmp_path());
    t.mt.trace_v(0, "next line");
    EXPECT_EQ(t.trace_bytes(), QByteArray("next line\r\n"));
    EXPECT_EQ(t.home.z->error_text, "duplicate key (X_TABLE)");
}
