// The selection list: its lines from CHECK= and CHECK2= options and SELECTs, its window
// size and place, the list keys with their wrap, choosing an entry that must fit the
// field, following the typed text, check expressions with their messages, and a window
// that leaves the keys with the form.
#include <QApplication>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QTest>
#include <QWindow>
#include <QKeyEvent>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "kk_click_window.h"
#include "kk_data_l.h"
#include "kk_form_window.h"
#include "kk_listbox2_l.h"
#include "kk_listbox_l.h"
#include "kk_program_l.h"
#include "kk_test_db.h"
#include "kk_test_home.h"
#include "kk_window_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"

namespace {

std::string q(const QString& text) { return text.toStdString(); }

// Whether a row of the list's image has ink between the columns from and to: pixels
// unlike the row's ground, taken on each pixel line at the row's right end, inside any
// frame that the style draws round the current row.
bool inked_b(const QImage& image, const QRect& row, int from, int to) {
    for (int y = row.top() + 1; y < row.bottom(); ++y)
        for (int x = from; x < std::min(to, row.right() - 2); ++x)
            if (image.pixelColor(x, y) != image.pixelColor(row.right() - 2, y))
                return true;
    return false;
}

// What the list asks of the form window, written down.
struct recording_window : kk_window_l {
    QList<int> keys;
    int focus_count = 0;
    void main_v(int key, bool, int) override { keys << key; }
    void set_focus_v() override { ++focus_count; }
    void key_event_v(QKeyEvent* event) override { keys << -event->key(); }
};

// The list with the field it fills standing in for the field editor: a value put in
// is the field's text, as when the editor takes a whole value.
struct field_list : kk_listbox_l {
    using kk_listbox_l::kk_listbox_l;
    QString field;
    QString field_text_s() override { return field; }
    void field_put_v(QString value) override { field = value; }
    void field_caret_v() override {}
};

// A window context with one program level on a 9 x 18 cell, the form at (100, 50).
struct list_window {
    kk_test_home home;
    kk_z_l* z = home.z;
    recording_window window;
    kk_z_mt_l mt{&window, &window, home.z};
    kk_program_l program{home.z, &mt};
    kk_data_l item{"CODE", "", "", 0, 0, 10, 10, 0, home.z};
    field_list list{home.z, &mt};

    list_window() {
        z->cell_size[0] = 9;
        z->cell_size[1] = 18;
        mt.kk_program_n = &program;
        mt.listbox_n = &list;
        mt.window_point = QPoint(100, 50);
        program.current_item_n = &item;
        program.kind_s = "DATA";
        item.title_s = "Code";
    }
    ~list_window() {
        mt.listbox_n = nullptr;
        mt.kk_program_n = nullptr;
    }
    QString lines() {
        QStringList out;
        for (int i = 0; i < list.list_n->count(); ++i)
            out << list.list_n->item(i)->text();
        return out.join("|");
    }
};

}  // namespace

TEST(listbox_build, each_option_gives_its_lines_or_no_list) {
    struct row {
        const char* check;
        const char* check2;
        const char* phase;
        int result;
        int sw;
        int columns;
        const char* lines;
        int rows;
    };
    const row rows[] = {
        {"A,B,C", "", "DATA", 0, 2, 1, "A|B|C", 3},
        {"", "1,Cash,2,Card", "DATA", 0, 2, 2, "1=Cash|2=Card", 3},
        // An empty comment shows no '='; codes pad to the widest.
        {"", "AB,Long, C , Code ,D", "DATA", 0, 2, 2, "AB=Long|C =Code|D ", 3},
        // CHECK2= wins even over a CHECK= list.
        {"X,Y", "1,One", "DATA", 0, 2, 2, "1=One", 3},
        // In START the CHECK2= option is used even empty, never CHECK=.
        {"X,Y", "", "START", 0, 2, 2, "", 3},
        {"", "", "DATA", 1, 0, -1, "", 0},
        {"(1,10),99", "", "DATA", 1, 1, 0, "", 0},
        {"A,B,C,D", "", "DATA", 0, 2, 1, "A|B|C|D", 4},
    };
    for (const row& r : rows) {
        list_window w;
        w.item.check_s = r.check;
        w.item.check2_s = r.check2;
        w.program.kind_s = r.phase;
        EXPECT_EQ(w.list.listbox(0, 0, 0), r.result) << r.check << "/" << r.check2;
        EXPECT_EQ(w.list.sw, r.sw) << r.check << "/" << r.check2;
        EXPECT_EQ(w.list.columns_i, r.columns) << r.check << "/" << r.check2;
        EXPECT_EQ(q(w.lines()), r.lines) << r.check << "/" << r.check2;
        EXPECT_EQ(w.mt.sw_listbox, r.result == 0 ? 1 : 0) << r.check << "/" << r.check2;
        // A built list without a line keeps its window hidden.
        EXPECT_EQ(w.list.list_n->isVisible(), r.result == 0 && *r.lines) << r.check << "/" << r.check2;
        if (r.result == 0) {
            EXPECT_EQ(w.list.rows_i, r.rows) << r.check << "/" << r.check2;
            EXPECT_EQ(q(w.list.list_n->windowTitle()), "Code");
        }
        EXPECT_EQ(q(w.z->error_location), "[CODE]");
        EXPECT_TRUE(w.list.comment_s.isEmpty());
    }
}

