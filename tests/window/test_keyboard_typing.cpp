// The field editor's typing: type and modifier checks, the INPUT hook, overwrite and
// insert, surrogate pairs, and whole values.
#include <gtest/gtest.h>

#include "kk_keyboard_window.h"

namespace {

// A kana is one unit that fills two cells, while a pair is two units in two cells. Using both
// keeps the caret's unit count and its cell count apart in the tests below.
const QString hiragana_a = QString(QChar(0x3042));
const QString hiragana_i = QString(QChar(0x3044));
const QString half_kana_a = QString(QChar(0xFF71));
// Two characters outside the Basic Multilingual Plane, two units each.
const QString pair_p = QString::fromUcs4(U"\U0002000B");
// Differs from pair_p so that a pair written over a pair can be seen in the result.
const QString pair_q = QString::fromUcs4(U"\U00020B9F");

}  // namespace

TEST(keyboard_typing, type_and_modifier_checks) {
    struct check_case {
        const char* label;
        const char* type;
        char modifier;
        const char* language;
        QString before;  // typed first, all accepted
        QString typed;
        // Because empty stands for a refusal, no row can expect an accepted key to leave an empty
        // text.
        QString stored;  // the whole text after the key; empty: refused
        QString message;
    };
    const QString e = QString();
    // The message of a refusal is the refused character, a blank and the input mark, so a refused
    // blank shows two blanks before the mark. For a pair only the second unit appears, as the
    // first half is held back and the refusal comes with the second. The expected letter is the
    // converted one: "b" is stored as "B" unless L keeps it.
    const check_case cases[] = {
        {"A upper-cases", "A", ' ', "JA", e, "b", "B", e},
        {"A keeps lower with L", "A", 'L', "JA", e, "b", "b", e},
        {"A swaps lower with R", "A", 'R', "JA", e, "b", "B", e},
        {"A swaps upper with R", "A", 'R', "JA", e, "B", "b", e},
        {"A refuses punctuation", "A", ' ', "JA", e, "-", e, "- *(input)*"},
        {"J widens a digit", "J", ' ', "JA", e, "1", QString(QChar(0xFF11)), e},
        {"J refuses a blank", "J", ' ', "JA", e, " ", e, "  *(input)*"},
        {"J keeps a wide letter", "J", ' ', "EN", e, hiragana_a, hiragana_a, e},
        {"I refuses a colon", "I", ' ', "JA", e, ":", e, ": *(input)*"},
        {"file name keeps lower case", ":", ' ', "JA", e, "a", "a", e},
        {"file name refuses a star", ":", ' ', "JA", e, "*", e, "* *(input)*"},
        {"M refuses a digit first", "M", ' ', "JA", e, "1", e, "1 *(input)*"},
        {"M refuses _ first", "M", ' ', "JA", e, "_", e, "_ *(input)*"},
        {"M takes _ and digits later", "M", ' ', "JA", "A_", "1", "A_1", e},
        {"B takes its punctuation", "B", ' ', "JA", "A-1 ", "$", "A-1 $", e},
        {"B refuses #", "B", ' ', "JA", e, "#", e, "# *(input)*"},
        {"C takes -", "C", ' ', "JA", e, "-", "-", e},
        {"C refuses _", "C", ' ', "JA", e, "_", e, "_ *(input)*"},
        {"+ refuses . without decimals", "+", ' ', "JA", "1", ".", e, ". *(input)*"},
        {"+ refuses -", "+", ' ', "JA", e, "-", e, "- *(input)*"},
        {"- takes - first", "-", ' ', "JA", e, "-", "-", e},
        {"- refuses - later", "-", ' ', "JA", "1", "-", e, "- *(input)*"},
        {"9 refuses a letter", "9", ' ', "JA", e, "a", e, "a *(input)*"},
        {"F keeps e", "F", ' ', "JA", "1", "e", "1e", e},
        {"F refuses x", "F", ' ', "JA", e, "x", e, "x *(input)*"},
        {"E takes punctuation", "E", ' ', "JA", e, "/", "/", e},
        {"E refuses a letter", "E", ' ', "JA", e, "a", e, "a *(input)*"},
        {"E takes lower case under L", "E", 'L', "JA", e, "a", "a", e},
        {"S folds a wide letter", "S", ' ', "JA", e, QString(QChar(0xFF21)), "A", e},
        {"S folds a wide letter in EN", "S", ' ', "EN", e, QString(QChar(0xFF21)), "A", e},
        {"S refuses ~", "S", ' ', "JA", e, "~", e, "~ *(input)*"},
        {"S takes a blank", "S", ' ', "JA", "A", " ", "A ", e},
        {"U refuses a blank", "U", ' ', "JA", e, " ", e, "  *(input)*"},
        {"S refuses half-width kana", "S", ' ', "JA", e, half_kana_a, e, half_kana_a + " *(input)*"},
        {"K lets half-width kana pass", "S", 'K', "JA", e, half_kana_a, half_kana_a, e},
        {"! lets half-width kana pass", "!", ' ', "JA", e, half_kana_a, half_kana_a, e},
        {"* takes kana outside EN", "*", ' ', "JA", e, hiragana_a, hiragana_a, e},
        {"* refuses kana in EN", "*", ' ', "EN", e, hiragana_a, e, hiragana_a + " *(input)*"},
        {"N takes kana outside EN", "N", ' ', "JA", e, hiragana_a, hiragana_a, e},
        {"N refuses a pair outside EN", "N", ' ', "JA", e, pair_p, e, pair_p.mid(1) + " *(input)*"},
        {"X refuses a brace even under !", "!", 'X', "JA", e, "{", e, "{ *(input)*"},
        {"I refuses O", "S", 'I', "JA", e, "O", e, "O *(input)*"},
    };
    for (const check_case& c : cases) {
        SCOPED_TRACE(c.label);
        kk_keyboard_window w(c.type, 10, 10, 0, QChar(c.modifier));
        w.z->language = c.language;
        w.open();
        // Typing an empty text returns 2 as well, so rows without a prefix pass this line. The
        // field has ten cells, which keeps any row from filling it and returning 0.
        ASSERT_EQ(w.type(c.before), 2);
        const int result = w.type(c.typed);
        if (c.stored.isEmpty()) {
            EXPECT_EQ(result, -1);
            EXPECT_EQ(QString(w.buffer()), QString(c.before));
            EXPECT_EQ(QString(w.message()), QString(c.message));
            // The refusal is fully dealt with inside the key: the text is as before, the message
            // is shown and no error status is left for the caller.
            EXPECT_EQ(w.mt.status_code, 0);
        } else {
            EXPECT_EQ(result, 2);
            EXPECT_EQ(QString(w.buffer()), QString(c.stored));
        }
    }
}

