// The input method on the window: switched on for the fields that take Japanese, its
// candidate list asked to open at the caret, its committed text typed into the field as
// one piece that fits there or is refused, its composition shown within the field and
// never stored, and a composition pending when input leaves the field typed into that
// field only, or refused there with its refusal kept on the message line after the move.
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

#include "c_l.h"
#include "kk_click_window.h"
#include "kk_data_l.h"
#include "kk_form_window.h"
#include "kk_keyboard_l.h"
#include "kk_listbox2_l.h"
#include "kk_listbox_l.h"
#include "kk_paint_l.h"
#include "kk_paint_list_l.h"
#include "kk_test_print.h"

namespace {

std::string s(const QString& text) { return text.toStdString(); }

const QStringList ime_program = {"PROGRAM=NOT", "DATA=J{10,0,*}", "DATA=N{4,0,9}", "FORM=@@@@@@@@@@ @@@@"};

void commit(kxmenu_l* w, QString text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(w, &event);
}

void compose(kxmenu_l* w, QString text) {
    QInputMethodEvent event(text, {});
    QCoreApplication::sendEvent(w, &event);
}

QString buffer(kk_program_l* p) { return p->keyboard_n->get_key_s(); }

// The level's DATA item of that name.
kk_data_l* data_item(kk_program_l* p, QString name) {
    p->find_index_i = 0;
    return p->find_name_b(name, p->da_data_n) ? p->found_item_n : nullptr;
}

bool ime_on(kxmenu_l* w) {
    return w->testAttribute(Qt::WA_InputMethodEnabled) && w->inputMethodQuery(Qt::ImEnabled).toBool();
}

}  // namespace

TEST(window_ime, committed_text_is_typed_into_the_field_and_composition_is_only_shown) {
    kk_form_home h;
    // One argument: a program file, in the default language JA.
    kxmenu_l* w = h.open({h.program("IME.TXT", ime_program)});
    ASSERT_FALSE(w->closed_b()) << s(h.z->error_text);
    kk_program_l* p = h.top();
    ASSERT_EQ(s(p->current_item_n->name_s), "J");
    w->activateWindow();
    ASSERT_TRUE(kk_wait_for([&] { return w->z_mt_n->sw_keyboard == 1; }));
    EXPECT_TRUE(ime_on(w));
    // The candidate list opens on the caret's box.
    const int cw = h.z->cell_size[0];
    const int ch = h.z->cell_size[1];
    const QRect caret = w->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    EXPECT_EQ(caret, QRect((p->keyboard_n->caret_column() - 1) * cw + h.z->form_offsets[0] + h.z->form_offsets[2],
                           (p->keyboard_n->caret_line() - 1) * ch + h.z->form_offsets[1] + h.z->form_offsets[3], cw,
                           ch - 1));

    // Composing shows the text on the caret in the pre-edit colour; the field keeps none.
    compose(w, QString::fromUtf8("にほんご"));
    EXPECT_EQ(s(buffer(p)), "");
    const QImage screen = w->grab().toImage();
    EXPECT_EQ(screen.pixelColor(caret.bottomLeft() + QPoint(1, 0)), h.z->Brush_n(QChar('Y')).color());
    EXPECT_EQ(screen.pixelColor(caret.bottomLeft() + QPoint(6 * cw + 1, 0)), h.z->Brush_n(QChar('Y')).color());

    // The committed text is the field's value; the caret stands behind it.
    commit(w, QString::fromUtf8("日本語"));
    EXPECT_EQ(s(buffer(p)), "日本語");
    EXPECT_EQ(p->keyboard_n->caret_cell_i, 6);
    EXPECT_EQ(w->inputMethodQuery(Qt::ImCursorRectangle).toRect().x(), caret.x() + 6 * cw);
    QTest::keyClick(w, Qt::Key_Return);
    ASSERT_TRUE(kk_wait_for([&] { return p->current_item_n->name_s == "N" && w->z_mt_n->sw_keyboard == 1; }));
    EXPECT_EQ(s(data_item(p, "J")->value_s), "日本語");

    // A digits-only field takes no input method and refuses the text, each character
    // with its message, as typed keys are.
    EXPECT_FALSE(ime_on(w));
    commit(w, QString::fromUtf8("日本語"));
    EXPECT_EQ(s(buffer(p)), "");
    EXPECT_EQ(s(p->message_item->value_s), "語 *(input)*");
    commit(w, "12");
    EXPECT_EQ(s(buffer(p)), "12");
}

