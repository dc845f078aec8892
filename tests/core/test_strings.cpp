/*
 * Checks the string, number and character helpers of kk_z_l, mostly through tables that pair an
 * input with its exact output. All tests share one context through z(), which works because the
 * helpers are called with plain values and compared by what they return. The tables concentrate on
 * borders: indexes outside the text, negative or extreme widths, the limits of int, and values
 * where the number format changes. Several tests set near-identical helpers side by side, such as
 * the trim functions, because they follow different rules.
 */
#include <climits>
#include <cmath>
#include <gtest/gtest.h>

#include "kk_z_l.h"

namespace {

// The text operations keep no state, so one context serves every case.
kk_z_l& z() {
    // Built on the first call and never deleted, so no destructor of the context runs while the
    // program is shutting down.
    static kk_z_l* context = new kk_z_l("MENU");
    return *context;
}

// The unnamed namespace keeps this name local, so it does not clash with the helper of the same
// name in the scanner tests.
std::string s(const QString& text) {
    return text.toStdString();
}

// White space by Unicode rules, yet far above code 32, so it tells the two kinds of trimming
// apart.
const QString ideographic_space(QChar(0x3000));

}  // namespace

// A negative index reads the first character, so -3 in "AB" gives A. An index at or past the end
// gives a blank, and so does any index into an empty text. Callers can therefore look ahead
// without checking the length first.
TEST(StringsCharacters, ReadingClampsNegativeAndBlanksPastTheEnd) {
    struct Case {
        QString text;
        int i;
        QChar c;
    };
    const Case cases[] = {
        {"", 0, ' '}, {"AB", -3, 'A'}, {"AB", 1, 'B'}, {"AB", 2, ' '}, {"AB", 99, ' '}, {"", -1, ' '},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(z().at_s_c(c.text, c.i), c.c) << s(c.text) << " " << c.i;
        EXPECT_EQ(z().at_s_i(c.text, c.i), c.c.unicode()) << s(c.text) << " " << c.i;
    }
    EXPECT_EQ(z().at_s_i("AB", 2), 32);
    // The highest code must come back as a positive number, not as -1.
    EXPECT_EQ(z().to_c_i(QChar(0xFFFF)), 65535);
    EXPECT_EQ(z().to_c_s('x'), "x");
    // Length counts UTF-16 units: the letter takes one and the emoji a surrogate pair, which makes
    // 3.
    EXPECT_EQ(z().length(QString::fromUtf8("a\xF0\x9F\x98\x80")), 3);
}

// A count of zero or less gives an empty text.
TEST(StringsCharacters, ArrayToTextTakesTheFirstN) {
    QChar letters[] = {'K', 'X', 'Y'};
    EXPECT_EQ(z().to_cx_s(letters, 2), "KX");
    EXPECT_EQ(z().to_cx_s(letters, 0), "");
    EXPECT_EQ(z().to_cx_s(letters, -4), "");
}

TEST(StringsCharacters, SurrogateTestCoversD800ToDFFF) {
    struct Case {
        ushort code;
        bool surrogate;
    };
    // Takes the codes on both sides of each border, including the step from high to low surrogates
    // at DBFF and DC00.
    const Case cases[] = {{0xD7FF, false}, {0xD800, true}, {0xDBFF, true},
                          {0xDC00, true},  {0xDFFF, true}, {0xE000, false}, {'A', false}};
    for (const Case& c : cases)
        EXPECT_EQ(z().is_surrogate_b(QChar(c.code)), c.surrogate) << c.code;
}

// A negative start becomes 0 without shortening the length, so -2 with length 2 still gives AB. A
// length beyond the end is cut to what is there, and a start past the end or a negative length
// gives an empty text.
TEST(StringsPieces, SubstringsClampStartAndLength) {
    struct Case {
        int start, length;  // length -99: the tail form
        QString result;
    };
    const Case cases[] = {
        {3, 10, "DE"}, {-2, 2, "AB"}, {5, 1, ""}, {1, -1, ""}, {0, 5, "ABCDE"}, {4, 1, "E"},
        {9, 2, ""},    {1, 0, ""},    {2, -99, "CDE"}, {-7, -99, "ABCDE"}, {5, -99, ""},
    };
    for (const Case& c : cases) {
        const QString got = c.length == -99 ? z().substring2_s("ABCDE", c.start)
                                            : z().substring3_s("ABCDE", c.start, c.length);
        EXPECT_EQ(got, c.result) << c.start << " " << c.length;
    }
}