TEST(keyboard_typing, the_input_section_sees_each_letter_and_can_refuse_it) {
    kk_keyboard_window w("S", 10, 10, 0);
    w.item->input_s = "INPUT TEXT";
    QString seen;
    // Stands in for the program's INPUT section, which the editor runs for each letter before
    // taking it. Refusal is told through the status code and the error text and not through the
    // return value, which is 0 in both cases.
    w.p->section_runner = [&](QString kind, kk_data_l*, int) {
        EXPECT_EQ(QString(kind), "INPUT");
        seen += w.z->input_letter;
        if (w.z->input_letter == QChar('X')) {
            w.mt.status_code = 5;
            w.z->error_text = "NO X HERE";
        }
        return 0;
    };
    w.open();
    EXPECT_EQ(w.type("ab"), 2);
    EXPECT_EQ(w.type("x"), -1);
    EXPECT_EQ(QString(seen), "ABX");  // the letter as converted
    EXPECT_EQ(QString(w.buffer()), "AB");
    EXPECT_EQ(QString(w.message()), "NO X HERE");
    // The editor takes the section's status back after showing its text; a 5 left standing would
    // look like a failure of the program.
    EXPECT_EQ(w.mt.status_code, 0);
    // The next key puts the item's own message back.
    w.item->message_s = "Name";
    EXPECT_EQ(w.type("c"), 2);
    EXPECT_EQ(QString(w.message()), "Name");
}

