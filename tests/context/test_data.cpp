/*
 * Pins down how a data item takes in, copies, colours and compares its value. The type text steers
 * most of it: set_i reads it to decide between number and text rules, and compare_save_b to decide
 * what counts as equal. Results come back in two ways, as a return value and as a message in the
 * runtime's shared error text. Items take fonts and brushes from the runtime object too, so each
 * test creates its home before its items and keeps it until they are gone.
 */
#include <QColor>
#include <gtest/gtest.h>
#include <ostream>

#include "da_l.h"
#include "kk_data_l.h"
#include "kk_test_home.h"
#include "kk_z_l.h"
#include "kk_test_print.h"

namespace {

// Each of these characters takes two cells, which is what the text limits count: three of them
// need 6 cells and do not fit in 4.
const QString hiragana_a = QString::fromUtf8("\xE3\x81\x82");
const QString hiragana_i = QString::fromUtf8("\xE3\x81\x84");
const QString hiragana_u = QString::fromUtf8("\xE3\x81\x86");

}  // namespace

// Result 0 means stored, 9 means refused with the old value kept, and 5 means stored but with a
// loss or too long. In "123.456" with lengths 5 and 2 the third decimal is cut and "123.45" stays.
// "1234" has four whole digits where 5 - 2 = 3 are allowed, yet it is stored whole. A caller that
// ignores a 5 therefore keeps a changed or oversized value.
TEST(DataItemAssignment, StoresTheTypedValueAndExplainsEveryRefusal) {
    struct Case {
        QString type;
        // For numbers the digits in all, decimals included; for texts the number of cells. Zero
        // sets no limit, so 200 letters pass.
        int length1;
        // The decimals within length1. Surplus decimals count as an under flow only if they are
        // not zero after cutting: "12.00" gives 0, but "12.50" gives 5 and leaves "12".
        int length2;
        QString input;
        int result;
        QString stored;
        QString message;  // error_text after the call; "-" for untouched
    };
    const QString aiu = hiragana_a + hiragana_i + hiragana_u;
    const Case cases[] = {
        // unsigned numbers with two decimals in five digits
        {"+", 5, 2, "123.45", 0, "123.45", "-"},
        {"+", 5, 2, "123.456", 5, "123.45", "under flow (QTY{,2}) \"123.456\""},
        {"+", 5, 2, "1234", 5, "1234", "over flow (QTY{5}) \"1234\""},
        {"+", 5, 2, "-1", 9, "old", "not plus \"-1\""},
        {"+", 5, 2, "12a", 9, "old", "not numeric \"12a\""},
        {"+", 0, 0, "", 0, "0", "-"},
        // signed whole numbers of three digits: the sign is not counted
        {"-", 3, 0, "-123", 0, "-123", "-"},
        {"-", 3, 0, "12.5", 5, "12", "under flow (QTY{,0}) \"12.5\""},
        {"-", 3, 0, "12.50", 5, "12", "under flow (QTY{,0}) \"12.50\""},
        {"-", 3, 0, "12.00", 0, "12", "-"},
        {"-", 3, 0, "0012", 0, "12", "-"},
        {"-", 3, 0, "1234", 5, "1234", "over flow (QTY{3}) \"1234\""},
        {"-", 2, 1, "-0.5", 0, "-0.5", "-"},
        // an over flow after an under flow reports the over flow
        {"+", 3, 1, "1234.56", 5, "1234.5", "over flow (QTY{3}) \"1234.56\""},
        // values that convert but are no plain number
        {"+", 5, 2, "nan", 9, "old", "not numeric \"nan\""},
        {"-", 5, 2, "-inf", 9, "old", "not numeric \"-inf\""},
        {"F", 0, 0, "inf", 9, "old", "not numeric \"inf\""},
        {"+", 0, 0, "1.5e3", 0, "1500", "-"},
        {"-", 5, 2, "-2.5E-1", 0, "-0.25", "-"},
        {"+", 3, 0, "1e5", 5, "100000", "over flow (QTY{3}) \"1e5\""},
        // floating point: up to 15 digits, the decimals length counts as the digits
        {"F", 0, 0, "0.50", 0, "0.5", "-"},
        {"F", 0, 0, "1234567", 0, "1234567", "-"},
        {"F", 0, 0, "12345.67", 0, "12345.67", "-"},
        {"F", 0, 0, "-1.5", 0, "-1.5", "-"},
        {"F", 3, 5, "0.5", 5, "0.5", "over flow (QTY{3}) \"0.5\""},
        {"F", 0, 0, "abc", 9, "old", "not numeric \"abc\""},
        // texts, cut by cells
        {"+-", 0, 0, "-1x", 0, "-1x", "-"},
        {" ", 4, 0, "ABCDE", 5, "ABCD", "over length (QTY{4}<5) \"ABCDE\""},
        {" ", 4, 0, hiragana_a + hiragana_i, 0, hiragana_a + hiragana_i, "-"},
        {" ", 4, 0, aiu, 5, hiragana_a + hiragana_i, "over length (QTY{4}<6) \"" + aiu + "\""},
        {" ", 2, 0, "A" + hiragana_a + "B", 5, "A", "over length (QTY{2}<4) \"A" + hiragana_a + "B\""},
        {"X", 0, 0, QString(200, QChar('w')), 0, QString(200, QChar('w')), "-"},
        // blanks around a number and a leading plus are no digits and do not stay
        {"+", 2, 0, " 12 ", 0, "12", "-"},
        {"+", 2, 0, "+0012", 0, "12", "-"},
        {"-", 2, 1, " -1.50", 0, "-1.5", "-"},
        {"+", 2, 0, " 123", 5, "123", "over flow (QTY{2}) \" 123\""},
    };
    kk_test_home home;
    for (const Case& c : cases) {
        SCOPED_TRACE(("type '" + c.type + "' " + QString::number(c.length1) + "," +
                      QString::number(c.length2) + " input '" + c.input + "'").toStdString());
        // Starts with the value "old" so that a refusal can be told from a store. The name is
        // given in lower case and appears as QTY in the messages.
        kk_data_l item("qty", "old", c.type, 0, 0, 0, c.length1, c.length2, home.z);
        // Reset for each case, as the home is shared and the last message would otherwise carry
        // over.
        home.z->error_text = "-";
        EXPECT_EQ(item.set_i(c.input), c.result);
        EXPECT_EQ(item.value_s, c.stored);
        EXPECT_EQ(home.z->error_text, c.message);
    }
}

