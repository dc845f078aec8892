/*
 * Checks the check characters, the next-character step and the number clean-up of kk_z_l, each as
 * a plain text-to-text table.
 */
#include <gtest/gtest.h>

#include "kk_z_l.h"
#include "kk_test_print.h"

namespace {

struct text_case {
    QString text, result;
};

}  // namespace

// The character values are added and taken modulo 43: ZZ is 35 + 35 = 70, leaving 27, which is R.
// Small letters count as capitals; a character outside the set, the star included, gives an empty
// result.
TEST(Code39, ModuloFortyThreeCheckCharacter) {
    kk_z_l z("MENU");
    const text_case cases[] = {
        {"ABC", "X"}, {"abc", "X"}, {"ZZ", "R"},     {"A*", ""},
        {"", "0"},    {"0", "0"},   {"%", "%"},      {"-. $/+%", "F"},
        {"A+", "8"},  {"*A", ""},   {"A\xC3\xA9", ""},
    };
    for (const text_case& c : cases)
        EXPECT_EQ(z.code39_s(c.text), c.result) << c.text.toStdString();
}

// For 1234 the sum is 4*2 + 3*3 + 2*4 + 1*5 = 30, the remainder 8, and 11 - 8 = 3. After weight 7
// the weights start again at 2.
TEST(Modulus11, WeightsTwoToSevenFromTheRight) {
    kk_z_l z("MENU");
    const text_case cases[] = {
        {"1234", "3"},     {"123456", "0"}, {"A", "9"}, {"", "0"},
        {"12345678", "5"}, {"0", "0"},      {":", "7"}, {"J", "7"},
        {"9", "4"},        {"5", "1"},
    };
    for (const text_case& c : cases)
        EXPECT_EQ(z.digit11_s(c.text), c.result) << c.text.toStdString();
}

// Weights 3 and 1 alternate from the right, so 10 gives 0*3 + 1 = 1 and the digit 9. The letter in
// 12A4 adds nothing but keeps its place: 12 + 6 + 1 = 19 gives 1.
TEST(JanCode, CheckDigitOfTheDataDigits) {
    kk_z_l z("MENU");
    const text_case cases[] = {
        {"490123456789", "4"}, {"4901234", "7"}, {"9638507", "4"}, {"12A4", "1"},
        {"", ""},              {"0000", "0"},    {"1", "7"},       {"10", "9"},
    };
    for (const text_case& c : cases)
        EXPECT_EQ(z.jan_s(c.text), c.result) << c.text.toStdString();
}

// Digits and letters wrap within their own group, 9 to 0 and z to a; other characters come back
// unchanged.
TEST(NextCharacter, SuccessorOfTheFirstCharacterWithoutCarry) {
    kk_z_l z("MENU");
    const text_case cases[] = {
        {"9A", "0"}, {"z", "a"}, {"#", "#"}, {"0", "1"}, {"8", "9"}, {"a", "b"},
        {"Y", "Z"},  {"Z", "A"}, {"y9", "z"}, {"", ""}, {"\xC3\xA9", "\xC3\xA9"},
    };
    for (const text_case& c : cases)
        EXPECT_EQ(z.next_s(c.text), c.result) << c.text.toStdString();
}

// Minus zero loses its sign, and zeros are cut at the end only behind a point, so 100 stays whole.
TEST(NumberNormalForm, SignLeadingAndTrailingZeros) {
    kk_z_l z("MENU");
    const text_case cases[] = {
        {"0012.3400", "12.34"}, {"-0.50", "-0.5"}, {"100", "100"},    {"100.000", "100"},
        {"-0", "0"},            {".5", "0.5"},     {".0", "0"},       {"0.0", "0"},
        {"000", "0"},           {"", "0"},         {"-", "0"},        {"-.5", "-0.5"},
        {"-00120", "-120"},     {"1.", "1"},       {"10.0", "10"},    {"1.2.00", "1.2"},
        {"-0.0", "0"},          {"abc", "abc"},    {"007", "7"},      {"120.0500", "120.05"},
    };
    for (const text_case& c : cases)
        EXPECT_EQ(z.numeric_revision_s(c.text), c.result) << c.text.toStdString();
}
