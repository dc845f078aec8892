/*
 * Checks that arg_set_s turns blanks and certain special characters into two-character codes that
 * arg_get_s turns back, and that message_s gives the same word for different exceptions.
 */
#include <QException>
#include <gtest/gtest.h>

#include "kk_z_l.h"
#include "kk_test_print.h"

TEST(ArgumentEscape, EncodesAndDecodesBack) {
    kk_z_l z("MENU");
    struct Case {
        QString plain, encoded;
    };
    // The number sign itself becomes #C, so the text #S is encoded as #CS and comes back as #S,
    // not as a blank.
    const Case cases[] = {
        {"50% off! $5", "50#P#Soff#E#S#D5"},
        {"say \"hi\"", "say#S#Qhi#Q"},
        {"#S", "#CS"},
        {"#s", "#Cs"},
        {"##", "#C#C"},
        {"#C", "#CC"},
        {"x#", "x#C"},
        {"#\"%!`\\$ ", "#C#Q#P#E#A#Y#D#S"},
        {"a\tb\nc\r", "a\tb\nc\r"},
        {QString::fromUtf8("\xE3\x80\x80\xE6\xBC\xA2"), QString::fromUtf8("\xE3\x80\x80\xE6\xBC\xA2")},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(z.arg_set_s(c.plain), c.encoded) << c.plain.toStdString();
        EXPECT_EQ(z.arg_get_s(c.encoded), c.plain) << c.encoded.toStdString();
    }
}

TEST(ArgumentEscape, DecodesTextsThatWereNeverEncoded) {
    kk_z_l z("MENU");
    struct Case {
        QString raw, decoded;
    };
    // Decoding is one pass: the sign made from #C does not join the Q after it. Unknown codes stay
    // as they are.
    const Case cases[] = {
        {"#Q", "\""},       {"#s", "#s"},   {"#X", "#X"},    {"#", "#"},
        {"#CQ", "#Q"},      {"#C#S", "# "}, {"#CCS", "#CS"}, {"a#Yb", "a\\b"},
        {"#A#D#E#P", "`$!%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(z.arg_get_s(c.raw), c.decoded) << c.raw.toStdString();
}

TEST(ExceptionMessage, AlwaysError) {
    kk_z_l z("MENU");
    class failure : public QException {
    public:
        void raise() const override { throw *this; }
        failure* clone() const override { return new failure(*this); }
        const char* what() const noexcept override { return "disk full"; }
    };
    try {
        failure().raise();
    } catch (QException& e) {
        // The reference still leads to the derived object, whose what() says disk full, yet that
        // text is not used.
        EXPECT_EQ(z.message_s(e), "error");
    }
    EXPECT_EQ(z.message_s(QException()), "error");
}
