/*
 * Pins down number parsing, comparison and digit grouping with tables of cases. A conversion
 * returns its value and also leaves conversion_ok and, if asked to report, error_text on the
 * context; compare additionally writes its outcome into word_s of the cursor it is given. These
 * fields keep their value until something overwrites them, so each test makes its own context and
 * the loops set the fields they check before calling.
 */
#include <gtest/gtest.h>

#include "kk_z_l.h"
#include "kk_zz_l.h"
#include "kk_test_print.h"

namespace {

// Put into a message field before a call; finding it afterwards proves that the call wrote no
// message, and also that success does not clear an earlier one.
const QString untouched = "earlier message";

}  // namespace

// The sign decides what passes: '0' refuses zero and negatives, '+' and ' ' refuse negatives, '-'
// accepts them. A refused number is still returned, so "-5" under '+' gives -5 and a false flag;
// the fallback 7 appears only when the text is no int. Empty text reads as 0.
TEST(IntConversion, SignRulesFallbacksAndMessages) {
    kk_z_l z("MENU");
    struct Case {
        QString text;
        char sign;
        int fallback, value;
        bool ok;
        QString message;  // the error text after the call with report 1
    };
    // The limits are those of a 32-bit int: 2147483647 passes, and one more counts as not numeric.
    // The lowest value is written as a subtraction because 2147483648 does not fit an int literal.
    const Case cases[] = {
        {"12", '0', 7, 12, true, untouched},
        {"0", '0', 7, 0, false, "bad zero \"0\""},
        {"", '0', 7, 0, false, "bad zero \"\""},
        {"-5", '0', 7, -5, false, "not plus \"-5\""},
        {"-5", '+', 7, -5, false, "not plus \"-5\""},
        {"-5", ' ', 7, -5, false, "not plus \"-5\""},
        {"-5", '-', 7, -5, true, untouched},
        {"0", '+', 7, 0, true, untouched},
        {"", '+', 7, 0, true, untouched},
        {"", '-', 7, 0, true, untouched},
        {"12a", '-', 7, 7, false, "not numeric \"12a\""},
        {"1.5", '-', 7, 7, false, "not numeric \"1.5\""},
        {"2147483647", '+', 7, 2147483647, true, untouched},
        {"-2147483648", '-', 7, -2147483647 - 1, true, untouched},
        {"2147483648", '-', 7, 7, false, "not numeric \"2147483648\""},
        {"-2147483649", '-', 7, 7, false, "not numeric \"-2147483649\""},
    };
    for (const Case& c : cases) {
        z.error_text = untouched;
        // Starts as the opposite of the expected flag, so the call has to set it on success as
        // well as on failure.
        z.conversion_ok = !c.ok;
        EXPECT_EQ(z.to_int_check(c.text, c.sign, c.fallback, 1), c.value) << c.text.toStdString();
        EXPECT_EQ(z.conversion_ok, c.ok) << c.text.toStdString();
        EXPECT_EQ(z.error_text, c.message) << c.text.toStdString();
    }
}