TEST(listbox_build, the_window_is_sized_in_cells_and_right_aligned_with_column_80) {
    struct row {
        int entries;
        int longest;
        int rows;
        int cells;    // the list's width in cells
        int outer;    // the window's width in cells
    };
    const row rows[] = {{30, 20, 22, 21, 24}, {21, 20, 21, 21, 22}, {5, 5, 5, 12, 13}, {2, 3, 3, 12, 13},
                        {4, 90, 4, 80, 81}};
    for (const row& r : rows) {
        list_window w;
        QStringList entries;
        for (int i = 0; i < r.entries; ++i)
            entries << QString(i == 1 ? r.longest : 1, QChar('a' + i % 26));
        w.item.check_s = entries.join(",");
        ASSERT_EQ(w.list.listbox(3, 0, 0), 0);
        EXPECT_EQ(w.list.rows_i, r.rows) << r.entries;
        EXPECT_EQ(w.list.width_cells_i, r.cells) << r.entries;
        EXPECT_EQ(w.list.width_px_i, r.outer * 9) << r.entries;
        EXPECT_EQ(w.list.height_px_i, r.rows * 18 + 1) << r.entries;
        EXPECT_EQ(w.list.x_i, 80 * 9 - r.outer * 9) << r.entries;
        EXPECT_EQ(w.list.list_n->size(), QSize(r.outer * 9, r.rows * 18 + 1)) << r.entries;
        EXPECT_EQ(w.list.list_n->pos(), QPoint(100 + 80 * 9 - r.outer * 9, 50 + 18)) << r.entries;
    }
    {
        // Full-width characters take two cells each.
        list_window w;
        w.item.check2_s = QString::fromUtf8("\xef\xbc\xa1\xef\xbc\xa2,Wide,C,Narrow");
        ASSERT_EQ(w.list.listbox(0, 0, 0), 0);
        EXPECT_EQ(w.list.column_width_i[0], 4);
        EXPECT_EQ(w.list.column_width_i[1], 6);
        EXPECT_EQ(q(w.lines()), q(QString::fromUtf8("\xef\xbc\xa1\xef\xbc\xa2=Wide|C   =Narrow")));
    }
}

