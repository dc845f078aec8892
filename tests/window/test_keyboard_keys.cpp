// The field editor's editing keys through key_down_v: caret movement, deletions and
// their re-check, and the keys that leave the field.
#include <gtest/gtest.h>

#include "kk_keyboard_window.h"

// Each row puts a text and a caret into a fresh field, sends one key and compares the result, the
// text and the caret. Result 0 means that the key closed the field, 1 that it stays open.
TEST(keyboard_keys, editing_keys) {
    struct key_case {
        const char* label;
        const char* type;
        int length0;
        const char* phase;
        QString text;
        // The caret counts UTF-16 units, not characters. Behind "A" and a surrogate pair it is 3,
        // and one Backspace there must take both halves and bring it to 1.
        int caret;
        int key;
        bool shift, control;
        int result;
        QString after;  // the text (the stored value when the field closed)
        int caret_after;
    };
    const int enter = Qt::Key_Enter;
    const QString pair = QString::fromUcs4(U"\U0002000B");
    // A deletion is checked against the type again and undone when the rest no longer fits. Under
    // "9A", removing the 1 of "1B" would move B into the first cell, which takes digits, so
    // nothing changes; removing the 2 of "12B" leaves "1B", which fits. Ctrl+Backspace in a name
    // removes everything before the caret, "AB_C" at 3 becoming "C", but does nothing when the
    // caret stands on the underscore.
    const key_case cases[] = {
        {"backspace behind the text", "S", 10, "DATA", "ABC", 3, Qt::Key_Backspace, false, false, 1, "AB", 2},
        {"backspace inside", "S", 10, "DATA", "ABC", 1, Qt::Key_Backspace, false, false, 1, "BC", 0},
        {"backspace at the start", "S", 10, "DATA", "ABC", 0, Qt::Key_Backspace, false, false, 1, "ABC", 0},
        {"backspace over a pair", "/", 10, "DATA", "A" + pair, 3, Qt::Key_Backspace, false, false, 1, "A", 1},
        {"delete behind the text", "S", 10, "DATA", "ABC", 3, Qt::Key_Delete, false, false, 1, "ABC", 3},
        {"delete inside", "S", 10, "DATA", "ABC", 1, Qt::Key_Delete, false, false, 1, "AC", 1},
        {"delete a pair", "/", 10, "DATA", pair + "A", 0, Qt::Key_Delete, false, false, 1, "A", 0},
        {"ctrl+delete to the end", "S", 10, "DATA", "ABC", 1, Qt::Key_Delete, false, true, 1, "A", 1},
        {"ctrl+backspace on _ of a name", "N", 10, "DATA", "AB_C", 2, Qt::Key_Backspace, false, true, 1, "AB_C", 2},
        {"ctrl+backspace on a letter of a name", "N", 10, "DATA", "AB_C", 3, Qt::Key_Backspace, false, true, 1, "C",
         0},
        {"ctrl+backspace in a text", "S", 10, "DATA", "ABC", 2, Qt::Key_Backspace, false, true, 1, "ABC", 2},
        {"a name keeps its first letter before a digit", "M", 10, "DATA", "A1", 0, Qt::Key_Delete, false, false, 1,
         "A1", 0},
        {"a name loses a first letter before a letter", "M", 10, "DATA", "AB", 0, Qt::Key_Delete, false, false, 1, "B",
         0},
        {"two codes drop a deletion that misplaces a letter", "9A", 10, "DATA", "1B", 0, Qt::Key_Delete, false, false,
         1, "1B", 0},
        {"two codes keep a deletion that fits", "9A", 10, "DATA", "12B", 1, Qt::Key_Delete, false, false, 1, "1B", 1},
        {"left inside", "S", 10, "DATA", "ABC", 2, Qt::Key_Left, false, false, 1, "ABC", 1},
        {"left at the start leaves", "S", 10, "DATA", "ABC", 0, Qt::Key_Left, false, false, 0, "ABC", 0},
        {"up leaves unchecked", "S", 10, "DATA", "A", 1, Qt::Key_Up, false, false, 0, "A", 1},
        {"escape leaves unchecked", "-", 10, "DATA", "-", 1, Qt::Key_Escape, false, false, 0, "-", 1},
        {"shift+tab leaves unchecked", "S", 10, "DATA", "A", 0, Qt::Key_Tab, true, false, 0, "A", 0},
        {"tab finishes", "S", 10, "DATA", "A", 0, Qt::Key_Tab, false, false, 0, "A", 0},
        {"down finishes", "S", 10, "DATA", "A", 0, Qt::Key_Down, false, false, 0, "A", 0},
        {"enter refused by the check", "-", 10, "DATA", "-", 1, enter, false, false, 1, "-", 1},
        {"right inside", "S", 10, "DATA", "ABC", 1, Qt::Key_Right, false, false, 1, "ABC", 2},
        {"right on the last cell finishes", "S", 3, "DATA", "ABC", 2, Qt::Key_Right, false, false, 0, "ABC", 2},
        {"shift+right on the last cell stays", "S", 3, "DATA", "ABC", 2, Qt::Key_Right, true, false, 1, "ABC", 2},
        {"right behind the text finishes", "S", 10, "DATA", "ABC", 3, Qt::Key_Right, false, false, 0, "ABC", 3},
        {"home moves to the start", "S", 10, "DATA", "ABC", 2, Qt::Key_Home, false, false, 1, "ABC", 0},
        {"home in START finishes", "S", 10, "START", "ABC", 2, Qt::Key_Home, false, false, 0, "ABC", 2},
        {"end in START finishes", "S", 10, "START", "ABC", 0, Qt::Key_End, false, false, 0, "ABC", 0},
        {"end with room goes behind the text", "S", 10, "DATA", "ABC", 0, Qt::Key_End, false, false, 1, "ABC", 3},
        {"end of a full field stays on the last", "S", 3, "DATA", "ABC", 0, Qt::Key_End, false, false, 1, "ABC", 2},
        {"end of an empty field", "S", 3, "DATA", "", 0, Qt::Key_End, false, false, 1, "", 0},
        {"page up", "S", 10, "DATA", "ABC", 1, Qt::Key_PageUp, false, false, 1, "ABC", 1},
        {"page down", "S", 10, "DATA", "ABC", 1, Qt::Key_PageDown, false, false, 1, "ABC", 1},
    };
    for (const key_case& c : cases) {
        SCOPED_TRACE(c.label);
        kk_keyboard_window w(c.type, c.length0, c.length0, 0, QChar(' '), c.text, c.phase);
        w.open();
        // open() alone would leave the caret where a new edit starts; load() then sets the text
        // again with the caret that the row asks for.
        w.load(c.text, c.caret);
        // Emptied so that nothing left by opening or loading can be taken for an error of the key
        // under test.
        w.z->error_text = "";
        EXPECT_EQ(w.key(c.key, c.shift, c.control), c.result);
        // Once the field is closed its result is the item's stored value; while it is open the
        // item is not yet updated and only the editor's text shows what the key did.
        EXPECT_EQ(c.result == 0 ? w.item->value_s : w.buffer(), c.after);
        EXPECT_EQ(w.k->caret_i, c.caret_after);
        // The caret is kept twice, in units and in display cells, and the two must describe the
        // same place after each key. The cell is compared with the width of the text before the
        // caret, because a full-width character is one unit but two cells.
        EXPECT_EQ(w.k->caret_cell_i, w.z->form_length(c.after.left(c.caret_after)));
        // A dropped deletion leaves no error behind for the next finishing key.
        EXPECT_EQ(w.mt.status_code, 0);
        // Enter is left out because its refused row rightly shows a message. Every other key that
        // stays in the field must show none, even when its deletion was undone.
        if (c.result == 1 && c.key != enter) {
            EXPECT_EQ(w.message(), QString());
        }
    }
}