// Differs from the int version in two ways: a negative under '+' gives the fallback, so "-1.5"
// returns 9.0, and the signs ' ' and '0' refuse neither negatives nor zero. An exponent is
// accepted, a decimal comma is not.
TEST(DoubleConversion, SignRulesFallbacksAndMessages) {
    kk_z_l z("MENU");
    struct Case {
        QString text;
        char sign;
        double fallback, value;
        bool ok;
        QString message;
    };
    const Case cases[] = {
        {"-1.5", '+', 9.0, 9.0, false, "not plus \"-1.5\""},
        {"-1.5", '-', 9.0, -1.5, true, untouched},
        {"-1.5", ' ', 9.0, -1.5, true, untouched},
        {"-1.5", '0', 9.0, -1.5, true, untouched},
        {"", '+', 9.0, 0.0, true, untouched},
        {"", '-', 9.0, 0.0, true, untouched},
        {"", ' ', 9.0, 0.0, true, untouched},
        {"", '0', 9.0, 0.0, true, untouched},
        {"0", '+', 9.0, 0.0, true, untouched},
        {"1e3", '+', 9.0, 1000.0, true, untouched},
        {"abc", '-', 2.5, 2.5, false, "not numeric \"abc\""},
        {"1,5", '-', 2.5, 2.5, false, "not numeric \"1,5\""},
    };
    for (const Case& c : cases) {
        z.error_text = untouched;
        z.conversion_ok = !c.ok;
        EXPECT_DOUBLE_EQ(z.to_double_o(c.text, c.sign, c.fallback, 1), c.value)
            << c.text.toStdString();
        EXPECT_EQ(z.conversion_ok, c.ok) << c.text.toStdString();
        EXPECT_EQ(z.error_text, c.message) << c.text.toStdString();
    }
}

// Only report 1 writes error_text; the value and the flag come out the same for other reports.
// "-1" under '+' again shows the difference: -1 as int, the fallback 3.0 as double.
TEST(NumberConversion, ReportOtherThanOneKeepsTheErrorText) {
    kk_z_l z("MENU");
    for (int report : {0, 2, -1}) {
        // Set once for all five failing calls, so the check at the end covers each of them.
        z.error_text = untouched;
        EXPECT_EQ(z.to_int_check("x", '-', 3, report), 3);
        EXPECT_FALSE(z.conversion_ok);
        EXPECT_EQ(z.to_int_check("0", '0', 3, report), 0);
        EXPECT_FALSE(z.conversion_ok);
        EXPECT_EQ(z.to_int_check("-1", '+', 3, report), -1);
        EXPECT_FALSE(z.conversion_ok);
        EXPECT_DOUBLE_EQ(z.to_double_o("x", '-', 3.0, report), 3.0);
        EXPECT_FALSE(z.conversion_ok);
        EXPECT_DOUBLE_EQ(z.to_double_o("-1", '+', 3.0, report), 3.0);
        EXPECT_FALSE(z.conversion_ok);
        EXPECT_EQ(z.error_text, untouched) << report;
    }
    // The flag is still false from the loop, so this shows a success turning it back on.
    EXPECT_EQ(z.to_int_check("4", '+', 3, 0), 4);
    EXPECT_TRUE(z.conversion_ok);
}

// The kind chooses between number and text: 10 against 9 is ">" under '-', 'F' and '+', but "<"
// under ' ' and '/', where the character 1 sorts before 9. Text ignores blanks and controls at the
// end but not at the start, and capitals sort before small letters. Empty text equals 0 under 'F'.
TEST(Comparison, OutcomeWordByKind) {
    kk_z_l z("MENU");
    struct Case {
        QString a;
        char kind;
        QString b, word;
    };
    const Case cases[] = {
        {"10", '-', "9", ">"},        {"10", ' ', "9", "<"},
        {"10", 'F', "9", ">"},        {"10", '+', "9", ">"},
        {"10", '/', "9", "<"},        {"2.50", '+', "2.5", "="},
        {"", 'F', "0", "="},          {"-3", '+', "2", "<"},
        {"abc ", ' ', "abc", "="},    {"abc\t\r\n", ' ', "abc", "="},
        {"B", ' ', "a", "<"},         {"a", ' ', "B", ">"},
        {" a", ' ', "a", "<"},        {"20240101", 'E', "20231231", ">"},
        {"", ' ', "", "="},           {"", ' ', "   ", "="},
    };
    for (const Case& c : cases) {
        kk_zz_l cursor;
        // An old word in the cursor must be replaced, even when the operands are equal.
        cursor.word_s = "old";
        z.compare(&cursor, c.a, c.kind, 1, 1, 1, c.b);
        EXPECT_EQ(cursor.word_s, c.word) << c.a.toStdString() << c.kind << c.b.toStdString();
    }
}