// Overwriting works on cells, not characters, so that the text behind the typed character keeps
// its column.
TEST(keyboard_typing, overwrite_keeps_every_following_cell) {
    struct overwrite_case {
        const char* label;
        QString text;
        QString typed;
        QString result;
    };
    const QString a = hiragana_a, i = hiragana_i, p = pair_p, q = pair_q;
    // Where a replaced character leaves a cell over, a blank fills it if more text follows. "x"
    // over a kana before "c" gives "x c", with c still in the third cell; with nothing behind, no
    // blank is added. A kana over the "a" of "a", kana, "c" covers cells 1 and 2 and so cuts the
    // old kana in half: its other cell, the third, becomes a blank and c stays in the fourth.
    const overwrite_case cases[] = {
        {"one over one", "ab", "x", "xb"},
        {"one over two, more follows", i + "c", "x", "x c"},
        {"one over two, last", i, "x", "x"},
        {"one over a pair", q + "c", "x", "x c"},
        {"two over one, one follows", "ab", a, a},
        {"two over one, two follows", "a" + i + "c", a, a + " c"},
        {"two over one, a pair follows", "a" + q + "c", a, a + " c"},
        {"two over one, last", "a", a, a},
        {"two over two", i + "c", a, a + "c"},
        {"two over a pair", q + "c", a, a + "c"},
        {"pair over one, last", "a", p, p},
        {"pair over one, one follows", "abc", p, p + "c"},
        {"pair over one, two follows", "a" + i + "c", p, p + " c"},
        {"pair over one, two follows last", "a" + i, p, p},
        {"pair over one, a pair follows", "a" + q + "c", p, p + " c"},
        {"pair over two", i + "c", p, p + "c"},
        {"pair over a pair", q + "c", p, p + "c"},
    };
    for (const overwrite_case& c : cases) {
        SCOPED_TRACE(c.label);
        // L keeps the typed letters in lower case, so they compare directly with the rows. The
        // lengths leave room for the widest row, and no typed character completes the field.
        kk_keyboard_window w("/", 10, 20, 0, QChar('L'));
        w.item->value_s = c.text;
        w.open();
        EXPECT_EQ(w.type(c.typed), 2);
        EXPECT_EQ(QString(w.buffer()), QString(c.result));
        // The caret moves by the units of what was typed and ignores any blank filled in behind
        // it: one for a kana, two for a pair.
        EXPECT_EQ(w.k->caret_i, c.typed.length());
        EXPECT_EQ(w.k->caret_cell_i, w.z->form_length(c.typed));
    }
}

TEST(keyboard_typing, a_pair_takes_two_events_and_a_lone_half_is_refused) {
    kk_keyboard_window w("/", 10, 20, 0, QChar('L'));
    w.open();
    ASSERT_EQ(w.type("a"), 2);
    // The first half is answered with 2 like an accepted character although the text does not
    // change yet; the whole pair enters the text with the second half.
    EXPECT_EQ(w.k->key_press_v(pair_p.at(0)), 2);
    EXPECT_EQ(QString(w.buffer()), "a");  // the high half waits
    EXPECT_EQ(w.k->key_press_v(pair_p.at(1)), 2);
    EXPECT_EQ(QString(w.buffer()), QString("a" + pair_p));
    EXPECT_EQ(w.k->caret_i, 3);
    EXPECT_EQ(w.k->caret_cell_i, 3);

    // A first half is waiting when "b" arrives. The "b" is refused and the waiting half is dropped
    // with it, which is why the second half sent later finds no partner and the next "b" is taken
    // normally.
    EXPECT_EQ(w.k->key_press_v(pair_q.at(0)), 2);
    EXPECT_EQ(w.type("b"), -1);
    EXPECT_EQ(QString(w.buffer()), QString("a" + pair_p));
    EXPECT_EQ(w.k->caret_i, 3);
    // A low half on its own never forms a character either.
    EXPECT_EQ(w.k->key_press_v(pair_q.at(1)), -1);
    EXPECT_EQ(w.type("b"), 2);
    EXPECT_EQ(QString(w.buffer()), QString("a" + pair_p + "b"));
}

TEST(keyboard_typing, insert_mode_shifts_the_text_and_never_completes_the_field) {
    kk_keyboard_window w("S", 3, 3, 0);
    w.item->value_s = "AC";
    w.open();
    // Puts the caret between A and C, so the inserted letter must push C to the right: "AC"
    // becomes "ABC" with the caret at 2.
    w.load("AC", 1);
    EXPECT_EQ(w.key(Qt::Key_Insert), 1);
    // The third cell is now filled, yet the result is 2. In overwrite mode a character in the last
    // cell would have finished the field.
    EXPECT_EQ(w.type("b"), 2);
    EXPECT_EQ(QString(w.buffer()), "ABC");
    EXPECT_EQ(w.k->caret_i, 2);
    // Full: the length check refuses, the field stays open.
    EXPECT_EQ(w.type("d"), -1);
    EXPECT_EQ(QString(w.buffer()), "ABC");
    // One switch is set while opening is still requested and the other once input is running, so a
    // sum above 0 means open in either state.
    EXPECT_GT(w.mt.sw_keyboard + w.mt.sw_on_keyboard, 0);
    EXPECT_EQ(QString(w.item->value_s), "AC");
}