// "+-" begins like a number type but is neither "+" nor "-", so "abc" is stored as a text with
// result 0. The mismatch text is filled all the same, and is cleared beforehand so that old
// content cannot satisfy the check.
TEST(DataItemAssignment, KindIsTestedOnTheWholeTypeString) {
    kk_test_home home;
    kk_data_l item("n", "", "+-", home.z);
    home.z->mismatch_text.clear();
    EXPECT_EQ(item.set_i("abc"), 0);
    EXPECT_FALSE(home.z->mismatch_text.isEmpty());
}

TEST(DataItemConstruction, NamedItemsAreUpperCaseWithAWhiteBrushInTheFormFont) {
    kk_test_home home;
    // The numbers are, in order, line, column, length0, length1 and length2. They all differ so
    // that a swapped pair shows up, and the empty type turns into one blank.
    kk_data_l item("price", "10", "", 3, 7, 8, 9, 2, home.z);
    EXPECT_EQ(item.z_p, home.z);
    EXPECT_EQ(item.name_s, "PRICE");
    EXPECT_EQ(item.value_s, "10");
    EXPECT_EQ(item.type1_s, " ");
    EXPECT_EQ(item.line, 3);
    EXPECT_EQ(item.column, 7);
    EXPECT_EQ(item.length0, 8);
    EXPECT_EQ(item.length1, 9);
    EXPECT_EQ(item.length2, 2);
    EXPECT_EQ(item.layout_gap, 1);
    EXPECT_EQ(item.next_index, -1);
    EXPECT_EQ(item.mark1_c, QChar(' '));
    EXPECT_EQ(item.type2_c, QChar(' '));
    EXPECT_EQ(item.font_family_s, home.z->current_font_family);
    EXPECT_EQ(item.font, home.z->main_font);
    EXPECT_EQ(item.brush, home.z->Brush_n('W'));
    EXPECT_EQ(item.org_brush, home.z->Brush_n('W'));
    EXPECT_EQ(item.brush.color(), QColor(255, 255, 255));
}

// Under the name KXROOT the brush stays unset, while the font family is still taken from the
// runtime. Code that paints items cannot count on a brush there.
TEST(DataItemConstruction, OutsideTheFormRunnerNoFormColoursAreTaken) {
    kk_test_home home("KXROOT");
    kk_data_l item(home.z);
    EXPECT_EQ(item.type1_s, " ");
    EXPECT_EQ(item.brush.style(), Qt::NoBrush);
    EXPECT_EQ(item.font_family_s, home.z->current_font_family);
}