TEST(listbox_window, every_row_the_window_shows_is_whole_and_its_text_keeps_to_its_cells) {
    struct grid {
        const char* family;
        int cell_w;
        int cell_h;
    };
    // The demo's font and cells, and the test language file's.
    const grid grids[] = {{"IPAGothic", 9, 18}, {"DejaVu Sans Mono", 8, 16}};
    const int entry_counts[] = {1, 3, 21, 22, 30};
    for (const grid& g : grids) {
        for (const int entries : entry_counts) {
            list_window w;
            w.z->cell_size[0] = g.cell_w;
            w.z->cell_size[1] = g.cell_h;
            w.z->main_font = w.z->font_n(g.family, 12);
            // The longest entry, 10 cells, is the second (the only one of a one-entry list).
            QStringList list;
            for (int i = 0; i < entries; ++i)
                list << (i == 1 || entries == 1 ? QString(10, QChar('W')) : QString::number(i));
            w.item.check_s = list.join(",");
            ASSERT_EQ(w.list.listbox(0, 0, 0), 0);
            kk_listbox2_l* window = w.list.list_n;
            QCoreApplication::processEvents();
            const std::string where = std::string(g.family) + " " + std::to_string(entries) + " entries";
            ASSERT_TRUE(window->isVisible()) << where;
            ASSERT_EQ(window->count(), entries) << where;
            const QRect viewport = window->viewport()->rect();
            const int shown = std::min(entries, w.list.rows_i);
            for (int r = 0; r < shown; ++r) {
                const QRect row = window->visualItemRect(window->item(r));
                EXPECT_EQ(row.height(), g.cell_h) << where << " row " << r;
                EXPECT_TRUE(viewport.contains(row)) << where << " row " << r;
            }
            EXPECT_FALSE(window->horizontalScrollBar()->isVisible()) << where;
            EXPECT_EQ(window->verticalScrollBar()->isVisible(), entries > w.list.rows_i) << where;

            // The longest line is drawn whole, glyph by glyph in its ten cells after a
            // margin of half a cell; a glyph wider than its cell reaches at most half a
            // cell beyond them.
            const int longest = entries == 1 ? 0 : 1;
            const QRect row = window->visualItemRect(window->item(longest));
            const QImage image = window->viewport()->grab().toImage();
            const int text_left = row.left() + g.cell_w / 2;
            EXPECT_TRUE(inked_b(image, row, text_left + 9 * g.cell_w, text_left + 10 * g.cell_w)) << where;
            EXPECT_FALSE(inked_b(image, row, text_left + 10 * g.cell_w + g.cell_w / 2, row.right() + 1)) << where;
        }
    }
}

TEST(listbox_window, a_shown_window_has_text_in_each_of_its_rows_and_a_list_without_lines_shows_none) {
    // The record choice of an input form, the confirmation of a cancel and field lists,
    // in the demo's font and cells.
    const struct {
        const char* phase;
        const char* check;   // CHECK= text
        const char* check2;  // CHECK2= text
        int lines;           // lines of the window, 0 none and no window
    } rows[] = {
        {"START", "1,Cancel,2,Add,3,Change", "", 0},
        {"START", "", "1,Cash,2,Card", 2},
        {"JUDGE", "1,Stop cancel", "", 2},
        {"JUDGE", "1,\xe5\x8f\x96\xe6\xb6\x88\xe4\xb8\xad\xe6\xad\xa2", "", 2},
        {"DATA", "A,B,C", "", 3},
        {"DATA", "", "1,Cash,2,Card,3,Cheque,4,Coupon", 4},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.phase) + " " + r.check + "/" + r.check2);
        list_window w;
        w.z->main_font = w.z->font_n("IPAGothic", 12);
        w.program.kind_s = r.phase;
        w.item.check_s = QString::fromUtf8(r.check);
        w.item.check2_s = r.check2;
        w.item.value_s = "1";
        ASSERT_EQ(w.list.listbox(0, 0, 0), 0);
        // In force either way: the keys go to the list.
        EXPECT_EQ(w.list.sw, 2);
        EXPECT_EQ(w.mt.sw_listbox, 1);
        kk_listbox2_l* window = w.list.list_n;
        QCoreApplication::processEvents();
        ASSERT_EQ(window->count(), r.lines);
        EXPECT_EQ(window->isVisible(), r.lines > 0);
        if (r.lines == 0)
            continue;
        // Each row has ink.
        const QImage image = window->viewport()->grab().toImage();
        for (int i = 0; i < r.lines; ++i) {
            const QRect row = window->visualItemRect(window->item(i));
            ASSERT_TRUE(window->viewport()->rect().contains(row)) << "row " << i;
            EXPECT_TRUE(inked_b(image, row, row.left() + 2, row.right() - 2))
                << "row " << i << " " << q(window->item(i)->text());
        }
    }
}

