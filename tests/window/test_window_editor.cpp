// The field editor on the real window: the caret cell's pixels in overwrite and insert
// mode and without the focus, the case rules of letters typed as key events, and a
// masked field's cells.
#include <QClipboard>
#include <QGuiApplication>
#include <gtest/gtest.h>

#include "kk_click_window.h"
#include "kk_data_l.h"
#include "kk_test_print.h"

namespace {

std::string s(const QString& text) { return text.toStdString(); }

// Fields U, L, R (letters; blank, 'L' and 'R' modifiers) at columns 1, 6 and 11 of line
// 4, the masked field P at 16 and the plain field Q at 23, both six cells wide.
struct editor_form : kk_click_window {
    editor_form() : kk_click_window(QString(KK_FIXTURES_DIR) + "/programs/editor_not.txt") {}
    // The pixels of cells of a line.
    QImage cells(const QImage& image, int column, int count, int line) const {
        return image.copy((column - 1) * z->cell_size[0], (line - 1) * z->cell_size[1], count * z->cell_size[0],
                          z->cell_size[1]);
    }
};

}  // namespace

TEST(window_editor, the_caret_cell_is_black_overwriting_grey_inserting_and_the_fields_own_unfocused) {
    editor_form e;
    ASSERT_FALSE(e.w->closed_b()) << s(e.z->error_text);
    ASSERT_EQ(s(e.current()), "U");
    const QColor own = e.cell_colour(e.grab(), 3, 4);
    const struct {
        int key;        // pressed before the picture, 0 none
        bool focused;
        QColor caret;
    } cases[] = {
        {0, true, e.z->Brush_n(QChar('X')).color()},
        {Qt::Key_Insert, true, e.z->Brush_n(QChar('D')).color()},
        {0, false, own},
        {Qt::Key_Insert, true, e.z->Brush_n(QChar('X')).color()},
    };
    EXPECT_NE(own, e.z->Brush_n(QChar('X')).color());
    EXPECT_EQ(e.z->Brush_n(QChar('D')).color(), QColor(128, 128, 128));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + (c.focused ? " focused" : " unfocused"));
        if (c.key != 0)
            e.key(c.key);
        if (!c.focused)
            e.focus_out();
        const QImage image = e.grab();
        EXPECT_EQ(e.cell_colour(image, 1, 4), c.caret);
        // The rest of the field keeps its own colours.
        EXPECT_EQ(e.cell_colour(image, 3, 4), own);
        if (!c.focused) {
            QFocusEvent focus(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
            QApplication::sendEvent(e.w, &focus);
        }
    }
    // The caret moves with the typing.
    e.key(Qt::Key_A, "a");
    const QImage image = e.grab();
    EXPECT_EQ(e.cell_colour(image, 2, 4), e.z->Brush_n(QChar('X')).color());
    EXPECT_EQ(e.cell_colour(image, 1, 4), own);
}

TEST(window_editor, letters_typed_as_key_events_follow_the_case_rules_of_the_modifier) {
    editor_form e;
    ASSERT_FALSE(e.w->closed_b()) << s(e.z->error_text);
    const struct {
        const char* field;
        std::vector<std::pair<int, const char*>> keys;  // key code and the event's text
        const char* stored;
    } cases[] = {
        {"U", {{Qt::Key_B, "b"}}, "B"},
        {"L", {{Qt::Key_B, "b"}}, "b"},
        {"R", {{Qt::Key_B, "b"}, {Qt::Key_B, "B"}}, "Bb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        ASSERT_EQ(s(e.current()), c.field);
        for (const auto& k : c.keys)
            e.key(k.first, k.second, QString(k.second).toUpper() == k.second ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_EQ(s(e.editor()->get_key_s()), c.stored);
        e.key(Qt::Key_Tab, "\t");
        EXPECT_EQ(s(e.field(c.field)->value_s), c.stored);
    }
}

TEST(window_editor, a_masked_field_shows_its_mask_cell_for_cell_and_copies_nothing) {
    editor_form e;
    ASSERT_FALSE(e.w->closed_b()) << s(e.z->error_text);
    for (int i = 0; i < 3; ++i)
        e.key(Qt::Key_Tab, "\t");
    ASSERT_EQ(s(e.current()), "P");
    for (const char* letter : {"a", "b", "1"})
        e.key(QChar(letter[0]).toUpper().unicode(), letter);
    EXPECT_EQ(s(e.editor()->get_key_s()), "AB1");
    QGuiApplication::clipboard()->setText("-");
    e.key(Qt::Key_Home);
    e.key(Qt::Key_C, "\x03", Qt::ControlModifier);
    e.key(Qt::Key_End, QString(), Qt::ShiftModifier);
    EXPECT_EQ(s(QGuiApplication::clipboard()->text()), "-");
    const QImage editing = e.grab();
    EXPECT_FALSE(e.w->screen_text_s().contains("AB1"));
    e.key(Qt::Key_Tab, "\t");
    EXPECT_EQ(s(e.field("P")->value_s), "AB1");

    // The plain field beside it, with the mask typed in, looks the same, while the
    // masked field is edited and after it was left.
    ASSERT_EQ(s(e.current()), "Q");
    for (int i = 0; i < 3; ++i)
        e.key(Qt::Key_Asterisk, "*");
    const QImage typed = e.grab();
    const QImage mask = e.cells(typed, 23, 3, 4);
    EXPECT_NE(mask, e.cells(editing, 23, 3, 4));
    EXPECT_EQ(e.cells(editing, 16, 3, 4), mask);
    EXPECT_EQ(e.cells(typed, 16, 3, 4), mask);
    EXPECT_TRUE(e.w->screen_text_s().contains("***    ***")) << s(e.w->screen_text_s());
    EXPECT_FALSE(e.w->screen_text_s().contains("AB1"));
}

TEST(window_editor, the_input_section_of_a_field_sees_each_typed_letter_and_can_refuse_it) {
    editor_form e;
    ASSERT_FALSE(e.w->closed_b()) << s(e.z->error_text);
    ASSERT_EQ(s(e.current()), "U");
    e.key(Qt::Key_A, "a");
    e.key(Qt::Key_X, "x");
    EXPECT_EQ(s(e.editor()->get_key_s()), "A");
    EXPECT_EQ(s(e.top()->message_item->value_s), "no X here");
    EXPECT_EQ(e.w->z_mt_n->status_code, 0);
    e.key(Qt::Key_B, "b");
    EXPECT_EQ(s(e.editor()->get_key_s()), "AB");
    EXPECT_FALSE(e.w->closed_b());
}
