/*
 * Checks the context's family of equality tests, which ask whether a value equals one of up to
 * nine alternatives. Three helpers pick the call that fits the number of alternatives, so one loop
 * can cover each arity. The text tests and the int tests e2k_b and e3k_b explain a failure in the
 * shared field mismatch_text; the character tests and the other int tests leave it alone. Several
 * tests put the word kept there first, so that an unwanted write shows.
 */
#include <gtest/gtest.h>
#include <thread>

#include "kk_z_l.h"

namespace {

// Calls the text test whose arity matches the alternatives, so that every one of the
// nine is run with the same cases.
bool text_test(kk_z_l& z, QString v, const QVector<QString>& a) {
    // The number in a name counts the value too, so one alternative goes to e2s_b and nine go to
    // e10s_b.
    switch (a.size()) {
    case 1: return z.e2s_b(v, a[0]);
    case 2: return z.e3s_b(v, a[0], a[1]);
    case 3: return z.e4s_b(v, a[0], a[1], a[2]);
    case 4: return z.e5s_b(v, a[0], a[1], a[2], a[3]);
    case 5: return z.e6s_b(v, a[0], a[1], a[2], a[3], a[4]);
    case 6: return z.e7s_b(v, a[0], a[1], a[2], a[3], a[4], a[5]);
    case 7: return z.e8s_b(v, a[0], a[1], a[2], a[3], a[4], a[5], a[6]);
    case 8: return z.e9s_b(v, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
    case 9: return z.e10s_b(v, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]);
    }
    // Reported as a failure, since the bare false below would satisfy a caller that expects a
    // mismatch.
    ADD_FAILURE() << "no text test with " << a.size() << " alternatives";
    return false;
}

bool char_test(kk_z_l& z, QChar v, const QVector<QChar>& a) {
    switch (a.size()) {
    case 1: return z.e2c_b(v, a[0]);
    case 2: return z.e3c_b(v, a[0], a[1]);
    case 3: return z.e4c_b(v, a[0], a[1], a[2]);
    case 4: return z.e5c_b(v, a[0], a[1], a[2], a[3]);
    case 5: return z.e6c_b(v, a[0], a[1], a[2], a[3], a[4]);
    case 6: return z.e7c_b(v, a[0], a[1], a[2], a[3], a[4], a[5]);
    case 7: return z.e8c_b(v, a[0], a[1], a[2], a[3], a[4], a[5], a[6]);
    case 8: return z.e9c_b(v, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
    case 9: return z.e10c_b(v, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]);
    }
    ADD_FAILURE() << "no character test with " << a.size() << " alternatives";
    return false;
}

bool int_test(kk_z_l& z, int v, const QVector<int>& a) {
    switch (a.size()) {
    case 1: return z.e2i_b(v, a[0]);
    case 2: return z.e3i_b(v, a[0], a[1]);
    case 3: return z.e4i_b(v, a[0], a[1], a[2]);
    case 4: return z.e5i_b(v, a[0], a[1], a[2], a[3]);
    case 5: return z.e6i_b(v, a[0], a[1], a[2], a[3], a[4]);
    case 6: return z.e7i_b(v, a[0], a[1], a[2], a[3], a[4], a[5]);
    case 7: return z.e8i_b(v, a[0], a[1], a[2], a[3], a[4], a[5], a[6]);
    case 8: return z.e9i_b(v, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
    case 9: return z.e10i_b(v, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]);
    }
    ADD_FAILURE() << "no int test with " << a.size() << " alternatives";
    return false;
}

}  // namespace

TEST(EqualityTexts, EveryArityMatchesAnyPositionAndExplainsAFailure) {
    kk_z_l z("MENU");
    for (int n = 1; n <= 9; ++n) {
        QVector<QString> alternatives;
        QString listed;
        for (int k = 0; k < n; ++k) {
            alternatives.append("A" + QString::number(k));
            // The joining text holds the inner quotes only; the expected message adds the outer
            // ones. For n = 2 this gives A0','A1 and then not in('A0','A1').
            listed += (k ? "','" : "") + alternatives.last();
        }
        for (int k = 0; k < n; ++k) {
            // Set again before each position, as a passing test must leave the text untouched
            // wherever the match stands.
            z.mismatch_text = "kept";
            EXPECT_TRUE(text_test(z, alternatives[k], alternatives)) << n << " " << k;
            EXPECT_EQ(z.mismatch_text, "kept") << n << " " << k;
        }
        EXPECT_FALSE(text_test(z, "B", alternatives)) << n;
        EXPECT_EQ(z.mismatch_text, "\"B\" not in('" + listed + "')") << n;
    }
}