TEST(window_ime, in_english_the_input_method_stays_off) {
    kk_form_home h;
    kxmenu_l* w = h.open({"EN", "/", h.program("IME.TXT", ime_program)});
    ASSERT_FALSE(w->closed_b()) << s(h.z->error_text);
    ASSERT_EQ(s(h.top()->current_item_n->name_s), "J");
    w->activateWindow();
    ASSERT_TRUE(kk_wait_for([&] { return w->z_mt_n->sw_keyboard == 1; }));
    EXPECT_FALSE(ime_on(w));
}

TEST(window_ime, a_composition_pending_when_input_leaves_the_field_goes_into_that_field_only) {
    const QString composed = QString::fromUtf8("とうきょう");
    struct row {
        const char* leave;
        std::function<void(kk_click_window&)> act;
        const char* late;   // what the input method commits after its reset
        const char* after;  // the field being edited then
        const char* j;      // J's text then
    };
    const char* tokyo = "とうきょう";
    const auto choose = [](kk_click_window& m) {
        // The second entry of J's list, clicked in the list window.
        kk_listbox2_l* list = m.w->z_mt_n->listbox_n->list_n;
        const QPoint at = list->visualItemRect(list->item(1)).center();
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(list->viewport(), &event);
        }
    };
    const row rows[] = {
        {"a click on the next field", [](kk_click_window& m) { m.click(14, 4); }, tokyo, "K", tokyo},
        {"Tab", [](kk_click_window& m) { m.key(Qt::Key_Tab); }, tokyo, "K", tokyo},
        {"Enter", [](kk_click_window& m) { m.key(Qt::Key_Return, "\r"); }, "う", "K", tokyo},
        {"Enter, no late commit", [](kk_click_window& m) { m.key(Qt::Key_Return, "\r"); }, "", "K", tokyo},
        {"a function key", [](kk_click_window& m) { m.key(Qt::Key_F5); }, tokyo, "J", tokyo},
        {"a click on an entry of the list", choose, tokyo, "K", "おおさか"},
    };
    for (const row& r : rows) {
        kk_click_window m(QString(KK_FIXTURES_DIR) + "/programs/ime_fields.txt");
        ASSERT_FALSE(m.w->closed_b()) << s(m.z->error_text);
        m.w->activateWindow();
        ASSERT_TRUE(kk_wait_for([&] { return m.w->z_mt_n->sw_keyboard == 1 && m.current() == "J"; }));
        m.grab();

        compose(m.w, composed);
        r.act(m);
        ASSERT_TRUE(kk_wait_for([&] { return m.w->z_mt_n->sw_keyboard == 1 && !m.w->busy_b(); })) << r.leave;
        ASSERT_EQ(s(m.current()), r.after) << r.leave;
        commit(m.w, QString::fromUtf8(r.late));
        // The composition went into J through the typing path (a chosen entry then
        // replaced it); the field left holds it or, still open, shows it.
        const QString j = m.current() == "J" ? buffer(m.top()) : m.field("J")->value_s;
        EXPECT_EQ(s(j), r.j) << r.leave;
        if (m.current() == "K") {
            EXPECT_EQ(s(buffer(m.top())), "") << r.leave;
            // The next composition is the user's own and is typed where it is made.
            compose(m.w, QString::fromUtf8("な"));
            commit(m.w, QString::fromUtf8("な"));
            EXPECT_EQ(s(buffer(m.top())), "な") << r.leave;
        }
        EXPECT_EQ(s(m.top()->keyboard_n->preedit_s), "") << r.leave;
    }
}

TEST(window_ime, only_the_first_event_after_the_reset_drops_the_composition_it_repeats) {
    struct row {
        const char* input_method;
        QStringList delivered;  // the commits of the events the reset delivers, in order
    };
    const row rows[] = {
        // fcitx5: the pending text at once, then the end of the composition.
        {"commits the composition, then ends it", {"とうきょう", ""}},
        {"only ends the composition", {""}},
    };
    for (const row& r : rows) {
        kk_click_window m(QString(KK_FIXTURES_DIR) + "/programs/ime_fields.txt");
        ASSERT_FALSE(m.w->closed_b()) << s(m.z->error_text);
        m.w->activateWindow();
        ASSERT_TRUE(kk_wait_for([&] { return m.w->z_mt_n->sw_keyboard == 1 && m.current() == "J"; }));
        compose(m.w, QString::fromUtf8("とうきょう"));
        m.key(Qt::Key_Tab);
        ASSERT_TRUE(kk_wait_for([&] { return m.w->z_mt_n->sw_keyboard == 1 && !m.w->busy_b(); })) << r.input_method;
        ASSERT_EQ(s(m.current()), "K") << r.input_method;
        for (const QString& text : r.delivered)
            commit(m.w, text);
        EXPECT_EQ(s(buffer(m.top())), "") << r.input_method;
        // Later, after a typed key, a commit with no composition (as some engines commit
        // punctuation) is typed, though the composition that went into J held it.
        m.key(Qt::Key_1, "1");
        commit(m.w, QString::fromUtf8("う"));
        EXPECT_EQ(s(buffer(m.top())), "1う") << r.input_method;
        EXPECT_EQ(s(m.field("J")->value_s), "とうきょう") << r.input_method;
    }
}