// trim_s removes Unicode white space on both sides, while the one-sided forms remove characters
// with codes up to 32. NUL and 0x1F therefore survive trim_s but not the others, and the no-break
// space behaves the other way round. In the second case the NUL at the end shields the tab before
// it from trim_s, but trim_end_s takes both.
TEST(StringsTrim, UnicodeSpaceAgainstCodesUpTo32) {
    struct Case {
        QString text;
        QString trim, trim_start, trim_end;
    };
    const QString nul(QChar(0));
    const QString nbsp(QChar(0x00A0));
    const QString next_line(QChar(0x0085));
    const Case cases[] = {
        {ideographic_space + "A" + ideographic_space, "A", ideographic_space + "A" + ideographic_space,
         ideographic_space + "A" + ideographic_space},
        {"\tA B\t" + nul, "A B\t" + nul, "A B\t" + nul, "\tA B"},
        {nul + " A", nul + " A", "A", nul + " A"},
        {nbsp + next_line + "A\r\n", "A", nbsp + next_line + "A\r\n", nbsp + next_line + "A"},
        {" \x1f ", "\x1f", "", ""},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(z().trim_s(c.text), c.trim) << s(c.text);
        EXPECT_EQ(z().trim_start_s(c.text), c.trim_start) << s(c.text);
        EXPECT_EQ(z().trim_end_s(c.text), c.trim_end) << s(c.text);
    }
}