TEST(keyboard_keys, insert_toggles_and_every_field_starts_overwriting) {
    kk_keyboard_window w("S", 5, 5, 0, QChar(' '), "AB");
    w.open();
    EXPECT_EQ(w.key(Qt::Key_Insert), 1);
    EXPECT_TRUE(w.k->sw_insert);
    EXPECT_EQ(w.key(Qt::Key_Insert), 1);
    EXPECT_FALSE(w.k->sw_insert);
    // Insert is switched on again just before the field is reopened, so the next checks prove that
    // opening resets it: "x" over "AB" gives "XB", where insert mode would have given "XAB".
    EXPECT_EQ(w.key(Qt::Key_Insert), 1);
    w.open();
    EXPECT_FALSE(w.k->sw_insert);
    EXPECT_EQ(w.type("x"), 2);
    EXPECT_EQ(w.buffer(), QString("XB"));
}

TEST(keyboard_keys, a_refused_finish_shows_its_message_until_the_next_key) {
    // The minimum of 3 against a loaded text of two characters makes Enter fail without any
    // typing.
    kk_keyboard_window w("S", 5, 5, 3, QChar(' '), "AB");
    w.item->message_s = "Three letters";
    w.open();
    EXPECT_EQ(w.key(Qt::Key_Enter), 1);
    EXPECT_EQ(w.message(), QString("*(input)*"));
    EXPECT_EQ(w.k->sw_message, 1);
    // Home is accepted, and that is enough to replace the refusal by the item's own message and to
    // clear the switch that marks a refusal on display.
    EXPECT_EQ(w.key(Qt::Key_Home), 1);
    EXPECT_EQ(w.message(), QString("Three letters"));
    EXPECT_EQ(w.k->sw_message, 0);
}