TEST(listbox_keys, page_keys_wrap_and_fill_the_field_enter_chooses_escape_goes_to_the_form) {
    list_window w;
    w.item.check2_s = "1,Cash,2,Card,3,Cheque";
    w.item.value_s = "2";
    ASSERT_EQ(w.list.listbox(0, 0, 0), 0);
    // The entry that the field holds is current; the form took the focus back.
    EXPECT_EQ(w.list.index_i, 1);
    EXPECT_EQ(w.list.list_n->currentRow(), 1);
    EXPECT_GE(w.window.focus_count, 1);
    EXPECT_EQ(w.z->mouse_mode, 2);
    EXPECT_EQ(w.mt.caret_state, 1);

    const std::vector<std::pair<int, const char*>> steps = {
        {Qt::Key_PageDown, "3"}, {Qt::Key_PageDown, "1"}, {Qt::Key_PageUp, "3"}, {Qt::Key_PageUp, "2"}};
    for (const auto& s : steps) {
        EXPECT_TRUE(w.list.key_down_b(s.first));
        EXPECT_EQ(q(w.list.field), s.second);
    }
    EXPECT_EQ(q(w.list.comment_s), "Card");
    EXPECT_TRUE(w.window.keys.isEmpty());

    // Tab takes the entry and runs the form with the key; the field goes on.
    w.list.list_n->setCurrentRow(0);
    EXPECT_FALSE(w.list.key_down_b(Qt::Key_Tab));
    EXPECT_EQ(q(w.list.field), "1");
    EXPECT_EQ(q(w.list.comment_s), "Cash");
    EXPECT_EQ(w.window.keys, QList<int>{Qt::Key_Tab});
    EXPECT_EQ(w.mt.sw_on_keyboard, 1);
    // Enter leaves reopening input to the form.
    w.mt.sw_on_keyboard = 0;
    EXPECT_FALSE(w.list.key_down_b(Qt::Key_Enter));
    EXPECT_EQ(w.mt.sw_on_keyboard, 0);
    EXPECT_TRUE(w.list.key_down_b(Qt::Key_Escape));
    EXPECT_EQ(w.window.keys, (QList<int>{Qt::Key_Tab, Qt::Key_Enter, Qt::Key_Escape}));
    // Any other key takes the first entry.
    w.list.list_n->setCurrentRow(2);
    EXPECT_TRUE(w.list.key_down_b(0));
    EXPECT_EQ(q(w.list.field), "1");

    // Dropped: hidden and empty.
    w.list.clear_v();
    EXPECT_EQ(w.mt.sw_listbox, 0);
    EXPECT_FALSE(w.list.list_n->isVisible());
    EXPECT_EQ(w.list.list_n->count(), 0);
}

TEST(listbox_keys, a_chosen_value_must_fit_the_field) {
    struct row {
        const char* entry;
        int length0;
        int length2;
        const char* type;
        bool taken;
    };
    const row rows[] = {
        {"ABCDE", 5, 0, " ", true}, {"ABCDEF", 5, 0, " ", false}, {"AB", 5, 3, " ", false},
        {"12", 5, 3, "+", true},    {"12", 5, 3, "-", true},      {"12", 5, 3, "F", true},
        {"ABC", 5, 3, "X", true},
    };
    for (const row& r : rows) {
        list_window w;
        w.item.length0 = r.length0;
        w.item.length2 = r.length2;
        w.item.type1_s = r.type;
        w.item.check_s = QString(r.entry) + ",Z";
        ASSERT_EQ(w.list.listbox(0, 0, 0), 0);
        w.list.list_n->setCurrentRow(0);
        w.list.field = "old";
        EXPECT_EQ(w.list.set_b(0), r.taken) << r.entry << " " << r.type;
        EXPECT_EQ(q(w.list.field), r.taken ? r.entry : "old") << r.entry << " " << r.type;
    }
}

TEST(listbox_keys, typing_follows_the_entries_and_key_down_builds_a_hidden_list) {
    list_window w;
    w.item.check_s = "A,B,C";
    ASSERT_EQ(w.list.listbox(0, 0, Qt::Key_Down), 0);
    // Built for Key_Down: in force but not shown.
    EXPECT_EQ(w.list.sw, 2);
    EXPECT_FALSE(w.list.list_n->isVisible());
    EXPECT_EQ(w.mt.sw_listbox, 1);

    w.list.field = "B";
    EXPECT_TRUE(w.list.position_b());
    EXPECT_EQ(w.list.index_i, 1);
    EXPECT_EQ(w.list.list_n->currentRow(), 1);
    w.list.field = "D";
    EXPECT_FALSE(w.list.position_b());
    EXPECT_EQ(w.list.index_i, 1);

    // A further Key_Down takes the entry matching the text and moves on.
    w.list.list_n->setCurrentRow(-1);
    w.list.field = "C";
    EXPECT_TRUE(w.list.key_down_b(Qt::Key_Down));
    EXPECT_EQ(q(w.list.field), "C");
    w.list.field = "D";
    EXPECT_FALSE(w.list.key_down_b(Qt::Key_Down));
    EXPECT_TRUE(w.window.keys.isEmpty());
}