// The outcome picks one of the three switches, passed in the order greater, equal, less. The
// result is 0 if that switch is exactly 1, otherwise 1: 5 against 3 with a greater switch of 2
// gives 1.
TEST(Comparison, ResultFollowsTheSwitchOfTheOutcome) {
    kk_z_l z("MENU");
    struct Case {
        QString a, b;
        int greater, equal, less, result;
    };
    const Case cases[] = {
        // a at least b
        {"5", "3", 1, 1, 0, 0}, {"5", "5", 1, 1, 0, 0}, {"3", "5", 1, 1, 0, 1},
        // a not equal to b
        {"5", "3", 1, 0, 1, 0}, {"5", "5", 1, 0, 1, 1},
        // a switch other than 1 counts as off
        {"5", "3", 2, 1, 1, 1}, {"3", "5", 0, 0, -1, 1},
    };
    for (const Case& c : cases) {
        kk_zz_l cursor;
        EXPECT_EQ(z.compare(&cursor, c.a, '-', c.greater, c.equal, c.less, c.b), c.result)
            << c.a.toStdString() << " " << c.b.toStdString();
    }
}

// 9 stands apart from the 0 and 1 of a real comparison and comes back even with every switch on.
// With two bad operands the message names the first.
TEST(Comparison, NonNumericOperandGivesNine) {
    kk_z_l z("MENU");
    struct Case {
        QString a, b, message;
    };
    const Case cases[] = {
        {"x", "1", "not numeric \"x\""},
        {"1", "y", "not numeric \"y\""},
        {"x", "y", "not numeric \"x\""},
    };
    for (const Case& c : cases) {
        kk_zz_l cursor;
        z.error_text.clear();
        EXPECT_EQ(z.compare(&cursor, c.a, 'F', 1, 1, 1, c.b), 9);
        EXPECT_EQ(cursor.word_s, "?");
        EXPECT_EQ(z.error_text, c.message);
        EXPECT_FALSE(z.conversion_ok);
    }
}

// Text comparison writes the message only when the operands differ once their trailing blanks are
// gone, so "abc " is quoted as "abc". The numeric comparison at the end differs too but leaves the
// earlier message standing.
TEST(Comparison, DifferingTextsLeaveTheMismatchText) {
    kk_z_l z("MENU");
    kk_zz_l cursor;
    z.mismatch_text = untouched;
    z.compare(&cursor, "abc  ", ' ', 1, 1, 1, "abc");
    EXPECT_EQ(z.mismatch_text, untouched);
    z.compare(&cursor, "abc ", ' ', 1, 1, 1, "ABC");
    EXPECT_EQ(z.mismatch_text, "\"abc\" not in('ABC')");
    z.compare(&cursor, "1", 'F', 1, 1, 1, "2");
    EXPECT_EQ(z.mismatch_text, "\"abc\" not in('ABC')");
}

// Groups are counted leftwards from the decimal point or the end, with a minus sign kept out of
// the count, so -100000 gets no comma after its sign. Digits after the point stay ungrouped. The
// text is not checked for being a number: abcd becomes a,bcd.
TEST(DigitGrouping, IntegerDigitsGroupedByThree) {
    kk_z_l z("MENU");
    struct Case {
        QString text, grouped;
    };
    const Case cases[] = {
        {"123", "123"},
        {"-123", "-123"},
        {"1234", "1,234"},
        {"-1234", "-1,234"},
        {"1000000", "1,000,000"},
        {"-100000", "-100,000"},
        {"12345.6789", "12,345.6789"},
        {"1234567.891", "1,234,567.891"},
        {"123.4567", "123.4567"},
        {"1234.", "1,234."},
        {"", ""},
        {"-", "-"},
        {"abcd", "a,bcd"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(z.comma_s(c.text), c.grouped) << c.text.toStdString();
}