TEST(EqualityTexts, ExactComparisonAndMismatchForm) {
    kk_z_l z("MENU");
    struct Case {
        QString value;
        QVector<QString> alternatives;
        bool result;
        QString mismatch;  // "kept" when the test must not write it
    };
    // Comparison is exact: case and blanks count, and an e with a combining accent differs from
    // the single accented letter. A null string equals an empty one. Quotes inside a value go into
    // the message unescaped.
    const Case cases[] = {
        {"SQL", {"SQL1", "SQL"}, true, "kept"},
        {"abc", {"ABC"}, false, "\"abc\" not in('ABC')"},
        {"", {"X", "Y", ""}, true, "kept"},
        {QString(), {""}, true, "kept"},
        {"ABC", {"X", "Y"}, false, "\"ABC\" not in('X','Y')"},
        {" A", {"A"}, false, "\" A\" not in('A')"},
        {"a'b\"", {"'", ""}, false, "\"a'b\"\" not in(''','')"},
        {QString::fromUtf8("e\xCC\x81"), {QString::fromUtf8("\xC3\xA9")}, false,
         QString::fromUtf8("\"e\xCC\x81\" not in('\xC3\xA9')")},
    };
    for (const Case& c : cases) {
        z.mismatch_text = "kept";
        EXPECT_EQ(text_test(z, c.value, c.alternatives), c.result) << c.value.toStdString();
        EXPECT_EQ(z.mismatch_text, c.mismatch) << c.value.toStdString();
    }
}

TEST(EqualityTexts, PassAfterFailureKeepsTheExplanation) {
    kk_z_l z("MENU");
    EXPECT_FALSE(z.e3s_b("Q", "R", "S"));
    // This pass must not clear the text of the failure before it; only the next failure replaces
    // it.
    EXPECT_TRUE(z.e2s_b("Q", "Q"));
    EXPECT_EQ(z.mismatch_text, "\"Q\" not in('R','S')");
    EXPECT_FALSE(z.e2s_b("T", "U"));
    EXPECT_EQ(z.mismatch_text, "\"T\" not in('U')");
}

TEST(EqualityTexts, OtherThreadComparesButRecordsNothing) {
    kk_z_l z("MENU");
    z.mismatch_text = "kept";
    // Each starts as the opposite of what is expected, so a comparison that never ran would show.
    bool failed = true, passed = false, explained = true;
    std::thread receiver([&] {
        failed = z.e2s_b("REAL", "TEST");
        passed = z.e3s_b("TEST", "REAL", "TEST");
        explained = z.e2k_b(1, 2);
    });
    // The join has to come before the results and mismatch_text are read, as nothing else orders
    // the two threads.
    receiver.join();
    EXPECT_FALSE(failed);
    EXPECT_TRUE(passed);
    EXPECT_FALSE(explained);
    EXPECT_EQ(z.mismatch_text, "kept");
    // The same comparison on the thread that built the context does write, so the silence above
    // came from the thread.
    EXPECT_FALSE(z.e2s_b("REAL", "TEST"));
    EXPECT_EQ(z.mismatch_text, "\"REAL\" not in('TEST')");
}

TEST(EqualityCharsAndInts, EveryArityMatchesAnyPositionAndRecordsNothing) {
    kk_z_l z("MENU");
    for (int n = 1; n <= 9; ++n) {
        QVector<QChar> chars;
        QVector<int> ints;
        for (int k = 0; k < n; ++k) {
            chars.append(QChar('a' + k));
            // Gives -1, -101, -201 and so on, so 0 is never among them.
            ints.append(-100 * k - 1);
        }
        z.mismatch_text = "kept";
        for (int k = 0; k < n; ++k) {
            EXPECT_TRUE(char_test(z, chars[k], chars)) << n << " " << k;
            EXPECT_TRUE(int_test(z, ints[k], ints)) << n << " " << k;
        }
        EXPECT_FALSE(char_test(z, QChar('A'), chars)) << n;
        EXPECT_FALSE(char_test(z, QChar(0x3042), chars)) << n;
        EXPECT_FALSE(int_test(z, 0, ints)) << n;
        // Holds after the failures too: these tests give no reason for a mismatch.
        EXPECT_EQ(z.mismatch_text, "kept") << n;
    }
}

TEST(EqualityExplainingInts, DecimalMismatchText) {
    kk_z_l z("MENU");
    struct Case {
        int value;
        QVector<int> alternatives;
        bool result;
        QString mismatch;
    };
    const Case cases[] = {
        {-5, {7}, false, "\"-5\" not in('7')"},
        {3, {1, 3}, true, "kept"},
        {3, {3}, true, "kept"},
        {2, {1, -30}, false, "\"2\" not in('1','-30')"},
        {0, {2147483647, -2147483647 - 1}, false, "\"0\" not in('2147483647','-2147483648')"},
    };
    for (const Case& c : cases) {
        z.mismatch_text = "kept";
        // A case must hold one or two alternatives: a size other than one reads the second.
        const bool result = c.alternatives.size() == 1
                                ? z.e2k_b(c.value, c.alternatives[0])
                                : z.e3k_b(c.value, c.alternatives[0], c.alternatives[1]);
        EXPECT_EQ(result, c.result) << c.value;
        EXPECT_EQ(z.mismatch_text, c.mismatch) << c.value;
    }
}
