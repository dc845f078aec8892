// The window's run loop over real compiled programs: calls and returns between levels,
// the window closing when the last level ends, and the error ending with its abort
// file, its cuts, the retry child and the error box answered through the dialog seam.
#include <QFile>
#include <QTimer>
#include <gtest/gtest.h>

#include "kk_data_l.h"
#include "kk_form_window.h"
#include "kk_program_list_l.h"
#include "kk_test_recorder.h"
#include "kk_test_print.h"

namespace {

std::string s(const QString& text) { return text.toStdString(); }

struct run_window : kk_form_home {
    kxmenu_l* start(QStringList arguments) {
        w = open(arguments);
        return w;
    }
    int levels() { return z->count_pr_i(w->z_mt_n->program_list_n->pr_list_n); }
    QString waiting() {
        kk_data_l* item = top()->current_item_n;
        return top()->kind_s + "=" + (item ? item->name_s : QString("?"));
    }
    // The field editor is passed by: the value goes into the item as typed.
    void type(QString text) { top()->current_item_n->set_i(text); }
    void key(int code) { w->main_v(code, false, 1); }
    kxmenu_l* w = nullptr;
};

}  // namespace

TEST(window_run_loop, calls_and_returns_between_levels_and_closes_after_the_last) {
    run_window r;
    r.start({r.fixture("run_not.txt")});
    ASSERT_FALSE(r.w->closed_b()) << s(r.z->error_text);
    EXPECT_EQ(s(r.waiting()), "DATA=A");
    EXPECT_EQ(r.z->program_return, -1);
    r.type("1");
    r.key(Qt::Key_Enter);
    r.type("2");
    r.key(Qt::Key_Enter);
    r.key(Qt::Key_Enter);
    // The end of the record calls the second block on a level of its own.
    r.key(Qt::Key_Enter);
    ASSERT_EQ(r.levels(), 2) << s(r.waiting());
    EXPECT_EQ(s(r.waiting()), "DATA=D");
    // A TIMER of the called level, as its statement starts it.
    r.w->timer_v(60000);
    // Escape leaves the called level; the first resumes, without the called level's
    // timer and with the title counting one level.
    r.key(Qt::Key_Escape);
    ASSERT_EQ(r.levels(), 1);
    EXPECT_FALSE(r.w->closed_b());
    EXPECT_FALSE(r.w->input_timer->isActive());
    EXPECT_TRUE(r.w->z_mt_n->window_title_s.startsWith(r.w->z_mt_n->window_number + " 1/"))
        << s(r.w->z_mt_n->window_title_s);
    // Escape on the last level of a program file ends the window.
    r.key(Qt::Key_Escape);
    EXPECT_TRUE(r.w->closed_b());
    EXPECT_EQ(r.levels(), 0);
    EXPECT_EQ(r.w->z_mt_n->status_code, 0);
}

TEST(window_run_loop, an_error_ends_every_level_after_the_error_box_says_yes) {
    run_window r;
    const QString program = r.program("FAILS.TXT", {"PROGRAM=NOT", "DATA=A{4}{{NO_SUCH_COMMAND{1};}}", "FORM=@@@@"});
    r.start({program});
    ASSERT_FALSE(r.w->closed_b()) << s(r.z->error_text);
    // The box comes twice: No keeps it up, Yes ends it.
    r.z->dialog_answers = {false, true};
    r.type("1");
    r.key(Qt::Key_Enter);
    EXPECT_TRUE(r.z->dialog_answers.isEmpty());
    EXPECT_TRUE(r.w->closed_b());
    EXPECT_EQ(r.w->z_mt_n->status_code, 0);
    EXPECT_EQ(s(r.z->error_text), "");
    EXPECT_EQ(r.z->mouse_mode, 2);
    EXPECT_FALSE(r.w->sw_error_shown);
    EXPECT_TRUE(r.abort_lines().isEmpty());
}

TEST(window_run_loop, the_abort_file_gets_one_line_cut_to_its_limits) {
    run_window r;
    r.start({r.fixture("run_not.txt"), "ZZZZZZ_ABORT=NO"});
    ASSERT_FALSE(r.w->closed_b());
    r.z->error_text = QString(600, QChar('E'));
    r.z->error_location = QString(60, QChar('L'));
    r.z->error_detail = QString(60, QChar('D'));
    r.z->error_source = QString(200, QChar('S'));
    r.w->z_mt_n->status_code = 5;
    r.w->fin_v();
    const QStringList lines = r.abort_lines();
    ASSERT_EQ(lines.size(), 1);
    const QStringList parts = lines.at(0).split(' ');
    ASSERT_EQ(parts.size(), 4) << s(lines.at(0));
    EXPECT_EQ(parts.at(0).size(), 512);
    // The location is error location, blank, detail, cut to 80 cells as a whole.
    EXPECT_EQ(parts.at(1).size() + 1 + parts.at(2).size(), 80);
    EXPECT_EQ(parts.at(3).size(), 128);
    // The platform's line end, nothing else.
    QFile file(r.home.path("K/TMP/ZZZZZZ_ABORT.TXT"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains('\r'));
    // The status stays failed; the window of a program file closes on abort only.
    EXPECT_EQ(r.w->z_mt_n->status_code, 5);
    EXPECT_FALSE(r.w->closed_b());
    EXPECT_FALSE(r.w->sw_error_shown);
}

TEST(window_run_loop, a_retry_starts_one_child_in_the_runs_environment_with_one_retry_less) {
    const struct {
        const char* retry;
        const char* sleep;
        QStringList tail;  // the arguments after the option text, path and environment word
    } cases[] = {
        {"3", "0", {"ZZZZZZ_ARG_RETRY=2"}},
        {"1", "x", {"ZZZZZZ_ARG_SLEEP=x", "ZZZZZZ_ARG_RETRY=0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.retry);
        run_window r;
        kk_test_recorder record(r.home.root());
        r.start({r.fixture("run_not.txt"), QString("ZZZZZZ_ARG_RETRY=") + c.retry,
                 QString("ZZZZZZ_ARG_SLEEP=") + c.sleep});
        ASSERT_FALSE(r.w->closed_b());
        r.z->exe_name = record.script;
        r.z->job_code = "ABCD010203";
        r.z->system_environment = "TEST";
        r.z->error_text = "failed";
        r.w->z_mt_n->status_code = 5;
        r.w->fin_v();
        EXPECT_EQ(record.arguments(), QStringList({"JA", "ABCD010203", "TEST"}) + c.tail);
        // The error stays: the window reports nothing more and its levels end.
        EXPECT_TRUE(r.w->sw_error_shown);
        EXPECT_EQ(r.w->z_mt_n->status_code, 5);
    }
}

TEST(window_run_loop, a_window_started_on_a_job_closes_when_the_job_ends) {
    run_window r;
    r.start({r.fixture("run_not.txt")});
    ASSERT_FALSE(r.w->closed_b());
    r.w->z_mt_n->run_mode = QChar('J');
    r.z->job_mode = 9;
    r.z->job_code = "ABCD010203";
    r.key(Qt::Key_Escape);
    EXPECT_TRUE(r.w->closed_b());
    // No menu was loaded: the job code still names the job.
    EXPECT_EQ(s(r.z->job_code), "ABCD010203");
    EXPECT_EQ(r.w->z_mt_n->run_mode, QChar('J'));
    EXPECT_EQ(r.levels(), 0);
}