TEST(DataItemConstruction, CopyKeepsEveryMemberAndStandsApart) {
    kk_test_home home;
    kk_data_l item("a", "1", "+", home.z);
    // Has to come before color_v: it sets both brushes, and in the other order it would overwrite
    // the current one.
    item.org_color_v("R10G20B30");
    item.color_v("R");
    item.font.setPointSize(31);
    item.section1_s = "SET{x}";
    item.mark3_s = ">=";
    item.next_index = 4;
    // Created with new because a list takes it over below and destroys it.
    kk_data_l* copy = new kk_data_l(&item);
    EXPECT_EQ(copy->z_p, home.z);
    EXPECT_EQ(copy->name_s, "A");
    EXPECT_EQ(copy->type1_s, "+");
    EXPECT_EQ(copy->section1_s, "SET{x}");
    EXPECT_EQ(copy->mark3_s, ">=");
    EXPECT_EQ(copy->next_index, 4);
    EXPECT_EQ(copy->font.pointSize(), 31);
    EXPECT_EQ(copy->brush, home.z->Brush_n('R'));
    EXPECT_EQ(copy->org_brush.color(), QColor(10, 20, 30));
    copy->value_s = "2";
    EXPECT_EQ(item.value_s, "1");
    // The typed lists own their items and destroy them on clear.
    da_l list;
    home.z->add_da(&list, copy);
    // The copy is gone after this, so it must not be used or deleted again.
    home.z->clear_da_v(&list);
    EXPECT_EQ(home.z->count_da_i(&list), 0);
}

// The red, green and blue form needs R, G and B in that order, in either case, with nothing but
// digits after them; digits before the R are skipped. 300 is cut to 255, a number too large to
// read counts as 0, and so does a missing one, as in "R00G0B". Any other text is judged by its
// first character alone, so "R1B2G3" is palette letter R, and an empty text counts as a blank.
TEST(DataItemColour, ColourTextGivesAnRgbBrushOrAPaletteBrush) {
    kk_test_home home;
    kk_z_l* z = home.z;
    struct Case {
        QString colour_text;
        bool rgb;
        QColor colour;   // when rgb
        QChar letter;    // palette letter otherwise
    };
    const Case cases[] = {
        {"R255G128B0", true, QColor(255, 128, 0), ' '},
        {"r10g20b30", true, QColor(10, 20, 30), ' '},
        {"R300G0B0", true, QColor(255, 0, 0), ' '},
        {"R00G0B", true, QColor(0, 0, 0), ' '},
        {"12R1G2B3", true, QColor(1, 2, 3), ' '},
        {"R1G2B99999999999", true, QColor(1, 2, 0), ' '},
        {"RGB", false, {}, 'R'},
        {"R1G2B3X", false, {}, 'R'},
        {"G1R2B3", false, {}, 'G'},
        {"R1B2G3", false, {}, 'R'},
        {"R1G2-3", false, {}, 'R'},
        {"B12345", false, {}, 'B'},
        {"r1g2", false, {}, 'r'},
        {"Y", false, {}, 'Y'},
        {"", false, {}, ' '},
    };
    kk_data_l item(z);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour_text.toStdString());
        const QBrush brush = item.set_color_Brush_n(c.colour_text);
        if (c.rgb) {
            EXPECT_EQ(brush.style(), Qt::SolidPattern);
            EXPECT_EQ(brush.color(), c.colour);
            EXPECT_EQ(brush.color().alpha(), 255);
        } else {
            EXPECT_EQ(brush, z->Brush_n(c.letter));
        }
    }
    // 'r' is no palette letter: the default grey
    EXPECT_EQ(item.set_color_Brush_n("r1g2"), item.set_color_Brush_n(""));
    // set_color_Brush_n only returns a brush. The item keeps its white one through all the calls
    // above.
    EXPECT_EQ(item.brush, z->Brush_n('W'));
}

// The base brush keeps the item's normal colour while the current one changes, so the normal
// colour can be brought back later.
TEST(DataItemColour, BaseColourSetsBothCurrentOnlyTheCurrent) {
    kk_test_home home;
    kk_data_l item(home.z);
    item.org_color_v("G");
    EXPECT_EQ(item.org_brush, home.z->Brush_n('G'));
    EXPECT_EQ(item.brush, home.z->Brush_n('G'));
    item.color_v("R1G2B3");
    EXPECT_EQ(item.brush.color(), QColor(1, 2, 3));
    EXPECT_EQ(item.org_brush, home.z->Brush_n('G'));
}

// Number types compare as numbers: "1.50" equals "1.5", and an empty "F" value equals "0". Under
// "+" two identical texts such as "abc" are still unequal, because neither is a number. Texts
// ignore blanks at the end but not at the front, and case counts.
TEST(DataItemSavedValue, ComparesUnderTheItemsType) {
    struct Case {
        QString type;
        QString value;
        QString saved;
        bool equal;
    };
    const Case cases[] = {
        {"+", "1.50", "1.5", true},
        {"+", "abc", "abc", false},
        {"-", "10", "9", false},
        {"F", "", "0", true},
        {" ", "A ", "A", true},
        {" ", "a", "A", false},
        {" ", " A", "A", false},
    };
    kk_test_home home;
    for (const Case& c : cases) {
        SCOPED_TRACE((c.type + ":" + c.value + "/" + c.saved).toStdString());
        kk_data_l item("v", "", c.type, home.z);
        // The comparison is between this saved text and the argument; the item's own value is
        // empty and plays no part.
        item.old_s = c.saved;
        EXPECT_EQ(item.compare_save_b(c.value), c.equal);
    }
}