TEST(listbox_keys, with_nothing_to_choose_the_finishing_keys_go_on_to_the_field_editor) {
    // The record choice of an input form builds its list from an empty CHECK2= text; the
    // JUDGE field's empty value confirms. An empty field that an entry names is chosen.
    const struct {
        const char* phase;
        const char* check;   // CHECK= text
        const char* check2;  // CHECK2= text
        const char* field;
        bool to_editor;
        int form_keys;  // keys the list ran the form with
    } rows[] = {
        {"START", "1,Cancel,2,Add", "", "1", true, 0},
        {"JUDGE", "1,Stop cancel", "", "", true, 0},
        {"JUDGE", "1,Stop cancel", "", "2", false, 0},
        {"DATA", "", ",None,A,Alpha", "", false, 1},
    };
    for (const auto& r : rows) {
        for (int key : {Qt::Key_Enter, Qt::Key_Tab, Qt::Key_Down}) {
            SCOPED_TRACE(std::string(r.phase) + " [" + r.field + "] " + std::to_string(key));
            list_window w;
            w.program.kind_s = r.phase;
            w.item.check_s = r.check;
            w.item.check2_s = r.check2;
            ASSERT_EQ(w.list.listbox(0, 0, 0), 0);
            w.list.list_n->setCurrentRow(-1);
            w.list.field = r.field;
            EXPECT_EQ(w.list.key_down_b(key), r.to_editor || (key == Qt::Key_Down && r.form_keys > 0));
            EXPECT_EQ(w.window.keys.size(), key == Qt::Key_Down ? 0 : r.form_keys);
            EXPECT_EQ(q(w.list.field), r.field);
        }
    }
}

TEST(listbox_keys, a_click_on_a_row_chooses_it_finishing_the_field_in_start_and_judge) {
    for (const char* phase : {"START", "DATA"}) {
        list_window w;
        w.program.kind_s = phase;
        w.item.check2_s = "1,Cash,2,Card";
        ASSERT_EQ(w.list.listbox(0, 0, 0), 0);
        QListWidgetItem* second = w.list.list_n->item(1);
        const QPoint at = w.list.list_n->visualItemRect(second).center();
        QMouseEvent press(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w.list.list_n->viewport(), &press);
        QCoreApplication::sendEvent(w.list.list_n->viewport(), &release);
        EXPECT_EQ(q(w.list.field), "2") << phase;
        EXPECT_EQ(q(w.list.comment_s), "Card") << phase;
        EXPECT_EQ(w.window.keys, QList<int>{std::string(phase) == "START" ? Qt::Key_Enter : Qt::Key_Tab}) << phase;
    }
}

