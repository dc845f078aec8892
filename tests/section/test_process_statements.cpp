// The process, screen and timing statements of a section: programs through the
// recording program, the input timer through the window interface.
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>

#include "kk_data_l.h"
#include "kk_section_window.h"
#include "kk_test_recorder.h"
#include "kk_test_script.h"
#include "kk_window_l.h"

namespace {

std::string s(const QString& text) { return text.toStdString(); }

// A window that only notes what the statements ask of its timer.
struct timer_window : kk_window_l {
    void timer_v(int milliseconds) override { calls << milliseconds; }
    void repaint_v() override { ++repaints; }
    QVector<int> calls;
    int repaints = 0;
};

}  // namespace

TEST(secproc_exe, program_and_arguments_of_each_form) {
    struct exe_case {
        const char* label;
        QString text;  // %1 is the program
        QStringList received;
    };
    const exe_case cases[] = {
        {"program alone", "EXE{%1}", {}},
        {"parameters after the first comma", "EXE{%1,a,b}", {"a,b"}},
        {"operand form", "EXE{%1}{a,b}", {"a,b"}},
        {"waited for, split as a command line", "EXE_WAIT{%1, x  y}", {"x", "y"}},
        {"waited for, operand form", "EXE_WAIT{%1}{\"p q\" r}", {"p q", "r"}},
    };
    for (const exe_case& c : cases) {
        SCOPED_TRACE(c.label);
        kk_section_window w;
        kk_test_recorder record(w.home.root());
        ASSERT_TRUE(record.created);
        ASSERT_EQ(w.run(c.text.arg(record.script)), 0) << s(w.z->error_text);
        EXPECT_EQ(record.arguments(), c.received);
    }
}

TEST(secproc_exe, refused_and_failed_starts) {
    struct failure_case {
        const char* text;
        const char* message;  // the beginning of the error text
    };
    const failure_case cases[] = {
        {"EXE{../bin/x}", "bad QChar (..\\ or ../)"},
        {"EXE{x}{..\\y}", "bad QChar (..\\ or ../)"},
        {"EXE_WAIT{/no/such/program,a}", "Process /no/such/program a error"},
        {"EXE{/no/such/program}", "Process /no/such/program  error"},
    };
    for (const failure_case& c : cases) {
        SCOPED_TRACE(c.text);
        kk_section_window w;
        EXPECT_EQ(w.run(c.text), 1);
        EXPECT_TRUE(w.z->error_text.startsWith(c.message)) << s(w.z->error_text);
        // A run-time failure: the error handler takes it.
        EXPECT_EQ(w.run(QString("IF_ERROR_") + c.text + "NOP{};"), 0);
    }
}

// EXE_WAIT waits for its program up to the context's bound, 30 s, and ends it there; the
// statement succeeds. The case shortens the bound, so that it takes half a second, and
// sees the wait last that long and no longer: a bound of the statement's own, or a
// second copy of the number, would not end it then.
TEST(secproc_exe, a_waited_program_still_running_at_the_bound_is_ended) {
    kk_section_window w;
    EXPECT_EQ(w.z->process_wait_ms, 30000);
    const int bound_ms = 500;
    w.z->process_wait_ms = bound_ms;
    // The program says who it is, then sleeps on as that process.
    const QString script = kk_test_script(w.home, "sleep.sh", "echo $$ > \"$1\"\nexec sleep 60\n");
    const QString pid_file = w.home.path("pid");
    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(w.run("EXE_WAIT{" + script + "}{" + pid_file + "}"), 0) << s(w.z->error_text);
    const qint64 waited = clock.elapsed();
    EXPECT_GE(waited, bound_ms);
    EXPECT_LT(waited, 2500) << "the wait does not end at the bound";
    QFile file(pid_file);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the program did not run";
    const pid_t pid = static_cast<pid_t>(file.readAll().trimmed().toLong());
    ASSERT_GT(pid, 0);
    EXPECT_EQ(::kill(pid, 0), -1) << "the program is still running";
}

