// Markers in the section text of a field's declaration, typed into a real window: they
// give the values the fields hold when the statements run, as the bare names of the
// same statements do, in a program file and in a job, with and without a FORM= line;
// and the value guard of SET in BEGIN, which a NOT program has not.
#include <QTest>
#include <gtest/gtest.h>

#include "kk_data_l.h"
#include "kk_form_window.h"
#include "kk_menu_home.h"
#include "kk_paint_l.h"
#include "kk_paint_list_l.h"
#include "kk_test_db.h"

namespace {

std::string s(const QString& text) {
    return text.toStdString();
}

// Keys typed into the field the form waits at, and the field it then waits at.
struct step {
    const char* text;
    bool enter;
    const char* then;
};

// A one-record form: its items (after the PROGRAM= line), its FORM= line, what is typed
// and the message line after the last key.
struct typed_form {
    const char* label;
    QStringList items;
    const char* form;
    QList<step> steps;
    const char* shown;
};

const QList<typed_form>& typed_forms() {
    static const QList<typed_form> forms = {
        {"an earlier field, the field left and a property",
         {"DATA=AA{3}", "DATA=BB{1}{{ERROR{R: [?AA?][?BB?][?AA@OLD?]};}}"},
         "FORM=@@@ @",
         {{"abc", false, "DATA=BB"}, {"x", true, "DATA=BB"}},
         "R: [ABC][X][]"},
        {"a marker beside the bare name in one statement",
         {"DATA=AA{3}", "WORK=CC{20}", "DATA=BB{1}{{SET{CC='[?AA?][?BB?]['+AA+']'};ERROR{?CC?};}}"},
         "FORM=@@@ @",
         {{"abc", false, "DATA=BB"}, {"x", true, "DATA=BB"}},
         "[ABC][X][ABC]"},
        {"fields with choices, a number and a system name",
         {"DATA=SIZE{2}{S,M,L,XL}", "DATA=PAY{1}{}{1,Cash,2,Card}", "DATA=QTY{3,0,+}{(1,99),500}",
          "DATA=DONE{1}{{ERROR{R: [?SIZE?][?PAY?][?QTY?][?_CHECK2?]};}}"},
         "FORM=@@ @ @@@ @",
         {{"M", true, "DATA=PAY"}, {"2", false, "DATA=QTY"}, {"500", false, "DATA=DONE"}, {"x", true, "DATA=DONE"}},
         "R: [M][2][500][]"},
    };
    return forms;
}

// The program lines of a form, with or without its FORM= line.
QStringList lines_of(const typed_form& f, bool form_line) {
    QStringList lines = QStringList{"PROGRAM=NOT"} + f.items;
    if (form_line)
        lines << f.form;
    return lines;
}

// Types the steps into the open window; the message line after the last, or why the
// form did not go where a step said.
QString typed_s(kk_form_home& h, kxmenu_l* w, const typed_form& f) {
    if (w->closed_b())
        return "closed: " + h.abort_lines().join("\n");
    w->activateWindow();
    if (!kk_wait_for([&] { return w->z_mt_n->sw_keyboard == 1 && !w->busy_b(); }))
        return "no input at " + h.waiting();
    for (const step& st : f.steps) {
        QTest::keyClicks(w, st.text);
        if (st.enter)
            QTest::keyClick(w, Qt::Key_Return);
        if (!h.wait_at(st.then))
            return QString("at ") + h.waiting() + " after [" + st.text + "], not " + st.then + ": " + h.z->error_text;
    }
    // The message line, as painted.
    kk_paint_l* message = h.top()->paint_list_n->find_n(2, 4);
    return message ? message->text_s : QString("(no message)");
}

}  // namespace

TEST(window_markers, a_marker_in_a_field_section_gives_what_the_fields_hold_in_a_program_file) {
    for (const typed_form& f : typed_forms())
        for (bool form_line : {true, false}) {
            SCOPED_TRACE(std::string(f.label) + (form_line ? ", FORM=" : ", no FORM="));
            kk_form_home h;
            kxmenu_l* w = h.open({h.program("MARKERS.TXT", lines_of(f, form_line)), "ZZZZZZ_ABORT=NO"});
            EXPECT_EQ(s(typed_s(h, w, f)), f.shown);
        }
}

TEST(window_markers, a_marker_in_a_field_section_gives_what_the_fields_hold_in_a_job) {
    KK_REQUIRE_TEST_DB(kk_test_db::postgresql);
    for (const typed_form& f : typed_forms())
        for (bool form_line : {true, false}) {
            SCOPED_TRACE(std::string(f.label) + (form_line ? ", FORM=" : ", no FORM="));
            kk_menu_home h("QWMK", lines_of(f, form_line));
            kxmenu_l* w = h.open({"JA", "30/600", "TST.K", h.job_path, "REAL", "ZZZZZZ_ABORT=NO"});
            EXPECT_EQ(s(typed_s(h, w, f)), f.shown);
        }
}

// A DATA item takes no value from BEGIN but in a NOT program, whose items are its own
// work fields.
TEST(window_markers, set_in_begin_gives_a_data_item_its_value_only_in_a_not_program) {
    const struct {
        const char* kind;
        const char* value;  // AA once the form waits; empty: the start failed
        const char* abort;  // the abort file's text
    } cases[] = {
        {"NOT", "XYZ", ""},
        {"OUTPUT", "", "not set \"AA\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        kk_form_home h;
        kxmenu_l* w = h.open({h.program("GUARD.TXT", {QString("PROGRAM=") + c.kind, "DATA=AA{3}", "FORM=@@@", "BEGIN",
                                                      "=SET{AA='XYZ'};"}),
                              "ZZZZZZ_ABORT=NO"});
        if (*c.value) {
            ASSERT_TRUE(h.wait_at("DATA=AA")) << s(h.waiting()) << " " << s(h.abort_lines().join("\n"));
            EXPECT_EQ(s(h.top()->get_data_s("AA")), c.value);
        } else {
            ASSERT_TRUE(kk_wait_for([&] { return w->closed_b() || !h.abort_lines().isEmpty(); })) << s(h.waiting());
        }
        const QString abort = h.abort_lines().join("\n");
        if (*c.abort)
            EXPECT_TRUE(abort.contains(c.abort)) << s(abort);
        else
            EXPECT_EQ(s(abort), "");
    }
}
