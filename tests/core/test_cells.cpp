/*
 * Checks the text measuring and cutting of kk_z_l, where a character takes one or two screen cells
 * and one or two UTF-16 units. Three measures must be kept apart: units, as in QString::length,
 * whole characters, as in unicode_length, and cells, as in form_length. The cases mix ASCII,
 * half-width kana, wide characters, surrogate pairs and broken halves, because a change that
 * confuses two measures often passes with ASCII alone. The last tests cover conversion to full
 * width and hex digits.
 */
#include <gtest/gtest.h>

#include "kk_z_l.h"
#include "kk_zz_l.h"
#include "kk_test_print.h"

namespace {

const QChar hiragana_a(0x3042);
const QString kanji3 = QString::fromUtf8("漢字表");
// One character, two units and two cells, so each measure gives a different picture of it than of
// a kanji, which has one unit.
const QString pair = QString::fromUtf8("\xF0\x9F\x98\x80");  // one character outside the BMP
const QChar lone_high(0xD800);
const QChar lone_low(0xDC00);

// Builds text from raw UTF-16 units, which keeps half-width kana and control codes readable as
// numbers.
QString units(std::initializer_list<ushort> codes) {
    QString text;
    for (ushort c : codes)
        text.append(QChar(c));
    return text;
}

}  // namespace