// A refused value keeps the field open, and the message line says why: the value and
// the expression, the comparison's own error, or the expression's syntax error.
TEST(listbox_check, check_expressions_accept_values_and_ranges_and_a_refusal_is_told_on_the_message_line) {
    struct row {
        const char* expression;
        const char* type;
        const char* text;
        bool accepted;
        const char* message;
    };
    const row rows[] = {
        {"(1,10),99", "+", "1", true, ""},
        {"(1,10),99", "+", "10", true, ""},
        {"(1,10),99", "+", "99", true, ""},
        {"(1,10),99", "+", "11", false, "\"11\" not in((1,10),99)"},
        {"(1,10),99", "+", "0", false, "\"0\" not in((1,10),99)"},
        {"(1,10),99", "+", "5.5", true, ""},
        {"(1,10),99", "+", "abc", false, "not numeric \"abc\""},
        {"(,5)", "-", "-3", true, ""},
        {"(,5)", "-", "6", false, "\"6\" not in((,5))"},
        {"(5,)", "+", "600", true, ""},
        {"(A,C)", " ", "B", true, ""},
        {"(A,C)", " ", "D", false, "\"D\" not in((A,C))"},
        {"X,(A,C)", " ", "X", true, ""},
        {"X,(A,C)", " ", "", false, "\"\" not in(X,(A,C))"},
        // The separator is tested after every range, so an empty field never passes
        // what follows a range's ')' as one more value.
        {"X,(A,C)Y,Z", " ", "", false, "not space(Y)"},
        {"x(1,2)", "+", "1", false, "not space (x)"},
        {"(1,2)x,3", "+", "3", false, "not space(x)"},
        {"(1,2),3", "+", "3", true, ""},
    };
    for (const row& r : rows) {
        list_window w;
        w.item.type1_s = r.type;
        w.item.check_s = r.expression;
        ASSERT_EQ(w.list.listbox(0, 0, 0), 1);
        ASSERT_EQ(w.list.sw, 1);
        w.list.field = r.text;
        w.z->error_text = "left from before";
        EXPECT_EQ(w.list.key_down_b(Qt::Key_Enter), r.accepted) << r.expression << " " << r.text;
        EXPECT_EQ(q(w.program.message_item->value_s), r.message) << r.expression << " " << r.text;
        EXPECT_EQ(q(w.z->error_text), r.accepted ? "left from before" : "") << r.expression << " " << r.text;
        // Following the typed text checks the same way.
        EXPECT_EQ(w.list.position_b(), r.accepted) << r.expression << " " << r.text;
    }
}

// In a form, Enter on a value outside the check's ranges keeps the field open with the
// value and the check on the message line; the next key gives the line back, and a
// value inside, typed into the last cell, finishes the field by itself.
TEST(listbox_check, in_a_form_a_value_out_of_range_keeps_its_field_and_the_message_line_says_why) {
    kk_form_home h;
    kxmenu_l* w = h.open({h.program("RANGE.TXT", {"PROGRAM=NOT", "DATA=QTY{3,0,+}{(1,99),500}", "DATA=NOTE{5}",
                                                   "FORM=@@@ @@@@@"})});
    ASSERT_FALSE(w->closed_b()) << q(h.z->error_text);
    w->activateWindow();
    ASSERT_TRUE(kk_wait_for([&] { return w->z_mt_n->sw_keyboard == 1; }));
    kk_program_l* p = h.top();
    ASSERT_EQ(q(p->current_item_n->name_s), "QTY");
    QTest::keyClicks(w, "150");
    QTest::keyClick(w, Qt::Key_Return);
    EXPECT_EQ(q(p->current_item_n->name_s), "QTY");
    EXPECT_EQ(q(p->message_item->value_s), "\"150\" not in((1,99),500)");
    QTest::keyClick(w, Qt::Key_Home);
    EXPECT_EQ(q(p->message_item->value_s), "");
    QTest::keyClicks(w, "500");
    ASSERT_TRUE(kk_wait_for([&] { return p->current_item_n->name_s == "NOTE"; }));
    p->find_index_i = 0;
    ASSERT_TRUE(p->find_name_b("QTY", p->da_data_n));
    EXPECT_EQ(q(p->found_item_n->value_s), "500");
}

TEST(listbox_select, select_lists_take_one_or_two_columns_from_the_server) {
    KK_REQUIRE_TEST_DB(kk_test_db::postgresql);
    struct row {
        const char* select;
        int result;
        int columns;
        const char* lines;
        int rows;
        const char* error;
    };
    const row rows[] = {
        {"SELECT c, n FROM (VALUES ('1','Cash'),('2','Card'),('3','Cheque')) AS t(c, n) ORDER BY c", 0, 2,
         "1=Cash|2=Card|3=Cheque", 3, ""},
        {"  select c FROM (VALUES ('A'),('B')) AS t(c)", 0, 1, "A|B", 3, ""},
        // No rows: one empty entry for each column, three rows high.
        {"SELECT 'x' AS c WHERE 1 = 0", 0, 1, "", 3, ""},
        {"SELECT 1 AS a, 2 AS b, 3 AS c", 9, -1, "", 0, "select column count(1 or 2)"},
    };
    for (const row& r : rows) {
        list_window w;
        kk_test_db::settings_v(w.z);
        w.mt.set_db_soft_v(kk_test_db::product_text_s(kk_test_db::postgresql));
        w.item.check2_s = r.select;
        w.z->error_text.clear();
        EXPECT_EQ(w.list.listbox(0, 0, 0), r.result) << r.select << " " << q(w.z->error_text);
        EXPECT_EQ(w.list.columns_i, r.columns) << r.select;
        EXPECT_EQ(q(w.lines()), r.lines) << r.select;
        if (r.result == 0) {
            EXPECT_EQ(w.list.rows_i, r.rows) << r.select;
        }
        if (*r.error) {
            EXPECT_EQ(q(w.z->error_text), r.error);
            EXPECT_EQ(q(w.z->error_detail), std::string("CHECK2=") + r.select);
            EXPECT_EQ(w.mt.sw_listbox, 0);
        }
    }
}