TEST(keyboard_typing, numeric_digits_and_decimals) {
    struct number_case {
        int length1;
        int length2;
        const char* typed;
        int accepted;  // characters taken before the first refusal
    };
    // Digits before the point are limited to length1 less length2. With 5 and 2 that is three, so
    // "1234.5" stops after "123", and "12.345" stops after two decimals with five characters
    // taken. With 2 and 2 no digit is left before the point, but a single leading zero is still
    // accepted, so "0.25" passes whole.
    const number_case cases[] = {
        {5, 2, "123.45", 6},
        {5, 2, "1234.5", 3},
        {5, 2, "12.345", 5},
        {9, 2, "1234567", 7},
        {2, 2, "0.25", 4},
    };
    for (const number_case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Ten cells are more than any row needs, so a stop comes from the digit limits and never
        // from a full field.
        kk_keyboard_window w("+", 10, c.length1, c.length2);
        w.open();
        const QString typed = c.typed;
        int taken = 0;
        // Characters go in one at a time so that the count stops at the first refusal; the refused
        // character is not counted.
        while (taken < typed.length() && w.k->key_press_v(typed.at(taken)) == 2)
            ++taken;
        EXPECT_EQ(taken, c.accepted);
        EXPECT_EQ(QString(w.buffer()), QString(typed.left(c.accepted)));
    }
}

TEST(keyboard_typing, the_last_cell_completes_the_field_unless_it_waits_or_fails) {
    {
        kk_keyboard_window w("S", 3, 3, 0);
        w.open();
        // No Enter is sent: filling the last cell runs the finishing checks itself, and the result
        // 0 says that they passed and the value was stored.
        EXPECT_EQ(w.type("abc"), 0);
        EXPECT_EQ(QString(w.item->value_s), "ABC");
        EXPECT_EQ(w.mt.sw_keyboard, 0);
        EXPECT_EQ(w.k->caret_i, 2);  // the caret does not advance
    }
    {
        kk_keyboard_window w("S", 3, 3, 0);
        w.item->mark2_c = QChar('/');
        w.open();
        // The field is full but its mark makes it wait for Enter, so the result is 1 and the item
        // keeps its old value.
        EXPECT_EQ(w.type("abc"), 1);
        EXPECT_EQ(QString(w.buffer()), "ABC");
        EXPECT_EQ(QString(w.item->value_s), "");
    }
    {
        kk_keyboard_window w("-", 2, 2, 0);
        w.open();
        // The 0 fills the last cell, and finishing fails because minus zero is refused. The
        // character that caused it is taken back, leaving "-" in an open field.
        EXPECT_EQ(w.type("-0"), -1);
        EXPECT_EQ(QString(w.buffer()), "-");
        EXPECT_EQ(QString(w.message()), "*(input)*");
    }
}

TEST(keyboard_typing, a_whole_value_stops_at_the_first_refusal) {
    kk_keyboard_window w("9", 6, 6, 0);
    w.open();
    // The value is typed character by character up to the refused "a", and "b" is never tried.
    // What was accepted is still stored and the field closes, but the message of the refusal stays
    // visible.
    w.k->auto_v(1, "12ab");
    EXPECT_EQ(QString(w.item->value_s), "12");
    EXPECT_EQ(QString(w.message()), "a *(input)*");
    EXPECT_EQ(w.k->caret_i, 0);
    EXPECT_EQ(w.mt.sw_keyboard, 0);
    // A control character arrives as '?', and R restores the case it swaps.
    kk_keyboard_window v("/", 6, 6, 0, QChar('R'));
    v.open();
    // Typing under R swaps the case of each letter, so a whole value has to be swapped back to
    // arrive as it was given: "aB" stays "aB".
    v.k->auto_v(1, "aB\tc");
    EXPECT_EQ(QString(v.item->value_s), "aB?c");
}

TEST(keyboard_typing, before_the_first_field_nothing_is_typed) {
    // open() is left out on purpose, so the editor has no current item. Each entry point must
    // notice that by itself: a character gives -1, a key gives 1, and the other calls change
    // nothing, paint nothing and set no error.
    kk_keyboard_window w("S", 3, 3, 0);
    EXPECT_EQ(w.k->key_press_v(QChar('a')), -1);
    EXPECT_EQ(w.k->key_down_v(Qt::Key_Enter, false, false), 1);
    w.k->auto_v(1, "abc");
    w.k->caret_v(1);
    w.k->display_v();
    EXPECT_EQ(QString(w.buffer()), "");
    EXPECT_EQ(QString(w.painted()), "(none)");
    EXPECT_EQ(w.mt.status_code, 0);
}