// The rows sit on both sides of each border. Half-width kana from 0xFF66 to 0xFF9F are kind 3 with
// one cell, while 0xFF65 and 0xFFA0 next to them are kind 2 with two. A surrogate half is kind 4
// and by itself already counts the two cells of the whole character.
TEST(CellKinds, EachUnitHasItsKindAndCells) {
    kk_z_l z("MENU");
    struct Case {
        ushort unit;
        int kind, cells;
    };
    const Case cases[] = {
        {'A', 1, 1},    {0x01, 1, 1},   {0x7F, 1, 1},   {0x80, 2, 2},   {0xE9, 2, 2},
        {0x3042, 2, 2}, {0x6F22, 2, 2}, {0xFF61, 2, 2}, {0xFF65, 2, 2}, {0xFF66, 3, 1},
        {0xFF76, 3, 1}, {0xFF9E, 3, 1}, {0xFF9F, 3, 1}, {0xFFA0, 2, 2}, {0xFF21, 2, 2},
        {0xD800, 4, 2}, {0xDBFF, 4, 2}, {0xDC00, 4, 2}, {0xDFFF, 4, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(z.kind_code(QChar(c.unit)), c.kind) << std::hex << c.unit;
        // Ties the kind_codes table to the result: its entries 1 to 4 must hold their own index.
        EXPECT_EQ(z.kind_code(QChar(c.unit)), z.kind_codes[c.kind]) << std::hex << c.unit;
        EXPECT_EQ(z.form_length(QChar(c.unit)), c.cells) << std::hex << c.unit;
    }
}

TEST(CellKinds, CursorStepsOverTheSurrogatePartner) {
    kk_z_l z("MENU");
    kk_zz_l cursor;
    cursor.position_i = 5;
    EXPECT_EQ(z.form_length(&cursor, QChar('A')), 1);
    EXPECT_EQ(z.form_length(&cursor, QChar(0x3042)), 2);
    EXPECT_EQ(cursor.position_i, 5);
    // The first half reports the cells of the whole pair and moves the cursor by one, past its
    // partner. The step for the unit itself is left to the caller, as A and the wide character
    // leave the cursor at 5.
    EXPECT_EQ(z.form_length(&cursor, pair.at(0)), 2);
    EXPECT_EQ(cursor.position_i, 6);
}

TEST(CellCount, TextsCountByCellsAndCharacters) {
    kk_z_l z("MENU");
    struct Case {
        QString text;
        int cells, characters;
    };
    const Case cases[] = {
        {"ABC", 3, 3},
        {kanji3, 6, 3},
        {units({0xFF76, 0xFF9E, 0xFF71}), 3, 3},
        {QString(QChar(0xFF61)), 2, 1},
        {QString(QChar(0xE9)), 2, 1},
        {pair, 2, 1},
        {"a" + pair + "b", 4, 3},
        {"", 0, 0},
        // A lone surrogate takes the unit after it, but never more than the text holds.
        {QString("A") + lone_high, 3, 2},
        {QString(lone_low), 2, 1},
        {QString("A") + lone_low + "BC", 4, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(z.form_length(c.text), c.cells) << c.text.toStdString();
        EXPECT_EQ(z.unicode_length(c.text), c.characters) << c.text.toStdString();
    }
}

// A count that ends inside a pair takes in the whole pair: two units of this text give 1 + 2 = 3
// cells, the same as three units. Negative counts act as 0 and large ones stop at the end.
TEST(CellCount, CountOfUnitsTakesWholeCharacters) {
    kk_z_l z("MENU");
    const QString text = "a" + pair + "b";
    struct Case {
        int count, cells;
    };
    const Case cases[] = {{-1, 0}, {0, 0}, {1, 1}, {2, 3}, {3, 3}, {4, 4}, {100, 4}};
    for (const Case& c : cases)
        EXPECT_EQ(z.form_length(text, c.count), c.cells) << c.count;
}

// The answer is how many units to draw from an index. The half at the very end gives 1 and not 2,
// which would reach past the text, and an index outside the text gives 1 as well.
TEST(CellCount, GlyphUnitsStayInsideTheText) {
    kk_z_l z("MENU");
    const QString text = "a" + pair + lone_high;
    struct Case {
        int index, units;
    };
    const Case cases[] = {{0, 1}, {1, 2}, {2, 2}, {3, 1}, {-1, 1}, {4, 1}, {50, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(z.draw_string_len(text, c.index), c.units) << c.index;
}

// In a, wide, b the wide character fills cells 1 and 2. Cell 2 is its second half, so the index
// moves on to b, inside is true and 3 cells were walked; cell 3 gives the same index but is not
// inside. If the wide character ends the text, its second half does not count as inside.
TEST(CellPosition, CellMapsToCharacterIndex) {
    kk_z_l z("MENU");
    const QString a_wide_b = QString("a") + hiragana_a + "b";
    const QString a_wide = QString("a") + hiragana_a;
    struct Case {
        QString text;
        int cell, index;
        bool inside;
        int walked;
    };
    const Case cases[] = {
        {a_wide_b, -1, 0, false, 0}, {a_wide_b, 0, 0, false, 0}, {a_wide_b, 1, 1, false, 1},
        {a_wide_b, 2, 2, true, 3},   {a_wide_b, 3, 2, false, 3}, {a_wide_b, 4, 3, false, 4},
        {a_wide_b, 9, 3, false, 4},  {a_wide, 2, 2, false, 3},   {"a" + pair + "b", 2, 3, true, 3},
        {"", 3, 0, false, 0},        {QString("a") + lone_high, 2, 2, false, 3},
    };
    for (const Case& c : cases) {
        kk_zz_l cursor;
        EXPECT_EQ(z.form_position_sub(&cursor, c.text, c.cell), c.index) << c.cell;
        EXPECT_EQ(cursor.position_i, c.walked) << c.cell;
        EXPECT_EQ(z.form_position(c.text, c.cell), c.index) << c.cell;
        EXPECT_EQ(z.form_position_code(c.text, c.cell), c.inside) << c.cell;
    }
}

// A wide character that does not fit is left out, so the result may be narrower than asked: A with
// a wide character cut to 2 cells leaves A, 1 cell.
TEST(CellCut, CutNeverSplitsACharacter) {
    kk_z_l z("MENU");
    const QString awb = QString("A") + hiragana_a + "B";
    struct Case {
        QString text;
        int cells;
        QString cut;
    };
    const Case cases[] = {
        {awb, 1, "A"},
        {awb, 2, "A"},
        {awb, 3, QString("A") + hiragana_a},
        {awb, 4, awb},
        {awb, 0, ""},
        {awb, -3, ""},
        {"", 0, ""},
        {"", 5, ""},
        {"a" + pair, 2, "a"},
        {"a" + pair, 3, "a" + pair},
        {QString("a") + lone_high, 2, "a"},
        {QString("a") + lone_high, 3, QString("a") + lone_high},
    };
    for (const Case& c : cases)
        EXPECT_EQ(z.set_form_length_s(c.text, c.cells), c.cut) << c.cells;
}

// The cut counts cells but the filling counts units. Three kanji at width 4 are cut to two, which
// fill 4 cells, and then get two spaces to reach 4 units, so the result is 6 cells wide. Callers
// can rely on the unit length, not on the cells.
TEST(CellCut, FixedWidthIsCutThenFilledToWidthUnits) {
    kk_z_l z("MENU");
    struct Case {
        QString text;
        int width;
        QString fixed;
        int cells;
    };
    const Case cases[] = {
        {"AB", 4, "AB  ", 4},
        {kanji3, 4, kanji3.left(2) + "  ", 6},
        {"ABCDEF", 3, "ABC", 3},
        {"", 2, "  ", 2},
        {"AB", 0, "", 0},
        {"a" + pair + "b", 3, "a" + pair, 3},
        {"a" + pair + "b", 5, "a" + pair + "b ", 5},
    };
    for (const Case& c : cases) {
        const QString fixed = z.fix_form_length_s(c.text, c.width);
        EXPECT_EQ(fixed, c.fixed) << c.width;
        EXPECT_EQ(fixed.length(), c.width);
        EXPECT_EQ(z.form_length(fixed), c.cells);
    }
}

// The modifiers * and # hide the text; others return it unchanged, blanks included. Blanks at both
// ends, the wide one and the tab too, are trimmed before marking, so ' ab ' shows two marks. A
// pair gets one wide mark, not one for each unit.
TEST(CellMask, SecretFieldsShowOneMarkPerCellWidth) {
    kk_z_l z("MENU");
    const QString wide_star(QChar(0xFF0A));
    struct Case {
        QChar modifier;
        QString text, mask;
    };
    const Case cases[] = {
        {'*', " ab ", "**"},
        {'*', kanji3.left(2), wide_star + wide_star},
        {'X', " ab ", " ab "},
        {' ', "  ", "  "},
        {'#', QString("a") + QChar(0xFF71), "**"},
        {'#', "a" + pair, "*" + wide_star},
        {'*', QString(QChar(0xE9)), wide_star},
        {'*', "", ""},
        {'*', QString(QChar(0x3000)) + "a\t", "*"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(z.set_display_s(c.modifier, c.text), c.mask) << c.text.toStdString();
}

// Start and count are in units, with a start below 1 taken as 1 and a count of -1 meaning the
// rest. When the count ends inside a pair, mode 0 drops the pair and mode 1 takes it whole. A
// start on the second half of a pair, as 4 in the mixed text, moves on to the next character.
TEST(CellSubstring, WholeCharactersFromAOneBasedStart) {
    kk_z_l z("MENU");
    const QString ab_pair_c = "ab" + pair + "c";
    struct Case {
        QString text;
        int start, count, mode;
        QString part;
    };
    const Case cases[] = {
        {"abcdef", 2, 3, 0, "bcd"},
        {"abcdef", 7, 3, 0, ""},
        {"abcdef", 3, -1, 0, "cdef"},
        {"abcdef", 0, 2, 0, "ab"},
        {"abcdef", -4, 2, 0, "ab"},
        {"abcdef", 5, 9, 0, "ef"},
        {"abcdef", 2, 0, 0, ""},
        {"abcdef", 2, -2, 0, ""},
        {ab_pair_c, 1, 3, 0, "ab"},
        {ab_pair_c, 1, 3, 1, "ab" + pair},
        {ab_pair_c, 3, 1, 0, ""},
        {ab_pair_c, 3, 2, 0, pair},
        {ab_pair_c, 4, 1, 0, "c"},
        {ab_pair_c, 3, -1, 0, pair + "c"},
        {QString("a") + lone_high, 2, 1, 1, QString(lone_high)},
        {"", 1, -1, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(z.set_unicode_s(c.text, c.start, c.count, c.mode), c.part)
            << c.text.toStdString() << " " << c.start << " " << c.count << " " << c.mode;
}

// Printable ASCII moves up by 0xFEE0, so 0x21 becomes 0xFF01, but the space stays. A sound mark
// joins the kana before it where a combined form is known and is used once: a second mark remains
// as it was. The pair 0xFF73, 0xFF9E is not joined, nor is a mark that does not suit its kana.
TEST(FullWidth, ConvertsAsciiAndHalfWidthKana) {
    kk_z_l z("MENU");
    struct Case {
        QString text, full;
    };
    const Case cases[] = {
        {units({0xFF76, 0xFF9E}), units({0x30AC})},
        {units({0xFF8A, 0xFF9F}), units({0x30D1})},
        {units({0xFF8A, 0xFF9E}), units({0x30D0})},
        {units({0xFF73, 0xFF9E}), units({0x30A6, 0xFF9E})},
        {units({0xFF76, 0xFF9F}), units({0x30AB, 0xFF9F})},
        {units({0xFF82, 0xFF9E, 0xFF9E}), units({0x30C5, 0xFF9E})},
        {units({0xFF76}), units({0x30AB})},
        {units({0xFF9E}), units({0xFF9E})},
        {units({0xFF66, 0xFF70, 0xFF9D}), units({0x30F2, 0x30FC, 0x30F3})},
        {"A1 ", units({0xFF21, 0xFF11, ' '})},
        {units({'!', '~', 0x7F, 0x1F}), units({0xFF01, 0xFF5E, 0x7F, 0x1F})},
        {units({0xE9, 0xFF61, 0x3042}), units({0xE9, 0xFF61, 0x3042})},
        {pair, pair},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(z.full_size_s(c.text), c.full) << c.text.toStdString();
}

TEST(FullWidth, EveryHalfWidthKanaGivesItsCompatibilityForm) {
    kk_z_l z("MENU");
    // The loop stops before the two sound marks 0xFF9E and 0xFF9F, which are not converted when
    // they stand alone.
    for (ushort u = 0xFF66; u <= 0xFF9D; ++u)
        EXPECT_EQ(z.full_size_s(QString(QChar(u))), QChar(u).decomposition()) << std::hex << u;
}

TEST(HexDigit, ValueOfEachDigit) {
    kk_z_l z("MENU");
    struct Case {
        ushort unit;
        int value;
    };
    // Full-width digits and letters are refused with -1, so text has to be narrow before it is
    // read as hex.
    const Case cases[] = {{'0', 0}, {'9', 9}, {'a', 10}, {'f', 15}, {'A', 10}, {'F', 15},
                          {'G', -1}, {'g', -1}, {' ', -1}, {'/', -1}, {0xFF10, -1}, {0xFF46, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(z.hex(QChar(c.unit)), c.value) << std::hex << c.unit;
}
