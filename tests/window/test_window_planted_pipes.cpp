// Pipes planted at the names the window writes in the temporary folder, the trace, the
// abort file and the print: the window neither waits for them nor stops, and the lines
// go on.
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

#include "kk_data_l.h"
#include "kk_form_window.h"
#include "kk_planted_pipe.h"

namespace {

std::string s(const QString& text) { return text.toStdString(); }

bool fifo_b(const QString& path) {
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
}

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
    EXPECT_EQ(s(w->z_mt_n->trace_lost_s), s("not regular file(" + trace.path + ")"));

    // The error ending traces its lines and writes the abort file.
    h.z->error_text = "failed";
    w->z_mt_n->status_code = 5;
    w->fin_v();
    EXPECT_FALSE(trace.rescued());
    EXPECT_FALSE(abort.rescued());
    EXPECT_FALSE(w->closed_b());
    EXPECT_EQ(s(w->z_mt_n->trace_lost_s), s("not regular file(" + trace.path + ")"));
    EXPECT_TRUE(fifo_b(trace.path));
    EXPECT_TRUE(fifo_b(abort.path));

    // With the pipe gone the next step's line reaches a trace file of its own.
    ASSERT_TRUE(QFile::remove(trace.path));
    h.top()->current_item_n->set_i("2");
    w->main_v(Qt::Key_Enter, false, 1);
    const QFileInfo info(trace.path);
    EXPECT_TRUE(info.isFile() && !info.isSymLink());
    QFile file(trace.path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray lines = file.readAll();
    EXPECT_TRUE(lines.size() > 2 && lines.endsWith("\n")) << lines.toStdString();
}

// The print of the screen into the temporary folder, as the dialog's answer asks: a
// pipe or a link at its name is refused before the printer opens it; an old print is
// printed over.
TEST(window_planted_pipes, the_print_refuses_a_pipe_or_a_link_at_its_file_and_leaves_it) {
    enum planted_kind { pipe, link, old_print };
    const struct {
        const char* name;
        planted_kind kind;
        const char* error;  // before the path; empty: printed
    } cases[] = {
        {"pipe", pipe, "not regular file("},
        {"link", link, "symbolic link refused("},
        {"an old print", old_print, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kk_form_home h;
        const QString path = h.home.path("K/TMP/ZZZZZZ_PRINT.PDF");
        const QString own = h.home.path("OWN.TXT");
        for (const QString& name : {own, path}) {
            QFile file(name);
            if (name == own || c.kind == old_print) {
                ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("own") == 3);
            }
        }
        std::unique_ptr<kk_planted_pipe> planted;
        if (c.kind == pipe) {
            planted = std::make_unique<kk_planted_pipe>(path);
            ASSERT_TRUE(planted->planted());
        } else if (c.kind == link) {
            ASSERT_TRUE(QFile::link(own, path));
        }
        kxmenu_l* w = h.open({h.fixture("run_not.txt")});
        ASSERT_FALSE(w->closed_b()) << s(h.z->error_text);
        h.z->error_text.clear();
        h.z->dialog_answers = {true};
        w->z_mt_n->sw_keyboard = 1;
        QKeyEvent ctrl_p(QEvent::KeyPress, Qt::Key_P, Qt::ControlModifier, "\x10");
        QApplication::sendEvent(w, &ctrl_p);
        EXPECT_EQ(s(h.z->error_text), *c.error ? c.error + s(path) + ")" : "");
        EXPECT_FALSE(planted && planted->rescued());
        EXPECT_FALSE(w->closed_b());
        const QFileInfo left(path);
        QFile file(c.kind == link ? own : path);
        ASSERT_TRUE(c.kind == pipe || file.open(QIODevice::ReadOnly));
        switch (c.kind) {
        case pipe:
            EXPECT_TRUE(left.exists() && !left.isFile());
            break;
        case link:
            EXPECT_TRUE(left.isSymLink());
            EXPECT_EQ(file.readAll(), QByteArray("own"));
            break;
        case old_print:
            EXPECT_TRUE(file.read(5).startsWith("%PDF"));
            break;
        }
    }
}