namespace {

const QStringList two_fields = {"PROGRAM=NOT", "DATA=A{6,0,*}", "DATA=B{6,0,*}", "FORM=@@@@@@ @@@@@@"};

}  // namespace

TEST(window_ime, a_commit_is_one_piece_for_the_field_it_was_made_in) {
    struct row {
        const char* what;
        QStringList program;
        QStringList before;     // commits taken first
        std::vector<int> keys;  // keys pressed then
        const char* commit;
        const char* current;  // the field being edited after the commit
        const char* first;    // the first field's text then
        const char* message;  // the refusal on the message line, none when null
    };
    const QStringList name_quantity = {"PROGRAM=NOT", "DATA=NAME{20,0,*,L}", "DATA=QTY{7,2,+}",
                                       "FORM=@@@@@@@@@@@@@@@@@@@@ @@@@@@@@"};
    const QStringList letters = {"PROGRAM=NOT", "DATA=A{6,0,S}", "DATA=B{6,0,*}", "FORM=@@@@@@ @@@@@@"};
    const std::vector<int> insert_at_start = {Qt::Key_Home, Qt::Key_Insert};
    const row rows[] = {
        {"longer than the field", two_fields, {}, {}, "東京都庁", "A", "", "東京都庁 *(input)*"},
        {"longer than the room left", two_fields, {"東京"}, {}, "都庁", "A", "東京", "都庁 *(input)*"},
        {"past the end of a name after 18 of its 20 cells", name_quantity, {"北海道札幌市中央区"}, {}, "駅前取り",
         "NAME", "北海道札幌市中央区", "駅前取り *(input)*"},
        {"put in before the text, longer than the room left", two_fields, {"東京"}, insert_at_start, "都庁", "A",
         "東京", "都庁 *(input)*"},
        {"within the field", two_fields, {}, {}, "東京", "A", "東京", nullptr},
        {"filling the field, which moves on as a key that fills it does", two_fields, {"東京"}, {}, "都", "B",
         "東京都", nullptr},
        {"put in before the text, filling the field, which stays open", two_fields, {"東京"}, insert_at_start, "都",
         "A", "都東京", nullptr},
        {"full-width letters the field keeps in one cell each", letters, {}, {}, "ＴＯＫＹＯ１", "B", "TOKYO1", nullptr},
    };
    for (const row& r : rows) {
        kk_form_home h;
        kxmenu_l* w = h.open({h.program("IME.TXT", r.program)});
        ASSERT_FALSE(w->closed_b()) << r.what << " " << s(h.z->error_text);
        kk_program_l* p = h.top();
        const QString first = p->current_item_n->name_s;
        const QString second = first == "NAME" ? "QTY" : "B";
        w->activateWindow();
        ASSERT_TRUE(kk_wait_for([&] { return w->z_mt_n->sw_keyboard == 1; })) << r.what;
        for (const QString& text : r.before)
            commit(w, text);
        for (const int key : r.keys)
            QTest::keyClick(w, Qt::Key(key));
        commit(w, QString::fromUtf8(r.commit));
        ASSERT_TRUE(kk_wait_for([&] { return w->z_mt_n->sw_keyboard == 1 && !w->busy_b(); })) << r.what;
        EXPECT_EQ(s(p->current_item_n->name_s), r.current) << r.what;
        const QString message = p->message_item->value_s;
        if (r.message)
            EXPECT_EQ(s(message), r.message) << r.what;
        else
            EXPECT_FALSE(message.contains("*(input)*")) << r.what << " " << s(message);
        if (p->current_item_n->name_s == first) {
            EXPECT_EQ(s(buffer(p)), r.first) << r.what;
            QTest::keyClick(w, Qt::Key_Return);
            ASSERT_TRUE(kk_wait_for([&] {
                return p->current_item_n->name_s == second && w->z_mt_n->sw_keyboard == 1 && !w->busy_b();
            })) << r.what;
        }
        // What the first field stores, and nothing of the commit in the next one.
        EXPECT_EQ(s(data_item(p, first)->value_s), r.first) << r.what;
        EXPECT_EQ(s(buffer(p)), "") << r.what;
    }
}