TEST(secproc_exe, a_child_runtime_gets_the_path_environment_and_extras) {
    kk_section_window w;
    kk_test_recorder record(w.home.root());
    ASSERT_TRUE(record.created);
    w.z->exe_name = record.script;
    w.z->language = "JA";
    w.z->exe_option = "";
    w.z->system_environment = "TEST";
    ASSERT_EQ(w.run("EXE_K{ZZZZ010111}{A=1 B=2}"), 0) << s(w.z->error_text);
    EXPECT_EQ(record.arguments(), (QStringList{"JA", "ZZZZ010111", "TEST", "A=1", "B=2"}));
}

TEST(secproc_command, runs_nothing_off_windows_and_says_so) {
    kk_section_window w;
    timer_window window;
    w.mt.window_n = &window;
    w.z->platform_letter = QChar('L');
    EXPECT_EQ(w.run("COMMAND{touch x}"), 1);
    EXPECT_EQ(s(w.z->error_text), "error (command{touch x})");
    EXPECT_EQ(window.repaints, 1);
    EXPECT_EQ(w.run("IF_ERROR_COMMAND{touch x}NOP{};"), 0);
}

TEST(secproc_timer, the_interval_and_the_beep_flag) {
    struct timer_case {
        const char* text;
        int beep_before;
        int result;
        int beep_after;
        int window_call;  // -1 none
        const char* message;
    };
    const timer_case cases[] = {
        {"TIMER_BEEP{10}", 0, 0, 1, 10000, ""},
        {"TIMER{10}", 1, 0, 1, 10000, ""},
        {"TIMER{0}", 1, 0, 0, 0, ""},
        {"TIMER{}", 2, 0, 2, 0, ""},
        {"TIMER_BEEP{0}", 0, 0, 0, 0, ""},
        {"TIMER{-1}", 1, 0, 0, 0, ""},
        {"TIMER_BEEP{x}", 0, 1, 1, -1, "not numeric (TIMER_BEEP{x})"},
        {"TIMER{1.5}", 0, 1, 0, -1, "not numeric (TIMER{1.5})"},
        {"TIMER{2147484}", 0, 1, 0, -1, "not numeric (TIMER{2147484})"},
        {"TIMER{2147483}", 0, 0, 0, 2147483000, ""},
    };
    for (const timer_case& c : cases) {
        SCOPED_TRACE(c.text);
        kk_section_window w;
        timer_window window;
        w.mt.window_n = &window;
        w.z->timer_beep = c.beep_before;
        EXPECT_EQ(w.run(c.text), c.result);
        EXPECT_EQ(w.z->timer_beep, c.beep_after);
        EXPECT_EQ(window.calls, c.window_call < 0 ? QVector<int>() : QVector<int>{c.window_call});
        if (c.result != 0) {
            EXPECT_EQ(s(w.z->error_text), c.message);
        } else if (c.window_call > 0) {
            EXPECT_EQ(w.z->timer_ms, c.window_call);
        }
    }
    // The failure's text names the word as written; MESSAGE{} shows it.
    kk_section_window w;
    ASSERT_EQ(w.run("IF_ERROR_TIMER{x}MESSAGE{};"), 0);
    EXPECT_EQ(s(w.top()->message_item->value_s), "not numeric (IF_ERROR_TIMER{x})");
    ASSERT_EQ(w.run("MESSAGE{two\nlines}"), 0);
    EXPECT_EQ(s(w.top()->message_item->value_s), "two lines");
}

TEST(secproc_sleep, bad_seconds_end_the_section_and_events_are_served_while_it_waits) {
    for (const char* text : {"SLEEP{-1}", "SLEEP{x}", "IF_ERROR_SLEEP{x}NOP{};", "SLEEP{2147484}"}) {
        SCOPED_TRACE(text);
        kk_section_window w;
        EXPECT_EQ(w.run(text), 1);
        EXPECT_TRUE(w.z->error_text.startsWith("not numeric (")) << s(w.z->error_text);
    }
    kk_section_window w;
    EXPECT_EQ(w.run("SLEEP{}"), 0);
    EXPECT_EQ(s(w.z->error_text), "");
    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    ASSERT_EQ(w.run("SLEEP{1}"), 0) << s(w.z->error_text);
    EXPECT_TRUE(fired);
    // Mail is taken and nothing is done.
    EXPECT_EQ(w.run("SMTP{a}{b}{c}{d}{e}{f}BEEP{}"), 0) << s(w.z->error_text);
}
