// Pipes planted at the names the window writes in the temporary folder, the trace and
// the abort file: the window neither waits for them nor stops, and the lines go on.
#include <gtest/gtest.h>

#include "kk_data_l.h"
#include "kk_form_window.h"
#include "kk_planted_pipe.h"

namespace {

std::string s(const QString& text) { return text.toStdString(); }

}  // namespace

TEST(window_planted_pipes, the_trace_and_the_abort_file_refuse_them_and_the_window_goes_on) {
    kk_form_home h;
    h.z->trace_switch = "1";
    kk_planted_pipe trace(h.home.path("K/TMP/_TRACE.TXT"));
    kk_planted_pipe abort(h.home.path("K/TMP/ZZZZZZ_ABORT.TXT"));
    ASSERT_TRUE(trace.planted() && abort.planted());
    kxmenu_l* w = h.open({h.fixture("run_not.txt"), "ZZZZZZ_ABORT=NO"});
    ASSERT_FALSE(w->closed_b()) << s(h.z->error_text);
    EXPECT_FALSE(trace.rescued());

    // The form takes its input; its statements are traced.
    ASSERT_EQ(s(h.top()->current_item_n->name_s), "A");
    h.top()->current_item_n->set_i("1");
    w->main_v(Qt::Key_Enter, false, 1);
    EXPECT_EQ(s(h.top()->current_item_n->name_s), "B");
    EXPECT_FALSE(trace.rescued());

    // The error ending traces its lines and writes the abort file.
    h.z->error_text = "failed";
    w->z_mt_n->status_code = 5;
    w->fin_v();
    EXPECT_FALSE(trace.rescued());
    EXPECT_FALSE(abort.rescued());
    EXPECT_FALSE(w->closed_b());
}