TEST(listbox_window, keys_go_to_the_form_and_only_the_first_focus_goes_back_to_it) {
    list_window w;
    w.item.check_s = "A,B";
    ASSERT_EQ(w.list.listbox(0, 0, 0), 0);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, "b");
    QCoreApplication::sendEvent(w.list.list_n, &key);
    // Keys pressed in the list window reach the form's key handler (negated here).
    EXPECT_EQ(w.window.keys, QList<int>{-Qt::Key_B});

    w.list.clear_v();
    ASSERT_EQ(w.list.listbox(0, 0, Qt::Key_Down), 0);
    // Below the limit a focus gain hands the focus back to the form; past it, it stays.
    w.list.list_n->focus_count_i = 0;
    w.window.focus_count = 0;
    w.z->mouse_mode = 0;
    QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(w.list.list_n, &in);
    EXPECT_EQ(w.window.focus_count, 1);
    EXPECT_EQ(w.z->mouse_mode, 2);
    QCoreApplication::sendEvent(w.list.list_n, &in);
    EXPECT_EQ(w.window.focus_count, 1);
}

TEST(listbox_focus, a_shown_list_leaves_the_keys_and_the_input_method_with_the_form) {
    // J takes Japanese and has a list; K beside it has none.
    kk_click_window m(QString(KK_FIXTURES_DIR) + "/programs/ime_fields.txt");
    ASSERT_FALSE(m.w->closed_b()) << q(m.z->error_text);
    kk_listbox2_l* list = m.w->z_mt_n->listbox_n->list_n;
    // A window manager gives the keys to a new window unless it is shown without being
    // activated, and to a clicked one unless the window takes no focus at all.
    EXPECT_TRUE(list->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(list->testAttribute(Qt::WA_ShowWithoutActivating));
    // Still a window with its title and kept above the form.
    EXPECT_TRUE(list->windowFlags().testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(list->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    m.w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m.w));
    ASSERT_TRUE(kk_wait_for([&] { return m.w->z_mt_n->sw_keyboard == 1 && m.current() == "J"; }));
    // Into K and back into J: J's list is shown again while the form has the keys.
    m.key(Qt::Key_Tab);
    ASSERT_TRUE(kk_wait_for([&] { return m.w->z_mt_n->sw_keyboard == 1 && m.current() == "K"; }));
    ASSERT_FALSE(list->isVisible());
    m.click(1, 4);
    ASSERT_TRUE(kk_wait_for([&] { return m.w->z_mt_n->sw_keyboard == 1 && m.current() == "J"; }));
    ASSERT_TRUE(list->isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
    // The platform here activates every window it shows, in the next round of events: the
    // list gives the keys back in the same round.
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), m.w);
    EXPECT_EQ(QApplication::focusWidget(), m.w);
    // The input method talks to the field, so that its switch key reaches it.
    EXPECT_EQ(QGuiApplication::focusObject(), m.w);
    EXPECT_TRUE(m.w->inputMethodQuery(Qt::ImEnabled).toBool());

    // A key that reaches the list all the same is typed into the field.
    QTest::keyClick(list, Qt::Key_X, Qt::NoModifier);
    EXPECT_TRUE(m.editor()->get_key_s().startsWith("X")) << q(m.editor()->get_key_s());
    EXPECT_TRUE(list->isVisible());
}