TEST(StringsPad, FillsToTheWidthAndNeverShortens) {
    struct Case {
        QString text;
        int n;
        QChar fill;
        QString start, end;
    };
    // The width is a minimum: 5 turns ABC into 00ABC or ABC00, and 2 leaves it whole. INT_MIN is
    // included because subtracting the text length from it would overflow an int.
    const Case cases[] = {
        {"ABC", 2, ' ', "ABC", "ABC"},     {"ABC", 5, '0', "00ABC", "ABC00"},
        {"", 3, ' ', "   ", "   "},        {"AB", -1, '*', "AB", "AB"},
        {"AB", 2, '*', "AB", "AB"},        {"AB", INT_MIN, '*', "AB", "AB"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(z().pad_start_s(c.text, c.n, c.fill), c.start) << s(c.text) << c.n;
        EXPECT_EQ(z().pad_end_s(c.text, c.n, c.fill), c.end) << s(c.text) << c.n;
    }
    // Without a fill character, blanks are used.
    EXPECT_EQ(z().pad_start_s("7", 3), "  7");
    EXPECT_EQ(z().pad_end_s("7", 3), "7  ");
}

TEST(StringsCase, UnicodeRules) {
    // Upper case may lengthen a text, as one sharp s becomes SS. The literal is split because a
    // following e would otherwise be read as part of the hexadecimal escape.
    EXPECT_EQ(z().upper_s(QString::fromUtf8("stra\xC3\x9F" "e")), "STRASSE");
    EXPECT_EQ(z().lower_s(QString::fromUtf8("\xC3\x89T\xC3\x89")), QString::fromUtf8("\xC3\xA9t\xC3\xA9"));
    EXPECT_EQ(z().to_upper_c(QChar(0x00E9)), QChar(0x00C9));
    EXPECT_EQ(z().to_lower_c('Q'), QChar('q'));
    EXPECT_EQ(z().to_upper_c('1'), QChar('1'));
}

// Matches are taken from the left without overlap, so "aaa" becomes b plus the remaining a.
// Inserted text is not searched again; otherwise replacing b by bb would never end.
TEST(StringsReplace, CaseSensitiveWithoutRescanning) {
    struct Case {
        QString text, before, after, result;
    };
    const Case cases[] = {
        {"aaa", "aa", "b", "ba"},
        {"abc", "b", "bb", "abbc"},
        {"aAa", "a", "x", "xAx"},
        {"abc", "z", "y", "abc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(z().replace_s_s(c.text, c.before, c.after), c.result) << s(c.text);
    EXPECT_EQ(z().replace_c_s("a-b-C", '-', '_'), "a_b_C");
    EXPECT_EQ(z().replace_c_s("cC", 'c', 'x'), "xC");
}

// Drops each part from the equals sign up to the next comma outside quotes and keeps the commas
// between names, even one at the end. In A='=,',B=2 the quoted comma belongs to the value. A quote
// within a name opens nothing, as N'A shows, and a value with an unclosed quote runs to the end of
// the list.
TEST(StringsNameOnly, KeepsTheNamesOfPairs) {
    struct Case {
        QString list, names;
    };
    const Case cases[] = {
        {"A=1,B='x,y',C", "A,B,C"},
        {"X", "X"},
        {"", ""},
        {"A=1,B=2,", "A,B,"},
        {"A='=,',B=2", "A,B"},
        {"N'A=1", "N'A"},
        {"A=1,B", "A,B"},
        {"A='x", "A"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(z().name_only_s(c.list), c.names) << s(c.list);
}

TEST(StringsSearch, CaseSensitiveIndexes) {
    // Lower-case abc stands at 0 and 6 and upper-case ABC at 3, so a search that ignored case
    // would return different indexes.
    const QString t = "abcABCabc";
    EXPECT_EQ(z().index2s_i(t, "bc"), 1);
    EXPECT_EQ(z().index3s_i(t, "bc", 2), 7);
    EXPECT_EQ(z().index2s_i(t, "BCA"), -1);
    EXPECT_EQ(z().index2c_i(t, 'C'), 5);
    EXPECT_EQ(z().index3c_i(t, 'a', 1), 6);
    EXPECT_EQ(z().index3c_i(t, 'a', 7), -1);
    EXPECT_EQ(z().last_index2s_i(t, "abc"), 6);
    // The start limits where a match may begin when searching backwards: from 5 the copy at 6 is
    // out of reach and the one at 0 is found.
    EXPECT_EQ(z().last_index3s_i(t, "abc", 5), 0);
    EXPECT_EQ(z().last_index2c_i(t, 'A'), 3);
    EXPECT_EQ(z().last_index3c_i(t, 'c', 7), 2);
    EXPECT_EQ(z().last_index2c_i(t, 'z'), -1);
    EXPECT_TRUE(z().starts_with_b(t, "abcA"));
    EXPECT_FALSE(z().starts_with_b(t, "ABC"));
    EXPECT_TRUE(z().ends_with_b(t, "Cabc"));
    EXPECT_FALSE(z().ends_with_b(t, "ABC"));
}

// Unlike the word scanner, this search does not treat an apostrophe as opening a quoted part, so
// the semicolon at 2 is found. An empty set matches nothing, and a start equal to the length finds
// nothing.
TEST(StringsSearch, SetSearchSeesQuotesAndBracketsAsPlainCharacters) {
    struct Case {
        QString text, set;
        int start, index;
    };
    const Case cases[] = {
        {"a';b,c", ";,", 0, 2},
        {"a,b;c", ";,", 0, 1},
        {"a,b;c", ";,", 2, 3},
        {"(x)", ")(", 0, 0},
        {"abc", ";,", 0, -1},
        {"a;b", "", 0, -1},
        {"a;b", ";", 3, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(z().index3sc_i(c.text, c.set, c.start), c.index) << s(c.text) << " " << c.start;
        // The form without a start searches from the beginning, so it is compared only where the
        // start is 0.
        if (c.start == 0) {
            EXPECT_EQ(z().index2sc_i(c.text, c.set), c.index) << s(c.text);
        }
    }
}

// Zeros are placed in front of the finished text, sign included: -5 at width 4 gives 00-5. A width
// that is too small or negative leaves the number whole.
TEST(StringsNumbers, DecimalTexts) {
    struct Case {
        int n, width;
        QString zero_filled;
    };
    const Case cases[] = {{7, 3, "007"}, {-5, 4, "00-5"}, {12345, 3, "12345"}, {0, 0, "0"}, {-1, 2, "-1"},
                         {42, INT_MIN, "42"}};
    for (const Case& c : cases) {
        EXPECT_EQ(z().to2_i_s(c.n, c.width), c.zero_filled) << c.n;
        EXPECT_EQ(z().to1_i_s(c.n), QString::number(c.n));
        EXPECT_EQ(z().to_i_s(c.n), QString::number(c.n));
    }
    // Written as a subtraction because 2147483648 does not fit an int, and the minus sign is not
    // part of the literal.
    EXPECT_EQ(z().to_i_s(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(z().max_value(), 2147483647);
}

// Six significant digits are kept, so 123456 stays as it is while 1234567 is rounded and moves to
// exponent form. Small values such as 0.00001 also get an exponent.
TEST(StringsNumbers, GeneralFormatWithSixDigits) {
    struct Case {
        double d;
        QString text;
    };
    const Case cases[] = {{100.0, "100"}, {0.1, "0.1"},         {0.5, "0.5"},  {1234567, "1.23457e+06"},
                          {-2.5, "-2.5"}, {0.00001, "1e-05"},   {0.0, "0"},    {123456, "123456"}};
    for (const Case& c : cases)
        EXPECT_EQ(z().to_o_s(c.d), c.text) << c.d;
}

// Fifteen significant digits hide binary rounding noise, so 0.1 + 0.2 reads 0.3. Below 1e15 in
// size the listed values are written without an exponent, even 0.00001, which to_o_s gives as
// 1e-05. From 1e15 on the exponent appears. Negative zero and negative nan lose their sign, but
// infinity keeps it.
TEST(StringsNumbers, ItemValuesKeepFifteenDigitsWithoutExponent) {
    struct Case {
        double d;
        QString text;
    };
    const Case cases[] = {
        {999999.0 + 1, "1000000"},
        {1000000.0 + 1, "1000001"},
        {12345679.0 * 10, "123456790"},
        {12345.67 * 1, "12345.67"},
        {0.25, "0.25"},
        {1.0 / 3, "0.333333333333333"},
        {-2.0 / 3, "-0.666666666666667"},
        {0.1 + 0.2, "0.3"},
        {0.00001, "0.00001"},
        {-2.5, "-2.5"},
        {0.0, "0"},
        {-0.0, "0"},
        {999999999999999.0, "999999999999999"},
        {-999999999999999.0, "-999999999999999"},
        {-1e15, "-1e+15"},
        {-42.0, "-42"},
        {999999999999999.9, "1e+15"},  // rounds over into the exponent form
        {1e15, "1e+15"},
        {-1.5e20, "-1.5e+20"},
        {HUGE_VAL, "inf"},
        {-HUGE_VAL, "-inf"},
        {std::nan(""), "nan"},
        {-std::nan(""), "nan"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(z().value_o_s(c.d), c.text) << c.d;
}

// Blanks around the number and a plus sign are accepted, but the rest must be a whole number
// within int: 4x2, 1.5 and 2147483648 all give 0. A caller cannot tell such a 0 from a real one.
TEST(StringsNumbers, TextToIntGivesZeroWhenNotANumber) {
    struct Case {
        QString text;
        int value;
    };
    const Case cases[] = {
        {" 42 ", 42},          {"4x2", 0},       {"2147483648", 0},     {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},        {"", 0},               {"+7", 7},
        {"-13", -13},          {"1.5", 0},       {"abc", 0},            {"  ", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(z().to_int1s_i(c.text), c.value) << s(c.text);
    // The second argument is the base, and a digit outside it makes the text invalid: 8 in base 8
    // gives 0.
    EXPECT_EQ(z().to_int2s_i("ff", 16), 255);
    EXPECT_EQ(z().to_int2s_i("777", 8), 511);
    EXPECT_EQ(z().to_int2s_i("8", 8), 0);
    EXPECT_EQ(z().to_int_c_i('A'), 0);
    EXPECT_EQ(z().to_int_c_i('7'), 7);
    EXPECT_EQ(z().to_int_c_i(' '), 0);
}

// Digits of other scripts count as digits, but the superscript two does not. Hiragana is a letter
// with neither upper nor lower case, so is_letter_b cannot be replaced by testing the two cases.
TEST(StringsClasses, AsciiFirstThenUnicodeCategory) {
    struct Case {
        ushort code;
        bool upper, lower, digit, letter;
    };
    const Case cases[] = {
        {'A', true, false, false, true},    {'z', false, true, false, true},
        {'5', false, false, true, false},
        {'_', false, false, false, false},  {0x00C9, true, false, false, true},   // E acute
        {0x00E9, false, true, false, true}, {0x0661, false, false, true, false},  // Arabic-Indic one
        {0x3042, false, false, false, true},  // Hiragana a
        {0xFF11, false, false, true, false},  // full-width one
        {0x00B2, false, false, false, false},  // superscript two: a number, not a decimal digit
    };
    for (const Case& c : cases) {
        const QChar ch(c.code);
        EXPECT_EQ(z().is_upper_b(ch), c.upper) << c.code;
        EXPECT_EQ(z().is_lower_b(ch), c.lower) << c.code;
        EXPECT_EQ(z().is_digit_b(ch), c.digit) << c.code;
        EXPECT_EQ(z().is_letter_b(ch), c.letter) << c.code;
    }
}

// Characters that structure an address, such as the colon, slash, question mark and equals sign,
// are left as they are. A blank becomes %20, and other characters are written as their UTF-8
// bytes, so a-umlaut gives %C3%A4.
TEST(StringsUrl, EncodeFullyAndDecodeUtf8) {
    EXPECT_EQ(z().url_encode_s("a b", "UTF-8"), "a%20b");
    EXPECT_EQ(z().url_encode_s(QString::fromUtf8("http://h/\xC3\xA4?q=1 2"), ""),
              "http://h/%C3%A4?q=1%202");
    // Empty input gives a null QString, which is stricter than isEmpty would demand.
    EXPECT_TRUE(z().url_encode_s("", "").isNull());
    struct Case {
        QString text, decoded;
    };
    // A plus sign is not turned into a blank, a percent sign without digits stays, and text that
    // is already decoded may stand beside encoded parts.
    const Case cases[] = {
        {"a%20b", "a b"},
        {"a+b", "a+b"},
        {"%E3%81%82", QString::fromUtf8("\xE3\x81\x82")},
        {QString::fromUtf8("\xE3\x81\x82%21"), QString::fromUtf8("\xE3\x81\x82!")},
        {"100%", "100%"},
    };
    // The bytes are read as UTF-8 although another character set is named: E3 81 82 becomes the
    // single character 0x3042.
    for (const Case& c : cases)
        EXPECT_EQ(z().url_decode_s(c.text, "EUC-JP"), c.decoded) << s(c.text);
}
