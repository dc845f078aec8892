// Markers in the section text of a field's declaration, typed into a real window: they
// give the values the fields hold when the statements run, as the bare names of the
// same statements do, in a program file and in a job, in a NOT form and in a record of
// an INPUT form, with and without a FORM= line; and the value guard of SET in BEGIN,
// which a NOT program has not.
#include <QRegularExpression>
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

// Keys typed into the field the form waits at, the key pressed after them (none: 0),
// and the field the form then waits at (nullptr: the case's first field).
struct step {
    const char* text;
    int key;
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
         {{"abc", 0, "DATA=BB"}, {"x", Qt::Key_Return, "DATA=BB"}},
         "R: [ABC][X][]"},
        {"a marker beside the bare name in one statement",
         {"DATA=AA{3}", "WORK=CC{20}", "DATA=BB{1}{{SET{CC='[?AA?][?BB?]['+AA+']'};ERROR{?CC?};}}"},
         "FORM=@@@ @",
         {{"abc", 0, "DATA=BB"}, {"x", Qt::Key_Return, "DATA=BB"}},
         "[ABC][X][ABC]"},
        {"fields with choices, a number and a system name",
         {"DATA=SIZE{2}{S,M,L,XL}", "DATA=PAY{1}{}{1,Cash,2,Card}", "DATA=QTY{3,0,+}{(1,99),500}",
          "DATA=DONE{1}{{ERROR{R: [?SIZE?][?PAY?][?QTY?][?_CHECK2?]};}}"},
         "FORM=@@ @ @@@ @",
         {{"M", Qt::Key_Return, "DATA=PAY"},
          {"2", 0, "DATA=QTY"},
          {"500", 0, "DATA=DONE"},
          {"x", Qt::Key_Return, "DATA=DONE"}},
         "R: [M][2][500][]"},
    };
    return forms;
}

// The columns of the INPUT form's table: its key and one for every DATA item of the
// cases, with the audit columns.
const char* const marker_columns =
    "MK_KEY CHAR(4) NOT NULL, AA CHAR(3) DEFAULT ' ' NOT NULL, BB CHAR(1) DEFAULT ' ' NOT NULL,"
    " SIZE VARCHAR(2) DEFAULT ' ' NOT NULL, PAY CHAR(1) DEFAULT ' ' NOT NULL, QTY DECIMAL(3,0) DEFAULT 0 NOT NULL,"
    " DONE CHAR(1) DEFAULT ' ' NOT NULL, Z_CANCEL CHAR(17) DEFAULT ' ' NOT NULL,"
    " Z_CANCEL_PERSON CHAR(8) DEFAULT ' ' NOT NULL, Z_CHANGE CHAR(17) DEFAULT ' ' NOT NULL,"
    " Z_CHANGE_PERSON CHAR(8) DEFAULT ' ' NOT NULL, Z_ADD CHAR(17) DEFAULT ' ' NOT NULL,"
    " Z_ADD_PERSON CHAR(8) DEFAULT ' ' NOT NULL, Z_LAST_COMPUTER CHAR(15) DEFAULT ' ' NOT NULL,"
    " Z_LAST_JOB CHAR(10) DEFAULT ' ' NOT NULL, PRIMARY KEY (MK_KEY)";

// A kind of form the cases run in: its table of the master schema (none: ""), its
// PROGRAM= line, the key item before the case's items and its query (%1: the columns of
// the case's DATA items; @TABLE@ stands for the table in both), the start of its FORM=
// line, and the keys that bring a new form to the case's first field.
struct form_kind {
    const char* label;
    const char* table;
    const char* program;
    const char* key;
    const char* query;
    const char* form;
    QList<step> lead;
};

// A NOT form waits at its first field; an INPUT form starts on its search line: Enter
// runs the query, Left goes to the operation code of the first record, 2 adds it.
const QList<form_kind>& form_kinds() {
    static const QList<form_kind> kinds = {
        {"NOT form", "", "PROGRAM=NOT", "", "", "FORM=", {}},
        {"INPUT form",
         "QWMK_MARKERS",
         "PROGRAM=INPUT,X1,?_MX?@TABLE@",
         "DATA={K}MK_KEY{4}",
         "SQL=SELECT MK_KEY,%1,Z_CANCEL FROM ?_MX?@TABLE@ ORDER BY MK_KEY",
         "FORM=@@@@ ",
         {{"", Qt::Key_Return, "SET=_DUMMY"},
          {"", Qt::Key_Left, "START=_START"},
          {"2", Qt::Key_Return, "DATA=MK_KEY"},
          {"K1", Qt::Key_Return, nullptr}}},
    };
    return kinds;
}

// The names of the DATA items of a form, in order.
QStringList data_names(const typed_form& f) {
    static const QRegularExpression data("^DATA=(\\w+)\\{");
    QStringList names;
    for (const QString& item : f.items) {
        const QRegularExpressionMatch m = data.match(item);
        if (m.hasMatch())
            names << m.captured(1);
    }
    return names;
}

// The program lines of a form of a kind, with or without its FORM= line.
QStringList lines_of(const typed_form& f, bool form_line, const form_kind& k = form_kinds().first()) {
    QStringList lines = {k.program};
    if (*k.key)
        lines << k.key;
    lines += f.items;
    if (*k.query)
        lines << QString(k.query).arg(data_names(f).join(","));
    if (form_line)
        lines << k.form + QString(f.form).mid(5);
    return lines.replaceInStrings("@TABLE@", k.table);
}

// Types the steps into the open window, the kind's first; the message line after the
// last, or why the form did not go where a step said.
QString typed_s(kk_form_home& h, kxmenu_l* w, const typed_form& f, const form_kind& k = form_kinds().first()) {
    if (w->closed_b())
        return "closed: " + h.abort_lines().join("\n");
    w->activateWindow();
    if (!kk_wait_for([&] { return w->z_mt_n->sw_keyboard == 1 && !w->busy_b(); }))
        return "no input at " + h.waiting();
    const QString first = "DATA=" + data_names(f).value(0);
    for (const step& st : k.lead + f.steps) {
        QTest::keyClicks(w, st.text);
        if (st.key)
            QTest::keyClick(w, Qt::Key(st.key));
        // The next keys go in once the form waits at the field with its input open again.
        const QString then = st.then ? QString(st.then) : first;
        if (!kk_wait_for([&] { return h.waiting() == then && !w->busy_b() && w->z_mt_n->sw_keyboard == 1; }))
            return "at " + h.waiting() + " after [" + st.text + "], not " + then + ": " + h.z->error_text + " " +
                   h.abort_lines().join("\n");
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
    for (const form_kind& k : form_kinds())
        for (const typed_form& f : typed_forms())
            for (bool form_line : {true, false}) {
                SCOPED_TRACE(std::string(k.label) + ", " + f.label + (form_line ? ", FORM=" : ", no FORM="));
                kk_menu_home h("QWMK", lines_of(f, form_line, k));
                // The form's table, empty, made by the DBO of REAL in its master schema.
                const QString table = QString(h.table.prefix).section('.', 0, 0) + "." + k.table;
                if (*k.table) {
                    h.table.exec("DROP TABLE IF EXISTS " + table);
                    h.table.exec("CREATE TABLE " + table + " (" + marker_columns + ")");
                }
                kxmenu_l* w = h.open({"JA", "30/600", "TST.K", h.job_path, "REAL", "ZZZZZZ_ABORT=NO"});
                EXPECT_EQ(s(typed_s(h, w, f, k)), f.shown);
                h.window.reset();
                if (*k.table)
                    h.table.exec("DROP TABLE " + table);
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