TEST(window_ime, the_composition_is_drawn_within_its_field) {
    struct row {
        const char* before;   // committed first
        const char* reading;  // the composition then
        int shown;            // the field's cells from the caret that show it
    };
    const row rows[] = {
        {"", "とうきょうと", 6},
        // A full-width character with only its first half in the field is not drawn.
        {"A", "とうきょう", 4},
        {"東京A", "と", 1},
    };
    for (const row& r : rows) {
        kk_form_home h;
        kxmenu_l* w = h.open({h.program("IME.TXT", two_fields)});
        ASSERT_FALSE(w->closed_b()) << r.reading << " " << s(h.z->error_text);
        kk_program_l* p = h.top();
        w->activateWindow();
        ASSERT_TRUE(kk_wait_for([&] { return w->z_mt_n->sw_keyboard == 1; })) << r.reading;
        commit(w, QString::fromUtf8(r.before));
        const int cw = h.z->cell_size[0];
        const int caret_cell = p->keyboard_n->caret_cell_i;
        const QRect caret = w->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const int field_left = caret.x() - caret_cell * cw;
        const int field_right = field_left + 6 * cw;
        const QImage before = w->grab().toImage();

        compose(w, QString::fromUtf8(r.reading));
        const QImage screen = w->grab().toImage();
        // The cells of the field in the composition's colour, from the caret on, and no
        // further.
        const QColor composing = h.z->Brush_n(QChar('Y')).color();
        for (int cell = caret_cell; cell < 6; ++cell)
            EXPECT_EQ(screen.pixelColor(field_left + cell * cw + 1, caret.bottom()) == composing,
                      cell < caret_cell + r.shown)
                << r.reading << " cell " << cell;
        // Nothing right of the field changes.
        int changed = 0;
        for (int y = 0; y < screen.height(); ++y)
            for (int x = field_right; x < screen.width(); ++x)
                changed += screen.pixelColor(x, y) != before.pixelColor(x, y);
        EXPECT_EQ(changed, 0) << r.reading;
        EXPECT_EQ(s(buffer(p)), r.before) << r.reading;
    }
}

TEST(window_ime, a_reading_refused_as_input_leaves_its_field_stays_on_the_message_line_after_the_move) {
    const QString refusal = QString::fromUtf8("とうきょう *(input)*");
    struct row {
        const char* leave;
        std::function<void(kk_click_window&)> act;
    };
    const row rows[] = {
        {"a click on the next field", [](kk_click_window& m) { m.click(6, 4); }},
        {"Tab", [](kk_click_window& m) { m.key(Qt::Key_Tab); }},
        {"Enter", [](kk_click_window& m) { m.key(Qt::Key_Return, "\r"); }},
    };
    for (const row& r : rows) {
        kk_click_window m(QString(KK_FIXTURES_DIR) + "/programs/ime_short_field.txt");
        ASSERT_FALSE(m.w->closed_b()) << s(m.z->error_text);
        m.w->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return m.w->z_mt_n->sw_keyboard == 1 && m.current() == "J"; }));
        // Two of the field's four cells taken, then a reading of ten.
        commit(m.w, "AB");
        compose(m.w, QString::fromUtf8("とうきょう"));
        r.act(m);
        ASSERT_TRUE(QTest::qWaitFor([&] { return m.w->z_mt_n->sw_keyboard == 1 && !m.w->busy_b(); })) << r.leave;
        // The input method's reset delivers the reading once more: dropped as well.
        commit(m.w, QString::fromUtf8("とうきょう"));
        ASSERT_EQ(s(m.current()), "K") << r.leave;
        EXPECT_EQ(s(m.field("J")->value_s), "AB") << r.leave;
        EXPECT_EQ(s(buffer(m.top())), "") << r.leave;
        // The message line, from its fourth cell, in the colour of an error.
        const auto message = [&] {
            const kk_paint_l* line = m.top()->paint_list_n->find_n(2, 4);
            return line ? line->text_s.trimmed() : QString("(none)");
        };
        EXPECT_EQ(s(message()), s(refusal)) << r.leave;
        EXPECT_EQ(m.cell_colour(m.grab(), 4, 2), m.z->Brush_n(QChar('R')).color()) << r.leave;
        // The next key in the field is the person's answer: the words go.
        m.key(Qt::Key_1, "1");
        EXPECT_EQ(s(buffer(m.top())), "1") << r.leave;
        EXPECT_EQ(s(message()), "") << r.leave;
    }
}
